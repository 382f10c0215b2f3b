// The record manager's modified marks: entities changed since their part was last saved, and the
// parts that hold such entities.
#pragma once

#include <kora/tag.h>

#include <vector>

// Marks the entity modified and its owning part as holding modified entities. A null or dead
// tag is ignored.
void RM_set_modified(tag_t entity);
// True when the entity was marked since its part's marks were last cleared.
bool RM_is_modified(tag_t entity);
// True when the part holds a live entity marked modified.
bool RM_ask_part_modified(tag_t part);
// The part's live modified entities, in the order they were first marked.
std::vector<tag_t> RM_ask_modified_entities(tag_t part);
// Clears the marks of the part's entities (after the part is saved).
void RM_clear_modified(tag_t part);

// Deleting an entity changes its part, so the update's deletions (UPDATE_process_logs,
// UPDATE_delete_objects_immediately) mark the part modified; an entity marked here goes without
// doing so (an extra copy the part should never have held, whose removal is no user change). The
// mark is one of the entity's states: logged and undone with it, and gone with it. Objects that are
// no record-manager entities, and occurrences, are never marked.
void RM_set_no_modify_on_delete(tag_t entity);
bool RM_ask_no_modify_on_delete(tag_t entity);
