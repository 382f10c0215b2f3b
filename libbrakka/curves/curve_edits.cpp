// Edits of existing curve entities: the replacement of a B-curve entity's data.
#include <curve_edits.h>
#include <es_curve_records.h>
#include <kora/curve_entities.h>
#include <kora/evaluators.h>
#include <kora/legacy_math.h>

#include <cmath>
#include <vector>

void j0990c(tag_t curve, const BCURVE_DATA* bcurve) {
  const int n = bcurve->n_poles;
  std::vector<double> poles;
  poles.reserve(4 * static_cast<size_t>(n));
  bool polynomial = true;
  for (int i = 0; i < n; ++i) {
    const double* p = bcurve->poles.data() + 4 * i;
    poles.insert(poles.end(), {p[0] * p[3], p[1] * p[3], p[2] * p[3], p[3]});
    polynomial = polynomial && p[3] == 1.0;
  }
  if (CURVE_is_curve(curve)) {
    // The entity store's own B-curves keep their record whole; closure follows from the poles.
    CURVE_bcurve_s data;
    data.n_poles = n;
    data.order = bcurve->order;
    data.knots = bcurve->knots;
    data.periodic = bcurve->is_periodic;
    data.polynomial = polynomial ? 1 : 0;
    data.poles = std::move(poles);
    CURVE_edit_bcurve(curve, data);
    return;
  }
  bool closed = bcurve->is_periodic != 0;
  if (!closed && n > 0) {
    const double* first = bcurve->poles.data();
    const double* last = bcurve->poles.data() + 4 * (n - 1);
    const double d = std::sqrt((first[0] - last[0]) * (first[0] - last[0]) + (first[1] - last[1]) * (first[1] - last[1]) +
                               (first[2] - last[2]) * (first[2] - last[2]));
    closed = d <= EQ_ask_length_tolerance();
  }
  es0941(&curve, n, bcurve->order, bcurve->is_periodic ? 1 : 0, closed ? 1 : 0, bcurve->knots.data(), poles.data());
}
