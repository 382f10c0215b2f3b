// Geometry enquiries and makers of the kernel that the query layer leans on: parameters of the
// older interface, trimmed curves, iso-parameter curves, ranges between geometry, blend faces
// and their support faces, and constant-radius blends of edges.
#pragma once

#include <gemkor/qw_types.h>

// Parameter of the older interface for a parameter of the curve. This kernel parameterises every
// curve one way for both interfaces, so a parameter converts to itself; a tag that is no curve
// fails with QW_ERROR_wrong_class.
QW_ERROR_code_t QW_CURVE_convert_parm_to_ki(int curve, double parm, double* ki_parm);

// The older interface's trimmed curve (QW_CLASS_trcurve) of the basis curve between two
// parameters (start below end; a periodic basis may be given an end a period on). The points
// are the positions the caller expects at the ends; they must lie on the basis within 1e-6 m of
// the parameters' positions (else 1057, the trim refused). The basis becomes part of the
// trimmed curve: it goes when the trimmed curve is deleted, and may no longer be deleted alone.
// ifail: 0, 913 not an entity, 914 not a curve (or already a trimmed curve's basis), 920 bad
// parameters, 1057 refused.
void KI_crtrcu(const int* basis, const double start[3], const double* start_parm, const double end[3],
               const double* end_parm, int* trcurve, int* ifail);
constexpr int KI_ERR_TRIM_REFUSED = 1057;
// The lower-case twin of KI_crtrcu, by the same arguments.
void crtrcu(const int* basis, const double start[3], const double* start_parm, const double end[3],
            const double* end_parm, int* trcurve, int* ifail);
// Basis curve and interval of a trimmed curve.
QW_ERROR_code_t QW_TRCURVE_ask(int trcurve, int* basis, QW_INTERVAL_s* interval);

// Iso-parameter curves of a surface: the curve of constant u (QW_SURF_isoparam_u_c) or constant
// v (QW_SURF_isoparam_v_c) at the parameter, over the surface's range in the other parameter
// (its box over its face where the range is infinite). The option token asks circles of
// cylinders, cones and tori started at the surface's seam (24550) or the curve in the surface's
// own form (24551); this kernel makes the exact curve for both. No such curve (a degenerate
// line, such as a cone's apex): curve 0 and no failure.
enum QW_SURF_isoparam_e { QW_SURF_isoparam_u_c = 22070, QW_SURF_isoparam_v_c = 22071 };
enum QW_SURF_isoparam_form_e { QW_SURF_isoparam_seam_c = 24550, QW_SURF_isoparam_own_c = 24551 };
struct QW_SURF_make_curve_isoparam_o_s {
  int o_t_version = 1;
  int form = QW_SURF_isoparam_own_c;
};
QW_ERROR_code_t QW_SURF_make_curve_isoparam(int surf, double parameter, int direction,
                                            const QW_SURF_make_curve_isoparam_o_s* options, int* curve);

// The range (nearest points) between two geometric entities: curve and curve, or surface and a
// position (geom_2 0, `position` given). result: 18270 found, 18271 found within the options'
// tolerance (a tolerance above 0 asked), 18272 not found. The ends give each entity's parameters
// (a curve: parameter[0]) and points.
enum QW_range_result_e {
  QW_range_result_found_c = 18270,
  QW_range_result_within_c = 18271,
  QW_range_result_not_found_c = 18272
};
struct QW_GEOM_range_o_s {
  int o_t_version = 1;
  double tolerance = 0.0;
};
struct QW_range_end_s {
  int entity = 0;
  double parameter[2] = {0.0, 0.0};
  QW_VECTOR_s point{};
};
struct QW_range_s {
  double distance = 0.0;
  QW_range_end_s end[2];
};
QW_ERROR_code_t QW_GEOM_range(int geom_1, int geom_2, const QW_VECTOR_s* position, const QW_GEOM_range_o_s* options,
                              int* result, QW_range_s* range);

// Support faces of a blend face: the faces it meets tangentially (unit normals parallel and of
// one sense within the tolerance, a sine, at the start, middle and end of the common edge; at
// least 1e-5) across an edge along which it bends least (its normal curvature along the edge
// below the mean size of its principal curvatures: a spring edge, not a cross-section). A face
// whose surface is no plane and that has two or more support faces is a blend; a plane, a face
// of equal bending every way (a sphere) or one with fewer supports has none (n_unders 0). Each
// support face comes as an array of one face (the caller frees each array and the array of
// arrays with QW_MEMORY_free). The update token is the local-operation update the caller works
// to (24330 and later are accepted).
struct QW_FACE_find_blend_unders_o_s {
  int o_t_version = 2;
  double tolerance = 1e-6;
  int update = 24330;
};
QW_ERROR_code_t QW_FACE_find_blend_unders(int face, const QW_FACE_find_blend_unders_o_s* options, int* n_unders,
                                          int** n_faces, int*** unders);

// Constant-radius blends of edges of a solid body (metres); the body is changed in place, keeping
// the tags of its surviving faces and edges. The faces the blend makes (along the edges and at
// corners where they meet) are blend faces: their surfaces answer QW_CLASS_blendsf (4007) and
// QW_BLENDSF_ask, and stay so through copies, transmit and receive, partition marks and
// modelling that keeps the faces. Failure: QW_ERROR_internal (the body is unchanged).
QW_ERROR_code_t QW_BODY_blend_edges(int body, int n_edges, const int* edges, double radius);

// The record of a blend surface at the middle of its face's parameter box: the support faces the
// ball rolled against and their surfaces (as QW_FACE_find_blend_unders finds them, in tag order,
// 0 where fewer than two are found), the ball's radius (metres), the centre of the ball there,
// the direction of the blend's spine there (its direction of least bending, a unit vector), and
// its sense: true when the surface's normal (du x dv) points away from the ball's centre, false
// when it points towards it. Not a blend surface: QW_ERROR_wrong_class.
struct QW_BLENDSF_sf_s {
  int supports[2] = {0, 0};
  int support_surfs[2] = {0, 0};
  double radius = 0.0;
  QW_VECTOR_s centre{};
  QW_VECTOR_s spine{};
  QW_LOGICAL_t sense = QW_LOGICAL_true;
};
QW_ERROR_code_t QW_BLENDSF_ask(int blendsf, QW_BLENDSF_sf_s* sf);

// Periodicity of each parameter of a surface: 18020 not periodic, 18021 periodic, 18022 closed
// on a seam without being periodic.
enum QW_PARAM_periodic_e { QW_PARAM_not_periodic_c = 18020, QW_PARAM_periodic_c = 18021, QW_PARAM_seamed_c = 18022 };
QW_ERROR_code_t QW_SURF_ask_param_periodicity(int surf, int periodicity[2]);

// Writes the B-curve's form to the host's system log: "  B-curve of degree %d with %d vertices
// (dimension %d), %d distinct knots, rational %d, periodic %d\n", then one line per vertex.
QW_ERROR_code_t QW_BCURVE_print(int bcurve);
