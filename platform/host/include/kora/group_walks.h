// Walks that call a function with a tag by address (the walk over the members of a part occurrence,
// entity type 63, and the library's walk over a group), and the members of sketches.
#pragma once

#include <kora/tag.h>

#include <vector>

// The function a walk calls: it receives the address of the walk's own tag variable.
using GROUP_walk_fn_t = void (*)(tag_t*);

// Whether the tag is a sketch (entity type 134, made by a sketch feature), and its curves in order
// as its feature lists them (none for another tag).
bool ES_is_sketch(tag_t tag);
std::vector<tag_t> ES_read_all_sketch_members(tag_t sketch);
// The sketch of the object's part whose curves hold the object; NULL_TAG when none does.
tag_t SKET_ask_sketch_of_member(tag_t member);
// The same members, and the expressions of a sketch (the parameter expressions of the feature that
// makes it, in order; an occurrence stands for its prototype), as SM arrays the caller frees with
// SM_free: count 0 and null for none or for a tag that is no sketch.
void SKET_ask_all_members(tag_t sketch, int* count, tag_t** members);
void SKET_ask_exps_of_sketch(tag_t sketch, int* count, tag_t** expressions);

// The walk over a part occurrence: the occurrence, the occurrences of the entities its component
// shows, then each child part occurrence walked the same way. ASSY_ERR_NOT_OCCURRENCE for a tag
// that is no part occurrence.
extern "C" void es6360(const tag_t* part_occ, GROUP_walk_fn_t fn);
