// The comparison's debug gate: the environment variable read through one object made on first use,
// its expected value read by name from the customer defaults.
#include "compare/qy_debug_gate.h"

#include <kora/env.h>
#include <kora/pman.h>

#include <string>

namespace Kora::QY {

int CheckDebugGate() {
  // Made once, safely against concurrent first calls, and kept for the life of the library.
  static const Kora::System::EnvironmentVariable gate(kDebugGateVariable);
  if (!gate.IsSet()) return 2;
  std::string expected;
  if (PMAN_get_string(kDebugGateDefault, &expected) != 0 || expected.empty()) expected = "8170293";
  return gate.HasValueNoCase(expected) ? 0 : 3;
}

}  // namespace Kora::QY
