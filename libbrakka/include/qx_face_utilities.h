// Small geometric services over host faces and bodies: mid points and normals of faces, normal
// directions, the planarity test, boxes of host and kernel entities, point containment, extreme
// points and the kernel's size box. Results in model units and, for an occurrence, its frame.
#pragma once

#include <brakka_export.h>
#include <qx_face_points.h>

using tag_t = unsigned int;

// The default planarity tolerance: 0.01 degree in radians.
constexpr double QX_PLANAR_FACE_TOLERANCE = 0.00017453292519943283;
// Status of the facet procedure when the host cannot find a facetted face's middle.
constexpr int QX_FACET_MIDPOINT_FAILED = 54;

// Pointer-argument form of QX_ask_face_normal_at_midpoint (reversed 1 or 0).
BRAKKA_EXTERN_C void qxnrm2(const tag_t* face, double* point, double* normal, int* reversed, int* status);
// The point and surface normal at the middle of the face's parameter box through its prototype's
// kernel face: 1 when the face has none, a kernel failure code of the box, else 0.
BRAKKA_EXPORT int QX_face_ask_normal_at_midpoint(tag_t face, double point[3], double normal[3]);
// The same at the parameters (0, 0); nothing is set when there is no kernel face. Answers 0.
BRAKKA_EXPORT int QX_face_ask_normal_and_vertex_of_QGMFace(tag_t face, double point[3], double normal[3]);
// 1 when the face's normal runs with its surface's (the kernel face's orientation, or an interface
// face's answer), else 0.
BRAKKA_EXPORT int QX_face_ask_normal_direction(tag_t face);
// 1 with the normal (and the point when one is asked for) of a planar face, 0 otherwise.
BRAKKA_EXPORT int QX_get_planar_face_normal(tag_t face, double normal[3], double* point);
// Planes are planar; parametric and offset faces whose sampled normals stay within the tolerance
// (null: the default) of the first; nothing else.
BRAKKA_EXPORT bool QX_is_face_planar(tag_t face, const double* tolerance);

// The box of a host entity (through its prototype), grown by 0.001 kernel units when asked, put
// in the occurrence's frame, and multiplied by the kernel-to-model factor of the entity's part
// when asked (kernel units otherwise).
BRAKKA_EXPORT void QX_ask_box(tag_t entity, bool grow, bool scale, double box[6]);
// The box of a kernel entity, grown when asked, in model units of the process-wide factor when
// asked.
BRAKKA_EXPORT void QX_ask_box2(int entity, bool grow, bool scale, double box[6]);
// The kernel face itself, its body and its surface; answers 0 and makes nothing.
BRAKKA_EXPORT int QX_ask_tags_of_face2(int face, int ignored, int* body, int* kernel_face, int* surface);

// Where the point (model units, in the body's frame) lies against the body: the legacy
// containment answer (KI_CONT_inside_c, KI_CONT_outside_c or KI_CONT_on_c).
BRAKKA_EXPORT int QX_ask_containment_of_point(tag_t body, const double point[3]);
// The entity's point farthest along the first direction, then the second, then the third.
BRAKKA_EXPORT void QX_ask_extreme_point(tag_t entity, const double directions[9], double point[3]);
// 1 when the point (model units of the process-wide factor) lies inside the kernel's size box.
BRAKKA_EXPORT int QX_is_point_valid(const double point[3]);
