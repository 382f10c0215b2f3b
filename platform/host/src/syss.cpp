// Host output streams: the system log as a stream, C streams, formatted writes.
#include <kora/syslog.h>
#include <kora/syss.h>
#include <kora/ustring.h>

#include <cstdarg>
#include <map>
#include <memory>
#include <mutex>
#include <string>

struct SYSS_stream_s {
  FILE* file = nullptr;  // null: the system log
};

SYSS_stream_s* SYSS_ask_syslog_stream() {
  static SYSS_stream_s syslog_stream;
  return &syslog_stream;
}

SYSS_stream_s* SYSS_ask_file_stream(FILE* file) {
  static std::mutex mutex;
  static std::map<FILE*, std::unique_ptr<SYSS_stream_s>> streams;
  if (file == nullptr) return nullptr;
  std::lock_guard<std::mutex> lock(mutex);
  auto& stream = streams[file];
  if (!stream) stream = std::make_unique<SYSS_stream_s>(SYSS_stream_s{file});
  return stream.get();
}

void SYSS_fprintf(SYSS_stream_s* stream, const char* format, ...) {
  if (stream == nullptr || format == nullptr) return;
  va_list args;
  va_start(args, format);
  if (stream->file != nullptr) {
    std::vfprintf(stream->file, format, args);
  } else {
    Kora::UString text = Kora::UString::VFormat(format, args);
    if (!text.empty()) SYSLOG_write(text.c_str());
  }
  va_end(args);
}
