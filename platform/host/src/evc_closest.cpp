// Nearest places on curve evaluators: along a curve within its limits, or along the curve as it
// runs on past them (the projection that tells whether a point lies beside the curve at all).
#include <kora/curve_entities.h>
#include <kora/evc.h>
#include <kora/hgeom.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

constexpr double kTwoPi = 6.283185307179586;

using Eval = std::function<void(double, double[3])>;

double Distance2(const double a[3], const double b[3]) {
  double d = 0.0;
  for (int i = 0; i < 3; ++i) d += (a[i] - b[i]) * (a[i] - b[i]);
  return d;
}

double Dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The parameter in [lo, hi] nearest the point: the best of `samples` + 1 even steps, refined by
// golden-section search between its neighbours.
double Nearest(const Eval& eval, double lo, double hi, int samples, const double point[3]) {
  if (!(hi > lo)) return lo;
  double best = lo, best_d = INFINITY;
  const double step = (hi - lo) / samples;
  for (int i = 0; i <= samples; ++i) {
    const double t = i == samples ? hi : lo + i * step;
    double p[3];
    eval(t, p);
    const double d = Distance2(p, point);
    if (d < best_d) best_d = d, best = t;
  }
  double a = std::max(lo, best - step), b = std::min(hi, best + step);
  const double g = 0.6180339887498949;
  auto f = [&](double t) {
    double p[3];
    eval(t, p);
    return Distance2(p, point);
  };
  double c = b - g * (b - a), d = a + g * (b - a), fc = f(c), fd = f(d);
  for (int i = 0; i < 100 && b - a > 1e-15 * (1.0 + std::fabs(a)); ++i) {
    if (fc < fd) {
      b = d, d = c, fd = fc, c = b - g * (b - a), fc = f(c);
    } else {
      a = c, c = d, fc = fd, d = a + g * (b - a), fd = f(d);
    }
  }
  const double t = 0.5 * (a + b);
  return f(t) <= best_d ? t : best;
}

// Model point to the coordinates of a frame whose rows are orthonormal axes.
void ToFrame(const double matrix[9], const double p[3], double f[3]) {
  for (int r = 0; r < 3; ++r) f[r] = Dot(matrix + 3 * r, p);
}

}  // namespace

void EVC_ask_curve_limits(const QF_CURVE_struct_s* evaluator, double limits[2]) {
  limits[0] = evaluator->limits[0];
  limits[1] = evaluator->limits[1];
}

void EVC_ask_closest_point(const QF_CURVE_struct_s* evaluator, int algorithm, const double point[3], double* t,
                           double closest[3]) {
  const bool continued = algorithm == EVC_CLOSEST_CONTINUED;
  const double lo = evaluator->limits[0], hi = evaluator->limits[1];
  const Eval eval = [evaluator](double s, double p[3]) { EVC_evaluate(evaluator, s, p); };
  double s = lo;
  if (evaluator->curve_type == EVC_CURVE_POINT) {
    s = 0.0;
  } else if (evaluator->num_poles > 0) {
    const int spans = std::max(1, evaluator->num_poles - evaluator->order + 1);
    s = Nearest(eval, lo, hi, 16 * spans, point);
    if (continued && hi > lo) {
      // Beyond an end the curve runs on along its end tangent, parameter for parameter.
      const bool at_start = s - lo <= 1e-6 * (hi - lo), at_end = hi - s <= 1e-6 * (hi - lo);
      if (at_start || at_end) {
        // The end tangent by a second-order one-sided difference.
        const double end = at_start ? lo : hi, h = (at_start ? 1e-4 : -1e-4) * (hi - lo);
        double e[3], q[3], r[3], tangent[3], away[3];
        eval(end, e);
        eval(end + h, q);
        eval(end + 2 * h, r);
        for (int i = 0; i < 3; ++i) tangent[i] = (4 * q[i] - 3 * e[i] - r[i]) / (2 * h), away[i] = point[i] - e[i];
        const double n2 = Dot(tangent, tangent);
        const double along = n2 > 0.0 ? Dot(away, tangent) / n2 : 0.0;
        if ((at_start && along < 0.0) || (at_end && along > 0.0)) {
          *t = end + along;
          for (int i = 0; i < 3; ++i) closest[i] = e[i] + along * tangent[i];
          return;
        }
      }
    }
  } else if (evaluator->curve_type == EVC_CURVE_LINE) {
    const Kora::CurveEntity& c = CURVE_ask_entity(evaluator->entity);
    double d[3], away[3];
    for (int i = 0; i < 3; ++i) d[i] = c.end[i] - c.start[i], away[i] = point[i] - c.start[i];
    const double n2 = Dot(d, d);
    s = n2 > 0.0 ? Dot(away, d) / n2 : 0.0;
    if (!continued) s = std::clamp(s, lo, hi);
  } else if (evaluator->curve_type == EVC_CURVE_ARC) {
    const Kora::CurveEntity& c = CURVE_ask_entity(evaluator->entity);
    double f[3];
    ToFrame(c.matrix, point, f);
    const double x = f[0] - c.centre[0], y = f[1] - c.centre[1];
    s = x == 0.0 && y == 0.0 ? lo : std::atan2(y, x);
    while (s < lo) s += kTwoPi;
    while (s >= lo + kTwoPi) s -= kTwoPi;
    if (!continued && s > hi) {
      double a[3], b[3];
      eval(lo, a);
      eval(hi, b);
      s = Distance2(a, point) <= Distance2(b, point) ? lo : hi;
    }
  } else if (evaluator->curve_type == EVC_CURVE_ELLIPSE) {
    s = continued ? Nearest(eval, lo, lo + kTwoPi, 256, point) : Nearest(eval, lo, hi, 128, point);
  } else {
    const double w = continued ? hi - lo : 0.0;
    s = Nearest(eval, lo - w, hi + w, 192, point);
  }
  *t = s;
  eval(s, closest);
}
