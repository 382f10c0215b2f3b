// The modelling library's direct move of faces: the faces of host face references moved by a
// kernel transform, the bodies they lie on told that they changed.
#pragma once

constexpr int CM_ERR_NO_FACES_TO_MOVE = 1240003;  // the references name no live kernel face

// Moves the kernel faces of the face references in the kernel tag list `frefs` (host tags of
// references, FREF_ask_kernel_face_of_fref) by the kernel transform. The kernel moves a body whose
// faces are all given as a whole; it refuses to move only some of a body's faces (nothing moves
// then). Answers 0, CM_ERR_NO_FACES_TO_MOVE, or 820000 plus the kernel's failure code (a bad list
// or transform, 820000 + QW_ERROR_faces_not_moved for a refused move). Each moved body is told
// that it changed (change_qk_body).
int ui_move_brep_faces(int frefs, int transform);
