// Out-of-memory handlers of the host.
#include <kora/sys_memory.h>

#include <algorithm>
#include <vector>

namespace {
std::vector<SYS_out_of_memory_fn_t>& Handlers() {
  static std::vector<SYS_out_of_memory_fn_t> handlers;
  return handlers;
}
}  // namespace

void SYS_register_out_of_memory_handler(SYS_out_of_memory_fn_t fn) {
  if (fn == nullptr) return;
  auto& handlers = Handlers();
  if (std::find(handlers.begin(), handlers.end(), fn) == handlers.end()) handlers.push_back(fn);
}

void SYS_report_out_of_memory() {
  std::vector<SYS_out_of_memory_fn_t> handlers = Handlers();
  for (SYS_out_of_memory_fn_t fn : handlers) fn();
}

int SYS_ask_out_of_memory_handler_count() { return static_cast<int>(Handlers().size()); }
