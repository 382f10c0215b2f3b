// The move of faces of a body by a translation or a rotation that the user enters. Arguments by
// address, the status last.
#pragma once

#include <brakka_export.h>

// Degrees to radians, as the rotation of a face move converts its angle.
constexpr double QX_MOVE_FACE_RADIANS_PER_DEGREE = 0.01745329251994328;

// Moves the faces of the kernel list (or the one face) by a motion the user enters (dirdis): kind
// 1 a translation along the direction by the distance, any other a rotation by the angle in
// degrees about the axis through the point along the direction. Features whose history does not
// start from an unparametrized body first lose their parameters (the design-features library; a
// failure there ends the command through cmbail). Status 0 when moved; 1, with nothing moved, when
// a face comes from a blend, chamfer, hollow, datum, trimmed sheet, "SS" feature or a user-defined
// feature or one of its components; the failure code of the faces list, or of the transform
// (reported through qxerr), or of the move (reported through cmerr), when one fails.
BRAKKA_EXTERN_C void qx_move_face(const int* faces, int* status);
