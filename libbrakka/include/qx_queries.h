// Questions about host solid bodies, faces and edges answered by their kernel entities: topology
// lists, kernel topology utilities, curve, edge, face and body queries, in model units and, for
// an occurrence, in the occurrence's frame. Arrays with a count are SM arrays the caller frees.
#pragma once

#include <brakka_export.h>
#include <kora/mtx4.h>

#include <string>
#include <vector>

using tag_t = unsigned int;

// ---- Body topology lists ----------------------------------------------------------------------
// The kernel tag of a solid entity, through the prototype for an occurrence; 0 when none.
BRAKKA_EXPORT int QX_ask_ptag_of_qk_eid(tag_t entity);
BRAKKA_EXPORT void QX_body_ask_faces_sm(tag_t body, int* count, tag_t** faces);
BRAKKA_EXPORT void QX_body_ask_edges_sm(tag_t body, int* count, tag_t** edges);
BRAKKA_EXPORT void QX_body_ask_faces_no_checking_sm(tag_t body, int* count, tag_t** faces);
BRAKKA_EXPORT bool QX_body_contains_bodies(tag_t target, int n_tools, const tag_t* tools);

// ---- Kernel topology utilities (kernel tags, kernel units) -------------------------------------
BRAKKA_EXPORT int QX_qg_edge_ask_curve_type(int edge);
BRAKKA_EXPORT bool QX_qg_edge_is_linear(int edge);
BRAKKA_EXPORT int QX_qg_edge_ask_fin_on_face(int edge, int face);
BRAKKA_EXPORT int QX_qg_edge_ask_direction(int edge, int face, double direction[3]);
BRAKKA_EXPORT void QX_qg_edge_ask_start(int edge, int face, double point[3]);
BRAKKA_EXPORT void QX_qg_edge_ask_end(int edge, int face, double point[3]);
BRAKKA_EXPORT void QX_qg_edge_ask_start_and_end(int edge, int face, double start[3], double end[3]);
BRAKKA_EXPORT double QX_qg_edge_ask_length(int edge);
BRAKKA_EXPORT int QX_qg_edge_ask_midpoint(int edge, double point[3]);
BRAKKA_EXPORT int QX_qg_edge_ask_ortho_edge(int edge, int face, int* ortho_edge);
BRAKKA_EXPORT int QX_qg_edge_is_on_face(int edge, int face);
BRAKKA_EXPORT int QX_qg_face_ask_common_edge(int face, int other_face);
BRAKKA_EXPORT void QX_qg_face_ask_normal(int face, double normal[3]);
BRAKKA_EXPORT int QX_qg_face_ask_surface_type(int face);
BRAKKA_EXPORT bool QX_qg_face_is_planar(int face);
BRAKKA_EXPORT bool QX_qg_does_face_has_axis(tag_t face);
// Removes the redundant topology at the edges of a kernel edge group that do not have two faces
// (laminar edges only with `delete_all`); true when the group lost members.
BRAKKA_EXPORT bool QX_DeleteWrongEdgesFromGroup(int& group, bool delete_all);
// Host tags of kernel entities as seen through `context`; the caller frees the array.
BRAKKA_EXPORT int QX__get_eids_sm(tag_t context, int count, const int* kernel_tags, tag_t** host_tags);
BRAKKA_EXPORT int QX__get_eids_no_checking_sm(tag_t context, int count, const int* kernel_tags, tag_t** host_tags);

// ---- Curve queries -----------------------------------------------------------------------------
// Tells the host geometry library how to know solid edges and faces and their kernel entities
// (done when the library loads; a caller that registered a function of its own calls it again).
BRAKKA_EXPORT void QX_register_geometry_interface();
BRAKKA_EXPORT int QX_curve_ask_type(tag_t edge);
BRAKKA_EXTERN_C int qx_ftn_curve_ask_type(const tag_t* edge);
// Line: point, direction. Circle: centre, axis, unit vector to the parameter-0 point, radius.
// Ellipse: centre, axis, major direction, the two radii. Others: start and end points.
BRAKKA_EXPORT void QX_curve_ask_data(tag_t edge, int* type, double vector_1[3], double vector_2[3], double vector_3[3],
                                     double* value_1, double* value_2);
BRAKKA_EXPORT void QX_curve_ask_centre(tag_t edge, double centre[3]);
BRAKKA_EXPORT void QX_curve_ask_radius(tag_t edge, double* radius);

// ---- Edge queries ------------------------------------------------------------------------------
BRAKKA_EXPORT int QX_edge_ask_type(tag_t edge);
BRAKKA_EXPORT void QX_edge_ask_vertices(tag_t edge, double start[3], double end[3]);
BRAKKA_EXPORT void QX_ask_p_bounds_of_edge(tag_t edge, double bounds[2]);
BRAKKA_EXPORT bool QX_edge_is_closed(tag_t edge, bool* closed);
BRAKKA_EXPORT void QX_circle_edge_ask(tag_t edge, double centre[3], double axis[3], double reference[3],
                                      double* radius);
BRAKKA_EXPORT void QX_edge_ask_box(tag_t edge, double box[6]);
BRAKKA_EXPORT void QX_edge_ask_faces_sm(tag_t edge, int* count, tag_t** faces);
BRAKKA_EXPORT void QX_edge_ask_faces(tag_t edge, int list);
BRAKKA_EXPORT void QX_edge_ask_body_sm(tag_t edge, tag_t* body);
// Length of the edge along its curve, in model units.
BRAKKA_EXPORT double QX_edge_ask_length(tag_t edge);
BRAKKA_EXPORT int QX_ask_closest_edge_vertex(tag_t edge, const double point[3]);
// The host edges the edge's kernel edge was merged from (its edge references that name one), and
// the host edges of the kernel edges that the labels of its references were split into (each
// once). SM arrays the caller frees; null for a count of 0.
BRAKKA_EXPORT void QX_ask_merged_edges(tag_t edge, int* count, tag_t** edges);
BRAKKA_EXPORT void QX_ask_split_edges(tag_t edge, int* count, tag_t** edges);
BRAKKA_EXTERN_C void qx_tag_to_eid_list(const int* kernel_list, const int* host_list);
// The point of a kernel vertex of the edge (or other object) in model units and in the frame the
// object is seen in: an occurrence's, or the display part's while designing in context.
BRAKKA_EXPORT void QX_AskEdgeVertexPoint(tag_t object, int vertex, double point[3]);
// Position i of the tag list gets the kernel tag of the host tag at position i of the integer
// list (occurrences through their prototypes; entities outside the work part are refused).
BRAKKA_EXTERN_C void qx_proto_eid_to_tag_list(const int* host_list, const int* tag_list);

// ---- Face queries ------------------------------------------------------------------------------
BRAKKA_EXPORT int QX_face_ask_type(tag_t face);
BRAKKA_EXTERN_C int qx_ftn_face_ask_type(const tag_t* face);
BRAKKA_EXPORT int QX_face_ask_base_type(tag_t face);
BRAKKA_EXPORT void QX_face_ask_surface_data(tag_t face, int surface, int* type, double point[3], double direction[3],
                                            double* radius, double* radius_2, bool* sense);
BRAKKA_EXPORT void QX_face_ask_data(tag_t face, int* type, double point[3], double direction[3], double* radius,
                                    double* radius_2, bool* sense);
BRAKKA_EXTERN_C int qx_ftn_face_ask_data(const tag_t* face, int* type, double* point, double* direction, double* radius,
                                         double* radius_2);
BRAKKA_EXTERN_C void qxaxis(const tag_t* face, double* point, double* direction, int* status);
BRAKKA_EXTERN_C void qxnorm(const tag_t* face, double* point, double* direction, int* flag);
BRAKKA_EXPORT int QX_face_ask_normdir(tag_t face);
BRAKKA_EXPORT void QX_face_ask_surf_parm(tag_t face, double u_range[2], double v_range[2], int* u_status, int* v_status,
                                         double* u_period, double* v_period);
BRAKKA_EXPORT int QX_face_ask_topol_type(tag_t face);
BRAKKA_EXPORT int QX_face_ask_topol_info(tag_t face, int* full_u, int* full_v);
// Whether the face is a rectangle of its surface's parameters (1 or 0) and its parameter box,
// as the kernel's older interface answers them.
BRAKKA_EXPORT void QX_face_ask_rectangular(tag_t face, int* rectangular, double u_range[2], double v_range[2]);
BRAKKA_EXPORT void QX_face_ask_body_sm(tag_t face, tag_t* body);
BRAKKA_EXPORT tag_t QX_face_ask_proto_body(tag_t face);
BRAKKA_EXPORT void QX_face_ask_edges_sm(tag_t face, int* count, tag_t** edges);
// The ordering of tags by the host sub-file ids of their objects (the order they were filed in their
// parts): true when the id of a is smaller than that of b. A strict weak ordering, for stable sorts.
BRAKKA_EXPORT bool QX_tag_sub_file_id_less(tag_t a, tag_t b);
BRAKKA_EXPORT void QX_face_ask_edges(tag_t face, int list);
BRAKKA_EXPORT int QX_ask_count_of_nhloops(tag_t face);
BRAKKA_EXPORT void QX_face_ask_hole_loops(tag_t face, int list, int* count);
BRAKKA_EXPORT void QX_face_ask_other_loops(tag_t face, int list, int* count);
BRAKKA_EXPORT void QX_face_ask_periph_edges(tag_t face, int list, int* found);
BRAKKA_EXPORT void QX_face_ask_loop_edges(tag_t face, tag_t edge, int list);
BRAKKA_EXPORT void QX_face_ask_adjacent_faces(tag_t face, int list);
BRAKKA_EXPORT void QX_face_ask_cyl_holes(tag_t face, int* count, tag_t** faces);
BRAKKA_EXPORT void QX_face_ask_box(tag_t face, double box[6]);
// As QX_ask_merged_edges and QX_ask_split_edges, for faces and their face references.
BRAKKA_EXPORT void QX_ask_merged_faces(tag_t face, int* count, tag_t** faces);
BRAKKA_EXPORT void QX_ask_split_faces(tag_t face, int* count, tag_t** faces);
BRAKKA_EXPORT int QX_face_ask_centroid(tag_t face, double centroid[3]);
// Edge count, area, perimeter and centroid; the three further values are the kernel's bounds of
// the area, of the perimeter and of the centroid (area units, length units, length units).
BRAKKA_EXPORT int QX_face_ask_properties(tag_t face, double accuracy, int* n_edges, double* area, double* perimeter,
                                         double centroid[3], double further[3]);
// The surface data of the base surface of an offset face; type 0 when the face lies on no
// offset surface. The base surface is a standalone kernel surface the caller deletes.
BRAKKA_EXPORT void QX_ofs_face_ask_base_data(tag_t face, int* type, double point[3], double direction[3],
                                             double* radius, double* radius_2, bool* sense, int* base_surface);
// Swept surfaces: the class of the profile curve, the sweep direction, whether the profile is closed.
BRAKKA_EXPORT void QX_se_face_ask_data(tag_t face, int* type, double direction[3], bool* flag);
BRAKKA_EXPORT void QX_se_surface_ask_data(tag_t face, int surface, int* type, double direction[3], bool* flag);
// Swung surfaces: the class of the profile curve, a point on the axis, the axis, whether the
// profile is closed, and for each end of the profile whether it lies on the axis.
BRAKKA_EXPORT void QX_su_face_ask_data(tag_t face, int* type, double point[3], double axis[3], bool* flag, int ends[2]);
BRAKKA_EXPORT void QX_su_surface_ask_data(tag_t face, int surface, int* type, double point[3], double axis[3],
                                          bool* flag, int ends[2]);
// The kernel faces that meet the face's loop through the first edge of `edge_list` at its
// vertices, appended to the tag list `result_list`; the first is a face across that edge.
BRAKKA_EXPORT void QX_face_ask_vert_adjacent_faces(tag_t face, int edge_list, int result_list);
// At most two smallest radii of curvature over the face (model units), their positions (three
// doubles each, in the face's frame), their u, v pairs, and the uv box they were sought in.
BRAKKA_EXPORT void QX_face_ask_min_radii(tag_t face, int* count, double radii[2], double positions[6], double params[4],
                                         double uvbox[4]);

// The host's class code of a mesh surface.
constexpr int QX_MESH_SURFACE_TYPE = 100001;

// Parameter description of one direction of a surface.
constexpr int QX_PARAM_bound_closed = 18001;
constexpr int QX_PARAM_bound_infinite = 18002;
constexpr int QX_PARAM_bound_degenerate = 18003;
constexpr int QX_PARAM_form_unset = 18020;
constexpr int QX_PARAM_form_closed = 18021;
constexpr int QX_PARAM_not_periodic = 18040;
constexpr int QX_PARAM_periodic = 18041;
struct QX_surface_param_s {
  double range[2] = {0.0, 1.0};
  int bound[2] = {QX_PARAM_bound_closed, QX_PARAM_bound_closed};
  int form = QX_PARAM_form_unset;
  int periodicity = QX_PARAM_not_periodic;
  bool is_set = true;
};
// The parameter descriptions of a kernel surface; 0, or 820000 plus the kernel's failure code
// (the descriptions then keep their defaults).
BRAKKA_EXPORT int QX_AskSurfaceParams(int surface, QX_surface_param_s* u, QX_surface_param_s* v);
// Registers the error table of the kernel exchange layer (610001 to 610005), once.
BRAKKA_EXPORT void QX_register_error_decoder();

// Host error codes of the kernel exchange layer.
constexpr int QX_ERR_OCCURRENCE_NOT_ALLOWED = 610001;
constexpr int QX_ERR_TRANSLUCENCY_ON_OCCURRENCE = 610002;
constexpr int QX_ERR_GRID_COUNT_ON_OCCURRENCE = 610003;
constexpr int QX_ERR_SOLID_FACE_WITHOUT_KERNEL_FACE = 820022;

// ---- Body queries ------------------------------------------------------------------------------
BRAKKA_EXPORT void QX_body_ask_box(tag_t body, double box[6]);
BRAKKA_EXTERN_C void qxbxcn(const tag_t* body, double* centre);
// Kind 0 body, 2 face, 3 edge.
BRAKKA_EXPORT void QX_ask_box_of_solid(tag_t tag, int kind, double box[6]);
BRAKKA_EXPORT int QX_body_ask_type(tag_t body);
BRAKKA_EXTERN_C void qx_ftn_body_ask_type(const tag_t* body, int* type);
BRAKKA_EXPORT void QX_body_ask_faces(tag_t body, int list);
BRAKKA_EXPORT void QX_body_ask_edges(tag_t body, int list);

namespace Kora {
struct QX_BODY_pick_topols_options_t {};
struct QX_BODY_pick_topols_output_t {
  std::vector<tag_t> faces;
  std::vector<double> distances;  // model units
};
}  // namespace Kora

BRAKKA_EXPORT void QX_BODY_pick_topols(const std::vector<tag_t>& bodies, const Kora::Math::Point3& origin,
                                       const Kora::Math::Vector3& direction,
                                       const Kora::QX_BODY_pick_topols_options_t& options,
                                       Kora::QX_BODY_pick_topols_output_t& output);
// Checksum text of the edges, faces and bodies among the tags (others are ignored); a body that
// cannot be checksummed raises 3850008. The body form gives "" when the body cannot be.
BRAKKA_EXPORT std::string QX_BODY_get_checksum(const std::vector<tag_t>& tags);
BRAKKA_EXPORT std::string QX_BODY_get_checksum(tag_t body);
// The host faces of the body a ray (origin and direction in the body's model units and frame)
// pierces, nearest first; none when the kernel cannot pick along it. An SM array the caller frees.
BRAKKA_EXPORT void QX_body_ask_faces_pierced_by_ray(tag_t body, const double* origin, const double* direction,
                                                    int* count, tag_t** faces);
// Whether the kernel body (a kernel tag) meets itself.
BRAKKA_EXPORT bool QX_BODY_is_self_intersecting(int body);
