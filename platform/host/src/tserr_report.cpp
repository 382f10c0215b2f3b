// The terminated-message form of the legacy error report, passed to tserr.
#include <kora/legacy_errors.h>
#include <kora/tserr_report.h>

#include <cstring>

void TSERR_report_error(int severity, const char* message, int mode, int /*options*/) {
  if (message == nullptr) return;
  const int length = static_cast<int>(std::strlen(message));
  tserr(&severity, &length, message, &mode);
}
