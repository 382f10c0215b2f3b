// The group builder's actions on a group that exists: the edit of its member list and options
// (with the sketch constraint steps of rigid and scalable groups), the removal of objects from
// every group that holds them, the ungroup one level or all levels, and the free functions that
// change a group through a journalled builder.
#include <es_solids.h>
#include <group_builder.h>
#include <ja_frame.h>
#include <ja_group_builder.h>
#include <kora/boolean_features.h>
#include <kora/bref.h>
#include <kora/cm_qk_bodies.h>
#include <kora/context.h>
#include <kora/error.h>
#include <kora/part.h>
#include <kora/part_navigator.h>
#include <kora/rm_records.h>
#include <kora/selection.h>
#include <kora/sketch_group_constraints.h>
#include <kora/sketcher.h>
#include <kora/sketcher_session.h>
#include <kora/sm.h>
#include <kora/update_log.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <set>

#include "groups/group_builder_internal.h"
#include "groups/groups_internal.h"

namespace Kora::GatewayJA {

using B = GroupBuilder;

namespace {

// gt310 shows one object as selected; the walk hands it the walk's own variable.
void ShowSelected(tag_t* object) { gt310(object); }

// The depth-first walk of a group or a sketch shows it with its members; the walk of anything else
// is the object alone.
void ShowWithMembers(tag_t object) {
  if (Groups::IsGroupEntity(object) || ES_is_sketch(object)) {
    es1512(&object, ShowSelected);
  } else {
    gt310(&object);
  }
}

OM::Object* ObjectOrNull(tag_t tag) { return tag != NULL_TAG ? TAG_ask_pointer_of_tag(tag) : nullptr; }

std::vector<tag_t> OwningGroups(tag_t object) {
  tag_t* groups = nullptr;
  const int count = GROUP_ask_all_owning_groups(object, &groups);
  std::vector<tag_t> found(groups, groups + (groups != nullptr ? count : 0));
  SM_free(groups);
  return found;
}

bool IsRigidOrScalable(int type) {
  return type == JA_GATEWAY_GROUP_BUILDER_sketch_type_Rigid || type == JA_GATEWAY_GROUP_BUILDER_sketch_type_Scalable;
}

void AppendBooleans(const std::map<tag_t, std::vector<tag_t>>& found, std::vector<tag_t>& booleans) {
  for (const auto& [group, users] : found) booleans.insert(booleans.end(), users.begin(), users.end());
}

// The booleans that take the object's bodies through groups holding them, and so change with it
// when it leaves those groups.
void CollectBooleansReachingObject(tag_t object, std::vector<tag_t>& booleans) {
  std::map<tag_t, std::vector<tag_t>> found;
  if (Groups::IsSolidBody(object)) {
    BREF_find_booleans_refering_bref_thro_groups(BREF_ask_bref_of_eidbody(object), found);
    AppendBooleans(found, booleans);
    return;
  }
  if (!Groups::IsGroupEntity(object)) return;
  std::vector<tag_t> bodies;
  if (auto* combine = Groups::CombineBodies()) combine->AskBodiesOfGroups({object}, 1, bodies);
  std::vector<tag_t> holders;
  GROUP_ask_nested_and_direct_owners(object, holders);
  for (tag_t body : bodies) {
    BREF_find_booleans_refering_bref_thro_groups(BREF_ask_bref_of_eidbody(body), holders, found);
    AppendBooleans(found, booleans);
  }
}

// Hands the members a rigid or scalable group let go back to its sketch as free geometry.
void PassRemovedMembersToSketch(tag_t sketch, int count, const tag_t* tags) {
  auto* sketches = Automation::UnjournalledInterface<ISketch_Interface>("QVOpen.Sketch");
  if (const int code = sketches->AddObjects(sketch, count, tags); code != 0) ERROR_raise_(__FILE__, __LINE__, code);
}

}  // namespace

tag_t B::EditGroup() {
  const bool sketch_case = GetOwningObject() != NULL_TAG;
  const tag_t group = GetGroup();
  GROUP* edited = Groups::GroupOf(group);
  const int type_before = edited != nullptr ? edited->m_sketchGroupType : 0;
  SetNameDisplayProperties(group);
  // A rigid or scalable group takes its options only after its members changed, so that its
  // constraint sees the new members.
  if (!IsRigidOrScalable(m_sketchGroupType)) SetGroupProperties(group);
  const bool type_changed = edited != nullptr && edited->m_sketchGroupType != type_before;
  if (edited != nullptr) edited->SetDisplayProperty(m_groupDisplayProperties);

  const std::vector<tag_t> old_members = Groups::GroupDataInOrder(group);
  const std::set<tag_t> old_set(old_members.begin(), old_members.end());
  std::set<tag_t> new_set;
  std::set<tag_t> refresh;
  std::set<tag_t> handled;
  bool changed = false;
  const bool edited_unique = GROUP_is_unique_membership_group(group);

  std::vector<tag_t> listed;
  GetObjectsInGroup(listed);
  for (tag_t object : listed) {
    if (object == NULL_TAG) continue;
    const tag_t resolved = ResolveObjectForWorkPart(object);
    // A member listed as its occurrence in the work occurrence is kept, not taken out below.
    new_set.insert(object);
    new_set.insert(resolved);
    for (tag_t other : OwningGroups(resolved)) {
      if (other == group) continue;
      if ((sketch_case && GROUP_ask_scope(other) != nullptr) ||
          (edited_unique && GROUP_is_unique_membership_group(other))) {
        GROUP_remove_member_without_refresh(other, resolved);
        if (Groups::IsGroupEntity(resolved)) refresh.insert(resolved);
        refresh.insert(other);
      }
    }
    if (old_set.count(object) == 0) {
      GROUP_add_member_without_refresh(group, resolved);  // a refused object is left out
      Vuvorov::GroupOperationManager::ModifyGroupForObject(group, resolved, Vuvorov::GroupOperation_Add, handled);
      refresh.insert(group);
      changed = true;
    }
  }
  for (tag_t member : old_members) {
    // An entry of a member that is gone has nothing left to take out.
    if (member == NULL_TAG || new_set.count(member) != 0) continue;
    GROUP_remove_member_without_refresh(group, member);
    Vuvorov::GroupOperationManager::ModifyGroupForObject(group, member, Vuvorov::GroupOperation_Remove, handled);
    if (Groups::IsGroupEntity(member)) refresh.insert(member);
    refresh.insert(group);
    changed = true;
  }
  if (type_changed) refresh.insert(group);
  for (tag_t tag : refresh) GROUP_refresh_group_and_owner_in_partnav(tag);
  SetGroupProperties(group);
  if (changed) UPDATE_log_entity_to_update(group);
  UPDATE_do_update();
  return group;
}

tag_t B::CommitEdit() {
  const tag_t group = GetGroup();
  const bool active_unchanged = GROUP_is_active(group) == m_activegroupOption;
  std::vector<tag_t> before;
  std::vector<tag_t> after;
  GROUP_ask_members(group, true, before);
  EditGroup();
  GROUP_ask_members(group, true, after);
  if (IsRigidOrScalable(m_sketchGroupType)) {
    std::stable_sort(before.begin(), before.end());
    std::stable_sort(after.begin(), after.end());
    std::vector<tag_t> removed;
    std::set_difference(before.begin(), before.end(), after.begin(), after.end(), std::back_inserter(removed));
    if (active_unchanged) Sketch::CS2GroupConstraint::PropagateGroupEdit(ObjectOrNull(group));
    const tag_t owner = GetOwningObject();
    if (!removed.empty() && owner != NULL_TAG) {
      PassRemovedMembersToSketch(owner, static_cast<int>(removed.size()), removed.data());
    }
  } else {
    Sketch::CS2GroupConstraint::DeleteGroupConOfGroup(ObjectOrNull(group));
  }
  return group;
}

void B::RemoveFromGroup() {
  std::vector<tag_t> objects;
  GetObjectsInGroup(objects);
  std::vector<tag_t> related;
  for (tag_t object : objects) Vuvorov::GroupOperationManager::FindAllRelatedObjects(object, related);
  std::sort(objects.begin(), objects.end());
  std::sort(related.begin(), related.end());
  std::vector<tag_t> all;
  std::set_union(objects.begin(), objects.end(), related.begin(), related.end(), std::back_inserter(all));
  all.erase(std::unique(all.begin(), all.end()), all.end());
  if (const tag_t group = GetGroup(); group != NULL_TAG) PN_refresh_for_objects({group});
  std::vector<tag_t> to_update;
  for (tag_t object : all) {
    // Asked before the object leaves its groups: afterwards no group leads to those booleans.
    CollectBooleansReachingObject(object, to_update);
    es1515(&object);
    ShowWithMembers(object);
  }
  for (tag_t boolean : to_update) UPDATE_log_entity_to_update(boolean);
  UPDATE_do_update();
}

void B::Ungroup() {
  const tag_t group = GetGroup();
  if (group == NULL_TAG) return;
  Groups::LogBooleansOfGroupForUpdate(group);
  std::vector<tag_t> subgroups;
  GROUP_find_all_subgroups(group, false, subgroups);
  ShowWithMembers(group);
  const tag_t owner = GetOwningObject();
  if (owner == NULL_TAG && GetUngroupLevel() == JA_GATEWAY_GROUP_BUILDER_ungroup_option_Full) {
    GroupUngroupFull(group);
    return;
  }
  // A sketch group is dissolved one level whatever the level says: its sketch keeps the rest.
  const std::vector<tag_t> holders = RM_ask_holding_groups(group);
  es1521(&group);
  const tag_t owning_entity = GROUP_ask_owning_entity_for_update(group);
  for (tag_t holder : holders) PN_refresh_for_objects({holder});
  if (owner != NULL_TAG && owning_entity != NULL_TAG) {
    SKUTIL_update_sketch(owning_entity, 0);
  } else {
    UPDATE_do_update_no_message();
  }
  if (owning_entity != NULL_TAG) RefreshSketchFeatureForSketchGroups(owning_entity);
  if (!subgroups.empty()) PN_refresh_for_objects(subgroups);
}

// ---- Through a journalled builder ----------------------------------------------------------------------

namespace {

int ApplyGroupBuilderToGroup(tag_t group, const std::vector<tag_t>& objects, int action) {
  tag_t builder_tag = NULL_TAG;
  int code = CreateGatewayGroupBuilder(CONTEXT_ask_work_part(), group, &builder_tag);
  auto* builder = dynamic_cast<GroupBuilder*>(ObjectOrNull(builder_tag));
  auto* base = Automation::JournalledInterface<Builder_Interface>("QVOpen.Builder");
  if (code == 0 && builder != nullptr) {
    auto* journalled = Automation::JournalledInterface<JAM::GroupBuilder_Interface>(JAM::kGroupBuilderClass);
    auto* lists = Automation::JournalledInterface<SelectObjectList_Interface>("QVOpen.SelectObjectList");
    SELECT_OBJECT_list* list = nullptr;
    code = journalled->set_action_type(builder, action);
    if (code == 0) code = journalled->get_objects_in_group(builder, &list);
    int count = 0;
    tag_t* array = nullptr;
    copy_tag_vector_to_persistent_array(objects, &count, &array);
    if (code == 0) {
      if (action != JA_GATEWAY_GROUP_BUILDER_action_RemoveFromGroup || group == NULL_TAG) {
        code = lists->AddObjects(list, count, array);
      } else {
        // Taking objects out of one group is an edit of that group to what is left.
        code = lists->RemoveObjects(list, count, array);
        if (code == 0) code = journalled->set_action_type(builder, JA_GATEWAY_GROUP_BUILDER_action_EditGroup);
      }
    }
    if (code == 0) {
      tag_t committed = NULL_TAG;
      code = base->Commit(builder, &committed);
    }
    SM_free(array);
  }
  const int destroyed = base->Destroy(builder);
  return code != 0 ? code : destroyed;
}

}  // namespace

int AddObjectsToGroupByEdit(tag_t group, const std::vector<tag_t>& objects) {
  return ApplyGroupBuilderToGroup(group, objects, JA_GATEWAY_GROUP_BUILDER_action_EditGroup);
}

int RemoveObjectsFromGroup(tag_t group, const std::vector<tag_t>& objects) {
  return ApplyGroupBuilderToGroup(group, objects, JA_GATEWAY_GROUP_BUILDER_action_RemoveFromGroup);
}

}  // namespace Kora::GatewayJA
