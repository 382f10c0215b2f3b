// The host's identification of blend faces among kernel faces.
#pragma once

#include <kora/tag.h>

// Options of the identification.
constexpr int SC_BLEND_identify = 22240;  // the blend faces among the faces given
constexpr int SC_BLEND_chain = 22241;     // with every blend face of the chains of those blends

// The blend faces of the kernel faces (a blend as the kernel finds one, QW_FACE_find_blend_unders
// with the tolerance as its sine): with 22240 those of the faces that are blends, in the order
// given; with 22241 also every blend face of their chains, in the order found: blends run on from
// one another across a common edge where they meet tangentially and neither is a support face of
// the other. The feature (NULL_TAG for none) limits nothing here: the stand-in keeps no blend
// features. The array comes from SM_alloc (null when none; the caller frees it). Another option
// raises SC_BLEND_ERR_BAD_OPTION.
void SC_FACE__indentify_blends(int n_faces, const int* faces, tag_t feature, int option, double tolerance,
                               int* n_blends, int** blends);
constexpr int SC_BLEND_ERR_BAD_OPTION = 656130;
