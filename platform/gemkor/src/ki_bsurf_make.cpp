// The older interface's B-surface creation (crbsps): its B-spline form of poles u fastest, flat
// knots (one period for a periodic direction) and property tokens, made into the kernel's
// standard form.
#include <gemkor/gemkor.h>
#include <gemkor/ki_bsurf_make.h>
#include <gemkor/qw_geom_make.h>

#include <cmath>
#include <vector>

#include "kernel_internal.h"

using namespace gemkor;

namespace {

// The nested make answers its code to this call, whatever the error handler says.
class Quiet {
 public:
  Quiet() : was_(K().handler_enabled) { K().handler_enabled = false; }
  ~Quiet() { K().handler_enabled = was_; }
  Quiet(const Quiet&) = delete;
  Quiet& operator=(const Quiet&) = delete;

 private:
  bool was_;
};

struct Knots {
  std::vector<double> values;
  std::vector<int> mults;
};

// Distinct knots with multiplicities of `count` flat knots; false for falling or unfinite ones.
bool Distinct(const double* flat, int count, Knots& out) {
  for (int i = 0; i < count; ++i) {
    if (!std::isfinite(flat[i])) return false;
    if (!out.values.empty() && flat[i] < out.values.back()) return false;
    if (!out.values.empty() && flat[i] == out.values.back()) {
      ++out.mults.back();
    } else {
      out.values.push_back(flat[i]);
      out.mults.push_back(1);
    }
  }
  return out.values.size() >= 2;
}

// The knots of one direction: n + order flat knots, or n + 1 of one period for a periodic one.
// A period counts the seam once: the multiplicity it has at the two ends together, less the one
// knot that closes the period, goes to both ends.
Knots KnotsOf(const double* flat, int n, int order, bool periodic) {
  Knots k;
  if (!Distinct(flat, periodic ? n + 1 : n + order, k)) fail(QW_ERROR_bad_value);
  if (periodic) {
    const int seam = k.mults.front() + k.mults.back() - 1;
    if (seam > order - 1) fail(QW_ERROR_bad_value);
    k.mults.front() = k.mults.back() = seam;
  }
  return k;
}

}  // namespace

extern "C" {

void KI_crbsps(const int* dimension, const int* u_order, const int* v_order, const int* n_u_poles,
               const int* n_v_poles, const double* poles, const double* u_knots, const double* v_knots,
               const int* n_tokens, const int* tokens, int* surf, int* ifail) {
  if (surf) *surf = 0;
  legacy("KI_crbsps", "CRBSPS", ifail, kNeedsSession | kLegacy, [&] {
    for (const void* p : {static_cast<const void*>(dimension), static_cast<const void*>(u_order),
                          static_cast<const void*>(v_order), static_cast<const void*>(n_u_poles),
                          static_cast<const void*>(n_v_poles), static_cast<const void*>(poles),
                          static_cast<const void*>(u_knots), static_cast<const void*>(v_knots),
                          static_cast<const void*>(n_tokens), static_cast<const void*>(surf)}) {
      must(p);
    }
    bool up = false, vp = false;
    for (int i = 0; i < *n_tokens; ++i) {
      must(tokens);
      if (tokens[i] == KI_BSURF_u_periodic) {
        up = true;
      } else if (tokens[i] == KI_BSURF_v_periodic) {
        vp = true;
      } else {
        fail(QW_ERROR_bad_option);
      }
    }
    const int dim = *dimension, ku = *u_order, kv = *v_order, nu = *n_u_poles, nv = *n_v_poles;
    if ((dim != 3 && dim != 4) || ku < 2 || kv < 2 || nu < 2 || nv < 2) fail(QW_ERROR_bad_value);
    if ((!up && nu < ku) || (!vp && nv < kv)) fail(QW_ERROR_bad_value);
    Knots uk = KnotsOf(u_knots, nu, ku, up), vk = KnotsOf(v_knots, nv, kv, vp);
    // The standard form runs v fastest with homogeneous vertices.
    std::vector<double> vertex(static_cast<size_t>(nu) * nv * dim);
    bool rational = false;
    for (int j = 0; j < nv; ++j) {
      for (int i = 0; i < nu; ++i) {
        const double* p = poles + (static_cast<size_t>(j) * nu + i) * dim;
        double* v = vertex.data() + (static_cast<size_t>(i) * nv + j) * dim;
        const double w = dim == 4 ? p[3] : 1.0;
        if (!std::isfinite(w) || !(w > 0.0)) fail(QW_ERROR_bad_value);
        for (int c = 0; c < 3; ++c) v[c] = dim == 4 ? p[c] * w : p[c];
        if (dim == 4) v[3] = w;
        rational = rational || w != 1.0;
      }
    }
    QW_BSURF_sf_s sf;
    sf.u_degree = ku - 1;
    sf.v_degree = kv - 1;
    sf.n_u_vertices = nu;
    sf.n_v_vertices = nv;
    sf.vertex_dim = dim;
    sf.is_rational = rational ? QW_LOGICAL_true : QW_LOGICAL_false;
    sf.vertex = vertex.data();
    sf.n_u_knots = static_cast<int>(uk.values.size());
    sf.n_v_knots = static_cast<int>(vk.values.size());
    sf.u_knot_mult = uk.mults.data();
    sf.v_knot_mult = vk.mults.data();
    sf.u_knot = uk.values.data();
    sf.v_knot = vk.values.data();
    sf.is_u_periodic = up ? QW_LOGICAL_true : QW_LOGICAL_false;
    sf.is_v_periodic = vp ? QW_LOGICAL_true : QW_LOGICAL_false;
    int made = 0, code = 0;
    {
      Quiet quiet;
      code = QW_BSURF_create(&sf, &made);
    }
    if (code != 0) fail(code);
    *surf = made;
  });
}

void crbsps(const int* dimension, const int* u_order, const int* v_order, const int* n_u_poles, const int* n_v_poles,
            const double* poles, const double* u_knots, const double* v_knots, const int* n_tokens, const int* tokens,
            int* surf, int* ifail) {
  KI_crbsps(dimension, u_order, v_order, n_u_poles, n_v_poles, poles, u_knots, v_knots, n_tokens, tokens, surf, ifail);
}

}  // extern "C"
