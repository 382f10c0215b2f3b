// Feature toggles of the host: named switches of a type ("Production", "Development", ...)
// whose state text the toggle manager keeps; a toggle not given a state is "Off".
#pragma once

#include <kora/ustring.h>

#include <map>
#include <string>

namespace Kora::Toggles {

class FeatureToggle {
 public:
  FeatureToggle(const char* name, const char* type);
  const UString& GetName() const { return name_; }
  const UString& GetType() const { return type_; }
  // The state text the manager holds for this toggle's name now.
  UString GetState() const;

 private:
  UString name_;
  UString type_;
};

class FeatureToggleManager {
 public:
  static FeatureToggleManager& GetInstance();
  // Registers a toggle by name (a second registration of the name is kept once).
  void RegisterToggle(const FeatureToggle& toggle);
  bool IsToggleRegistered(const char* name) const;
  // The state of a name: the one set, else the value of the environment variable
  // QK_TOGGLE_<name>, else "Off".
  UString AskState(const char* name) const;
  void SetState(const char* name, const char* state);
  // Forgets states set and registrations (tests).
  void Reset();

 private:
  std::map<std::string, std::string> types_;
  std::map<std::string, std::string> states_;
};

}  // namespace Kora::Toggles
