// Vector utilities of the host's geometry library.
#include <kora/vec3.h>

#include <cmath>

// Scales a vector to length one, or copies it unchanged and returns 0 when its length is zero or
// not above the tolerance.
int VEC3_unitize(const double vector[3], double tolerance, double* magnitude, double unit[3]) {
  const double length = std::sqrt(vector[0] * vector[0] + vector[1] * vector[1] + vector[2] * vector[2]);
  if (magnitude != nullptr) *magnitude = length;
  const bool unitized = length > tolerance && length > 0.0;
  for (int i = 0; i < 3; ++i) unit[i] = unitized ? vector[i] / length : vector[i];
  return unitized ? 1 : 0;
}
