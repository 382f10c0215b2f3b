// Host file opening and the system log stream of the error system.
#include <kora/syss_files.h>

namespace Kora::System {

FILE* SYSS_fopen(const char* name, const char* mode) {
  if (name == nullptr || *name == '\0' || mode == nullptr || *mode == '\0') return nullptr;
  return std::fopen(name, mode);
}

}  // namespace Kora::System

SYSS_stream_s* ERROR_ask_system_log_stream() { return SYSS_ask_syslog_stream(); }
