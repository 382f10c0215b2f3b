// The weight management switch: the legacy regime only while the host toggle is "On" at the first
// ask, the answer fixed for the rest of the process, and the toggle registered with the manager.
#include <gtest/gtest.h>
#include <kora/toggles.h>
#include <mass_toggle.h>

#include "mass_regime.h"

namespace {

using Kora::Toggles::FeatureToggleManager;
constexpr const char* kToggle = "Mass_EnableLegacyAssyWeightMgmt";

TEST(WeightManagementSwitch, OnlyTheStateOnSelectsTheLegacyRegime) {
  struct Case {
    const char* state;  // null: never set (the manager's default)
    bool new_regime;
  };
  const Case cases[] = {{"On", false}, {"Off", true}, {"", true}, {"on", true}, {"Enabled", true}, {nullptr, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state ? c.state : "(not set)");
    mass_test::InFreshProcess([&] {
      if (c.state) FeatureToggleManager::GetInstance().SetState(kToggle, c.state);
      EXPECT_EQ(Kora::Mass::FeatureToggleUtils::IsEnabled(), c.new_regime);
      EXPECT_EQ(Kora::Mass::FeatureToggleUtils::IsEnabled(), c.new_regime) << "a second call answers the same";
    });
  }
}

TEST(WeightManagementSwitch, TheFirstAnswerHoldsWhenTheToggleChangesLater) {
  mass_test::InFreshProcess([] {
    FeatureToggleManager::GetInstance().SetState(kToggle, "On");
    EXPECT_FALSE(Kora::Mass::FeatureToggleUtils::IsEnabled());
    FeatureToggleManager::GetInstance().SetState(kToggle, "Off");
    EXPECT_FALSE(Kora::Mass::FeatureToggleUtils::IsEnabled());
    // The host toggle itself follows its state; only the switch is fixed.
    EXPECT_FALSE(Kora::Toggles::Mass_EnableLegacyAssyWeightMgmt::IsEnabled());
  });
  mass_test::InFreshProcess([] {
    EXPECT_TRUE(Kora::Mass::FeatureToggleUtils::IsEnabled());
    FeatureToggleManager::GetInstance().SetState(kToggle, "On");
    EXPECT_TRUE(Kora::Mass::FeatureToggleUtils::IsEnabled());
    EXPECT_TRUE(Kora::Toggles::Mass_EnableLegacyAssyWeightMgmt::IsEnabled());
  });
}

TEST(WeightManagementSwitch, TheToggleIsRegisteredWithTheManagerOnFirstAsk) {
  mass_test::InFreshProcess([] {
    FeatureToggleManager::GetInstance().Reset();
    EXPECT_FALSE(FeatureToggleManager::GetInstance().IsToggleRegistered(kToggle));
    EXPECT_FALSE(Kora::Toggles::Mass_EnableLegacyAssyWeightMgmt::IsEnabled());
    EXPECT_TRUE(FeatureToggleManager::GetInstance().IsToggleRegistered(kToggle));
  });
}

}  // namespace
