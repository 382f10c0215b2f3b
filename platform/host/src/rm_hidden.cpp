// The hidden state of entities and occurrences.
#include <kora/occ_shadow.h>
#include <kora/part_structure.h>
#include <kora/rm.h>
#include <kora/rm_hidden.h>
#include <kora/rm_records.h>

#include <unordered_set>

namespace {
std::unordered_set<tag_t>& Hidden() {
  static std::unordered_set<tag_t> hidden;
  return hidden;
}
}  // namespace

void RM_set_hidden(tag_t entity, bool hidden) {
  if (hidden) {
    Hidden().insert(entity);
  } else {
    Hidden().erase(entity);
  }
}

bool RM_is_hidden(tag_t entity) {
  for (int depth = 0; entity != NULL_TAG && depth < 64; ++depth) {
    if (TAG_ask_pointer_of_tag(entity) == nullptr) return false;
    if (Hidden().count(entity) != 0) return true;
    if (RM_is_entity(entity) && RM_ask_sleep_state(entity)) return true;
    if (OCC_is_shadow_occurrence(entity)) {
      entity = OCC_ask_real_occurrence(entity);
    } else if (OCC_is_occurrence(entity)) {
      entity = OCC_ask_prototype(entity);
    } else {
      return false;
    }
  }
  return false;
}
