// Host file opening of the legacy system layer and the system log as an output stream for
// modules that keep a stream of their own.
#pragma once

#include <kora/syss.h>

#include <cstdio>

namespace Kora::System {

// Opens the file as the C library does (same modes); null for a null or empty name or mode, or
// when the file cannot be opened. The caller closes it with fclose.
FILE* SYSS_fopen(const char* name, const char* mode);
// Deletes the file as the C library's unlink does: 0, or the system's error number (ENOENT for a
// null or empty name).
int SYSS_unlink(const char* name);

}  // namespace Kora::System

// The host system log as a stream (the same stream as SYSS_ask_syslog_stream).
SYSS_stream_s* ERROR_ask_system_log_stream();
