// The host evaluator library on OCCT B-splines: the labelled allocator, B-surface data and evaluator
// B-curves made from legacy arrays, their tidying, degeneracy and closure checks, iso-curves,
// evaluation, B-curve entities, periodic knot completion and the evaluator versions.
#include <kora/curve_entities.h>
#include <kora/error.h>
#include <kora/evaluators.h>

#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

// ---- Allocator state ----
std::map<const void*, std::string>& Blocks() {
  // Maps the address of each block evallo has given out, and evfree has not yet taken back, to its
  // label. Adopt relies on this to tell allocator blocks from other arrays.
  static std::map<const void*, std::string> blocks;
  return blocks;
}

int g_crvfit_version = 0;
int g_alg_version = 0;
// Raised by evcrvu for each evaluator it returns and lowered by evcrvf.
int g_live_evaluators = 0;

// Distinct knots with multiplicities of a flat knot vector.
void KnotsOf(const std::vector<double>& flat, TColStd_Array1OfReal*& knots, TColStd_Array1OfInteger*& mults) {
  std::vector<double> k;
  std::vector<int> m;
  for (double t : flat) {
    // Only exactly equal neighbours are merged: 0,0,0,1,2,2,2 becomes knots 0,1,2 with
    // multiplicities 3,1,3. Knots that differ by rounding stay separate unless Tidy has merged
    // them first.
    if (!k.empty() && t == k.back()) {
      ++m.back();
    } else {
      k.push_back(t);
      m.push_back(1);
    }
  }
  knots = new TColStd_Array1OfReal(1, static_cast<int>(k.size()));
  mults = new TColStd_Array1OfInteger(1, static_cast<int>(k.size()));
  for (size_t i = 0; i < k.size(); ++i) {
    knots->SetValue(static_cast<int>(i) + 1, k[i]);
    mults->SetValue(static_cast<int>(i) + 1, m[i]);
  }
}

// Takes ownership of the two arrays KnotsOf allocates. The OCCT constructors copy them, so this
// object need only live until the curve or surface is built.
struct Knots {
  std::unique_ptr<TColStd_Array1OfReal> knots;
  std::unique_ptr<TColStd_Array1OfInteger> mults;
  explicit Knots(const std::vector<double>& flat) {
    TColStd_Array1OfReal* k = nullptr;
    TColStd_Array1OfInteger* m = nullptr;
    KnotsOf(flat, k, m);
    knots.reset(k);
    mults.reset(m);
  }
};

// Accepts finite, non-decreasing knots whose domain, knots[k-1] to knots[n], has positive length.
// With n = 4 and k = 4, the knots 0,0,0,0,1,1,1,1 pass because knots[4] = 1 exceeds knots[3] = 0.
// Repeated knots are allowed.
bool Rising(const std::vector<double>& knots, int n, int k) {
  for (size_t i = 1; i < knots.size(); ++i) {
    if (!std::isfinite(knots[i]) || knots[i] < knots[i - 1]) return false;
  }
  return std::isfinite(knots[0]) && knots[n] > knots[k - 1];
}

// The OCCT surface of the data (non-periodic form over the flat knots; a periodic direction's
// repeated poles make it close); null when OCCT refuses the data.
Handle(Geom_BSplineSurface) SurfaceOf(const BSURF_DATA* d) {
  if (!d || d->u_order < 2 || d->v_order < 2) return nullptr;
  const int nu = d->n_u_poles, nv = d->n_v_poles;
  TColgp_Array2OfPnt poles(1, nu, 1, nv);
  TColStd_Array2OfReal weights(1, nu, 1, nv);
  bool rational = false;
  for (int j = 0; j < nv; ++j) {
    for (int i = 0; i < nu; ++i) {
      // Poles are stored with u running fastest, four doubles each. With nu = 3, the pole at i =
      // 1, j = 2 is number 7 and starts at double 28.
      const double* h = d->poles.data() + 4 * (static_cast<size_t>(j) * nu + i);
      // Surface poles are homogeneous, while OCCT wants Cartesian points and separate weights. The
      // division needs a nonzero weight, which ev43p0 ensures by accepting only positive ones.
      poles(i + 1, j + 1) = gp_Pnt(h[0] / h[3], h[1] / h[3], h[2] / h[3]);
      weights(i + 1, j + 1) = h[3];
      // Weights that all equal the first one cancel out, so the surface counts as rational only
      // when some weight differs. A uniform weight of 2 still gives the plain form.
      rational = rational || h[3] != d->poles[3];
    }
  }
  Knots u(d->u_knots), v(d->v_knots);
  try {
    if (rational) {
      return new Geom_BSplineSurface(poles, weights, *u.knots, *v.knots, *u.mults, *v.mults, d->u_order - 1,
                                     d->v_order - 1);
    }
    return new Geom_BSplineSurface(poles, *u.knots, *v.knots, *u.mults, *v.mults, d->u_order - 1, d->v_order - 1);
  } catch (const Standard_Failure&) {
    return nullptr;
  }
}

// Curve poles are already Cartesian with the weight beside them, unlike the homogeneous surface
// poles, so nothing is divided here. Null means missing data, too few poles for the order, or a
// refusal by OCCT.
Handle(Geom_BSplineCurve) CurveOf(const BCURVE_DATA* c) {
  if (!c || c->order < 2 || c->n_poles < c->order) return nullptr;
  TColgp_Array1OfPnt poles(1, c->n_poles);
  TColStd_Array1OfReal weights(1, c->n_poles);
  for (int i = 0; i < c->n_poles; ++i) {
    const double* p = c->poles.data() + 4 * i;
    poles(i + 1) = gp_Pnt(p[0], p[1], p[2]);
    weights(i + 1) = p[3];
  }
  Knots k(c->knots);
  try {
    return new Geom_BSplineCurve(poles, weights, *k.knots, *k.mults, c->order - 1);
  } catch (const Standard_Failure&) {
    return nullptr;
  }
}

// The evaluator curve of an OCCT B-spline curve (flat knots, Cartesian poles with weights).
BCURVE_DATA* FromOcct(const Handle(Geom_BSplineCurve) & c, int periodic) {
  std::vector<double> knots;
  // Repeating each knot by its multiplicity rebuilds the flat vector, the reverse of KnotsOf.
  for (int i = 1; i <= c->NbKnots(); ++i) knots.insert(knots.end(), c->Multiplicity(i), c->Knot(i));
  std::vector<double> poles;
  for (int i = 1; i <= c->NbPoles(); ++i) {
    const gp_Pnt& p = c->Pole(i);
    poles.insert(poles.end(), {p.X(), p.Y(), p.Z(), c->Weight(i)});
  }
  BCURVE_DATA* out = BCEV_from_bcurve_data_uw(c->Degree() + 1, c->NbPoles(), knots.data(), poles.data());
  if (out) out->is_periodic = periodic;
  return out;
}

void Cartesian(const double* h, double p[3]) {
  for (int k = 0; k < 3; ++k) p[k] = h[k] / h[3];
}

double Distance(const double a[3], const double b[3]) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// The poles of a row (fixed j, i running: along u) or of a column (fixed i, j running: along v).
std::vector<std::array<double, 3>> Line(const BSURF_DATA* d, bool along_u, int fixed) {
  std::vector<std::array<double, 3>> out;
  const int n = along_u ? d->n_u_poles : d->n_v_poles;
  for (int r = 0; r < n; ++r) {
    const int i = along_u ? r : fixed, j = along_u ? fixed : r;
    std::array<double, 3> p;
    Cartesian(d->poles.data() + 4 * (static_cast<size_t>(j) * d->n_u_poles + i), p.data());
    out.push_back(p);
  }
  return out;
}

// Each pole is measured against the first, not against its neighbour, so a slow drift is noticed.
// With tolerance 0.01, poles at 0, 0.008 and 0.016 on a line are not collapsed.
bool Collapsed(const std::vector<std::array<double, 3>>& line, double tolerance) {
  for (const auto& p : line) {
    if (Distance(p.data(), line.front().data()) > tolerance) return false;
  }
  return true;
}

// Neighbouring knots closer than 1e-12 of the domain made equal; how many changed.
int Tidy(std::vector<double>& knots, int n, int k) {
  if (static_cast<int>(knots.size()) < n + k || n < 1 || k < 1) return 0;
  // The span is taken as at least 1, so the threshold is 1e-12 for short domains and grows with
  // long ones: a domain of length 1000 gives 1e-9.
  const double span = std::max(1.0, std::fabs(knots[n] - knots[k - 1]));
  int changed = 0;
  for (size_t i = 1; i < knots.size(); ++i) {
    // The comparison uses the previous knot after it was snapped, so a chain of tiny steps cannot
    // drift. For 0, 0.8e-12, 1.6e-12 the second becomes 0 and the third, now 1.6e-12 away, stays.
    if (knots[i] != knots[i - 1] && std::fabs(knots[i] - knots[i - 1]) < 1e-12 * span) {
      knots[i] = knots[i - 1];
      ++changed;
    }
  }
  return changed;
}

// Frees an adopted array when it starts a block of the allocator.
void Adopt(void* block, const char* label) {
  // The lookup comes first because evfree raises for an address it does not know. Arrays from
  // elsewhere are left to their owner.
  if (block && Blocks().count(block)) evfree(block, label);
}

}  // namespace

// Keeps the built OCCT curve so that repeated evcrve calls need not rebuild it. It holds its own
// copy of the knots and poles, so the BCURVE_DATA may go before the evaluator does.
struct EV_curve_evaluator_s {
  Handle(Geom_BSplineCurve) curve;
};

// ---- Allocator ----
void* evallo(size_t bytes, const char* label) {
  // A request for zero bytes still gets one byte, so that it has an address to register. The block
  // is zeroed.
  void* block = std::calloc(std::max<size_t>(bytes, 1), 1);
  if (!block) return nullptr;
  Blocks()[block] = label ? label : "";
  return block;
}

void evfree(void* block, const char* label) {
  if (!block) return;
  auto it = Blocks().find(block);
  if (it == Blocks().end()) {
    ERROR_raise(__FILE__, __LINE__, EV_ERR_NOT_A_BLOCK, "evfree (%s) of an address evallo did not give",
                label ? label : "");
  }
  // Removing the entry makes a second evfree of the same address raise instead of freeing twice.
  // The label passed in serves only the error text and is not compared with the stored one.
  Blocks().erase(it);
  std::free(block);
}

int EV__ask_n_live_blocks() { return static_cast<int>(Blocks().size()); }

// The text belongs to the block's entry, so the pointer is valid only until the block is freed. An
// unknown address gives null.
const char* EV__ask_block_label(const void* block) {
  auto it = Blocks().find(block);
  return it == Blocks().end() ? nullptr : it->second.c_str();
}

// ---- B-surface data ----
BSURF_DATA* ev43p0(const int header[6], double* u_knots, double* v_knots, double** rows) {
  if (!header || !u_knots || !v_knots || !rows) return nullptr;
  const int nu = header[0], nv = header[1], ku = header[2], kv = header[3];
  // The header gives the pole counts in u and v, then the orders, then the periodic flags. Each
  // direction needs at least as many poles as its order.
  if (ku < 2 || kv < 2 || nu < ku || nv < kv) return nullptr;
  auto d = std::make_unique<BSURF_DATA>();
  d->n_u_poles = nu;
  d->n_v_poles = nv;
  d->u_order = ku;
  d->v_order = kv;
  d->u_periodic = header[4] != 0 ? 1 : 0;
  d->v_periodic = header[5] != 0 ? 1 : 0;
  // The closed flags merely start out equal to the periodic flags; kc43ck is what measures closure
  // from the poles.
  d->u_closed = d->u_periodic;
  d->v_closed = d->v_periodic;
  // A flat knot vector has poles plus order entries: 5 poles of order 4 read 9 knots from the
  // caller's array.
  d->u_knots.assign(u_knots, u_knots + nu + ku);
  d->v_knots.assign(v_knots, v_knots + nv + kv);
  if (!Rising(d->u_knots, nu, ku) || !Rising(d->v_knots, nv, kv)) return nullptr;
  d->poles.reserve(4 * static_cast<size_t>(nu) * nv);
  for (int j = 0; j < nv; ++j) {
    // Every null return up to here and below leaves the caller's arrays untouched and still the
    // caller's. They are released only after all checks have passed.
    if (!rows[j]) return nullptr;
    d->poles.insert(d->poles.end(), rows[j], rows[j] + 4 * nu);
  }
  for (size_t i = 0; i < d->poles.size(); ++i) {
    // Every fourth value is a weight and must be positive, since SurfaceOf and Cartesian divide by
    // it.
    if (!std::isfinite(d->poles[i]) || (i % 4 == 3 && !(d->poles[i] > 0.0))) return nullptr;
  }
  if (SurfaceOf(d.get()).IsNull()) return nullptr;
  // The arrays now belong to the data: they are released once copied.
  std::vector<void*> row_blocks;
  // Several entries may point at the same row, so each address is collected once. This must come
  // before rows itself is released, because rows[j] is read here.
  for (int j = 0; j < nv; ++j) {
    if (std::find(row_blocks.begin(), row_blocks.end(), rows[j]) == row_blocks.end()) row_blocks.push_back(rows[j]);
  }
  for (void* r : row_blocks) Adopt(r, "ev43p0:poles");
  Adopt(rows, "ev43p0:rows");
  Adopt(u_knots, "ev43p0:u_knots");
  Adopt(v_knots, "ev43p0:v_knots");
  BSRF_data_s* out = BSRF_new_data();
  *out = std::move(*d);
  return out;
}

// With 5 u poles of order 4, the u domain runs from knot 3 to knot 5 counted from zero. The data
// must be present and its knot vectors complete.
void BSRF_ask_domain(const BSURF_DATA* d, double box[4]) {
  box[0] = d->u_knots[d->u_order - 1];
  box[1] = d->u_knots[d->n_u_poles];
  box[2] = d->v_knots[d->v_order - 1];
  box[3] = d->v_knots[d->n_v_poles];
}

namespace {

// The surface of the data when (u, v) lies in its domain; null otherwise.
Handle(Geom_BSplineSurface) SurfaceAt(const BSURF_DATA* data, double u, double v) {
  Handle(Geom_BSplineSurface) s = SurfaceOf(data);
  if (s.IsNull()) return s;
  double box[4];
  BSRF_ask_domain(data, box);
  // The margin absorbs rounding at the edges of the domain. A parameter inside the margin is
  // evaluated as given, not clamped.
  const double eu = 1e-12 * std::max(1.0, box[1] - box[0]), ev = 1e-12 * std::max(1.0, box[3] - box[2]);
  if (u < box[0] - eu || u > box[1] + eu || v < box[2] - ev || v > box[3] + ev) return Handle(Geom_BSplineSurface)();
  return s;
}

void Put(const gp_XYZ& xyz, double out[3]) {
  out[0] = xyz.X();
  out[1] = xyz.Y();
  out[2] = xyz.Z();
}

}  // namespace

// On false the output is left unwritten. The OCCT surface is rebuilt from the data on each call.
bool BSRF_evaluate(const BSURF_DATA* data, double u, double v, double point[3]) {
  Handle(Geom_BSplineSurface) s = SurfaceAt(data, u, v);
  if (s.IsNull()) return false;
  Put(s->Value(u, v).XYZ(), point);
  return true;
}

bool BSRF_evaluate_d1(const BSURF_DATA* data, double u, double v, double point[3], double du[3], double dv[3]) {
  Handle(Geom_BSplineSurface) s = SurfaceAt(data, u, v);
  if (s.IsNull()) return false;
  gp_Pnt p;
  gp_Vec d_u, d_v;
  s->D1(u, v, p, d_u, d_v);
  Put(p.XYZ(), point);
  Put(d_u.XYZ(), du);
  Put(d_v.XYZ(), dv);
  return true;
}

// The result is the number of knots changed in both directions together, or -1 when memory runs
// out. Null data gives 0.
void kc43fx(BSURF_DATA* data, int* result) {
  *result = 0;
  if (!data) return;
  try {
    *result = Tidy(data->u_knots, data->n_u_poles, data->u_order) + Tidy(data->v_knots, data->n_v_poles, data->v_order);
  } catch (const std::bad_alloc&) {
    *result = -1;
  }
}

// Counts the pole rows and columns that shrink to a point. Status 2 means every row or every
// column does, 10 that an inner one does, 1 that only boundary ones do, and 0 none. A surface with
// just its first and last rows collapsed gives count 2 and status 1. Running out of memory gives
// count -1.
void kc43dg(const BSURF_DATA* data, const double* tolerance, int* status, int* count) {
  *status = 0;
  *count = 0;
  if (!data) return;
  try {
    int inner = 0, boundary = 0;
    bool every_row = true, every_column = true;
    for (int j = 0; j < data->n_v_poles; ++j) {
      const bool c = Collapsed(Line(data, true, j), *tolerance);
      every_row = every_row && c;
      // Only the first and last lines count as boundary; the columns below follow the same rule.
      if (c) (j == 0 || j == data->n_v_poles - 1 ? boundary : inner)++;
    }
    for (int i = 0; i < data->n_u_poles; ++i) {
      const bool c = Collapsed(Line(data, false, i), *tolerance);
      every_column = every_column && c;
      if (c) (i == 0 || i == data->n_u_poles - 1 ? boundary : inner)++;
    }
    *count = inner + boundary;
    *status = every_row || every_column ? 2 : inner > 0 ? 10 : boundary > 0 ? 1 : 0;
  } catch (const std::bad_alloc&) {
    *count = -1;
  }
}

void kc43ck(const BSURF_DATA* data, const double* tolerance, int* u_status, int* v_status) {
  auto closure = [&](bool along_u) {
    // Each pole line is graded 0 when open, 1 when its ends meet, and 2 when its end legs also
    // point the same way. The direction takes the lowest grade, so lines graded 2, 2 and 1 give 1.
    int lowest = 2;
    const int n_lines = along_u ? data->n_v_poles : data->n_u_poles;
    for (int r = 0; r < n_lines; ++r) {
      const auto line = Line(data, along_u, r);
      const size_t n = line.size();
      int s = 0;
      if (Distance(line.front().data(), line.back().data()) <= *tolerance) {
        s = 1;
        double a[3], b[3];
        for (int k = 0; k < 3; ++k) {
          a[k] = line[1][k] - line[0][k];
          b[k] = line[n - 1][k] - line[n - 2][k];
        }
        const double la = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
        const double lb = std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
        // A leg no longer than the tolerance has no dependable direction, so the line keeps grade
        // 1. The test also keeps the division by la * lb away from zero.
        if (la > *tolerance && lb > *tolerance) {
          const double cross[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
          const double sine = std::sqrt(cross[0] * cross[0] + cross[1] * cross[1] + cross[2] * cross[2]) / (la * lb);
          const double dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
          // The sine is zero for opposite legs as well, so the dot product must be positive too.
          // Legs (0,1,0) and (0,2,0) give grade 2; (0,1,0) and (0,-2,0) give 1. Their lengths need
          // not match.
          if (dot > 0.0 && sine <= 1e-6) s = 2;
        }
      }
      lowest = std::min(lowest, s);
    }
    return lowest;
  };
  *u_status = data ? closure(true) : 0;
  *v_status = data ? closure(false) : 0;
}

// The four flags stand for the first and last pole columns, at the low and high u ends, then the
// first and last rows, at the low and high v ends.
void k4307c(const BSURF_DATA* data, const double* tolerance, int collapsed[4]) {
  collapsed[0] = Collapsed(Line(data, false, 0), *tolerance) ? 1 : 0;
  collapsed[1] = Collapsed(Line(data, false, data->n_u_poles - 1), *tolerance) ? 1 : 0;
  collapsed[2] = Collapsed(Line(data, true, 0), *tolerance) ? 1 : 0;
  collapsed[3] = Collapsed(Line(data, true, data->n_v_poles - 1), *tolerance) ? 1 : 0;
}

void em0918(const BSURF_DATA* data, const double* parameter, const int* direction, BCURVE_DATA** curve, int* status) {
  *curve = nullptr;
  *status = EV_ERR_GEOMETRY_FAILED;
  Handle(Geom_BSplineSurface) s = SurfaceOf(data);
  // The parameter is a fraction of the domain, not a knot value, and the negated test also refuses
  // NaN. The outputs were set to failure beforehand, so they hold that state when this raises.
  if (s.IsNull() || (*direction != 1 && *direction != 2) || !(*parameter >= 0.0 && *parameter <= 1.0)) {
    ERROR_raise(__FILE__, __LINE__, EV_ERR_GEOMETRY_FAILED, "No iso-curve at %g in direction %d", *parameter,
                *direction);
  }
  double box[4];
  BSRF_ask_domain(data, box);
  // Direction 1 fixes u, so the curve runs along v and takes its periodic flag from v; direction 2
  // is the reverse.
  const bool fix_u = *direction == 1;
  // On a domain from 2 to 6, a parameter of 0.25 gives t = 3.
  const double t = fix_u ? box[0] + *parameter * (box[1] - box[0]) : box[2] + *parameter * (box[3] - box[2]);
  Handle(Geom_BSplineCurve) c;
  // A failure in OCCT and an iso-curve that is not a B-spline both leave c null, and the one check
  // after the block reports either case.
  try {
    c = Handle(Geom_BSplineCurve)::DownCast(fix_u ? s->UIso(t) : s->VIso(t));
  } catch (const Standard_Failure&) {
  }
  if (c.IsNull()) ERROR_raise(__FILE__, __LINE__, EV_ERR_GEOMETRY_FAILED, "No iso-curve at %g", t);
  *curve = FromOcct(c, fix_u ? data->v_periodic : data->u_periodic);
  *status = 0;
}

// ---- B-curves ----
BCURVE_DATA* ev091p(const int header[3], double* knots, double* poles) {
  if (!header || !knots || !poles) return nullptr;
  // The header holds the pole count, the order and the periodic flag.
  const int n = header[0], k = header[1];
  if (k < 2 || n < k) return nullptr;
  std::vector<double> flat(knots, knots + n + k);
  if (!Rising(flat, n, k)) return nullptr;
  // Poles arrive homogeneous and are divided in a copy, so a refused call leaves the caller's
  // array unchanged. The pole (2,4,6,2) becomes the point (1,2,3) with weight 2.
  std::vector<double> cartesian(poles, poles + 4 * n);
  for (int i = 0; i < n; ++i) {
    double* p = cartesian.data() + 4 * i;
    if (!(p[3] > 0.0) || !std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) return nullptr;
    for (int c = 0; c < 3; ++c) p[c] /= p[3];
  }
  BCURVE_DATA* out = BCEV_from_bcurve_data_uw(k, n, flat.data(), cartesian.data());
  if (!out) return nullptr;
  // A trial build proves that OCCT accepts the data; otherwise the new curve is freed and the
  // input arrays stay with the caller.
  if (CurveOf(out).IsNull()) {
    BCEV_free_bcurve_uw(out);
    return nullptr;
  }
  out->is_periodic = header[2] != 0 ? 1 : 0;
  Adopt(knots, "ev091p:knots");
  Adopt(poles, "ev091p:poles");
  return out;
}

void em0919(BCURVE_DATA* curve) {
  if (!curve || curve->n_poles < 1) return;
  const int n = curve->n_poles;
  for (int i = 0; i < n / 2; ++i) {
    // Each pole is swapped as a block of four doubles so that its weight moves with it. With an
    // odd count the middle pole stays put.
    std::swap_ranges(curve->poles.begin() + 4 * i, curve->poles.begin() + 4 * i + 4,
                     curve->poles.begin() + 4 * (n - 1 - i));
  }
  // Knots mirrored about the domain's middle: the point at t now lies at low + high - t.
  const double sum = curve->knots[curve->order - 1] + curve->knots[n];
  // Reversing and then subtracting keeps the knots rising. For 3 poles of order 2 with knots
  // 0,0,1,3,3 the sum is 3 and the result is 0,0,2,3,3.
  std::vector<double> k(curve->knots.rbegin(), curve->knots.rend());
  for (double& t : k) t = sum - t;
  curve->knots = k;
}

bool BCEV_evaluate(const BCURVE_DATA* curve, double t, int n_derivatives, double* values) {
  Handle(Geom_BSplineCurve) c = CurveOf(curve);
  // At most two derivatives are offered. The values array needs room for 3 doubles per item: 3 for
  // the point alone, 9 with both derivatives.
  if (c.IsNull() || n_derivatives < 0 || n_derivatives > 2) return false;
  gp_Pnt p;
  gp_Vec d1, d2;
  if (n_derivatives == 2) {
    c->D2(t, p, d1, d2);
  } else {
    c->D1(t, p, d1);
  }
  const double all[9] = {p.X(), p.Y(), p.Z(), d1.X(), d1.Y(), d1.Z(), d2.X(), d2.Y(), d2.Z()};
  std::copy(all, all + 3 * (n_derivatives + 1), values);
  return true;
}

tag_t k0990c(const BCURVE_DATA* curve) {
  if (CurveOf(curve).IsNull()) {
    ERROR_raise(__FILE__, __LINE__, EV_ERR_GEOMETRY_FAILED, "No B-curve entity can be made of the data");
  }
  CURVE_bcurve_s b;
  b.n_poles = curve->n_poles;
  b.order = curve->order;
  b.knots = curve->knots;
  b.periodic = curve->is_periodic;
  b.polynomial = 1;
  for (int i = 0; i < curve->n_poles; ++i) {
    const double* p = curve->poles.data() + 4 * i;
    // The weight is multiplied back in because the entity takes homogeneous poles, undoing the
    // division made in ev091p.
    b.poles.insert(b.poles.end(), {p[0] * p[3], p[1] * p[3], p[2] * p[3], p[3]});
    // A single weight other than exactly 1 marks the curve as rational, even when all weights are
    // equal.
    if (p[3] != 1.0) b.polynomial = 0;
  }
  return CURVE_create_bcurve(NULL_TAG, b);
}

// Null is returned for data CurveOf refuses, and the live count is then unchanged. Each evaluator
// returned has to be given back through evcrvf.
EV_curve_evaluator_s* evcrvu(const BCURVE_DATA* curve) {
  Handle(Geom_BSplineCurve) c = CurveOf(curve);
  if (c.IsNull()) return nullptr;
  ++g_live_evaluators;
  return new EV_curve_evaluator_s{c};
}

bool evcrve(const EV_curve_evaluator_s* evaluator, const double* t, const int* n_derivatives, double* values) {
  if (!evaluator || !t || !n_derivatives || *n_derivatives < 0 || *n_derivatives > 2) return false;
  const Handle(Geom_BSplineCurve)& c = evaluator->curve;
  // The margin is 1e-12 of the domain length, or of 1 for shorter domains, so rounding at either
  // end is not refused.
  const double eps = 1e-12 * std::max(1.0, c->LastParameter() - c->FirstParameter());
  if (*t < c->FirstParameter() - eps || *t > c->LastParameter() + eps) return false;
  gp_Pnt p;
  gp_Vec d1, d2;
  // Both derivatives are always computed; the requested number only decides how many values are
  // copied out.
  c->D2(*t, p, d1, d2);
  const double all[9] = {p.X(), p.Y(), p.Z(), d1.X(), d1.Y(), d1.Z(), d2.X(), d2.Y(), d2.Z()};
  std::copy(all, all + 3 * (*n_derivatives + 1), values);
  return true;
}

void evcrvf(EV_curve_evaluator_s* evaluator) {
  if (!evaluator) return;
  --g_live_evaluators;
  delete evaluator;
}

int EV__ask_n_live_curve_evaluators() { return g_live_evaluators; }

// ---- Poles and knots ----
bool bc_POLE_equal_in_4d(const double a[4], const double b[4]) {
  // The largest of the eight components, but at least 1, scales the tolerance for all four
  // comparisons. With a component of 1000, the poles may differ by 1e-9 in each one.
  double size = 1.0;
  for (int k = 0; k < 4; ++k) size = std::max({size, std::fabs(a[k]), std::fabs(b[k])});
  for (int k = 0; k < 4; ++k) {
    if (std::fabs(a[k] - b[k]) > 1e-12 * size) return false;
  }
  return true;
}

// Extends one period of knots by order minus 1 knots on each side, in place. The input holds n + 1
// knots and the output n + 2k - 1, so the array needs that much room. With n = 4, k = 3 and knots
// 0,1,2,3,4, the result is -2,-1,0,1,2,3,4,5,6 and extra is 2.
void h0910c(const int* n_poles, const int* order, double* knots, int* extra) {
  const int n = *n_poles, k = *order;
  *extra = 0;
  // With fewer than k - 1 spans, the indexes n - m and m below would run outside the period. The
  // knots are then left alone and extra stays 0.
  if (n < k - 1 || k < 2) return;
  const std::vector<double> period(knots, knots + n + 1);
  const double length = period[n] - period[0];
  std::vector<double> out;
  for (int m = k - 1; m >= 1; --m) out.push_back(period[n - m] - length);
  out.insert(out.end(), period.begin(), period.end());
  for (int m = 1; m <= k - 1; ++m) out.push_back(period[m] + length);
  std::copy(out.begin(), out.end(), knots);
  *extra = k - 1;
}

void h0910(const int* n_poles, const int* order, double* knots) {
  // The array must hold poles plus order knots. The number of changed knots is not reported here,
  // unlike in kc43fx.
  std::vector<double> k(knots, knots + *n_poles + *order);
  Tidy(k, *n_poles, *order);
  std::copy(k.begin(), k.end(), knots);
}

// ---- Versions ----
int BSRF_crvfit_qur_vers() { return g_crvfit_version; }

void BSRF_crvfit_version(int version) { g_crvfit_version = version; }

int kfp_alg_version() { return g_alg_version; }

// Returns the previous version so that a caller can switch for a while and then restore it.
int kfp_set_alg_version(int version) {
  const int old = g_alg_version;
  g_alg_version = version;
  return old;
}
