// The weight management switch and the host feature toggle behind it: the legacy assembly weight
// management when "Mass_EnableLegacyAssyWeightMgmt" is "On" at the first ask, else the new one.
#include <kora/toggles.h>
#include <mass_toggle.h>

#include <memory>

namespace Kora::Toggles {

bool Mass_EnableLegacyAssyWeightMgmt::IsEnabled() {
  // Registered once with the host's manager; the toggle object lives until the process ends.
  static const std::unique_ptr<FeatureToggle> toggle = [] {
    auto made = std::make_unique<FeatureToggle>("Mass_EnableLegacyAssyWeightMgmt", "Production");
    FeatureToggleManager::GetInstance().RegisterFeatureToggle(*made);
    return made;
  }();
  return toggle->GetState() == UString("On");
}

}  // namespace Kora::Toggles

namespace Kora::Mass {

bool FeatureToggleUtils::IsEnabled() {
  // Asked on every store and read of a mass record: after the first call, one read of a static.
  static const bool legacy = Kora::Toggles::Mass_EnableLegacyAssyWeightMgmt::IsEnabled();
  return !legacy;
}

}  // namespace Kora::Mass
