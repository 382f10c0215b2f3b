// Environment variables.
#include <kora/env.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace Kora::System {

namespace {
std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}
}  // namespace

bool EnvironmentVariable::IsSet() const { return std::getenv(name_.c_str()) != nullptr; }

std::string EnvironmentVariable::GetValue() const {
  const char* v = std::getenv(name_.c_str());
  return v ? v : "";
}

bool EnvironmentVariable::IsEnabled() const {
  if (!IsSet()) return false;
  std::string v = lower(GetValue());
  return v == "1" || v == "true" || v == "yes" || v == "on";
}

bool EnvironmentVariable::IsDisabled() const {
  if (!IsSet()) return false;
  std::string v = lower(GetValue());
  return v == "0" || v == "false" || v == "no" || v == "off";
}

bool EnvironmentVariable::HasValueNoCase(const std::string& value) const {
  return IsSet() && lower(GetValue()) == lower(value);
}

}  // namespace Kora::System
