// Curve evaluators of kernel curves and edges (B-curves of the kernel in model units), the
// re-interpolation setting, and the surface evaluators of kernel faces with a tolerance.
#include <gemkor/gemkor.h>
#include <gemkor/qw_geom_make.h>
#include <kora/kfp.h>
#include <kora/legacy_commons.h>

#include <algorithm>
#include <memory>

namespace {

KFP_reinterpolation_s g_setting;

struct KernelMemory {
  explicit KernelMemory(void* p) : p_(p) {}
  ~KernelMemory() { QW_MEMORY_free(p_); }
  KernelMemory(const KernelMemory&) = delete;
  KernelMemory& operator=(const KernelMemory&) = delete;
  void* p_;
};

struct KernelEntity {
  explicit KernelEntity(int tag) : tag_(tag) {}
  ~KernelEntity() {
    if (tag_ != 0) QW_ENTITY_delete(1, &tag_);
  }
  KernelEntity(const KernelEntity&) = delete;
  KernelEntity& operator=(const KernelEntity&) = delete;
  int tag_;
};

}  // namespace

KFP_reinterpolation_s kfp_ask_reinterpolation() { return g_setting; }

void kfp_set_reinterpolation(const KFP_reinterpolation_s& setting) { g_setting = setting; }

QF_CURVE_struct_s* kfp_crv(int kernel_curve, const double interval[2]) {
  return kfp_crv_scaled(kernel_curve, interval, qxsfac.kernel_to_model);
}

QF_CURVE_struct_s* kfp_crv_scaled(int kernel_curve, const double interval[2], double kernel_to_model) {
  const double to_model = kernel_to_model;
  const double fit = g_setting.mode == 3 && g_setting.tolerance > 0.0 ? g_setting.tolerance : 1e-6;
  QW_INTERVAL_s range{{std::min(interval[0], interval[1]), std::max(interval[0], interval[1])}};
  int bcurve = 0;
  if (QW_CURVE_make_bcurve(kernel_curve, &range, fit / to_model, &bcurve) != 0 || bcurve == 0) return nullptr;
  KernelEntity keep(bcurve);
  QW_BCURVE_sf_s sf;
  if (QW_BCURVE_ask(bcurve, &sf) != 0) return nullptr;
  KernelMemory v(sf.vertex), m(sf.knot_mult), k(sf.knot);
  auto ev = std::make_unique<QF_CURVE_struct_s>();
  ev->curve_type = EVC_CURVE_BCURVE;
  ev->limits[0] = range.value[0];
  ev->limits[1] = range.value[1];
  ev->num_poles = sf.n_vertices;
  ev->order = sf.degree + 1;
  ev->is_periodic = sf.is_periodic ? 1 : 0;
  for (int i = 0; i < sf.n_knots; ++i) ev->knots.insert(ev->knots.end(), sf.knot_mult[i], sf.knot[i]);
  const int dim = sf.vertex_dim;
  for (int i = 0; i < sf.n_vertices; ++i) {
    const double* p = sf.vertex + dim * i;
    const double w = dim == 4 ? p[3] : 1.0;
    // Rational vertices come homogeneous (x w, y w, z w, w), as the record keeps them.
    ev->poles.insert(ev->poles.end(), {p[0] * to_model, p[1] * to_model, p[2] * to_model, w});
  }
  ev->is_polynomial = 1;
  for (int i = 0; i < sf.n_vertices; ++i) {
    if (ev->poles[4 * i + 3] != 1.0) ev->is_polynomial = 0;
  }
  return EVC_adopt(std::move(ev));
}

QF_CURVE_struct_s* kfp_qg_edge_ev(int kernel_edge) {
  int curve = 0;
  if (QW_EDGE_ask_curve(kernel_edge, &curve) != 0 || curve == 0) return nullptr;
  QW_INTERVAL_s interval{};
  if (QW_CURVE_ask_interval(curve, &interval) != 0) return nullptr;
  return kfp_crv(curve, interval.value);
}

void kfp_reverse_crv(QF_CURVE_struct_s* evaluator) {
  if (evaluator == nullptr || evaluator->num_poles < 1) return;
  // t -> a + b - t over the knot vector keeps the limits [a, b] of the curve.
  const double a = evaluator->limits[0], b = evaluator->limits[1];
  std::vector<double>& knots = evaluator->knots;
  std::reverse(knots.begin(), knots.end());
  for (double& t : knots) t = a + b - t;
  std::vector<double>& poles = evaluator->poles;
  const int n = evaluator->num_poles;
  for (int i = 0; i < n / 2; ++i) {
    for (int k = 0; k < 4; ++k) std::swap(poles[4 * i + k], poles[4 * (n - 1 - i) + k]);
  }
}

SURF* ev70u0_qg(const int* kernel_face, const double* tolerance) {
  (void)tolerance;
  return ev70u0p(kernel_face);
}
