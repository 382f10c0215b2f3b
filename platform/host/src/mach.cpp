// Machine facts, run-time environment and command-line switches of the host.
#include <kora/mach.h>

#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <sys/utsname.h>
#include <unistd.h>

namespace {
// Only a value above zero overrides the detected count, so setting 0 or a negative number brings
// detection back.
int g_processors_override = 0;
bool g_qkmanager_active = false;
// The set is built on the first call, so a switch can be set even while other static objects are
// still being constructed.
std::set<std::string>& switches() {
  static std::set<std::string> s;
  return s;
}
}  // namespace

int MACH_ask_number_of_processors() {
  if (g_processors_override > 0) return g_processors_override;
  unsigned n = std::thread::hardware_concurrency();
  // The standard library may answer 0 when it cannot tell the count; callers still get at least 1.
  return n > 0 ? static_cast<int>(n) : 1;
}
void MACH_set_number_of_processors(int count) { g_processors_override = count; }

std::string MACH_ask_nodename() {
  char buf[256] = {};
  // The last byte of the zeroed buffer is held back, so a name that fills the rest still ends in a
  // null.
  if (gethostname(buf, sizeof buf - 1) != 0) return "unknown";
  return buf;
}
std::string MACH_ask_username() {
  const char* u = std::getenv("USER");
  return u ? u : "unknown";
}
std::string MACH_ask_os_name() { return "Linux"; }
std::string MACH_ask_machine_name() {
  struct utsname u {};
  if (uname(&u) != 0) return "unknown";
  return u.machine;
}
std::string MACH_ask_machine() { return "pc"; }
std::string MACH_ask_os_version() {
  struct utsname u {};
  if (uname(&u) != 0) return "unknown";
  return u.release;
}

bool RTENV_ask_qkmanager_active() { return g_qkmanager_active; }
void RTENV_set_qkmanager_active(bool active) { g_qkmanager_active = active; }

// The name must not be null, because a std::string key is built from it.
bool ARG_get_switch(const char* name) { return switches().count(name) != 0; }
void ARG_set_switch(const char* name, bool given) {
  if (given)
    switches().insert(name);
  else
    switches().erase(name);
}
