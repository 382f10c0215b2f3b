// The host undo system: marks, undo to a mark (objects, saved bytes and undo actions restored),
// deletion and trimming of marks, miscellaneous callbacks, undo actions and undo modules.
#pragma once

#include <cstddef>
#include <optional>

// Status codes of the UNDO_QK_ calls (0 is success).
constexpr int UNDO_QK_REQ_OK = 0;
constexpr int UNDO_QK_ERR_NO_SUCH_MARK = 1055010;      // the mark does not exist
constexpr int UNDO_QK_ERR_UNDO_IN_PROGRESS = 1055011;  // asked while an undo is running
constexpr int UNDO_QK_ERR_BAD_ARGUMENT = 1055012;      // a null function or out-parameter, a bad kind
constexpr int UNDO_QK_ERR_NO_SUCH_CALLBACK = 1055013;  // unknown callback identifier
constexpr int UNDO_QK_ERR_NO_SUCH_MODULE = 1055014;    // unknown undo module
constexpr int UNDO_QK_ERR_INCOMPLETE = 1055015;        // an undo could not restore everything (see the log)
constexpr int UNDO_QK_ERR_NO_MARK_OF_TYPE = 1055016;   // no mark of the kind asked for

// Mark visibility: invisible marks are the program's own, visible ones the user's.
constexpr int UNDO_QK_invisible = 0;
constexpr int UNDO_QK_visible = 1;
// Visibility filter of a miscellaneous callback: marks of either visibility.
constexpr int UNDO_QK_any_visibility = 2;
// Mark filter of a miscellaneous callback: every mark.
constexpr int UNDO_QK_ANY_MARK = -2;

// Kinds of miscellaneous callback.
constexpr int UNDO_QK_MISC_MARK_SET = 1;      // after a mark was set, with the new mark
constexpr int UNDO_QK_MISC_MARK_DELETED = 2;  // after a mark was deleted, with that mark
constexpr int UNDO_QK_MISC_UNDONE = 3;        // after an undo to a mark, with that mark

// Sets a mark and answers its id (>= 1), or 0 with a non-zero status when none can be set (while
// an undo runs). Changes after the mark can be undone to it. `name` may be null.
int UNDO_QK_set_mark(int visibility, const char* name, int* status = nullptr);
// Restores the state at the mark: logged objects get their attributes back, objects created since
// are deleted, objects deleted since come back with their tags, saved bytes are restored and undo
// actions run (newest first). The mark stays; later marks go. `name` is only reported.
int UNDO_QK_undo_to_mark(int mark, const char* name = nullptr);
// The same, raising the status as a host error when it is not 0.
void UNDO_QK_undo_to_mark_no_status(int mark, const char* name = nullptr);
// Undoes to the latest mark (of any visibility, or only visible ones with `visible_only`).
int UNDO_QK_undo_to_last_mark(int visible_only);
// Deletes the mark, keeping the changes. The changes after it join the step before; when it was
// the oldest mark, what only it could undo is discarded (discard actions run).
int UNDO_QK_delete_mark(int mark, const char* name = nullptr);
// Deletes the mark and every later one, keeping the changes.
int UNDO_QK_delete_to_mark(int mark, const char* name = nullptr);
// Deletes every mark and discards the whole history.
void UNDO_QK_delete_all_marks();
// After an operation that cannot be undone: every mark goes (as UNDO_QK_delete_all_marks); the
// name of the operation is kept (UNDO_QK_ask_last_reset_name, "" before any reset).
void UNDO_QK_reset_mark_list(const char* name);
const char* UNDO_QK_ask_last_reset_name();
bool UNDO_QK_ask_mark_exist(int mark, const char* name = nullptr);
// The latest mark, 0 when none.
int UNDO_QK_ask_last_mark();
int UNDO_QK_ask_mark_count();
// The mark's name ("" when it has none); null for a mark that does not exist.
const char* UNDO_QK_ask_mark_name(int mark);
int UNDO_QK_ask_mark_visibility(int mark);  // -1 for a mark that does not exist
int UNDO_QK_set_mark_importance(int mark, bool important, bool* was_important = nullptr);
// The latest important mark; UNDO_QK_ERR_NO_MARK_OF_TYPE (mark 0) when there is none.
int UNDO_QK_ask_latest_important_mark(int* mark);
// True while an undo to a mark runs.
bool UNDO_QK_is_undoing();
// Keeps at most `marks` marks (0: no limit, the default); older marks are trimmed as when deleted.
void UNDO_QK_set_history_limit(int marks);
// Checks the undo history (marks, records, byte counts); damage is an internal error.
void UNDO_QK_check_recyclable();

// Miscellaneous callbacks: fn(mark, client data) is called for each event of the kind on a mark
// that passes both filters (UNDO_QK_ANY_MARK or one mark; UNDO_QK_any_visibility or one
// visibility). Its answer is not used. The identifier for unregistering goes to `id`.
using UNDO_QK_misc_cb_t = int (*)(int mark, void* client_data);
int UNDO_QK_register_misc_cb(int kind, int mark, int visibility, UNDO_QK_misc_cb_t fn, void* client_data, int* id);
int UNDO_QK_unregister_misc_cb(int id);

// Undo actions: the undo system takes the record; exactly one of the two actions is later called
// with it: `undo_action` when the step is undone, `discard_action` (may be null) when the step can
// no longer be undone (its mark deleted, history trimmed, or no mark set at all: then at once).
using UNDO_action_fn_t = void (*)(void* record);
void UNDO_set_handler(UNDO_action_fn_t undo_action, UNDO_action_fn_t discard_action, void* record);

// Logs one entry of a process-wide map (a store of facts kept beside the objects, keyed by tag)
// before it changes: undo puts back what the entry held, or takes it out when there was none. The
// map must live as long as the process.
template <class Map>
void UNDO_log_map_entry(Map& map, const typename Map::key_type& key) {
  struct Entry {
    Map* map;
    typename Map::key_type key;
    std::optional<typename Map::mapped_type> value;
  };
  auto* entry = new Entry{&map, key, std::nullopt};
  if (auto it = map.find(key); it != map.end()) entry->value = it->second;
  UNDO_set_handler(
      [](void* record) {
        auto* logged = static_cast<Entry*>(record);
        if (logged->value.has_value()) {
          (*logged->map)[logged->key] = *logged->value;
        } else {
          logged->map->erase(logged->key);
        }
        delete logged;
      },
      [](void* record) { delete static_cast<Entry*>(record); }, entry);
}

// Saves `bytes` bytes at `address` (process-wide data that outlives the history) so that undo
// restores them; the first save of an address in a step is kept.
void UNDO_save_bytes(void* address, size_t bytes);

// Undo modules: a module names regions of process-wide data (legacy common blocks) that are saved
// together. `boundary_type` is kept for the host's bookkeeping.
int UNDO_QK_log_om_module(int boundary_type, int* module_id);
int UNDO_QK_add_module_region(int module_id, void* address, size_t bytes);
// Saves every region of the module (as UNDO_save_bytes) before the blocks change.
int UNDO_QK_log_module(int module_id);
