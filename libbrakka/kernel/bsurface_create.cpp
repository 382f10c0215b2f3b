// B-surfaces made from the defining arrays of a B-spline surface: the shared preparation (knot
// merging, periodicity, host data, fix and degeneracy test), the kernel B-surface, the boundary
// B-curves in model space and in the unit parameter square, and kernel B-surfaces of host data.
#include <es_curve_records.h>
#include <gemkor/gemkor.h>
#include <gemkor/ki_bsurf_make.h>
#include <kora/curve_entities.h>
#include <kora/error.h>
#include <kora/evc.h>
#include <kora/evaluators.h>
#include <kora/legacy_commons.h>
#include <kora/sm.h>
#include <kora/update_log.h>
#include <qx_bsurface.h>
#include <qxerr.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr double kKnotMerge = 1e-10;
constexpr double kSpanMatch = 1e-6;
// Weights closer than this to the first one make no rational surface.
constexpr double kWeightSpread = 1e-10;
// The curve-fit version from which wrapped poles are counted with the start knot's multiplicity.
constexpr int kWrapCountVersion = 900;

struct DataDeleter {
  void operator()(BSURF_DATA* d) const { ev4350(d); }
};
using DataPtr = std::unique_ptr<BSURF_DATA, DataDeleter>;

struct CurveDeleter {
  void operator()(BCURVE_DATA* c) const { ev0952(&c); }
};
using CurvePtr = std::unique_ptr<BCURVE_DATA, CurveDeleter>;

// The working arrays until the host data take them over.
struct Work {
  double* u_knots = nullptr;
  double* v_knots = nullptr;
  double** rows = nullptr;
  double* poles = nullptr;
  ~Work() {
    evfree(poles, "QX_cre_bs_data:5");
    evfree(rows, "QX_cre_bs_data:6");
    evfree(v_knots, "QX_cre_bs_data:7");
    evfree(u_knots, "QX_cre_bs_data:8");
  }
  void Adopted() { u_knots = v_knots = poles = nullptr, rows = nullptr; }
};

[[noreturn]] void NoMemory() { ERROR_raise(__FILE__, __LINE__, ERROR_CODE_NO_MEMORY, "virtual memory exhausted"); }

template <typename T>
T* Allocate(size_t count, const char* label) {
  void* block = evallo(count * sizeof(T), label);
  if (!block) NoMemory();
  return static_cast<T*>(block);
}

// Near-equal knots take the value of the last knot kept distinct; each knot is compared with the
// one before it as that was before merging.
void MergeKnots(double* knots, int count) {
  if (count < 2) return;
  double previous = knots[0];
  double distinct = knots[0];
  for (int i = 1; i < count; ++i) {
    const double original = knots[i];
    if (std::fabs(original - previous) <= kKnotMerge) {
      knots[i] = distinct;
    } else {
      distinct = original;
    }
    previous = original;
  }
}

// Whether a direction is periodic: its knot vector starts unclamped, the first order - m poles of
// every line repeat at its end and the first spans repeat at the end of the knot vector.
bool Periodic(const double* knots, int n, int k, int n_lines, const double* const* line_pole_at, int stride_in_line,
              int stride_between_lines) {
  const double first = knots[k - 1];
  int m = 0;
  for (int i = 0; i < n + k && knots[i] <= first; ++i) {
    if (knots[i] == first) ++m;
  }
  if (m >= k) return false;
  const int repeat = k - m;
  for (int line = 0; line < n_lines; ++line) {
    const double* base = *line_pole_at + 4 * line * stride_between_lines;
    for (int i = 0; i < repeat; ++i) {
      const double* a = base + 4 * i * stride_in_line;
      const double* b = base + 4 * (n - repeat + i) * stride_in_line;
      if (!bc_POLE_equal_in_4d(a, b)) return false;
    }
  }
  const int spans = 2 * (k - 1) - m + 1;
  const int n_knots = n + k;
  if (spans > n_knots - 1) return false;
  for (int i = 0; i < spans; ++i) {
    const double head = knots[i + 1] - knots[i];
    const int j = n_knots - 1 - spans + i;
    const double tail = knots[j + 1] - knots[j];
    if (std::fabs(head - tail) > kSpanMatch) return false;
  }
  return true;
}

// The shared preparation: the host data of the arrays, fixed and tested. Answers 0 and the data,
// or an error code and no data.
int Prepare(int nu, int nv, int ku, int kv, const double* u_knots, const double* v_knots, const double* poles,
            DataPtr* data, int* fix_result, int* degenerate) {
  *fix_result = 0;
  *degenerate = 0;
  if (nu < 1 || nv < 1 || ku < 1 || kv < 1 || !u_knots || !v_knots || !poles) return QX_BS_ERR_NO_DATA;
  Work w;
  w.u_knots = Allocate<double>(nu + ku, "QX_cre_bs_data:1");
  w.v_knots = Allocate<double>(nv + kv, "QX_cre_bs_data:2");
  w.rows = Allocate<double*>(nv, "QX_cre_bs_data:3");
  w.poles = Allocate<double>(4 * static_cast<size_t>(nu) * nv, "QX_cre_bs_data:4");
  std::memcpy(w.u_knots, u_knots, sizeof(double) * (nu + ku));
  std::memcpy(w.v_knots, v_knots, sizeof(double) * (nv + kv));
  std::memcpy(w.poles, poles, sizeof(double) * 4 * nu * nv);
  for (int j = 0; j < nv; ++j) w.rows[j] = w.poles + 4 * static_cast<size_t>(j) * nu;
  MergeKnots(w.u_knots, nu + ku);
  MergeKnots(w.v_knots, nv + kv);
  // Rows run along u (poles one apart), columns along v (poles nu apart).
  const double* start = w.poles;
  const int up = ku >= 2 && Periodic(w.u_knots, nu, ku, nv, &start, 1, nu) ? 1 : 0;
  const int vp = kv >= 2 && Periodic(w.v_knots, nv, kv, nu, &start, nu, 1) ? 1 : 0;
  const int header[6] = {nu, nv, ku, kv, up, vp};
  DataPtr d(ev43p0(header, w.u_knots, w.v_knots, w.rows));
  if (!d) return QX_BS_ERR_NO_DATA;
  w.Adopted();
  kc43fx(d.get(), fix_result);
  if (*fix_result == -1) NoMemory();
  const double tolerance = 1e-7 * qxsfac.kernel_to_model;
  int status = 0, count = 0;
  kc43dg(d.get(), &tolerance, &status, &count);
  if (!(status < 2 || status == 10)) return QX_BS_ERR_DEGENERATE;
  if (count == -1) NoMemory();
  *degenerate = count > 0 ? 1 : 0;
  *data = std::move(d);
  return 0;
}

// The sides (u = 0, u = 1, v = 0, v = 1 as 0 to 3) in the order they are handed out: along the
// closed direction of a periodic surface its two rings, the lower parameter first; otherwise one
// loop v = 0, u = 1, v = 1, u = 0.
std::vector<int> LoopOrder(int up, int vp) {
  if (up) return {2, 3};
  if (vp) return {0, 1};
  return {2, 1, 3, 0};
}

void SetLoops(int up, int vp, const std::vector<tag_t>& loop, int* n_loops, int edges_per_loop[2], tag_t edges[4]) {
  *n_loops = 0;
  edges_per_loop[0] = edges_per_loop[1] = 0;
  for (int i = 0; i < 4; ++i) edges[i] = NULL_TAG;
  for (size_t i = 0; i < loop.size() && i < 4; ++i) edges[i] = loop[i];
  if (up || vp) {
    // Two boundaries, each a loop of its own.
    for (size_t i = 0; i < loop.size() && i < 2; ++i) edges_per_loop[(*n_loops)++] = 1;
  } else if (!loop.empty()) {
    *n_loops = 1;
    edges_per_loop[0] = static_cast<int>(loop.size());
  }
}

// A straight B-curve entity of order 2 between two corners of the unit square.
tag_t Straight(double u0, double v0, double u1, double v1) {
  const int n = 2, k = 2, flag = 0;
  const double knots[4] = {0.0, 0.0, 1.0, 1.0};
  const double poles[8] = {u0, v0, 0.0, 1.0, u1, v1, 0.0, 1.0};
  tag_t curve = NULL_TAG;
  es0900(&n, &k, &flag, knots, poles, &curve);
  return curve;
}

}  // namespace

int QX_cre_bs_tag(int nu, int nv, int ku, int kv, const double* u_knots, const double* v_knots, const double* poles,
                  int* surface, int* fix_result, int* degenerate) {
  *surface = 0;
  DataPtr data;
  const int prepared = Prepare(nu, nv, ku, kv, u_knots, v_knots, poles, &data, fix_result, degenerate);
  if (prepared != 0) return prepared;
  int status = 0;
  if (!data->u_periodic && !data->v_periodic) {
    const double tolerance = 1e-8 * qxsfac.kernel_to_model;
    int u_status = 0, v_status = 0;
    kc43ck(data.get(), &tolerance, &u_status, &v_status);
    if (u_status > 0 || v_status >= 1) {
      // A closed direction is made periodic: its closure status is how many of its poles wrap
      // round (1: the last repeats the first; 2: the seam also runs on smoothly).
      qxbss2(data.get(), u_status, v_status, surface, &status);
      return status;
    }
  }
  qxbss1(data.get(), surface, &status);
  return status;
}

int QX_cre_bs_edges(int nu, int nv, int ku, int kv, const double* u_knots, const double* v_knots, const double* poles,
                    int* n_loops, int edges_per_loop[2], tag_t edges[4], int* fix_result, int* degenerate) {
  std::vector<tag_t> made;
  SetLoops(0, 0, made, n_loops, edges_per_loop, edges);
  DataPtr data;
  const int prepared = Prepare(nu, nv, ku, kv, u_knots, v_knots, poles, &data, fix_result, degenerate);
  if (prepared != 0) return prepared;
  const int up = data->u_periodic, vp = data->v_periodic;
  if (up && vp) return 0;
  // Transient memory the curve making takes goes back when it ends, also after a failure.
  SM_scoped_mark mark;
  const double tolerance = 1e-7 * qxsfac.kernel_to_model;
  int collapsed[4];
  k4307c(data.get(), &tolerance, collapsed);
  // Boundary curves by side: u = 0, u = 1, v = 0, v = 1.
  tag_t side[4] = {NULL_TAG, NULL_TAG, NULL_TAG, NULL_TAG};
  auto boundary = [&](int index, double at, int direction, bool reverse) {
    if (collapsed[index]) return;
    BCURVE_DATA* raw = nullptr;
    int status = 0;
    em0918(data.get(), &at, &direction, &raw, &status);
    CurvePtr curve(raw);
    if (reverse) em0919(curve.get());
    side[index] = k0990c(curve.get());
    made.push_back(side[index]);
  };
  try {
    if (!up) {
      boundary(0, 0.0, 1, true);
      boundary(1, 1.0, 1, false);
    }
    if (!vp) {
      boundary(2, 0.0, 2, false);
      boundary(3, 1.0, 2, true);
    }
  } catch (const Kora::Error::Exception& e) {
    if (e.askCode() != EV_ERR_GEOMETRY_FAILED) throw;
    for (tag_t t : made) UPDATE_log_entity_to_delete(t);
    return QX_BS_ERR_NO_DATA;
  }
  std::vector<tag_t> loop;
  for (int i : LoopOrder(up, vp)) {
    if (side[i] != NULL_TAG) loop.push_back(side[i]);
  }
  SetLoops(up, vp, loop, n_loops, edges_per_loop, edges);
  return 0;
}

int QX_cre_bs_2d_edges(int nu, int nv, int ku, int kv, const double* u_knots, const double* v_knots,
                       const double* poles, int* n_loops, int edges_per_loop[2], tag_t edges[4], int* fix_result,
                       int* degenerate) {
  SetLoops(0, 0, {}, n_loops, edges_per_loop, edges);
  DataPtr data;
  const int prepared = Prepare(nu, nv, ku, kv, u_knots, v_knots, poles, &data, fix_result, degenerate);
  if (prepared != 0) return prepared;
  const int up = data->u_periodic, vp = data->v_periodic;
  if (up && vp) return 0;
  const double tolerance = 1e-7 * qxsfac.kernel_to_model;
  int collapsed[4];
  k4307c(data.get(), &tolerance, collapsed);
  // Each side from corner to corner, counter-clockwise round the unit square: u = 0, u = 1,
  // v = 0, v = 1.
  const double ends[4][4] = {{0, 1, 0, 0}, {1, 0, 1, 1}, {0, 0, 1, 0}, {1, 1, 0, 1}};
  std::vector<tag_t> loop;
  for (int i : LoopOrder(up, vp)) {
    if ((i < 2 ? up : vp) || collapsed[i]) continue;
    loop.push_back(Straight(ends[i][0], ends[i][1], ends[i][2], ends[i][3]));
  }
  SetLoops(up, vp, loop, n_loops, edges_per_loop, edges);
  return 0;
}

namespace {

// The poles of one direction that go to the kernel, in order, and where its knots start.
struct Direction {
  std::vector<int> poles;
  int first_knot = 0;
  bool periodic = false;
};

// A direction of n poles: all of them, or with `wrapped` > 0 a periodic one of n - wrapped poles
// whose knots start at order - 1. The first used pole is `first`; `last_first` puts the last used
// one in front.
Direction DirectionOf(int n, int order, int wrapped, int first, bool last_first) {
  Direction d;
  if (wrapped <= 0) {
    for (int i = 0; i < n; ++i) d.poles.push_back(i);
    return d;
  }
  d.periodic = true;
  d.first_knot = order - 1;
  for (int i = 0; i < n - wrapped; ++i) d.poles.push_back(first + i);
  if (last_first && !d.poles.empty()) std::rotate(d.poles.begin(), d.poles.end() - 1, d.poles.end());
  return d;
}

// The kernel B-surface of the used poles (scaled to kernel units, with their weights only when
// they differ) and knots of the two directions.
void MakeKernelBsurface(const BSURF_DATA* data, const Direction& u, const Direction& v, int* surface, int* status) {
  const int nu = data->n_u_poles;
  auto pole = [&](int i, int j) { return data->poles.data() + 4 * (static_cast<size_t>(j) * nu + i); };
  const int mu = static_cast<int>(u.poles.size()), mv = static_cast<int>(v.poles.size());
  const bool empty = mu == 0 || mv == 0;
  const double w0 = empty ? 1.0 : pole(u.poles[0], v.poles[0])[3];
  int dimension = 3;
  for (int j : v.poles) {
    for (int i : u.poles) {
      if (std::fabs(pole(i, j)[3] - w0) > kWeightSpread) dimension = 4;
    }
  }
  const double f = qxsfac.model_to_kernel;
  std::vector<double> poles;
  poles.reserve(static_cast<size_t>(mu) * mv * dimension);
  for (int j : v.poles) {
    for (int i : u.poles) {
      const double* h = pole(i, j);
      const double scale = f / h[3];
      poles.insert(poles.end(), {h[0] * scale, h[1] * scale, h[2] * scale});
      if (dimension == 4) poles.push_back(h[3]);
    }
  }
  std::vector<int> tokens;
  if (u.periodic) tokens.push_back(KI_BSURF_u_periodic);
  if (v.periodic) tokens.push_back(KI_BSURF_v_periodic);
  const int n_tokens = static_cast<int>(tokens.size());
  crbsps(&dimension, &data->u_order, &data->v_order, &mu, &mv, poles.data(), data->u_knots.data() + u.first_knot,
         data->v_knots.data() + v.first_knot, &n_tokens, tokens.data(), surface, status);
  qxerr(status);
  if (*status != 0) *surface = 0;
}

}  // namespace

void qxbss1(const BSURF_DATA* data, int* surface, int* status) {
  *surface = 0;
  *status = QX_BS_ERR_NO_DATA;
  if (!data) return;
  const bool later_fit = BSRF_crvfit_qur_vers() >= kWrapCountVersion;
  auto wrapped = [&](int periodic, int n, int order, const std::vector<double>& knots) {
    if (!periodic) return 0;
    int count = 0;
    if (later_fit) {
      em0928_b(&n, &order, knots.data(), &count);
    } else {
      em0928(&n, &order, knots.data(), &count);
    }
    return count;
  };
  // A periodic direction goes with its token even when nothing wraps round.
  Direction u = DirectionOf(data->n_u_poles, data->u_order,
                            wrapped(data->u_periodic, data->n_u_poles, data->u_order, data->u_knots), 0, false);
  Direction v = DirectionOf(data->n_v_poles, data->v_order,
                            wrapped(data->v_periodic, data->n_v_poles, data->v_order, data->v_knots), 0, false);
  if (data->u_periodic && !u.periodic) u.periodic = true, u.first_knot = data->u_order - 1;
  if (data->v_periodic && !v.periodic) v.periodic = true, v.first_knot = data->v_order - 1;
  MakeKernelBsurface(data, u, v, surface, status);
}

void qxbss2(const BSURF_DATA* data, int u_wrapped, int v_wrapped, int* surface, int* status) {
  *surface = 0;
  *status = QX_BS_ERR_NO_DATA;
  if (!data) return;
  // The poles used start at index c - 1; with two wrapped, the last used pole (row) closes the
  // period in front.
  const Direction u = DirectionOf(data->n_u_poles, data->u_order, u_wrapped, u_wrapped - 1, u_wrapped == 2);
  const Direction v = DirectionOf(data->n_v_poles, data->v_order, v_wrapped, v_wrapped - 1, v_wrapped == 2);
  MakeKernelBsurface(data, u, v, surface, status);
}
