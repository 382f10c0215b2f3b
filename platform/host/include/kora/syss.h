// Host output streams of the legacy system layer: the system log as a stream, and formatted
// writes to a stream.
#pragma once

#include <cstdio>

// A stream of the host: the system log, or a C stream.
struct SYSS_stream_s;
SYSS_stream_s* SYSS_ask_syslog_stream();
// A stream over a C stream (lives for the process; one per C stream).
SYSS_stream_s* SYSS_ask_file_stream(FILE* file);
// Writes as formatted; a null stream writes nothing.
void SYSS_fprintf(SYSS_stream_s* stream, const char* format, ...) __attribute__((format(printf, 2, 3)));
