// Legacy record-manager queries over records and states: how often a tag stands in a tag record,
// and the cycle of a part's entities of a type with their legacy status.
#pragma once

#include <kora/tag.h>

// Legacy statuses of an entity in the cycle: asleep, awake, condemned (asleep or not).
constexpr int RM_CYCLE_STATUS_ASLEEP = 1;
constexpr int RM_CYCLE_STATUS_AWAKE = 2;
constexpr int RM_CYCLE_STATUS_CONDEMNED = 3;

// The number of tags of the record equal to `tag` (arguments by address); 0 for a record never
// written, and for the null tag.
void rm513(const tag_t* entity, const int* key, const tag_t* tag, int* count);

// Cycles the part's entities of the type, asleep ones included (arguments by address): `*entity`
// NULL_TAG starts, and comes back as the next entity of the type with its status, NULL_TAG and
// status 0 after the last.
void RM_cycle_entities_with_status(const tag_t* part, const int* type, tag_t* entity, int* status);

// The entity's status for operations that take it as it is: 0 a live entity that is awake and not
// condemned, RM_CYCLE_STATUS_ASLEEP or RM_CYCLE_STATUS_CONDEMNED otherwise, -1 for a tag that names
// no live entity.
int RM_ask_entity_status(tag_t entity);
