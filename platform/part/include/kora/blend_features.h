// The feature modeller's edge blends and chamfers as legacy routines make them: the current
// feature context of a part, the blend data of edges gathered for the next blend, and the blend
// and chamfer features, each a feature record of the work part that changes the kernel body of
// the context in place. Lengths are in model units (times the process-wide model-to-kernel factor).
#pragma once

#include <kora/tag.h>

#include <vector>

constexpr int BLEND_ERR_NO_CONTEXT = 1257001;     // no current feature context, or its body is gone
constexpr int BLEND_ERR_BAD_VALUE = 1257002;      // a size or option that is no number, or not above 0
constexpr int BLEND_ERR_NO_EDGES = 1257003;       // no edges, or an entity that is no edge of the body
constexpr int BLEND_ERR_KERNEL_FAILED = 1257004;  // the kernel could not blend or chamfer the edges
constexpr int BLEND_ERR_BAD_TYPE = 1257005;       // a chamfer type other than 1 (symmetric) or 2

// The feature context of a part: the body reference whose body the next blend or chamfer
// changes (NULL_TAG: none). A reference of no feature raises BREF_ERR_NOT_BREF.
void BREF_set_current_bref(tag_t part, tag_t bref);
tag_t BREF_ask_current_bref(tag_t part);

// The blend data: the kernel edges gathered for the next blend and its point list (which this
// host leaves empty), with the tolerance they were gathered with.
void VRB_delete_datastructures();
// Adds the edges of the kernel tag list to the blend data, each once, with the tolerance:
// 0, or BLEND_ERR_NO_EDGES for a list that cannot be read or an entity that is no edge (nothing
// added), BLEND_ERR_BAD_VALUE for a negative or non-finite tolerance.
int add_edges_to_ds(int edge_list, double tolerance);
const std::vector<int>& VRB_ask_edge_list();
const std::vector<int>& VRB_ask_point_list();
double VRB_ask_tolerance();

// A blend feature "BLEND" of constant radius (the text, model units) on the edges of the
// context's body, depending on the feature of the context. The setback text, the kind and the
// three options are taken as given. Answers 0, or the code of the failure with nothing made.
int ui_create_new_blend(const char* radius, const char* setback, int kind, const std::vector<int>& points,
                        const std::vector<int>& edges, int option_1, int option_2, int option_3);
// A chamfer feature "CHAMFER" on the edges of the kernel tag list: type 1 setbacks of offset 1 on
// both faces, type 2 offset 1 on one face and offset 2 on the other (texts, model units). The
// angle text, the two flags and the last value are taken as given. Answers 0; every failure
// raises its code with nothing made.
int ui_create_chamfer(int type, const char* offset_1, const char* offset_2, const char* angle, int edge_list,
                      bool flag_1, bool flag_2, double value);
