// The host error system: numbered errors raised as exceptions, message tables decoded by code,
// internal errors, checked assertions, notes and the system log.
#pragma once

#include <cstdarg>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Checking level of the host: assertions are tested only when it is non-zero.
extern int MACH__checking_level;

// Host codes of its own failures (not in any module's table).
constexpr int ERROR_CODE_INTERNAL = 3;          // internal error, "Internal error: ..."
constexpr int ERROR_CODE_ASSERTION = 4;         // failed checked assertion
constexpr int ERROR_CODE_STANDARD_EXCEPTION = 5;  // a standard exception converted to a severe error
constexpr int ERROR_CODE_NO_MEMORY = 820901;    // exhausted virtual memory

namespace Kora::Error {

// The handler kind of a place that is no catch site (the raise itself, a plain stamp).
inline constexpr int kNoHandler = -1;

// A source place an error passed through: the raise itself and every stamp after it. A catch
// site stamps with the kind of its handler.
struct SourcePlace {
  std::string file;
  int line = 0;
  int handler_kind = kNoHandler;
};

class Exception : public std::exception {
 public:
  Exception(int code, std::string message, const char* file = nullptr, int line = 0);
  ~Exception() override = default;

  int askCode() const { return code_; }
  const std::string& askMessage() const { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

  // Stamps the error with a place it passed through (kept in order, the raise first); a handler
  // that catches it stamps with its handler kind.
  void AddSourcePlace(const char* file, int line, int handler_kind = kNoHandler);
  const std::vector<SourcePlace>& askSourcePlaces() const { return places_; }
  // The handler that stamped last is done with the error, which goes no further. The kind must
  // be the one that handler stamped with: another kind, or no handler's stamp at all, is reported
  // as a failed assertion. A reported error's end is written to the system log after it.
  void EndCatch(int handler_kind);
  bool askCatchEnded() const { return catch_ended_; }

  // Writes the error with its code and places to the system log.
  void Report() const;
  // Whether a handler that catches this error must pass it on rather than absorb it.
  // Internal errors and failed assertions always go on; coded errors may be absorbed.
  bool ShouldRethrow() const;

  virtual std::unique_ptr<Exception> Clone() const;
  // Throws a copy of this error with its own dynamic type.
  [[noreturn]] virtual void Rethrow() const;

 private:
  int code_;
  std::string message_;
  std::vector<SourcePlace> places_;
  bool catch_ended_ = false;
  mutable bool reported_ = false;
};

class Severe : public Exception {
 public:
  using Exception::Exception;
  // A host error keeps its code, message and places; any other standard exception becomes a
  // severe error with ERROR_CODE_STANDARD_EXCEPTION and its what() text.
  static Severe Convert(const std::exception& error);
  std::unique_ptr<Exception> Clone() const override;
  [[noreturn]] void Rethrow() const override;
};

}  // namespace Kora::Error

// Raises error `code` with a printf-style message.
[[noreturn]] void ERROR_raise(const char* file, int line, int code, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
// Raises error `code` with the host's own message for it (ERROR_decode).
[[noreturn]] void ERROR_raise_(const char* file, int line, int code);
[[noreturn]] void ERROR_internal(const char* file, int line, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// Raises error `code` as a severe error (Kora::Error::Severe) with a printf-style message.
[[noreturn]] void ERROR_severe(const char* file, int line, int code, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
// Raises ERROR_CODE_ASSERTION with the expression text. Callers test MACH__checking_level first.
[[noreturn]] void ERROR_assertion_failed(const char* file, int line, const char* expression);
// The host's reporting assertion: "Assertion failed at FILE:LINE: message" goes to the system log
// and the caller goes on (whatever the checking level). Counted for the tests.
void ERROR_report_assertion(const char* file, int line, const char* format, ...) __attribute__((format(printf, 3, 4)));
int ERROR_ask_reported_assertions();
// A note in the system log: "Note from FILE:LINE: message".
void ERROR_note(const char* file, int line, const char* format, ...) __attribute__((format(printf, 3, 4)));
// Writes to the system log exactly as formatted.
void ERROR_lprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ERROR_vlprintf(const char* format, va_list args);

// Whether error tracebacks are written on report; returns the former value.
bool ERROR_set_traceback(bool on);
bool ERROR_ask_traceback();
bool ERROR_is_out_of_memory_code(int code);

// Message tables: rows of {code, text} ended by {0, nullptr}, registered per code range.
struct ERROR_message_s {
  int code;
  const char* text;
};
using ERROR_decoder_fn_t = const char* (*)(int code, const void* table);

// Registers a decoder for the span codes from base (base .. base+span-1): the first code of a
// range may name a message too. A later registration of the same base replaces the earlier one.
// Returns 0.
int ERROR_register_decoder_fn(int base, int span, ERROR_decoder_fn_t decoder, const void* table);
// The host's decoder of {code, text} tables; nullptr when the code is not in the table.
const char* ERROR_decode_in_table(int code, const void* table);
// The message of a code: the registered table's text, or "Unknown error code %d".
std::string ERROR_decode(int code);
// The fail message shown for a code (as ERROR_decode; "" for 0, which is no failure).
std::string ERROR_ask_fail_message(int code);

// Raises Exception/Severe only when the host checking level is on.
#define KORA_ASSERT(expr)                                                           \
  do {                                                                              \
    if (MACH__checking_level != 0 && !(expr)) ERROR_assertion_failed(__FILE__, __LINE__, #expr); \
  } while (0)
