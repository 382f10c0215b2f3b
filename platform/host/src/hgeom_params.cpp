// Periodic parameters, line clipping, the drafting point mapping and point inversion on curve
// entities through their evaluators.
#include <kora/evc.h>
#include <kora/hgeom_params.h>
#include <kora/legacy_math.h>

#include <algorithm>
#include <cmath>

void h0063(const double* parameter, const double* low, const double* high, const double* period, double* result,
           int* changed) {
  double t = *parameter;
  *changed = 0;
  *result = t;
  const double p = *period;
  if (!(p > 0.0) || !std::isfinite(t)) return;
  const double tol = 1e-10 * std::max(1.0, p);
  if (t >= *low - tol && t <= *high + tol) return;
  const double shifted = t - std::floor((t - *low) / p) * p;
  *result = std::min(std::max(shifted, *low), *low + p);
  *changed = 1;
}

void hp6357(const double p0[3], const double p1[3], const double box[6], int* n_segments, double t[2]) {
  double lo = -INFINITY, hi = INFINITY;
  *n_segments = 0;
  for (int k = 0; k < 3; ++k) {
    const double d = p1[k] - p0[k];
    if (d == 0.0) {
      if (p0[k] < box[k] || p0[k] > box[k + 3]) return;
      continue;
    }
    double a = (box[k] - p0[k]) / d, b = (box[k + 3] - p0[k]) / d;
    if (a > b) std::swap(a, b);
    lo = std::max(lo, a);
    hi = std::min(hi, b);
  }
  if (!(lo <= hi) || !std::isfinite(lo) || !std::isfinite(hi)) return;
  *n_segments = 1;
  t[0] = lo;
  t[1] = hi;
}

void map02(const double in[3], double out[3]) { map13(in, out); }

void em36(const tag_t* curve, const double point[3], double* t) {
  EVC_evaluator_ptr ev(EVC_initialize(*curve));
  const double a = ev->limits[0], b = ev->limits[1];
  auto dist2 = [&](double s) {
    double q[3];
    EVC_evaluate(ev.get(), s, q);
    const double dx = q[0] - point[0], dy = q[1] - point[1], dz = q[2] - point[2];
    return dx * dx + dy * dy + dz * dz;
  };
  constexpr int kSamples = 256;
  int best = 0;
  double best_d = dist2(a);
  for (int i = 1; i <= kSamples; ++i) {
    const double d = dist2(a + (b - a) * i / kSamples);
    if (d < best_d) {
      best_d = d;
      best = i;
    }
  }
  // The foot of the perpendicular between the samples either side of the best: where the chord to
  // the point turns square to the curve (bisection on the sign of that product).
  double lo = a + (b - a) * std::max(0, best - 1) / kSamples,
         hi = a + (b - a) * std::min(kSamples, best + 1) / kSamples;
  const double h = 1e-7 * std::max(std::fabs(b - a), 1e-12);
  auto slope = [&](double s) {
    double q[3], q0[3], q1[3];
    EVC_evaluate(ev.get(), s, q);
    EVC_evaluate(ev.get(), s - h, q0);
    EVC_evaluate(ev.get(), s + h, q1);
    double g = 0.0;
    for (int k = 0; k < 3; ++k) g += (q[k] - point[k]) * (q1[k] - q0[k]);
    return g;
  };
  double g_lo = slope(lo), g_hi = slope(hi);
  if (g_lo >= 0.0 || g_hi <= 0.0) {
    *t = a + (b - a) * best / kSamples;
    return;
  }
  for (int i = 0; i < 200 && hi - lo > 1e-15 * std::max(1.0, std::fabs(hi)); ++i) {
    const double mid = 0.5 * (lo + hi);
    if (slope(mid) < 0.0) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  *t = 0.5 * (lo + hi);
}
