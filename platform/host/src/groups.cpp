// The record-manager side of groups: the record codes of the group-member relationship and the
// reads of member lists and back records.
#include <kora/groups.h>
#include <kora/occ.h>
#include <kora/part.h>
#include <kora/part_structure.h>
#include <kora/rm.h>
#include <kora/rm_records.h>

#include <algorithm>

namespace {

struct MemberRecordCodes {
  MemberRecordCodes() {
    RM__record_type_codes[GROUP_MEMBER_RECORD_TYPE][0] = GROUP_MEMBER_RECORD_KEY;
    RM__record_type_codes[GROUP_MEMBER_RECORD_TYPE][1] = GROUP_MEMBER_BACK_KEY;
  }
} g_member_record_codes;

bool Live(tag_t tag) { return tag != NULL_TAG && TAG_ask_pointer_of_tag(tag) != nullptr; }

std::vector<tag_t> ReadTags(tag_t entity, int key) {
  std::vector<tag_t> tags;
  const int count = rm503(&entity, &key);
  if (count <= 0) return tags;
  tags.resize(static_cast<size_t>(count));
  const int first = 1;
  rm404(&entity, &key, &first, &count, tags.data());
  for (tag_t& tag : tags) {
    if (!Live(tag)) tag = NULL_TAG;
  }
  return tags;
}

}  // namespace

bool RM_is_group(tag_t tag) {
  return Live(tag) && RM_is_entity(tag) && !OCC_is_occurrence(tag) && RM_ask_entity_type(tag) == GROUP_ENTITY_TYPE;
}

std::vector<tag_t> RM_ask_group_members(tag_t group) {
  const tag_t prototype = ES__find_prototype_of_occ(group);
  return RM_is_group(prototype) ? ReadTags(prototype, GROUP_MEMBER_RECORD_KEY) : std::vector<tag_t>{};
}

std::vector<tag_t> RM_ask_holding_groups(tag_t object) {
  const tag_t prototype = ES__find_prototype_of_occ(object);
  if (!Live(prototype) || !RM_is_entity(prototype)) return {};
  std::vector<tag_t> groups = ReadTags(prototype, GROUP_MEMBER_BACK_KEY);
  // The back record of a group that is gone holds no group.
  groups.erase(std::remove(groups.begin(), groups.end(), NULL_TAG), groups.end());
  return groups;
}

bool RM_is_entity_groupable(tag_t object) {
  return Live(object) && RM_is_entity(object) && !PART_is_part(object) && !OCC_is_part_occurrence(object);
}
