// The modelling library's records of kernel bodies (modelling data, ties between bodies, host
// attributes) under undo, its board of kernel changes (the kernel's bulletin board taken in and
// processed by the solid library), its change and update counters, tool bodies (with their target
// as it was) and partition moves under undo, and the boolean's expected failures.
#include <gemkor/gemkor.h>
#include <gemkor/ki.h>
#include <kora/cm_qk_bodies.h>
#include <kora/qk_board.h>
#include <kora/undo.h>
#include <kora/update_log.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>

#include "part_internal.h"

namespace {

// An entity on the board: what became of it since the board was last processed.
enum class BoardState { made, moved, changed, deleted };
struct BoardItem {
  int cls = 0;
  BoardState state = BoardState::changed;
};

struct Records {
  std::set<int> with_data;
  std::map<int, std::set<int>> ties;
  std::map<int, int> attrs;
  std::map<int, int> changes;
  std::vector<std::pair<int, int>> tools;
  int board_updates = 0;
  int silent_updates = 0;
  int board_processed = 0;
  // The board: entities in the order first met.
  std::unordered_map<int, BoardItem> board;
  std::vector<int> board_order;
  CM_solid_board_fn_t solid_board_fn = nullptr;
};

Records& R() {
  static Records* r = new Records;
  return *r;
}

// ---- Undo of the records of bodies ------------------------------------------------------------

// What the records held for some bodies before a change.
struct BodyRecords {
  int body = 0;
  bool with_data = false;
  std::set<int> ties;
  int attrs = 0;
};
struct RecordsSnapshot {
  std::vector<BodyRecords> bodies;
};

void RestoreRecords(void* record) {
  std::unique_ptr<RecordsSnapshot> snapshot(static_cast<RecordsSnapshot*>(record));
  Records& r = R();
  for (const BodyRecords& b : snapshot->bodies) {
    if (b.with_data) {
      r.with_data.insert(b.body);
    } else {
      r.with_data.erase(b.body);
    }
    if (b.ties.empty()) {
      r.ties.erase(b.body);
    } else {
      r.ties[b.body] = b.ties;
    }
    if (b.attrs == 0) {
      r.attrs.erase(b.body);
    } else {
      r.attrs[b.body] = b.attrs;
    }
  }
}
void DiscardRecords(void* record) { std::unique_ptr<RecordsSnapshot> snapshot(static_cast<RecordsSnapshot*>(record)); }

// Logs the records of the bodies, and of the bodies tied to them, before they change: an undo to a
// mark set before gives them back.
void LogRecords(std::vector<int> bodies) {
  Records& r = R();
  for (size_t i = 0, n = bodies.size(); i < n; ++i) {
    auto it = r.ties.find(bodies[i]);
    if (it != r.ties.end()) bodies.insert(bodies.end(), it->second.begin(), it->second.end());
  }
  std::sort(bodies.begin(), bodies.end());
  bodies.erase(std::unique(bodies.begin(), bodies.end()), bodies.end());
  auto snapshot = std::make_unique<RecordsSnapshot>();
  for (int body : bodies) {
    BodyRecords b;
    b.body = body;
    b.with_data = r.with_data.count(body) != 0;
    if (auto it = r.ties.find(body); it != r.ties.end()) b.ties = it->second;
    if (auto it = r.attrs.find(body); it != r.attrs.end()) b.attrs = it->second;
    snapshot->bodies.push_back(std::move(b));
  }
  UNDO_set_handler(RestoreRecords, DiscardRecords, snapshot.release());
}

bool IsBody(int body) {
  int cls = 0;
  Kora::Part::KernelCodesScope quiet;
  return QW_ENTITY_ask_class(body, &cls) == 0 && cls == QW_CLASS_body;
}

struct ToolRecord {
  int copy = 0;
};
void DeleteToolAction(void* record) {
  std::unique_ptr<ToolRecord> r(static_cast<ToolRecord*>(record));
  if (!IsBody(r->copy)) return;
  Kora::Part::KernelCodesScope quiet;
  QW_ENTITY_delete(1, &r->copy);
}
void DiscardToolRecord(void* record) { std::unique_ptr<ToolRecord> r(static_cast<ToolRecord*>(record)); }

struct MoveRecord {
  int body = 0;
  int partition = 0;
};
void MoveBackAction(void* record) {
  std::unique_ptr<MoveRecord> r(static_cast<MoveRecord*>(record));
  if (!IsBody(r->body)) return;
  Kora::Part::KernelCodesScope quiet;
  QW_BODY_change_partition(r->body, r->partition);
}
void DiscardMoveRecord(void* record) { std::unique_ptr<MoveRecord> r(static_cast<MoveRecord*>(record)); }

struct MarkRecord {
  int pmark = 0;
};
void GotoMarkAction(void* record) {
  std::unique_ptr<MarkRecord> r(static_cast<MarkRecord*>(record));
  Kora::Part::KernelCodesScope quiet;
  QW_LOGICAL_t is = QW_LOGICAL_false;
  if (QW_PMARK_is(r->pmark, &is) == 0 && is) QW_PMARK_goto(r->pmark);
}
void DiscardMarkRecord(void* record) { std::unique_ptr<MarkRecord> r(static_cast<MarkRecord*>(record)); }

}  // namespace

bool cm_qk_solid(int body) { return R().with_data.count(body) != 0; }

int ui_add_cmod_data(int body) {
  if (!IsBody(body)) return CM_ERR_NOT_BODY;
  if (cm_qk_solid(body)) return 0;
  LogRecords({body});
  R().with_data.insert(body);
  return 0;
}

int ui_remove_cmod_data(int body) {
  if (!cm_qk_solid(body)) return CM_ERR_NO_CMOD_DATA;
  LogRecords({body});
  R().with_data.erase(body);
  for (int tied : R().ties[body]) R().ties[tied].erase(body);
  R().ties.erase(body);
  return 0;
}

void CM_link_cmod_data(int body, int other) {
  LogRecords({body, other});
  R().ties[body].insert(other);
  R().ties[other].insert(body);
}

int delete_qk_brep(int list, int* further) {
  *further = 0;
  int count = 0, ifail = 0;
  KI_colist(&list, &count, &ifail);
  if (ifail != 0) return ifail;
  std::vector<int> bodies(static_cast<size_t>(count));
  if (count > 0) {
    const int first = 1;
    KI_gttgli(&list, &first, &count, bodies.data(), &ifail);
    if (ifail != 0) return ifail;
  }
  for (int b : bodies) {
    if (!cm_qk_solid(b)) return CM_ERR_NO_CMOD_DATA;
  }
  // The data of every tied body goes with them, transitively.
  std::vector<int> gone(bodies), extra;
  for (size_t i = 0; i < gone.size(); ++i) {
    for (int tied : R().ties[gone[i]]) {
      if (std::find(gone.begin(), gone.end(), tied) != gone.end() || !cm_qk_solid(tied)) continue;
      gone.push_back(tied);
      extra.push_back(tied);
    }
  }
  LogRecords(gone);
  for (int b : gone) {
    R().with_data.erase(b);
    for (int tied : R().ties[b]) R().ties[tied].erase(b);
    R().ties.erase(b);
  }
  if (!extra.empty()) {
    const int type = QW_CLASS_tag_list;
    KI_crlist(&type, further, &ifail);
    if (ifail != 0) return ifail;
    const int at = 0, n = static_cast<int>(extra.size());
    KI_pttgli(further, &at, &n, extra.data(), &ifail);
    if (ifail != 0) return ifail;
  }
  return 0;
}

void CM_add_body_attr(int body) {
  LogRecords({body});
  ++R().attrs[body];
}
int CM_ask_n_body_attrs(int body) {
  auto it = R().attrs.find(body);
  return it == R().attrs.end() ? 0 : it->second;
}
int delete_body_attrs(int body) {
  const int n = CM_ask_n_body_attrs(body);
  if (n == 0) return 0;
  LogRecords({body});
  R().attrs.erase(body);
  return n;
}

void change_qk_body(int body) { ++R().changes[body]; }
int CM__ask_n_body_changes(int body) {
  auto it = R().changes.find(body);
  return it == R().changes.end() ? 0 : it->second;
}
namespace {

// What an event makes of what the board held for the entity (it had nothing when `had` is false).
BoardState Merge(bool had, BoardState state, int event) {
  switch (event) {
    case 14401:  // made
      return had && state != BoardState::deleted ? state : BoardState::made;
    case 14402:  // deleted
      return BoardState::deleted;
    case 14406:  // transferred into another body
      return had && state == BoardState::made ? BoardState::made : BoardState::moved;
    default:  // changed in place, its attributes changed
      return had ? state : BoardState::changed;
  }
}

void TakeEvent(int event, int cls, int entity) {
  Records& r = R();
  auto it = r.board.find(entity);
  const bool had = it != r.board.end();
  if (had && it->second.state == BoardState::made && event == 14402) {
    // Made and gone again: the host never needs to know it.
    r.board.erase(it);
    r.board_order.erase(std::remove(r.board_order.begin(), r.board_order.end(), entity), r.board_order.end());
    return;
  }
  const BoardState state = Merge(had, had ? it->second.state : BoardState::changed, event);
  if (!had) r.board_order.push_back(entity);
  r.board[entity] = BoardItem{cls, state};
}

std::vector<int> IntList(int list) {
  int n = 0, ifail = 0;
  KI_colist(&list, &n, &ifail);
  std::vector<int> values(static_cast<size_t>(std::max(n, 0)));
  const int first = 1;
  if (ifail == 0 && n > 0) KI_gtinli(&list, &first, &n, values.data(), &ifail);
  return ifail == 0 ? values : std::vector<int>{};
}

bool IsLive(int entity, int cls) {
  QW_LOGICAL_t alive = QW_LOGICAL_false;
  int actual = 0;
  return QW_ENTITY_is(entity, &alive) == 0 && alive && QW_ENTITY_ask_class(entity, &actual) == 0 && actual == cls;
}

}  // namespace

void update_qk_board(int /*flag*/) {
  ++R().board_updates;
  Kora::Part::KernelCodesScope quiet;
  int n = 0, lists[4] = {0, 0, 0, 0}, ifail = 0;
  oubbev(&n, &lists[0], &lists[1], &lists[2], &lists[3], &ifail);
  if (ifail == 0) {
    const std::vector<int> events = IntList(lists[0]), classes = IntList(lists[1]), entities = IntList(lists[2]);
    // Repeated events and entities made and gone again (the kernel's fuller recording) fold into
    // what became of each entity; an event that names no entity leaves nothing to follow.
    for (size_t i = 0; i < events.size() && i < classes.size() && i < entities.size(); ++i) {
      if (entities[i] != 0) TakeEvent(events[i], classes[i], entities[i]);
    }
    for (int list : lists) {
      int ignored = 0;
      if (list != 0) KI_delent(&list, &ignored);
    }
  }
}

void qxobul_qk_board() {
  ++R().board_updates;
  process_qk_board();
}

int CM__ask_n_board_updates() { return R().board_updates; }

CM_solid_board_fn_t CM_register_solid_board_fn(CM_solid_board_fn_t fn) {
  const CM_solid_board_fn_t former = R().solid_board_fn;
  R().solid_board_fn = fn;
  return former;
}

void process_qk_board() {
  Records& r = R();
  ++r.board_processed;
  CM_board_changes_s changes;
  {
    Kora::Part::KernelCodesScope quiet;
    for (int entity : r.board_order) {
      const BoardItem& item = r.board[entity];
      const CM_board_entry_s entry{entity, item.cls};
      if (item.state == BoardState::deleted || !IsLive(entity, item.cls)) {
        changes.deleted.push_back(entry);
      } else if (item.state == BoardState::made) {
        changes.made.push_back(entry);
      } else if (item.state == BoardState::moved) {
        changes.moved.push_back(entry);
      } else {
        changes.changed.push_back(entry);
      }
    }
  }
  r.board.clear();
  r.board_order.clear();
  if (r.solid_board_fn != nullptr) r.solid_board_fn(changes);
}

int QK_BOARD__ask_process_count() { return R().board_processed; }
void QK_BOARD__reset() { R().board_processed = 0; }
int UPDATE_do_update_no_message() {
  ++R().silent_updates;
  // The host's update, which this host runs without messages anyway.
  return UPDATE_do_update();
}
int CM__ask_n_silent_updates() { return R().silent_updates; }

void UNDO_CM_tool_body(int tool_copy, int target) {
  R().tools.emplace_back(tool_copy, target);
  UNDO_set_handler(DeleteToolAction, DiscardToolRecord, std::make_unique<ToolRecord>(ToolRecord{tool_copy}).release());
  // The target is about to change by the tool: an undo brings its partition back as it is now
  // (first, so that the copy it held then is deleted after).
  int partition = 0, pmark = 0;
  {
    Kora::Part::KernelCodesScope quiet;
    if (QW_ENTITY_ask_partition(target, &partition) != 0 || QW_PARTITION_make_pmark(partition, &pmark) != 0) return;
  }
  UNDO_set_handler(GotoMarkAction, DiscardMarkRecord, std::make_unique<MarkRecord>(MarkRecord{pmark}).release());
}
const std::vector<std::pair<int, int>>& CM__ask_tool_bodies() { return R().tools; }

int UNDO_CM_move_body_partition(int body, int partition) {
  int from = 0;
  int code = 0;
  {
    Kora::Part::KernelCodesScope quiet;
    code = QW_ENTITY_ask_partition(body, &from);
    if (code == 0) code = QW_BODY_change_partition(body, partition);
  }
  if (code != 0) return code;
  UNDO_set_handler(MoveBackAction, DiscardMoveRecord, std::make_unique<MoveRecord>(MoveRecord{body, from}).release());
  return 0;
}

void CM_set_bopbys_hit_list() { KI_error_vset_hit_list(2, QW_ERROR_boolean_failed, QW_ERROR_boolean_empty); }

void CM__reset_modelling() {
  Records& r = R();
  const CM_solid_board_fn_t fn = r.solid_board_fn;
  r = Records{};
  // The solid library registered its function at load; it stays.
  r.solid_board_fn = fn;
}
