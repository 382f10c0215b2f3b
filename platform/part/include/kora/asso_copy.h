// Associative copies of kernel bodies: a copy of a body in the current partition together with the
// faces and edges of the original and their counterparts in the copy.
#pragma once

constexpr int ASSO_ERR_NOT_TRACKED = 646101;  // the copy's topology does not match the original's

// Copies the kernel body into the kernel's current partition. The faces and edges of the body go
// into `faces`/`edges` (kernel order) and their counterparts in the copy, element by element, into
// `face_copies`/`edge_copies`: four SM arrays the caller frees (null when the count is 0). Answers
// 0, the kernel's failure code (nothing is copied), or ASSO_ERR_NOT_TRACKED when the copy's topology
// does not pair with the original's (the copy is deleted again).
int ASSO_CopyBodyWithTracking(int body, int* copy, int* n_faces, int** faces, int** face_copies, int* n_edges,
                              int** edges, int** edge_copies);
