// Helpers the two effectivity builders share: rows and tables of unit ranges, and the system-log
// report of conversion errors.
#pragma once

#include <kora/dm_effectivity.h>

#include <utility>
#include <vector>

namespace Kora::GatewayJA::effectivity {

// One table of one row per range (context type 1, last unit in the given unit mode).
DataManagement::Core::EffectivityTablePtr TableOf(const std::vector<std::pair<int, int>>& ranges, int unit_mode,
                                                  const std::shared_ptr<DataManagement::IApplicationModel>& model);
// Writes the reported errors to the system log under the header; nothing when there are none.
void ReportErrors(const char* header, const DataManagement::OperationError& error);

}  // namespace Kora::GatewayJA::effectivity
