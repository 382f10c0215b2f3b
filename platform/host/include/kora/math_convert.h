// Conversions of the host's mathematics library between real and whole numbers.
#pragma once

#include <cmath>
#include <cstdint>

namespace Kora::Math {

// The whole part of a real as a 32-bit integer, held at the integer's range (a value past it is no
// wrap-around of sign), with not-a-number giving 0.
inline int32_t TruncateToInt32(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return INT32_MAX;
  if (value <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(value);
}

}  // namespace Kora::Math
