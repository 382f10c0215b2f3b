// The update's logs of entities to update and objects to delete.
#include <kora/error.h>
#include <kora/features.h>
#include <kora/link_contexts.h>
#include <kora/om.h>
#include <kora/part_navigator.h>
#include <kora/part_state.h>
#include <kora/rm.h>
#include <kora/rm_modified.h>
#include <kora/undo.h>
#include <kora/update_log.h>

#include <algorithm>
#include <exception>
#include <map>
#include <utility>

namespace {

// Host main thread only, like the update itself.
bool g_running = false;

std::vector<tag_t>& ToUpdate() {
  static std::vector<tag_t> tags;
  return tags;
}
// Entities the running update takes in after the ones it started with.
std::vector<tag_t>& ToBeUpdated() {
  static std::vector<tag_t> tags;
  return tags;
}
std::vector<tag_t>& ToDelete() {
  static std::vector<tag_t> tags;
  return tags;
}
// Entities an operation made, which the update shows in the part navigator when they still live.
std::vector<tag_t>& Created() {
  static std::vector<tag_t> tags;
  return tags;
}

// Objects logged as changed with their change flags (or-ed), in the order first logged.
std::vector<std::pair<tag_t, unsigned>>& Changed() {
  static std::vector<std::pair<tag_t, unsigned>> log;
  return log;
}

int& UpdatesRun() {
  static int runs = 0;
  return runs;
}

// The logs are part of the operation that filled them: an undo to a mark takes off what was logged
// after it, so that an operation rolled back leaves nothing for the next update to update or delete.
enum class LogKind { kUpdate, kToBeUpdated, kDelete, kCreated, kChanged };
std::vector<tag_t>& LogOf(LogKind kind);
void TakeOffUpdateLogs(tag_t tag);
void TakeOffChanged(tag_t tag, bool was_logged, unsigned flags_before);

struct LoggedEntry {
  LogKind kind;
  tag_t tag;
  // The changed log only: whether the object was logged before, and the flags it had gathered.
  bool was_logged;
  unsigned flags_before;
};

void LogForUndo(LogKind kind, tag_t tag, bool was_logged = false, unsigned flags_before = 0) {
  if (UNDO_QK_is_undoing()) return;
  UNDO_set_handler(
      [](void* record) {
        const auto* entry = static_cast<LoggedEntry*>(record);
        switch (entry->kind) {
          case LogKind::kUpdate:
            TakeOffUpdateLogs(entry->tag);
            break;
          case LogKind::kChanged:
            TakeOffChanged(entry->tag, entry->was_logged, entry->flags_before);
            break;
          default:
            std::erase(LogOf(entry->kind), entry->tag);
            break;
        }
        delete entry;
      },
      [](void* record) { delete static_cast<LoggedEntry*>(record); },
      new LoggedEntry{kind, tag, was_logged, flags_before});
}

void Log(std::vector<tag_t>& log, tag_t tag, LogKind kind) {
  if (tag == NULL_TAG || std::find(log.begin(), log.end(), tag) != log.end()) return;
  log.push_back(tag);
  LogForUndo(kind, tag);
}

Kora::RM_entity* LiveEntity(tag_t tag) {
  Kora::OM::Object* object = TAG_ask_pointer_of_tag(tag);
  return object != nullptr && object->IsOfClass(Kora::RM_entityClassId) ? static_cast<Kora::RM_entity*>(object)
                                                                         : nullptr;
}

// An entity hears of its logging once, when first logged, so that it can log what goes with it.
void LogToDelete(tag_t tag) {
  if (tag == NULL_TAG || std::find(ToDelete().begin(), ToDelete().end(), tag) != ToDelete().end()) return;
  ToDelete().push_back(tag);
  LogForUndo(LogKind::kDelete, tag);
  if (Kora::RM_entity* entity = LiveEntity(tag)) entity->on_logged_to_delete();
}

// Deletes a live object; its part is changed by that unless the object was marked to go quietly
// (RM_set_no_modify_on_delete). Both deletions of the update go through here.
void DeleteObject(tag_t tag) {
  const bool quiet = RM_ask_no_modify_on_delete(tag);
  const tag_t part = OM_ask_owning_part(TAG_ask_pointer_of_tag(tag));
  OM_delete_object_of_tag(tag);
  if (!quiet && part != NULL_TAG && TAG_ask_pointer_of_tag(part) != nullptr) PART_note_object_modified(part);
}

// Deletes each logged object that still lives, noting its part modified; answers how many.
int DeleteLogged(const std::vector<tag_t>& doomed);

// The open local update contexts by part: how deeply each is open and the entities of the part
// logged for update meanwhile, in the order logged.
struct LocalContext {
  int depth = 0;
  std::vector<tag_t> to_update;
};
std::map<tag_t, LocalContext>& LocalContexts() {
  static std::map<tag_t, LocalContext> contexts;
  return contexts;
}

// The log an entity logged for update goes to: its part's local context while one is open.
std::vector<tag_t>& UpdateLogOf(tag_t entity) {
  if (LocalContexts().empty()) return ToUpdate();
  Kora::OM::Object* object = TAG_ask_pointer_of_tag(entity);
  const auto it = object != nullptr ? LocalContexts().find(OM_ask_owning_part(object)) : LocalContexts().end();
  return it != LocalContexts().end() ? it->second.to_update : ToUpdate();
}

std::vector<tag_t>& LogOf(LogKind kind) {
  switch (kind) {
    case LogKind::kToBeUpdated:
      return ToBeUpdated();
    case LogKind::kDelete:
      return ToDelete();
    case LogKind::kCreated:
      return Created();
    default:
      return ToUpdate();
  }
}

// An entity logged for update may wait in the operation's log or in its part's local context.
void TakeOffUpdateLogs(tag_t tag) {
  std::erase(ToUpdate(), tag);
  for (auto& [part, context] : LocalContexts()) std::erase(context.to_update, tag);
}

void TakeOffChanged(tag_t tag, bool was_logged, unsigned flags_before) {
  auto& changed = Changed();
  const auto it = std::find_if(changed.begin(), changed.end(), [&](const auto& entry) { return entry.first == tag; });
  if (it == changed.end()) return;
  if (!was_logged) {
    changed.erase(it);
  } else {
    it->second = flags_before;
  }
}

bool IsInLocalContext(tag_t entity) {
  for (const auto& [part, context] : LocalContexts()) {
    if (std::find(context.to_update.begin(), context.to_update.end(), entity) != context.to_update.end()) return true;
  }
  return false;
}
}  // namespace

void UPDATE_log_entity_to_update(tag_t entity) { Log(UpdateLogOf(entity), entity, LogKind::kUpdate); }
void UPDATE_log_entity_to_be_updated(tag_t entity) {
  if (g_running) {
    Log(ToBeUpdated(), entity, LogKind::kToBeUpdated);
  } else {
    Log(UpdateLogOf(entity), entity, LogKind::kUpdate);
  }
}
bool UPDATE_is_object_logged(tag_t entity) {
  return UPDATE_is_entity_logged(entity) || UPDATE_is_object_logged_to_be_updated(entity) ||
         (entity != NULL_TAG && IsInLocalContext(entity));
}

void UPDATE_start_local_context(tag_t part) {
  if (part != NULL_TAG) ++LocalContexts()[part].depth;
}

int UPDATE_end_local_context(tag_t part) {
  const auto it = LocalContexts().find(part);
  if (it == LocalContexts().end()) return 0;
  if (--it->second.depth > 0) return 0;
  // The context is closed first, so that what the updates log goes to the operation's update.
  const std::vector<tag_t> to_update = std::move(it->second.to_update);
  LocalContexts().erase(it);
  int updated = 0;
  for (tag_t tag : to_update) {
    if (Kora::RM_entity* entity = LiveEntity(tag)) {
      entity->update();
      ++updated;
    }
  }
  return updated;
}

bool UPDATE_is_local_context_open(tag_t part) { return LocalContexts().count(part) != 0; }
bool UPDATE_is_object_logged_to_be_updated(tag_t entity) {
  return entity != NULL_TAG && std::find(ToBeUpdated().begin(), ToBeUpdated().end(), entity) != ToBeUpdated().end();
}
void UPDATE_log_object_to_delete(tag_t object) { LogToDelete(object); }
void UPDATE_log_entity_to_delete(tag_t entity) { LogToDelete(entity); }
void UPDATE_log_object_to_be_updated(tag_t object) { UPDATE_log_entity_to_be_updated(object); }
bool UPDATE_is_object_logged_to_delete(tag_t object) {
  return object != NULL_TAG && std::find(ToDelete().begin(), ToDelete().end(), object) != ToDelete().end();
}
std::vector<tag_t> UPDATE_ask_entities_to_update() { return ToUpdate(); }

void UPDATE_log_object_changed(tag_t object, unsigned flags) {
  if (object == NULL_TAG) return;
  for (auto& entry : Changed()) {
    if (entry.first == object) {
      // Flags gathered before are put back by an undo; new flags only need logging.
      if ((entry.second | flags) != entry.second) LogForUndo(LogKind::kChanged, object, true, entry.second);
      entry.second |= flags;
      return;
    }
  }
  Changed().emplace_back(object, flags);
  LogForUndo(LogKind::kChanged, object);
}
std::vector<std::pair<tag_t, unsigned>> UPDATE_ask_objects_changed() { return Changed(); }

bool UPDATE_take_object_changed(tag_t object, unsigned* flags) {
  auto& changed = Changed();
  const auto it = std::find_if(changed.begin(), changed.end(), [&](const auto& entry) { return entry.first == object; });
  if (object == NULL_TAG || it == changed.end()) return false;
  if (flags != nullptr) *flags = it->second;
  changed.erase(it);
  return true;
}
std::vector<tag_t> UPDATE_ask_objects_to_delete() { return ToDelete(); }
void UPDATE_log_entity_created(tag_t entity) { Log(Created(), entity, LogKind::kCreated); }
std::vector<tag_t> UPDATE_ask_entities_created() { return Created(); }

namespace {

// Failures of entity updates, gathered by a counting update.
struct UpdateFailures {
  int count = 0;
  int first_code = 0;
  void Note(tag_t tag, int code, const char* text) {
    ERROR_lprintf("Update: entity %u failed to update (%d): %s\n", tag, code, text);
    if (count++ == 0) first_code = code;
  }
};

// Updates the entity; with `failures` a failure is counted rather than ending the update.
void UpdateEntity(Kora::RM_entity* entity, UpdateFailures* failures) {
  if (failures == nullptr) {
    entity->update();
    return;
  }
  const tag_t tag = entity->askTag();
  try {
    if (const int code = entity->update(); code != 0) failures->Note(tag, code, "update answered a failure");
  } catch (const Kora::Error::Exception& e) {
    failures->Note(tag, e.askCode(), e.askMessage().c_str());
  } catch (const std::exception& e) {
    failures->Note(tag, 0, e.what());
  }
}

int ProcessLogs(UpdateFailures* failures) {
  // Entities logged for update update themselves first; what they log for deletion goes too.
  const std::vector<tag_t> to_update = ToUpdate();
  ToUpdate().clear();
  {
    struct Running {
      bool was = g_running;
      Running() { g_running = true; }
      ~Running() { g_running = was; }
    } running;
    for (tag_t tag : to_update) {
      if (Kora::RM_entity* entity = LiveEntity(tag)) UpdateEntity(entity, failures);
    }
    // What the updating entities logged to be updated goes in the same update.
    while (!ToBeUpdated().empty()) {
      const std::vector<tag_t> more = ToBeUpdated();
      ToBeUpdated().clear();
      for (tag_t tag : more) {
        if (Kora::RM_entity* entity = LiveEntity(tag)) UpdateEntity(entity, failures);
      }
    }
  }
  const std::vector<tag_t> doomed = ToDelete();
  const std::vector<tag_t> created = Created();
  UPDATE_clear_logs();
  const int deleted = DeleteLogged(doomed);
  for (tag_t tag : created) {
    if (TAG_ask_pointer_of_tag(tag) != nullptr) PN_notify_object_created(tag);
  }
  return deleted;
}

}  // namespace

int UPDATE_process_logs() { return ProcessLogs(nullptr); }

int UPDATE_do_delete_no_update() {
  const std::vector<tag_t> doomed = ToDelete();
  ToDelete().clear();
  return DeleteLogged(doomed);
}

namespace {
int DeleteLogged(const std::vector<tag_t>& doomed) {
  int deleted = 0;
  for (tag_t tag : doomed) {
    // An object may have gone with one deleted before it.
    if (TAG_ask_pointer_of_tag(tag) == nullptr) continue;
    DeleteObject(tag);
    ++deleted;
  }
  return deleted;
}
}  // namespace

int UPDATE_delete_objects_immediately(int count, const tag_t* objects) {
  if (count <= 0 || objects == nullptr) return 0;
  int deleted = 0;
  for (int i = 0; i < count; ++i) {
    const tag_t tag = objects[i];
    // What is deleted now must not be deleted again by the update; the rest of the log stays.
    std::erase(ToDelete(), tag);
    if (tag == NULL_TAG || TAG_ask_pointer_of_tag(tag) == nullptr) continue;
    DeleteObject(tag);
    ++deleted;
  }
  return deleted;
}

bool UPDATE_is_running() { return g_running; }

void UPDATE_clear_logs() {
  ToUpdate().clear();
  ToBeUpdated().clear();
  ToDelete().clear();
  Changed().clear();
  Created().clear();
}

namespace {
bool g_updates_locked = false;
}

bool UPDATE_lock_updates(bool locked) {
  const bool was = g_updates_locked;
  g_updates_locked = locked;
  return was;
}

bool UPDATE_ask_updates_locked() { return g_updates_locked; }

int UPDATE_do_update() {
  if (g_updates_locked) return 0;
  ++UpdatesRun();
  EXP__update_changed_interpart_exps();
  UPDATE_process_logs();
  return 0;
}

int UPDATE_do_update_counting(int mark, int* n_errors) {
  if (n_errors != nullptr) *n_errors = 0;
  if (!UNDO_QK_ask_mark_exist(mark)) return UPDATE_ERR_NO_MARK;
  if (g_updates_locked) return 0;
  ++UpdatesRun();
  EXP__update_changed_interpart_exps();
  UpdateFailures failures;
  ProcessLogs(&failures);
  if (n_errors != nullptr) *n_errors = failures.count;
  if (failures.count == 0) return 0;
  return failures.first_code != 0 ? failures.first_code : UPDATE_ERR_ENTITIES_FAILED;
}

int UPDATE_ask_n_updates() { return UpdatesRun(); }

namespace {
int g_hidden_updates = 0;
bool g_hidden = false;
}  // namespace

int UPDATE_allow_delete(tag_t object) {
  Kora::OM::Object* o = TAG_ask_pointer_of_tag(object);
  if (o == nullptr) return 0;
  for (Kora::OM::Object* feature : OM_ask_referencing_top_objects(o, Kora::FREC_featureClassId)) {
    if (!UPDATE_is_object_logged_to_delete(feature->askTag())) return 0;
  }
  return 1;
}

int UPDATE_do_update_hidden() {
  ++g_hidden_updates;
  struct Hidden {
    bool was = g_hidden;
    Hidden() { g_hidden = true; }
    ~Hidden() { g_hidden = was; }
  } hidden;
  return UPDATE_do_update();
}

int UPDATE_ask_n_hidden_updates() { return g_hidden_updates; }
bool UPDATE_is_hidden_update_running() { return g_hidden; }

bool UPDATE_is_entity_logged(tag_t entity) {
  if (entity == NULL_TAG) return false;
  const std::vector<tag_t>& logged = ToUpdate();
  return std::find(logged.begin(), logged.end(), entity) != logged.end();
}
