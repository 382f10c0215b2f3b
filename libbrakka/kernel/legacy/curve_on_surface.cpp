// Kernel curves in a surface's parameter space to host curve-on-surface entities: the curve's
// B-spline read through the older interface, one segment record at the start of every Bezier
// span and at the end, values normalised by a B-surface's box and shifted by whole periods.
#include <es_curve_records.h>
#include <gemkor/ki.h>
#include <gemkor/ki_face_queries.h>
#include <gemkor/ki_sections.h>
#include <gemkor/ki_spcurves.h>
#include <gemkor/qw_imprint.h>
#include <gemkor/qw_query_ki.h>
#include <gemkor/qw_query_surf.h>
#include <gemkor/qw_types.h>
#include <kernel/legacy/curve_on_surface.h>
#include <kernel/legacy/ki_list_helpers.h>
#include <kora/bcev_repair.h>
#include <kora/evaluators.h>
#include <qxerr.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr double kSameValue = 1e-10;
constexpr double kInsideSpan = 1e-10;
constexpr double kSmallestPeriod = 1e-10;
constexpr double kBoxMatch = 1e-6;
constexpr int kClassBsurf = 4006;
constexpr int kClassOffset = 4008;
constexpr int kOpen = 1;
constexpr int kClosed = 2;
constexpr int kPeriodic = 3;

// The shifting qxspsp_f switches on around its call of qxspsp, direction by direction.
struct Shifting {
  std::array<bool, 2> on{false, false};
  std::array<double, 2> low{0.0, 0.0};
  std::array<double, 2> high{0.0, 0.0};
};
Shifting g_shifting;

class ShiftingScope {
 public:
  explicit ShiftingScope(const Shifting& s) { g_shifting = s; }
  ~ShiftingScope() { g_shifting = Shifting{}; }
  ShiftingScope(const ShiftingScope&) = delete;
  ShiftingScope& operator=(const ShiftingScope&) = delete;
};

using Owned = Kora::LegacyKi::OwnedEntity;

// Hands a kernel code to qxerr; true when the routine must stop.
bool Stop(int ifail, int* status) {
  qxerr(&ifail);
  if (ifail == 0 && vkierr.flag == QXERR_FLAG_NONE) return false;
  *status = ifail != 0 ? ifail : QXSPSP_ERR_NOT_MADE;
  return true;
}

// Moves x by whole periods toward [low, high], never farther out on the other side than it was.
double Shift(double x, double period, double low, double high) {
  if (period < kSmallestPeriod) return x;
  while (x < low && (x + period) - high <= low - x) x += period;
  while (x > high && low - (x - period) <= x - high) x -= period;
  return x;
}

struct Segment {
  double t;
  double uv[2];
  double shoulder[2];
};

}  // namespace

void qxspsp(const int* curve, const int* subtype, const int* u_periodic, const int* v_periodic, const double* u_period,
            const double* v_period, tag_t* entity, double interval[2], int* status) {
  *entity = NULL_TAG;
  *status = 0;
  const Shifting shifting = g_shifting;

  // The curve's interval: a trimmed curve's from its ends, an embedded curve's own.
  int basis = *curve, ifail = 0;
  int values[3] = {0, 0, 0};
  const int class_item = KI_ENENTY_class;
  enenty(curve, &class_item, values, &ifail);
  if (Stop(ifail, status)) return;
  if (values[0] == QW_CLASS_trcurve) {
    double start[3], end[3];
    KI_outrcu(curve, &basis, start, end, interval, &ifail);
  } else {
    int bounds[2];
    KI_encupa(curve, interval, bounds, &ifail);
  }
  if (Stop(ifail, status)) return;

  int surf = 0, dimension = 0, order = 0, n_poles = 0, n_knots = 0, form = 0;
  Owned pole_list, knot_list;
  ouspcu(&basis, &surf, &dimension, &order, &n_poles, &n_knots, &form, pole_list.Out(), knot_list.Out(), &ifail);
  if (Stop(ifail, status)) return;

  // A B-surface's parameters are read as fractions of its box; an offset surface is its base's.
  double box[4] = {0.0, 1.0, 0.0, 1.0};
  bool normalise = false;
  Owned base;
  if (surf != 0) {
    enenty(&surf, &class_item, values, &ifail);
    if (Stop(ifail, status)) return;
    int surf_class = values[0];
    if (surf_class == kClassOffset) {
      double offset = 0.0;
      KI_ouofsu(&surf, base.Out(), &offset, &ifail);
      if (Stop(ifail, status)) return;
      surf = base.Get();
      enenty(&surf, &class_item, values, &ifail);
      if (Stop(ifail, status)) return;
      surf_class = values[0];
    }
    if (surf_class == kClassBsurf) {
      int kinds[4];
      ensupa(&surf, box, kinds, &ifail);
      if (Stop(ifail, status)) return;
      normalise = box[1] - box[0] > 0.0 && box[3] - box[2] > 0.0;
    }
  }

  const bool periodic_form = form == KI_SPCURVE_periodic_c;
  std::vector<double> knots(static_cast<size_t>(periodic_form ? n_poles + 2 * order : n_knots));
  const int first = 1;
  gtrlli(knot_list.Out(), &first, &n_knots, knots.data(), &ifail);
  if (Stop(ifail, status)) return;
  int extra = 0;
  if (periodic_form) {
    h0910c(&n_poles, &order, knots.data(), &extra);
    knots.resize(static_cast<size_t>(n_poles + extra + order));
    // A periodic curve is read over its parameter length as one.
    double range[2];
    int bounds[2];
    encupa(&basis, range, bounds, &ifail);
    if (Stop(ifail, status)) return;
    const double length = range[1] - range[0];
    if (length > 0.0) {
      interval[0] /= length;
      interval[1] /= length;
      for (double& k : knots) k /= length;
    }
  }
  std::vector<double> read(static_cast<size_t>(n_poles) * dimension);
  const int n_values = static_cast<int>(read.size());
  gtrlli(pole_list.Out(), &first, &n_values, read.data(), &ifail);
  if (Stop(ifail, status)) return;
  // The evaluator's poles: (u, v, 0) and the weight; a periodic curve repeats its first poles.
  std::vector<double> poles;
  for (int i = 0; i < n_poles + extra; ++i) {
    const double* p = read.data() + static_cast<size_t>(i % n_poles) * dimension;
    poles.insert(poles.end(), {p[0], p[1], 0.0, dimension == 3 ? p[2] : 1.0});
  }
  std::unique_ptr<BCEV_bcurve_uw_s, void (*)(BCEV_bcurve_uw_s*)> spline(
      BCEV_from_bcurve_data_uw(order, n_poles + extra, knots.data(), poles.data()), BCEV_free_bcurve_uw);
  if (!spline) {
    *status = QXSPSP_ERR_NOT_MADE;
    return;
  }

  // The start, every span boundary strictly inside the interval, and the end.
  std::vector<double> visit{interval[0]};
  for (double k : knots) {
    if (k > interval[0] + kInsideSpan && k < interval[1] - kInsideSpan && k > visit.back() + kInsideSpan) {
      visit.push_back(k);
    }
  }
  visit.push_back(interval[1]);

  const double width[2] = {box[1] - box[0], box[3] - box[2]};
  const double periods[2] = {*u_period, *v_period};
  std::vector<Segment> segments;
  for (size_t i = 0; i < visit.size(); ++i) {
    double at[6];
    if (!BCEV_evaluate(spline.get(), visit[i], 1, at)) {
      *status = QXSPSP_ERR_NOT_MADE;
      return;
    }
    Segment s{visit[i], {at[0], at[1]}, {at[3], at[4]}};
    const bool last = i + 1 == visit.size();
    const double span = last ? (i > 0 ? visit[i] - visit[i - 1] : 0.0) : visit[i + 1] - visit[i];
    for (int d = 0; d < 2; ++d) {
      double value = s.uv[d], slope = s.shoulder[d];
      if (normalise) {
        value = (value - box[2 * d]) / width[d];
        slope /= width[d];
      }
      double moved = value;
      if (shifting.on[static_cast<size_t>(d)]) {
        moved = Shift(value, periods[d], shifting.low[static_cast<size_t>(d)], shifting.high[static_cast<size_t>(d)]);
      }
      s.uv[d] = moved;
      // As the host's straight curves-on-surface keep them: a span's start carries the point half
      // a span along its tangent, the end record the half-span tangent itself.
      s.shoulder[d] = last ? slope * span / 2.0 : moved + slope * span / 2.0;
    }
    segments.push_back(s);
  }

  int type = *subtype;
  if (periodic_form) {
    if (type == 0) type = kPeriodic;
  } else if (type == 0) {
    bool constant[2] = {true, true};
    for (const Segment& s : segments) {
      for (int d = 0; d < 2; ++d) {
        if (std::fabs(s.uv[d] - segments.front().uv[d]) > kSameValue) constant[d] = false;
      }
    }
    const double u_span = std::fabs(segments.back().uv[0] - segments.front().uv[0]);
    const double v_span = std::fabs(segments.back().uv[1] - segments.front().uv[1]);
    const bool closes_in_u = *u_periodic != 0 && constant[1] && std::fabs(u_span - *u_period) <= kSameValue;
    const bool closes_in_v = *v_periodic != 0 && constant[0] && std::fabs(v_span - *v_period) <= kSameValue;
    type = closes_in_u || closes_in_v ? kClosed : kOpen;
  }
  tag_t made = NULL_TAG;
  es0700(&type, &made);
  if (made == NULL_TAG) {
    *status = QXSPSP_ERR_NOT_MADE;
    return;
  }
  for (const Segment& s : segments) es0701(&made, &s.t, s.uv, s.shoulder);
  *entity = made;
}

void qxspsp_f(const int* face, const int* curve, const int* subtype, const int* u_periodic, const int* v_periodic,
              const double* u_period, const double* v_period, tag_t* entity, double interval[2], int* status) {
  Shifting shifting;
  if (*face != 0 && (*u_periodic != 0 || *v_periodic != 0)) {
    double box[4];
    int ifail = 0;
    KI_enpben(face, box, &ifail);
    if (Stop(ifail, status)) {
      *entity = NULL_TAG;
      return;
    }
    const int periodic[2] = {*u_periodic, *v_periodic};
    const double periods[2] = {*u_period, *v_period};
    for (size_t d = 0; d < 2; ++d) {
      if (periodic[d] == 0 || std::fabs((box[2 * d + 1] - box[2 * d]) - periods[d]) <= kBoxMatch) continue;
      shifting.on[d] = true;
      shifting.low[d] = box[2 * d] - kBoxMatch;
      shifting.high[d] = box[2 * d + 1] + kBoxMatch;
    }
  }
  ShiftingScope scope(shifting);
  qxspsp(curve, subtype, u_periodic, v_periodic, u_period, v_period, entity, interval, status);
}
