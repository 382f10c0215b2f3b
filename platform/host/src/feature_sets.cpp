// Feature sets and part-module features: what the feature model keeps about a group beyond its
// members (those stay with the feature groups).
#include <kora/feature_groups.h>
#include <kora/feature_sets.h>
#include <kora/features.h>
#include <kora/om.h>
#include <kora/tag.h>

#include <algorithm>
#include <map>
#include <set>

namespace {

struct GroupFacts {
  bool is_set = false;
  bool part_module = false;
  std::set<tag_t> hidden;
};

std::map<tag_t, GroupFacts>& Facts() {
  static std::map<tag_t, GroupFacts> facts;
  return facts;
}

// The facts of a live group; those of a group that is gone are dropped (its tag may come back).
const GroupFacts* FactsOf(tag_t group) {
  auto it = Facts().find(group);
  if (it == Facts().end()) return nullptr;
  if (!FSET_is_feature_group(group)) {
    Facts().erase(it);
    return nullptr;
  }
  return &it->second;
}

}  // namespace

tag_t FSET_create_feature_set(tag_t part, const char* name, const std::vector<tag_t>& members,
                              const std::vector<tag_t>& hidden) {
  const tag_t group = FSET_create_feature_group(part, name, members);
  GroupFacts& facts = Facts()[group];
  facts = GroupFacts{};
  facts.is_set = true;
  for (tag_t member : hidden) {
    if (std::find(members.begin(), members.end(), member) != members.end()) facts.hidden.insert(member);
  }
  return group;
}

void FSET_set_part_module_feature(tag_t group, bool is_module) {
  if (!FSET_is_feature_group(group)) return;
  Facts()[group].part_module = is_module;
}

bool FSET_frec_is_a_group(tag_t feature) { return feature != NULL_TAG && FSET_is_feature_group(feature); }

bool FSET_IsPartModuleFeature(tag_t feature) {
  const GroupFacts* facts = FactsOf(feature);
  return facts != nullptr && facts->part_module;
}

tag_t FSET_frec_ask_group_of_member(tag_t feature) { return FREC_ask_owner(feature); }

bool FSET_frec_is_a_member(tag_t feature) { return FSET_frec_ask_group_of_member(feature) != NULL_TAG; }

bool FSET_FrecIsMemberOfFeatureGroup(tag_t feature) {
  const tag_t group = FSET_frec_ask_group_of_member(feature);
  if (group == NULL_TAG) return false;
  const GroupFacts* facts = FactsOf(group);
  return facts == nullptr || !facts->is_set;
}

bool FSET_frec_is_a_hidden_member(tag_t feature) {
  const tag_t group = FSET_frec_ask_group_of_member(feature);
  const GroupFacts* facts = group == NULL_TAG ? nullptr : FactsOf(group);
  return facts != nullptr && facts->is_set && facts->hidden.count(feature) != 0;
}

void FSET_sets_reset() { Facts().clear(); }
