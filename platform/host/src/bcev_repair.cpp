// Repairs of evaluator B-curves (knots, degenerate poles, end clamps by knot insertion,
// periodicity) and of B-surface data (knots, closure, collapsed boundaries), with the states that
// say what was found.
#include <kora/bcev_repair.h>

#include <algorithm>
#include <cmath>

namespace {

// Counts of the curves and surfaces handed out and not yet freed. They stay right as long as
// objects are released through BCEV_free_bcurve_uw and ev4350 rather than deleted directly.
int g_live_curves = 0;
int g_live_surfaces = 0;

// Reads the first three values, so a pole can be passed directly and its weight is ignored.
double Distance(const double* a, const double* b) {
  const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

bool AllFinite(const std::vector<double>& values) {
  return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// Merges knots closer than the tolerance; answers whether any moved, or -1 when they fall or one
// value is repeated more than `max_mult` times.
int MergeKnots(std::vector<double>& knots, double tolerance, int max_mult) {
  int merged = 0;
  for (size_t i = 1; i < knots.size(); ++i) {
    // A drop of more than the tolerance is an error; a smaller one is levelled to the knot before
    // it.
    if (knots[i] < knots[i - 1] - tolerance) return -1;
    if (knots[i] != knots[i - 1] && std::fabs(knots[i] - knots[i - 1]) <= tolerance) {
      // The comparison is with the already merged neighbour, so a chain cannot drift. With
      // tolerance 1, knots 0, 0.6 and 1.2 become 0, 0 and 1.2, as 1.2 is too far from 0.
      knots[i] = knots[i - 1];
      merged = 1;
    }
  }
  int run = 1;
  for (size_t i = 1; i < knots.size(); ++i) {
    // Runs are counted after merging, since merging can lengthen them beyond the limit.
    run = knots[i] == knots[i - 1] ? run + 1 : 1;
    if (run > max_mult) return -1;
  }
  return merged;
}

// Homogeneous control points (x w, y w, z w, w) of an evaluator B-curve, and back.
std::vector<double> Homogeneous(const BCEV_bcurve_uw_s& c) {
  std::vector<double> h(c.poles);
  for (int i = 0; i < c.n_poles; ++i) {
    for (int k = 0; k < 3; ++k) h[4 * i + k] *= h[4 * i + 3];
  }
  return h;
}

// Takes the pole count from the array, because knot insertion changes it. The knots are left to
// the caller, who must replace them to match.
void Cartesian(const std::vector<double>& h, BCEV_bcurve_uw_s& c) {
  c.poles = h;
  c.n_poles = static_cast<int>(h.size() / 4);
  for (int i = 0; i < c.n_poles; ++i) {
    for (int k = 0; k < 3; ++k) c.poles[4 * i + k] /= c.poles[4 * i + 3];
  }
}

// Inserts the knot t once (Boehm's algorithm) into knots U of degree p with homogeneous poles P.
void InsertKnot(std::vector<double>& U, std::vector<double>& P, int p, double t) {
  const int n = static_cast<int>(P.size() / 4);
  // Afterwards k is the last knot not above t, and s below is how often t occurs already.
  int k = p;
  while (k + 1 < static_cast<int>(U.size()) && U[k + 1] <= t) ++k;
  int s = 0;
  for (int i = 0; i <= k; ++i) s += U[i] == t ? 1 : 0;
  std::vector<double> Q(4 * (n + 1));
  for (int i = 0; i <= n; ++i) {
    for (int d = 0; d < 4; ++d) {
      double v;
      // Poles before the affected range are copied and those after it move up by one; the ones
      // between are blends. For degree 2, knots 0 0 0 1 1 1 and t = 0.5, k is 2 and s is 0: the
      // result is the first pole, the midpoints of the two legs, and the last pole.
      if (i <= k - p) {
        v = P[4 * i + d];
      } else if (i >= k - s + 1) {
        v = P[4 * (i - 1) + d];
      } else {
        // Within this range U[i] lies below t and U[i + p] above it, so the divisor is positive.
        const double a = (t - U[i]) / (U[i + p] - U[i]);
        v = a * P[4 * i + d] + (1.0 - a) * P[4 * (i - 1) + d];
      }
      Q[4 * i + d] = v;
    }
  }
  // The knot goes in after the blends are done, because they read the old knots. Each insertion
  // adds one knot and one pole.
  U.insert(U.begin() + k + 1, t);
  P.swap(Q);
}

// Compares exactly, which works for inserted knots because they are copies of the same value.
int Multiplicity(const std::vector<double>& U, double t) { return static_cast<int>(std::count(U.begin(), U.end(), t)); }

// The piece of the B-spline (knots U, homogeneous poles P) between a and b by knot insertion, the
// same points over [a, b], clamped at both (order knots of each).
void ClampHomogeneous(std::vector<double>& U, std::vector<double>& P, int order, double a, double b) {
  const int p = order - 1;
  // At a multiplicity equal to the degree the curve passes through one of its poles, so it can be
  // cut there without changing shape.
  for (double t : {a, b}) {
    while (Multiplicity(U, t) < p) InsertKnot(U, P, p, t);
  }
  // The piece between the limits: a of multiplicity ma from index s, b from index e.
  const int s = static_cast<int>(std::find(U.begin(), U.end(), a) - U.begin());
  const int ma = Multiplicity(U, a);
  const int e = static_cast<int>(std::find(U.begin(), U.end(), b) - U.begin());
  // For degree 2 and knots 0 0 0 1 1 1 cut to [0.25, 0.75], insertion gives 0 0 0 .25 .25 .75 .75
  // 1 1 1, with s = 3, ma = 2 and e = 5. Poles 2 to 4 remain, and the new knots are .25 and .75
  // three times each.
  const int first_pole = s + ma - 1 - p;
  const int last_pole = e - 1;
  std::vector<double> poles(P.begin() + 4 * first_pole, P.begin() + 4 * (last_pole + 1));
  std::vector<double> knots(order, a);
  for (int i = s + ma; i < e; ++i) knots.push_back(U[i]);
  knots.insert(knots.end(), order, b);
  U.swap(knots);
  P.swap(poles);
}

}  // namespace

// A null list is ignored, so the repairs report without testing whether anyone listens. Without a
// position the state keeps its default one.
void BCEV_add_state(BCEV_state_list_p_t list, int kind, const double position[3]) {
  if (!list) return;
  BCEV_state_s s;
  s.kind = kind;
  if (position) std::copy(position, position + 3, s.position);
  list->states.push_back(s);
}

// Copies n_poles + order knots and four doubles per pole: plain coordinates and a weight. Too few
// poles, an order below 2 or a null array gives null; the values themselves are not examined here.
// The caller frees the curve with BCEV_free_bcurve_uw.
BCEV_bcurve_uw_s* BCEV_from_bcurve_data_uw(int order, int n_poles, const double* knots, const double* poles) {
  if (order < 2 || n_poles < order || !knots || !poles) return nullptr;
  auto* c = new BCEV_bcurve_uw_s;
  ++g_live_curves;
  c->order = order;
  c->n_poles = n_poles;
  c->knots.assign(knots, knots + n_poles + order);
  c->poles.assign(poles, poles + 4 * n_poles);
  c->is_polynomial = 1;
  for (int i = 0; i < n_poles; ++i) {
    if (c->poles[4 * i + 3] != 1.0) c->is_polynomial = 0;
  }
  return c;
}

void BCEV_free_bcurve_uw(BCEV_bcurve_uw_s* curve) {
  if (!curve) return;
  --g_live_curves;
  delete curve;
}

int BCEV__ask_n_live_bcurves() { return g_live_curves; }

// Merges nearly equal knots in place. Bad values return an error without a state, bad knots an
// error with one; in the latter case some knots may already have been changed.
int BCEV_fix_bcurve_knots_uw(BCEV_bcurve_uw_s* curve, double tolerance, BCEV_state_list_p_t states) {
  if (!curve || !AllFinite(curve->knots) || !AllFinite(curve->poles)) return BCEV_ERR_BAD_DATA;
  for (int i = 0; i < curve->n_poles; ++i) {
    if (!(curve->poles[4 * i + 3] > 0.0)) return BCEV_ERR_BAD_DATA;
  }
  const int merged = MergeKnots(curve->knots, tolerance, curve->order);
  // Merging can draw the domain's two ends together, so its length is tested afterwards.
  if (merged < 0 || !(curve->knots[curve->n_poles] > curve->knots[curve->order - 1])) {
    BCEV_add_state(states, BCEV_STATE_BAD_KNOTS, nullptr);
    return BCEV_ERR_BAD_KNOTS;
  }
  if (merged > 0) BCEV_add_state(states, BCEV_STATE_KNOTS_MERGED, nullptr);
  return 0;
}

// Reports and changes nothing in the curve. All poles within the tolerance of the first is an
// error; a short first or last leg is recorded as a state while the result stays 0.
int BCEV_fix_bcurve_degen_uw(BCEV_bcurve_uw_s* curve, double tolerance, BCEV_state_list_p_t states) {
  if (!curve) return BCEV_ERR_BAD_DATA;
  const double* first = curve->poles.data();
  bool all_one = true;
  for (int i = 1; i < curve->n_poles && all_one; ++i) all_one = Distance(first, first + 4 * i) <= tolerance;
  if (all_one) {
    BCEV_add_state(states, BCEV_STATE_DEGENERATE_CURVE, first);
    return BCEV_ERR_DEGENERATE;
  }
  const int n = curve->n_poles;
  if (Distance(first, first + 4) <= tolerance) BCEV_add_state(states, BCEV_STATE_DEGENERATE_END, first);
  if (Distance(first + 4 * (n - 1), first + 4 * (n - 2)) <= tolerance) {
    BCEV_add_state(states, BCEV_STATE_DEGENERATE_END, first + 4 * (n - 1));
  }
  return 0;
}

// Answers whether the interval really cuts the domain, and accepts its ends in either order. For
// the domain [0, 1], {0.8, -1} gives the limits 0 and 0.8, while {-1, 2} covers everything and
// gives false. The limits are not written on false.
bool BCEV_ask_bcurve_limits(const BCEV_bcurve_uw_s* curve, const double interval[2], double limits[2]) {
  if (!curve || !interval) return false;
  const double low = curve->knots[curve->order - 1], high = curve->knots[curve->n_poles];
  const double a = std::max(low, std::min(interval[0], interval[1]));
  const double b = std::min(high, std::max(interval[0], interval[1]));
  if (!(b > a) || (a <= low && b >= high)) return false;
  limits[0] = a;
  limits[1] = b;
  return true;
}

// Trims the curve to the limits, which must be ascending and inside the domain, as
// BCEV_ask_bcurve_limits delivers them.
void BCEV_clamp_bcurve_ends_uw(BCEV_bcurve_uw_s* curve, const double limits[2]) {
  std::vector<double> U = curve->knots;
  // Knot insertion blends poles linearly, which keeps a rational curve's shape for weighted
  // coordinates but not for plain ones.
  std::vector<double> P = Homogeneous(*curve);
  ClampHomogeneous(U, P, curve->order, limits[0], limits[1]);
  Cartesian(P, *curve);
  curve->knots = U;
  curve->is_periodic = 0;
}

// Sets the periodic flag when the ends meet and, above order 2, their directions agree within the
// angle. Poles and knots stay as they are, and a curve that fails a test is left unchanged.
void BCEV_make_bcurve_periodic_uw(BCEV_bcurve_uw_s* curve, double closure_tolerance, double /*tolerance_2*/,
                                  double /*tolerance_3*/, double /*tolerance_4*/, double angle) {
  const int n = curve->n_poles;
  const double* P = curve->poles.data();
  if (Distance(P, P + 4 * (n - 1)) > closure_tolerance) return;
  if (curve->order > 2 && n > 2) {
    double d0[3], d1[3];
    for (int k = 0; k < 3; ++k) {
      d0[k] = P[4 + k] - P[k];
      d1[k] = P[4 * (n - 1) + k] - P[4 * (n - 2) + k];
    }
    const double l0 = std::sqrt(d0[0] * d0[0] + d0[1] * d0[1] + d0[2] * d0[2]);
    const double l1 = std::sqrt(d1[0] * d1[0] + d1[1] * d1[1] + d1[2] * d1[2]);
    // A first or last leg of zero length has no direction to compare, so the curve is not marked.
    if (l0 == 0.0 || l1 == 0.0) return;
    const double cosine = (d0[0] * d1[0] + d0[1] * d1[1] + d0[2] * d1[2]) / (l0 * l1);
    if (std::acos(std::min(1.0, cosine)) > std::max(angle, 1e-12)) return;
  }
  curve->is_periodic = 1;
}

// Works on a private copy and hands it over when all checks pass, so on any error the output is
// null. The caller frees the result with ev4350. Poles come weighted, with u running fastest.
int BSRF_fixed_from_bsurf_data(int u_order, int v_order, int n_u_poles, int n_v_poles, const double* u_knots,
                               const double* v_knots, const double* poles, double tolerance, BCEV_state_list_p_t states,
                               BSRF_data_s** data) {
  *data = nullptr;
  if (u_order < 2 || v_order < 2 || n_u_poles < u_order || n_v_poles < v_order || !u_knots || !v_knots || !poles) {
    return BCEV_ERR_BAD_DATA;
  }
  auto d = std::make_unique<BSRF_data_s>();
  d->u_order = u_order;
  d->v_order = v_order;
  d->n_u_poles = n_u_poles;
  d->n_v_poles = n_v_poles;
  d->u_knots.assign(u_knots, u_knots + n_u_poles + u_order);
  d->v_knots.assign(v_knots, v_knots + n_v_poles + v_order);
  d->poles.assign(poles, poles + 4 * n_u_poles * n_v_poles);
  if (!AllFinite(d->u_knots) || !AllFinite(d->v_knots) || !AllFinite(d->poles)) return BCEV_ERR_BAD_DATA;
  for (size_t i = 3; i < d->poles.size(); i += 4) {
    if (!(d->poles[i] > 0.0)) return BCEV_ERR_BAD_DATA;
  }
  // Merging comes before the closure test, so a surface with unusable knots returns before any
  // pole is altered or any state recorded.
  const int u_merged = MergeKnots(d->u_knots, tolerance, u_order);
  const int v_merged = MergeKnots(d->v_knots, tolerance, v_order);
  if (u_merged < 0 || v_merged < 0) return BCEV_ERR_BAD_KNOTS;
  if (u_merged > 0) BCEV_add_state(states, BCEV_STATE_U_KNOTS_REPAIRED, nullptr);
  if (v_merged > 0) BCEV_add_state(states, BCEV_STATE_V_KNOTS_REPAIRED, nullptr);
  // Closure: pole (i, j) at index j * n_u + i; a direction closes when its two end rows meet.
  auto pole = [&](int i, int j) { return d->poles.data() + 4 * (j * n_u_poles + i); };
  auto cart = [&](int i, int j, double out[3]) {
    const double* q = pole(i, j);
    for (int k = 0; k < 3; ++k) out[k] = q[k] / q[3];
  };
  auto closes = [&](bool in_u, bool& exact) {
    exact = true;
    const int n_rows = in_u ? n_v_poles : n_u_poles;
    for (int r = 0; r < n_rows; ++r) {
      double a[3], b[3];
      if (in_u) {
        cart(0, r, a);
        cart(n_u_poles - 1, r, b);
      } else {
        cart(r, 0, a);
        cart(r, n_v_poles - 1, b);
      }
      const double dist = Distance(a, b);
      if (dist > tolerance) return false;
      // Tells ends that meet within the tolerance from ends that are identical and need no
      // snapping.
      if (dist != 0.0) exact = false;
    }
    return true;
  };
  // Handles u before v, so the closure test in v already sees poles snapped in u.
  for (bool in_u : {true, false}) {
    bool exact = true;
    if (!closes(in_u, exact)) continue;
    (in_u ? d->u_closed : d->v_closed) = 1;
    if (exact) continue;
    const int n_rows = in_u ? n_v_poles : n_u_poles;
    for (int r = 0; r < n_rows; ++r) {
      const double* from = in_u ? pole(0, r) : pole(r, 0);
      double* to = in_u ? pole(n_u_poles - 1, r) : pole(r, n_v_poles - 1);
      // Copies the weight as well, making the last row identical to the first rather than just
      // equal in position.
      std::copy(from, from + 4, to);
    }
    BCEV_add_state(states, in_u ? BCEV_STATE_U_CLOSURE_SNAPPED : BCEV_STATE_V_CLOSURE_SNAPPED, nullptr);
  }
  // Counted once no error return remains; the earlier returns free the copy through its unique_ptr
  // and leave the counter alone.
  ++g_live_surfaces;
  *data = d.release();
  return 0;
}

// Pulls a boundary row whose poles all lie within the tolerance of their mean onto that mean.
// Neighbouring sides share corner poles, so a later side sees what an earlier one changed.
void BSRF_fix_bsurf_degen(BSRF_data_s* data, double tolerance, BCEV_state_list_p_t states) {
  if (!data) return;
  const int nu = data->n_u_poles, nv = data->n_v_poles;
  auto pole = [&](int i, int j) { return data->poles.data() + 4 * (j * nu + i); };
  // The four boundary rows: u low, u high (i fixed), v low, v high (j fixed).
  for (int side = 0; side < 4; ++side) {
    const bool fixed_i = side < 2;
    const int n = fixed_i ? nv : nu;
    const int fixed = side == 0 ? 0 : side == 1 ? nu - 1 : side == 2 ? 0 : nv - 1;
    std::vector<double*> row;
    for (int k = 0; k < n; ++k) row.push_back(fixed_i ? pole(fixed, k) : pole(k, fixed));
    double mean[3] = {0, 0, 0};
    for (double* q : row) {
      for (int c = 0; c < 3; ++c) mean[c] += q[c] / q[3] / n;
    }
    bool within = true, exact = true;
    for (double* q : row) {
      double p[3] = {q[0] / q[3], q[1] / q[3], q[2] / q[3]};
      const double dist = Distance(p, mean);
      within = within && dist <= tolerance;
      exact = exact && dist == 0.0;
    }
    // A row that already coincides exactly is left alone and gets no state.
    if (!within || exact) continue;
    for (double* q : row) {
      // The mean is in plain coordinates, so it is multiplied by each pole's own weight, which
      // stays unchanged.
      for (int c = 0; c < 3; ++c) q[c] = mean[c] * q[3];
    }
    BCEV_add_state(states, BCEV_STATE_BOUNDARY_COLLAPSED, mean);
  }
}

// Counted as live from here on, so it has to be released through ev4350.
BSRF_data_s* BSRF_new_data() {
  ++g_live_surfaces;
  return new BSRF_data_s;
}

void ev4350(BSRF_data_s* data) {
  if (!data) return;
  --g_live_surfaces;
  delete data;
}

// Replaces periodic knots by clamped ones in each periodic direction, clears its periodic flag and
// marks it closed. A direction that is not periodic is left alone; a pole array that does not fit
// the counts ends the work before any change.
void bs_rm_open_period_knots(BSRF_data_s* data, int* status) {
  *status = 0;
  if (data == nullptr) return;
  const int nu = data->n_u_poles, nv = data->n_v_poles;
  if (data->poles.size() != 4 * static_cast<size_t>(nu) * nv) {
    *status = BCEV_ERR_BAD_DATA;
    return;
  }
  // Each row (u) or column (v) of poles is a B-curve of the direction's knots, all clamped alike.
  if (data->u_periodic) {
    const double a = data->u_knots[data->u_order - 1], b = data->u_knots[nu];
    std::vector<double> poles, knots;
    int n = 0;
    for (int j = 0; j < nv; ++j) {
      // ClampHomogeneous edits knots and poles together, so each row starts from a fresh copy of
      // the original knots. Which knots are inserted depends on the knots alone, so all rows end
      // with the same ones and the last copy can stand for all.
      std::vector<double> U = data->u_knots;
      // Surface poles are stored weighted already, so they go to the clamping without conversion.
      std::vector<double> P(data->poles.begin() + 4 * j * nu, data->poles.begin() + 4 * (j + 1) * nu);
      ClampHomogeneous(U, P, data->u_order, a, b);
      n = static_cast<int>(P.size() / 4);
      poles.insert(poles.end(), P.begin(), P.end());
      knots = U;
    }
    data->poles.swap(poles);
    data->u_knots.swap(knots);
    data->n_u_poles = n;
    data->u_periodic = 0;
    data->u_closed = 1;
  }
  if (data->v_periodic) {
    // Read again from the data because the u pass may have changed the number of poles per row.
    const int n_u = data->n_u_poles;
    const double a = data->v_knots[data->v_order - 1], b = data->v_knots[nv];
    std::vector<std::vector<double>> columns(static_cast<size_t>(n_u));
    std::vector<double> knots;
    for (int i = 0; i < n_u; ++i) {
      std::vector<double> V = data->v_knots;
      std::vector<double>& P = columns[static_cast<size_t>(i)];
      // The poles of a column are not adjacent in the array, so they are gathered into one before
      // clamping.
      for (int j = 0; j < nv; ++j) P.insert(P.end(), &data->poles[4 * (j * n_u + i)], &data->poles[4 * (j * n_u + i)] + 4);
      ClampHomogeneous(V, P, data->v_order, a, b);
      knots = V;
    }
    const int n = static_cast<int>(columns.front().size() / 4);
    std::vector<double> poles(4 * static_cast<size_t>(n_u) * n);
    // Puts the columns back in the surface's order, pole (i, j) at index j * n_u + i.
    for (int j = 0; j < n; ++j) {
      for (int i = 0; i < n_u; ++i) std::copy_n(&columns[static_cast<size_t>(i)][4 * j], 4, &poles[4 * (j * n_u + i)]);
    }
    data->poles.swap(poles);
    data->v_knots.swap(knots);
    data->n_v_poles = n;
    data->v_periodic = 0;
    data->v_closed = 1;
  }
}

int BSRF__ask_n_live_data() { return g_live_surfaces; }
