// Nested CPU timers: timer1 starts one inside those running, timer2 stops the latest and logs
// its CPU time with its depth.
#include <kora/error.h>
#include <kora/timer.h>
#include <timers.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct ActiveTimer {
  std::string label;
  double start = 0.0;
};

int g_timers_on = 0;
std::vector<ActiveTimer> g_timers;

}  // namespace

void TIMER_init(int on) { g_timers_on = on; }
void timer_set_state(int* on, int* /*unused*/) { g_timers_on = *on; }

void timer_ask_state(int* on, int* unused) {
  *on = g_timers_on;
  *unused = 0;
}

void timer1() {
  if (g_timers_on == 0) return;
  g_timers.push_back({"", CLOCK_cpu()});
}

void timer2(const char* label) {
  if (g_timers_on == 0) return;
  if (g_timers.empty()) {
    ERROR_note(__FILE__, __LINE__, "Call to timer2 with no active timers.");
    return;
  }
  const int depth = static_cast<int>(g_timers.size()) - 1;
  char text[512];
  std::snprintf(text, sizeof(text), "CM timer (%3d): %s", depth, label != nullptr ? label : "");
  g_timers.back().label = text;
  ERROR_lprintf("%s: %6.2f\n", g_timers.back().label.c_str(), CLOCK_cpu() - g_timers.back().start);
  g_timers.pop_back();
}
