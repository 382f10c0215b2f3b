// The older interface's B-spline form of a B-surface: its standard form turned into kernel lists of
// poles (u fastest), flat knots (one period for a periodic direction) and property tokens.
#include <gemkor/gemkor.h>
#include <gemkor/ki_bsurf.h>
#include <gemkor/qw_geom_make.h>

#include <vector>

namespace {

// Flat knots of distinct knots with multiplicities; a periodic direction keeps one period: the
// knots up to the last, each as often as its multiplicity, and the last once.
std::vector<double> Flat(int n, const int* mults, const double* knots, bool periodic) {
  std::vector<double> out;
  for (int i = 0; i < n; ++i) {
    const int m = periodic && i == n - 1 ? 1 : mults[i];
    out.insert(out.end(), m, knots[i]);
  }
  return out;
}

void RealList(const std::vector<double>& values, int* list, int* ifail) {
  const int type = 10002;
  KI_crlist(&type, list, ifail);
  if (*ifail != 0 || values.empty()) return;
  const int position = 1, count = static_cast<int>(values.size());
  KI_ptrlli(list, &position, &count, values.data(), ifail);
}

}  // namespace

extern "C" void KI_oubsps(const int* surf, int* poles, int* dimension, int* u_order, int* v_order, int* n_u_poles,
                          int* n_v_poles, int* u_knots, int* v_knots, int* properties, int* n_properties, int* ifail) {
  *poles = *u_knots = *v_knots = *properties = 0;
  *n_properties = 0;
  int cls = 0;
  if (QW_ENTITY_ask_class(*surf, &cls) != QW_ERROR_no_errors || cls != QW_CLASS_bsurf) {
    *ifail = QW_ERROR_wrong_class;
    return;
  }
  QW_BSURF_sf_s sf;
  // One period of a periodic direction: the kernel's own form, not the open one.
  *ifail = QW_BSURF__ask_own_form(*surf, &sf);
  if (*ifail != 0) return;
  const bool up = sf.is_u_periodic != QW_LOGICAL_false, vp = sf.is_v_periodic != QW_LOGICAL_false;
  const bool rational = sf.is_rational != QW_LOGICAL_false;
  const int nu = sf.n_u_vertices, nv = sf.n_v_vertices, dim = sf.vertex_dim;
  // The standard form runs v fastest with homogeneous rational vertices; the list runs u fastest
  // with Cartesian coordinates and the weight.
  std::vector<double> values;
  values.reserve(static_cast<size_t>(nu) * nv * dim);
  for (int j = 0; j < nv; ++j) {
    for (int i = 0; i < nu; ++i) {
      const double* v = sf.vertex + (static_cast<size_t>(i) * nv + j) * dim;
      const double w = rational ? v[3] : 1.0;
      for (int k = 0; k < 3; ++k) values.push_back(v[k] / w);
      if (rational) values.push_back(w);
    }
  }
  const std::vector<double> uk = Flat(sf.n_u_knots, sf.u_knot_mult, sf.u_knot, up);
  const std::vector<double> vk = Flat(sf.n_v_knots, sf.v_knot_mult, sf.v_knot, vp);
  for (void* p : {static_cast<void*>(sf.vertex), static_cast<void*>(sf.u_knot_mult), static_cast<void*>(sf.v_knot_mult),
                  static_cast<void*>(sf.u_knot), static_cast<void*>(sf.v_knot)}) {
    QW_MEMORY_free(p);
  }
  std::vector<int> tokens;
  if (up) tokens.push_back(KI_BSURF_u_periodic);
  if (vp) tokens.push_back(KI_BSURF_v_periodic);
  int lists[4] = {0, 0, 0, 0};
  RealList(values, &lists[0], ifail);
  if (*ifail == 0) RealList(uk, &lists[1], ifail);
  if (*ifail == 0) RealList(vk, &lists[2], ifail);
  if (*ifail == 0) {
    const int type = 10001;
    KI_crlist(&type, &lists[3], ifail);
    const int position = 1, count = static_cast<int>(tokens.size());
    if (*ifail == 0 && count > 0) KI_ptinli(&lists[3], &position, &count, tokens.data(), ifail);
  }
  if (*ifail != 0) {
    for (int& l : lists) {
      int ignored = 0;
      if (l != 0) KI_delist(&l, &ignored);
    }
    return;
  }
  *poles = lists[0];
  *u_knots = lists[1];
  *v_knots = lists[2];
  *properties = lists[3];
  *n_properties = static_cast<int>(tokens.size());
  *dimension = rational ? 4 : 3;
  *u_order = sf.u_degree + 1;
  *v_order = sf.v_degree + 1;
  *n_u_poles = nu;
  *n_v_poles = nv;
}

extern "C" void oubsps(const int* surf, int* poles, int* dimension, int* u_order, int* v_order, int* n_u_poles,
                       int* n_v_poles, int* u_knots, int* v_knots, int* properties, int* n_properties, int* ifail) {
  KI_oubsps(surf, poles, dimension, u_order, v_order, n_u_poles, n_v_poles, u_knots, v_knots, properties, n_properties,
            ifail);
}
