// The transient JT element id of an entity: the id of the JT element an entity was made from, kept
// while the session lasts (never filed) so that a later read of the same file can find the entity.
#pragma once

#include <kora/tag.h>

// Sets the id (logged for undo); 0 removes it.
void RM_set_transient_jt_id(tag_t entity, unsigned id);
// The id, 0 when the entity has none.
unsigned RM_ask_transient_jt_id(tag_t entity);
