// Feature sets and part-module features: the kind of a group, the members a set hides and the
// part-module mark, all kept in the group's own record with its members.
#include <kora/feature_groups.h>
#include <kora/feature_sets.h>
#include <kora/tag.h>

#include <algorithm>

#include "feature_group_records.h"

namespace {

namespace Record = Kora::FeatureGroupRecord;

}  // namespace

// Stores feature sets and answers membership questions from the group records, with no state of
// its own. A hidden list is reduced to tags that are also members, each once: members 5 and 7 with
// hidden 7, 9, 7 store 7. Questions about a member first find its owning group, then look at that
// group's kind or hidden list.
tag_t FSET_create_feature_set(tag_t part, const char* name, const std::vector<tag_t>& members,
                              const std::vector<tag_t>& hidden) {
  std::vector<tag_t> hidden_members;
  for (tag_t member : hidden) {
    const bool is_member = std::find(members.begin(), members.end(), member) != members.end();
    if (is_member && std::find(hidden_members.begin(), hidden_members.end(), member) == hidden_members.end()) {
      hidden_members.push_back(member);
    }
  }
  return Record::Create(part, name, Record::Kind::Set, members, hidden_members);
}

void FSET_set_part_module_feature(tag_t group, bool is_module) { Record::SetPartModule(group, is_module); }

bool FSET_frec_is_a_group(tag_t feature) { return FSET_is_feature_group(feature); }

bool FSET_IsPartModuleFeature(tag_t feature) { return Record::IsPartModule(feature); }

tag_t FSET_frec_ask_group_of_member(tag_t feature) { return FREC_ask_owner(feature); }

bool FSET_frec_is_a_member(tag_t feature) { return FSET_frec_ask_group_of_member(feature) != NULL_TAG; }

// Membership of a set does not count here; FSET_frec_is_a_member accepts an owner of either kind.
bool FSET_FrecIsMemberOfFeatureGroup(tag_t feature) {
  return Record::KindOf(FSET_frec_ask_group_of_member(feature)) == Record::Kind::Group;
}

bool FSET_frec_is_a_hidden_member(tag_t feature) {
  const tag_t group = FSET_frec_ask_group_of_member(feature);
  // Hiding belongs to sets, so the hidden list is not read for another kind of group.
  if (Record::KindOf(group) != Record::Kind::Set) return false;
  const std::vector<tag_t> hidden = Record::Hidden(group);
  return std::find(hidden.begin(), hidden.end(), feature) != hidden.end();
}
