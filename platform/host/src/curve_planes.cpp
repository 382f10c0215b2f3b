// The coplanarity test of curve entities, on points sampled along each curve by its evaluator: a conic section
// lies in the plane of its frame, so the frame normal of one of them decides the plane; other
// curves are sampled densely enough that a bend out of the plane shows between samples.
#include <kora/curve_entities.h>
#include <kora/curve_planes.h>
#include <kora/error.h>
#include <kora/evc.h>
#include <kora/om.h>

#include <cmath>
#include <vector>

namespace {

struct Vec {
  double x = 0, y = 0, z = 0;
};
Vec Sub(const Vec& a, const Vec& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec Cross(const Vec& a, const Vec& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double Length(const Vec& a) { return std::sqrt(Dot(a, a)); }

constexpr int kSamples = 16;

const Kora::CurveEntity* CurveOf(tag_t tag) {
  auto* curve = dynamic_cast<const Kora::CurveEntity*>(tag != NULL_TAG ? TAG_ask_pointer_of_tag(tag) : nullptr);
  if (curve == nullptr) ERROR_raise(__FILE__, __LINE__, CURVE_ERR_NOT_CURVE, "Tag %u is no curve", tag);
  return curve;
}

// Points along the curve in model space, its ends among them.
void Sample(tag_t tag, std::vector<Vec>* points) {
  const Kora::CurveEntity* curve = CurveOf(tag);
  EVC_evaluator_ptr evaluator(EVC_initialize(tag));
  const double t0 = evaluator->limits[0], t1 = evaluator->limits[1];
  const int n = curve->askEntityType() == CURVE_TYPE_LINE ? 1 : kSamples;
  for (int i = 0; i <= n; ++i) {
    double p[3];
    EVC_evaluate(evaluator.get(), t0 + (t1 - t0) * i / n, p);
    points->push_back({p[0], p[1], p[2]});
  }
}

bool IsConicSection(const Kora::CurveEntity* curve) {
  return curve->askEntityType() == CURVE_TYPE_ARC || curve->askEntityType() == CURVE_TYPE_CONIC;
}

}  // namespace

bool CMP_ask_curves_coplanar_pt_normal_tols(int count, const tag_t* curves, const double tolerances[3], int mode,
                                            double point[3], double normal[3]) {
  (void)mode;
  const double tol = tolerances[0];
  const double distinct = tolerances[1];
  std::vector<Vec> points;
  Vec frame_normal;
  bool have_frame = false;
  for (int i = 0; i < count; ++i) {
    Sample(curves[i], &points);
    const Kora::CurveEntity* curve = CurveOf(curves[i]);
    if (!have_frame && IsConicSection(curve)) {
      frame_normal = {curve->matrix[6], curve->matrix[7], curve->matrix[8]};
      have_frame = true;
    }
  }
  for (int i = 0; i < 3; ++i) point[i] = normal[i] = 0.0;
  if (points.empty()) return false;
  const Vec origin = points.front();
  Vec n = frame_normal;
  if (!have_frame) {
    // The farthest point from the first gives the line; the farthest from that line, the plane.
    Vec far = origin;
    for (const Vec& p : points) {
      if (Length(Sub(p, origin)) > Length(Sub(far, origin))) far = p;
    }
    const Vec axis = Sub(far, origin);
    if (Length(axis) <= distinct) return false;
    Vec best;
    for (const Vec& p : points) {
      const Vec c = Cross(axis, Sub(p, origin));
      if (Length(c) > Length(best)) best = c;
    }
    if (Length(best) / Length(axis) <= tol) {
      // All on one line: any plane through it; take one whose normal is perpendicular to it.
      const Vec trial = std::fabs(axis.x) < std::fabs(axis.y) ? Vec{1, 0, 0} : Vec{0, 1, 0};
      best = Cross(axis, trial);
    }
    n = best;
  }
  const double length = Length(n);
  n = {n.x / length, n.y / length, n.z / length};
  for (const Vec& p : points) {
    if (std::fabs(Dot(Sub(p, origin), n)) > tol) return false;
  }
  point[0] = origin.x, point[1] = origin.y, point[2] = origin.z;
  normal[0] = n.x, normal[1] = n.y, normal[2] = n.z;
  return true;
}
