// The kernel's call monitor (counts of the kernel calls made while it is registered, and their
// report) and the kernel's memory figures, as the host's performance monitors read them.
#pragma once

#include <cstdint>

bool QWMON_is_call_monitor_registered();
// Registering starts the counts from nothing.
void QWMON_register_call_monitor();
void QWMON_unregister_call_monitor();
// Writes "Gemkor call report (%d calls monitored)\n" to the system log, then one line
// "\t%s: %d\n" per kernel function called, by function name.
void QWMON_report_calls();
// Called by the kernel's call wrapper for every call the caller makes (calls the kernel makes of
// itself inside a call are not counted); counts only while the monitor is registered.
void QWMON_count_call(const char* function);
// Calls counted since the monitor was registered (0 when it is not).
int QWMON_ask_calls_counted();
// Reports written since the process started.
int QWMON_ask_reports_written();
// The kernel's memory now: bytes in use (its entity data and the memory it has handed out), bytes
// held but unused (0: the kernel keeps no pools of its own) and the number of parts (bodies) in
// the session. All 0 while no session runs.
void QWMON_ask_kernel_memory(uint64_t* total_bytes, uint64_t* unused_bytes, int32_t* part_count);
