// Group upkeep: what a membership change tells the groups that hold the group, the change
// notification that other modules subscribe to, and the group's own update and reference handling.
#include <entity/solid_topol.h>
#include <groups.h>
#include <kora/bref.h>
#include <kora/cm_qk_bodies.h>
#include <kora/context.h>
#include <kora/error.h>
#include <kora/feature_duals.h>
#include <kora/feature_parms.h>
#include <kora/feature_references.h>
#include <kora/feature_update.h>
#include <kora/features.h>
#include <kora/located_entities.h>
#include <kora/rdebug.h>
#include <kora/rm_records.h>
#include <kora/solid_render.h>
#include <kora/ui_dialogs.h>
#include <kora/update_log.h>
#include <kora/ustring.h>

#include <algorithm>
#include <string>

#include "groups/groups_internal.h"

using Kora::GROUP;

void Kora::Groups::PropagateMemberChange(tag_t group) {
  if (group == NULL_TAG) return;
  // The booleans that take the group, or a group that holds it, as an operand update with it.
  std::vector<Kora::OM::Object*> users;
  GROUP_is_refered_by_boolean(group, GROUP_REFERENCE_WITH_HOLDERS, users);
  for (Kora::OM::Object* boolean : users) UPDATE_log_entity_to_update(boolean->askTag());
  if (GROUP_ask_all_referencing_frecs(group, GROUP_REFERENCE_WITH_HOLDERS, users) == 0) return;
  for (Kora::OM::Object* feature : users) {
    Kora::FEATURE_RECORD* record = FREC_ask_record(feature->askTag());
    if (record == nullptr) continue;
    // The copy of a product interface waits for its interface's update when the part delays
    // updates; every other feature updates with the group.
    if (record->GetProdIntObjectTag() != NULL_TAG) {
      FREC_delay_product_interface_if_necessary(record->askTag());
    } else if (UPDATE_is_running()) {
      UPDATE_log_object_to_be_updated(record->askTag());
    } else {
      UPDATE_log_entity_to_update(record->askTag());
    }
  }
  UPDATE_log_entity_to_update(group);
  std::vector<tag_t> owners;
  GROUP_ask_nested_and_direct_owners(group, owners);
  for (tag_t g : owners) UPDATE_log_entity_to_update(g);
}

CALLBACK_registered_fn_s GROUP_add_notify_on_change_cb(CALLBACK_fn_t fn, void* client_data) {
  const int reason = Kora::Groups::NotifyReason();
  if (reason == 0 && MACH__checking_level >= 1) {
    ERROR_internal(__FILE__, __LINE__, "Trying to register function when GROUP hasn't been initialized");
  }
  return CALLBACK_add_function(reason, fn, client_data);
}

void GROUP_notify_on_change_cb(const GROUP_notify_data_s* data) {
  CALLBACK_call_list(Kora::Groups::NotifyReason(), data);
}

namespace {

// The owner of the group's sketch scope is going: the group goes with it.
bool IsOwnSketchGoing(const GROUP* group, const Kora::OM::Object* deleted, const Kora::OM::AttributeId& attribute) {
  const auto* scope = dynamic_cast<const Kora::GROUP_sketch_scope*>(group->ask_group_scope());
  return scope != nullptr && deleted != nullptr && scope->owner_tag == deleted->askTag() &&
         Kora::Groups::IsAttribute(attribute, Kora::GROUP_owner_scope::owner_tagAttId) &&
         RM_is_entity(deleted->askTag()) && RM_ask_entity_type(deleted->askTag()) == MODL_SKETCH_ENTITY_TYPE;
}

}  // namespace

void GROUP::on_reference_deleted(OM::Object* deleted, const OM::AttributeId& attribute,
                                 OM_deleted_ref_action_t* action) {
  RM_displayable_entity::on_reference_deleted(deleted, attribute, action);
  // A walk stopped early leaves its processed set behind; its end is no change of the group.
  if (Kora::Groups::IsAttribute(attribute, m_groupProcessedSetAttId)) return;
  const GROUP_notify_data_s data{static_cast<int32_t>(askTag()), 1};
  GROUP_notify_on_change_cb(&data);
  if (IsOwnSketchGoing(this, deleted, attribute)) *action = OM_deleted_ref_delete_referencer;
  UPDATE_log_object_changed(askTag(), 0);
}

void GROUP::ask_deleted_reference_action(OM::Object* deleted, const OM::AttributeId& attribute,
                                         OM_deleted_ref_action_t* action) const {
  if (IsOwnSketchGoing(this, deleted, attribute)) *action = OM_deleted_ref_delete_referencer;
}

void GROUP::notify_on_update(OM::Object* referencer, const OM::AttributeId& attribute, OM::Object* referenced,
                             unsigned changed_flags, bool* propagate) {
  RM_displayable_entity::notify_on_update(referencer, attribute, referenced, changed_flags, propagate);
  const GROUP_notify_data_s data{static_cast<int32_t>(askTag()), 0};
  GROUP_notify_on_change_cb(&data);
  Kora::Attr::ProcessImplementNotifyOnUpdate(this, "Group", 1);
}

void GROUP::OnReferenceResolved(const OM::AttributeId& attribute) {
  Kora::Attr::ProcessImplementOnReferenceResolved(this, attribute, "Object Group");
}

int GROUP::update() {
  if (RDEBUG_ask_flag("Attr_Update", 1) != 0) {
    ERROR_lprintf("\nAttr_Update: GROUP::update %d (&%p)\n", static_cast<int>(askTag()), static_cast<void*>(this));
  }
  Kora::Attr::CacheUserAttributes(this, 1);
  return 1;
}

void GROUP::fixup_after_transfer() {
  RM_displayable_entity::fixup_after_transfer();
  auto* owned = dynamic_cast<GROUP_owner_scope*>(ask_group_scope());
  if (owned == nullptr) return;
  const OM::Object* owner = owned->owner_tag == NULL_TAG ? nullptr : TAG_ask_pointer_of_tag(owned->owner_tag);
  if (owner != nullptr && OM_ask_owning_part(owner) == OM_ask_owning_part(this)) return;
  set_group_scope(nullptr);
  OM_delete_object(owned);
  if (get_active_property()) set_active_property(false);
  GROUP_refresh_group_and_owner_in_partnav(askTag());
}

namespace {

void ShowFilteredPmiMessage(const char* ending) {
  const std::string message =
      std::string(
          "There are PMI objects which are members of the group but are not displayed because of \n"
          "PMI Effectivity Management. These PMI objects will not be ") +
      ending;
  mtInformationDialog(Kora::UString("Message"), Kora::UString(message.c_str()), 1);
}

// A solid body that no feature made stays behind: its copy would be a body nothing can rebuild.
bool IsBodyWithoutFeatures(const Kora::OM::Object* object) {
  if (dynamic_cast<const Kora::Solid::Body*>(object) == nullptr) return false;
  const tag_t bref = BREF_ask_bref_of_eidbody(object->askTag());
  return BREF_ask_frecs_of_bref(bref).empty();
}

}  // namespace

void GROUP::prepare_for_xfer(OM_traverse_data_s*, OM_xfer_data_s*) {
  if (HasGroupEffectivityFilteredPMI()) ShowFilteredPmiMessage("copied.");
}

void GROUP::traverse_on_xfer(const OM::AttributeId& attribute, OM::Object* referenced, int record_code,
                             OM_traverse_data_s* traversal, OM_xfer_data_s* xfer, bool* traverse) {
  if (record_code == GROUP_MEMBER_RECORD_KEY && IsBodyWithoutFeatures(referenced)) *traverse = false;
  Part::BaseXferAppData* data = xfer != nullptr ? xfer->app_data : nullptr;
  if (data != nullptr && data->traversal_hook != nullptr) {
    data->traversal_hook(this, attribute, referenced, traversal, xfer, traverse);
  }
}

void GROUP::fixup_xfered_object(OM::Object* original, OM_xfer_data_s* xfer) {
  const tag_t groupTag = askTag();
  const char* never = groupTag == NULL_TAG  ? "groupTag == NULL_TAG"
                      : original == nullptr ? "original == nullptr"
                      : xfer == nullptr     ? "xferData == nullptr"
                                            : nullptr;
  if (never != nullptr) {
    ERROR_report_assertion(__FILE__, __LINE__, "Never condition true: %s", never);
  } else if (xfer->app_data != nullptr && xfer->app_data->prune_unmapped_members) {
    // The copy still lists what the original held: what the transfer did not copy leaves it.
    for (tag_t member : RM_ask_group_members(groupTag)) {
      OM::Object* object = member == NULL_TAG ? nullptr : TAG_ask_pointer_of_tag(member);
      const OM::Object* copy = OM_lookup_in_map(xfer, object);
      if (object != nullptr && (copy == nullptr || copy == object))
        GROUP_remove_member_without_refresh(groupTag, member);
    }
  }
  const auto* from = dynamic_cast<const GROUP*>(original);
  if (GROUP_scope* copied_scope = ask_group_scope(); copied_scope != nullptr && from != nullptr) {
    const auto* owned = dynamic_cast<const GROUP_owner_scope*>(from->ask_group_scope());
    const OM::Object* owner =
        owned == nullptr || owned->owner_tag == NULL_TAG ? nullptr : TAG_ask_pointer_of_tag(owned->owner_tag);
    const bool owner_copied = owned != nullptr && OM_lookup_in_map(xfer, owner) != nullptr;
    if (from->ask_group_scope() == nullptr || (owned != nullptr && !owner_copied)) {
      set_group_scope(nullptr);
      OM_delete_object(copied_scope);
      if (get_active_property()) set_active_property(false);
      GROUP_refresh_group_and_owner_in_partnav(groupTag);
    }
  }
  // The copy keeps an attribute source only when the caller asks it and gave it one of its own.
  const bool keep_source = xfer != nullptr && xfer->app_data != nullptr && xfer->app_data->keep_attribute_sources &&
                           (GetUserAttributeSource() == nullptr || from == nullptr ||
                            GetUserAttributeSource() != from->GetUserAttributeSource());
  if (!keep_source) {
    Attr::RemoveUserAttributeSourceReference(groupTag, Attr::ATTR_SOURCE_REFERENCE | Attr::ATTR_SOURCE_CACHE);
  }
}

bool GROUP::on_logged_to_delete() {
  if (!RM_displayable_entity::on_logged_to_delete()) return false;
  if (UPDATE_allow_delete(askTag()) == 0) {
    std::vector<OM::Object*> booleans;
    GROUP_is_refered_by_boolean(askTag(), GROUP_REFERENCE_WITH_HOLDERS, booleans);
    for (OM::Object* boolean : booleans) UPDATE_log_object_to_delete(boolean->askTag());
  }
  return true;
}

namespace {

struct CycleSearch {
  tag_t repairing;
  tag_t holder;  // the group whose members are being walked
  Kora::OM::Set* processed;
};

// Member groups only: the group under repair met again closes a cycle, which is broken by taking it
// out of the group that lists it there; its other holders are outside the cycle and keep it. Any
// other member group is searched the same way.
bool BreakCycle(tag_t* member, int type, int, void* data) {
  if (type != GROUP_ENTITY_TYPE) return false;
  auto* search = static_cast<CycleSearch*>(data);
  const tag_t found = *member;
  if (found == search->repairing) {
    if (MACH__checking_level >= 1) {
      ERROR_note(__FILE__, __LINE__, "Breaking circular group reference: member: %u, parent: %u\n", found,
                 search->holder);
    }
    GROUP_remove_member(search->holder, found);
    UPDATE_log_entity_to_update(search->holder);
    return false;
  }
  const tag_t outer = search->holder;
  search->holder = found;
  ES_loop_over_group(found, false, false, BreakCycle, data, search->processed);
  search->holder = outer;
  return false;
}

bool IsSketch(tag_t tag) {
  return tag != NULL_TAG && RM_is_entity(tag) && RM_ask_entity_type(tag) == MODL_SKETCH_ENTITY_TYPE;
}

// The index of the first entry that reads as none (a member that is gone, or 0).
int FirstNullEntry(tag_t group) {
  const std::vector<tag_t> members = RM_ask_group_members(group);
  const auto it = std::find(members.begin(), members.end(), NULL_TAG);
  return it == members.end() ? 0 : static_cast<int>(it - members.begin()) + 1;
}

// A member that another entity keeps through the keeping relationship outlives the group.
bool IsKeptMember(tag_t member) {
  const int back = RM__record_type_codes[GROUP_KEPT_MEMBER_RECORD_TYPE][1];
  return back != 0 && RM_is_entity(member) && rm503(&member, &back) > 0;
}

// Members that outlive their group: one another entity keeps, PMI the user cannot see (effectivity
// filters it out), a drafting view's drop curve, and a dimension its feature still needs.
bool OutlivesGroup(tag_t member) {
  return IsKeptMember(member) || Kora::Groups::IsEffectivityFilteredPmi(member) || DROP_is_curve_a_drop(member) ||
         (Kora::ModlFeature::IsFeatureDimension(member) && !Kora::ModlFeature::IsDimensionDeletable(member));
}

bool LogMemberToDelete(tag_t* member, int, int, void*) {
  if (*member != NULL_TAG && !OutlivesGroup(*member)) UPDATE_log_entity_to_delete(*member);
  return false;
}

}  // namespace

void GROUP_fixup_groups() {
  const tag_t part = CONTEXT_ask_work_part();
  if (part == NULL_TAG) return;
  for (tag_t g = RM_cycle_entities_by_type(part, GROUP_ENTITY_TYPE); g != NULL_TAG; g = RM_next_entity_of_type(g)) {
    GROUP* group = Kora::Groups::GroupOf(g);
    if (group == nullptr) continue;
    if (RM_ask_sleep_state(g) || RM_is_condemned(g)) {
      if (MACH__checking_level >= 1) {
        ERROR_lprintf(RM_ask_sleep_state(g) ? "GROUP_fixup_groups: sleeping group %u\n"
                                            : "GROUP_fixup_groups: condemned group %u\n",
                      g);
      }
      continue;
    }
    const int key = RM__record_type_codes[GROUP_MEMBER_RECORD_TYPE][0];
    for (int index = FirstNullEntry(g); index != 0; index = FirstNullEntry(g)) {
      rm310(&g, &key, &index);
      Kora::Groups::PropagateMemberChange(g);
    }
    if (IsSketch(GROUP_ask_owning_entity_for_update(g)) && group->is_unique_membership_group() &&
        group->m_sketchGroupType == 0) {
      // A sketch group keeps counting as unique through its sketch type.
      group->set_non_unique_membership();
      group->SetSketchGroupType(JA_GATEWAY_GROUP_BUILDER_sketch_type_Unique);
    }
    // Each group is searched with a set of its own: groups an earlier search met may still lead
    // back to themselves.
    Kora::OM::Set* processed = OM_create_tag_set();
    CycleSearch search{g, g, processed};
    ES_loop_over_group(g, false, false, BreakCycle, &search, processed);
    OM_delete_object(processed);
  }
}

void GROUP_log_to_delete(tag_t group) {
  GROUP* g = Kora::Groups::GroupOf(group);
  if (g == nullptr) return;
  // The group stays to hold the PMI that effectivity hides, so the user can still reach it.
  if (g->HasGroupEffectivityFilteredPMI()) {
    ShowFilteredPmiMessage("deleted");
  } else {
    UPDATE_log_entity_to_delete(group);
  }
  std::vector<tag_t> groups{group};
  GROUP_find_all_subgroups(group, true, groups);
  for (tag_t holder : groups) {
    for (tag_t member : RM_ask_group_members(holder)) {
      if (!IsSketch(member)) continue;
      UPDATE_log_entity_to_delete(member);
      GROUP_remove_member_without_refresh(holder, member);
    }
  }
  ES_loop_over_group(group, true, false, LogMemberToDelete, nullptr, nullptr);
}

void GroupAdjustDCSYSComponents(tag_t part) {
  if (part == NULL_TAG) return;
  // A coordinate system brings its components into every group that lists it; a component once
  // brought in is not walked again as a coordinate system of its own.
  std::set<tag_t> handled;
  std::vector<tag_t> groups;
  GROUP_ask_all_groups(part, groups);
  for (tag_t g : groups) {
    std::vector<tag_t> members;
    GROUP_ask_members(g, false, members);
    for (tag_t member : members) {
      if (member == NULL_TAG || handled.count(member) != 0) continue;
      for (tag_t component : Kora::Datum::GetAllCSYSComponents(member)) {
        handled.insert(component);
        GROUP_add_member_without_refresh(g, component);
      }
    }
  }
}

void GroupUngroupFull(tag_t group) {
  if (group == NULL_TAG) return;
  const tag_t prototype = ES__find_prototype_of_occ(group);
  if (Kora::Groups::GroupOf(prototype) == nullptr) return;
  std::vector<tag_t> subgroups;
  GROUP_find_all_subgroups(prototype, true, subgroups);
  const tag_t holding = GROUP_ask_group_of_object(prototype);
  if (holding != NULL_TAG) {
    std::set<tag_t> leaves;
    GROUP_ask_all_nested_and_direct_members(prototype, leaves);
    // A leaf leaves the groups being dissolved first: while one of them still holds it, a unique
    // holding group would refuse it as a member of another unique group.
    std::set<tag_t> dissolved(subgroups.begin(), subgroups.end());
    dissolved.insert(prototype);
    for (tag_t leaf : leaves) {
      // One back record per entry: a group listing the leaf twice loses both.
      for (tag_t g : RM_ask_holding_groups(leaf)) {
        if (dissolved.count(g) != 0) GROUP_remove_member_without_refresh(g, leaf);
      }
      GROUP_add_member_without_refresh(holding, leaf);
    }
    UPDATE_log_entity_to_update(holding);
  }
  for (tag_t sub : subgroups) UPDATE_log_entity_to_delete(sub);
  UPDATE_log_entity_to_delete(prototype);
  UPDATE_do_update_no_message();
}
