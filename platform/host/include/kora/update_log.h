// The host update's logs: entities logged to be updated and objects logged to be deleted by the
// update that runs at the end of an operation.
#pragma once

#include <kora/tag.h>

#include <vector>

// Logs an entity for update (each once, in the order logged).
void UPDATE_log_entity_to_update(tag_t entity);
// Logs an object for deletion by the update (each once).
void UPDATE_log_object_to_delete(tag_t object);
// The same log under the name the legacy entity routines know it by.
void UPDATE_log_entity_to_delete(tag_t entity);
std::vector<tag_t> UPDATE_ask_entities_to_update();
std::vector<tag_t> UPDATE_ask_objects_to_delete();
// The end of the update: deletes the objects logged for deletion that still live, forgets both
// logs and answers how many it deleted.
int UPDATE_process_logs();
// Forgets both logs without deleting anything.
void UPDATE_clear_logs();
// The update that ends an operation: processes the logs (UPDATE_process_logs) and answers 0.
int UPDATE_do_update();
// How many updates UPDATE_do_update has run in this process.
int UPDATE_ask_n_updates();
