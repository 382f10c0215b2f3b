// The geometry checks of the feature-model library: structure, consistency, face-face and face
// self-intersection checks of a kernel body or face, each answering the host faces and edges at
// fault, and the tiny-edge test.
#pragma once

#include <kora/tag.h>

// Each check takes a kernel tag (a body; a face for the self-intersection check) and answers the
// number of host entities at fault with, as SM arrays the caller frees (null when there are none),
// their host tags and one fault code each. `*failed` is 0 when the check ran, else the kernel's
// failure code (nothing is answered then). Faulty kernel entities without a host entity are left
// out; a fault naming two faces gives both.
// Structure: solid inside out, identifiers, missing geometry, edges shorter than their tolerance,
// loops running the wrong way round their face's normal, curves running backwards.
void do_structures(int kernel_tag, int* count, tag_t** entities, int** faults, int* failed);
// Consistency: curves and surfaces missing their vertices, vertices off their curves' ends, edges
// leaving their faces' surfaces.
void do_consistency(int kernel_tag, int* count, tag_t** entities, int** faults, int* failed);
// Faces that cross each other away from the edges they share.
void do_ff_intersect(int kernel_tag, int* count, tag_t** entities, int** faults, int* failed);
// A face whose surface folds back on itself: the face.
void do_face_self_intersect(int kernel_tag, int* count, tag_t** entities, int** faults, int* failed);
// True when the host edge, whose kernel edge is given, is shorter than the tolerance (model units
// of the edge's part); false for a kernel tag that is no edge.
bool do_tiny(tag_t edge, int kernel_edge, double tolerance);
