// Environment variables as the host reads them.
#pragma once

#include <string>

namespace Kora::System {

// Reads the variable on every ask, so a test may change it between asks.
class EnvironmentVariable {
 public:
  explicit EnvironmentVariable(std::string name) : name_(std::move(name)) {}
  const std::string& Name() const { return name_; }
  bool IsSet() const;
  bool IsUnset() const { return !IsSet(); }
  // Set to "1", "true", "yes" or "on" (any case).
  bool IsEnabled() const;
  // Set to "0", "false", "no" or "off" (any case).
  bool IsDisabled() const;
  // The value, or "" when unset.
  std::string GetValue() const;
  bool HasValueNoCase(const std::string& value) const;

 private:
  std::string name_;
};

}  // namespace Kora::System
