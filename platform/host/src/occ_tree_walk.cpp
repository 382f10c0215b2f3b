// The depth-first walk over the part occurrences of an assembly tree.
#include <kora/assy.h>
#include <kora/error.h>
#include <kora/occ.h>
#include <kora/occ_tree_walk.h>

namespace {

// Visits a part occurrence and the tree below it, calling the function before the children for
// traversal type 0 and after them for other types. A false answer ends the whole walk, and false
// is passed up to the caller.
bool Walk(tag_t part_occ, bool parent_first, OCC_part_occ_fn_t function, void* data) {
  if (parent_first && !function(part_occ, data)) return false;
  for (tag_t child : OCC_ask_children_of_part_occ(part_occ)) {
    if (!Walk(child, parent_first, function, data)) return false;
  }
  return parent_first || function(part_occ, data);
}

}  // namespace

bool OCC_apply_to_part_occ_tree(tag_t part_occ, int traversal_type, OCC_part_occ_fn_t function, void* data) {
  if (!OCC_is_part_occurrence(part_occ)) {
    ERROR_raise(__FILE__, __LINE__, ASSY_ERR_NOT_OCCURRENCE, "Tag %u is not a part occurrence", part_occ);
  }
  if (function == nullptr) return true;
  return Walk(part_occ, traversal_type == 0, function, data);
}
