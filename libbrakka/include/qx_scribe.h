// Imprint and scribe of dividing objects (faces, edges, curves, datum planes) on one face of a
// kernel body: the imprint of one object, the faces a set of objects would divide, which curves
// lie on which faces, the division of a face with one kernel edge group per object, and the
// division by curves scribed on the face or projected along its normal. Faces are kernel tags;
// dividing objects are host tags.
#pragma once

#include <brakka_export.h>

#include <vector>

using tag_t = unsigned int;

namespace Kora {
class FEATURE_RECORD;
}  // namespace Kora

// Faces of one body: count and kernel face tags.
struct MBF_entities_per_body_s {
  int n_entities = 0;
  int* entities = nullptr;
};

// Division flags.
constexpr int QX_DIVIDE_FACE_ONLY = 0x8000;   // divide the face itself, not the whole body
constexpr int QX_DIVIDE_OPTIONS = 0x10000;    // set the boolean options of the imprints
constexpr int QX_DIVIDE_COLLECTED = 0x20000;  // imprint each object on its own copy, divide once
constexpr int QX_DIVIDE_EDGE_GEOMETRY = 0x40000;  // read new edges through their geometry

// Codes.
constexpr int QX_SCRIBE_ERR_NOT_DIVIDED = 670379;     // the face was not divided
constexpr int QX_SCRIBE_ERR_NO_SPCURVE = 670380;      // the curve could not be made on the surface
constexpr int QX_SCRIBE_ERR_NO_CURVES = 1070003;      // no curves given
constexpr int QX_SCRIBE_ERR_KERNEL_CURVE = 1070051;   // "Failed to create gemkor curve from a curve"
constexpr int QX_SCRIBE_ERR_BAD_CURVE = 672219;       // a dividing curve failed the kernel's check

// Imprints the dividing object on the kernel body (tolerance in kernel units; direction tag 0:
// along the normal). With `trimmed` given, appends the trimmed kernel curves of the edges it made
// to the array (grown with SM_realloc; the caller deletes the curves and frees the array) and
// counts them in `n_trimmed`. True when the body gained edges.
BRAKKA_EXPORT bool QX_imprint_tool_on_body(int body, double tolerance, tag_t direction, tag_t object, int* n_trimmed,
                                           int** trimmed, int flags);

// The faces (of one body) on whose dummy sheets some dividing object imprints, in face order;
// kind flags (may be null): [0] set by a face or datum plane that imprints nothing, [1] by any
// other object that imprints nothing. Tolerance in model units. The model is left unchanged.
BRAKKA_EXPORT void QX_GetFacesParticipatedInImprint(const MBF_entities_per_body_s& faces, int n_objects,
                                                    const tag_t* objects, tag_t direction, double tolerance,
                                                    int flags, int* kinds, std::vector<int>& participating);

// Which curves lie on which faces: null when not enabled, for one face, or when no curve lies on
// any face; otherwise one row per face of one flag per curve (a curve that lies on no face is
// taken to lie on all), in SM memory: the rows and the array of rows are freed with SM_free.
BRAKKA_EXPORT void get_matrix_of_curve_lying_on_face(int n_faces, const int* faces, int n_curves, const tag_t* curves,
                                                     int enable, bool*** matrix, double tolerance, int flags);

// Divides the face by the dividing objects (enable flags may be null: all). With a feature record
// the group array (SM memory, grown with SM_realloc) gets a kernel edge group of the face's edges
// before the division and one per object of the edges it made; the caller deletes the groups.
BRAKKA_EXPORT void QX_scribe_dividing_objects(Kora::FEATURE_RECORD* feature, int face, double tolerance,
                                              int n_objects, const tag_t* objects, const bool* enabled,
                                              tag_t direction, int option_switch, int kinds[2], bool* divided,
                                              bool* imprinted, int** groups, int* n_groups, int flags);

// Scribes the host curve as curves on the face's surface: new kernel tag lists (type 10003) of the
// edges and faces made, with their counts. 0, 670379 or 670380 (outputs zeroed).
BRAKKA_EXPORT int QX_scribe_curve_on_face(Kora::FEATURE_RECORD* feature, int face, tag_t curve, int* edges,
                                          int* n_edges, int* faces, int* n_faces);

// Divides the face by the curves in turn: 0, 670379, or a scribe's code.
BRAKKA_EXPORT int QX_divide_subdivide_face(Kora::FEATURE_RECORD* feature, int face, const tag_t* curves, int count,
                                           int unused);

// Divides the face by the curves projected along its normal (tolerance in model units): 0 or a
// code. The first version scribes the projection on each face in turn, version 3 imprints all of
// them on the body at once.
BRAKKA_EXPORT int QX_scribe_proj_curves(Kora::FEATURE_RECORD* feature, int face, double tolerance, int count,
                                        const tag_t* curves);
BRAKKA_EXPORT int QX_scribe_proj_curves_v3(Kora::FEATURE_RECORD* feature, int face, double tolerance, int count,
                                           const tag_t* curves);
