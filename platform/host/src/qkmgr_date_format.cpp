// The data-management integration's date format, kept for the session.
#include <kora/qkmgr_date_format.h>

#include <string>

namespace {
std::string& Format() {
  static std::string format;
  return format;
}
}  // namespace

const char* QKMGR_efm_ask_qj_date_format() { return Format().empty() ? nullptr : Format().c_str(); }

void QKMGR_efm_set_qj_date_format(const char* format) { Format() = format != nullptr ? format : ""; }
