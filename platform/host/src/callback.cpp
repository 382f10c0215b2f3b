// Notification lists and termination functions of the host.
#include <kora/callback.h>

#include <kora/error.h>

#include <map>
#include <string>
#include <vector>

namespace {

struct Registered {
  int id;
  CALLBACK_fn_t fn;
  void* client;
};

struct Reason {
  std::string name;
  std::vector<Registered> functions;
};

std::vector<Reason>& reasons() {
  static std::vector<Reason> all;
  return all;
}
int g_next_id = 1;

std::vector<SYS_termination_fn_t>& termination_fns() {
  static std::vector<SYS_termination_fn_t> fns;
  return fns;
}

Reason* find_reason(int reason) {
  auto& all = reasons();
  if (reason < 1 || reason > static_cast<int>(all.size())) return nullptr;
  return &all[static_cast<size_t>(reason - 1)];
}

}  // namespace

int CALLBACK_add_reason(const char* name) {
  int existing = CALLBACK_ask_reason_number(name);
  if (existing > 0) return existing;
  reasons().push_back(Reason{name ? name : "", {}});
  return static_cast<int>(reasons().size());
}

int CALLBACK_ask_reason_number(const char* name) {
  auto& all = reasons();
  for (size_t i = 0; i < all.size(); ++i) {
    if (all[i].name == (name ? name : "")) return static_cast<int>(i + 1);
  }
  return -1;
}

CALLBACK_registered_fn_s CALLBACK_add_function(int reason, CALLBACK_fn_t fn, void* client_data) {
  Reason* r = find_reason(reason);
  if (r == nullptr) ERROR_internal(__FILE__, __LINE__, "CALLBACK_add_function: no reason %d", reason);
  int id = g_next_id++;
  r->functions.push_back(Registered{id, fn, client_data});
  return CALLBACK_registered_fn_s{reason, id};
}

void CALLBACK_remove_function(CALLBACK_registered_fn_s registered) {
  Reason* r = find_reason(registered.reason);
  if (r == nullptr) return;
  std::erase_if(r->functions, [&](const Registered& f) { return f.id == registered.id; });
}

void CALLBACK_call_list(int reason, const void* call_data) {
  Reason* r = find_reason(reason);
  if (r == nullptr) return;
  // A function may add or remove registrations while the list runs: call a copy.
  std::vector<Registered> functions = r->functions;
  for (const Registered& f : functions) f.fn(reason, call_data, f.client);
}

int CALLBACK_ask_function_count(int reason) {
  Reason* r = find_reason(reason);
  return r ? static_cast<int>(r->functions.size()) : 0;
}

void SYS_register_termination_fn(SYS_termination_fn_t fn) { termination_fns().push_back(fn); }

void SYS_run_termination_fns() {
  std::vector<SYS_termination_fn_t> fns;
  fns.swap(termination_fns());
  for (auto it = fns.rbegin(); it != fns.rend(); ++it) (*it)();
}

int QK_REASON_ask_reason_number(int index) {
  return CALLBACK_add_reason(("QK_REASON_" + std::to_string(index)).c_str());
}
