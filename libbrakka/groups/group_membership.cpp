// Group membership: the member list kept as record-manager relationships, the validated and the raw
// add, removal and cleaning, unique membership, the holding groups of an object and the creation of
// a group with its first members.
#include <groups.h>
#include <kora/cm_modelling.h>
#include <kora/error.h>
#include <kora/library_callbacks.h>
#include <kora/modelling_tasks.h>
#include <kora/occ.h>
#include <kora/part.h>
#include <kora/part_navigator.h>
#include <kora/part_structure.h>
#include <kora/rm_records.h>
#include <kora/sketch_group_constraints.h>
#include <kora/sm.h>
#include <kora/update_log.h>

#include <algorithm>
#include <typeinfo>

#include "groups/groups_internal.h"

using Kora::GROUP;
using Kora::Groups::GroupOf;
using Kora::Groups::PrototypeGroupOf;

namespace {

constexpr int kRelationshipKind = 1;
constexpr int kFaceSubtype = 2;
constexpr int kEdgeSubtype = 3;
constexpr int kSolidType = 70;

int MemberKey() { return RM__record_type_codes[GROUP_MEMBER_RECORD_TYPE][0]; }
int BackKey() { return RM__record_type_codes[GROUP_MEMBER_RECORD_TYPE][1]; }

bool Live(tag_t tag) { return tag != NULL_TAG && TAG_ask_pointer_of_tag(tag) != nullptr; }

tag_t* ToSmArray(const std::vector<tag_t>& tags) {
  auto* array = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * tags.size()));
  std::copy(tags.begin(), tags.end(), array);
  return array;
}

// The 1-based index of the first entry equal to the object; 0 when none is. The entries are
// compared as the record holds them, without asking whether each member is still there.
int IndexOfMember(tag_t group, tag_t object) {
  const int key = MemberKey();
  const int count = rm503(&group, &key);
  if (count <= 0) return 0;
  std::vector<tag_t> entries(static_cast<size_t>(count));
  const int first = 1;
  rm404(&group, &key, &first, &count, entries.data());
  const auto it = std::find(entries.begin(), entries.end(), object);
  return it == entries.end() ? 0 : static_cast<int>(it - entries.begin()) + 1;
}

// An entry of a member that is gone reads as 0 but still holds the member's old tag: the removal
// finds it by what the record holds.
int IndexOfNullEntry(tag_t group) {
  const std::vector<tag_t> members = RM_ask_group_members(group);
  const auto it = std::find(members.begin(), members.end(), NULL_TAG);
  return it == members.end() ? 0 : static_cast<int>(it - members.begin()) + 1;
}

// The module an object lies in, or that of the object containing it when the utilities take the
// containing object's module for it.
tag_t ModuleOf(const Kora::ModlFeature::IPartModuleUtils& modules, tag_t object) {
  tag_t containing = NULL_TAG;
  const tag_t module = modules.AskModuleOfObject(object, &containing);
  if (containing == NULL_TAG || !modules.AcceptsContainingObject(containing)) return module;
  return modules.AskModuleOfObject(containing, nullptr);
}

// In a part divided into part modules a group gathers objects of its own module only (of the root
// module when the group lies in none).
bool SamePartModule(tag_t group, tag_t object) {
  const tag_t part = PART_ask_part_of_object(group);
  if (part == NULL_TAG || TAG_ask_pointer_of_tag(part) == nullptr) return true;
  const CM_part_s* cm_part = PART_ask_cm_part_of_part(part);
  if (cm_part == nullptr || !cm_part->HasPartModules()) return true;
  const Kora::ModlFeature::IPartModuleUtils* modules = GROUP_ask_part_module_utils();
  if (modules == nullptr) return true;
  const tag_t object_module = ModuleOf(*modules, object);
  const tag_t group_module = ModuleOf(*modules, group);
  if (group_module != NULL_TAG) return object_module == group_module;
  const tag_t root = modules->AskRootModule(part);
  return root != NULL_TAG ? object_module == root : object_module == NULL_TAG;
}

}  // namespace

void Kora::Groups::PropagateGroupEdit(tag_t group) {
  if (GROUP* g = GroupOf(group)) Kora::Sketch::CS2GroupConstraint::PropagateGroupEdit(g);
}

const Kora::ModlFeature::IPartModuleUtils* GROUP_ask_part_module_utils() {
  using Modules = Kora::ModlFeature::IPartModuleUtils;
  return Kora::System::LibraryCallbackRegistrant::Find<const Modules>(typeid(Modules).name());
}

std::vector<tag_t> Kora::Groups::BackRecordGroups(tag_t object) { return RM_ask_holding_groups(object); }

int ES_count_group_members(tag_t group) {
  if (group == NULL_TAG) return 0;
  const tag_t prototype = ES__find_prototype_of_occ(group);
  if (!RM_is_group(prototype)) return 0;
  const int key = MemberKey();
  return rm503(&prototype, &key);
}

void ES_read_group_member(tag_t group, int index, tag_t* member) {
  if (group == NULL_TAG) return;
  const std::vector<tag_t> members = RM_ask_group_members(group);
  if (index >= 1 && index <= static_cast<int>(members.size())) {
    *member = members[static_cast<size_t>(index - 1)];
  } else {
    ERROR_raise(__FILE__, __LINE__, RM_ERR_BAD_ITEM, "Group %u has no member %d", group, index);
  }
}

int GROUP_ask_group_data(tag_t group, tag_t** members, int* count) {
  if (group == NULL_TAG) {
    *members = nullptr;
    *count = 0;
    return GROUP_ERR_NULL_GROUP;
  }
  if (!RM_is_group(ES__find_prototype_of_occ(group))) return 1;
  const std::vector<tag_t> list = RM_ask_group_members(group);
  *count = static_cast<int>(list.size());
  if (!list.empty()) *members = ToSmArray(list);
  return 0;
}

void GROUP_ask_unique_members_of_group(tag_t group, int* count, tag_t** members) {
  Kora::OM::Set* set = OM_create_tag_set();
  for (tag_t m : RM_ask_group_members(group)) {
    if (m != NULL_TAG) OM_insert_into_tag_set(set, m);
  }
  OM_flatten_tag_set(set, count, members);
  OM_delete_object(set);
}

bool GROUP_is_unique_membership_group(tag_t group) {
  if (group == NULL_TAG) return false;
  const GROUP* g = PrototypeGroupOf(group);
  return g != nullptr && (g->is_unique_membership_group() || g->m_sketchGroupType != 0);
}

extern "C" void es1506(const tag_t* object, tag_t* group, int* count) {
  *group = NULL_TAG;
  *count = 0;
  // An occurrence has no back records of its own: its prototype's groups are not its groups.
  if (!Live(*object) || OCC_is_occurrence(*object)) return;
  const std::vector<tag_t> holding = RM_ask_holding_groups(*object);
  if (holding.size() == 1) {
    *group = holding.front();
    *count = 1;
    return;
  }
  std::vector<tag_t> seen;
  for (tag_t g : holding) {
    if (g == NULL_TAG) continue;
    if (GROUP_is_unique_membership_group(g)) {
      *group = g;
      *count = 1;
      return;
    }
    if (std::find(seen.begin(), seen.end(), g) == seen.end()) seen.push_back(g);
  }
  if (seen.size() == 1) {
    *group = seen.front();
    *count = 1;
  }
}

tag_t GROUP_ask_group_of_object(tag_t object) {
  tag_t group = NULL_TAG;
  int count = 0;
  es1506(&object, &group, &count);
  return count == 1 ? group : NULL_TAG;
}

int GROUP_ask_all_owning_groups(tag_t object, tag_t** groups) {
  *groups = nullptr;
  if (object == NULL_TAG) return 0;
  const tag_t prototype = ES__find_prototype_of_occ(object);
  if (!RM_is_entity_groupable(prototype)) return 0;
  std::vector<tag_t> holding = RM_ask_holding_groups(prototype);
  if (prototype != object) {
    // Each holding group that is loaded and shown in the object's assembly context stands as its
    // occurrence there.
    std::vector<tag_t> shown;
    const tag_t context = OCC_ask_part_occurrence(object);
    for (tag_t g : holding) {
      if (g == NULL_TAG || !TAG_ask_tag_loaded(g)) continue;
      const tag_t occurrence = OCC_find_occurrence(context, g, false);
      if (occurrence != NULL_TAG) shown.push_back(occurrence);
    }
    holding.swap(shown);
  }
  if (holding.empty()) {
    *groups = nullptr;
    return 0;
  }
  *groups = ToSmArray(holding);
  return static_cast<int>(holding.size());
}

void GROUP_ask_group_of_member(tag_t object, tag_t* group) {
  *group = NULL_TAG;
  if (object == NULL_TAG) return;
  const tag_t prototype = ES__find_prototype_of_occ(object);
  tag_t* groups = nullptr;
  const int count = GROUP_ask_all_owning_groups(prototype, &groups);
  if (count > 0) {
    *group = groups[0];
    if (prototype != object) {
      *group = TAG_ask_tag_loaded(groups[0]) ? OCC_find_occurrence(OCC_ask_part_occurrence(object), groups[0], false)
                                             : NULL_TAG;
    }
  }
  SM_free(groups);
}

bool GROUP_is_member(tag_t group, tag_t object) {
  if (group == NULL_TAG || object == NULL_TAG) return false;
  // Between a group and an object of a part the group's list answers as the object's back records
  // would (the two are written together): the record store finds the object in the list through its
  // index of the list's tags, so the test costs the same at any length of the list, and an object
  // the list does not hold needs no further test. Occurrences are answered in their context.
  if (RM_is_group(group) && !OCC_is_occurrence(object)) {
    return RM_record_holds_tag(group, MemberKey(), object) && RM_is_entity_groupable(object);
  }
  tag_t* groups = nullptr;
  const int count = GROUP_ask_all_owning_groups(object, &groups);
  const bool found = std::find(groups, groups + count, group) != groups + count;
  SM_free(groups);
  return found;
}

bool GROUP_is_member_of_some_group(tag_t object) {
  // The object's own back records: an occurrence is not resolved.
  if (!Live(object) || !RM_is_entity(object) || OCC_is_occurrence(object)) return false;
  return !RM_ask_holding_groups(object).empty();
}

bool GROUP_create_relationships(tag_t group, tag_t object) {
  const bool checking = MACH__checking_level >= 1;
  // Refused at every checking level: a relationship to an object that cannot be grouped would
  // leave a member the group's readers do not expect.
  if (object != NULL_TAG && !RM_is_entity_groupable(object)) {
    if (checking) ERROR_note(__FILE__, __LINE__, "Given member is not a groupable type:  %u\n", object);
    return false;
  }
  if (group == NULL_TAG) {
    if (checking) ERROR_note(__FILE__, __LINE__, "Given a NULL_TAG for group\n");
    return false;
  }
  if (object == NULL_TAG) {
    if (checking) ERROR_note(__FILE__, __LINE__, "Given a NULL_TAG for member\n");
    return false;
  }
  GROUP* g = GroupOf(group);
  if (g == nullptr) {
    if (checking) ERROR_note(__FILE__, __LINE__, "Given group is not a group:  %u\n", group);
    return false;
  }
  int type = 0, subtype = 0;
  RM_ask_type_subtype_of_object(object, &type, &subtype);
  if (type == kSolidType && (subtype == kFaceSubtype || subtype == kEdgeSubtype)) {
    if (MACH__checking_level >= 2) {
      ERROR_note(
          __FILE__, __LINE__,
          subtype == kFaceSubtype ? "Attempt to add face %u to group %u\n" : "Attempt to add edge %u to group %u\n",
          object, group);
    }
    return false;
  }
  if (Kora::GROUP_scope* scope = g->ask_group_scope()) {
    if (!scope->is_entity_eligible(object)) return false;
  } else if (GroupOf(object) != nullptr && GROUP_ask_owning_entity_for_update(object) != NULL_TAG) {
    // A scoped group cannot join an unscoped group.
    return false;
  }
  if (!SamePartModule(group, object)) return false;
  const int key = MemberKey();
  const int companion = BackKey();
  const int one = 1;
  (void)kRelationshipKind;
  rm204(&group, &key, &companion, &one, &object);
  if (g->m_displayProperty) Kora::Groups::InheritDisplayData(group, object);
  Kora::Groups::PropagateMemberChange(group);
  return true;
}

int GROUP_add_member_without_refresh(tag_t group, tag_t object) {
  if (group == NULL_TAG) return GROUP_ERR_NULL_GROUP;
  if (object == NULL_TAG) return GROUP_ERR_NULL_MEMBER;
  if (group == object) return GROUP_ERR_SELF;
  if (!RM_is_group(group)) return GROUP_ERR_NOT_A_GROUP;
  if (!Live(object) || PART_ask_part_of_object(object) != PART_ask_part_of_object(group) ||
      !RM_is_entity_groupable(object)) {
    return GROUP_ERR_NOT_GROUPABLE;
  }
  if (GroupOf(object) != nullptr) {
    std::set<Kora::OM::Object*> holders;
    GROUP_collect_all_owning_groups(group, &holders);
    if (holders.count(TAG_ask_pointer_of_tag(object)) != 0) return GROUP_ERR_CYCLE;
  }
  const tag_t holding = GROUP_ask_group_of_object(object);
  if (holding != NULL_TAG && holding != group && GROUP_is_unique_membership_group(holding) &&
      GROUP_is_unique_membership_group(group)) {
    return GROUP_ERR_EXCLUSIVE_MEMBER;
  }
  if (GROUP_is_member(group, object)) return 0;
  return GROUP_create_relationships(group, object) ? 0 : GROUP_ERR_ADD_FAILED;
}

int GROUP_add_member(tag_t group, tag_t object) {
  const int code = GROUP_add_member_without_refresh(group, object);
  if (code == 0) GROUP_refresh_group_and_owner_in_partnav(group);
  return code;
}

bool GROUP_add_member_to_group(tag_t group, tag_t object) { return GROUP_add_member(group, object) == 0; }

void GROUP_remove_member_without_refresh(tag_t group, tag_t object) {
  if (group == NULL_TAG || object == NULL_TAG || !RM_is_group(group)) return;
  // The record manager finds the first entry of the object through its index of the list.
  if (!RM_remove_first_tag_item(group, MemberKey(), object)) return;
  Kora::Groups::PropagateMemberChange(group);
}

void GROUP_remove_member(tag_t group, tag_t object) {
  GROUP_remove_member_without_refresh(group, object);
  if (group == NULL_TAG || !RM_is_group(group)) return;
  if (GroupOf(object) != nullptr) PN_refresh_for_objects({object});
  GROUP_refresh_group_and_owner_in_partnav(group);
  Kora::Groups::PropagateGroupEdit(group);
}

void GROUP_clean_group_member(tag_t group) {
  if (!RM_is_group(group)) return;
  const std::vector<tag_t> members = RM_ask_group_members(group);
  bool removed = false;
  for (int index = static_cast<int>(members.size()); index >= 1; --index) {
    const tag_t entry = members[static_cast<size_t>(index - 1)];
    if (entry != NULL_TAG && RM_is_entity_groupable(entry)) continue;
    const int first = entry == NULL_TAG ? IndexOfNullEntry(group) : IndexOfMember(group, entry);
    if (first == 0) continue;
    const int key = MemberKey();
    rm312(&group, &key, &first);
    removed = true;
  }
  if (removed) GROUP_refresh_group_and_owner_in_partnav(group);
}

int GROUP_set_unique_membership(tag_t group) {
  if (group == NULL_TAG) return GROUP_ERR_NULL_GROUP;
  GROUP* g = GroupOf(group);
  if (g == nullptr) return GROUP_ERR_NOT_A_GROUP;
  for (tag_t member : RM_ask_group_members(group)) {
    if (member == NULL_TAG) continue;
    const tag_t holding = GROUP_ask_group_of_object(member);
    if (holding != NULL_TAG && holding != group) return GROUP_ERR_SHARED_MEMBERS;
  }
  g->set_unique_membership();
  return 0;
}

void GROUP_set_non_unique_membership(tag_t group) {
  if (GROUP* g = GroupOf(group)) g->set_non_unique_membership();
}

namespace {

// Membership mode: 0 unique, 1 non-unique, 2 the customer default.
tag_t CreateWithMembers(int count, const tag_t* objects, int mode) {
  tag_t group = NULL_TAG;
  es1500(&group);
  if (mode == 0) {
    GROUP_set_unique_membership(group);
  } else if (mode == 1) {
    GROUP_set_non_unique_membership(group);
  }
  int joined = 0;
  for (int i = 0; i < count && objects != nullptr; ++i) {
    if (GROUP_add_member_without_refresh(group, objects[i]) == 0) ++joined;
  }
  if (joined > 0) return group;
  UPDATE_log_entity_to_delete(group);
  UPDATE_do_update_hidden();
  ERROR_raise(__FILE__, __LINE__, GROUP_ERR_NO_MEMBERS, "Cannot create a group without members");
}

}  // namespace

tag_t GROUP_create(int count, const tag_t* objects) {
  const tag_t group = CreateWithMembers(count, objects, 2);
  GROUP_refresh_group_and_owner_in_partnav(group);
  return group;
}

tag_t GROUP_create_with_property(int count, const tag_t* objects, bool unique) {
  const tag_t group = CreateWithMembers(count, objects, unique ? 0 : 1);
  GROUP_refresh_group_and_owner_in_partnav(group);
  return group;
}

tag_t GROUP_create_without_refresh(int count, const tag_t* objects) { return CreateWithMembers(count, objects, 2); }

void GROUP_add_output_curve_to_source_curves_group(tag_t source1, tag_t source2, int count, const tag_t* outputs) {
  const tag_t group = GROUP_ask_group_of_object(source1);
  if (group == NULL_TAG || group != GROUP_ask_group_of_object(source2) || count <= 0 || outputs == nullptr) return;
  bool moved = false;
  for (int i = 0; i < count; ++i) {
    const tag_t holding = GROUP_ask_group_of_object(outputs[i]);
    if (holding == group) continue;
    if (holding != NULL_TAG) GROUP_remove_member(holding, outputs[i]);
    GROUP_add_member_to_group(group, outputs[i]);
    moved = true;
  }
  if (moved) Kora::Groups::PropagateGroupEdit(group);
}

void ES_convert_group_v10_4(tag_t group) {
  if (!RM_is_group(group)) return;
  const int old_key = GROUP_OLD_MEMBER_RECORD_KEY;
  const int key = MemberKey();
  const int companion = BackKey();
  const int one = 1;
  for (int index = rm503(&group, &old_key); index >= 1; --index) {
    tag_t member = NULL_TAG;
    rm404(&group, &old_key, &index, &one, &member);
    if (Live(member)) rm204(&group, &key, &companion, &one, &member);
    rm311(&group, &old_key, &index);
  }
}
