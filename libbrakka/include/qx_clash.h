// Clash of host solid bodies: whether two bodies (or occurrences of them) interfere, leaving the
// model untouched, and the legacy clash routine that answers the clashing pairs or builds the
// common volume as new host solids. Arguments of the legacy routine by address, status last.
#pragma once

#include <brakka_export.h>

using tag_t = unsigned int;

// Clash modes of qxintf.
constexpr int QXINTF_MODE_CLASH = 1;         // the older interface's clash test: the clashing pairs
constexpr int QXINTF_MODE_INTERFERENCE = 2;  // the common volume as new host solids
// Statuses of qxintf besides the kernel's and the host's codes.
constexpr int QXINTF_ERR_INVALID_BODY = 10;        // an input whose kernel tag is no live body
constexpr int QXINTF_ERR_BOOLEAN_FAILED = 670033;  // the intersection ran but gave no valid body
constexpr int QXINTF_ERR_BOOLEAN_ERROR = 1058;     // the intersection could not be computed

// True when the two solid bodies (or occurrences), placed in the work occurrence, have volume in
// common; bodies that only touch or lie apart do not clash. The model, the undo marks and the
// current partition are as before; failures raise 420001 or the kernel's error.
BRAKKA_EXPORT bool QX_do_bodies_clash(tag_t first, tag_t second);

// Mode 1: the clashing pairs as host solid occurrences of the two inputs - with `all_pairs` 0 the
// first pair, each in a new integer list of one, count 1; otherwise two integer lists of every
// pair. Mode 2: the common volume of the two bodies as new host solids with the first body's
// density, in a new integer list in `first_result`. `count` 0 when nothing clashes. Any other
// mode only asks and deletes the transforms.
BRAKKA_EXTERN_C void qxintf(const tag_t* first, const tag_t* second, const int* mode, const int* all_pairs,
                            int* first_result, int* second_result, int* count, int* status);
