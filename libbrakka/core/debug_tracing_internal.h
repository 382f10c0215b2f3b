// Internals of the debug tracing that tests reset between cases.
#pragma once

namespace Kora::Debug {

// Back to the state at load: trace state all 0, token not registered, no hooks, notes off.
void ResetTraceState();

}  // namespace Kora::Debug
