// The scribe of a curve onto a body that has no faces (a minimum or wire body) or onto a face
// without a surface: the curve becomes wire edges, and the loops it closes become faces.
#pragma once

#include "kernel_internal.h"

namespace gemkor {

// Whether a scribe onto the entity works on wire edges rather than on a surface: a face without a
// surface, or a body none of whose faces has one.
bool scribes_as_wire(const TopolRef& target);
// Adds the piece [t0, t1] of the curve to the body as a wire edge; answers new tag lists of the
// new edge and of the face it closed (none when it closed none) and the count of faces.
void scribe_wire(int body, int curve, double t0, double t1, int& edge_list, int& face_list, int& face_count);

}  // namespace gemkor
