// Features and booleans that use a group: the features that take a group, its subgroups or the
// groups that hold it as input (through a collector, as its child or as a boolean operand), the
// first of them in feature order, legacy booleans letting go of groups, and legacy finish symbols.
#include <groups.h>
#include <kora/boolean_features.h>
#include <kora/cm_children.h>
#include <kora/cm_modelling.h>
#include <kora/dynamic_extract.h>
#include <kora/feature_lists.h>
#include <kora/features.h>
#include <kora/located_entities.h>
#include <kora/part.h>
#include <kora/selection_intent.h>
#include <kora/sheet_metal.h>
#include <kora/sketches.h>
#include <kora/sm.h>

#include <algorithm>

#include "groups/groups_internal.h"

namespace {

using Kora::ModlUtils::DynamicExtract::ControllerParms;
using FeatureList = std::vector<Kora::OM::Object*>;

// The group itself stands first in the list, and a depth that matches neither constant below
// leaves it as the only entry.
std::vector<tag_t> GatheredGroups(tag_t group, int depth) {
  std::vector<tag_t> groups{group};
  if (depth == GROUP_REFERENCE_WITH_SUBGROUPS) GROUP_find_all_subgroups(group, true, groups);
  if (depth == GROUP_REFERENCE_WITH_HOLDERS) GROUP_ask_nested_and_direct_owners(group, groups);
  return groups;
}

// Boolean features are known by the class of their parameters, looked up by name on each use.
bool IsBoolean(tag_t feature) {
  // A tag that is not a feature gets null parameters here and so answers false, which lets callers
  // pass any feature-like tag without testing it first.
  const Kora::OM::Object* parms = FREC_is_frec(feature) ? FREC_ask_parms_of_frec(feature) : nullptr;
  if (parms == nullptr) return false;
  for (const char* name :
       {"Kora::META_PARMS", "Kora::BOOLEAN_COPY_BODIES_parms", "Kora::ModlFeature::BooleanParameters"}) {
    const Kora::OM::ClassIdentifier id = OM_lookup_class(name);
    // An id of 0 means the lookup found no class of that name, so the name is passed over and the
    // next one tried.
    if (id != 0 && parms->IsOfClass(id)) return true;
  }
  return false;
}

// Null tags and tags without an object are dropped, and the rest keep the order in which they were
// first found.
void AppendOnce(FeatureList& list, tag_t feature) {
  Kora::OM::Object* object = feature == NULL_TAG ? nullptr : TAG_ask_pointer_of_tag(feature);
  if (object != nullptr && std::find(list.begin(), list.end(), object) == list.end()) list.push_back(object);
}

const ControllerParms* ControllerOf(tag_t feature) {
  return dynamic_cast<const ControllerParms*>(FREC_ask_parms_of_frec(feature));
}

bool ControlsObject(const ControllerParms* controller, tag_t object) {
  const std::vector<tag_t> referenced = controller->AskReferencedObjects();
  return std::find(referenced.begin(), referenced.end(), object) != referenced.end();
}

// Collectors from both passes go into one set, so a collector that both report is asked for its
// features once.
void FeaturesUsingGroup(tag_t group, FeatureList& list) {
  std::set<tag_t> collectors;
  CM_ask_children_by_class(group, Kora::SC_collectorClassId, false, collectors);
  CM_ask_children_by_class(group, Kora::SC_collectorClassId, true, collectors);
  for (tag_t collector : collectors) {
    for (tag_t feature : CM_ask_features_using_sc(collector)) list.push_back(TAG_ask_pointer_of_tag(feature));
  }
  std::set<tag_t> children;
  CM_ask_children_by_class(group, Kora::FREC_featureClassId, false, children);
  const tag_t part = PART_ask_part_of_object(group);
  if (const Kora::SheetMetal::ModuleRoot* sheet_metal = PART_ask_sbsm_module_root(part)) {
    sheet_metal->FilterFeaturesUsingGroup(group, children);
  }
  // A dynamic extract stands between the group and its client: neither counts as a user here.
  if (PART_ask_cm_part_of_part(part) != nullptr) {
    // The loop runs over a copy because the body erases from `children`, up to two entries a turn.
    // With children {10, 11}, where 10 controls the group and 11 is its associated feature, the
    // turn of 10 removes both, yet the copy still yields 11.
    for (tag_t feature : std::set<tag_t>(children)) {
      const ControllerParms* controller = ControllerOf(feature);
      // The last test does the removal itself, so it must stay behind the other two. A result of 0
      // means the feature already went as the partner of an earlier one.
      if (controller == nullptr || !ControlsObject(controller, group) || children.erase(feature) == 0) continue;
      children.erase(controller->AskAssociatedFeature());
    }
  }
  for (tag_t feature : children) AppendOnce(list, feature);
}

// Recursive: `followed` holds the objects already expanded, so extracts that lead back to one
// another end the descent instead of looping.
void BooleansUsingObject(tag_t object, FeatureList& list, std::set<tag_t>& followed) {
  const Kora::OM::Object* referenced = TAG_ask_pointer_of_tag(object);
  if (referenced == nullptr || !followed.insert(object).second) return;
  for (Kora::OM::Object* top : OM_ask_referencing_top_objects(referenced, Kora::FREC_featureClassId)) {
    tag_t feature = top->askTag();
    if (DE_IsControllerFeature(feature)) {
      // A boolean behind an extract refers to the entity on its other side, so the search goes on
      // from that entity.
      const tag_t entity = DE_GetTheAssociatedEntityFromClientOrController(feature, 0, object);
      if (entity != NULL_TAG && entity != object) {
        BooleansUsingObject(entity, list, followed);
        if (!list.empty()) feature = ControllerOf(feature)->AskAssociatedFeature();
      }
    }
    if (IsBoolean(feature)) AppendOnce(list, feature);
  }
  // A boolean that takes the object through a collector does not show up among the direct
  // references above, hence this second search.
  for (Kora::OM::Object* collector : OM_ask_referencing_top_objects(referenced, Kora::SC_collectorClassId)) {
    for (tag_t feature : CM_ask_features_using_sc(collector->askTag())) {
      if (IsBoolean(feature)) AppendOnce(list, feature);
    }
  }
}

}  // namespace

int GROUP_ask_all_referencing_frecs(tag_t group, int depth, FeatureList& features) {
  features.clear();
  // The list is cleared before this test, so a null or non-group tag gives an empty list and 0
  // rather than the caller's old entries.
  if (group == NULL_TAG || Kora::Groups::GroupOf(group) == nullptr) return 0;
  for (tag_t g : GatheredGroups(group, depth)) FeaturesUsingGroup(g, features);
  return static_cast<int>(features.size());
}

bool GROUP_is_refered_by_boolean(tag_t group, int depth, FeatureList& features) {
  features.clear();
  // One set serves all gathered groups, so an object reached from two of them is expanded only
  // once.
  std::set<tag_t> followed;
  for (tag_t g : GatheredGroups(group, depth)) {
    if (g != NULL_TAG) BooleansUsingObject(g, features, followed);
  }
  return !features.empty();
}

Kora::OM::Object* GROUP_ask_first_referencing_frec(tag_t group) {
  FeatureList features;
  // Holding groups are included, so a feature that uses only an enclosing group can be the first
  // one.
  GROUP_ask_all_referencing_frecs(group, GROUP_REFERENCE_WITH_HOLDERS, features);
  const tag_t part = PART_ask_part_of_object(group);
  Kora::OM::Object* first = nullptr;
  for (Kora::OM::Object* f : features) {
    if (!FREC_is_frec(f->askTag()) || PART_ask_part_of_object(f->askTag()) != part) continue;
    // A result of 1 puts the current candidate after `f`, so `f` replaces it; on any other result
    // the earlier find stays.
    if (first == nullptr || FREC_sort_frecs(first->askTag(), f->askTag()) == 1) first = f;
  }
  return first;
}

void GROUP_remove_reference_from_meta_frecs(const std::vector<tag_t>& groups) {
  for (tag_t group : groups) {
    FeatureList booleans;
    // The booleans are collected in full before any of them is changed, and subgroups are not
    // followed: each group to be released must be in `groups` itself.
    GROUP_is_refered_by_boolean(group, GROUP_REFERENCE_GROUP, booleans);
    for (Kora::OM::Object* feature : booleans) {
      if (!FREC_is_a_meta_frec(feature->askTag())) continue;
      auto* legacy = dynamic_cast<Kora::ModlUtils::ILegacyBooleanGroup*>(FREC_ask_parms_of_frec(feature->askTag()));
      if (legacy != nullptr) legacy->RemoveLegacyBooleanGroup(group);
    }
  }
}

bool GROUP_DoesGroupHaveLegacySFS(tag_t group) {
  if (group == NULL_TAG) return false;
  int count = 0;
  tag_t* members = nullptr;
  // The array holds direct members only, without nulls or duplicates; finish symbols inside a
  // nested group are not seen.
  GROUP_ask_unique_members_of_group(group, &count, &members);
  const bool found = std::any_of(members, members + count, ANN_FINISH_is_finish_symbol);
  // The array belongs to this function, and the answer is taken before it is freed.
  SM_free(members);
  return found;
}
