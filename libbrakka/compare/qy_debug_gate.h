// The debug gate of the comparison entries: they run only when the environment variable
// QV_07041776 holds, ignoring case, the value of the customer default
// "PartCompare_DebugGateValue" (8170293 unless the site's defaults name another).
#pragma once

namespace Kora::QY {

constexpr const char* kDebugGateVariable = "QV_07041776";
constexpr const char* kDebugGateDefault = "PartCompare_DebugGateValue";

// 0 when the gate is open, 2 when the variable is not set, 3 when it holds another value.
int CheckDebugGate();

}  // namespace Kora::QY
