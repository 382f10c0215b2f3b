// Internals of the performance monitors shared with the performance manager and the tests.
#pragma once

#include <string>

// Forgets the process-wide decisions, texts and label lists, so that the next use reads the
// environment and the clocks again (tests).
void PRF_MON__forget_process_state();

// The path of the performance file of a label in the host's debug temporary directory. The label
// is reduced to a safe leaf name first, so that no label can name a file outside that directory.
std::string PRF_MON__perf_file_path(const char* label);

// The number of monitors that exist.
int PRF_MON__ask_monitor_count();

// Bytes the object manager has in use now.
unsigned long long PRF_MON__ask_om_bytes_in_use();
