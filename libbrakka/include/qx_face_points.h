// Points and normals of host faces for the legacy section routines: the middle of a face's
// parameter box and a vertex of a face carrying sheet-metal data. Points are in
// the model units of the part the face is seen in and in its frame (an occurrence's assembly).
#pragma once

#include <brakka_export.h>

using tag_t = unsigned int;

// The point and unit surface normal at the middle of the face's parameter box (a facetted face:
// the host's middle point and normal), and whether the face runs against its surface (1). Answers
// 0, or the status of the parameter box, the evaluation or the facet procedure; the point then
// stays at the origin and the normal at (0, 0, 1).
BRAKKA_EXPORT int QX_ask_face_normal_at_midpoint(tag_t face, double point[3], double normal[3], int* reversed);
// The first vertex of a face with light-weight sheet-metal data and the face's outward normal there.
BRAKKA_EXPORT int QX_face_ask_normal_and_vertex_of_PSMFace(tag_t face, double point[3], double normal[3]);
