// Curve editing on evaluator structures: new limits for own forms, B-curve records resampled by
// blossoming over new limits (trimming and extension in one), exact B-curve forms of every curve
// over its limits, and the closure of curve entities.
#include <kora/curve_entities.h>
#include <kora/error.h>
#include <kora/evc_edit.h>
#include <kora/hgeom.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// Makes new evaluators from existing ones, by changing limits or by building an exact B-curve
// record. The input is never altered: results are built apart and handed to EVC_adopt, after which
// they are live and need EVC_free. Curves with poles go through Resample, which computes each new
// pole with Blossom on the source span chosen by SpanAt. Lines, arcs and conics either just take
// new limits or are rebuilt as poles from points and tangents at those limits.
constexpr double kPi = 3.141592653589793;
// An absolute distance in parameter, used both to accept limits as equal and to drop inner knots
// that nearly touch a new end.
constexpr double kParameterTolerance = 1e-10;

// The copy has its own poles and knots and is not live until it is adopted.
std::unique_ptr<QF_CURVE_struct_s> CopyOf(const QF_CURVE_struct_s& ev) {
  return std::make_unique<QF_CURVE_struct_s>(ev);
}

// A point of an arc or conic entity at parameter t in model space, and its derivative.
void FramePoint(const Kora::CurveEntity& c, int curve_type, double t, double p[3], double d[3]) {
  // The form is chosen by the evaluator's curve type. The derivative is by t and not of unit
  // length, which is enough here because only its direction is used to find the middle pole.
  double x = 0, y = 0, dx = 0, dy = 0;
  switch (curve_type) {
    case EVC_CURVE_ARC:
      x = c.a * std::cos(t), y = c.a * std::sin(t), dx = -y, dy = x;
      break;
    case EVC_CURVE_ELLIPSE:
      x = c.a * std::cos(t), y = c.b * std::sin(t), dx = -c.a * std::sin(t), dy = c.b * std::cos(t);
      break;
    case EVC_CURVE_PARABOLA:
      x = c.a * t * t, y = 2.0 * c.a * t, dx = 2.0 * c.a * t, dy = 2.0 * c.a;
      break;
    default:
      x = c.a * std::cosh(t), y = c.b * std::sinh(t), dx = c.a * std::sinh(t), dy = c.b * std::cosh(t);
      break;
  }
  const double in_frame[3] = {c.centre[0] + x, c.centre[1] + y, c.centre[2]};
  const double direction[3] = {dx, dy, 0.0};
  h100(c.matrix, in_frame, p);
  h100(c.matrix, direction, d);
}

void PutPole(QF_CURVE_struct_s& ev, const double p[3], double w) {
  ev.poles.insert(ev.poles.end(), {p[0] * w, p[1] * w, p[2] * w, w});
}

// The middle pole of a rational quadratic segment: where the end tangents meet.
void MiddlePole(const double p0[3], const double d0[3], const double p2[3], const double d2[3], double m[3]) {
  int parallel = 0;
  h632(p0, d0, p2, d2, m, &parallel);
  if (parallel != 0) ERROR_raise(__FILE__, __LINE__, CURVE_ERR_BAD_DATA, "Conic segment with parallel end tangents");
}

// Arcs and ellipses: segments of at most a quarter turn, weight cos(half the segment's sweep).
void TurnForm(const Kora::CurveEntity& c, int type, double t0, double t1, QF_CURVE_struct_s& ev) {
  // The small subtraction stops rounding from adding a segment at whole quarter turns. Limits 0 to
  // pi give 2 segments, 5 poles and 8 knots, with both middle weights about 0.7071.
  const int segments = std::max(1, static_cast<int>(std::ceil((t1 - t0) / (kPi / 2.0) - 1e-12)));
  const double delta = (t1 - t0) / segments;
  const double w = std::cos(delta / 2.0);
  ev.order = 3;
  ev.num_poles = 2 * segments + 1;
  ev.knots = {t0, t0, t0};
  double p[3], d[3], q[3], e[3], m[3];
  FramePoint(c, type, t0, p, d);
  PutPole(ev, p, 1.0);
  for (int s = 0; s < segments; ++s) {
    // The last segment ends on t1 itself, so the closing knots match the evaluator's limit
    // exactly.
    const double b = s + 1 == segments ? t1 : t0 + (s + 1) * delta;
    FramePoint(c, type, b, q, e);
    MiddlePole(p, d, q, e, m);
    PutPole(ev, m, w);
    PutPole(ev, q, 1.0);
    ev.knots.push_back(b);
    ev.knots.push_back(b);
    // The end point and tangent become the start of the next segment, so neighbours share one pole
    // and it is computed once.
    std::copy(q, q + 3, p);
    std::copy(e, e + 3, d);
  }
  ev.knots.push_back(t1);
}

// Parabolas and hyperbolas: one segment whose weight follows from the shoulder point at the
// middle parameter.
void OpenConicForm(const Kora::CurveEntity& c, int type, double t0, double t1, QF_CURVE_struct_s& ev) {
  double p0[3], d0[3], p2[3], d2[3], s[3], ds[3], m[3];
  FramePoint(c, type, t0, p0, d0);
  FramePoint(c, type, t1, p2, d2);
  FramePoint(c, type, 0.5 * (t0 + t1), s, ds);
  MiddlePole(p0, d0, p2, d2, m);
  double to_shoulder = 0.0, to_apex = 0.0;
  for (int i = 0; i < 3; ++i) {
    const double mid = 0.5 * (p0[i] + p2[i]);
    to_shoulder += (s[i] - mid) * (s[i] - mid);
    to_apex += (m[i] - mid) * (m[i] - mid);
  }
  const double rho = std::sqrt(to_shoulder / to_apex);
  ev.order = 3;
  ev.num_poles = 3;
  PutPole(ev, p0, 1.0);
  PutPole(ev, m, rho / (1.0 - rho));
  PutPole(ev, p2, 1.0);
  ev.knots = {t0, t0, t0, t1, t1, t1};
}

// The blossom of the record's polynomial on span s at the p arguments (homogeneous).
void Blossom(const QF_CURVE_struct_s& ev, int s, const double* u, double out[4]) {
  const int p = ev.order - 1;
  std::vector<double> d(static_cast<size_t>(4 * (p + 1)));
  for (int j = 0; j <= p; ++j) {
    for (int c = 0; c < 4; ++c) d[4 * j + c] = ev.poles[static_cast<size_t>(4 * (s - p + j) + c)];
  }
  for (int r = 1; r <= p; ++r) {
    for (int j = p; j >= r; --j) {
      const int i = s - p + j;
      const double denominator = ev.knots[static_cast<size_t>(i + p + 1 - r)] - ev.knots[static_cast<size_t>(i)];
      // On a non-empty span every interval used here contains that span, so the divisor is
      // positive. The factor is not held to 0..1, which lets arguments beyond the span extend its
      // polynomial.
      const double alpha = denominator > 0.0 ? (u[r - 1] - ev.knots[static_cast<size_t>(i)]) / denominator : 0.0;
      for (int c = 0; c < 4; ++c) d[4 * j + c] = (1.0 - alpha) * d[4 * (j - 1) + c] + alpha * d[4 * j + c];
    }
  }
  for (int c = 0; c < 4; ++c) out[c] = d[4 * p + c];
}

// The record's span (a non-empty knot interval) whose polynomial holds at t; the end spans hold
// beyond the ends.
int SpanAt(const QF_CURVE_struct_s& ev, double t) {
  const int p = ev.order - 1;
  const int n = ev.num_poles;
  int first = p, last = n - 1;
  while (first < last && !(ev.knots[static_cast<size_t>(first + 1)] > ev.knots[static_cast<size_t>(first)])) ++first;
  while (last > first && !(ev.knots[static_cast<size_t>(last + 1)] > ev.knots[static_cast<size_t>(last)])) --last;
  // The empty intervals at both ends have been skipped, so the walk starts and stops on a span
  // with length. Inside, a t on a repeated knot passes over the empty intervals to the span that
  // follows.
  int s = first;
  while (s < last && t >= ev.knots[static_cast<size_t>(s + 1)]) ++s;
  return s;
}

// The record over [a, b]: clamped there, with the record's inner knots between them.
std::unique_ptr<QF_CURVE_struct_s> Resample(const QF_CURVE_struct_s& ev, double a, double b) {
  // For x = t * t on knots 0 0 0 1 1 1, with poles 0, 0, 1, the range 0 to 0.5 gives knots 0 0 0
  // 0.5 0.5 0.5. The blossom arguments are (0, 0), (0, 0.5) and (0.5, 0.5), and the poles become
  // 0, 0, 0.25. A range past the end works the same way.
  const int k = ev.order;
  const int p = k - 1;
  std::vector<double> knots(static_cast<size_t>(k), a);
  for (int i = k; i < ev.num_poles; ++i) {
    const double u = ev.knots[static_cast<size_t>(i)];
    // Inner knots at or next to an end are left out, since the end knots already stand there and a
    // sliver of a span would remain.
    if (u > a + kParameterTolerance && u < b - kParameterTolerance) knots.push_back(u);
  }
  knots.insert(knots.end(), static_cast<size_t>(k), b);
  auto out = std::make_unique<QF_CURVE_struct_s>();
  out->entity = ev.entity;
  out->curve_type = ev.curve_type;
  out->order = k;
  out->num_poles = static_cast<int>(knots.size()) - k;
  // The result has full end knots at both limits, so it no longer wraps even when the source was
  // periodic.
  out->is_periodic = 0;
  out->is_polynomial = ev.is_polynomial;
  for (int i = 0; i < out->num_poles; ++i) {
    // Any non-empty span of the pole's support gives the same blossom; take the first.
    int j = i;
    while (j < i + p && !(knots[static_cast<size_t>(j + 1)] > knots[static_cast<size_t>(j)])) ++j;
    // The middle of a new span identifies the source polynomial without falling on a knot, where
    // two spans meet.
    const double middle = 0.5 * (knots[static_cast<size_t>(j)] + knots[static_cast<size_t>(j + 1)]);
    double pole[4];
    // Pole i depends on the order - 1 knots that follow knot i in the new vector, hence the offset
    // of one.
    Blossom(ev, SpanAt(ev, middle), knots.data() + i + 1, pole);
    out->poles.insert(out->poles.end(), pole, pole + 4);
  }
  out->knots = std::move(knots);
  out->limits[0] = a;
  out->limits[1] = b;
  return out;
}

// Checks that both arrays are long enough for the counts, because Blossom and SpanAt index them
// without further tests.
bool HasRecord(const QF_CURVE_struct_s& ev) {
  return ev.num_poles >= 2 && ev.order >= 2 && static_cast<int>(ev.knots.size()) >= ev.num_poles + ev.order &&
         static_cast<int>(ev.poles.size()) >= 4 * ev.num_poles;
}

}  // namespace

int EVC_ask_curve_type(const QF_CURVE_struct_s* evaluator) { return evaluator ? evaluator->curve_type : 0; }

// Returns a new evaluator over t0 to t1, or null when the request cannot be met, so callers must
// test the result. Writing the test as !(t1 > t0) also turns away NaN, along with empty and
// reversed ranges.
QF_CURVE_struct_s* crvtrm_edit_curve(const QF_CURVE_struct_s* evaluator, double t0, double t1) {
  if (evaluator == nullptr || !(t1 > t0) || !std::isfinite(t0) || !std::isfinite(t1)) return nullptr;
  if (HasRecord(*evaluator)) {
    const double lo = evaluator->knots[static_cast<size_t>(evaluator->order - 1)];
    const double hi = evaluator->knots[static_cast<size_t>(evaluator->num_poles)];
    // A periodic record may be trimmed but not extended, as running past its end would follow the
    // last span's polynomial and not the wrap.
    if (evaluator->is_periodic && (t0 < lo - kParameterTolerance || t1 > hi + kParameterTolerance)) return nullptr;
    return EVC_adopt(Resample(*evaluator, t0, t1));
  }
  switch (evaluator->curve_type) {
    case EVC_CURVE_ARC:
    case EVC_CURVE_ELLIPSE:
      // More than one turn would cover part of the curve twice. The open forms below have no such
      // bound, because their formulas hold at every parameter.
      if (t1 - t0 > 2.0 * kPi + kParameterTolerance) return nullptr;
      [[fallthrough]];
    case EVC_CURVE_LINE:
    case EVC_CURVE_PARABOLA:
    case EVC_CURVE_HYPERBOLA: {
      std::unique_ptr<QF_CURVE_struct_s> out = CopyOf(*evaluator);
      // The shape lives in the entity and is computed for whatever t is asked, so new limits alone
      // trim or extend the curve.
      out->limits[0] = t0;
      out->limits[1] = t1;
      return EVC_adopt(std::move(out));
    }
    default:
      return nullptr;
  }
}

// Gives the exact form, so neither tolerance is used. Unlike crvtrm_edit_curve it raises an error
// on input it cannot take. Arcs and conics keep their points and end parameters, but a parameter
// inside a segment may give a different point than before.
QF_CURVE_struct_s* EVC_convert_to_bcurve(const QF_CURVE_struct_s* evaluator, double /*tolerance*/,
                                         double /*angle_tolerance*/) {
  if (evaluator == nullptr || evaluator->curve_type == EVC_CURVE_POINT) {
    ERROR_raise(__FILE__, __LINE__, CURVE_ERR_NOT_CURVE, "No curve to convert to a B-curve");
  }
  const double t0 = evaluator->limits[0], t1 = evaluator->limits[1];
  if (HasRecord(*evaluator)) {
    const double lo = evaluator->knots[static_cast<size_t>(evaluator->order - 1)];
    const double hi = evaluator->knots[static_cast<size_t>(evaluator->num_poles)];
    // When the limits already match the record, a plain copy keeps its poles, periodic flag and
    // curve type; resampling would clear that flag.
    if (std::fabs(t0 - lo) <= kParameterTolerance && std::fabs(t1 - hi) <= kParameterTolerance) {
      return EVC_adopt(CopyOf(*evaluator));
    }
    std::unique_ptr<QF_CURVE_struct_s> out = Resample(*evaluator, t0, t1);
    out->curve_type = EVC_CURVE_BCURVE;
    return EVC_adopt(std::move(out));
  }
  if (!(t1 > t0)) ERROR_raise(__FILE__, __LINE__, CURVE_ERR_BAD_DATA, "Curve limits %g to %g have no length", t0, t1);
  auto out = std::make_unique<QF_CURVE_struct_s>();
  out->entity = evaluator->entity;
  const Kora::CurveEntity& c = CURVE_ask_entity(evaluator->entity);
  switch (evaluator->curve_type) {
    case EVC_CURVE_LINE: {
      double p[3], q[3];
      // The ends come from evaluating at the limits, so a trimmed line converts to just its
      // trimmed part. Knots at t0 and t1 keep every parameter on the same point as before.
      EVC_evaluate(evaluator, t0, p);
      EVC_evaluate(evaluator, t1, q);
      out->order = 2;
      out->num_poles = 2;
      PutPole(*out, p, 1.0);
      PutPole(*out, q, 1.0);
      out->knots = {t0, t0, t1, t1};
      break;
    }
    case EVC_CURVE_ARC:
    case EVC_CURVE_ELLIPSE:
      TurnForm(c, evaluator->curve_type, t0, t1, *out);
      out->is_polynomial = 0;
      break;
    default:
      OpenConicForm(c, evaluator->curve_type, t0, t1, *out);
      out->is_polynomial = 0;
      break;
  }
  out->curve_type = EVC_CURVE_BCURVE;
  out->limits[0] = t0;
  out->limits[1] = t1;
  return EVC_adopt(std::move(out));
}

// Compares only the two end points of the curve, at its entity's own limits, and leaves the
// decision whether they coincide to h302.
void em05(const tag_t* curve, int* closure) {
  EVC_evaluator_ptr ev(EVC_initialize(*curve));
  double start[3], end[3];
  evcrvp(ev.get(), start);
  evcrve(ev.get(), end);
  *closure = h302(start, end) ? EM05_CLOSED : EM05_OPEN;
}
