// The JT importer's polylines: a point for a single point, else the simplest curve that fits the
// points (a line, an arc or full circle, else a B-curve through them), with the element's
// attributes, reference sets and JT attributes.
#include <jt2qv.h>
#include <jt_derived.h>
#include <kora/curve_entities.h>
#include <kora/env.h>
#include <kora/error.h>
#include <kora/legacy_curves.h>
#include <kora/rdebug.h>
#include <kora/refset.h>
#include <kora/refset_names.h>
#include <kora/rm_object_display.h>
#include <kora/so_visibility.h>
#include <kora/undo.h>
#include <kora/update_log.h>
#include <qx_geometry.h>

#include <cmath>
#include <optional>
#include <vector>

#include "jt/reader/jt_wireframe_internal.h"

namespace Kora::Jt2qv {

namespace {

// Applied to points already scaled to the part's units, so it is a distance in those units.
constexpr double kTolerance = 0.001;
// Guards against lengths too small to divide by. The filter for repeated points uses it too,
// before the points are transformed or scaled.
constexpr double kTiny = 1e-10;
constexpr double kTwoPi = 6.283185307179586;
constexpr int kNoCurve = 670156;

struct V {
  double x, y, z;
};
V Of(const Math::Point3& p) { return {p.x, p.y, p.z}; }
V operator-(V a, V b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V operator+(V a, V b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V operator*(V a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double Dot(V a, V b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V Cross(V a, V b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Length(V a) { return std::sqrt(Dot(a, a)); }
// An empty result is how the callers below detect degenerate input such as collinear points or a
// start on the centre.
std::optional<V> Unit(V a) {
  const double l = Length(a);
  if (l <= kTiny) return std::nullopt;
  return a * (1.0 / l);
}

// Three states: empty means the environment has not been asked yet, otherwise the answer is kept
// until ResetPolylineOptions() empties it.
std::optional<bool>& ConvertToArcSetting() {
  static std::optional<bool> set;
  return set;
}
bool ConvertClosedPolylinesToArcs() {
  if (!ConvertToArcSetting()) {
    static const System::EnvironmentVariable variable("QV_JT2QV_CONVERT_POLYLINE_TO_ARC");
    // Only the variable's presence counts, not its value.
    ConvertToArcSetting() = variable.IsSet();
  }
  return *ConvertToArcSetting();
}

// An arc of the part about the centre in the plane of the normal, from `from` through the angle.
tag_t Arc(tag_t part, V centre, V normal, V from, double radius, double sweep) {
  // The frame's x axis points from the centre to the start, so the arc begins at angle 0 and the
  // sweep alone fixes its end. The normal must already be a unit vector for y to be one.
  const std::optional<V> x = Unit(from - centre);
  if (!x) return NULL_TAG;
  const V y = Cross(normal, *x);
  const double matrix[9] = {x->x, x->y, x->z, y.x, y.y, y.z, normal.x, normal.y, normal.z};
  // The centre is expressed in the arc's own frame, not in the part's. For centre (1, 2, 0), start
  // (1, 5, 0) and normal z, x is (0, 1, 0), y is (-1, 0, 0) and the centre becomes (2, -1, 0).
  const double in_frame[3] = {Dot(centre, *x), Dot(centre, y), Dot(centre, normal)};
  return CURVE_create_arc(part, matrix, in_frame, radius, 0.0, sweep);
}

// The arc from a through b to c; NULL_TAG when they lie on a line.
tag_t ArcThroughPoints(tag_t part, V a, V b, V c) {
  const V u = b - a, w = c - a;
  const std::optional<V> normal = Unit(Cross(u, w));
  if (!normal) return NULL_TAG;
  // The circumcentre of the triangle.
  const V n = Cross(u, w);
  const double d = 2.0 * Dot(n, n);
  // For a (0, 0, 0), b (2, 0, 0) and c (0, 2, 0), n is (0, 0, 4) and d is 32; the bracket sums to
  // (32, 32, 0), so the centre is (1, 1, 0).
  const V centre = a + (Cross(n, u) * Dot(w, w) + Cross(w, n) * Dot(u, u)) * (1.0 / d);
  const double radius = Length(a - centre);
  const std::optional<V> x = Unit(a - centre);
  if (!x) return NULL_TAG;
  const V y = Cross(*normal, *x);
  const V to_c = c - centre;
  double sweep = std::atan2(Dot(to_c, y), Dot(to_c, *x));
  // The normal comes from a, b, c in that order, so the three run anticlockwise about it and a
  // positive sweep passes through b. atan2 gives at most half a turn either way: in the example
  // above c lies at -90 degrees, which becomes 270, with b at 90 on the way.
  if (sweep <= 0.0) sweep += kTwoPi;
  return Arc(part, centre, *normal, a, radius, sweep);
}

// Notes an arc that could not be made (a B-curve through the points takes its place).
tag_t LogIfNoArc(tag_t arc, const std::vector<Math::Point3>& kept) {
  // Passes a made arc straight through, so it can wrap any arc call. The points must not be empty,
  // as the first, middle and last are logged.
  if (arc != NULL_TAG) return arc;
  const size_t m = kept.size();
  ERROR_lprintf("\nFailed to create an arc from following points. A polyline has been created.\n");
  const Math::Point3* logged[3] = {&kept.front(), &kept[m / 2], &kept.back()};
  for (int i = 0; i < 3; ++i) {
    ERROR_lprintf("   Point %d is %f, %f, %f\n", i, logged[i]->x, logged[i]->y, logged[i]->z);
  }
  return NULL_TAG;
}

// The middle is taken by index, not by length along the curve: of 5 points it is number 2, of 3
// points number 1.
tag_t ArcThroughFirstMiddleLast(tag_t part, const std::vector<Math::Point3>& kept) {
  const size_t m = kept.size();
  return LogIfNoArc(ArcThroughPoints(part, Of(kept.front()), Of(kept[m / 2]), Of(kept.back())), kept);
}

}  // namespace

// Writes normal, centre and radius only when it returns true. is_planar turns false only when a
// point is found off the plane; too few or collinear points return false with it still true, and
// ProcessPolyline() later relies on that flag.
bool Importer::IsCircularArc(int count, const Math::Point3* points, bool* is_planar, bool* is_closed, double normal[3],
                             double centre[3], double* radius) {
  *is_planar = true;
  *is_closed = false;
  const int m = count;
  if (m < 3) return false;
  const V p0 = Of(points[0]);
  // Points a third and two thirds along span the plane. On a closed polyline the last point
  // repeats the first, so it could not serve: of 9 points, numbers 3 and 6 are used.
  const V a = Of(points[m / 3]) - p0;
  const V b = Of(points[2 * m / 3]) - p0;
  if (Length(a) < kTiny || Length(b) < kTiny) return false;
  const std::optional<V> n = Unit(Cross(a, b));
  if (!n) {
    if (MACH__checking_level != 0) {
      ERROR_report_assertion(__FILE__, __LINE__, "IsCircularArc() cannot be called with collinear points.");
    }
    return false;
  }
  for (int i = 2; i < m; ++i) {
    if (std::fabs(Dot(Of(points[i]) - p0, *n)) > kTolerance) {
      *is_planar = false;
      return false;
    }
  }
  *is_closed = Length(Of(points[m - 1]) - p0) <= kTolerance;
  // Where the perpendicular bisectors of a and b meet.
  const V mid_a = p0 + a * 0.5, mid_b = p0 + b * 0.5;
  const std::optional<V> da = Unit(Cross(*n, a * 0.5)), db = Unit(Cross(*n, b * 0.5));
  // Parallel bisectors do not meet, and the division by 1 - e * e below would have a zero divisor.
  if (!da || !db || std::fabs(std::fabs(Dot(*da, *db)) - 1.0) <= kTiny) return false;
  // The point of the second bisector nearest the first: solve mid_b + s db = mid_a + t da.
  const V r = mid_b - mid_a;
  const double e = Dot(*da, *db);
  // Taking the dot product of the equation with da and with db and eliminating t leaves s. With p0
  // at the origin, a (2, 0, 0) and b (0, 2, 0), da is (0, 1, 0), db is (-1, 0, 0), e is 0 and s is
  // -1, which puts the centre at (1, 1, 0).
  const double s = (Dot(r, *da) * e - Dot(r, *db)) / (1.0 - e * e);
  const V c = mid_b + *db * s;
  // The radius is the mean over the two end points, so a small error in either is shared before
  // the other points are measured against it.
  const double rad = 0.5 * (Length(p0 - c) + Length(Of(points[m - 1]) - c));
  for (int i = 2; i < m; ++i) {
    if (std::fabs(Length(Of(points[i]) - c) - rad) > kTolerance) return false;
  }
  // A closed polygon of few sides has its corners on a circle too: its sides' middles show it.
  if (*is_closed && !ConvertClosedPolylinesToArcs()) {
    for (int i = 1; i + 1 < m; ++i) {
      const V mid = (Of(points[i]) + Of(points[i + 1])) * 0.5;
      // A regular polygon of n sides has its sides' middles at cos(pi / n) of the radius: 0.9888
      // for 21 sides, which is refused, and 0.9898 for 22, which passes as a circle.
      if (Length(mid - c) < 0.989 * rad) return false;
    }
  }
  normal[0] = n->x, normal[1] = n->y, normal[2] = n->z;
  centre[0] = c.x, centre[1] = c.y, centre[2] = c.z;
  *radius = rad;
  return true;
}

// Works inside its own undo mark: a failure is logged and undone, and the caller gets NULL_TAG.
// Only a failing undo raises an error out of here. analytic is true only for a line, arc or
// circle, never for the B-curve.
tag_t Importer::CreateCurveFromPoints(const std::vector<Math::Point3>& points, const double transform[16],
                                      bool* analytic, bool* planar) {
  KORA_ASSERT(analytic != nullptr && planar != nullptr && points.size() >= 2);
  if (analytic == nullptr || planar == nullptr || points.size() < 2) return NULL_TAG;
  *analytic = false;
  *planar = true;
  std::vector<Math::Point3> kept{points.front()};
  const bool detailed = RDEBUG_ask_flag("JT_interop_detailed", 1) != 0;
  for (size_t i = 1; i < points.size(); ++i) {
    // Measured from the last point kept, not from the one just before, so a run of tiny steps is
    // not lost altogether: with steps of 0.6e-10 the second lies 1.2e-10 away and is kept.
    if (Length(Of(points[i]) - Of(kept.back())) < kTiny) {
      if (detailed) {
        ERROR_lprintf("Points are too close together:\n");
        ERROR_lprintf("Point %d is %.17g, %.17g, %.17g\n", static_cast<int>(kept.size() - 1), kept.back().x,
                      kept.back().y, kept.back().z);
        ERROR_lprintf("Point %d is %.17g, %.17g, %.17g\n", static_cast<int>(i), points[i].x, points[i].y, points[i].z);
      }
      continue;
    }
    kept.push_back(points[i]);
  }
  // The curve ends exactly where the polyline does.
  kept.back() = points.back();
  if (kept.size() < 2) {
    ERROR_lprintf("JT2QV: All points in polyline converge to single point with tolerance %g\n", kTiny);
    ERROR_lprintf("       %d points given -> (%g, %g, %g)\n", static_cast<int>(points.size()), points[0].x, points[0].y,
                  points[0].z);
    return NULL_TAG;
  }

  const tag_t part = GetPartToCreateObjectsIn();
  const int mark = UNDO_QK_set_mark(1, "Create BCURVE");
  tag_t curve = NULL_TAG;
  try {
    const double factor = Wireframe::UnitFactor(part);
    // The transform works in metres, translation included, so the scaling to the part's units has
    // to follow it. With a factor of 1000, a transformed 0.025 becomes 25.
    for (Math::Point3& p : kept) {
      const double metres[3] = {p.x, p.y, p.z};
      double at[3];
      transform_point_homogeneous(transform, metres, at);
      p = {at[0] * factor, at[1] * factor, at[2] * factor};
    }
    const size_t m = kept.size();
    // Lines are sorted out first because collinear points have no plane, and IsCircularArc() may
    // not be called with them.
    if (Wireframe::IsLine(kept, kTolerance, false)) {
      const double start[3] = {kept.front().x, kept.front().y, kept.front().z};
      const double end[3] = {kept.back().x, kept.back().y, kept.back().z};
      curve = ES_create_line_in_part(part, start, end);
      *analytic = curve != NULL_TAG;
    } else if (m == 3) {
      // Any three points off a line lie on one circle, so no fit has to be tested.
      curve = ArcThroughFirstMiddleLast(part, kept);
      *analytic = curve != NULL_TAG;
    } else {
      bool closed = false;
      double normal[3], centre[3], radius = 0.0;
      if (IsCircularArc(static_cast<int>(m), kept.data(), planar, &closed, normal, centre, &radius)) {
        if (closed) {
          const V n{normal[0], normal[1], normal[2]};
          const V c{centre[0], centre[1], centre[2]};
          // First and last point coincide here, so a three-point arc would find no normal; the
          // fitted centre and normal give a full turn from the first point instead.
          curve = LogIfNoArc(Arc(part, c, n, Of(kept.front()), radius, kTwoPi), kept);
        } else {
          curve = ArcThroughFirstMiddleLast(part, kept);
        }
        *analytic = curve != NULL_TAG;
      }
    }
    // Reached when no simple shape fitted and also when an arc could not be made, so either case
    // still yields a curve.
    if (curve == NULL_TAG) {
      std::vector<double> xyz;
      for (const Math::Point3& p : kept) xyz.insert(xyz.end(), {p.x, p.y, p.z});
      curve = BCRVFIT_thru_pts(part, static_cast<int>(m), xyz.data());
    }
    // Caught just below, so this failure takes the same undo path as an error thrown by the
    // library.
    if (curve == NULL_TAG) ERROR_raise(__FILE__, __LINE__, kNoCurve, "Failed to create BCURVE for unknown reason");
    if (m_currentColour != -1) ES_write_color(curve, m_currentColour);
  } catch (Error::Exception& error) {
    error.AddSourcePlace(__FILE__, __LINE__, 0);
    if (const int undo = UNDO_QK_undo_to_mark(mark); undo != 0) {
      error.EndCatch(0);
      ERROR_raise(__FILE__, __LINE__, undo, "Failed to undo after unsuccessful BCURVE creation");
    }
    for (size_t i = 0; i < kept.size(); ++i) {
      ERROR_lprintf("Point %d is %f, %f, %f\n", static_cast<int>(i), kept[i].x, kept[i].y, kept[i].z);
    }
    error.EndCatch(0);
    // The undo has taken back whatever was made, so the tag must not be handed out.
    curve = NULL_TAG;
  }
  if (const int code = UNDO_QK_delete_mark(mark); code != 0) {
    ERROR_lprintf("Failed to delete UNDO mark after BCURVE creation: %d\n", code);
  }
  return curve;
}

int Importer::ProcessPolyline(const std::vector<Math::Point3>& points, const double transform[16],
                              const JT2QV_wf_attrib_data_t* attributes) {
  // An empty record stands in for missing attributes, so the code below needs no null tests.
  const JT2QV_wf_attrib_data_t none;
  const JT2QV_wf_attrib_data_t& record = attributes != nullptr ? *attributes : none;
  if (points.empty()) return 0;
  if (points.size() == 1) {
    return ProcessPoints(points, {}, transform, record.refsets, record.descs, record.values, record.element_id);
  }
  bool analytic = false, planar = true;
  tag_t curve = CreateCurveFromPoints(points, transform, &analytic, &planar);
  // The reason has been logged already; the polyline is left out and the import continues.
  if (curve == NULL_TAG) return 0;
  // Only a planar B-curve is worth a second look. Lines and arcs are analytic already, and a curve
  // off the plane is none of the shapes tried.
  if (!analytic && planar) {
    int status = 0;
    const int mark = UNDO_QK_set_mark(1, "Identify Analytics", &status);
    if (mark == 0) {
      ERROR_report_assertion(__FILE__, __LINE__, "The function UNDO_QK_set_mark() returned error %d.", status);
      return status;
    }
    int result = 0;
    tag_t converted = NULL_TAG;
    try {
      converted = Wireframe::identify_wf_analytics_and_set_attribs(curve, record);
    } catch (Error::Exception& error) {
      error.AddSourcePlace(__FILE__, __LINE__, 0);
      result = error.askCode();
      error.EndCatch(0);
      if (const int undo = UNDO_QK_undo_to_mark(mark); undo != 0) {
        ERROR_report_assertion(__FILE__, __LINE__,
                               "The function UNDO_QK_undo_to_mark_no_status() returned error %d after the function "
                               "identify_wf_analytics_and_set_attribs() threw error %d",
                               undo, result);
      } else {
        ERROR_report_assertion(__FILE__, __LINE__,
                               "The function identify_wf_analytics_and_set_attribs() threw error %d", result);
      }
    }
    if (const int code = UNDO_QK_delete_mark(mark); code != 0) {
      ERROR_report_assertion(__FILE__, __LINE__, "The function UNDO_QK_delete_mark() returned error %d.", code);
      // An earlier error keeps its place; a failure to delete the mark counts only if nothing went
      // wrong before.
      if (result == 0) result = code;
    }
    // A failed conversion leaves the curve unprocessed, and its code is the polyline's.
    if (result != 0) return result;
    if (converted != NULL_TAG) {
      curve = converted;
    } else {
      // A successful conversion has set the attributes itself, so they are applied here only when
      // the curve stays as it was.
      Wireframe::ApplyAttributes(curve, record);
    }
  } else {
    Wireframe::ApplyAttributes(curve, record);
  }
  // When an earlier object takes this curve over, the new one is logged for deletion before it is
  // marked, put in reference sets or listed as new.
  if (Wireframe::TakeOverByEarlier(GetPartToCreateObjectsIn(), curve) != NULL_TAG) {
    UPDATE_log_object_to_delete(curve);
    return 0;
  }
  PART_mark_entity_as_jt_derived(curve);
  // Comes before the named sets are filled, so that the model set is settled first.
  Wireframe::KeepOutOfModelUnlessNamed(m_part, curve, record.refsets);
  for (const UString& name : record.refsets) OCC_add_to_named_reference_set(m_part, name.utf8_str(), curve);
  PART_jt_add_attributes(curve, record.descs, record.values);
  SO_set_visibility_option(curve, 1);
  // Listing the curve here is what lets RedrawObjects() regenerate it at the end.
  AskNewWireframe()->Insert(curve);
  return 0;
}

namespace Wireframe {
// Empties the stored answer, so the next closed polyline that fits a circle asks for the setting
// again.
void ResetPolylineOptions() { ConvertToArcSetting().reset(); }
}  // namespace Wireframe

}  // namespace Kora::Jt2qv
