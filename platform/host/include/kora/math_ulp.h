// Comparison tolerances of the host's mathematics library.
#pragma once

namespace Kora::Math {

// The tolerance within which two doubles count as equal: four units in the last place of the
// larger magnitude (of the smallest normal double for values at or near zero).
double GetULPTolerance(double a, double b);

}  // namespace Kora::Math
