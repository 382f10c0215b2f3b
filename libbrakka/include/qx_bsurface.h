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

// Kernel B-surfaces of host B-surface data (model units): plainly, or for a surface whose pole
// rows (u status) or columns (v status) close as kc43ck reports them, the closing poles made to
// meet exactly first. Status 0 or the kernel's failure code (no surface).
BRAKKA_EXTERN_C void qxbss1(const BSURF_DATA* data, int* surface, int* status);
BRAKKA_EXTERN_C void qxbss2(const BSURF_DATA* data, const int* u_status, const int* v_status, int* surface,
                            int* status);

// The host B-surface data of the surface of a solid face (an occurrence's in the assembly's frame,
// an offset surface's underlying surface), in model units, periodic directions closed by repeated
// poles; the rational output is 1 for a rational surface. Null and the host error code in the
// status on failure (901 when the data make no record). The caller frees it with ev4350.
BRAKKA_EXPORT BSURF_DATA* qxsubs(tag_t face, int* rational, int* status);
