// The exported kernel query family QWQX_*: curves, surfaces, points, planes, faces, fins, wires,
// edges, blend faces and edge chains of kernel entities in model units, with the tangent
// chaining of edges and the persistent array of a tag set.
#pragma once

#include <brakka_export.h>
#include <kora/evc.h>
#include <kora/tag.h>

#include <map>
#include <set>
#include <vector>

struct SURF;

using QWQX_tag_set_t = std::set<int>;
using QWQX_chain_t = std::vector<int>;
using QWQX_chains_t = std::vector<QWQX_chain_t>;

// Blend edge types: how an edge lies against the blend faces around it.
enum BLEND_EDGE_type_t {
  BLEND_EDGE_none = 0,            // touches no blend face
  BLEND_EDGE_on_support = 1,      // one blend face, and the edge lies on one of its support faces
  BLEND_EDGE_g0_side = 2,         // one blend face, not on a support face (an end cap)
  BLEND_EDGE_between_chains = 3,  // between two blend faces of different blend chains
  BLEND_EDGE_in_chain = 4,        // between two faces of one blend chain
  BLEND_EDGE_in_chain_three = 5   // as 4, one of the faces having exactly three edges
};

// A point of a curve found by a range query: its parameter and position (model units).
struct QWQX_curve_point_s {
  double parameter = 0.0;
  double point[3] = {0.0, 0.0, 0.0};
};

// Option tokens of the blend identification.
constexpr int QWQX_BLEND_identify = 22240;
constexpr int QWQX_BLEND_chain = 22241;

// ---- Curves, surfaces, points ----------------------------------------------------------------
BRAKKA_EXPORT void QWQX_CURVE_eval_pos_and_tangent(int curve, double t, double point[3], double tangent[3]);
BRAKKA_EXPORT void QWQX_CURVE_draw(int curve, const double interval[2], bool markers, int colour);
BRAKKA_EXPORT void QWQX_display_polyline(int n_points, const double* points, int colour);
BRAKKA_EXPORT bool QWQX_CURVE_find_minimum_dist_points(int curve_1, int curve_2, QWQX_curve_point_s* on_1,
                                                       QWQX_curve_point_s* on_2, bool* touching);
BRAKKA_EXPORT QF_CURVE_struct_s* QWQX_CURVE_get_ev_data(int curve, double tolerance);
BRAKKA_EXPORT void QWQX_SURF_eval_pos_and_normal(int surf, double u, double v, double point[3], double normal[3]);
BRAKKA_EXPORT void QWQX_SURF_draw(int surf, const double box[4], bool normals);
BRAKKA_EXPORT bool QWQX_SURF_find_minimum_dist_point(int surf, const double point[3], double uv[2], double closest[3]);
BRAKKA_EXPORT bool QWQX_POINT_is_on_surf(const double point[3], int surf, double tolerance, double* distance);
BRAKKA_EXPORT void QWQX_SURF_ask_cylcone_data(int surf, double axis[3], double location[3], double ref_direction[3],
                                              double apex[3]);
BRAKKA_EXPORT bool QWQX_SURF_ask_sense(int surf);
BRAKKA_EXPORT int QWQX_SURF_extract_iso_curve(int surf, int direction, double parameter);
BRAKKA_EXPORT int QWQX_SURF_make_2point_sp_curve(int surf, const double uv_1[2], const double uv_2[2]);
BRAKKA_EXPORT void QWQX_VERTEX_ask_coords(int vertex, double point[3]);
BRAKKA_EXPORT void QWQX_PLANE_ask(int plane, double origin[3], double frame[3][3]);
BRAKKA_EXPORT int QWQX_PLANE_create_from_dplane(tag_t dplane);
BRAKKA_EXPORT bool QWQX_PLANE_is_valid_plane(int entity);
BRAKKA_EXPORT void QWQX_ENTITY_print_class(int entity);

// ---- Faces, fins, wires ------------------------------------------------------------------------
BRAKKA_EXPORT SURF* QWQX_FACE_ask_ev_data(int face, double tolerance);
BRAKKA_EXPORT bool QWQX_FACE_ask_plane_data(int face, double tolerance, double point[3], double normal[3]);
BRAKKA_EXPORT bool QWQX_FACE_is_planar(int face, double tolerance);
BRAKKA_EXPORT int QWQX_FACE_contain_periodic_seam(int face);
BRAKKA_EXPORT bool QWQX_FACE_is_cone_with_apex(int face);
BRAKKA_EXPORT QF_CURVE_struct_s* QWQX_FIN_get_ev_data(int fin, double tolerance);
// Curve, interval and sense (1 with the curve, 0 against it) of a curve, edge or fin.
BRAKKA_EXPORT void QWQX_WF_ask_curve(int wire, int* curve, double interval[2], int* sense);
BRAKKA_EXPORT void QWQX_WF_eval_end_points(int wire, double start[3], double end[3], double start_tangent[3],
                                           double end_tangent[3]);
BRAKKA_EXPORT void QWQX_WF_eval_mid_point(int wire, double point[3], double tangent[3]);
// The wire's curve as a trimmed curve running as the underlying curve does; `*sense` (when given)
// receives the wire's sense, so that the caller knows whether the wire runs against the result.
BRAKKA_EXPORT int QWQX_WF_extract_curve(int wire, int* sense);
BRAKKA_EXPORT bool QWQX_WF_check_orientation(int wire_1, int wire_2);
BRAKKA_EXPORT bool QWQX_WF_is_positively_connected(int wire_1, int wire_2, bool either_order);

// ---- Edges -------------------------------------------------------------------------------------
BRAKKA_EXPORT int QWQX_EDGE_ask_vertex_coords(int edge, double coords[6]);
BRAKKA_EXPORT bool QWQX_EDGE_eval_tangent_at_vertex(int edge, int vertex, double tangent[3]);
BRAKKA_EXPORT bool QWQX_EDGE_are_g1_connected(int edge_1, int edge_2, double angle, int* n_vertices, int vertices[2]);
BRAKKA_EXPORT bool QWQX_EDGE_is_periodic(int edge);
BRAKKA_EXPORT bool QWQX_EDGE_is_circle(int edge, bool* periodic);
BRAKKA_EXPORT bool QWQX_EDGE_is_linear(int edge, double tolerance);
BRAKKA_EXPORT bool QWQX_EDGE_is_surf_isocurve(int edge, int face, int* direction, double* parameter);
BRAKKA_EXPORT QF_CURVE_struct_s* QWQX_EDGE_get_ev_data_from_fin(int edge, int face, double tolerance);
BRAKKA_EXPORT QF_CURVE_struct_s* QWQX_EDGE_get_ev_data_from_isocurve(int edge, int face, double tolerance);
BRAKKA_EXPORT bool QWQX_EDGE_find_next_edge_by_vertex(const QWQX_tag_set_t& edges, int edge, int vertex, int* next,
                                                      int* other_vertex);
BRAKKA_EXPORT bool QWQX_EDGE_find_next_edge_by_vertex2(const QWQX_tag_set_t& edges, int edge, int vertex, int* next,
                                                       int* other_vertex);
BRAKKA_EXPORT int QWQX_EDGE_find_opposite_tangent_blend_edge(int edge, double tolerance);

// ---- Blends and chains -------------------------------------------------------------------------
// The blend faces among the faces (SM_alloc'd array, the caller frees; null when none).
BRAKKA_EXPORT void QWQX_FACE_find_blends(int n_faces, const int* faces, int option, double tolerance, int* n_blends,
                                         int** blends);
BRAKKA_EXPORT bool QWQX_FACE_is_blend(int face, double tolerance);
BRAKKA_EXPORT void QWQX_FACE_find_blend_chain(int face, double tolerance, QWQX_tag_set_t& chain);
// Support faces of a blend: `*n_arrays` arrays of `(*n_faces)[i]` faces; every array and the two
// arrays of arrays are SM_alloc'd for the caller.
BRAKKA_EXPORT void QWQX_FACE_find_blend_unders(int face, double tolerance, int* n_arrays, int** n_faces, int*** faces);
BRAKKA_EXPORT bool QWQX_EDGE_is_of_blend(int edge, double tolerance, BLEND_EDGE_type_t* type);
BRAKKA_EXPORT bool QWQX_EDGE_is_of_blend_unders(int edge, int blend_face, double tolerance);
BRAKKA_EXPORT bool QWQX_EDGE_is_side_of_blend(int edge, double tolerance);
BRAKKA_EXPORT bool QWQX_EDGE_is_G0_side_of_blend(int edge, double tolerance);
BRAKKA_EXPORT void QWQX_EDGE_identify_blend_edges(const QWQX_tag_set_t& edges, double tolerance,
                                                  std::map<int, BLEND_EDGE_type_t>& types, QWQX_tag_set_t& blend_faces,
                                                  QWQX_tag_set_t& other_faces);
BRAKKA_EXPORT bool QWQX_EDGE_sort_edges_to_chains(const QWQX_tag_set_t& edges, QWQX_chains_t& chains,
                                                  std::vector<bool>& closed);
BRAKKA_EXPORT void QWQX_EDGE_sort_edges_to_chains2(const QWQX_tag_set_t& edges, QWQX_chains_t& chains);
BRAKKA_EXPORT bool QWP_EDGE_SortEdgesToG1Chains(const QWQX_tag_set_t& edges, double angle, QWQX_chains_t& chains);
// The set's size; with `array`, the tags in increasing order in SM_alloc_persistent memory (null
// for an empty set).
BRAKKA_EXPORT int TAG_SET_ask_persistent_array(const QWQX_tag_set_t& set, int** array);
