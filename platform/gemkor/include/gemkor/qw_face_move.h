// Moving faces of a body by a transform: the kernel's local operation that moves chosen faces and
// rebuilds the body around them.
#pragma once

#include <gemkor/qw_types.h>

// The body cannot be rebuilt around the faces at their new place; nothing was changed.
constexpr int QW_ERROR_faces_not_moved = 1091;

extern "C" {

// Moves the faces (a face given twice counts once) by the transform. A body all of whose faces
// are given moves as a whole and keeps every tag and identifier (as QW_BODY_transform). A move of
// only some of a body's faces would need the neighbouring faces extended or trimmed to meet the
// moved ones; this kernel does not rebuild bodies that way and answers QW_ERROR_faces_not_moved.
// Every body is checked first: a refusal changes nothing. No faces: QW_ERROR_bad_value; a tag that
// is no face, or no transform: 913 or 914.
QW_ERROR_code_t QW_FACE_transform(int n_faces, const int* faces, int transf);

}  // extern "C"
