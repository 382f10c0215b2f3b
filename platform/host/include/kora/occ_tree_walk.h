// The walk over the part occurrences of an assembly tree, with a callback for each occurrence.
#pragma once

#include <kora/tag.h>

// Answers false to end the walk.
using OCC_part_occ_fn_t = bool (*)(tag_t part_occ, void* data);
// Calls the function for the part occurrence and every part occurrence below it (children in
// component order, as OCC_ask_children_of_part_occ makes them), depth first: traversal type 0 a
// parent before its children, any other type the children before their parent. Answers false when
// the function ended the walk. Raises ASSY_ERR_NOT_OCCURRENCE for a tag that is no part occurrence.
bool OCC_apply_to_part_occ_tree(tag_t part_occ, int traversal_type, OCC_part_occ_fn_t function, void* data);
