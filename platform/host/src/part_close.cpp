// The functions libraries register to run for a part that closes or is unloaded, and for a part
// that is opened.
#include <kora/callback.h>
#include <kora/cfi_storage.h>
#include <kora/part_close.h>

#include <algorithm>
#include <vector>

namespace {

std::vector<PART_close_fn_t>& Fns() {
  static std::vector<PART_close_fn_t> fns;
  return fns;
}

std::vector<PART_close_fn_t>& OpenFns() {
  static std::vector<PART_close_fn_t> fns;
  return fns;
}

void Register(std::vector<PART_close_fn_t>& fns, PART_close_fn_t fn) {
  if (fn == nullptr || std::find(fns.begin(), fns.end(), fn) != fns.end()) return;
  fns.push_back(fn);
}

void Run(const std::vector<PART_close_fn_t>& registered, tag_t part) {
  // A copy: a function may register or remove functions while it runs.
  const std::vector<PART_close_fn_t> fns = registered;
  for (PART_close_fn_t fn : fns) fn(part);
}

}  // namespace

void PART_register_close_fn(PART_close_fn_t fn) { Register(Fns(), fn); }

void PART_deregister_close_fn(PART_close_fn_t fn) {
  auto& fns = Fns();
  fns.erase(std::remove(fns.begin(), fns.end(), fn), fns.end());
}

void PART_run_close_fns(tag_t part) {
  Run(Fns(), part);
  // The part leaves the session: what is kept for it outside its objects goes too.
  CFI_forget_part_storage(part);
  CALLBACK_call_list(PART_delete_part_reason, &part);
}

void PART_register_open_fn(PART_close_fn_t fn) { Register(OpenFns(), fn); }

void PART_run_open_fns(tag_t part) { Run(OpenFns(), part); }

CALLBACK_registered_fn_s PART_add_delete_part_cb(CALLBACK_fn_t fn, void* data) {
  return CALLBACK_add_function(PART_delete_part_reason, fn, data);
}
