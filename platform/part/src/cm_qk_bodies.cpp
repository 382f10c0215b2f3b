// The modelling library's records of kernel bodies (modelling data, ties between bodies, host
// attributes), its change and update counters, tool bodies and partition moves under undo, and
// the boolean's expected failures.
#include <gemkor/gemkor.h>
#include <kora/cm_qk_bodies.h>
#include <kora/undo.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>

namespace {

struct Records {
  std::set<int> with_data;
  std::map<int, std::set<int>> ties;
  std::map<int, int> attrs;
  std::map<int, int> changes;
  std::vector<std::pair<int, int>> tools;
  int board_updates = 0;
  int silent_updates = 0;
};

Records& R() {
  static Records* r = new Records;
  return *r;
}

bool IsBody(int body) {
  int cls = 0;
  const bool enabled = KI_is_qw_error_handler_enabled();
  KI_disable_qw_error_handler();
  const int code = QW_ENTITY_ask_class(body, &cls);
  if (enabled) KI_enable_qw_error_handler();
  return code == 0 && cls == QW_CLASS_body;
}

struct ToolRecord {
  int copy = 0;
};
void DeleteToolAction(void* record) {
  std::unique_ptr<ToolRecord> r(static_cast<ToolRecord*>(record));
  if (!IsBody(r->copy)) return;
  const bool enabled = KI_is_qw_error_handler_enabled();
  KI_disable_qw_error_handler();
  QW_ENTITY_delete(1, &r->copy);
  if (enabled) KI_enable_qw_error_handler();
}
void DiscardToolRecord(void* record) { std::unique_ptr<ToolRecord> r(static_cast<ToolRecord*>(record)); }

struct MoveRecord {
  int body = 0;
  int partition = 0;
};
void MoveBackAction(void* record) {
  std::unique_ptr<MoveRecord> r(static_cast<MoveRecord*>(record));
  if (!IsBody(r->body)) return;
  const bool enabled = KI_is_qw_error_handler_enabled();
  KI_disable_qw_error_handler();
  QW_BODY_change_partition(r->body, r->partition);
  if (enabled) KI_enable_qw_error_handler();
}
void DiscardMoveRecord(void* record) { std::unique_ptr<MoveRecord> r(static_cast<MoveRecord*>(record)); }

}  // namespace

bool cm_qk_solid(int body) { return R().with_data.count(body) != 0; }

int ui_add_cmod_data(int body) {
  if (!IsBody(body)) return CM_ERR_NOT_BODY;
  R().with_data.insert(body);
  return 0;
}

int ui_remove_cmod_data(int body) {
  if (!cm_qk_solid(body)) return CM_ERR_NO_CMOD_DATA;
  R().with_data.erase(body);
  for (int tied : R().ties[body]) R().ties[tied].erase(body);
  R().ties.erase(body);
  return 0;
}

void CM_link_cmod_data(int body, int other) {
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

void CM_add_body_attr(int body) { ++R().attrs[body]; }
int CM_ask_n_body_attrs(int body) {
  auto it = R().attrs.find(body);
  return it == R().attrs.end() ? 0 : it->second;
}
int delete_body_attrs(int body) {
  const int n = CM_ask_n_body_attrs(body);
  R().attrs.erase(body);
  return n;
}

void change_qk_body(int body) { ++R().changes[body]; }
int CM__ask_n_body_changes(int body) {
  auto it = R().changes.find(body);
  return it == R().changes.end() ? 0 : it->second;
}
void update_qk_board(int /*flag*/) { ++R().board_updates; }
void qxobul_qk_board() { ++R().board_updates; }
int CM__ask_n_board_updates() { return R().board_updates; }
int UPDATE_do_update_no_message() {
  ++R().silent_updates;
  return 0;
}
int CM__ask_n_silent_updates() { return R().silent_updates; }

void UNDO_CM_tool_body(int tool_copy, int target) {
  R().tools.emplace_back(tool_copy, target);
  UNDO_set_handler(DeleteToolAction, DiscardToolRecord, std::make_unique<ToolRecord>(ToolRecord{tool_copy}).release());
}
const std::vector<std::pair<int, int>>& CM__ask_tool_bodies() { return R().tools; }

int UNDO_CM_move_body_partition(int body, int partition) {
  int from = 0;
  const bool enabled = KI_is_qw_error_handler_enabled();
  KI_disable_qw_error_handler();
  int code = QW_ENTITY_ask_partition(body, &from);
  if (code == 0) code = QW_BODY_change_partition(body, partition);
  if (enabled) KI_enable_qw_error_handler();
  if (code != 0) return code;
  UNDO_set_handler(MoveBackAction, DiscardMoveRecord, std::make_unique<MoveRecord>(MoveRecord{body, from}).release());
  return 0;
}

void CM_set_bopbys_hit_list() { KI_error_vset_hit_list(2, QW_ERROR_boolean_failed, QW_ERROR_boolean_empty); }

void CM__reset_modelling() {
  Records& r = R();
  r = Records{};
}
