// Standalone geometry by standard form (lines, circles, ellipses, planes, cylinders, cones,
// spheres, tori, B-curves, B-surfaces, offset, swept and spun surfaces), curves embedded in
// surfaces, and conversions: B-curves and B-surfaces of other geometry, reversed curves, curves
// in a surface's parameters, G1 breaks of B-curves. Lengths are metres. New geometry goes into the
// current partition; arrays come from kernel memory (QW_MEMORY_free).
#pragma once

#include <gemkor/qw_geom.h>
#include <gemkor/qw_types.h>

// Values of the B-curve and B-surface standard forms.
constexpr int QW_BCURVE_form_unset_c = 8651;
constexpr int QW_BSURF_form_unset_c = 8700;
constexpr int QW_knot_unset_c = 8500;
constexpr int QW_knot_smooth_c = 8501;
constexpr int QW_self_int_false_c = 8550;
constexpr int QW_self_int_unset_c = 8551;
constexpr int QW_convexity_unset_c = 8600;

// A B-curve: `n_vertices` vertices of `vertex_dim` values each (2: u, v; 3: x, y, z, or u, v, w
// of a rational curve in parameter space; 4: x, y, z, w), rational vertices homogeneous (w x,
// w y, w z, w); distinct knots with multiplicities (their sum is n_vertices + degree + 1, or
// n_vertices + 1 for a periodic curve, which may also come in its closed open form of
// n_vertices + degree + 1). A curve made by QW_BCURVE_create_2d (vertex dimension 2, or 3 with
// weights) lies in a surface's parameter space. On creation the vertex dimension alone says
// whether weights come with the vertices (3-D: 3 or 4, 2-D: 2 or 3; any other is 920): the
// rational flag may disagree with it, and the curve is rational when some weight is not 1.
// QW_BCURVE_ask answers a periodic curve in its open form (n_vertices + degree + 1), flagged
// periodic and closed.
struct QW_BCURVE_sf_s {
  int degree = 0;
  int n_vertices = 0;
  int vertex_dim = 3;
  QW_LOGICAL_t is_rational = QW_LOGICAL_false;
  double* vertex = nullptr;
  int form = QW_BCURVE_form_unset_c;
  int n_knots = 0;
  int* knot_mult = nullptr;
  double* knot = nullptr;
  int knot_type = QW_knot_unset_c;
  QW_LOGICAL_t is_periodic = QW_LOGICAL_false;
  QW_LOGICAL_t is_closed = QW_LOGICAL_false;
  int self_intersecting = QW_self_int_unset_c;
};

// A B-surface: vertex (i, j) (i along u) at position i * n_v_vertices + j; vertex dimension 3, or 4
// with weights (whatever the rational flag says). A direction flagged periodic may come in its
// open form (n_vertices + degree + 1 knots in that direction), which is made periodic when it
// closes; QW_BSURF_ask answers periodic directions in that open form, flagged periodic and closed.
struct QW_BSURF_sf_s {
  int u_degree = 0;
  int v_degree = 0;
  int n_u_vertices = 0;
  int n_v_vertices = 0;
  int vertex_dim = 3;
  QW_LOGICAL_t is_rational = QW_LOGICAL_false;
  double* vertex = nullptr;
  int form = QW_BSURF_form_unset_c;
  int n_u_knots = 0;
  int n_v_knots = 0;
  int* u_knot_mult = nullptr;
  int* v_knot_mult = nullptr;
  double* u_knot = nullptr;
  double* v_knot = nullptr;
  int u_knot_type = QW_knot_unset_c;
  int v_knot_type = QW_knot_unset_c;
  QW_LOGICAL_t is_u_periodic = QW_LOGICAL_false;
  QW_LOGICAL_t is_v_periodic = QW_LOGICAL_false;
  QW_LOGICAL_t is_u_closed = QW_LOGICAL_false;
  QW_LOGICAL_t is_v_closed = QW_LOGICAL_false;
  int self_intersecting = QW_self_int_false_c;
  int convexity = QW_convexity_unset_c;
};

struct QW_OFFSET_sf_s {
  int basis_surface;
  double offset;
};
struct QW_SWEPT_sf_s {
  int curve;
  QW_VECTOR_s direction;
};
struct QW_SPUN_sf_s {
  int curve;
  QW_VECTOR_s axis_location;
  QW_VECTOR_s axis_direction;
};

extern "C" {

QW_ERROR_code_t QW_LINE_create(const QW_LINE_sf_s* line_sf, int* line);
QW_ERROR_code_t QW_CIRCLE_create(const QW_CIRCLE_sf_s* circle_sf, int* circle);
QW_ERROR_code_t QW_ELLIPSE_create(const QW_ELLIPSE_sf_s* ellipse_sf, int* ellipse);
QW_ERROR_code_t QW_PLANE_create(const QW_PLANE_sf_s* plane_sf, int* plane);
QW_ERROR_code_t QW_CYL_create(const QW_CYL_sf_s* cyl_sf, int* cyl);
// The radius may be 0: the location is then the apex.
QW_ERROR_code_t QW_CONE_create(const QW_CONE_sf_s* cone_sf, int* cone);
QW_ERROR_code_t QW_SPHERE_create(const QW_SPHERE_sf_s* sphere_sf, int* sphere);
QW_ERROR_code_t QW_TORUS_create(const QW_TORUS_sf_s* torus_sf, int* torus);
QW_ERROR_code_t QW_BCURVE_create(const QW_BCURVE_sf_s* bcurve_sf, int* bcurve);
// A new B-curve of the same points whose parameter runs linearly over the interval (low below
// high) instead of over the curve's own range.
QW_ERROR_code_t QWP_BCURVE_rescale(int bcurve, const QW_INTERVAL_s* interval, int* rescaled);
// A B-curve in a surface's parameter space (vertex dimension 2, or 3 when rational).
QW_ERROR_code_t QW_BCURVE_create_2d(const QW_BCURVE_sf_s* bcurve_sf, int* bcurve);
// The standard form; the three arrays come from kernel memory.
QW_ERROR_code_t QW_BCURVE_ask(int bcurve, QW_BCURVE_sf_s* bcurve_sf);
QW_ERROR_code_t QW_BSURF_create(const QW_BSURF_sf_s* bsurf_sf, int* bsurf);
QW_ERROR_code_t QW_BSURF_ask(int bsurf, QW_BSURF_sf_s* bsurf_sf);
// The form the older interface reads: periodic directions as this kernel keeps them, with
// multiplicities adding up to n_vertices + 1.
QW_ERROR_code_t QW_BSURF__ask_own_form(int bsurf, QW_BSURF_sf_s* bsurf_sf);
QW_ERROR_code_t QW_OFFSET_create(const QW_OFFSET_sf_s* offset_sf, int* offset);
// The basis surface is answered as a new standalone copy.
QW_ERROR_code_t QW_OFFSET_ask(int offset, QW_OFFSET_sf_s* offset_sf);
QW_ERROR_code_t QW_SWEPT_create(const QW_SWEPT_sf_s* swept_sf, int* swept);
// The profile is answered as a new standalone copy (over the surface's whole profile).
QW_ERROR_code_t QW_SWEPT_ask(int swept, QW_SWEPT_sf_s* swept_sf);
QW_ERROR_code_t QW_SPUN_create(const QW_SPUN_sf_s* spun_sf, int* spun);
QW_ERROR_code_t QW_SPUN_ask(int spun, QW_SPUN_sf_s* spun_sf);

// A B-curve of the curve over the interval: exact for lines, circles, ellipses and B-curves,
// within the tolerance (positive) for other curves.
QW_ERROR_code_t QW_CURVE_make_bcurve(int curve, const QW_INTERVAL_s* interval, double tolerance, int* bcurve);
// A B-surface of the surface over the box (u low, u high, v low, v high), within the tolerance.
QW_ERROR_code_t QW_SURF_make_bsurf(int surf, const double uvbox[4], double tolerance, int* bsurf);
QW_ERROR_code_t QW_CURVE_make_curve_reversed(int curve, int* reversed);
// Deletes one standalone point, curve or surface (geometry attached to topology: QW_ERROR_wrong_class).
QW_ERROR_code_t QW_GEOM_delete_single(int geom);

// A curve embedded in a surface (QW_CLASS_spcurve) from a parameter-space B-curve.
QW_ERROR_code_t QW_CURVE_embed_in_surf(int bcurve_2d, int surf, int* spcurve);
// The parameter-space B-curve of an embedded curve (a new standalone copy) and its surface when
// that is an entity (the surface of the face of a fin's curve; 0 otherwise: nothing is made). A
// parameter-space B-curve answers a copy of itself.
QW_ERROR_code_t QW_SPCURVE_ask(int spcurve, int* surf, int* bcurve_2d);
// Curves embedded in the surface that follow the curve over the interval within the tolerance
// (its projection onto the surface); `split_periodic` true cuts the result where it crosses
// a periodic seam of the surface.
QW_ERROR_code_t QW_CURVE_make_spcurves(int curve, const QW_INTERVAL_s* interval, int surf, QW_LOGICAL_t split_periodic,
                                       double tolerance, int* n_spcurves, int** spcurves);
// Parameters inside the interval where the B-curve's tangent turns (its direction jumps by more
// than the angle, radians): knots of full multiplicity with a kink.
QW_ERROR_code_t QW_BCURVE_find_g1_discontinuity(int bcurve, const QW_INTERVAL_s* interval, double angle, int* n_params,
                                                double** params);
// The body owning the surface (0 for a standalone surface).
QW_ERROR_code_t QW_SURF_ask_part(int surf, int* part);

}  // extern "C"
