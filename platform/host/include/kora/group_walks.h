// Walks that call a function with a tag by address: the depth-first walk over a group (entity
// type 15, <kora/groups.h>), its nested groups and sketch members, and the walk over the members
// of a part occurrence (entity type 63).
#pragma once

#include <kora/tag.h>

#include <vector>

// The function a walk calls: it receives the address of the walk's own tag variable.
using GROUP_walk_fn_t = void (*)(tag_t*);

// Whether the tag is a sketch (entity type 134, made by a sketch feature), and its curves in order
// as its feature lists them (none for another tag).
bool ES_is_sketch(tag_t tag);
std::vector<tag_t> ES_read_all_sketch_members(tag_t sketch);
// The same members, and the expressions of a sketch (the parameter expressions of the feature that
// makes it, in order; an occurrence stands for its prototype), as SM arrays the caller frees with
// SM_free: count 0 and null for none or for a tag that is no sketch.
void SKET_ask_all_members(tag_t sketch, int* count, tag_t** members);
void SKET_ask_exps_of_sketch(tag_t sketch, int* count, tag_t** expressions);

// Depth-first walk from a group (an occurrence is resolved to its prototype): the group, then each
// member in order; a member group is walked in turn before the next member, a sketch member's curves
// come before the sketch itself. A group already on the way down is not entered again. A sketch as
// the start is reported, then its curves. GROUP_ERR_NO_GROUP when the start is neither.
extern "C" void es1512(const tag_t* group, GROUP_walk_fn_t fn);
// The walk over a part occurrence: the occurrence, the occurrences of the entities its component
// shows, then each child part occurrence walked the same way. ASSY_ERR_NOT_OCCURRENCE for a tag
// that is no part occurrence.
extern "C" void es6360(const tag_t* part_occ, GROUP_walk_fn_t fn);
