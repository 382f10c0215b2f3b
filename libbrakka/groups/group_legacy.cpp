// The numbered legacy group routines: every argument by address, thin forms of the group
// functions, and the depth-first walks and dissolving of nested groups.
#include <groups.h>
#include <kora/error.h>
#include <kora/cm_qk_bodies.h>
#include <kora/feature_duals.h>
#include <kora/group_walks.h>
#include <kora/rm_records.h>
#include <kora/sm.h>
#include <kora/update_log.h>

#include <algorithm>

#include "groups/groups_internal.h"

namespace {

bool IsEntityOfType(tag_t tag, int type) {
  return tag != NULL_TAG && TAG_ask_pointer_of_tag(tag) != nullptr && RM_is_entity(tag) &&
         RM_ask_entity_type(tag) == type;
}
bool IsGroup(tag_t tag) { return IsEntityOfType(tag, GROUP_ENTITY_TYPE); }
bool IsSketch(tag_t tag) { return IsEntityOfType(tag, MODL_SKETCH_ENTITY_TYPE); }

void Call(GROUP_walk_fn_t fn, tag_t tag) {
  tag_t own = tag;  // the walk's own variable: what the function does to it stays here
  fn(&own);
}

void CallSketch(GROUP_walk_fn_t fn, tag_t sketch) {
  for (tag_t curve : ES_read_all_sketch_members(sketch)) Call(fn, curve);
}

// Each group is reported before its members and a sketch's geometry before the sketch; `path`
// stops a walk over stored data that holds a cycle.
void Walk(tag_t group, GROUP_walk_fn_t fn, std::vector<tag_t>& path) {
  Call(fn, group);
  if (IsSketch(group)) CallSketch(fn, group);
  path.push_back(group);
  for (tag_t member : RM_ask_group_members(group)) {
    if (IsGroup(member)) {
      if (std::find(path.begin(), path.end(), member) == path.end()) Walk(member, fn, path);
    } else if (IsSketch(member)) {
      CallSketch(fn, member);
      Call(fn, member);
    } else if (member != NULL_TAG) {
      Call(fn, member);
    }
  }
  path.pop_back();
}

tag_t FirstNonGroup(tag_t group, std::vector<tag_t>& path) {
  if (std::find(path.begin(), path.end(), group) != path.end()) return NULL_TAG;
  path.push_back(group);
  for (tag_t member : RM_ask_group_members(group)) {
    if (IsGroup(member)) {
      const tag_t first = FirstNonGroup(member, path);
      if (first != NULL_TAG) return first;
    } else if (member != NULL_TAG) {
      return member;
    }
  }
  path.pop_back();
  return NULL_TAG;
}

// Only an active group goes: a sleeping or condemned one is left to whoever put it there.
void DeleteNowWhenActive(tag_t group) {
  if (es0022(&group) != ES_STATUS_ACTIVE) return;
  UPDATE_log_entity_to_delete(group);
  UPDATE_do_update_no_message();
}

// Moves the leaf members of `group` at every level into `holding` (when there is one), deleting
// each nested group after its members.
void Dissolve(tag_t group, tag_t holding, std::vector<tag_t>& path) {
  path.push_back(group);
  for (tag_t member : RM_ask_group_members(group)) {
    if (IsGroup(member)) {
      if (std::find(path.begin(), path.end(), member) != path.end()) continue;
      Dissolve(member, holding, path);
      DeleteNowWhenActive(member);
    } else if (member != NULL_TAG && holding != NULL_TAG) {
      GROUP_create_relationships(holding, member);
    }
  }
  path.pop_back();
}

}  // namespace

extern "C" {

void es1500(tag_t* group) { *group = ES_create_group(RM_ask_current_part()); }

void es1501(const tag_t* group, const tag_t* object) { GROUP_add_member_to_group(*group, *object); }

void es1502(const tag_t* group, const tag_t* object) { GROUP_create_relationships(*group, *object); }

void es1503(const tag_t* group, const tag_t* object) { GROUP_remove_member_without_refresh(*group, *object); }

void es1510(const tag_t* group, const int* index, tag_t* member) { ES_read_group_member(*group, *index, member); }

void es1512(const tag_t* group, GROUP_walk_fn_t fn) {
  const tag_t start = ES__find_prototype_of_occ(*group);
  if (start == NULL_TAG || TAG_ask_pointer_of_tag(start) == nullptr) return;
  // A start that is no group or sketch has no members: the walk reports it alone.
  if (!IsGroup(start) && !IsSketch(start)) {
    Call(fn, start);
    return;
  }
  std::vector<tag_t> path;
  Walk(start, fn, path);
}

void es1515(const tag_t* object) {
  tag_t* groups = nullptr;
  const int count = GROUP_ask_all_owning_groups(*object, &groups);
  for (int i = 0; i < count; ++i) {
    GROUP_remove_member(groups[i], *object);
    UPDATE_log_entity_to_update(groups[i]);
  }
  SM_free(groups);
}

void es1516(tag_t* group, tag_t* first) {
  *first = NULL_TAG;
  *group = ES__find_prototype_of_occ(*group);
  if (ES_count_group_members(*group) == 0) return;
  std::vector<tag_t> path;
  *first = FirstNonGroup(*group, path);
}

int es1517(tag_t* group) {
  *group = ES__find_prototype_of_occ(*group);
  const std::vector<tag_t> members = RM_ask_group_members(*group);
  return static_cast<int>(std::count_if(members.begin(), members.end(), IsGroup));
}

void es1521(const tag_t* group) {
  const std::vector<tag_t> members = RM_ask_group_members(*group);
  if (!members.empty()) {
    const tag_t holding = GROUP_ask_group_of_object(*group);
    if (holding != NULL_TAG) {
      for (tag_t member : members) GROUP_create_relationships(holding, member);
    }
    const int key = RM__record_type_codes[GROUP_MEMBER_RECORD_TYPE][0];
    const int first = 1;
    tag_t g = *group;
    for (size_t i = 0; i < members.size(); ++i) {
      rm310(&g, &key, &first);
    }
    Kora::Groups::PropagateMemberChange(*group);
  }
  UPDATE_log_entity_to_delete(*group);
}

void es1523(tag_t* group) {
  *group = ES__find_prototype_of_occ(*group);
  if (!IsGroup(*group)) return;
  const tag_t holding = GROUP_ask_group_of_object(*group);
  // An empty group has nothing to dissolve and stays as it is.
  if (ES_count_group_members(*group) == 0) return;
  std::vector<tag_t> path;
  Dissolve(*group, holding, path);
  DeleteNowWhenActive(*group);
}

int es1530(const tag_t* group) { return ES_count_group_members(*group); }

}  // extern "C"
