// The legacy CPU clock.
#include <kora/timer.h>

double CLOCK_cpu() { return CLOCK_ask_cpu_seconds(); }
