// The comparison's text log and report sinks. A sink owns the file it opened and closes it when
// it is given another name, when it is closed, and when the process ends.
#include <kora/error.h>
#include <kora/syss.h>
#include <kora/syss_files.h>
#include <kora/syslog.h>
#include <kora/ustring.h>
#include <qy_report.h>

#include <cstdarg>
#include <memory>
#include <string>

namespace Kora::QY {
namespace {

// Two process-wide sinks take printf-style text: MsgList for the log and Report for the report.
// Both format the whole text first and then write it to their current stream, which falls back to
// stdout when no file is open or one cannot be opened. MsgList also heeds the test flags set by
// SetIsInUft, which can send the log to the system log.
std::string Format(const char* format, va_list args) {
  if (format == nullptr) return {};
  va_list copy;
  // The measuring pass uses up its argument list, so it runs on a copy and leaves `args` for the
  // second pass.
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n <= 0) return {};
  // One extra character holds the terminator and is cut off again: "42" measures 2, is written
  // into 3 and resized to 2.
  std::string text(static_cast<size_t>(n) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, args);
  text.resize(static_cast<size_t>(n));
  return text;
}

// The pointer is cleared through the reference, so closing twice does nothing.
void CloseFile(FILE*& file) {
  if (file != nullptr) std::fclose(file);
  file = nullptr;
}

}  // namespace

MsgList::MsgList() : stream(SYSS_ask_file_stream(stdout)) {}

MsgList::~MsgList() { CloseFileHandle(); }

MsgList* MsgList::getInstance() {
  static std::unique_ptr<MsgList> instance(new MsgList());
  return instance.get();
}

void MsgList::setFileName(const char* name) {
  // The stream may still belong to the file closed here, so it is chosen afresh below even when no
  // new name follows.
  CloseFile(file);
  if (!testEnvironment) {
    stream = SYSS_ask_file_stream(stdout);
  } else if (!echoToLog) {
    stream = ERROR_ask_system_log_stream();
  } else {
    // A null stream makes printf use stdout.
    stream = nullptr;
  }
  if (name == nullptr) return;
  fileName = name;
  file = Kora::System::SYSS_fopen(name, "w");
  stream = SYSS_ask_file_stream(file != nullptr ? file : stdout);
}

void MsgList::printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = Format(format, args);
  va_end(args);
  SYSS_stream_s* out = stream != nullptr ? stream : SYSS_ask_file_stream(stdout);
  // The text goes through "%s" so that percent signs already in it are not read as formats.
  if (!text.empty()) SYSS_fprintf(out, "%s", text.c_str());
  if (testEnvironment && echoToLog && !text.empty()) SYSLOG_write(text.c_str());
  if (file != nullptr && out == SYSS_ask_file_stream(file)) {
    // Flushed after each call, so lines already written survive if the process stops abruptly.
    std::fflush(file);
  } else if (out != ERROR_ask_system_log_stream()) {
    std::fflush(stdout);
  }
}

void MsgList::CloseFileHandle() {
  // With no file open the stream is left alone, as it may be the system log.
  if (file == nullptr) return;
  CloseFile(file);
  stream = SYSS_ask_file_stream(stdout);
}

void MsgList::SetInDevelopmentEnvironment(bool on) {
  // Ignored in test mode, where SetIsInUft has switched the development flag on.
  if (!testEnvironment) developmentEnvironment = on;
}

void MsgList::SetIsInUft(bool test, bool echo) {
  testEnvironment = test;
  echoToLog = echo;
  // Leaving test mode changes only the two flags; the stream and the development flag stay as they
  // were.
  if (!test) return;
  // The log now goes to the system log: a file being written is finished first.
  CloseFile(file);
  stream = ERROR_ask_system_log_stream();
  developmentEnvironment = true;
}

Report::~Report() { Close(); }

Report* Report::getInstance() {
  static std::unique_ptr<Report> instance(new Report());
  return instance.get();
}

void Report::setFileName(const char* name) {
  Close();
  stream = stdout;
  if (name == nullptr) return;
  fileName = name;
  FILE* opened = Kora::System::SYSS_fopen(name, "w");
  stream = opened != nullptr ? opened : stdout;
}

void Report::printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = Format(format, args);
  va_end(args);
  if (!text.empty()) std::fputs(text.c_str(), stream != nullptr ? stream : stdout);
}

void Report::Close() {
  // stdout belongs to the process and is never closed here. Resetting the stream to it afterwards
  // makes repeated calls harmless.
  if (stream != nullptr && stream != stdout) std::fclose(stream);
  stream = stdout;
}

}  // namespace Kora::QY
