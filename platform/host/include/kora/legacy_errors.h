// The host's legacy error handling that the kernel failure dispatcher reports through: the run
// modes (run-time environment, Scriptor runs, the current application), message translation,
// the legacy error report (tserr, g512), errors of a Scriptor run (cmerr,
// SCX_raise_error_message), the bounded text operations of legacy code (STR_*) and the legacy
// error tables (CMERR_init).
#pragma once

#include <string>
#include <vector>

// The host's run-time environment number (4: the host runs as a run-time environment; 5: the
// interactive application with its dialogs; 0, the default here, a batch session).
int RTENV_ask_env();
void RTENV_set_env(int env);

// Non-zero while a Scriptor program runs.
int inscriptor();
void SCRIPTOR_set_running(bool running);
// Whether a legacy-language program runs in batch (without a display to draw on).
bool SCRIPTOR_in_batch();
void SCRIPTOR_set_batch(bool batch);

// The record of the current application; its first field is non-zero while an application
// that handles kernel failures itself is current. Null when there is none.
struct APP_application_s {
  int handles_failures = 0;
  int id = 0;
};
const APP_application_s* APP_ask_current_application();
// Tests: the current application (null for none).
void APP_set_current_application(const APP_application_s* application);

// Message translation of fixed texts: copies the translation of `text` into `out` (at most
// `capacity` bytes with the terminator). Untranslated texts are copied as they are, less the
// message-file number some carry in front ("##11Normal" gives "Normal").
void nat110(const char* text, char* out, int capacity);
// Tests: translations of whole texts ("" keys are ignored); an empty list switches them off.
void NAT_set_translation(const std::string& text, const std::string& translation);
void NAT_clear_translations();

// The legacy error report: shows the message (`length` characters) with a severity; `mode` 1
// is the standard report.
void tserr(const int* severity, const int* length, const char* message, const int* mode);
// The run-time environment's own report of a message: written as one line (`length` characters)
// to the listing window; `result` answers 1 when the user has asked to stop (the abort flag is
// pending), else 0.
void g512(const char* message, const int* length, int* result);
// Reports a failed step of a legacy routine: its status and the routine's name (`length`
// characters), to the system log.
void qkerr(const int* status, const int* length, const char* routine);

// Errors of a Scriptor run: cmerr sets the error code of the run; SCX_raise_error_message ends
// the run's current statement by raising the code set by cmerr (671027 when none was set)
// with the message.
constexpr int CMERR_DEFAULT_SCRIPT_CODE = 671027;
void cmerr(const int* code);
[[noreturn]] void SCX_raise_error_message(const char* message, int flags, const int* status);

// Bounded texts of the legacy code. `capacity` counts the bytes of the buffer, terminator
// included; the result is always terminated and never cuts a UTF-8 character in two.
// STR_make_uc turns ASCII letters to capitals in place.
void STR_make_uc(char* text);
// STR_make_lc turns ASCII capitals to small letters in place.
void STR_make_lc(char* text);
// Copies `source` into `target`, or appends it to the text in `target`, as far as it fits.
void STR_copy(char* target, const char* source, int capacity);
void STR_strcat(char* target, const char* source, int capacity);
// Whether `text` with its terminator needs more than `capacity` bytes.
bool STR_exceeds_buffer(const char* text, int capacity);
// Shortens `text` until it fits `capacity` bytes with its terminator.
void STR_truncate(char* text, int capacity);

// Starts the legacy error tables (each call counts; the tables are made once).
void CMERR_init();
int CMERR_ask_init_calls();

// What the legacy error handling was asked to do, in order (tests read and clear it).
struct LEGACY_ERROR_event_s {
  std::string routine;  // "tserr", "g512", "cmerr", "SCX_raise_error_message", "qkerr"
  int value = 0;        // severity (tserr), code (cmerr), flags (SCX), status (qkerr)
  std::string message;
};
const std::vector<LEGACY_ERROR_event_s>& LEGACY_ERROR_ask_events();
void LEGACY_ERROR_clear_events();

// Puts run modes, translations, events and counts back as at load.
void LEGACY_ERROR_reset();
