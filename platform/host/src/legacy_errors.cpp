// The host's legacy error handling: run modes, message translation, the legacy error report,
// the errors of a Scriptor run and the bounded text operations of legacy code.
#include <kora/error.h>
#include <kora/legacy_errors.h>
#include <kora/syslog.h>
#include <kora/tserr_report.h>
#include <kora/ui_dialogs.h>

#include <cstring>
#include <map>

namespace {
// Keeps the legacy run modes, translations and error events in one function-local object, so that
// LEGACY_ERROR_reset can restore them all with one assignment. The reporting routines record an
// event and write text to the listing window or the system log; only SCX_raise_error_message
// raises an error, with the code an earlier cmerr left for it. The text operations take capacity
// as the whole buffer including the terminator.
struct LegacyErrorState {
  int env = 0;
  bool scriptor = false;
  bool batch = false;
  const APP_application_s* application = nullptr;
  std::map<std::string, std::string> translations;
  std::vector<LEGACY_ERROR_event_s> events;
  int pending_script_code = 0;
  int cmerr_inits = 0;
  bool reports_enabled = true;
};
// The state is built at its first use, so a call made during static initialisation finds it ready.
LegacyErrorState& State() {
  static LegacyErrorState state;
  return state;
}
}  // namespace

int RTENV_ask_env() { return State().env; }
void RTENV_set_env(int env) { State().env = env; }
int inscriptor() { return State().scriptor ? 1 : 0; }
void SCRIPTOR_set_running(bool running) { State().scriptor = running; }
bool SCRIPTOR_in_batch() { return State().batch; }
void SCRIPTOR_set_batch(bool batch) { State().batch = batch; }
const APP_application_s* APP_ask_current_application() { return State().application; }
// Only the pointer is kept, so the application record has to live as long as it is current.
void APP_set_current_application(const APP_application_s* application) { State().application = application; }

void nat110(const char* text, char* out, int capacity) {
  if (out == nullptr || capacity <= 0) return;
  const char* source = text != nullptr ? text : "";
  // The lookup uses the whole text with its number, so a translation has to be stored under
  // "##12Open". Without one, that text is shown as "Open".
  auto found = State().translations.find(source);
  if (found != State().translations.end()) {
    source = found->second.c_str();
  } else if (source[0] == '#' && source[1] == '#') {
    // "##" and the digits after it number the text in the message files; an untranslated text
    // is shown without them.
    source += 2;
    while (*source >= '0' && *source <= '9') ++source;
  }
  size_t n = std::strlen(source);
  // Cuts by bytes to leave room for the terminator: with a capacity of 5, "Cancel" becomes "Canc".
  if (n > static_cast<size_t>(capacity - 1)) n = static_cast<size_t>(capacity - 1);
  // memmove allows text and out to be the same buffer, also when the number at the front was
  // skipped.
  std::memmove(out, source, n);
  out[n] = '\0';
}

void NAT_set_translation(const std::string& text, const std::string& translation) {
  if (!text.empty()) State().translations[text] = translation;
}
void NAT_clear_translations() { State().translations.clear(); }

namespace {
// The first `length` characters of a message (fewer when the text ends before).
std::string Counted(const char* message, const int* length) {
  if (message == nullptr || length == nullptr || *length <= 0) return "";
  // strnlen stops at the counted length, so the message needs no terminator. A length of 3 takes
  // "Fai" from "Failure".
  return std::string(message, strnlen(message, static_cast<size_t>(*length)));
}
}  // namespace

void tserr(const int* severity, const int* length, const char* message, const int* /*mode*/) {
  std::string text = Counted(message, length);
  // While reports are off, the text goes to the system log only: no event is recorded and nothing
  // reaches the listing window.
  if (!State().reports_enabled) {
    SYSLOG_write(("Failure report not shown: " + text + "\n").c_str());
    return;
  }
  State().events.push_back({"tserr", severity != nullptr ? *severity : 0, text});
  LISTING_WINDOW_write_line(text.c_str());
}

void g512(const char* message, const int* length, int* result) {
  const std::string text = Counted(message, length);
  State().events.push_back({"g512", 0, text});
  LISTING_WINDOW_write_line(text.c_str());
  // A user who stopped the operation has stopped the listing too.
  if (result != nullptr) *result = ABORT_ask_flag_status() ? 1 : 0;
}

void qkerr(const int* status, const int* length, const char* routine) {
  const std::string name = Counted(routine, length);
  const int value = status != nullptr ? *status : 0;
  State().events.push_back({"qkerr", value, name});
  SYSLOG_write(("*** Legacy error " + std::to_string(value) + " in " + name + "\n").c_str());
}

// Raises nothing itself. The code waits for the next SCX_raise_error_message, and a second cmerr
// before that replaces it.
void cmerr(const int* code) {
  int value = code != nullptr ? *code : 0;
  State().pending_script_code = value;
  State().events.push_back({"cmerr", value, ""});
}

void SCX_raise_error_message(const char* message, int flags, const int* /*status*/) {
  LegacyErrorState& s = State();
  // Zero means that no code is waiting, so cmerr with 0 leads to the default code as well.
  int code = s.pending_script_code != 0 ? s.pending_script_code : CMERR_DEFAULT_SCRIPT_CODE;
  // Cleared before the raise, since nothing after the raise would clear it and the next message
  // would then take over an old code.
  s.pending_script_code = 0;
  std::string text = message != nullptr ? message : "";
  s.events.push_back({"SCX_raise_error_message", flags, text});
  // The text goes in as an argument of "%s", so a percent sign in it is not read as a format.
  ERROR_raise(__FILE__, __LINE__, code, "%s", text.c_str());
}

namespace {
// The longest prefix of `text` of at most `limit` bytes that ends on a character boundary.
size_t FittingLength(const char* text, size_t length, size_t limit) {
  if (length <= limit) return length;
  // text[n] is the first byte left out; while it is a UTF-8 continuation byte (10xxxxxx) the cut
  // would split a character. For "aé", three bytes, a limit of 2 moves back to 1 and leaves "a".
  size_t n = limit;
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  return n;
}
}  // namespace

void STR_make_uc(char* text) {
  if (text == nullptr) return;
  // Changes only the ASCII letters, so the bytes of multi-byte characters stay whole and the
  // locale has no influence.
  for (char* c = text; *c != '\0'; ++c)
    if (*c >= 'a' && *c <= 'z') *c = static_cast<char>(*c - 'a' + 'A');
}

void STR_make_lc(char* text) {
  if (text == nullptr) return;
  for (char* c = text; *c != '\0'; ++c)
    if (*c >= 'A' && *c <= 'Z') *c = static_cast<char>(*c - 'A' + 'a');
}

void STR_copy(char* target, const char* source, int capacity) {
  if (target == nullptr || capacity <= 0) return;
  const char* from = source != nullptr ? source : "";
  size_t n = FittingLength(from, std::strlen(from), static_cast<size_t>(capacity - 1));
  std::memmove(target, from, n);
  target[n] = '\0';
}

void STR_strcat(char* target, const char* source, int capacity) {
  if (target == nullptr || capacity <= 0) return;
  // used is at most capacity - 1, so STR_copy gets a capacity of at least 1. With capacity 4 and
  // "abc" in the target it gets exactly 1 and writes just the terminator.
  size_t used = strnlen(target, static_cast<size_t>(capacity - 1));
  target[used] = '\0';
  STR_copy(target + used, source, capacity - static_cast<int>(used));
}

bool STR_exceeds_buffer(const char* text, int capacity) {
  if (text == nullptr) return false;
  // With a capacity of 5, "abcd" fits and "abcde" does not. A capacity of zero or less holds no
  // text, not even an empty one.
  return capacity <= 0 || std::strlen(text) >= static_cast<size_t>(capacity);
}

void STR_truncate(char* text, int capacity) {
  if (text == nullptr || capacity <= 0) return;
  text[FittingLength(text, std::strlen(text), static_cast<size_t>(capacity - 1))] = '\0';
}

void CMERR_init() { ++State().cmerr_inits; }
int CMERR_ask_init_calls() { return State().cmerr_inits; }

// Hands out the live list: later reports add to it, and clearing or resetting empties it under the
// caller.
const std::vector<LEGACY_ERROR_event_s>& LEGACY_ERROR_ask_events() { return State().events; }
// Returns the former setting so that a caller can put it back afterwards.
bool TSERR_set_reports_enabled(bool on) {
  const bool old = State().reports_enabled;
  State().reports_enabled = on;
  return old;
}

bool TSERR_ask_reports_enabled() { return State().reports_enabled; }

void LEGACY_ERROR_clear_events() { State().events.clear(); }
void LEGACY_ERROR_reset() { State() = LegacyErrorState{}; }
