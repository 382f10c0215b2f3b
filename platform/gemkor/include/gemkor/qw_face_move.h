// Moving faces of a body by a transform: the kernel's local operation that moves chosen faces and
// rebuilds the body around them.
#pragma once

#include <gemkor/qw_types.h>

// The body cannot be rebuilt around the faces at their new place; nothing was changed.
constexpr int QW_ERROR_faces_not_moved = 1091;

extern "C" {

// Moves the faces (a face given twice counts once) by the transform. A body all of whose faces
// are given moves as a whole and keeps every tag and identifier (as QW_BODY_transform). Some faces
// of a solid move by a translation when every one of them is planar: each goes along its outward
// normal by the part of the translation along it (a face whose plane the translation keeps stays),
// the neighbouring faces extended or trimmed to meet it; faces and edges keep their tags. Any other
// move of some of a body's faces, or one that leaves no sound solid, answers
// QW_ERROR_faces_not_moved. Every body is checked and rebuilt aside first: a refusal changes
// nothing. No faces: QW_ERROR_bad_value; a tag that is no face, or no transform: 913 or 914.
QW_ERROR_code_t QW_FACE_transform(int n_faces, const int* faces, int transf);

}  // extern "C"
