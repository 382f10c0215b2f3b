// Curve evaluators of kernel curves and edges (B-curves of the kernel in model units), the
// re-interpolation setting, and the surface evaluators of kernel faces with a tolerance.
#include <gemkor/gemkor.h>
#include <gemkor/ki.h>
#include <gemkor/ki_bsurf.h>
#include <gemkor/qw_geom_make.h>
#include <kora/evaluators.h>
#include <kora/kfp.h>
#include <kora/legacy_commons.h>

#include <algorithm>
#include <memory>
#include <vector>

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

// Deletes the legacy lists of a B-spline form however the reading ends.
struct LegacyLists {
  int lists[4] = {0, 0, 0, 0};  // poles, u knots, v knots, properties
  ~LegacyLists() {
    for (int list : lists) {
      int ifail = 0;
      if (list != 0) KI_delist(&list, &ifail);
    }
  }
};

// An evaluator block of `count` doubles read from a legacy real list, with room for `room`.
double* ReadBlock(int list, int count, int room, const char* label) {
  auto* block = static_cast<double*>(evallo(sizeof(double) * static_cast<size_t>(std::max(room, 1)), label));
  int ifail = 0;
  const int first = 1;
  if (block != nullptr && count > 0) KI_gtrlli(&list, &first, &count, block, &ifail);
  if (block != nullptr && ifail == 0) return block;
  evfree(block, label);
  return nullptr;
}

// The evaluator's record of a kernel B-surface in model units: a periodic direction with its knots
// completed past the domain and its first poles repeated after its last (the host's periodic
// form). Null when the kernel gives no B-spline form.
BSURF_DATA* BsurfaceRecord(int surface, double to_model) {
  LegacyLists legacy;
  int dim = 0, ku = 0, kv = 0, nu = 0, nv = 0, n_properties = 0, ifail = 0;
  KI_oubsps(&surface, &legacy.lists[0], &dim, &ku, &kv, &nu, &nv, &legacy.lists[1], &legacy.lists[2],
            &legacy.lists[3], &n_properties, &ifail);
  if (ifail != 0 || nu < 1 || nv < 1 || ku < 2 || kv < 2) return nullptr;
  std::vector<int> properties(static_cast<size_t>(std::max(n_properties, 0)));
  const int first = 1;
  if (n_properties > 0) KI_gtinli(&legacy.lists[3], &first, &n_properties, properties.data(), &ifail);
  if (ifail != 0) return nullptr;
  const bool periodic[2] = {std::count(properties.begin(), properties.end(), KI_BSURF_u_periodic) > 0,
                            std::count(properties.begin(), properties.end(), KI_BSURF_v_periodic) > 0};
  const int n[2] = {nu, nv}, k[2] = {ku, kv};
  double* knots[2] = {nullptr, nullptr};
  int extra[2] = {0, 0};
  for (int d = 0; d < 2; ++d) {
    knots[d] = ReadBlock(legacy.lists[1 + d], periodic[d] ? n[d] + 1 : n[d] + k[d], n[d] + 2 * k[d], "ev70u0_qg:knots");
    if (knots[d] == nullptr) {
      evfree(knots[0], "ev70u0_qg:knots");
      return nullptr;
    }
    if (periodic[d]) {
      h0910c(&n[d], &k[d], knots[d], &extra[d]);
    } else {
      h0910(&n[d], &k[d], knots[d]);
    }
  }
  const int row_length = nu + extra[0], n_rows = nv + extra[1];
  double* vertices = ReadBlock(legacy.lists[0], nu * nv * dim, nu * nv * dim, "ev70u0_qg:vertices");
  auto* block = static_cast<double*>(evallo(sizeof(double) * 4 * row_length * n_rows, "ev70u0_qg:poles"));
  auto** rows = static_cast<double**>(evallo(sizeof(double*) * n_rows, "ev70u0_qg:rows"));
  BSURF_DATA* data = nullptr;
  if (vertices != nullptr && block != nullptr && rows != nullptr) {
    for (int r = 0; r < n_rows; ++r) {
      rows[r] = block + 4 * static_cast<size_t>(r) * row_length;
      for (int i = 0; i < row_length; ++i) {
        // The repeated rows and poles of a periodic direction are its first ones again.
        const double* p = vertices + dim * ((r % nv) * nu + i % nu);
        const double w = dim == 4 ? p[3] : 1.0;
        double* q = rows[r] + 4 * i;
        for (int c = 0; c < 3; ++c) q[c] = to_model * w * p[c];
        q[3] = w;
      }
    }
    const int header[6] = {row_length, n_rows, ku, kv, periodic[0] ? 1 : 0, periodic[1] ? 1 : 0};
    data = ev43p0(header, knots[0], knots[1], rows);
  }
  evfree(vertices, "ev70u0_qg:vertices");
  if (data == nullptr) {
    evfree(block, "ev70u0_qg:poles");
    evfree(rows, "ev70u0_qg:rows");
    evfree(knots[0], "ev70u0_qg:knots");
    evfree(knots[1], "ev70u0_qg:knots");
  }
  return data;
}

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
  SURF* evaluator = ev70u0p(kernel_face);
  if (evaluator == nullptr || evaluator->surface_type != EVS_SURFACE_BSURFACE) return evaluator;
  auto* data = static_cast<EVS_kernel_surface_s*>(evaluator->data);
  int cls = 0;
  if (QW_ENTITY_ask_class(data->surface, &cls) == 0 && cls == QW_CLASS_bsurf) {
    data->bsurface = BsurfaceRecord(data->surface, data->kernel_to_model);
  }
  return evaluator;
}
