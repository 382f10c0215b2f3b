// The functions libraries register to run for a part that closes or is unloaded.
#include <kora/part_close.h>

#include <algorithm>
#include <vector>

namespace {

std::vector<PART_close_fn_t>& Fns() {
  static std::vector<PART_close_fn_t> fns;
  return fns;
}

}  // namespace

void PART_register_close_fn(PART_close_fn_t fn) {
  if (fn == nullptr || std::find(Fns().begin(), Fns().end(), fn) != Fns().end()) return;
  Fns().push_back(fn);
}

void PART_deregister_close_fn(PART_close_fn_t fn) {
  auto& fns = Fns();
  fns.erase(std::remove(fns.begin(), fns.end(), fn), fns.end());
}

void PART_run_close_fns(tag_t part) {
  // A copy: a function may register or remove functions while it runs.
  const std::vector<PART_close_fn_t> fns = Fns();
  for (PART_close_fn_t fn : fns) fn(part);
}
