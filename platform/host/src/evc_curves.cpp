// The evaluator of curve entities: their own forms and their B-curve forms, B-curve evaluation,
// record tidying, and the legacy readers of lines, arcs and conics.
#include <kora/curve_entities.h>
#include <kora/error.h>
#include <kora/evc.h>
#include <kora/hgeom.h>
#include <kora/reference_entities.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

namespace {

// Turns a curve entity into an evaluator, a structure holding the curve's type, its limits and,
// for B-curve kinds, a copy of its poles and knots. Own builds one from the entity, Keep enters it
// in a shared map of live evaluators, and EVC_free must be given that same pointer to end its
// life. Evaluation has two paths: a structure with poles is computed from its own record, while a
// line, arc, conic or point goes back to the entity at every call. The readers lower down take
// entity tags instead and create no live evaluator.
constexpr double kPi = 3.141592653589793;

// The live evaluators, owned here until EVC_free.
std::map<const QF_CURVE_struct_s*, std::unique_ptr<QF_CURVE_struct_s>>& Live() {
  // A function-local static is built at the first call, so the map is ready whenever it is first
  // needed.
  static std::map<const QF_CURVE_struct_s*, std::unique_ptr<QF_CURVE_struct_s>> live;
  return live;
}

// Looks the curve up and raises an error unless it has the wanted type. A negative subtype accepts
// every subtype, so Conic takes ellipses, parabolas and hyperbolas alike.
const Kora::CurveEntity& Kind(tag_t tag, int type, int subtype = -1) {
  const Kora::CurveEntity& c = CURVE_ask_entity(tag);
  if (c.askEntityType() != type || (subtype >= 0 && c.askEntitySubtype() != subtype)) {
    ERROR_raise(__FILE__, __LINE__, CURVE_ERR_NOT_CURVE, "Tag %u is a curve of type %d, not %d", tag, c.askEntityType(),
                type);
  }
  return c;
}

const Kora::CurveEntity& Conic(tag_t tag) { return Kind(tag, CURVE_TYPE_CONIC); }

// A point of a conic or arc in its frame, at parameter t, and its derivative.
void FramePoint(const Kora::CurveEntity& c, double t, double p[3], double d[3]) {
  // The offsets are taken in the frame's own plane, from its centre. The derivative is with
  // respect to t and is not a unit vector: on an arc of radius 2 at t = 0 the offset is (2, 0) and
  // the derivative (0, 2).
  double x = 0, y = 0, dx = 0, dy = 0;
  if (c.askEntityType() == CURVE_TYPE_ARC) {
    x = c.a * std::cos(t), y = c.a * std::sin(t), dx = -y, dy = x;
  } else if (c.askEntitySubtype() == CURVE_CONIC_ELLIPSE) {
    x = c.a * std::cos(t), y = c.b * std::sin(t), dx = -c.a * std::sin(t), dy = c.b * std::cos(t);
  } else if (c.askEntitySubtype() == CURVE_CONIC_PARABOLA) {
    // This form satisfies y * y = 4 * a * x, with the vertex at t = 0.
    x = c.a * t * t, y = 2.0 * c.a * t, dx = 2.0 * c.a * t, dy = 2.0 * c.a;
  } else {
    x = c.a * std::cosh(t), y = c.b * std::sinh(t), dx = c.a * std::sinh(t), dy = c.b * std::cosh(t);
  }
  // The centre is stored in frame coordinates, so it is added before the turn into model space.
  // The derivative is turned without it, because a direction has no position.
  const double in_frame[3] = {c.centre[0] + x, c.centre[1] + y, c.centre[2]};
  const double direction[3] = {dx, dy, 0.0};
  h100(c.matrix, in_frame, p);
  if (d) h100(c.matrix, direction, d);
}

// Moves ownership into the live map under the object's own address, which is why the plain pointer
// handed out stays valid until EVC_free.
QF_CURVE_struct_s* Keep(std::unique_ptr<QF_CURVE_struct_s> ev) {
  QF_CURVE_struct_s* p = ev.get();
  Live()[p] = std::move(ev);
  return p;
}

// Poles are stored already multiplied by their weight, the form BcurvePoint blends directly. A
// point (2, 0, 0) with weight 0.5 is stored as 1, 0, 0, 0.5.
void PutPole(QF_CURVE_struct_s& ev, const double p[3], double w) {
  ev.poles.insert(ev.poles.end(), {p[0] * w, p[1] * w, p[2] * w, w});
}

// The B-curve form of an arc or ellipse: rational quadratic segments of at most a quarter turn,
// knots at the segment ends' parameters.
void ArcForm(const Kora::CurveEntity& c, QF_CURVE_struct_s& ev) {
  const double sweep = c.t1 - c.t0;
  // The small subtraction keeps rounding from adding a segment when the sweep is a whole number of
  // quarter turns. A full circle gives 4 segments, 9 poles and 12 knots: three at the start, two
  // for each segment and one more at the end.
  const int segments = std::max(1, static_cast<int>(std::ceil(sweep / (kPi / 2.0) - 1e-12)));
  const double delta = sweep / segments;
  // This weight makes the quadratic segment exactly circular. For a quarter turn it is cos(45
  // degrees), about 0.7071.
  const double w = std::cos(delta / 2.0);
  ev.order = 3;
  ev.num_poles = 2 * segments + 1;
  ev.knots = {c.t0, c.t0, c.t0};
  for (int s = 0; s < segments; ++s) {
    const double a = c.t0 + s * delta;
    double p[3], d[3], m[3];
    // Only the first segment writes its start pole, since each later one begins at the pole its
    // predecessor ended with.
    if (s == 0) {
      FramePoint(c, a, p, d);
      PutPole(ev, p, 1.0);
    }
    // The middle pole: where the end tangents of the segment meet.
    double q[3], e[3];
    FramePoint(c, a, p, d);
    FramePoint(c, a + delta, q, e);
    int status = 0;
    h632(p, d, q, e, m, &status);
    PutPole(ev, m, w);
    PutPole(ev, q, 1.0);
    // The last knot is taken from the entity itself and not from the sum of steps, so the upper
    // limit equals t1 without rounding.
    const double k = s + 1 == segments ? c.t1 : a + delta;
    ev.knots.push_back(k);
    ev.knots.push_back(k);
  }
  ev.knots.push_back(c.t1);
  ev.is_polynomial = 0;
}

// Builds one rational quadratic segment between the entity's limits. Its middle pole is where the
// end tangents meet, so parallel end tangents have no such form and raise an error.
void ConicForm(tag_t tag, const Kora::CurveEntity& c, QF_CURVE_struct_s& ev) {
  double p0[3], d0[3], p2[3], d2[3], p1[3];
  FramePoint(c, c.t0, p0, d0);
  FramePoint(c, c.t1, p2, d2);
  int status = 0;
  h632(p0, d0, p2, d2, p1, &status);
  if (status != 0) ERROR_raise(__FILE__, __LINE__, CURVE_ERR_BAD_DATA, "Conic %u has parallel end tangents", tag);
  double rho = 0.0;
  e0612(&tag, &rho);
  ev.order = 3;
  ev.num_poles = 3;
  PutPole(ev, p0, 1.0);
  // Converts the shape ratio found by e0612 into the middle weight. A ratio of 0.5, that of a
  // parabola, gives weight 1; a smaller one gives less than 1 and a larger one more.
  PutPole(ev, p1, rho / (1.0 - rho));
  PutPole(ev, p2, 1.0);
  ev.knots = {c.t0, c.t0, c.t0, c.t1, c.t1, c.t1};
  ev.is_polynomial = 0;
}

// Builds the evaluator without making it live: the caller either passes it to Keep or lets it be
// destroyed at the end of its scope. Lines, arcs, conics and points get no poles here, and that is
// how later code tells them from records.
std::unique_ptr<QF_CURVE_struct_s> Own(tag_t curve) {
  auto ev = std::make_unique<QF_CURVE_struct_s>();
  ev->entity = curve;
  // A point entity is evaluated as a curve of one position.
  if (POINT_is_point(curve)) {
    ev->curve_type = EVC_CURVE_POINT;
    return ev;
  }
  const Kora::CurveEntity& c = CURVE_ask_entity(curve);
  switch (c.askEntityType()) {
    case CURVE_TYPE_LINE:
      ev->curve_type = EVC_CURVE_LINE;
      // A line runs from its start at 0 to its end at 1.
      ev->limits[1] = 1.0;
      break;
    case CURVE_TYPE_ARC:
      ev->curve_type = EVC_CURVE_ARC;
      ev->limits[0] = c.t0;
      ev->limits[1] = c.t1;
      break;
    case CURVE_TYPE_CONIC:
      ev->curve_type = c.askEntitySubtype() == CURVE_CONIC_ELLIPSE    ? EVC_CURVE_ELLIPSE
                       : c.askEntitySubtype() == CURVE_CONIC_PARABOLA ? EVC_CURVE_PARABOLA
                                                                      : EVC_CURVE_HYPERBOLA;
      ev->limits[0] = c.t0;
      ev->limits[1] = c.t1;
      break;
    default:
      ev->curve_type = c.askEntityType() == CURVE_TYPE_SPLINE ? EVC_CURVE_SPLINE : EVC_CURVE_BCURVE;
      ev->num_poles = c.bcurve.n_poles;
      ev->order = c.bcurve.order;
      ev->knots = c.bcurve.knots;
      ev->is_periodic = c.bcurve.periodic;
      ev->is_polynomial = c.bcurve.polynomial;
      ev->poles = c.bcurve.poles;
      // The curve is defined between these two knots, not between the first and last of the
      // vector. With order 4, 4 poles and knots 0 0 0 0 1 1 1 1 they are knots[3] = 0 and knots[4]
      // = 1.
      ev->limits[0] = ev->knots[ev->order - 1];
      ev->limits[1] = ev->knots[ev->num_poles];
      break;
  }
  return ev;
}

// De Boor's evaluation of the record in homogeneous form.
void BcurvePoint(const QF_CURVE_struct_s& ev, double t, double point[3]) {
  const int k = ev.order;
  const int n = ev.num_poles;
  // Finds the knot interval holding t. Stopping at n - 1 lets the upper limit use the last span,
  // and a t outside the limits continues the first or last span's polynomial. With order 3, 5
  // poles and knots 0 0 0 1 1 2 2 2, t = 1 passes the empty interval and lands on span 4.
  int span = k - 1;
  while (span < n - 1 && t >= ev.knots[span + 1]) ++span;
  double d[32][4];
  // The working array has room for 32 poles, so a higher order has to be refused before it is
  // filled.
  if (k > 32) ERROR_raise(__FILE__, __LINE__, CURVE_ERR_BAD_DATA, "B-curve order %d is above 32", k);
  for (int j = 0; j < k; ++j) {
    for (int c = 0; c < 4; ++c) d[j][c] = ev.poles[4 * (span - k + 1 + j) + c];
  }
  for (int r = 1; r < k; ++r) {
    // Running j downwards lets one array serve all rounds, because d[j - 1] must still hold the
    // previous round's value when d[j] is computed.
    for (int j = k - 1; j >= r; --j) {
      const int i = span - k + 1 + j;
      const double denominator = ev.knots[i + k - r] - ev.knots[i];
      // Repeated knots can make the interval empty; the blend then takes the earlier pole instead
      // of dividing by zero.
      const double alpha = denominator > 0.0 ? (t - ev.knots[i]) / denominator : 0.0;
      for (int c = 0; c < 4; ++c) d[j][c] = (1.0 - alpha) * d[j - 1][c] + alpha * d[j][c];
    }
  }
  // The blend ran on weighted coordinates, so the weight is divided out last.
  const double w = d[k - 1][3];
  for (int c = 0; c < 3; ++c) point[c] = d[k - 1][c] / w;
}

}  // namespace

QF_CURVE_struct_s* EVC_initialize(tag_t curve) { return Keep(Own(curve)); }

QF_CURVE_struct_s* EVC_adopt(std::unique_ptr<QF_CURVE_struct_s> evaluator) { return Keep(std::move(evaluator)); }

// Copies the record out by value, so the result outlives the evaluator.
CURVE_bcurve_s EVC_ask_bcurve_data(const QF_CURVE_struct_s& evaluator) {
  CURVE_bcurve_s data;
  data.n_poles = evaluator.num_poles;
  data.order = evaluator.order;
  data.knots = evaluator.knots;
  data.periodic = evaluator.is_periodic;
  data.polynomial = evaluator.is_polynomial;
  data.poles = evaluator.poles;
  return data;
}

QF_CURVE_struct_s* EVC_initialize_as_bcurve(tag_t curve) {
  std::unique_ptr<QF_CURVE_struct_s> ev = Own(curve);
  // A curve that already has poles is returned as it is and keeps its own curve type, a spline
  // included.
  if (ev->num_poles > 0) return Keep(std::move(ev));
  if (ev->curve_type == EVC_CURVE_POINT) {
    ERROR_raise(__FILE__, __LINE__, CURVE_ERR_NOT_CURVE, "Point %u has no B-curve form", curve);
  }
  const Kora::CurveEntity& c = CURVE_ask_entity(curve);
  switch (ev->curve_type) {
    case EVC_CURVE_LINE:
      ev->order = 2;
      ev->num_poles = 2;
      PutPole(*ev, c.start, 1.0);
      PutPole(*ev, c.end, 1.0);
      ev->knots = {0.0, 0.0, 1.0, 1.0};
      break;
    case EVC_CURVE_ARC:
    case EVC_CURVE_ELLIPSE:
      ArcForm(c, *ev);
      break;
    default:
      ConicForm(curve, c, *ev);
      break;
  }
  // The type changes only after the poles are built, because the switch above selects by the
  // curve's own form. The limits are then read back from the new knots.
  ev->curve_type = EVC_CURVE_BCURVE;
  ev->limits[0] = ev->knots[ev->order - 1];
  ev->limits[1] = ev->knots[ev->num_poles];
  return Keep(std::move(ev));
}

// Null is ignored. A pointer that is not in the live map, such as one already freed, raises an
// internal error before anything is destroyed.
void EVC_free(QF_CURVE_struct_s* evaluator) {
  if (evaluator == nullptr) return;
  auto it = Live().find(evaluator);
  if (it == Live().end()) ERROR_internal(__FILE__, __LINE__, "EVC_free of an evaluator that is not live");
  Live().erase(it);
}

int EVC__ask_n_live() { return static_cast<int>(Live().size()); }

void EVC_evaluate(const QF_CURVE_struct_s* evaluator, double t, double point[3]) {
  // Poles are tested before the type, so a line or arc converted to a B-curve is computed from its
  // record although its entity is still a line or arc.
  if (evaluator->num_poles > 0) {
    BcurvePoint(*evaluator, t, point);
    return;
  }
  if (evaluator->curve_type == EVC_CURVE_POINT) {
    ES_ask_coordinates_of_point(evaluator->entity, point);
    return;
  }
  const Kora::CurveEntity& c = CURVE_ask_entity(evaluator->entity);
  if (evaluator->curve_type == EVC_CURVE_LINE) {
    for (int i = 0; i < 3; ++i) point[i] = c.start[i] + t * (c.end[i] - c.start[i]);
    return;
  }
  FramePoint(c, t, point, nullptr);
}

void evcrvp(const QF_CURVE_struct_s* evaluator, double point[3]) {
  EVC_evaluate(evaluator, evaluator->limits[0], point);
}

void evcrve(const QF_CURVE_struct_s* evaluator, double point[3]) {
  EVC_evaluate(evaluator, evaluator->limits[1], point);
}

// Tidies a record in place: nearly equal knots become exactly equal, and the polynomial flag is
// worked out again from the weights. An evaluator without poles is left alone.
void kc09fx(QF_CURVE_struct_s* evaluator) {
  if (evaluator == nullptr || evaluator->num_poles == 0) return;
  std::vector<double>& k = evaluator->knots;
  for (size_t i = 1; i < k.size(); ++i) {
    // Each knot is compared with its neighbour after that one was snapped, so small gaps cannot
    // add up. Knots 0, 4e-13, 8e-13, 1.2e-12 become 0, 0, 0, 1.2e-12.
    if (std::fabs(k[i] - k[i - 1]) < 1e-12) k[i] = k[i - 1];
  }
  bool polynomial = true;
  for (int i = 0; i < evaluator->num_poles; ++i) {
    if (std::fabs(evaluator->poles[4 * i + 3] - 1.0) > 1e-12) polynomial = false;
  }
  evaluator->is_polynomial = polynomial ? 1 : 0;
}

// Reports how many poles at the end of a periodic record repeat those at its start, judged by the
// knots alone: order - 1 when the spacings repeat, otherwise 0.
void em0928(const int* n_poles, const int* order, const double* knots, int* n_wrapped) {
  const int n = *n_poles;
  const int k = *order;
  *n_wrapped = 0;
  // Fewer poles than this cannot hold the wrap; an order 4 record needs at least 7.
  if (k < 2 || n < 2 * (k - 1) + 1) return;
  // A wrapped record repeats its knot spacings one period (n - k + 1 spans) on.
  const int shift = n - k + 1;
  // With 7 poles and order 4 the shift is 4, and intervals 0 to 5 are compared with intervals 4 to
  // 9, which ends at the last of the 11 knots.
  for (int i = 0; i + shift + 1 < n + k; ++i) {
    const double here = knots[i + 1] - knots[i];
    const double there = knots[i + shift + 1] - knots[i + shift];
    if (std::fabs(here - there) > 1e-10 * std::max(1.0, std::fabs(knots[n] - knots[k - 1]))) return;
  }
  *n_wrapped = k - 1;
}

// Uses Own without Keep, so the temporary evaluator never becomes live and is gone on return.
void em20b(const tag_t* curve, double range[2]) {
  std::unique_ptr<QF_CURVE_struct_s> ev = Own(*curve);
  range[0] = ev->limits[0];
  range[1] = ev->limits[1];
}

void e0309(const tag_t* line, double start[3], double end[3]) {
  const Kora::CurveEntity& c = Kind(*line, CURVE_TYPE_LINE);
  for (int i = 0; i < 3; ++i) {
    start[i] = c.start[i];
    end[i] = c.end[i];
  }
}

// The centre is returned in the arc's frame coordinates, as stored; it takes the matrix to bring
// it into model space.
void e0509(const tag_t* arc, double centre[3], double* radius, double matrix[9], double* start_angle,
           double* end_angle) {
  const Kora::CurveEntity& c = Kind(*arc, CURVE_TYPE_ARC);
  for (int i = 0; i < 3; ++i) centre[i] = c.centre[i];
  for (int i = 0; i < 9; ++i) matrix[i] = c.matrix[i];
  *radius = c.a;
  *start_angle = c.t0;
  *end_angle = c.t1;
}

void e0500(const tag_t* arc, const double* t, double point[3]) {
  FramePoint(Kind(*arc, CURVE_TYPE_ARC), *t, point, nullptr);
}

void e0609(const tag_t* conic, int* subtype, double centre[3], double* a, double* b, double matrix[9], double* t0,
           double* t1) {
  const Kora::CurveEntity& c = Conic(*conic);
  if (subtype) *subtype = c.askEntitySubtype();
  for (int i = 0; i < 3; ++i) centre[i] = c.centre[i];
  for (int i = 0; i < 9; ++i) matrix[i] = c.matrix[i];
  *a = c.a;
  *b = c.b;
  *t0 = c.t0;
  *t1 = c.t1;
}

void e0600(const tag_t* conic, const double* t, double point[3]) { FramePoint(Conic(*conic), *t, point, nullptr); }

// The tangent is the derivative by t, so its length varies with the curve and the parameter.
void e0608(const tag_t* conic, const double* t, double point[3], double tangent[3]) {
  FramePoint(Conic(*conic), *t, point, tangent);
}

// Measures the conic's shape ratio: the distance from the chord's middle to the curve at its
// middle parameter, over the distance from the chord's middle to the meeting point of the end
// tangents. For a unit quarter circle that is 0.2071 / 0.7071 times the square root of 2, about
// 0.4142, which ConicForm turns into weight 0.7071.
void e0612(const tag_t* conic, double* rho) {
  const Kora::CurveEntity& c = Conic(*conic);
  double p0[3], d0[3], p2[3], d2[3], p1[3], s[3];
  FramePoint(c, c.t0, p0, d0);
  FramePoint(c, c.t1, p2, d2);
  FramePoint(c, 0.5 * (c.t0 + c.t1), s, nullptr);
  int status = 0;
  h632(p0, d0, p2, d2, p1, &status);
  if (status != 0) ERROR_raise(__FILE__, __LINE__, CURVE_ERR_BAD_DATA, "Conic %u has parallel end tangents", *conic);
  double to_shoulder = 0.0, to_apex = 0.0;
  for (int i = 0; i < 3; ++i) {
    const double m = 0.5 * (p0[i] + p2[i]);
    to_shoulder += (s[i] - m) * (s[i] - m);
    to_apex += (p1[i] - m) * (p1[i] - m);
  }
  *rho = std::sqrt(to_shoulder / to_apex);
}
