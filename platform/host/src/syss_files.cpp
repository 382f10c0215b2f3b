// Host file opening and the system log stream of the error system.
#include <kora/syss_files.h>
#include <unistd.h>

#include <cerrno>

namespace Kora::System {

FILE* SYSS_fopen(const char* name, const char* mode) {
  if (name == nullptr || *name == '\0' || mode == nullptr || *mode == '\0') return nullptr;
  return std::fopen(name, mode);
}

int SYSS_unlink(const char* name) {
  if (name == nullptr || *name == '\0') return ENOENT;
  return unlink(name) == 0 ? 0 : errno;
}

}  // namespace Kora::System

SYSS_stream_s* ERROR_ask_system_log_stream() { return SYSS_ask_syslog_stream(); }
