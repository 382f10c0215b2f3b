// The host's modelling distance tolerance (process-wide).
#include <kora/error.h>
#include <kora/toler.h>

#include <cmath>

namespace {
double g_distance_tol = TOLER_DEFAULT_DISTANCE_TOL;
}  // namespace

double TOLER_ask_distance_tol() { return g_distance_tol; }
double TOLER_ask_angular_tol() { return TOLER_DEFAULT_ANGULAR_TOL; }

// Returns the former value so that a caller can restore it afterwards. Zero, negative, infinite
// and NaN values raise an error and are not stored.
double TOLER_set_distance_tol(double tolerance) {
  if (!std::isfinite(tolerance) || tolerance <= 0.0) {
    ERROR_raise(__FILE__, __LINE__, TOLER_ERR_BAD_TOLERANCE, "Invalid distance tolerance %g", tolerance);
  }
  const double former = g_distance_tol;
  g_distance_tol = tolerance;
  return former;
}
