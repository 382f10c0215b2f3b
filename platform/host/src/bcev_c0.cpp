// The evaluator's B-curve test, curve structures holding B-curves and their break at the points
// where they are only position-continuous.
#include <kora/bcev_c0.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// Gate for the conversions below: finite, non-decreasing knots, a domain of positive length,
// finite coordinates and positive weights.
bool Usable(const BCURVE_DATA* c) {
  if (!c || c->order < 2 || c->n_poles < c->order) return false;
  const size_t nk = static_cast<size_t>(c->n_poles + c->order);
  // The array sizes are tested before the loops index into them, since the counts in the record
  // need not match the arrays.
  if (c->knots.size() < nk || c->poles.size() < 4 * static_cast<size_t>(c->n_poles)) return false;
  for (size_t i = 0; i < nk; ++i) {
    if (!std::isfinite(c->knots[i]) || (i > 0 && c->knots[i] < c->knots[i - 1])) return false;
  }
  // The domain runs from knot order - 1 to knot n_poles; with order 4 and 6 poles that is knots[3]
  // to knots[6].
  if (!(c->knots[static_cast<size_t>(c->n_poles)] > c->knots[static_cast<size_t>(c->order - 1)])) return false;
  for (int i = 0; i < c->n_poles; ++i) {
    const double* p = c->poles.data() + 4 * i;
    // Written as a negated comparison so that a NaN weight fails as well.
    if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]) || !(p[3] > 0.0)) return false;
  }
  return true;
}

// The B-curve data of a curve structure's record (Cartesian poles); null without a record.
BCURVE_DATA* DataOf(const QF_CURVE_struct_s* s) {
  if (!s || s->num_poles < 1 || s->order < 2) return nullptr;
  std::vector<double> poles(s->poles.begin(), s->poles.end());
  if (poles.size() < 4 * static_cast<size_t>(s->num_poles) ||
      s->knots.size() < static_cast<size_t>(s->num_poles + s->order)) {
    return nullptr;
  }
  // The record stores weighted coordinates and the evaluator data plain ones: (4, 2, 0, 2) becomes
  // (2, 1, 0, 2). A weight that is not positive stops the conversion before the division.
  for (int i = 0; i < s->num_poles; ++i) {
    double* p = poles.data() + 4 * i;
    if (!(p[3] > 0.0)) return nullptr;
    for (int c = 0; c < 3; ++c) p[c] /= p[3];
  }
  BCURVE_DATA* out = BCEV_from_bcurve_data_uw(s->order, s->num_poles, s->knots.data(), poles.data());
  if (out) out->is_periodic = s->is_periodic;
  return out;
}

}  // namespace

void em0919(const BCURVE_DATA* curve, int* status) {
  if (status) *status = Usable(curve) ? 0 : -1;
}

// Builds a curve structure from evaluator data, the reverse of DataOf: coordinates are multiplied
// by their weights again. The arrays are copied, so the input can be freed afterwards. Unusable
// data gives null.
QF_CURVE_struct_s* ev09p1(const BCURVE_DATA* curve) {
  if (!Usable(curve)) return nullptr;
  auto s = std::make_unique<QF_CURVE_struct_s>();
  s->curve_type = EVC_CURVE_BCURVE;
  s->num_poles = curve->n_poles;
  s->order = curve->order;
  s->knots.assign(curve->knots.begin(), curve->knots.begin() + curve->n_poles + curve->order);
  s->is_periodic = curve->is_periodic;
  s->is_polynomial = 1;
  for (int i = 0; i < curve->n_poles; ++i) {
    const double* p = curve->poles.data() + 4 * i;
    s->poles.insert(s->poles.end(), {p[0] * p[3], p[1] * p[3], p[2] * p[3], p[3]});
    // One weight further than 1e-12 from 1 is enough to make the curve rational.
    if (std::fabs(p[3] - 1.0) > 1e-12) s->is_polynomial = 0;
  }
  s->limits[0] = curve->knots[static_cast<size_t>(curve->order - 1)];
  s->limits[1] = curve->knots[static_cast<size_t>(curve->n_poles)];
  return EVC_adopt(std::move(s));
}

// Cuts the curve at interior knots where only position is continuous. The count is that of the
// break parameters, both ends included, so it is one more than the number of pieces: one interior
// break gives 3 and two pieces. Without usable data it stays 0 and the array null.
void ev_bk_cv_at_c0(const QF_CURVE_struct_s* curve, int* count, QF_CURVE_struct_s*** pieces) {
  if (count) *count = 0;
  if (pieces) *pieces = nullptr;
  BCURVE_DATA* data = DataOf(curve);
  if (!data) return;
  const int k = data->order, n = data->n_poles;
  const double t0 = data->knots[static_cast<size_t>(k - 1)], t1 = data->knots[static_cast<size_t>(n)];
  std::vector<double> breaks{t0};
  for (int i = k; i < n;) {
    int j = i;
    while (j + 1 < n && data->knots[static_cast<size_t>(j + 1)] == data->knots[static_cast<size_t>(i)]) ++j;
    const double t = data->knots[static_cast<size_t>(i)];
    // A knot repeated order - 1 times, the degree, leaves just position continuity: three equal
    // knots for order 4. The strict comparisons keep repeated end knots from making pieces of zero
    // length.
    if (j - i + 1 >= k - 1 && t > t0 && t < t1) breaks.push_back(t);
    i = j + 1;
  }
  breaks.push_back(t1);
  const int c = static_cast<int>(breaks.size());
  auto** out = static_cast<QF_CURVE_struct_s**>(evallo(sizeof(QF_CURVE_struct_s*) * static_cast<size_t>(c - 1),
                                                       "ev_bk_cv_at_c0"));
  if (!out) {
    ev0952(&data);
    return;
  }
  for (int i = 0; i + 1 < c; ++i) {
    BCURVE_DATA* part = nullptr;
    // Two breaks are merely the ends, so the whole curve is converted without cutting.
    if (c == 2) {
      out[i] = ev09p1(data);
      continue;
    }
    int status = 0;
    em0941(data, &breaks[static_cast<size_t>(i)], &breaks[static_cast<size_t>(i) + 1], &part, &status);
    // A piece that could not be cut leaves a null entry, so the array keeps its length and readers
    // must test each entry.
    out[i] = status == 0 ? ev09p1(part) : nullptr;
    ev0952(&part);
  }
  ev0952(&data);
  if (count) *count = c;
  if (pieces) {
    *pieces = out;
  } else {
    // A caller that wants just the count receives no array, so the pieces and the array are
    // released here.
    for (int i = 0; i + 1 < c; ++i) EVC_free(out[i]);
    evfree(out, "ev_bk_cv_at_c0");
  }
}
