// The weight management switch: the new weight management (records with value-type slots) or the
// legacy assembly weight management, fixed for the process at the first ask.
#pragma once

#include <brakka_export.h>

namespace Kora::Toggles {

// The host feature toggle "Mass_EnableLegacyAssyWeightMgmt" (type "Production"): registered with
// the host's toggle manager on the first call; true while its state is "On".
class BRAKKA_EXPORT Mass_EnableLegacyAssyWeightMgmt {
 public:
  Mass_EnableLegacyAssyWeightMgmt() = delete;
  static bool IsEnabled();
};

}  // namespace Kora::Toggles

namespace Kora::Mass {

class BRAKKA_EXPORT FeatureToggleUtils {
 public:
  FeatureToggleUtils() = delete;
  // True: the new weight management is in force; false: the legacy one. The toggle is asked once,
  // on the first call in the process; later calls return the same answer.
  static bool IsEnabled();
};

}  // namespace Kora::Mass
