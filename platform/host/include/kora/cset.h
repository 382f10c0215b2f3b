// Component sets (component groups) of assemblies: named sets of a part's components (entity type
// 204, objects of the part, filed and undone with it). A part occurrence is in a set when its
// component, or the component of one of its parent occurrences, is a member.
#pragma once

#include <kora/tag.h>

#include <vector>

constexpr int CSET_ERR_BAD_SET = 894001;     // the tag names no live component set
constexpr int CSET_ERR_BAD_NAME = 894002;    // an empty name, or one the part has already
constexpr int CSET_ERR_BAD_MEMBER = 894003;  // not a component of the set's part

constexpr int CSET_ENTITY_TYPE = 204;

tag_t CSET_create(tag_t part, const char* name);
// The part's set of that exact name; NULL_TAG when none (or for a tag that is no loaded part).
tag_t CSET_ask_tag_of_name(tag_t part, const char* name);
const char* CSET_ask_name(tag_t set);
// Adds a component of the set's part once; removes one.
void CSET_add_member(tag_t set, tag_t component);
void CSET_remove_member(tag_t set, tag_t component);
std::vector<tag_t> CSET_ask_members(tag_t set);
bool CSET_is_member_of_set(tag_t set, tag_t part_occ);
// The part occurrences of the set's members in the tree of the set's part, in member order.
std::vector<tag_t> CSET_flatten(tag_t set);
// Brings the set up to date with the assembly (drops members that are no longer components of its
// part); answers how often sets were updated in the process.
int CSET_update_cset(tag_t set);
