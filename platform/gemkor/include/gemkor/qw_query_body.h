// Further questions about bodies and their geometry: ray picks, containment clashes, sheet and
// wire bodies made from faces and curves, fin curves, transforms of standalone geometry, and
// point inversion on curves and surfaces. Lengths are metres.
#pragma once

#include <gemkor/qw_types.h>

// Failure codes of these calls (besides those of QW_ERROR_code_e).
constexpr int QW_ERROR_bad_interval = 553;    // an interval that runs past a bounded curve's ends
constexpr int QW_ERROR_not_on_surface = 915;  // a position that does not lie on the surface

// Pick methods.
constexpr int QW_BODY_pick_ray_c = 20901;      // pick along a ray
constexpr int QW_BODY_pick_ordered_c = 22181;  // results ordered along the ray from the origin

struct QW_BODY_pick_topols_o_s {
  int o_t_version = 4;
  int max_faces = 0;  // at most this many faces (0: none are picked)
  int max_edges = 0;
  int max_vertices = 0;
  int method = QW_BODY_pick_ray_c;
  int order = QW_BODY_pick_ordered_c;
};

struct QW_BODY_picked_face_s {
  int face;
  int index;             // index of the body in the picked list
  QW_VECTOR_s position;  // the hit, in the frame of the transformed body
  double distance;       // from the ray origin along the ray
};

struct QW_BODY_pick_topols_r_s {
  int n_faces = 0;
  QW_BODY_picked_face_s* faces = nullptr;  // kernel memory
};

// Clash of a target with tools.
enum QW_CLASH_type_e {
  QW_CLASH_interferes_c = 0,    // the two share volume
  QW_CLASH_touches_c = 1,       // they touch without sharing volume
  QW_CLASH_a_contains_b_c = 2,  // the target holds the whole tool
  QW_CLASH_b_contains_a_c = 3   // the tool holds the whole target
};

struct QW_TOPOL_clash_o_s {
  int o_t_version = 2;
};

struct QW_TOPOL_clash_s {
  int topol_1;  // the target
  int topol_2;  // the tool
  int index_1;
  int index_2;
  int type;  // QW_CLASH_type_e
};

// A surface's parameter range in one direction and the kind of each bound.
enum QW_PARAM_bound_e {
  QW_PARAM_bound_periodic_c = 13701,    // periodic (also 13736 in older data)
  QW_PARAM_bound_bounded_c = 13740,     // an ordinary bound
  QW_PARAM_bound_degenerate_c = 13741,  // the surface collapses to a point there
  QW_PARAM_bound_infinite_c = 13742     // the surface runs to infinity
};

extern "C" {

// Faces of the bodies hit by the ray (origin, unit direction), each body optionally placed by a
// transform (transforms may be null, or hold 0 for none), nearest first. Free the results with
// QW_BODY_pick_topols_r_f.
QW_ERROR_code_t QW_BODY_pick_topols(int n_bodies, const int* bodies, const int* transforms, const QW_VECTOR_s* origin,
                                    const QW_VECTOR_s* direction, const QW_BODY_pick_topols_o_s* options,
                                    QW_BODY_pick_topols_r_s* results);
QW_ERROR_code_t QW_BODY_pick_topols_r_f(QW_BODY_pick_topols_r_s* results);

// Clashes of the solid target with each solid tool (transforms may be null). Free the records
// with QW_MEMORY_free.
QW_ERROR_code_t QW_TOPOL_clash(int target, int n_tools, const int* tools, const int* transforms,
                               const QW_TOPOL_clash_o_s* options, int* n_clashes, QW_TOPOL_clash_s** clashes);

// A sheet body made of copies of the faces (all of one body), in the faces' partition.
QW_ERROR_code_t QW_FACE_make_sheet_body(int n_faces, const int* faces, int* body);
// A facetted copy of the body in its partition: the planar triangles of its mesh within the chord
// tolerance (kernel units) and the angle tolerance (radians), sewn into a solid when they close,
// else a sheet. Tolerances that are not positive: QW_ERROR_bad_value.
QW_ERROR_code_t QW_BODY_make_facetted_copy(int body, double chord_tolerance, double angle_tolerance, int* copy);
// Options of QW_EDGE_make_wire_body: how far apart the ends of consecutive edges may lie and still
// be joined, and within which a curve traced on a face is made a curve in space (metres, above 0).
struct QW_EDGE_make_wire_body_o_s {
  int o_t_version = 1;
  double tolerance = 1e-5;
};
// A wire body, in the current partition, of copies of the edges (of any bodies, in order, each
// joining the one before it): each along its own curve, or where it has none along the curve one
// of its fins carries, or else the curve a fin traces in its face's surface. Failures:
// QW_ERROR_bad_value (no edges, a tolerance not above 0, edges that do not join),
// QW_ERROR_bad_option, QW_ERROR_wrong_class, QW_ERROR_missing_geom (an edge without any curve).
QW_ERROR_code_t QW_EDGE_make_wire_body(int n_edges, const int* edges, const QW_EDGE_make_wire_body_o_s* options,
                                       int* body);
// A wire body of one edge along the curve over the interval. A bounded curve refuses an interval
// past its ends with QW_ERROR_bad_interval.
QW_ERROR_code_t QW_CURVE_make_wire_body(int curve, const QW_INTERVAL_s* interval, int* body);
// The curve's whole parameter range and the kind of each end (QW_PARAM_bound_e).
QW_ERROR_code_t QW_CURVE_ask_params(int curve, QW_INTERVAL_s* range, int bound_kinds[2]);
// The surface's parameter ranges (u min, u max, v min, v max) and bound kinds in that order.
QW_ERROR_code_t QW_SURF_ask_params(int surf, double ranges[4], int bound_kinds[4]);

// The curve a fin lies on: the curve it carries of its own, else its edge's curve; 0 when none.
QW_ERROR_code_t QW_FIN_ask_curve(int fin, int* curve);
// Applies the transform to a standalone point, curve or surface in place.
QW_ERROR_code_t QW_GEOM_transform(int geom, int transf);

// The parameter of the position on the curve (the nearest point's parameter).
QW_ERROR_code_t QW_CURVE_parameterise_vector(int curve, const QW_VECTOR_s* position, double* t);
// The parameters of the position on the surface; QW_ERROR_not_on_surface when it lies further
// than 1e-6 from it.
QW_ERROR_code_t QW_SURF_parameterise_vector(int surf, const QW_VECTOR_s* position, double uv[2]);
// The surface point nearest to the position, with its parameters.
QW_ERROR_code_t QW_SURF_find_closest(int surf, const QW_VECTOR_s* position, double uv[2], QW_VECTOR_s* closest);
// Position and unit normal (du x dv) of the surface at (u, v).
QW_ERROR_code_t QW_SURF_eval_with_normal(int surf, double u, double v, QW_VECTOR_s* position, QW_VECTOR_s* normal);

}  // extern "C"
