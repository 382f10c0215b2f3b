// The host's diagnostics service: numbered diagnostics that an operation logs for the user, each
// with its text and the display data that show the objects concerned. This host shows nothing;
// it keeps the diagnostics logged since the last clear, in order, for its callers and tests.
#pragma once

#include <kora/tag.h>

#include <memory>
#include <string>
#include <vector>

namespace Kora::Diagnostic {

// What a diagnostic shows of one object.
class DisplayData {
 public:
  explicit DisplayData(tag_t object) : object_(object) {}
  tag_t AskObject() const { return object_; }

 private:
  tag_t object_;
};

class DiagnosticsFactory {
 public:
  // Display data that outlive the operation, showing the object; null for a null or dead tag.
  std::unique_ptr<DisplayData> CreatePersistentDisplayData(tag_t object) const;
};

struct LoggedDiagnostic {
  int code = 0;
  std::string text;
  std::vector<tag_t> shown;  // the objects of its display data, in order
  tag_t owner = NULL_TAG;
  int type = 0;
};

// Logs one diagnostic; the display data are the service's from then on.
void LogDiagnostic(int code, const std::string& text, std::vector<std::unique_ptr<DisplayData>> display_data,
                   tag_t owner, int type);
const std::vector<LoggedDiagnostic>& AskLoggedDiagnostics();
void ClearLoggedDiagnostics();

}  // namespace Kora::Diagnostic
