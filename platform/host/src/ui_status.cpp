// The status area of the host.
#include <kora/ui_status.h>

namespace {
// A long session keeps only the latest texts.
constexpr size_t kHistoryLimit = 1000;
std::string g_status;
std::vector<std::string>& History() {
  static std::vector<std::string> history;
  return history;
}
}  // namespace

void UI_set_status(const char* text) {
  g_status = text != nullptr ? text : "";
  auto& history = History();
  if (history.size() >= kHistoryLimit) history.erase(history.begin());
  history.push_back(g_status);
}
std::string UI_ask_status() { return g_status; }
const std::vector<std::string>& UI_ask_status_history() { return History(); }
void UI_clear_status_history() { History().clear(); }
