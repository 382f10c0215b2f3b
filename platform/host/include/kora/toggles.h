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
  // A toggle named and typed after construction (a function-local static that is set up once).
  FeatureToggle() = default;
  void SetName(const char* name) { name_ = UString(name); }
  void SetType(const char* type) { type_ = UString(type); }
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
  void RegisterFeatureToggle(const FeatureToggle& toggle);
  // The same registration under its older, shorter name.
  void RegisterToggle(const FeatureToggle& toggle) { RegisterFeatureToggle(toggle); }
  bool IsToggleRegistered(const char* name) const;
  // How often a name was given to RegisterFeatureToggle (a second registration is kept once).
  int AskRegistrationCount(const char* name) const;
  // The type a toggle was registered with ("" when it is not registered).
  UString AskType(const char* name) const;
  // The state of a name: the one set, else the value of the environment variable
  // QK_TOGGLE_<name>, else "Off".
  UString AskState(const char* name) const;
  void SetState(const char* name, const char* state);
  // Forgets states set and registrations (tests).
  void Reset();

 private:
  std::map<std::string, std::string> types_;
  std::map<std::string, std::string> states_;
  std::map<std::string, int> registrations_;
};

}  // namespace Kora::Toggles
