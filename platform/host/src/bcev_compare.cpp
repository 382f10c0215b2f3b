// Evaluator B-curves of curve entities and the shape comparison of two evaluator B-curves.
#include <kora/curve_entities.h>
#include <kora/error.h>
#include <kora/evaluators.h>

#include <algorithm>
#include <cmath>
#include <vector>

// Makes new evaluator data for a spline or B-curve entity, which the caller has to free. Other
// entity types and unusable records raise an error instead of returning null.
BCURVE_DATA* ev091u(tag_t curve) {
  const Kora::CurveEntity& c = CURVE_ask_entity(curve);
  if (c.askEntityType() != CURVE_TYPE_SPLINE && c.askEntityType() != CURVE_TYPE_BCURVE) {
    ERROR_raise(__FILE__, __LINE__, CURVE_ERR_NOT_CURVE, "Curve %u is neither a spline nor a B-curve", curve);
  }
  const CURVE_bcurve_s& b = c.bcurve;
  // Works on a copy: the entity keeps weighted poles, while the evaluator data needs them divided,
  // (6, 3, 0, 3) becoming (2, 1, 0, 3).
  std::vector<double> poles(b.poles);
  for (int i = 0; i < b.n_poles; ++i) {
    const double w = poles[4 * i + 3];
    for (int k = 0; k < 3; ++k) poles[4 * i + k] /= w;
  }
  BCURVE_DATA* out = BCEV_from_bcurve_data_uw(b.order, b.n_poles, b.knots.data(), poles.data());
  if (out == nullptr) {
    ERROR_raise(__FILE__, __LINE__, CURVE_ERR_BAD_DATA, "Curve %u holds no usable B-curve record", curve);
  }
  out->is_periodic = b.periodic;
  return out;
}

// Compares points at equal fractions of the two domains, so domains [0, 1] and [0, 10] can still
// match. The same path run backwards or at another pace counts as different. Missing data or a
// failed evaluation also answers true.
bool BCEV_is_different_bcurve(const BCURVE_DATA* a, const BCURVE_DATA* b, double tolerance) {
  if (a == nullptr || b == nullptr || a->order < 2 || b->order < 2) return true;
  // The curve with more spans sets the density: order 4 with 4 and 6 poles gives 3 spans, 24 steps
  // and 25 points.
  const int spans = std::max({1, a->n_poles - a->order + 1, b->n_poles - b->order + 1});
  const int samples = 8 * spans;
  const double a0 = a->knots[a->order - 1], a1 = a->knots[a->n_poles];
  const double b0 = b->knots[b->order - 1], b1 = b->knots[b->n_poles];
  for (int i = 0; i <= samples; ++i) {
    const double f = static_cast<double>(i) / samples;
    double p[3], q[3];
    if (!BCEV_evaluate(a, a0 + f * (a1 - a0), 0, p) || !BCEV_evaluate(b, b0 + f * (b1 - b0), 0, q)) return true;
    const double d = std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) +
                               (p[2] - q[2]) * (p[2] - q[2]));
    // The negated form makes a NaN distance count as a difference.
    if (!(d <= tolerance)) return true;
  }
  return false;
}

namespace {

struct P {
  double x, y, z;
};
P Sub(P a, P b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double Dot(P a, P b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
P Cross(P a, P b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Norm(P a) { return std::sqrt(Dot(a, a)); }
P Scale(P a, double s) { return {a.x * s, a.y * s, a.z * s}; }
P Add(P a, P b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

// The curve's points at the sample fractions of its domain; empty for a curve that gives none.
std::vector<P> Samples(const BCURVE_DATA* c) {
  if (c == nullptr || c->order < 2 || c->n_poles < c->order) return {};
  // Eight steps per span: a cubic with 4 poles has one span and gives 9 points, both ends
  // included.
  const int samples = 8 * std::max(1, c->n_poles - c->order + 1);
  const double t0 = c->knots[c->order - 1], t1 = c->knots[c->n_poles];
  std::vector<P> out;
  for (int i = 0; i <= samples; ++i) {
    double p[3];
    // One failed evaluation discards all points, so the converters see an empty list and answer
    // false.
    if (!BCEV_evaluate(c, t0 + (t1 - t0) * i / samples, 0, p)) return {};
    out.push_back({p[0], p[1], p[2]});
  }
  return out;
}

// A curve's frame by rows, and its centre in that frame, as the curve creators take them.
void WriteFrame(P x, P y, P z, P centre, double matrix[9], double in_frame[3]) {
  const double m[9] = {x.x, x.y, x.z, y.x, y.y, y.z, z.x, z.y, z.z};
  std::copy(m, m + 9, matrix);
  // The centre is given by its components along the frame's axes, not in the original coordinates:
  // centre (1, 2, 3) with x axis (0, 1, 0) has 2 as its first component.
  in_frame[0] = Dot(centre, x);
  in_frame[1] = Dot(centre, y);
  in_frame[2] = Dot(centre, z);
}

}  // namespace

// Answers whether the samples lie on one segment within the tolerance. The ends are written on
// success alone.
bool ev_cnvt_cv_2_line(const BCURVE_DATA* curve, double tolerance, double ends[6]) {
  const std::vector<P> s = Samples(curve);
  if (s.size() < 2) return false;
  const P a = s.front(), d = Sub(s.back(), a);
  const double length = Norm(d);
  // Rejects closed and point-like curves, whose end points give no direction and would make the
  // divisions below meaningless.
  if (length <= tolerance) return false;
  for (const P& p : s) {
    const P v = Sub(p, a);
    const double along = Dot(v, d) / length;
    // The cross product divided by the length is the distance from the line; the dot product gives
    // the position along it, which may pass either end by the tolerance.
    if (Norm(Cross(d, v)) / length > tolerance || along < -tolerance || along > length + tolerance) return false;
  }
  // Points along the line must run one way only: a curve that doubles back is no segment.
  for (size_t i = 1; i < s.size(); ++i) {
    // Both sides carry a factor of the line's length, so the test allows a backward step of at
    // most the tolerance.
    if (Dot(Sub(s[i], s[i - 1]), d) < -tolerance * length) return false;
  }
  const double out[6] = {a.x, a.y, a.z, s.back().x, s.back().y, s.back().z};
  std::copy(out, out + 6, ends);
  return true;
}

// Takes a circle through three samples and then holds every sample against it. The arc is written
// after the last test has passed.
bool ev_cnvt_cv_2_arc(const BCURVE_DATA* curve, double tolerance, EV_arc_s* arc) {
  const std::vector<P> s = Samples(curve);
  const size_t n = s.size();
  if (n < 3) return false;
  const bool closed = Norm(Sub(s.back(), s.front())) <= tolerance;
  // On a closed curve the last point repeats the first, so points at the thirds are used: of 9
  // samples, 0, 3 and 6 when closed, 0, 4 and 8 when open.
  const P a = s.front(), b = closed ? s[n / 3] : s[n / 2], c = closed ? s[2 * n / 3] : s.back();
  const P u = Sub(b, a), w = Sub(c, a), nn = Cross(u, w);
  const double nn2 = Dot(nn, nn);
  // The cross product's length is twice the triangle's area; compared here in squared form, it
  // rejects three points that are nearly in line or coincide.
  if (nn2 <= tolerance * tolerance * tolerance * tolerance) return false;
  // Centre of the circle through the three points. With a at the origin, u = (2, 0, 0) and w = (0,
  // 2, 0), nn is (0, 0, 4), the sum is (32, 32, 0) and the factor 1/32, giving (1, 1, 0).
  const P centre = Add(a, Scale(Add(Scale(Cross(nn, u), Dot(w, w)), Scale(Cross(w, nn), Dot(u, u))), 0.5 / nn2));
  const double radius = Norm(Sub(a, centre));
  const P z = Scale(nn, 1.0 / std::sqrt(nn2));
  // The x axis points at the first sample, which is why the start angle can be written as 0.
  const P x = Scale(Sub(a, centre), 1.0 / radius);
  const P y = Cross(z, x);
  double previous = 0.0, sweep = 0.0;
  for (size_t i = 0; i < n; ++i) {
    const P v = Sub(s[i], centre);
    if (std::fabs(Norm(v) - radius) > tolerance || std::fabs(Dot(v, z)) > tolerance) return false;
    double angle = std::atan2(Dot(v, y), Dot(v, x));
    if (angle < 0.0) angle += 2.0 * M_PI;
    // The curve must turn one way about the normal.
    double step = angle - previous;
    // A step across the full turn looks like a large drop: from 5.50 to 0 is -5.50, and adding 2
    // pi restores the true step of 0.79.
    if (step < -M_PI) step += 2.0 * M_PI;
    if (step < -1e-9) return false;
    sweep += step;
    previous = angle;
  }
  WriteFrame(x, y, z, centre, arc->matrix, arc->centre);
  arc->radius = radius;
  arc->start_angle = 0.0;
  // A closed curve gets the exact full turn instead of the summed steps, which carry rounding.
  arc->end_angle = closed ? 2.0 * M_PI : sweep;
  return true;
}

namespace {

// Solves the 5 by 5 system in place by elimination with partial pivoting; false when singular.
bool Solve5(double m[5][6]) {
  for (int c = 0; c < 5; ++c) {
    int pivot = c;
    for (int r = c + 1; r < 5; ++r) {
      // The largest remaining entry of the column becomes the pivot, which keeps the factors below
      // small and the rounding limited.
      if (std::fabs(m[r][c]) > std::fabs(m[pivot][c])) pivot = r;
    }
    if (std::fabs(m[pivot][c]) < 1e-300) return false;
    for (int k = 0; k < 6; ++k) std::swap(m[c][k], m[pivot][k]);
    for (int r = 0; r < 5; ++r) {
      // The column is cleared above the pivot as well as below it, so no back substitution is
      // needed and each unknown ends up in the last column of its row.
      if (r == c) continue;
      const double f = m[r][c] / m[c][c];
      for (int k = c; k < 6; ++k) m[r][k] -= f * m[c][k];
    }
  }
  for (int r = 0; r < 5; ++r) m[r][5] /= m[r][r];
  return true;
}

}  // namespace

// Finds the plane of the samples, fits a conic in it, derives centre and axes, then checks each
// sample against the result. The fit is by least squares and would accept poor data, so that last
// check decides.
bool ev_cnvt_cv_2_ellipse(const BCURVE_DATA* curve, double tolerance, EV_ellipse_s* ellipse) {
  const std::vector<P> s = Samples(curve);
  const size_t n = s.size();
  if (n < 6) return false;
  // The plane: its normal by Newell's sum over the samples, through their centroid.
  P centroid{0, 0, 0}, normal{0, 0, 0};
  for (size_t i = 0; i < n; ++i) {
    centroid = Add(centroid, Scale(s[i], 1.0 / n));
    const P a = s[i], b = s[(i + 1) % n];
    // The index wraps from the last sample to the first, so an open arc is treated as a polygon
    // closed by its chord and still gives a normal.
    normal = Add(normal, {(a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y)});
  }
  if (Norm(normal) < 1e-300) return false;
  const P z = Scale(normal, 1.0 / Norm(normal));
  // The seed must not be nearly parallel to the normal, or its cross product would be too short to
  // scale reliably.
  const P seed = std::fabs(z.x) < 0.9 ? P{1, 0, 0} : P{0, 1, 0};
  const P u = Scale(Cross(seed, z), 1.0 / Norm(Cross(seed, z)));
  const P v = Cross(z, u);
  std::vector<double> xs, ys;
  for (const P& p : s) {
    const P d = Sub(p, centroid);
    if (std::fabs(Dot(d, z)) > tolerance) return false;
    xs.push_back(Dot(d, u));
    ys.push_back(Dot(d, v));
  }
  // A x^2 + B x y + C y^2 + D x + E y = 1 by least squares.
  double m[5][6] = {};
  for (size_t i = 0; i < n; ++i) {
    const double row[5] = {xs[i] * xs[i], xs[i] * ys[i], ys[i] * ys[i], xs[i], ys[i]};
    for (int r = 0; r < 5; ++r) {
      // Adds the sample to the normal equations. The target is 1 for each sample, so the right
      // side is just the sum of the rows.
      for (int c = 0; c < 5; ++c) m[r][c] += row[r] * row[c];
      m[r][5] += row[r];
    }
  }
  if (!Solve5(m)) return false;
  const double A = m[0][5], B = m[1][5], C = m[2][5], D = m[3][5], E = m[4][5];
  const double disc = B * B - 4 * A * C;
  // A negative discriminant means an ellipse; parabolas, hyperbolas and NaN fail here, and the
  // divisions by -disc stay valid.
  if (!(disc < 0.0)) return false;
  const double xc = (B * E - 2 * C * D) / -disc, yc = (B * D - 2 * A * E) / -disc;
  // The conic's value at its centre, negative for a real ellipse. For x^2/4 + y^2 = 1 it is -1
  // with A = 0.25 and C = 1. Theta comes out as a quarter turn, so ra = 1 and rb = 2, and the
  // exchange below puts the longer axis first.
  const double f = A * xc * xc + B * xc * yc + C * yc * yc + D * xc + E * yc - 1.0;
  const double theta = 0.5 * std::atan2(B, A - C);
  const double ct = std::cos(theta), st = std::sin(theta);
  const double a2 = A * ct * ct + B * ct * st + C * st * st, c2 = A * st * st - B * ct * st + C * ct * ct;
  if (!(a2 > 0.0) || !(c2 > 0.0) || !(f < 0.0)) return false;
  double ra = std::sqrt(-f / a2), rb = std::sqrt(-f / c2);
  P x_axis = Add(Scale(u, ct), Scale(v, st)), y_axis = Add(Scale(u, -st), Scale(v, ct));
  if (rb > ra) {
    std::swap(ra, rb);
    const P t = x_axis;
    x_axis = y_axis;
    // Negating the old x axis as it becomes y keeps the handedness of the frame.
    y_axis = Scale(t, -1.0);
  }
  if (ra - rb <= tolerance) return false;  // a circle: an arc, not an ellipse
  const P centre = Add(centroid, Add(Scale(u, xc), Scale(v, yc)));
  // The parameters of the samples, turning one way; the frame is turned over to make that way positive.
  std::vector<double> params;
  for (const P& p : s) {
    const P d = Sub(p, centre);
    // This is the ellipse's parameter, not the polar angle: each component is divided by its
    // half-axis first, so that the point can be rebuilt from the parameter below.
    const double t = std::atan2(Dot(d, y_axis) / rb, Dot(d, x_axis) / ra);
    const P on = Add(centre, Add(Scale(x_axis, ra * std::cos(t)), Scale(y_axis, rb * std::sin(t))));
    if (Norm(Sub(on, p)) > tolerance) return false;
    params.push_back(t);
  }
  double sweep = 0.0;
  for (size_t i = 1; i < n; ++i) {
    double step = params[i] - params[i - 1];
    // Takes the shorter way round between neighbours, which holds as long as they are less than
    // half a turn apart.
    if (step > M_PI) step -= 2 * M_PI;
    if (step < -M_PI) step += 2 * M_PI;
    sweep += step;
  }
  double t0 = params.front();
  // Turning y over negates the parameters, so the start and the sweep change sign with it. The
  // normal is computed afterwards and follows the flipped axis.
  if (sweep < 0.0) {
    y_axis = Scale(y_axis, -1.0);
    t0 = -t0;
    sweep = -sweep;
  }
  const bool closed = Norm(Sub(s.back(), s.front())) <= tolerance;
  const P z_axis = Cross(x_axis, y_axis);
  WriteFrame(x_axis, y_axis, z_axis, centre, ellipse->matrix, ellipse->centre);
  ellipse->a = ra;
  ellipse->b = rb;
  ellipse->t0 = t0;
  ellipse->t1 = t0 + (closed ? 2 * M_PI : sweep);
  return true;
}
