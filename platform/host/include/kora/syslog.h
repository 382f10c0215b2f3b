// The host's system log and listing window: in-memory sinks that tests read and that the host
// program echoes to a stream.
#pragma once

#include <cstdio>
#include <ostream>
#include <string>

void SYSLOG_write(const char* text);
std::string SYSLOG_ask_contents();
void SYSLOG_clear();
// Every later write is also copied to `stream` (nullptr stops the echo).
void SYSLOG_set_echo(FILE* stream);
// The log-file status: set when the system log holds a report the user should read, so that the
// host points the user to the log file when the command ends; clearing the log clears it.
void SYSLOG_set_log_file_status();
bool SYSLOG_ask_log_file_status();

namespace Kora {
// The system log as a stream, for reports laid out with stream formatting: what is written reaches
// the log at once (nothing waits for a flush). Formatting flags set on it stay set, as on any
// stream, so a writer that changes them puts them back.
extern std::ostream syslog;
}  // namespace Kora

void LISTING_WINDOW_open();
void LISTING_WINDOW_close();
bool LISTING_WINDOW_is_open();
// Writes a text to the listing window, opening it when it is closed.
void LISTING_WINDOW_write(const char* text);
// Writes a text and a line break.
void LISTING_WINDOW_write_line(const char* text);
std::string LISTING_WINDOW_ask_contents();
void LISTING_WINDOW_clear();
void LISTING_WINDOW_set_echo(FILE* stream);
