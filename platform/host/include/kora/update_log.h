// The host update's logs: entities logged to be updated and objects logged to be deleted by the
// update that runs at the end of an operation.
#pragma once

#include <kora/tag.h>

#include <utility>
#include <vector>

// Logs an entity for update (each once, in the order logged).
void UPDATE_log_entity_to_update(tag_t entity);
// Logs an entity to be updated by the update that is running, after what it updates now (each
// once); outside an update the same as UPDATE_log_entity_to_update.
void UPDATE_log_entity_to_be_updated(tag_t entity);
// Whether the entity waits in either log: for update, or to be updated by the running update.
bool UPDATE_is_object_logged(tag_t entity);
bool UPDATE_is_object_logged_to_be_updated(tag_t entity);
// The same under the name object callers know it by.
void UPDATE_log_object_to_be_updated(tag_t object);
// Logs an object for deletion by the update (each once); a record-manager entity's
// on_logged_to_delete runs when it is first logged.
void UPDATE_log_object_to_delete(tag_t object);
bool UPDATE_is_object_logged_to_delete(tag_t object);
// Whether the update may delete the live object on its own: 1 when every feature that refers to it
// (from the top) is logged for deletion too, 0 when one is not (or the object is gone).
int UPDATE_allow_delete(tag_t object);
// The same log under the name the legacy entity routines know it by.
void UPDATE_log_entity_to_delete(tag_t entity);
std::vector<tag_t> UPDATE_ask_entities_to_update();
// Logs an entity an operation made (each once): the update shows each that still lives in the
// part navigator (PN_notify_object_created) when it processes its logs. Forgotten with the logs.
void UPDATE_log_entity_created(tag_t entity);
std::vector<tag_t> UPDATE_ask_entities_created();
// Logs an object as changed for the update with its change flags (0x40000: its name or settings);
// an object logged again gathers the flags. Forgotten with the other logs.
void UPDATE_log_object_changed(tag_t object, unsigned flags);
std::vector<std::pair<tag_t, unsigned>> UPDATE_ask_objects_changed();
// Takes the object off the changed log: true when it was logged, with the flags it had gathered.
bool UPDATE_take_object_changed(tag_t object, unsigned* flags);
std::vector<tag_t> UPDATE_ask_objects_to_delete();
// The end of the update: runs update() of each live entity logged for update, then deletes the
// objects logged for deletion that still live, forgets both logs and answers how many it deleted.
int UPDATE_process_logs();
// Deletes the objects logged for deletion that still live, without updating anything, and
// forgets the deletion log (the update log stays); answers how many it deleted.
int UPDATE_do_delete_no_update();
// Whether the update is running (entities logged for update are updating themselves).
bool UPDATE_is_running();
// Forgets both logs (and the changed objects) without deleting anything.
void UPDATE_clear_logs();
// Deletes the objects now, each that still lives (null tags and objects gone already are passed
// over), and takes them off the deletion log; answers how many it deleted.
int UPDATE_delete_objects_immediately(int count, const tag_t* objects);
// The update that ends an operation: the expression stores whose inter-part references changed
// take their sources' values again (EXP__update_changed_interpart_exps), then the logs are
// processed (UPDATE_process_logs); answers 0.
int UPDATE_do_update();
// Failures of the counting update below.
constexpr int UPDATE_ERR_ENTITIES_FAILED = 895030;  // entities failed to update (their count is answered)
constexpr int UPDATE_ERR_NO_MARK = 895031;          // the operation's undo mark does not exist
// The update that ends an operation started at an undo mark: as UPDATE_do_update, but an entity
// whose update() raises or answers non-zero is counted (and logged) and the update goes on, so
// that the deletions are still done and nothing waits in the logs for an unrelated update.
// Answers 0, or the first failing entity's code (UPDATE_ERR_ENTITIES_FAILED when it had none)
// with the count in *n_errors; UPDATE_ERR_NO_MARK, updating nothing, for a mark that does not
// exist. Locked updates answer 0 and leave the logs.
int UPDATE_do_update_counting(int mark, int* n_errors);
// While updates are locked an operation's update does nothing (answers 0): the logs wait for the
// first update after the lock is lifted. Locking answers whether updates were locked before.
bool UPDATE_lock_updates(bool locked);
bool UPDATE_ask_updates_locked();
// A part's local update context: while one is open, entities of the part logged for update wait
// in it rather than for the operation's update, and ending it updates those that still live, so
// that a change confined to one part is brought up to date within it. Contexts nest per part; the
// outermost end does the update and answers how many entities it updated (0 for an inner end or
// a part with no open context). What those updates log goes to the operation's update.
void UPDATE_start_local_context(tag_t part);
int UPDATE_end_local_context(tag_t part);
bool UPDATE_is_local_context_open(tag_t part);
// How many updates UPDATE_do_update has run in this process.
int UPDATE_ask_n_updates();
// The same update, hidden: it shows no message and the part navigator hears nothing of it (no
// updated objects, no refreshes); counted apart as well.
int UPDATE_do_update_hidden();
int UPDATE_ask_n_hidden_updates();
bool UPDATE_is_hidden_update_running();
// Whether the entity is logged for update (UPDATE_log_entity_to_update, until the logs are processed).
bool UPDATE_is_entity_logged(tag_t entity);
