// The record manager's modified marks, kept per owning part in marking order.
#include <kora/host_change.h>
#include <kora/om.h>
#include <kora/rm_modified.h>

#include <algorithm>
#include <map>
#include <unordered_set>
#include <vector>

namespace {

// The marks of one part in marking order, with the set of the same tags for the membership test.
struct Marks : std::vector<tag_t> {
  std::unordered_set<tag_t> members;
};

std::map<tag_t, Marks>& MarksByPart() {
  static std::map<tag_t, Marks> marks;
  return marks;
}

tag_t PartOf(tag_t entity) {
  Kora::OM::Object* object = TAG_ask_pointer_of_tag(entity);
  return object != nullptr ? OM_ask_owning_part(object) : NULL_TAG;
}

bool IsDead(tag_t tag) { return TAG_ask_pointer_of_tag(tag) == nullptr; }

// The part's marks without those of entities deleted since.
std::vector<tag_t>& LiveMarks(tag_t part) {
  Marks& marks = MarksByPart()[part];
  if (std::any_of(marks.begin(), marks.end(), IsDead)) {
    std::erase_if(marks, IsDead);
    std::erase_if(marks.members, IsDead);
  }
  return marks;
}

}  // namespace

void RM_set_modified(tag_t entity) {
  if (entity == NULL_TAG || TAG_ask_pointer_of_tag(entity) == nullptr) return;
  Marks& marks = MarksByPart()[PartOf(entity)];
  if (marks.members.insert(entity).second) {
    marks.push_back(entity);
    HOST_note_change();
  }
}

bool RM_is_modified(tag_t entity) {
  if (entity == NULL_TAG || TAG_ask_pointer_of_tag(entity) == nullptr) return false;
  auto it = MarksByPart().find(PartOf(entity));
  return it != MarksByPart().end() && it->second.members.count(entity) != 0;
}

bool RM_ask_part_modified(tag_t part) {
  auto it = MarksByPart().find(part);
  return it != MarksByPart().end() && !std::all_of(it->second.begin(), it->second.end(), IsDead);
}

std::vector<tag_t> RM_ask_modified_entities(tag_t part) { return LiveMarks(part); }

void RM_clear_modified(tag_t part) {
  if (MarksByPart().erase(part) != 0) HOST_note_change();
}
