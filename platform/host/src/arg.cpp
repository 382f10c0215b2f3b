// Values of command-line switches, over the given-or-not switches of the machine module.
#include <kora/arg.h>
#include <kora/mach.h>

#include <cstring>
#include <map>
#include <string>

namespace {
// Looks a switch up among the values set here first, and then asks the machine module whether it
// was given at all.
std::map<std::string, std::string>& Values() {
  static std::map<std::string, std::string> values;
  return values;
}
}  // namespace

const char* ARG_get_switch(const char* name, int name_length, int* status) {
  std::string key;
  // Stops at a terminator or at name_length, whichever comes first.
  if (name != nullptr && name_length > 0) key.assign(name, strnlen(name, static_cast<size_t>(name_length)));
  auto found = Values().find(key);
  // Status 0 means a value is set, 1 given without a value, 2 not given.
  int result = 2;
  const char* value = "";
  if (found != Values().end()) {
    result = 0;
    value = found->second.c_str();
  } else if (ARG_get_switch(key.c_str())) {
    result = 1;
  }
  if (status != nullptr) *status = result;
  return value;
}

void ARG_set_switch_value(const char* name, const char* value) {
  if (name == nullptr) return;
  if (value == nullptr) {
    Values().erase(name);
  } else {
    Values()[name] = value;
  }
}
