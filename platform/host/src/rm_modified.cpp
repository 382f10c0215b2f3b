// The record manager's modified marks, kept per owning part in marking order.
#include <kora/om.h>
#include <kora/rm_modified.h>

#include <algorithm>
#include <map>
#include <vector>

namespace {

std::map<tag_t, std::vector<tag_t>>& MarksByPart() {
  static std::map<tag_t, std::vector<tag_t>> marks;
  return marks;
}

tag_t PartOf(tag_t entity) {
  Kora::OM::Object* object = TAG_ask_pointer_of_tag(entity);
  return object != nullptr ? OM_ask_owning_part(object) : NULL_TAG;
}

// The part's marks without those of entities deleted since.
std::vector<tag_t>& LiveMarks(tag_t part) {
  std::vector<tag_t>& marks = MarksByPart()[part];
  std::erase_if(marks, [](tag_t tag) { return TAG_ask_pointer_of_tag(tag) == nullptr; });
  return marks;
}

}  // namespace

void RM_set_modified(tag_t entity) {
  if (entity == NULL_TAG || TAG_ask_pointer_of_tag(entity) == nullptr) return;
  std::vector<tag_t>& marks = MarksByPart()[PartOf(entity)];
  if (std::find(marks.begin(), marks.end(), entity) == marks.end()) marks.push_back(entity);
}

bool RM_is_modified(tag_t entity) {
  if (entity == NULL_TAG || TAG_ask_pointer_of_tag(entity) == nullptr) return false;
  auto it = MarksByPart().find(PartOf(entity));
  return it != MarksByPart().end() && std::find(it->second.begin(), it->second.end(), entity) != it->second.end();
}

bool RM_ask_part_modified(tag_t part) { return !LiveMarks(part).empty(); }

std::vector<tag_t> RM_ask_modified_entities(tag_t part) { return LiveMarks(part); }

void RM_clear_modified(tag_t part) { MarksByPart().erase(part); }
