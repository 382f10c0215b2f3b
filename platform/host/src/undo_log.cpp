// The host undo log: marks over one chronological list of records (object creations, object
// snapshots, saved bytes, undo actions); undo to a mark, deletion and trimming of marks,
// miscellaneous callbacks and undo modules.
#include <kora/error.h>
#include <kora/host_change.h>
#include <kora/syslog.h>
#include <kora/undo.h>
#include <kora/undo_recyclable.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "om_internal.h"

namespace {

using Kora::OM::detail::Entry;
using Kora::OM::detail::Manager;

struct Record {
  enum Kind { kCreated, kSnapshot, kBytes, kAction };
  Kind kind = kCreated;
  tag_t tag = NULL_TAG;
  std::vector<uint8_t> data;
  void* address = nullptr;
  UNDO_action_fn_t undo = nullptr;
  UNDO_action_fn_t discard = nullptr;
  void* record = nullptr;

  int64_t Bytes() const { return static_cast<int64_t>(sizeof(Record) + data.capacity()); }
};

struct Mark {
  int id = 0;
  int visibility = 0;
  std::string name;
  bool important = false;
  bool recyclable = true;  // trimming may take it
  size_t position = 0;  // records from here on were made after the mark
};

struct Callback {
  int id;
  int kind;
  int mark;
  int visibility;
  UNDO_QK_misc_cb_t fn;
  void* data;
};

struct Module {
  int id;
  int boundary_type;
  std::vector<std::pair<void*, size_t>> regions;
};

struct UndoState {
  std::vector<Record> records;
  std::vector<Mark> marks;
  int next_mark = 1;
  uint64_t serial = 1;  // the current undo step; changes with every mark set and every undo
  bool undoing = false;
  std::vector<Callback> callbacks;
  int next_callback = 1;
  std::vector<Module> modules;
  int history_limit = 0;
  std::map<std::pair<void*, size_t>, uint64_t> saved_bytes;  // region -> step it was saved in
};

UndoState& State() {
  // Outlives every static of the libraries; the manager first, for its message tables.
  static UndoState* state = (Manager::Get(), new UndoState());
  return *state;
}

void Push(Record record) {
  Manager::Get().CountUndo(record.Bytes());
  State().records.push_back(std::move(record));
}

void Discard(Record& record) {
  if (record.kind == Record::kAction && record.discard != nullptr) {
    try {
      record.discard(record.record);
    } catch (const std::exception& e) {
      ERROR_note(__FILE__, __LINE__, "Undo discard action failed: %s", e.what());
    }
  }
  Manager::Get().CountUndo(-record.Bytes());
}

int FindMark(int id) {
  const auto& marks = State().marks;
  for (size_t i = 0; i < marks.size(); ++i) {
    if (marks[i].id == id) return static_cast<int>(i);
  }
  return -1;
}

void Fire(int kind, int mark, int visibility) {
  std::vector<Callback> callbacks = State().callbacks;
  for (const Callback& cb : callbacks) {
    if (cb.kind != kind) continue;
    if (cb.mark != UNDO_QK_ANY_MARK && cb.mark != mark) continue;
    if (cb.visibility != UNDO_QK_any_visibility && cb.visibility != visibility) continue;
    // A callback may have unregistered another one of this round.
    bool still = std::any_of(State().callbacks.begin(), State().callbacks.end(),
                             [&](const Callback& c) { return c.id == cb.id; });
    if (!still) continue;
    try {
      cb.fn(mark, cb.data);
    } catch (const std::exception& e) {
      ERROR_note(__FILE__, __LINE__, "Undo callback %d failed: %s", cb.id, e.what());
    }
  }
}

// Deletes the mark at the index, keeping the changes; the oldest mark takes with it what only it
// could undo.
void DeleteMarkAt(size_t index) {
  UndoState& s = State();
  Mark mark = s.marks[index];
  if (index == 0) {
    size_t end = s.marks.size() > 1 ? s.marks[1].position : s.records.size();
    for (size_t i = 0; i < end; ++i) Discard(s.records[i]);
    s.records.erase(s.records.begin(), s.records.begin() + static_cast<std::ptrdiff_t>(end));
    for (size_t i = 1; i < s.marks.size(); ++i) s.marks[i].position -= end;
  }
  s.marks.erase(s.marks.begin() + static_cast<std::ptrdiff_t>(index));
  Fire(UNDO_QK_MISC_MARK_DELETED, mark.id, mark.visibility);
}

// Trims the oldest recyclable marks until the history holds no more than its limit, or only
// marks that must stay.
void TrimToHistoryLimit() {
  UndoState& s = State();
  while (s.history_limit > 0 && static_cast<int>(s.marks.size()) > s.history_limit) {
    const auto it = std::find_if(s.marks.begin(), s.marks.end(), [](const Mark& m) { return m.recyclable; });
    if (it == s.marks.end()) return;
    DeleteMarkAt(static_cast<size_t>(it - s.marks.begin()));
  }
}

int UndoTo(size_t index) {
  UndoState& s = State();
  Manager& m = Manager::Get();
  int status = UNDO_QK_REQ_OK;
  // An undo changes states the object manager does not see (saved bytes, undo actions).
  HOST_note_change();
  s.undoing = true;
  size_t from = s.marks[index].position;
  // The first record of each object after the mark says what it must become: gone when it was
  // created since, else the state of its first snapshot since.
  std::map<tag_t, size_t> first;
  for (size_t i = from; i < s.records.size(); ++i) {
    const Record& r = s.records[i];
    if (r.kind == Record::kCreated || r.kind == Record::kSnapshot) first.emplace(r.tag, i);
  }
  for (auto it = first.rbegin(); it != first.rend(); ++it) {
    if (s.records[it->second].kind != Record::kCreated) continue;
    if (Entry* e = m.EntryOfTag(it->first)) m.RemoveSilently(e);
  }
  for (auto& [tag, i] : first) {
    const Record& r = s.records[i];
    if (r.kind != Record::kSnapshot || m.EntryOfTag(tag) != nullptr) continue;
    try {
      Kora::OM::detail::ClassDef* cls = m.Class(Kora::OM::detail::SnapshotClass(r.data));
      if (cls == nullptr) throw Kora::Error::Exception(OM_ERR_UNKNOWN_CLASS, "class of a deleted object is gone");
      m.Construct(cls, 1, nullptr, tag);
    } catch (const std::exception& e) {
      ERROR_note(__FILE__, __LINE__, "Undo could not re-create object %u: %s", tag, e.what());
      status = UNDO_QK_ERR_INCOMPLETE;
    }
  }
  for (auto& [tag, i] : first) {
    const Record& r = s.records[i];
    if (r.kind != Record::kSnapshot) continue;
    Entry* e = m.EntryOfTag(tag);
    if (e == nullptr) continue;
    try {
      Kora::OM::detail::Restore(e, r.data);
    } catch (const std::exception& ex) {
      ERROR_note(__FILE__, __LINE__, "Undo could not restore object %u: %s", tag, ex.what());
      status = UNDO_QK_ERR_INCOMPLETE;
    }
  }
  for (size_t i = s.records.size(); i-- > from;) {
    Record& r = s.records[i];
    if (r.kind == Record::kBytes) {
      std::memcpy(r.address, r.data.data(), r.data.size());
    } else if (r.kind == Record::kAction && r.undo != nullptr) {
      try {
        r.undo(r.record);
      } catch (const std::exception& e) {
        ERROR_note(__FILE__, __LINE__, "Undo action failed: %s", e.what());
        status = UNDO_QK_ERR_INCOMPLETE;
      }
    }
  }
  for (size_t i = from; i < s.records.size(); ++i) m.CountUndo(-s.records[i].Bytes());
  s.records.erase(s.records.begin() + static_cast<std::ptrdiff_t>(from), s.records.end());
  int mark = s.marks[index].id;
  int visibility = s.marks[index].visibility;
  s.marks.erase(s.marks.begin() + static_cast<std::ptrdiff_t>(index + 1), s.marks.end());
  ++s.serial;
  s.undoing = false;
  Kora::OM::detail::RestoreFinished();
  Fire(UNDO_QK_MISC_UNDONE, mark, visibility);
  return status;
}

}  // namespace

namespace Kora::OM::detail {

bool UndoRecording() {
  const UndoState& s = State();
  return !s.marks.empty() && !s.undoing;
}
bool UndoRunning() { return State().undoing; }
uint64_t UndoSerial() { return State().serial; }

void UndoRecordCreated(tag_t tag) {
  Record r;
  r.kind = Record::kCreated;
  r.tag = tag;
  Push(std::move(r));
}

void UndoRecordSnapshot(tag_t tag, std::vector<uint8_t> state) {
  Record r;
  r.kind = Record::kSnapshot;
  r.tag = tag;
  r.data = std::move(state);
  Push(std::move(r));
}

}  // namespace Kora::OM::detail

int UNDO_QK_set_mark(int visibility, const char* name, int* status) {
  UndoState& s = State();
  if (s.undoing) {
    if (status != nullptr) *status = UNDO_QK_ERR_UNDO_IN_PROGRESS;
    return 0;
  }
  Mark mark;
  mark.id = s.next_mark++;
  mark.visibility = visibility;
  mark.name = name ? name : "";
  mark.position = s.records.size();
  s.marks.push_back(mark);
  ++s.serial;
  if (status != nullptr) *status = UNDO_QK_REQ_OK;
  TrimToHistoryLimit();
  Fire(UNDO_QK_MISC_MARK_SET, mark.id, mark.visibility);
  return mark.id;
}

int UNDO_QK_undo_to_mark(int mark, const char* /*name*/) {
  if (State().undoing) return UNDO_QK_ERR_UNDO_IN_PROGRESS;
  int index = FindMark(mark);
  if (index < 0) return UNDO_QK_ERR_NO_SUCH_MARK;
  return UndoTo(static_cast<size_t>(index));
}

void UNDO_QK_undo_to_mark_no_status(int mark, const char* name) {
  int status = UNDO_QK_undo_to_mark(mark, name);
  if (status != UNDO_QK_REQ_OK) {
    ERROR_raise(__FILE__, __LINE__, status, "Undo to mark %d (%s) failed", mark, name ? name : "");
  }
}

int UNDO_QK_undo_to_last_mark(int visible_only) {
  UndoState& s = State();
  if (s.undoing) return UNDO_QK_ERR_UNDO_IN_PROGRESS;
  for (size_t i = s.marks.size(); i-- > 0;) {
    if (visible_only == 0 || s.marks[i].visibility == UNDO_QK_visible) return UndoTo(i);
  }
  return UNDO_QK_ERR_NO_MARK_OF_TYPE;
}

int UNDO_QK_delete_mark(int mark, const char* /*name*/) {
  if (State().undoing) return UNDO_QK_ERR_UNDO_IN_PROGRESS;
  int index = FindMark(mark);
  if (index < 0) return UNDO_QK_ERR_NO_SUCH_MARK;
  DeleteMarkAt(static_cast<size_t>(index));
  return UNDO_QK_REQ_OK;
}

int UNDO_QK_delete_to_mark(int mark, const char* /*name*/) {
  if (State().undoing) return UNDO_QK_ERR_UNDO_IN_PROGRESS;
  int index = FindMark(mark);
  if (index < 0) return UNDO_QK_ERR_NO_SUCH_MARK;
  for (size_t i = State().marks.size(); i-- > static_cast<size_t>(index);) DeleteMarkAt(i);
  return UNDO_QK_REQ_OK;
}

void UNDO_QK_delete_all_marks() {
  if (State().undoing) return;
  for (size_t i = State().marks.size(); i-- > 0;) DeleteMarkAt(i);
}

bool UNDO_QK_ask_mark_exist(int mark, const char* /*name*/) { return FindMark(mark) >= 0; }

int UNDO_QK_ask_last_mark() {
  const UndoState& s = State();
  return s.marks.empty() ? 0 : s.marks.back().id;
}

int UNDO_QK_ask_mark_count() { return static_cast<int>(State().marks.size()); }

const char* UNDO_QK_ask_mark_name(int mark) {
  int index = FindMark(mark);
  return index < 0 ? nullptr : State().marks[static_cast<size_t>(index)].name.c_str();
}

int UNDO_QK_ask_mark_visibility(int mark) {
  int index = FindMark(mark);
  return index < 0 ? -1 : State().marks[static_cast<size_t>(index)].visibility;
}

int UNDO_QK_set_mark_importance(int mark, bool important, bool* was_important) {
  int index = FindMark(mark);
  if (index < 0) return UNDO_QK_ERR_NO_SUCH_MARK;
  Mark& m = State().marks[static_cast<size_t>(index)];
  if (was_important != nullptr) *was_important = m.important;
  m.important = important;
  return UNDO_QK_REQ_OK;
}

int UNDO_QK_ask_latest_important_mark(int* mark) {
  if (mark == nullptr) return UNDO_QK_ERR_BAD_ARGUMENT;
  *mark = 0;
  const auto& marks = State().marks;
  for (size_t i = marks.size(); i-- > 0;) {
    if (marks[i].important) {
      *mark = marks[i].id;
      return UNDO_QK_REQ_OK;
    }
  }
  return UNDO_QK_ERR_NO_MARK_OF_TYPE;
}

bool UNDO_QK_is_undoing() { return State().undoing; }

void UNDO_QK_set_history_limit(int marks) {
  UndoState& s = State();
  s.history_limit = marks < 0 ? 0 : marks;
  if (s.undoing) return;
  TrimToHistoryLimit();
}

int UNDO_QK_set_mark_recyclable(int mark, bool recyclable) {
  const int index = FindMark(mark);
  if (index < 0) return UNDO_QK_ERR_NO_SUCH_MARK;
  State().marks[static_cast<size_t>(index)].recyclable = recyclable;
  return UNDO_QK_REQ_OK;
}

bool UNDO_QK_ask_mark_recyclable(int mark) {
  const int index = FindMark(mark);
  return index >= 0 && State().marks[static_cast<size_t>(index)].recyclable;
}

void UNDO_QK_check_recyclable() {
  const UndoState& s = State();
  std::vector<std::string> faults;
  if (s.marks.empty() && !s.records.empty()) faults.push_back("records are kept without any mark");
  if (!s.marks.empty() && s.marks.front().position != 0) faults.push_back("the oldest mark does not start the history");
  size_t previous = 0;
  for (const Mark& m : s.marks) {
    if (m.position < previous || m.position > s.records.size()) {
      faults.push_back("mark " + std::to_string(m.id) + " lies outside the history");
    }
    previous = m.position;
  }
  int64_t bytes = 0;
  for (const Record& r : s.records) {
    bytes += r.Bytes();
    if ((r.kind == Record::kCreated || r.kind == Record::kSnapshot) && !TAG_allocated_tag(r.tag)) {
      faults.push_back("a record names tag " + std::to_string(r.tag) + ", which was never allocated");
    }
    if (r.kind == Record::kSnapshot && r.data.empty()) faults.push_back("an empty snapshot");
    if (r.kind == Record::kBytes && r.address == nullptr) faults.push_back("saved bytes without an address");
  }
  if (static_cast<uint64_t>(bytes) != Manager::Get().Stats().undo_in_use) {
    faults.push_back("undo memory is counted as " + std::to_string(Manager::Get().Stats().undo_in_use) +
                     " bytes but the records hold " + std::to_string(bytes));
  }
  if (faults.empty()) return;
  for (const std::string& f : faults) SYSLOG_write(("UNDO_QK_check_recyclable: " + f + "\n").c_str());
  ERROR_internal(__FILE__, __LINE__, "UNDO_QK_check_recyclable found %zu faults", faults.size());
}

int UNDO_QK_register_misc_cb(int kind, int mark, int visibility, UNDO_QK_misc_cb_t fn, void* client_data, int* id) {
  if (fn == nullptr || id == nullptr || kind < UNDO_QK_MISC_MARK_SET || kind > UNDO_QK_MISC_UNDONE) {
    return UNDO_QK_ERR_BAD_ARGUMENT;
  }
  UndoState& s = State();
  *id = s.next_callback++;
  s.callbacks.push_back(Callback{*id, kind, mark, visibility, fn, client_data});
  return UNDO_QK_REQ_OK;
}

int UNDO_QK_unregister_misc_cb(int id) {
  auto& callbacks = State().callbacks;
  auto it = std::find_if(callbacks.begin(), callbacks.end(), [&](const Callback& c) { return c.id == id; });
  if (it == callbacks.end()) return UNDO_QK_ERR_NO_SUCH_CALLBACK;
  callbacks.erase(it);
  return UNDO_QK_REQ_OK;
}

void UNDO_set_handler(UNDO_action_fn_t undo_action, UNDO_action_fn_t discard_action, void* record) {
  if (!Kora::OM::detail::UndoRecording()) {
    // No mark can ever undo this step.
    if (discard_action != nullptr) discard_action(record);
    return;
  }
  Record r;
  r.kind = Record::kAction;
  r.undo = undo_action;
  r.discard = discard_action;
  r.record = record;
  Push(std::move(r));
}

void UNDO_save_bytes(void* address, size_t bytes) {
  if (!Kora::OM::detail::UndoRecording() || address == nullptr || bytes == 0) return;
  UndoState& s = State();
  auto key = std::make_pair(address, bytes);
  auto it = s.saved_bytes.find(key);
  if (it != s.saved_bytes.end() && it->second == s.serial) return;
  s.saved_bytes[key] = s.serial;
  Record r;
  r.kind = Record::kBytes;
  r.address = address;
  r.data.assign(static_cast<uint8_t*>(address), static_cast<uint8_t*>(address) + bytes);
  Push(std::move(r));
}

int UNDO_QK_log_om_module(int boundary_type, int* module_id) {
  if (module_id == nullptr) return UNDO_QK_ERR_BAD_ARGUMENT;
  UndoState& s = State();
  *module_id = static_cast<int>(s.modules.size()) + 1;
  s.modules.push_back(Module{*module_id, boundary_type, {}});
  return UNDO_QK_REQ_OK;
}

int UNDO_QK_add_module_region(int module_id, void* address, size_t bytes) {
  UndoState& s = State();
  if (module_id < 1 || module_id > static_cast<int>(s.modules.size())) return UNDO_QK_ERR_NO_SUCH_MODULE;
  if (address == nullptr || bytes == 0) return UNDO_QK_ERR_BAD_ARGUMENT;
  s.modules[static_cast<size_t>(module_id - 1)].regions.emplace_back(address, bytes);
  return UNDO_QK_REQ_OK;
}

int UNDO_QK_log_module(int module_id) {
  UndoState& s = State();
  if (module_id < 1 || module_id > static_cast<int>(s.modules.size())) return UNDO_QK_ERR_NO_SUCH_MODULE;
  for (auto& [address, bytes] : s.modules[static_cast<size_t>(module_id - 1)].regions) UNDO_save_bytes(address, bytes);
  return UNDO_QK_REQ_OK;
}
