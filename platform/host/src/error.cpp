// Host error system: exceptions with codes and source places, message tables, notes.
#include <kora/error.h>
#include <kora/syslog.h>
#include <kora/ustring.h>

#include <cstdio>
#include <map>
#include <mutex>

// Carries errors as exceptions that collect the source places they pass, and writes them to the
// system log. The raising functions format their message first and then throw an Exception or a
// Severe; notes and reported assertions log and return to the caller. A handler stamps its place
// with AddSourcePlace and closes with EndCatch, which checks that the stamps pair up. Texts for
// bare codes come from decoders registered by code range in a table guarded by a mutex.
int MACH__checking_level = 0;

namespace {

std::string vformat(const char* format, va_list args) { return Kora::UString::VFormat(format, args).str(); }

// Covers the codes from its key in the map up to, but not including, key plus span. The table
// pointer is handed back to fn untouched and must stay valid as long as the entry does.
struct Decoder {
  int span;
  ERROR_decoder_fn_t fn;
  const void* table;
};

// Keyed by base; guarded because compression threads may decode a code they report.
std::map<int, Decoder>& decoders() {
  static std::map<int, Decoder> table;
  return table;
}
std::mutex& decoders_mutex() {
  static std::mutex m;
  return m;
}

bool g_traceback = false;

}  // namespace

namespace Kora::Error {

Exception::Exception(int code, std::string message, const char* file, int line)
    : code_(code), message_(std::move(message)) {
  // Without a file the exception starts with no place, which Severe::Convert relies on when it
  // copies the places of another exception.
  if (file != nullptr) places_.push_back({file, line});
}

namespace {

std::string PlaceText(const SourcePlace& p) {
  std::string text = p.file + ":" + std::to_string(p.line);
  if (p.handler_kind != kNoHandler) text += " (handler kind " + std::to_string(p.handler_kind) + ")";
  return text;
}

}  // namespace

void Exception::AddSourcePlace(const char* file, int line, int handler_kind) {
  places_.push_back({file ? file : "", line, handler_kind});
}

// The last place with a handler kind is the innermost stamp, and it must carry the kind of the
// catch that is ending. A mismatch is reported as an assertion but does not throw, so the catch
// still completes.
void Exception::EndCatch(int handler_kind) {
  const SourcePlace* handler = nullptr;
  for (const SourcePlace& p : places_) {
    if (p.handler_kind != kNoHandler) handler = &p;
  }
  if (handler == nullptr || handler->handler_kind != handler_kind) {
    ERROR_report_assertion(__FILE__, __LINE__, "error %d: a catch of handler kind %d ends one stamped with kind %d",
                           code_, handler_kind, handler != nullptr ? handler->handler_kind : kNoHandler);
  }
  catch_ended_ = true;
  // The handling place is logged just for an error whose report is already in the log; otherwise
  // the line would refer to nothing.
  if (reported_ && handler != nullptr) SYSLOG_write(("    handled at " + PlaceText(*handler) + "\n").c_str());
}

void Exception::Report() const {
  std::string text = "*** Error " + std::to_string(code_) + ": " + message_ + "\n";
  for (const SourcePlace& p : places_) text += "    at " + PlaceText(p) + "\n";
  SYSLOG_write(text.c_str());
  reported_ = true;
}

bool Exception::ShouldRethrow() const { return code_ == ERROR_CODE_INTERNAL || code_ == ERROR_CODE_ASSERTION; }

std::unique_ptr<Exception> Exception::Clone() const { return std::make_unique<Exception>(*this); }
// Throwing *this copies by static type, so Severe needs its own override, as does Clone; without
// them a Severe would come back as a plain Exception.
void Exception::Rethrow() const { throw *this; }

Severe Severe::Convert(const std::exception& error) {
  // A host exception keeps its code, message and places; other standard exceptions have just their
  // what() text to give.
  if (const auto* host = dynamic_cast<const Exception*>(&error)) {
    Severe severe(host->askCode(), host->askMessage());
    for (const SourcePlace& p : host->askSourcePlaces()) severe.AddSourcePlace(p.file.c_str(), p.line, p.handler_kind);
    return severe;
  }
  return Severe(ERROR_CODE_STANDARD_EXCEPTION, error.what());
}

std::unique_ptr<Exception> Severe::Clone() const { return std::make_unique<Severe>(*this); }
void Severe::Rethrow() const { throw *this; }

}  // namespace Kora::Error

void ERROR_raise(const char* file, int line, int code, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string message = vformat(format, args);
  va_end(args);
  throw Kora::Error::Exception(code, std::move(message), file, line);
}

void ERROR_raise_(const char* file, int line, int code) {
  throw Kora::Error::Exception(code, ERROR_decode(code), file, line);
}

void ERROR_severe(const char* file, int line, int code, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string message = vformat(format, args);
  va_end(args);
  throw Kora::Error::Severe(code, std::move(message), file, line);
}

void ERROR_internal(const char* file, int line, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string message = vformat(format, args);
  va_end(args);
  // Logged before the throw, so the message is on record even if a handler swallows the exception.
  SYSLOG_write(("Internal error: " + message + "\n").c_str());
  throw Kora::Error::Severe(ERROR_CODE_INTERNAL, std::move(message), file, line);
}

void ERROR_assertion_failed(const char* file, int line, const char* expression) {
  std::string message = std::string("Assertion failed: ") + expression;
  SYSLOG_write((message + "\n").c_str());
  throw Kora::Error::Severe(ERROR_CODE_ASSERTION, std::move(message), file, line);
}

void ERROR_note(const char* file, int line, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string message = vformat(format, args);
  va_end(args);
  std::string text = "Note from " + std::string(file ? file : "") + ":" + std::to_string(line) + ": " + message;
  if (text.empty() || text.back() != '\n') text += '\n';
  SYSLOG_write(text.c_str());
}

namespace {
int g_reported_assertions = 0;
}

void ERROR_report_assertion(const char* file, int line, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string message = vformat(format, args);
  va_end(args);
  ++g_reported_assertions;
  std::string text = "Assertion failed at " + std::string(file ? file : "") + ":" + std::to_string(line) + ": " + message;
  if (text.empty() || text.back() != '\n') text += '\n';
  SYSLOG_write(text.c_str());
}

int ERROR_ask_reported_assertions() { return g_reported_assertions; }

void ERROR_vlprintf(const char* format, va_list args) { SYSLOG_write(vformat(format, args).c_str()); }

void ERROR_lprintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  ERROR_vlprintf(format, args);
  va_end(args);
}

bool ERROR_set_traceback(bool on) {
  bool was = g_traceback;
  g_traceback = on;
  return was;
}
bool ERROR_ask_traceback() { return g_traceback; }

bool ERROR_is_out_of_memory_code(int code) { return code == ERROR_CODE_NO_MEMORY; }

int ERROR_register_decoder_fn(int base, int span, ERROR_decoder_fn_t decoder, const void* table) {
  std::lock_guard lock(decoders_mutex());
  decoders()[base] = Decoder{span, decoder, table};
  return 0;
}

// The table ends with a row of code 0, so 0 itself can't be looked up. A null table gives null.
const char* ERROR_decode_in_table(int code, const void* table) {
  for (const auto* row = static_cast<const ERROR_message_s*>(table); row != nullptr && row->code != 0; ++row) {
    if (row->code == code) return row->text;
  }
  return nullptr;
}

std::string ERROR_ask_fail_message(int code) { return code == 0 ? std::string() : ERROR_decode(code); }

std::string ERROR_decode(int code) {
  std::lock_guard lock(decoders_mutex());
  auto& table = decoders();
  // upper_bound finds the first base above the code, so the entry before it has the greatest base
  // not above it. With bases 100 and 200, each of span 50, code 120 reaches base 100, while 170
  // lies past its end and gets the unknown text.
  auto it = table.upper_bound(code);
  while (it != table.begin()) {
    --it;
    if (code >= it->first && code < it->first + it->second.span) {
      // The decoder runs with the mutex held, and std::mutex is not recursive: it must not
      // register decoders or call ERROR_decode. A null answer falls through to the unknown text.
      if (const char* text = it->second.fn(code, it->second.table)) return text;
      break;
    }
    if (code >= it->first + it->second.span) break;
  }
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "Unknown error code %d", code);
  return buffer;
}
