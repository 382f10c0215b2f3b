// Evaluator B-curves of curve entities and the shape comparison of two evaluator B-curves.
#include <kora/curve_entities.h>
#include <kora/error.h>
#include <kora/evaluators.h>

#include <algorithm>
#include <cmath>
#include <vector>

BCURVE_DATA* ev091u(tag_t curve) {
  const Kora::CurveEntity& c = CURVE_ask_entity(curve);
  if (c.askEntityType() != CURVE_TYPE_SPLINE && c.askEntityType() != CURVE_TYPE_BCURVE) {
    ERROR_raise(__FILE__, __LINE__, CURVE_ERR_NOT_CURVE, "Curve %u is neither a spline nor a B-curve", curve);
  }
  const CURVE_bcurve_s& b = c.bcurve;
  std::vector<double> poles(b.poles);
  for (int i = 0; i < b.n_poles; ++i) {
    const double w = poles[4 * i + 3];
    for (int k = 0; k < 3; ++k) poles[4 * i + k] /= w;
  }
  BCURVE_DATA* out = BCEV_from_bcurve_data_uw(b.order, b.n_poles, b.knots.data(), poles.data());
  if (out == nullptr) {
    ERROR_raise(__FILE__, __LINE__, CURVE_ERR_BAD_DATA, "Curve %u holds no usable B-curve record", curve);
  }
  out->is_periodic = b.periodic;
  return out;
}

bool BCEV_is_different_bcurve(const BCURVE_DATA* a, const BCURVE_DATA* b, double tolerance) {
  if (a == nullptr || b == nullptr || a->order < 2 || b->order < 2) return true;
  const int spans = std::max({1, a->n_poles - a->order + 1, b->n_poles - b->order + 1});
  const int samples = 8 * spans;
  const double a0 = a->knots[a->order - 1], a1 = a->knots[a->n_poles];
  const double b0 = b->knots[b->order - 1], b1 = b->knots[b->n_poles];
  for (int i = 0; i <= samples; ++i) {
    const double f = static_cast<double>(i) / samples;
    double p[3], q[3];
    if (!BCEV_evaluate(a, a0 + f * (a1 - a0), 0, p) || !BCEV_evaluate(b, b0 + f * (b1 - b0), 0, q)) return true;
    const double d = std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) +
                               (p[2] - q[2]) * (p[2] - q[2]));
    if (!(d <= tolerance)) return true;
  }
  return false;
}
