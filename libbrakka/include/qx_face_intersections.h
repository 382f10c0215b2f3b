// Intersections of faces with faces, surfaces, lines, curves and edges, the nearest point of a
// face's surface, the edge of a face nearest a point, and where a cylinder's axis pierces the faces
// around it. Inputs and outputs in model units and, for an occurrence, its frame; the kernel works
// in the prototype's frame. Kernel lists that come back are the caller's to delete.
#pragma once

#include <brakka_export.h>

using tag_t = unsigned int;

// The most options a caller gives to a face intersection (one more when the caller's include the
// box option 16101).
constexpr int QX_INT_MAX_OPTIONS = 9;

// Face intersections: the count, the position list (three reals per intersection, model units)
// and the three further lists of the legacy interface as they come (curves, intervals, kinds).
// Nothing is computed, and the count is 0, for the same kernel face twice or faces whose grown
// boxes do not overlap. A box option is added unless the caller gave one. More options than the
// arrays hold raise 820921.
BRAKKA_EXPORT void QX_int_face_and_face(tag_t face_1, tag_t face_2, int n_options, const int* options,
                                        const int* option_data, int* count, int* positions, int* curves, int* intervals,
                                        int* kinds);
// The first face a kernel face (positions in the process-wide model units).
BRAKKA_EXPORT void QX_int_face_and_face2(int face_1, tag_t face_2, int n_options, const int* options,
                                         const int* option_data, int* count, int* positions, int* curves,
                                         int* intervals, int* kinds);
BRAKKA_EXTERN_C void qx_ftn_int_face_and_face2(const int* face_1, const tag_t* face_2, const int* n_options,
                                               const int* options, const int* option_data, int* count, int* positions,
                                               int* curves, int* intervals, int* kinds);
BRAKKA_EXPORT void QX_int_face_and_surf(int surf, tag_t face, int n_options, const int* options, const int* option_data,
                                        int* count, int* positions, int* curves, int* intervals, int* kinds);
// A kernel surface with a kernel face; positions times the factor given.
BRAKKA_EXPORT void QX_int_qgface_and_surf(double factor, int surf, int face, int n_options, const int* options,
                                          const int* option_data, int* count, int* positions, int* curves,
                                          int* intervals, int* kinds);

// The kernel curve between its two bounding points (six doubles, kernel units; null for its own
// interval) against the kernel surface within the box (kernel units; null for none). New lists:
// positions (times the factor of the entity's prototype's part, the process-wide one for 0, in the
// occurrence's frame), the surface's parameter pairs, the curve's parameters and the kinds.
BRAKKA_EXPORT void QX_intersect_curve_and_surface(tag_t entity, int curve, const double* bounds, int surf,
                                                  const double* box, int* positions, int* surf_params,
                                                  int* curve_params, int* kinds, int* count);
// The line through the point along the direction against the face's surface, within the face's
// grown box (the extended form: the body's box grown, five times larger, within the size box):
// positions, surface parameter pairs (in the face's periodic range), line parameters, kinds.
BRAKKA_EXPORT void QX_int_face_srf_and_line(tag_t face, const double point[3], const double direction[3],
                                            int* positions, int* params, int* further, int* kinds, int* count);
BRAKKA_EXPORT void QX_int_extnd_face_srf_and_line(tag_t face, const double point[3], const double direction[3],
                                                  int* positions, int* params, int* further, int* kinds, int* count);
// The points where the unbounded line meets the face's surface (within the face's grown box when
// asked): an SM array of three doubles per point (null for none).
BRAKKA_EXPORT void QX_intersect_face_and_unbounded_line(tag_t face, int use_box, const double point[3],
                                                        const double direction[3], int* count, double** points);
// The intersection of the edge with the face (or plane entity) nearest the reference point:
// status 0 with the point, the edge's parameter and the face's two parameters; 1 when they do not
// meet; 2 when nothing could be asked. A curve that cannot be made gives its error in `error`.
BRAKKA_EXPORT void QX_intersect_edge_and_face(tag_t edge, tag_t face, const double reference[3], int* status,
                                              double point[3], double* edge_param, double face_params[2], int* error);

// The point of the face's surface nearest the point, under the options (14701 a point, 14703 to
// 14705 lengths, 14708 none; given in model units): the distance, the point, its parameters (in
// the face's periodic range), the kernel entity found and the kernel's failure code (0: found).
BRAKKA_EXPORT void QX_get_near_pt_on_face_srf(tag_t face, const double point[3], int n_options, const int* options,
                                              const int* option_data, double* distance, double near_point[3],
                                              double params[2], int* entity, int* failure);
// The face's edge nearest the point; 0 when none.
BRAKKA_EXPORT tag_t QX_get_close_edge_of_face(tag_t face, const double point[3]);
// As QX_get_close_edge_of_face with a point of the display part's frame while designing in context.
BRAKKA_EXPORT tag_t QXGetClosestEdgeOfFaceWithContextAdjustment(tag_t face, const double point[3]);
// A cylindrical face: its diameter and unit axis, the points where its axis pierces the faces
// across its edges (inside the face's box, sorted along the axis from its location, each once;
// an SM array), and those faces (an SM array).
BRAKKA_EXPORT void QX_face_ask_cyl_pierce_pts(tag_t face, double* diameter, double axis[3], int* n_points,
                                              double** points, int* n_faces, tag_t** faces);
