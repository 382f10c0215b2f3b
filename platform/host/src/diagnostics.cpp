// The diagnostics service: the diagnostics logged since the last clear.
#include <kora/diagnostics.h>
#include <kora/tag.h>

#include <utility>

namespace Kora::Diagnostic {

namespace {
std::vector<LoggedDiagnostic>& Logged() {
  static std::vector<LoggedDiagnostic> logged;
  return logged;
}
}  // namespace

std::unique_ptr<DisplayData> DiagnosticsFactory::CreatePersistentDisplayData(tag_t object) const {
  if (object == NULL_TAG || TAG_ask_pointer_of_tag(object) == nullptr) return nullptr;
  return std::make_unique<DisplayData>(object);
}

void LogDiagnostic(int code, const std::string& text, std::vector<std::unique_ptr<DisplayData>> display_data,
                   tag_t owner, int type) {
  LoggedDiagnostic entry{code, text, {}, owner, type};
  for (const auto& data : display_data) {
    if (data != nullptr) entry.shown.push_back(data->AskObject());
  }
  Logged().push_back(std::move(entry));
}

const std::vector<LoggedDiagnostic>& AskLoggedDiagnostics() { return Logged(); }
void ClearLoggedDiagnostics() { Logged().clear(); }

}  // namespace Kora::Diagnostic
