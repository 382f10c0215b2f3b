// Parallel and perpendicular tests of two vectors of the host's geometry library.
#include <kora/vec3.h>

#include <cmath>

// Tests the angle between two vectors, dividing by both lengths so that the tolerance bounds its
// sine (parallel) or cosine (perpendicular) whatever their sizes. Opposite vectors count as
// parallel.
bool VEC3_is_parallel(const double a[3], const double b[3], double tolerance) {
  const double cross[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  const double la = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
  const double lb = std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
  if (!(la > 0.0) || !(lb > 0.0)) return false;
  const double lc = std::sqrt(cross[0] * cross[0] + cross[1] * cross[1] + cross[2] * cross[2]);
  return lc / (la * lb) <= tolerance;
}

bool VEC3_is_perpendicular(const double a[3], const double b[3], double tolerance) {
  const double la = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
  const double lb = std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
  // A zero vector is perpendicular to everything, yet VEC3_is_parallel finds it parallel to
  // nothing.
  if (!(la > 0.0) || !(lb > 0.0)) return true;
  return std::fabs(a[0] * b[0] + a[1] * b[1] + a[2] * b[2]) / (la * lb) <= tolerance;
}
