// Records of entity type 200: records that own objects of their part (subtypes 1 to 3). What a
// record of subtype 2 or 3 owns is made for the record, not geometry of the part's own, and a
// translation of the part leaves it out.
#pragma once

#include <kora/tag.h>

#include <vector>

constexpr int RM_OWNING_RECORD_TYPE = 200;

// A new record of the subtype in the part (PART_ERR_NOT_A_PART for no loaded part,
// RM_ERR_NOT_ENTITY for a subtype outside 1 to 3).
tag_t RM_create_owning_record(tag_t part, int subtype);
// Gives the record an object of its part, once (RM_ERR_NOT_ENTITY for a tag that is no such
// record, or an object that is no entity of its part). Logged for undo, filed with the record; a
// deleted object leaves it.
void RM_add_owned_object(tag_t record, tag_t object);
// The objects the record owns, in the order given (none for a tag that is no such record).
std::vector<tag_t> RM_ask_owned_objects(tag_t record);
