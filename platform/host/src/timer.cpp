// Host clocks with their fake for tests, and stopwatch timers.
#include <kora/timer.h>

#include <chrono>
#include <memory>
#include <unordered_map>

namespace {

// While on is set, the clock functions below answer from these values instead of asking the
// system, and the timers follow because they read those functions.
struct FakeClock {
  bool on = false;
  double cpu = 0;
  double real = 0;
  std::time_t calendar = 0;
};
FakeClock g_fake;

}  // namespace

// The totals hold finished intervals, and the start values have meaning only while running is set.
struct SYS_TIMER_s {
  bool running = false;
  double cpu_total = 0;
  double real_total = 0;
  double cpu_start = 0;
  double real_start = 0;
};

namespace {
// The timers live here so that a handle is never freed twice or leaked by its holder's failure.
std::unordered_map<SYS_TIMER_t, std::unique_ptr<SYS_TIMER_s>>& timers() {
  static std::unordered_map<SYS_TIMER_t, std::unique_ptr<SYS_TIMER_s>> all;
  return all;
}
}  // namespace

// Counts the processor time of the whole process over all its threads, so it can run faster than
// real time.
double CLOCK_ask_cpu_seconds() {
  if (g_fake.on) return g_fake.cpu;
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

double CLOCK_ask_real_seconds() {
  if (g_fake.on) return g_fake.real;
  // The steady clock is not moved by changes of the system time. Its zero point is arbitrary, so
  // only differences between two readings mean anything.
  auto now = std::chrono::steady_clock::now().time_since_epoch();
  return std::chrono::duration<double>(now).count();
}

std::time_t CLOCK_ask_calendar_time() { return g_fake.on ? g_fake.calendar : std::time(nullptr); }

const date_s null_date{};

// All six fields must be 0. No real date matches, since days of the month start at 1.
bool DATE_is_null_date(const date_s& date) {
  return date.year == 0 && date.month == 0 && date.day == 0 && date.hour == 0 && date.minute == 0 &&
         date.second == 0;
}

date_s CLOCK_ask_date_time() {
  std::time_t now = CLOCK_ask_calendar_time();
  std::tm local{};
  localtime_r(&now, &local);
  date_s d;
  // tm_year counts from 1900, so 124 becomes 2024.
  d.year = local.tm_year + 1900;
  // The month stays zero-based as in std::tm: January is 0.
  d.month = local.tm_mon;
  d.day = local.tm_mday;
  d.hour = local.tm_hour;
  d.minute = local.tm_min;
  d.second = local.tm_sec;
  return d;
}

// Replaces all the fake values at once and switches the fake on.
void CLOCK_set_fake(double cpu_seconds, double real_seconds, std::time_t calendar_time) {
  g_fake = FakeClock{true, cpu_seconds, real_seconds, calendar_time};
}

// The calendar moves by whole seconds, the fraction of each step being dropped: 2.7 adds 2. This
// does not switch the fake on.
void CLOCK_advance_fake(double cpu_seconds, double real_seconds) {
  g_fake.cpu += cpu_seconds;
  g_fake.real += real_seconds;
  g_fake.calendar += static_cast<std::time_t>(real_seconds);
}

void CLOCK_use_system_clocks() { g_fake = FakeClock{}; }
bool CLOCK_is_fake() { return g_fake.on; }

SYS_TIMER_t SYS_TIMER_create() {
  auto timer = std::make_unique<SYS_TIMER_s>();
  // The address is taken before the move below empties the pointer. It is both the handle and the
  // key in the map that owns the timer.
  SYS_TIMER_t handle = timer.get();
  timers().emplace(handle, std::move(timer));
  return handle;
}

// Erasing by key means a handle not in the map, null included, does nothing.
void SYS_TIMER_delete(SYS_TIMER_t timer) { timers().erase(timer); }

void SYS_TIMER_start(SYS_TIMER_t timer) {
  // Starting a running timer is ignored, so its current interval is not cut short.
  if (timer == nullptr || timer->running) return;
  timer->running = true;
  timer->cpu_start = CLOCK_ask_cpu_seconds();
  timer->real_start = CLOCK_ask_real_seconds();
}

// Adds the interval since the start to the totals; repeated start and stop pairs therefore
// accumulate.
void SYS_TIMER_stop(SYS_TIMER_t timer) {
  if (timer == nullptr || !timer->running) return;
  timer->cpu_total += CLOCK_ask_cpu_seconds() - timer->cpu_start;
  timer->real_total += CLOCK_ask_real_seconds() - timer->real_start;
  timer->running = false;
}

// Clears the totals and also stops a running timer.
void SYS_TIMER_reset(SYS_TIMER_t timer) {
  if (timer == nullptr) return;
  *timer = SYS_TIMER_s{};
}

bool SYS_TIMER_is_running(SYS_TIMER_t timer) { return timer != nullptr && timer->running; }

// Includes the interval still open and does not stop the timer. With a total of 2, a start at 10
// and the clock at 13 it gives 5.
double SYS_TIMER_ask_cpu(SYS_TIMER_t timer) {
  if (timer == nullptr) return 0;
  return timer->cpu_total + (timer->running ? CLOCK_ask_cpu_seconds() - timer->cpu_start : 0);
}

double SYS_TIMER_ask_real(SYS_TIMER_t timer) {
  if (timer == nullptr) return 0;
  return timer->real_total + (timer->running ? CLOCK_ask_real_seconds() - timer->real_start : 0);
}
