// The transfer rule of a selection: whether it holds only curves and points, whether they lie in
// one plane, and how the sketches it holds lie against that plane.
#include <groups.h>
#include <kora/curve_planes.h>
#include <kora/feature_duals.h>
#include <kora/group_walks.h>
#include <kora/legacy_entity_data.h>
#include <kora/occ.h>
#include <kora/part_structure.h>
#include <kora/reference_entities.h>
#include <kora/rm.h>
#include <kora/sm.h>
#include <kora/toler.h>
#include <kora/vec3.h>
#include <part_export_utils.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Kora::Part {
namespace {

constexpr int kPointType = 2;
constexpr int kLineType = 3;
constexpr int kGroupType = 15;
// Accepted in a curve selection without being a curve or a point.
constexpr int kAcceptedOtherType = 26;
constexpr double kSketchPlaneTolerance = 1e-10;

bool IsCurveType(int type) { return type == kLineType || type == 5 || type == 6 || type == 9; }

tag_t Prototype(tag_t tag) { return OCC_is_occurrence(tag) ? OCC_ask_prototype_of_occ(tag) : tag; }

// A sketch that takes its members out of the ordinary objects; NULL_TAG for none.
tag_t QualifyingSketch(tag_t object) {
  const tag_t sketch = SKET_ask_sketch_of_member(object);
  if (sketch == NULL_TAG || SKET_ask_sketch_type(sketch) == 0 || RM_ask_entity_subtype(sketch) == 2) return NULL_TAG;
  return sketch;
}

std::vector<tag_t> GroupMembers(tag_t group) {
  tag_t* members = nullptr;
  int count = 0;
  if (GROUP_ask_group_data(group, &members, &count) != 0) return {};
  std::vector<tag_t> out(members, members + count);
  SM_free(members);
  return out;
}

void Insert(std::vector<tag_t>* set, tag_t tag) {
  if (std::find(set->begin(), set->end(), tag) == set->end()) set->push_back(tag);
}

// Ordinary objects (`sketches` null) or qualifying sketches of one object, groups expanded.
void Collect(tag_t object, std::vector<tag_t>* ordinary, std::vector<tag_t>* sketches) {
  const tag_t tag = Prototype(object);
  if (const tag_t sketch = QualifyingSketch(tag); sketch != NULL_TAG) {
    if (sketches != nullptr) Insert(sketches, sketch);
    return;
  }
  if (RM_ask_entity_type(tag) == kGroupType) {
    for (tag_t member : GroupMembers(tag)) Collect(member, ordinary, sketches);
    return;
  }
  if (ordinary != nullptr) Insert(ordinary, tag);
}

struct Vec {
  double v[3] = {0, 0, 0};
};
Vec Minus(const double a[3], const double b[3]) { return {{a[0] - b[0], a[1] - b[1], a[2] - b[2]}}; }
double Length(const Vec& a) { return std::sqrt(a.v[0] * a.v[0] + a.v[1] * a.v[1] + a.v[2] * a.v[2]); }
Vec Cross(const Vec& a, const Vec& b) {
  return {{a.v[1] * b.v[2] - a.v[2] * b.v[1], a.v[2] * b.v[0] - a.v[0] * b.v[2], a.v[0] * b.v[1] - a.v[1] * b.v[0]}};
}

struct Point {
  double p[3] = {0, 0, 0};
};

// The plane of the planarity test; `known` is false when the curves and points left it open
// (too few distinct positions to fix one).
struct Plane {
  bool known = false;
  double point[3] = {0, 0, 0};
  double normal[3] = {0, 0, 0};
};

bool PointFits(const Point& p, const Plane& plane, double tol) {
  const Vec d = Minus(p.p, plane.point);
  return !(Length(d) > tol) || VEC3_is_perpendicular(d.v, plane.normal, tol);
}

bool PointsFit(const std::vector<Point>& points, size_t first, const Plane& plane, double tol) {
  for (size_t i = first; i < points.size(); ++i) {
    if (!PointFits(points[i], plane, tol)) return false;
  }
  return true;
}

void SetPlane(Plane* plane, const double point[3], const Vec& normal) {
  plane->known = true;
  std::copy(point, point + 3, plane->point);
  double magnitude = 0;
  VEC3_unitize(normal.v, 0.0, &magnitude, plane->normal);
}

// Finds, from `from` on, the first point farther than tol from `origin` and moves it to `from`.
bool BringFarPointTo(std::vector<Point>* points, size_t from, const double origin[3], double tol) {
  for (size_t i = from; i < points->size(); ++i) {
    if (Length(Minus((*points)[i].p, origin)) > tol) {
      const Point far = (*points)[i];
      points->erase(points->begin() + static_cast<long>(i));
      points->insert(points->begin() + static_cast<long>(from), far);
      return true;
    }
  }
  return false;
}

double DistanceFromLine(const double p[3], const double start[3], const Vec& direction) {
  const double length = Length(direction);
  if (length == 0) return Length(Minus(p, start));
  return Length(Cross(direction, Minus(p, start))) / length;
}

// The plane of a line and points: fixed by the first point off the line, open (and so fitting)
// when every point lies on it, since a line alone lies in any plane through it.
bool LineAndPointsFit(const double start[3], const Vec& direction, const std::vector<Point>& points, Plane* plane,
                      double tol) {
  for (const Point& p : points) {
    if (DistanceFromLine(p.p, start, direction) > tol) {
      SetPlane(plane, start, Cross(direction, Minus(start, p.p)));
      return PointsFit(points, 0, *plane, tol);
    }
  }
  return true;
}

// Whether every curve is a line on the line of the first one; then the curves leave the plane
// open as one line does.
bool CollinearLines(const std::vector<tag_t>& curves, double start[3], Vec* direction, double tol) {
  if (RM_ask_entity_type(curves.front()) != kLineType) return false;
  double ends[6];
  ES_ask_coordinates_of_line(curves.front(), ends);
  std::copy(ends, ends + 3, start);
  *direction = Minus(ends, ends + 3);
  if (Length(*direction) <= tol) return false;
  for (tag_t curve : curves) {
    if (RM_ask_entity_type(curve) != kLineType) return false;
    ES_ask_coordinates_of_line(curve, ends);
    if (DistanceFromLine(ends, start, *direction) > tol || DistanceFromLine(ends + 3, start, *direction) > tol) {
      return false;
    }
  }
  return true;
}

bool PlanarityTest(const std::vector<tag_t>& curves, std::vector<Point> points, Plane* plane) {
  const double tol = TOLER_ask_distance_tol();
  double start[3];
  Vec direction;
  if (!curves.empty() && CollinearLines(curves, start, &direction, tol)) {
    return LineAndPointsFit(start, direction, points, plane, tol);
  }
  if (curves.size() == 1 && RM_ask_entity_type(curves.front()) == kLineType) {
    // A line too short to give a direction: its start with the points.
    double ends[6];
    ES_ask_coordinates_of_line(curves.front(), ends);
    points.insert(points.begin(), Point{{ends[0], ends[1], ends[2]}});
  }
  if (curves.empty() || (curves.size() == 1 && RM_ask_entity_type(curves.front()) == kLineType)) {
    if (points.size() < 3) return true;
    const double* p0 = points.front().p;
    if (!BringFarPointTo(&points, 1, p0, tol)) return true;
    // Points on one line leave the plane open as a line does.
    return LineAndPointsFit(p0, Minus(p0, points[1].p), std::vector<Point>(points.begin() + 2, points.end()), plane,
                            tol);
  }
  const double tolerances[3] = {tol, tol, TOLER_ask_angular_tol()};
  double point[3], normal[3];
  if (!CMP_ask_curves_coplanar_pt_normal_tols(static_cast<int>(curves.size()), curves.data(), tolerances, 1, point,
                                              normal)) {
    return false;
  }
  SetPlane(plane, point, Vec{{normal[0], normal[1], normal[2]}});
  return PointsFit(points, 0, *plane, tol);
}

struct SketchFrame {
  double x[3], y[3], z[3], origin[3];
};
SketchFrame FrameOf(tag_t sketch) {
  SketchFrame f{};
  SKET_ask_sketch_matrix(sketch, f.x, f.y, f.z, f.origin);
  return f;
}

bool SketchInPlane(tag_t sketch, const Plane& plane) {
  const SketchFrame f = FrameOf(sketch);
  return VEC3_is_parallel(f.z, plane.normal, kSketchPlaneTolerance) &&
         VEC3_is_perpendicular(Minus(f.origin, plane.point).v, plane.normal, kSketchPlaneTolerance);
}

// Whether a sketch lies in the plane of the curves and points: the plane found, or, where they
// left it open, whether every position they hold lies in the sketch's plane.
bool SketchHoldsSelection(tag_t sketch, const Plane& plane, const std::vector<Point>& positions) {
  if (plane.known) return SketchInPlane(sketch, plane);
  const SketchFrame f = FrameOf(sketch);
  Plane own;
  SetPlane(&own, f.origin, Vec{{f.z[0], f.z[1], f.z[2]}});
  return PointsFit(positions, 0, own, TOLER_ask_distance_tol());
}

}  // namespace

int ExportUtils::ExportAskXferRule(OM::Set* objects) {
  const std::vector<tag_t> selected = objects != nullptr ? objects->Members() : std::vector<tag_t>{};
  std::vector<tag_t> ordinary, sketches;
  for (tag_t t : selected) Collect(t, &ordinary, nullptr);
  for (tag_t t : selected) Collect(t, nullptr, &sketches);

  bool no_objects = ordinary.empty();
  int rule = 0;
  Plane plane;
  std::vector<Point> positions;  // points and line ends, for a plane the test left open
  if (!no_objects) {
    std::vector<tag_t> curves;
    std::vector<Point> points;
    for (tag_t t : ordinary) {
      const int type = RM_ask_entity_type(t);
      if (type == kPointType) {
        Point p;
        ES_ask_coordinates_of_point(t, p.p);
        points.push_back(p);
        positions.push_back(p);
      } else if (IsCurveType(type)) {
        curves.push_back(t);
        if (type == kLineType) {
          double ends[6];
          ES_ask_coordinates_of_line(t, ends);
          positions.push_back({{ends[0], ends[1], ends[2]}});
          positions.push_back({{ends[3], ends[4], ends[5]}});
        }
      } else if (type != kAcceptedOtherType) {
        return EXPORT_XFER_RULE_UNSUPPORTED;
      }
    }
    rule = PlanarityTest(curves, points, &plane) ? EXPORT_XFER_RULE_PLANAR : EXPORT_XFER_RULE_NON_PLANAR;
  }

  const size_t n = sketches.size();
  if (n == 0) return no_objects ? EXPORT_XFER_RULE_UNSUPPORTED : rule;
  if (no_objects) {
    if (n == 1) return EXPORT_XFER_RULE_SKETCHES;
    const SketchFrame first = FrameOf(sketches.front());
    Plane own;
    SetPlane(&own, first.origin, Vec{{first.z[0], first.z[1], first.z[2]}});
    const bool all_in =
        std::all_of(sketches.begin() + 1, sketches.end(), [&](tag_t s) { return SketchInPlane(s, own); });
    return all_in ? EXPORT_XFER_RULE_SKETCHES : EXPORT_XFER_RULE_SKETCHES_3D;
  }
  if (rule == EXPORT_XFER_RULE_NON_PLANAR) return EXPORT_XFER_RULE_MIXED;
  const bool all_in =
      std::all_of(sketches.begin(), sketches.end(), [&](tag_t s) { return SketchHoldsSelection(s, plane, positions); });
  return all_in ? EXPORT_XFER_RULE_PLANAR_SKETCHES : EXPORT_XFER_RULE_MIXED;
}

}  // namespace Kora::Part
