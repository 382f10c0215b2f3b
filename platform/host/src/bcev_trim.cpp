// Evaluator curves trimmed to an interval: clamped by knot insertion, then given the parameter
// range [0, 1].
#include <kora/bcev_trim.h>

#include <algorithm>
#include <cmath>

// Clears trimmed and sets the error status before the checks, so a refusal or a failed copy leaves
// null and BCEV_ERR_BAD_INTERVAL. Clamping and rescaling touch only the copy.
void em0941(const BCEV_bcurve_uw_s* curve, const double* t0, const double* t1, BCEV_bcurve_uw_s** trimmed,
            int* status) {
  if (trimmed) *trimmed = nullptr;
  if (status) *status = BCEV_ERR_BAD_INTERVAL;
  if (!curve || !t0 || !t1 || !trimmed || curve->order < 2) return;
  // The domain runs from knots[order - 1] to knots[n_poles]: with order 4 and 6 poles, knots[3] to
  // knots[6].
  const double lo = curve->knots[curve->order - 1], hi = curve->knots[curve->n_poles];
  const double eps = 1e-12 * std::max(1.0, hi - lo);
  if (!(*t1 > *t0) || *t0 < lo - eps || *t1 > hi + eps) return;
  BCEV_bcurve_uw_s* copy =
      BCEV_from_bcurve_data_uw(curve->order, curve->n_poles, curve->knots.data(), curve->poles.data());
  if (!copy) return;
  copy->is_polynomial = curve->is_polynomial;
  const double limits[2] = {std::max(*t0, lo), std::min(*t1, hi)};
  // An end already at the domain's end within eps needs no clamping.
  if (limits[0] > lo + eps || limits[1] < hi - eps) BCEV_clamp_bcurve_ends_uw(copy, limits);
  const double a = limits[0], span = limits[1] - limits[0];
  // Trimmed to 3..5, knot 4 becomes (4 - 3) / 2 = 0.5.
  for (double& k : copy->knots) k = (k - a) / span;
  *trimmed = copy;
  if (status) *status = 0;
}

void ev0952(BCEV_bcurve_uw_s** curve) {
  if (!curve || !*curve) return;
  BCEV_free_bcurve_uw(*curve);
  *curve = nullptr;
}
