// The "debugf" trace channel, print helpers by location, the update-browser hooks, the world
// check over the host's stores and the untested-routine notes.
#include <core/debug_tracing_internal.h>
#include <debug_tracing.h>
#include <gemkor/ki.h>
#include <gemkor/qw_session.h>
#include <kora/context.h>
#include <kora/error.h>
#include <kora/mach.h>
#include <kora/om.h>
#include <kora/rdebug.h>
#include <kora/sm.h>
#include <kora/syslog.h>
#include <kora/tag.h>
#include <kora/undo.h>
#include <kora/ustring.h>
#include <kora/world_checks.h>

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

namespace {

// Longest text debugf can format: 1319 characters and the terminating null. vsnprintf cuts off
// anything longer, so a long trace line loses its end, including its line break, but does not
// overrun the buffer.
constexpr int kDebugfBufferSize = 1320;
constexpr int kPrintBufferSize = 10240;
constexpr const char* kTraceToken = "debugf";

// Switches that debugf reads on each call. The ints are flags where 0 is off and any other value
// is on. token_registered tells debug_init whether it is on its first call.
struct DebugState {
  int enabled = 0;
  int to_stdout = 0;
  int to_log = 0;
  int to_journal = 0;
  bool token_registered = false;
};
DebugState g_state;

DEBUG_listing_window_print_fn_t g_listing_window_print = nullptr;

struct UpdateBrowser {
  DEBUG_update_browser_clear_fn_t clear = nullptr;
  DEBUG_update_browser_add_fn_t add = nullptr;
  DEBUG_update_browser_start_fn_t start = nullptr;
  DEBUG_update_browser_end_fn_t end = nullptr;
};
UpdateBrowser g_update_browser;

bool g_untested_notes = false;

// The kernel session registers its own check when it starts.
DEBUG_session_check_world_fn_t g_session_check_world = nullptr;

// The kernel answers "not journalling" when no journal is open: that is expected, not a failure.
void write_journal_comment(const char* text) {
  // Put on the hit list right before the comment call, so that the expected answer is announced
  // before it can occur.
  const int not_journalling = QW_ERROR_not_journalling;
  KI_error_set_hit_list(1, &not_journalling);
  QW_SESSION_comment(text);
}

int note_undo_mark_created(int mark, void*) {
  ERROR_note(__FILE__, __LINE__, "Creating undo mark %d while checking world", mark);
  return 0;
}

// True when the data-management checks must include builders and formats.
bool data_management_deep_check() {
  // Identifier 0 means the class is not known in this session, so there can be no builders to look
  // for. One existing builder is enough to ask for the deep check, and the formatting count is
  // then not consulted.
  Kora::OM::ClassIdentifier subset_builder = OM_lookup_class("Kora::Assy::Subset::SubsetBuilder");
  if (subset_builder != 0 && !OM_ask_objects_of_class(subset_builder, true).empty()) return true;
  return Kora::Pdm::ConditionalFormattingAskItemCount() > 0;
}

void check_data_management_world() {
  if (!Kora::Pdm::AskDebugService().CheckWorld(data_management_deep_check())) {
    ERROR_internal(__FILE__, __LINE__, "IDebugService::CheckWorld failed");
  }
  if (!PART_ask_incomplete_modification_data(PART_MODIFICATION_DATA_CHECK_WORLD).empty()) {
    ERROR_raise(__FILE__, __LINE__, OM_ERR_CHECK_WORLD, "OM check world failed - see log file for details");
  }
  if (!Kora::Pdm::CheckPlmObjectToOMObjectMap()) {
    ERROR_raise(__FILE__, __LINE__, OM_ERR_CHECK_WORLD,
                "OM check world failed on PlmObjectToOMObjectMap - see log file for details");
  }
  if (!Kora::Pdm::CheckPlmObjectToDeletedModelElementMap()) {
    ERROR_raise(__FILE__, __LINE__, OM_ERR_CHECK_WORLD,
                "OM check world failed on PlmObjectToDeletedModelElementMap - see log file for details");
  }
}

// The checks run in this fixed order. One that throws ends the sequence, so the later stores are
// not looked at and DEBUG_do_all_world_checks reports that first failure. The data-management
// checks come last and run only while that manager is active.
void check_host_stores() {
  SM_validate_all();
  OM_check_world();
  OM_verify_world();
  TAG_validate_world(false);
  CONTEXT_check_world();
  if (g_session_check_world != nullptr) g_session_check_world();
  UPDATE_check_world();
  TEXT_mm_validate_freed();
  UNDO_QK_check_recyclable();
  Kora::Part::ValidateLoadJtOperations();
  if (RTENV_ask_qkmanager_active()) check_data_management_world();
}

// Unregisters the undo-mark callback of the world check when it goes out of scope.
class UndoMarkWatch {
 public:
  UndoMarkWatch() {
    int status = UNDO_QK_register_misc_cb(UNDO_QK_MISC_MARK_SET, UNDO_QK_ANY_MARK, UNDO_QK_any_visibility,
                                          note_undo_mark_created, nullptr, &id_);
    // An id of 0 stands for "nothing registered", which is how the destructor knows to leave the
    // registry alone after a refused registration.
    if (status != UNDO_QK_REQ_OK) id_ = 0;
  }
  ~UndoMarkWatch() {
    if (id_ > 0) UNDO_QK_unregister_misc_cb(id_);
  }
  // A copy would hold the same id and unregister it a second time.
  UndoMarkWatch(const UndoMarkWatch&) = delete;
  UndoMarkWatch& operator=(const UndoMarkWatch&) = delete;

 private:
  int id_ = 0;
};

// The owner's name is printed by length because the Fortran entry point passes text without a
// terminating null. Output to stdout needs a checking level of at least 1, while the note itself
// depends only on g_untested_notes.
void write_untested_note(const char* owner, size_t length) {
  if (!g_untested_notes) return;
  if (MACH__checking_level >= 1) {
    std::fputs("passing through previously untested routine - see system_log\n", stdout);
  }
  ERROR_note(__FILE__, __LINE__,
             "This routine had not previously been tested, please contact owner named below\n+++ %.*s",
             static_cast<int>(length), owner);
}

}  // namespace

// The first call registers the token and then overrides part of what was just set: tracing is on
// whatever `enabled` says, and the journal is off. Later calls take `enabled` as given and turn
// the journal on. For example, debug_init(0) as the first call leaves enabled 1, log 1, journal 0;
// a second debug_init(0) leaves enabled 0, log 1, journal 1.
void debug_init(int enabled) {
  g_state.enabled = enabled;
  g_state.to_stdout = 0;
  g_state.to_log = 1;
  g_state.to_journal = 1;
  if (!g_state.token_registered) {
    RDEBUG_register_token(kTraceToken);
    g_state.enabled = 1;
    g_state.to_journal = 0;
    g_state.token_registered = true;
  }
}

void debug_set_state(int enabled, int to_stdout, int to_log, int to_journal) {
  g_state.enabled = enabled;
  g_state.to_stdout = to_stdout;
  g_state.to_log = to_log;
  g_state.to_journal = to_journal;
}

// Each pointer may be null when the caller does not need that value.
void debug_ask_state(int* enabled, int* to_stdout, int* to_log, int* to_journal) {
  if (enabled != nullptr) *enabled = g_state.enabled;
  if (to_stdout != nullptr) *to_stdout = g_state.to_stdout;
  if (to_log != nullptr) *to_log = g_state.to_log;
  if (to_journal != nullptr) *to_journal = g_state.to_journal;
}

void debugf(const char* format, ...) {
  // Two gates lie outside g_state: the global debug switch and the flag of the "debugf" token.
  // Both must be on before the text is even formatted.
  if (format == nullptr || !RDEBUG__enabled || RDEBUG_ask_flag(kTraceToken, 1) != 1) return;
  char text[kDebugfBufferSize];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (g_state.enabled == 0) return;
  if (g_state.to_stdout != 0) {
    std::fputs(text, stdout);
    std::fflush(stdout);
  }
  if (g_state.to_log != 0) SYSLOG_write(text);
  // The masking changes the buffer in place, so it has to follow the stdout and log writes, which
  // get the text with its line breaks. The journal gets one line: "Debug: n=5.\n" becomes "Debug:
  // n=5._". The cast keeps characters above 127 from reaching isprint as negative values, which it
  // does not accept.
  for (char* c = text; *c != '\0'; ++c) {
    if (!std::isprint(static_cast<unsigned char>(*c))) *c = '_';
  }
  if (g_state.to_journal != 0) {
    write_journal_comment(text);
  }
}

// The name and the value are joined without a separator, so debug_int("n=", 5) traces "Debug:
// n=5."; a caller who wants a separator puts it in the name.
void debug_int(const char* name, long value) { debugf("Debug: %s%ld.\n", name != nullptr ? name : "", value); }

void debug_str(const char* text) { debugf("Debug: %s.\n", text != nullptr ? text : ""); }

// `context` must point to an int holding one of the DEBUG_LOCATION values; this lets the function
// serve as a print callback that carries its destination with it. Text beyond 10239 characters is
// cut off.
void DEBUG_print_fn(void* context, const char* format, ...) {
  if (context == nullptr) ERROR_internal(__FILE__, __LINE__, "DEBUG_print_fn: no location given");
  if (format == nullptr) format = "";
  char text[kPrintBufferSize];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  DEBUG_print_line(*static_cast<const int*>(context), text);
}

void DEBUG_print_line(int location, const char* text) {
  if (text == nullptr) text = "";
  switch (location) {
    case DEBUG_LOCATION_STDOUT:
      std::fputs(text, stdout);
      break;
    case DEBUG_LOCATION_LISTING_WINDOW: {
      // Callers end their lines with a line break, which the listing window adds itself.
      std::string line(text);
      // The last character is dropped whatever it is, so text for this window has to end with its
      // line break: "abc\n" arrives as "abc". The test for empty text is needed because pop_back
      // on an empty string is undefined.
      if (!line.empty()) line.pop_back();
      if (g_listing_window_print != nullptr) g_listing_window_print(line.c_str());
      break;
    }
    case DEBUG_LOCATION_SYSLOG:
      SYSLOG_write(text);
      break;
    default:
      ERROR_internal(__FILE__, __LINE__, "Unknown location %d", location);
  }
}

void DEBUG_register_listing_window_print_fn(DEBUG_listing_window_print_fn_t fn) { g_listing_window_print = fn; }

// The result points into `path` and lives only as long as it does. "core\\a.cpp" gives "a.cpp",
// and a name without a backslash is returned unchanged.
const char* DEBUG_ask_basename(const char* path) {
  if (path == nullptr) return nullptr;
  const char* slash = std::strrchr(path, '\\');
  return slash != nullptr ? slash + 1 : path;
}

// All four hooks are replaced together. A null hook turns its forwarding function below into a
// no-op, so passing four nulls disconnects the browser.
void DEBUG_register_update_browser(DEBUG_update_browser_clear_fn_t clear, DEBUG_update_browser_add_fn_t add,
                                   DEBUG_update_browser_start_fn_t start, DEBUG_update_browser_end_fn_t end) {
  g_update_browser = UpdateBrowser{clear, add, start, end};
}

void DEBUG_update_browser_clear(int id) {
  if (g_update_browser.clear != nullptr) g_update_browser.clear(id);
}
void DEBUG_update_browser_add(int id, unsigned int first, unsigned int second, const char* text) {
  if (g_update_browser.add != nullptr) g_update_browser.add(id, first, second, text);
}
void DEBUG_update_browser_start(int id) {
  if (g_update_browser.start != nullptr) g_update_browser.start(id);
}
void DEBUG_update_browser_end(int id) {
  if (g_update_browser.end != nullptr) g_update_browser.end(id);
}

void DEBUG_do_all_world_checks() {
  // Holds a copy of the caught exception, since the original is destroyed when its handler ends,
  // while the rethrow happens later.
  std::unique_ptr<Kora::Error::Exception> failure;
  {
    // The inner scope makes the watch unregister its callback before a failure is rethrown and
    // before the heap check.
    UndoMarkWatch watch;
    try {
      check_host_stores();
    } catch (const Kora::Error::Severe& e) {
      // Severe errors are cloned as they are; other standard exceptions are converted to one
      // first, and anything else gets a generic error. The handler for Severe must stay first to
      // keep that distinction.
      failure = e.Clone();
    } catch (const std::exception& e) {
      failure = Kora::Error::Severe::Convert(e).Clone();
    } catch (...) {
      failure = std::make_unique<Kora::Error::Severe>(ERROR_CODE_STANDARD_EXCEPTION, "unknown exception");
    }
    if (failure) failure->AddSourcePlace(__FILE__, __LINE__);
  }
  if (failure) failure->Rethrow();
  // Reached only when the store checks passed, so a heap complaint does not hide an earlier
  // failure.
  int heap = CRT_heap_check();
  if (heap != CRT_HEAP_OK) ERROR_internal(__FILE__, __LINE__, "Windows heap validity check returned %d", heap);
}

void DEBUG_set_enabled(bool enabled) { g_untested_notes = enabled; }

void qk_misc_untested(const char* owner) {
  if (owner == nullptr) owner = "";
  write_untested_note(owner, std::strlen(owner));
}

// `counted` starts with an int giving the length, and the characters follow directly after it.
// With counted[0] equal to 5, up to five characters from counted + 1 are printed. A negative
// length is treated as 0, which prints an empty name.
void qk_misc_ftn_untested(const int* counted) {
  if (counted == nullptr) return;
  size_t length = counted[0] > 0 ? static_cast<size_t>(counted[0]) : 0;
  write_untested_note(reinterpret_cast<const char*>(counted + 1), length);
}

void DEBUG_register_session_check_world_fn(DEBUG_session_check_world_fn_t fn) { g_session_check_world = fn; }

void Kora::Debug::ResetTraceState() {
  // This also clears token_registered, so the next debug_init behaves like a first call again.
  g_state = DebugState{};
  g_listing_window_print = nullptr;
  g_update_browser = UpdateBrowser{};
  g_untested_notes = false;
}
