// Host clocks (process CPU time, real time, calendar time) with a settable fake clock for tests,
// and the host's stopwatch timers that the diagnostics measure with.
#pragma once

#include <cstdint>
#include <ctime>

// The host's date and time record; dates compare field by field in this order.
struct date_s {
  int32_t year = 0;
  int32_t month = 0;  // 0 January to 11 December
  int32_t day = 0;    // 1 to 31
  int32_t hour = 0;
  int32_t minute = 0;
  int32_t second = 0;
};

// The host's "no date": every field 0 (no day 0 exists, so no calendar date equals it).
extern const date_s null_date;
bool DATE_is_null_date(const date_s& date);

// Seconds of CPU time used by the process, and seconds of a monotonic real-time clock.
double CLOCK_ask_cpu_seconds();
double CLOCK_ask_real_seconds();
// Calendar time now (seconds since the epoch).
std::time_t CLOCK_ask_calendar_time();
// The local date and time now.
date_s CLOCK_ask_date_time();

// Replaces the three clocks by fixed values until CLOCK_use_system_clocks; a fake clock moves
// only when advanced.
void CLOCK_set_fake(double cpu_seconds, double real_seconds, std::time_t calendar_time);
void CLOCK_advance_fake(double cpu_seconds, double real_seconds);
void CLOCK_use_system_clocks();
bool CLOCK_is_fake();

// Stopwatch timers: time accumulates between each start and stop; asking a running timer
// includes the stretch in progress.
struct SYS_TIMER_s;
using SYS_TIMER_t = SYS_TIMER_s*;

SYS_TIMER_t SYS_TIMER_create();
void SYS_TIMER_delete(SYS_TIMER_t timer);
void SYS_TIMER_start(SYS_TIMER_t timer);
void SYS_TIMER_stop(SYS_TIMER_t timer);
// Clears the accumulated time and stops the timer.
void SYS_TIMER_reset(SYS_TIMER_t timer);
bool SYS_TIMER_is_running(SYS_TIMER_t timer);
double SYS_TIMER_ask_cpu(SYS_TIMER_t timer);
double SYS_TIMER_ask_real(SYS_TIMER_t timer);

// The legacy CPU clock: seconds of CPU time used by the process (CLOCK_ask_cpu_seconds, so a
// fake clock applies).
double CLOCK_cpu();
