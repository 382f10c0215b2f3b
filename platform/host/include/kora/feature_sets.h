// Feature sets: feature groups of the set kind, whose members may be hidden (shown only through
// the set), and part-module features among the groups. Kind, hidden members and mark are filed
// with the group's part and undone with it.
#pragma once

#include <kora/tag.h>

#include <vector>

// Makes a feature set of the part holding the members (as FSET_create_feature_group, with its
// errors); the members in `hidden` (each one of `members`) are its hidden members.
tag_t FSET_create_feature_set(tag_t part, const char* name, const std::vector<tag_t>& members,
                              const std::vector<tag_t>& hidden);
// Marks a group as a part-module feature (a group that stands for a module of the part).
void FSET_set_part_module_feature(tag_t group, bool is_module);

// Whether the feature is a group of either kind.
bool FSET_frec_is_a_group(tag_t feature);
bool FSET_IsPartModuleFeature(tag_t feature);
// Whether the feature belongs to a group of either kind, to a group of the plain feature-group kind
// (not a feature set), and whether it is a hidden member of a feature set.
bool FSET_frec_is_a_member(tag_t feature);
bool FSET_FrecIsMemberOfFeatureGroup(tag_t feature);
bool FSET_frec_is_a_hidden_member(tag_t feature);
// The group holding the feature (FREC_ask_owner); NULL_TAG when none.
tag_t FSET_frec_ask_group_of_member(tag_t feature);

