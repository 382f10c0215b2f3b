// Debug tracing of the library: the "debugf" trace channel, print helpers by location, the hooks of
// the host's update browser, the world check and the untested-routine notes.
#pragma once

#include "brakka_export.h"

// Where DEBUG_print_line and DEBUG_print_fn write.
constexpr int DEBUG_LOCATION_STDOUT = 0;
constexpr int DEBUG_LOCATION_LISTING_WINDOW = 1;
constexpr int DEBUG_LOCATION_SYSLOG = 2;

// The print functions of the memory reports: a context, a format and its arguments.
using DEBUG_print_fn_t = void (*)(void* context, const char* format, ...);
using DEBUG_listing_window_print_fn_t = void (*)(const char* text);
using DEBUG_update_browser_clear_fn_t = void (*)(int);
using DEBUG_update_browser_add_fn_t = void (*)(int, unsigned int, unsigned int, const char*);
using DEBUG_update_browser_start_fn_t = void (*)(int);
using DEBUG_update_browser_end_fn_t = void (*)(int);

// The trace state: whether messages go out at all, and to standard output, the system log and
// the kernel journal. The first debug_init also registers the "debugf" token and always ends
// with 1, 0, 1, 0; later calls end with (enabled, 0, 1, 1).
BRAKKA_EXTERN_C void debug_init(int enabled);
BRAKKA_EXTERN_C void debug_set_state(int enabled, int to_stdout, int to_log, int to_journal);
BRAKKA_EXTERN_C void debug_ask_state(int* enabled, int* to_stdout, int* to_log, int* to_journal);
// One trace message, written as formatted (at most 1319 characters), when host debugging is on,
// the "debugf" token is at level 1 and the state is enabled. The journal copy has every
// unprintable character replaced by "_".
BRAKKA_EXTERN_C void debugf(const char* format, ...) __attribute__((format(printf, 1, 2)));
BRAKKA_EXTERN_C void debug_int(const char* name, long value);
BRAKKA_EXTERN_C void debug_str(const char* text);

// `context` points at a location code; the text is formatted into 10240 characters at most.
BRAKKA_EXTERN_C void DEBUG_print_fn(void* context, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Location 1 drops the text's last character (its line break) before the listing-window print
// function sees it; an unknown location is an internal error.
BRAKKA_EXTERN_C void DEBUG_print_line(int location, const char* text);
BRAKKA_EXTERN_C void DEBUG_register_listing_window_print_fn(DEBUG_listing_window_print_fn_t fn);
// The part of a path after its last backslash (the whole path when it holds none).
BRAKKA_EXTERN_C const char* DEBUG_ask_basename(const char* path);

BRAKKA_EXTERN_C void DEBUG_register_update_browser(DEBUG_update_browser_clear_fn_t clear,
                                                   DEBUG_update_browser_add_fn_t add,
                                                   DEBUG_update_browser_start_fn_t start,
                                                   DEBUG_update_browser_end_fn_t end);
BRAKKA_EXTERN_C void DEBUG_update_browser_clear(int id);
BRAKKA_EXTERN_C void DEBUG_update_browser_add(int id, unsigned int first, unsigned int second, const char* text);
BRAKKA_EXTERN_C void DEBUG_update_browser_start(int id);
BRAKKA_EXTERN_C void DEBUG_update_browser_end(int id);

// Runs every consistency check of the host's stores; a failure is raised as a host severe error.
BRAKKA_EXTERN_C void DEBUG_do_all_world_checks();

// The untested-routine notes: off at load and switched off by the library's start-up.
BRAKKA_EXTERN_C void DEBUG_set_enabled(bool enabled);
// Called by the library's legacy routines (not exported).
extern "C" void qk_misc_untested(const char* owner);
// `counted[0]` is the number of characters; the characters follow from `counted + 1` on, packed.
extern "C" void qk_misc_ftn_untested(const int* counted);

// The kernel session's own check, run by the world check when a session has registered it.
using DEBUG_session_check_world_fn_t = void (*)();
void DEBUG_register_session_check_world_fn(DEBUG_session_check_world_fn_t fn);
