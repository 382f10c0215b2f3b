// Generic record-manager operations on entities that ask the entity's own class first: delete,
// condemn and the update notice sent along references (the Kora::RM_entity hooks).
#pragma once

#include <kora/tag.h>

constexpr int RM_ERR_CANNOT_DELETE = 656020;  // the entity's class refused the deletion

// Changed flags of an update: the low 16 bits are major changes (geometry, topology, deletion),
// the high 16 bits minor ones (display, names).
constexpr unsigned RM_UPDATE_MAJOR_FLAGS = 0x0000FFFFu;
constexpr unsigned RM_UPDATE_MINOR_FLAGS = 0xFFFF0000u;
inline bool HasAnyMajorFlags(unsigned flags) { return (flags & RM_UPDATE_MAJOR_FLAGS) != 0; }

// The entity's deletion answer (its class's can_delete); 0 for a tag that is no live entity.
int RM_ask_can_delete(tag_t entity);
// Deletes the entity when its class allows it and answers the class's answer; an answer of 0
// raises RM_ERR_CANNOT_DELETE and keeps the entity.
int RM_delete_entity(tag_t entity);
// Condemns the entity through its class (a class may refuse with an error).
void RM_condemn(tag_t entity);
// Tells `referencer` that `referenced` changed: one notice for each attribute through which it
// refers to `referenced` (its reference and tag attributes, then its records as the records
// attribute), none when it does not refer to it. Answers whether the update goes on past the
// referencer.
bool RM_notify_update(tag_t referencer, tag_t referenced, unsigned changed_flags);
// Sends RM_notify_update to every record-manager entity that refers to `referenced`, directly or
// through objects it owns (its records), each once in tag order; nothing for a dead object.
void RM_notify_referencers(tag_t referenced, unsigned changed_flags);
// The changed flag of an object's new name or new settings (a minor change).
constexpr unsigned RM_UPDATE_NAME_CHANGED = 0x40000u;
