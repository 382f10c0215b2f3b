// B-curves moved onto a new parameter interval: the knots mapped linearly, the vertices kept.
#include <gemkor/qw_entity.h>
#include <gemkor/qw_geom.h>
#include <gemkor/qw_geom_make.h>
#include <gemkor/qw_session.h>

#include <vector>

QW_ERROR_code_t QWP_BCURVE_rescale(int bcurve, const QW_INTERVAL_s* interval, int* rescaled) {
  if (rescaled == nullptr || interval == nullptr) return QW_ERROR_bad_value;
  *rescaled = 0;
  if (!(interval->value[1] > interval->value[0])) return QW_ERROR_bad_value;
  // The curve's own parameter range (inside the knots for a periodic curve) maps onto the interval.
  QW_INTERVAL_s own{};
  QW_ERROR_code_t code = QW_CURVE_ask_interval(bcurve, &own);
  if (code != 0) return code;
  QW_BCURVE_sf_s sf;
  code = QW_BCURVE_ask(bcurve, &sf);
  if (code != 0) return code;
  QW_BCURVE_sf_s out = sf;
  std::vector<double> knots(sf.knot, sf.knot + sf.n_knots);
  const double low = own.value[0];
  const double span = own.value[1] - low;
  if (span > 0.0) {
    const double scale = (interval->value[1] - interval->value[0]) / span;
    for (double& k : knots) k = interval->value[0] + (k - low) * scale;
    out.knot = knots.data();
    code = QW_BCURVE_create(&out, rescaled);
  } else {
    code = QW_ERROR_bad_value;
  }
  QW_MEMORY_free(sf.vertex);
  QW_MEMORY_free(sf.knot_mult);
  QW_MEMORY_free(sf.knot);
  return code;
}
