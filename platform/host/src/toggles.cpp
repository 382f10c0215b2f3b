// Feature toggles and their manager.
#include <kora/host_change.h>
#include <kora/env.h>
#include <kora/toggles.h>

namespace Kora::Toggles {

FeatureToggle::FeatureToggle(const char* name, const char* type) : name_(name), type_(type) {}

// Asked from the manager each time, so a later SetState or Reset shows at once.
UString FeatureToggle::GetState() const { return FeatureToggleManager::GetInstance().AskState(name_.c_str()); }

FeatureToggleManager& FeatureToggleManager::GetInstance() {
  static FeatureToggleManager manager;
  return manager;
}

void FeatureToggleManager::RegisterFeatureToggle(const FeatureToggle& toggle) {
  // emplace keeps the type of the first registration; later ones with the same name raise only the
  // count.
  types_.emplace(toggle.GetName().str(), toggle.GetType().str());
  ++registrations_[toggle.GetName().str()];
}

// A null name is treated as the empty name here and in the other look-ups.
int FeatureToggleManager::AskRegistrationCount(const char* name) const {
  auto it = registrations_.find(name ? name : "");
  return it != registrations_.end() ? it->second : 0;
}

UString FeatureToggleManager::AskType(const char* name) const {
  auto it = types_.find(name ? name : "");
  return it != types_.end() ? UString(it->second) : UString("");
}

bool FeatureToggleManager::IsToggleRegistered(const char* name) const { return types_.count(name ? name : "") != 0; }

// A state set by SetState comes first, then the environment variable named QK_TOGGLE_ plus the
// toggle name, then "Off". The variable is read on each call, and the toggle need not be
// registered.
UString FeatureToggleManager::AskState(const char* name) const {
  std::string key = name ? name : "";
  if (auto it = states_.find(key); it != states_.end()) return UString(it->second);
  Kora::System::EnvironmentVariable env("QK_TOGGLE_" + key);
  if (env.IsSet()) return UString(env.GetValue());
  return UString("Off");
}

void FeatureToggleManager::SetState(const char* name, const char* state) {
  HOST_note_change();
  // A null state is stored as an empty text and still counts as set, so it hides the environment
  // variable.
  states_[name ? name : ""] = state ? state : "";
}

// Forgets registrations as well as states. Toggles that still exist are not registered again here,
// though their states can still be asked.
void FeatureToggleManager::Reset() {
  HOST_note_change();
  types_.clear();
  states_.clear();
  registrations_.clear();
}

}  // namespace Kora::Toggles
