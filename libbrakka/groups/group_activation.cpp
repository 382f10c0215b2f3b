// Active groups of an owner and how groups show in the part navigator: activation, the owner's
// active group, adding to it, the refreshes after membership changes, and the sketch being edited.
#include <groups.h>
#include <kora/error.h>
#include <kora/feature_duals.h>
#include <kora/modelling_tasks.h>
#include <kora/part.h>
#include <kora/part_load.h>
#include <kora/part_navigator.h>
#include <kora/sketcher.h>

#include "groups/groups_internal.h"

using Kora::GROUP;
using Kora::Groups::GroupOf;
using Kora::Groups::PrototypeGroupOf;

tag_t GROUP_get_active_group(tag_t owner) {
  if (owner == NULL_TAG) {
    ERROR_raise(__FILE__, __LINE__, GROUP_ERR_NULL_GROUP, "NULL_TAG is passed for owner for getting active group ");
  }
  Kora::OM::Object* object = TAG_ask_pointer_of_tag(owner);
  if (object == nullptr) return NULL_TAG;
  for (Kora::OM::Object* top : OM_ask_referencing_top_objects(object, GROUP::ThisClassId)) {
    auto* group = static_cast<GROUP*>(top);
    if (group->get_active_property() && GROUP_ask_owning_entity_for_update(group->askTag()) == owner) {
      return group->askTag();
    }
  }
  return NULL_TAG;
}

namespace {

// Activation belongs to a group itself: an occurrence of one, which reads as active with its
// prototype, is refused like any other tag, rather than seeming to change what it cannot.
[[noreturn]] void RaiseNotAGroup(tag_t tag) {
  ERROR_raise(__FILE__, __LINE__, GROUP_ERR_NOT_A_GROUP, "Given group is not a group: %u", tag);
}

}  // namespace

void GROUP_activate(tag_t group, tag_t owner) {
  if (group == NULL_TAG || owner == NULL_TAG) {
    ERROR_raise(__FILE__, __LINE__, GROUP_ERR_NULL_GROUP, "NULL_TAG is passed for activation of Group ");
  }
  GROUP* g = GroupOf(group);
  if (g == nullptr) RaiseNotAGroup(group);
  const tag_t current = GROUP_get_active_group(owner);
  if (current == group) return;
  if (current != NULL_TAG) GROUP_deactivate(current);
  g->set_active_property(true);
  PN_refresh_for_objects({group});
  Kora::Groups::PropagateGroupEdit(group);
}

void GROUP_deactivate(tag_t group) {
  if (group == NULL_TAG) {
    ERROR_raise(__FILE__, __LINE__, GROUP_ERR_NULL_GROUP, "NULL_TAG is passed for de-activation of Group ");
  }
  GROUP* g = GroupOf(group);
  if (g == nullptr) RaiseNotAGroup(group);
  if (!g->get_active_property()) return;
  g->set_active_property(false);
  PN_refresh_for_objects({group});
  Kora::Groups::PropagateGroupEdit(group);
}

bool GROUP_is_active(tag_t tag) {
  // An occurrence of a group is as active as its prototype.
  const GROUP* g = tag == NULL_TAG ? nullptr : PrototypeGroupOf(tag);
  return g != nullptr && g->get_active_property();
}

bool GROUP_add_entities_to_active_group(tag_t owner, const tag_t* tags, int count) {
  const tag_t group = GROUP_get_active_group(owner);
  if (group == NULL_TAG) return false;
  if (tags == nullptr || count < 1) {
    ERROR_raise(__FILE__, __LINE__, GROUP_ERR_NULL_MEMBER, "NULL is passed for elements to be added to Group ");
  }
  int joined = 0;
  for (int i = 0; i < count; ++i) {
    if (GROUP_add_member_without_refresh(group, tags[i]) == 0) ++joined;
  }
  if (joined == 0) return false;
  GROUP_refresh_group_and_owner_in_partnav(group);
  return true;
}

void GROUP_refresh_group_and_owner_in_partnav(tag_t group) {
  if (group == NULL_TAG) return;
  const tag_t owner = GROUP_ask_owning_entity_for_update(group);
  if (owner != NULL_TAG) RefreshSketchFeatureForSketchGroups(owner);
  PN_refresh_for_objects({group});
  std::vector<tag_t> subgroups;
  GROUP_find_all_subgroups(group, true, subgroups);
  if (!subgroups.empty()) PN_refresh_for_objects(subgroups);
}

void RefreshSketchFeatureForSketchGroups(tag_t owner) {
  if (owner == NULL_TAG || TAG_ask_pointer_of_tag(owner) == nullptr) return;
  if (RM_is_entity(owner) && RM_ask_entity_type(owner) == MODL_SKETCH_ENTITY_TYPE &&
      PART_is_cmod_data_loaded(PART_ask_part_of_object(owner))) {
    const tag_t feature = frec_by_eid(owner);
    if (feature != NULL_TAG) PN_refresh_for_objects({feature});
  }
  PN_refresh_for_objects({owner});
}

void GroupRefreshActiveSketchGroupsInPartnav(tag_t owner) {
  if (owner == NULL_TAG) return;
  const tag_t active = GROUP_get_active_group(owner);
  if (active != NULL_TAG) PN_refresh_for_objects({active});
}

// The sketcher edits its own sketch object, which stands beside the sketch entity that owns groups;
// the modelling tasks may also name the feature the two share.
bool Kora::Groups::IsSketchBeingEdited(tag_t sketch) {
  const tag_t task = SKETCH_ask_active_sketch();
  if (task == NULL_TAG) return false;
  if (sketch == NULL_TAG || task == sketch) return true;
  const tag_t feature = frec_by_eid(sketch);
  if (feature == NULL_TAG) return false;
  const bool sketcher_sketch =
      Kora::OM::TagToTypedPointer<Kora::SKETCH_new_sketch>(task, Kora::SKETCH_new_sketchClassId) != nullptr;
  return task == feature || (sketcher_sketch && SKET_ask_feature_of_sketch(task) == feature);
}
