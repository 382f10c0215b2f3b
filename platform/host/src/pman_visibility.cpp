// The visibility callbacks of customer defaults, by default name.
#include <kora/pman_visibility.h>

#include <map>
#include <string>

namespace {
std::map<std::string, PMAN_visibility_cb_t>& Callbacks() {
  static std::map<std::string, PMAN_visibility_cb_t> callbacks;
  return callbacks;
}
}  // namespace

void PMAN_add_visibility_cb(const char* name, PMAN_visibility_cb_t cb) {
  if (name == nullptr || *name == '\0') return;
  if (cb == nullptr) {
    Callbacks().erase(name);
  } else {
    Callbacks()[name] = cb;
  }
}

bool PMAN_is_default_visible(const char* name) {
  if (name == nullptr) return true;
  const auto it = Callbacks().find(name);
  return it == Callbacks().end() || it->second(name);
}

void PMAN_reset_visibility_cbs() { Callbacks().clear(); }
