// Features and booleans that use a group: the features that take a group, its subgroups or the
// groups that hold it as input, and the first of them in feature order.
#include <groups.h>
#include <kora/feature_lists.h>
#include <kora/features.h>
#include <kora/part.h>
#include <kora/sketches.h>

#include <algorithm>

#include "groups/groups_internal.h"

namespace {

std::vector<tag_t> GatheredGroups(tag_t group, int depth) {
  std::vector<tag_t> groups{group};
  if (depth == GROUP_REFERENCE_WITH_SUBGROUPS) GROUP_find_all_subgroups(group, true, groups);
  if (depth == GROUP_REFERENCE_WITH_HOLDERS) GROUP_ask_nested_and_direct_owners(group, groups);
  return groups;
}

// Boolean features are known by the class of their parameters, looked up by name on each use.
bool IsBoolean(Kora::OM::Object* feature) {
  const Kora::OM::Object* parms = FREC_ask_parms_of_frec(feature->askTag());
  if (parms == nullptr) return false;
  for (const char* name : {"Kora::META_PARMS", "Kora::BOOLEAN_COPY_BODIES_parms", "Kora::ModlFeature::BooleanParameters"}) {
    const Kora::OM::ClassIdentifier id = OM_lookup_class(name);
    if (id != 0 && parms->IsOfClass(id)) return true;
  }
  return false;
}

template <class Keep>
void Users(tag_t group, int depth, std::vector<Kora::OM::Object*>& features, Keep keep) {
  features.clear();
  for (tag_t g : GatheredGroups(group, depth)) {
    Kora::OM::Object* object = g == NULL_TAG ? nullptr : TAG_ask_pointer_of_tag(g);
    if (object == nullptr) continue;
    for (Kora::OM::Object* top : OM_ask_referencing_top_objects(object, Kora::FREC_featureClassId)) {
      if (keep(top) && std::find(features.begin(), features.end(), top) == features.end()) features.push_back(top);
    }
  }
}

}  // namespace

int GROUP_ask_all_referencing_frecs(tag_t group, int depth, std::vector<Kora::OM::Object*>& features) {
  features.clear();
  if (group == NULL_TAG || Kora::Groups::GroupOf(group) == nullptr) return 0;
  Users(group, depth, features, [](Kora::OM::Object*) { return true; });
  return static_cast<int>(features.size());
}

bool GROUP_is_refered_by_boolean(tag_t group, int depth, std::vector<Kora::OM::Object*>& features) {
  Users(group, depth, features, IsBoolean);
  return !features.empty();
}

Kora::OM::Object* GROUP_ask_first_referencing_frec(tag_t group) {
  std::vector<Kora::OM::Object*> features;
  GROUP_ask_all_referencing_frecs(group, GROUP_REFERENCE_WITH_HOLDERS, features);
  const tag_t part = PART_ask_part_of_object(group);
  Kora::OM::Object* first = nullptr;
  for (Kora::OM::Object* f : features) {
    if (PART_ask_part_of_object(f->askTag()) != part) continue;
    if (first == nullptr || FREC_sort_frecs(first->askTag(), f->askTag()) == 1) first = f;
  }
  return first;
}
