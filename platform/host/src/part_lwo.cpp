// The light-weight occurrences of a part: whether all that they are made from is loaded, and
// their re-making over the part's whole tree.
#include <kora/assy.h>
#include <kora/error.h>
#include <kora/occ.h>
#include <kora/part.h>
#include <kora/part_lwo.h>
#include <kora/part_structure.h>

#include <set>
#include <vector>

namespace {

// Tells whether a part and the whole tree below it are fully loaded, and counts the occurrences
// made while that tree is walked. The load check finds child parts by name among the loaded ones,
// and its set of seen parts makes a shared part count once and ends cycles.
bool TreeLoaded(tag_t part, std::set<tag_t>& seen) {
  if (!PART_is_part(part) || !PART_is_fully_loaded(part)) return false;
  if (!seen.insert(part).second) return true;
  for (tag_t component : ASSY_ask_components_of_part(part)) {
    const char* name = ASSY_ask_component_child_name(component);
    const tag_t child = name != nullptr && name[0] != '\0' ? PART_find_part(name) : NULL_TAG;
    if (child == NULL_TAG || !TreeLoaded(child, seen)) return false;
  }
  return true;
}

}  // namespace

bool PART_all_occable_data_loaded(tag_t part) {
  std::set<tag_t> seen;
  return TreeLoaded(part, seen);
}

int PART_recreate_lwos(tag_t part) {
  if (!PART_is_part(part)) ERROR_raise(__FILE__, __LINE__, PART_ERR_NOT_A_PART, "Tag %u is not a loaded part", part);
  // The count takes tags as growing: with the mark at 100, a walk that meets 90, 101 and 102
  // returns 2.
  const tag_t before = TAG_ask_last_allocated_tag();
  int made = 0;
  const tag_t root = OCC_ask_root_part_occ(part);
  if (root > before) ++made;
  std::vector<tag_t> pending{root};
  while (!pending.empty()) {
    const tag_t part_occ = pending.back();
    pending.pop_back();
    for (tag_t child : OCC_ask_children_of_part_occ(part_occ)) {
      if (child > before) ++made;
      pending.push_back(child);
    }
  }
  return made;
}
