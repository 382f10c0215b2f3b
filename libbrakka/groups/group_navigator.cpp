// How groups show in the part navigator: their icons, the members below a group's node with the
// folder of PMI that effectivity filters out, and a sketch group's subgroups in time-stamp order.
#include <groups.h>
#include <kora/annot.h>
#include <kora/feature_duals.h>
#include <kora/located_entities.h>
#include <kora/mach.h>
#include <kora/modelling_tasks.h>
#include <kora/part_navigator.h>
#include <kora/pman.h>
#include <kora/sm.h>

#include "groups/groups_internal.h"

namespace {

using Kora::Annot::EffectivityManager;

// Null when the annotation module has no root, so callers test the result. This asks nothing about
// whether effectivity is in force; PmiEffectivityInForce adds that condition.
EffectivityManager* PmiEffectivityManager() {
  Kora::Annot::ModuleRoot* root = ANNOT_ask_module_root();
  return root != nullptr ? root->AskEffectivityManager() : nullptr;
}

bool IsFilteredPmi(const EffectivityManager& manager, tag_t member) {
  // dynamic_cast gives null for a null pointer as well as for another class, so a tag with no
  // object behind it simply counts as not filtered.
  const auto* annotation = dynamic_cast<const Kora::ANNOT_annotation*>(TAG_ask_pointer_of_tag(member));
  return annotation != nullptr && annotation->IsPMI() && manager.IsFilteredOutByPMIEffectivity(member);
}

// The sketch that owns the group, NULL_TAG when its owner is no sketch.
tag_t OwningSketch(tag_t group) {
  const tag_t owner = GROUP_ask_owning_entity_for_update(group);
  // The type is asked last, only once the tag is known to have an object and to be an entity.
  if (owner == NULL_TAG || TAG_ask_pointer_of_tag(owner) == nullptr || !RM_is_entity(owner)) return NULL_TAG;
  return RM_ask_entity_type(owner) == MODL_SKETCH_ENTITY_TYPE ? owner : NULL_TAG;
}

}  // namespace

namespace Kora {

bool GROUP::HasGroupEffectivityFilteredPMI() const {
  const EffectivityManager* manager = Groups::PmiEffectivityInForce();
  if (manager == nullptr) return false;
  for (tag_t member : RM_ask_group_members(askTag())) {
    if (member != NULL_TAG && IsFilteredPmi(*manager, member)) return true;
  }
  return false;
}

const Annot::EffectivityManager* Groups::PmiEffectivityInForce() {
  int infer = 0;
  // All three conditions must hold: the qkmanager is active, the default can be read, and its
  // value is exactly 1. A value of 2, or a failed read, turns the filter off.
  if (!RTENV_ask_qkmanager_active() || PMAN_ask_int(ANNOT_INFER_PMI_EFFECTIVITY_DEFAULT, &infer) != 0 || infer != 1) {
    return nullptr;
  }
  return PmiEffectivityManager();
}

bool Groups::IsEffectivityFilteredPmi(tag_t object) {
  const EffectivityManager* manager = PmiEffectivityInForce();
  return manager != nullptr && object != NULL_TAG && IsFilteredPmi(*manager, object);
}

char* GROUP::ask_icon_name() const {
  const tag_t sketch = OwningSketch(askTag());
  if (sketch == NULL_TAG) return SM_string_copy_persistent("group");
  // A sketch's group shows as active only while that sketch is being edited and the group's own
  // active flag is set; either one alone gives the plain sketch group icon.
  if (!Groups::IsSketchBeingEdited(sketch) || !get_active_property()) return SM_string_copy_persistent("sketch_group");
  return SM_string_copy_persistent("group_active");
}

void GROUP::GetBodyRuleNavigatorSubstructure(const PARTNAV_substructure_s& node) const {
  const std::vector<tag_t> members = RM_ask_group_members(askTag());
  const EffectivityManager* manager = PmiEffectivityManager();
  // The manager above is fetched without the in-force conditions. This flag carries them, which is
  // why the loop tests both.
  const bool filtered = HasGroupEffectivityFilteredPMI();
  tag_t folder = NULL_TAG;
  // The folder is made only when at least one member is filtered, so it is never empty for want of
  // a filtered member. With the preference off it stays NULL_TAG, and the loop then leaves
  // filtered PMI out of the tree altogether instead of listing it among the other members.
  if (filtered && Annot::GlobalPreference::GetDisplayEffectivityFilterNodesInPartNavigatorPreference()) {
    folder = PARTNAV_create_folder(node, "Effectivity Filtered PMI", "folder");
  }
  for (tag_t member : members) {
    if (member == NULL_TAG || dynamic_cast<const OM::MethodicObject*>(TAG_ask_pointer_of_tag(member)) == nullptr) {
      continue;
    }
    if (filtered && manager != nullptr && IsFilteredPmi(*manager, member)) {
      if (folder != NULL_TAG) PARTNAV_add_object_to_folder(node, folder, member);
      continue;
    }
    PARTNAV_add_object_to_folder(node, NULL_TAG, member);
  }
}

void GROUP::GetTimeStampSubstructure(const PARTNAV_substructure_s& data) const {
  std::vector<tag_t> subgroups;
  // The test also fails for a group outside a sketch, so such a group passes on an empty list even
  // if it has subgroups.
  if (HasAnyChildInTimeStamp()) GROUP_find_all_subgroups(askTag(), false, subgroups);
  PARTNAV_add_objects_to_folder(data, NULL_TAG, subgroups);
}

bool GROUP::HasAnyChildInTimeStamp() const {
  if (askTag() == NULL_TAG || OwningSketch(askTag()) == NULL_TAG) return false;
  std::vector<tag_t> subgroups;
  GROUP_find_all_subgroups(askTag(), false, subgroups);
  return !subgroups.empty();
}

}  // namespace Kora
