// B-surfaces for the legacy routines: kernel B-surfaces and boundary B-curves made from the
// defining arrays of a B-spline surface, kernel B-surfaces from host B-surface data, and the
// host B-surface data of a solid face's surface.
#pragma once

#include <brakka_export.h>
#include <kora/evaluators.h>
#include <kora/tag.h>

// The surface failed the degeneracy test: nothing was made.
constexpr int QX_BS_ERR_DEGENERATE = 116;
// The data make no surface, or a boundary curve could not be made.
constexpr int QX_BS_ERR_NO_DATA = 901;

// Each takes the u and v pole counts, the u and v orders, the u knots (nu + ku), the v knots
// (nv + kv) and nu * nv homogeneous poles (w x, w y, w z, w; model units; for each v index a row
// of nu poles), and fills the fix result and the degeneracy flag of the preparation. They answer
// 0 or an error code.
//
// A kernel B-surface of the data.
BRAKKA_EXPORT int QX_cre_bs_tag(int nu, int nv, int ku, int kv, const double* u_knots, const double* v_knots,
                                const double* poles, int* surface, int* fix_result, int* degenerate);
// B-curve entities along the surface's boundaries in model space: up to two loops of at most four
// edges (edges_per_loop holds the count of each loop).
BRAKKA_EXPORT int QX_cre_bs_edges(int nu, int nv, int ku, int kv, const double* u_knots, const double* v_knots,
                                  const double* poles, int* n_loops, int edges_per_loop[2], tag_t edges[4],
                                  int* fix_result, int* degenerate);
// Straight two-dimensional B-curve entities along the same boundaries of the unit parameter square.
BRAKKA_EXPORT int QX_cre_bs_2d_edges(int nu, int nv, int ku, int kv, const double* u_knots, const double* v_knots,
                                     const double* poles, int* n_loops, int edges_per_loop[2], tag_t edges[4],
                                     int* fix_result, int* degenerate);

// Kernel B-surfaces of host B-surface data (model units), through the older interface: the poles
// scaled to kernel units, with their weights only when some weight of the poles used differs from
// the first one's. qxbss1 makes each direction the data flag periodic periodic, without the poles
// that wrap round as the host counts them; qxbss2 makes periodic each direction given a wrap count
// c > 0, of the n - c poles from index c - 1 on (with c = 2 the last of them put first). Status 0,
// or the kernel's failure code (after qxerr) and no surface.
BRAKKA_EXTERN_C void qxbss1(const BSURF_DATA* data, int* surface, int* status);
BRAKKA_EXTERN_C void qxbss2(const BSURF_DATA* data, int u_wrapped, int v_wrapped, int* surface, int* status);

// Result codes of qxbsby_a.
constexpr int QXBSBY_SOLID = 5601;
constexpr int QXBSBY_SHEET = 5602;

// The solid body of a kernel surface of the data: one face for a surface periodic in u and v, else
// the surface capped at its two ends across its first closed direction by planar faces (or by
// points where both ends collapse). 0 when no solid can be made; a failed attempt leaves nothing.
BRAKKA_EXTERN_C void qxbsso(const BSURF_DATA* data, int surface, int* body);
// The kernel body of the data: its surface reversed when `reverse` is 1, a solid when `solid` is 1
// and one can be made (result QXBSBY_SOLID), else a sheet (QXBSBY_SHEET); 0 and result 0 when no
// body was made, the status then non-zero.
BRAKKA_EXTERN_C int qxbsby_a(const BSURF_DATA* data, int reverse, int solid, int* result, int* status);
// As qxbsby_a, the body made in a new undo partition, entered into the model and registered with
// the modelling data; answers its host body, 0 on failure.
BRAKKA_EXTERN_C tag_t qxbsby_brep(const BSURF_DATA* data, int reverse, int solid, int* result, int* status);
// The host body of a sheet on the kernel surface, in the surface's partition, entered into the
// model and registered; status 0, or when no sheet could be made 0 answered and the kernel's
// failure code.
BRAKKA_EXTERN_C tag_t qxbsby_surf_brep(int surface, int* status);

// The host B-surface data of the surface of a solid face (an occurrence's in the assembly's frame,
// an offset surface's underlying surface), in model units, periodic directions closed by repeated
// poles; the rational output is 1 for a rational surface. Null and the host error code in the
// status on failure (901 when the data make no record). The caller frees it with ev4350.
BRAKKA_EXPORT BSURF_DATA* qxsubs(tag_t face, int* rational, int* status);
