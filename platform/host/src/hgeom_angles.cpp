// The host's legacy angle helpers: polar angles in a frame and ellipse parameters of points.
#include <kora/hgeom_angles.h>
#include <kora/legacy_commons.h>

#include <cmath>

namespace {
constexpr double kTwoPi = 6.283185307179586;

double Turn(double x, double y) {
  const double t = EQ_ask_number_tolerance();
  if (std::hypot(x, y) <= t) return 0.0;
  double angle = std::atan2(y, x);
  if (angle < 0.0) angle += kTwoPi;
  return angle >= kTwoPi ? 0.0 : angle;
}
}  // namespace

void h053(const double vector[3], double* angle) { *angle = Turn(vector[0], vector[1]); }

void h264(const double point[3], const double* a, const double* b, double* parameter) {
  if (!(*a > 0.0) || !(*b > 0.0)) {
    *parameter = 0.0;
    return;
  }
  *parameter = Turn(point[0] / *a, point[1] / *b);
}
