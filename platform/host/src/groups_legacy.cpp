// The group of an object and the first member of a group, over the host's group records.
#include <kora/groups.h>
#include <kora/groups_legacy.h>
#include <kora/rm_records.h>

#include <set>
#include <vector>

extern "C" void es1506(const tag_t* object, tag_t* group, int* found) {
  *group = NULL_TAG;
  *found = 0;
  const std::vector<tag_t> groups = GROUP_ask_groups_of_member(*object);
  if (groups.size() == 1) {
    *group = groups.front();
  } else {
    for (tag_t g : groups) {
      if (GROUP_ask_unique_membership(g)) {
        *group = g;
        break;
      }
    }
  }
  *found = *group != NULL_TAG ? 1 : 0;
}

namespace {

tag_t FirstMember(tag_t group, bool descend, bool skip, std::set<tag_t>* walked) {
  if (!GROUP_is_group(group) || !walked->insert(group).second) return NULL_TAG;
  for (tag_t member : GROUP_ask_members(group)) {
    if (GROUP_is_group(member)) {
      if (!descend) continue;
      const tag_t first = FirstMember(member, descend, skip, walked);
      if (first != NULL_TAG) return first;
      continue;
    }
    if (skip && (RM_ask_sleep_state(member) || RM_is_condemned(member))) continue;
    return member;
  }
  return NULL_TAG;
}

}  // namespace

tag_t GROUP_find_first_member(tag_t group, bool descend, bool skip) {
  std::set<tag_t> walked;
  return FirstMember(group, descend, skip, &walked);
}
