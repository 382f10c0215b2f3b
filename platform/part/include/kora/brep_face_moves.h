// The modelling library's direct move of faces: the faces of host face references moved by a
// kernel transform, the bodies they lie on told that they changed.
#pragma once

constexpr int CM_ERR_NO_FACES_TO_MOVE = 1240003;  // the references name no live kernel face

// Moves the kernel faces of the face references in the kernel tag list `frefs` (host tags of
// references, FREF_ask_kernel_face_of_fref) by the kernel transform (QW_FACE_transform: a body
// whose faces are all given moves as a whole, planar faces of a solid translate along their
// normals, any other move of some of a body's faces is refused and nothing moves). Answers 0,
// CM_ERR_NO_FACES_TO_MOVE, or 820000 plus the kernel's failure code (a bad list or transform,
// 820000 + QW_ERROR_faces_not_moved for a refused move). Each moved body is told that it changed
// (change_qk_body), and the host is brought up to date with the kernel's changes
// (update_qk_board, qxobul_qk_board).
int ui_move_brep_faces(int frefs, int transform);
