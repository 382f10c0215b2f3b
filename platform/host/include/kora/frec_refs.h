// Feature-record references of kernel edges and faces: a feature names each edge or face it made
// by a label, and the kernel edge or face now in the model holds one reference per labelled edge
// or face it came from (several after a merge), each with the host edge or face it was and the
// label. A label keeps the kernel edges or faces its edge or face was split into.
#pragma once

#include <kora/tag.h>

#include <vector>

constexpr int FRECREF_ERR_BAD_LABEL = 656201;      // a tag that is no live label of the kind
constexpr int FRECREF_ERR_NO_KERNEL_TAG = 656202;  // a reference needs a kernel edge or face

// ---- Edges ----------------------------------------------------------------------------------------
// A new edge label in the part (NULL_TAG: no owning part).
tag_t EREF_create_edge_label(tag_t part);
// Records that the label's edge was split into the kernel edge (each kernel edge once).
void EREF_add_split_edge_to_label(tag_t label, int kernel_edge);
// The kernel edges of the label's split, in the order they were added; empty for no live label.
std::vector<int> EREF_ask_split_edges_of_label(tag_t label);
// A reference of the kernel edge to the labelled edge it came from; `edge` is the host edge the
// reference stands for, or NULL_TAG. Raises FRECREF_ERR_NO_KERNEL_TAG for kernel tag 0 and
// FRECREF_ERR_BAD_LABEL for a label that is neither NULL_TAG nor a live edge label.
tag_t EREF_create_eref(int kernel_edge, tag_t edge, tag_t label);
// The live references of the kernel edge, in order of creation.
std::vector<tag_t> EREF_find_erefs_of_edge(int kernel_edge);
tag_t EREF_ask_edge_label_of_eref(tag_t eref);
// The host edge of the reference (NULL_TAG when it has none, or for no live reference).
tag_t EREF_ask_edge_of_eref(tag_t eref);
int EREF_ask_kernel_edge_of_eref(tag_t eref);

// ---- Faces ----------------------------------------------------------------------------------------
tag_t FREF_create_face_label(tag_t part);
void FREF_add_split_face_to_label(tag_t label, int kernel_face);
std::vector<int> FREF_ask_split_faces_of_label(tag_t label);
tag_t FREF_create_fref(int kernel_face, tag_t face, tag_t label);
std::vector<tag_t> FREF_find_frefs_of_face(int kernel_face);
tag_t FREF_ask_face_label_of_fref(tag_t fref);
tag_t FREF_ask_face_of_fref(tag_t fref);
int FREF_ask_kernel_face_of_fref(tag_t fref);
