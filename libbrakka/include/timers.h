// Nested CPU timers that write their times to the host's system log.
#pragma once

#include <brakka_export.h>

// Switches timers on (non-zero) or off.
BRAKKA_EXTERN_C void TIMER_init(int on);
// Sets the flag from `*on`; `*unused` is not read.
BRAKKA_EXTERN_C void timer_set_state(int* on, int* unused);
// Gives the flag and 0.
BRAKKA_EXTERN_C void timer_ask_state(int* on, int* unused);
// Starts a timer inside the running ones (when timers are on).
BRAKKA_EXTERN_C void timer1();
// Stops the most recent timer and logs "CM timer (depth): label: seconds" (when timers are on).
BRAKKA_EXTERN_C void timer2(const char* label);
