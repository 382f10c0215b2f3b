// Extraction of a face into a sheet body of its own (the older interface's routine k4355).
#pragma once

#include <gemkor/qw_types.h>

extern "C" {

// Makes a new sheet body holding a copy of the face, in the face's partition. `mode` -1, 0 or 1
// (the host's extraction variants; all copy the face as it is); `tolerance` (metres, above 0)
// caps the tolerance of every vertex and edge of the copy. Failure codes: 913 not an entity, 914
// not a face, 920 a bad mode or tolerance. The body is 0 on failure.
void k4355(const int* face, const int* mode, const double* tolerance, int* body, int* ifail);

}  // extern "C"
