// Polylines of a JT import: the simplest curve through the points (line, arc, full circle or a
// B-curve through them), a point for one point, and nothing for points that meet in one.
#include <kora/curve_entities.h>
#include <kora/legacy_curves.h>
#include <kora/refset.h>
#include <kora/rm.h>
#include <kora/rm_jt_ids.h>
#include <kora/rm_records.h>
#include <kora/so_visibility.h>
#include <kora/undo.h>
#include <stdlib.h>

#include <cmath>

#include "jt/reader/jt_wireframe_internal.h"
#include "jt_geometry_fixture.h"

namespace jt_geometry_test {
namespace {

using Kora::Math::Point3;

constexpr double kPi = 3.141592653589793;

// Returns sides + 1 points, in metres, spread evenly over the angle turn in the XY plane, both
// ends included. Polygon(9, 0.01, kPi / 2) gives ten points 10 degrees apart; with a turn of 2 *
// kPi the last point falls back on the first up to rounding, which makes the polyline closed.
std::vector<Point3> Polygon(int sides, double radius, double turn) {
  std::vector<Point3> points;
  for (int i = 0; i <= sides; ++i) {
    const double t = turn * i / sides;
    points.push_back({radius * std::cos(t), radius * std::sin(t), 0.0});
  }
  return points;
}

class JtPolylinesTest : public JtGeometryTest {
 protected:
  // Finds the result by comparing the wireframe set before and after the call, so it returns
  // NULL_TAG when nothing was added. It takes the last member, which relies on new objects being
  // appended.
  tag_t Polyline(const std::vector<Point3>& points, const JT2QV_wf_attrib_data_t* record = nullptr) {
    const int before = importer_->AskNewWireframe()->Count();
    importer_->ProcessPolyline(points, kIdentity, record);
    const std::vector<tag_t> made = importer_->AskNewWireframe()->Members();
    return static_cast<int>(made.size()) > before ? made.back() : NULL_TAG;
  }
};

TEST_F(JtPolylinesTest, PointsBecomeTheSimplestCurveThatFitsThem) {
  struct Case {
    const char* what;
    std::vector<Point3> points;
    int type;
  };
  // Points are in metres: the 2e-7 offsets of the near-line case are 0.0002 mm and still count as
  // straight. The two closed polygons differ only in their step, 10 degrees against 90, and only
  // the finer one becomes a circle.
  const Case cases[] = {
      {"two points", {{0, 0, 0}, {0.01, 0, 0}}, CURVE_TYPE_LINE},
      {"three on a line", {{0, 0, 0}, {0.01, 0, 0}, {0.02, 0, 0}}, CURVE_TYPE_LINE},
      {"four near a line", {{0, 0, 0}, {0.01, 2e-7, 0}, {0.02, -2e-7, 0}, {0.03, 0, 0}}, CURVE_TYPE_LINE},
      {"three off a line", {{0, 0, 0}, {0.01, 0.005, 0}, {0.02, 0, 0}}, CURVE_TYPE_ARC},
      {"quarter circle", Polygon(9, 0.01, kPi / 2), CURVE_TYPE_ARC},
      {"closed 36-gon", Polygon(36, 0.01, 2 * kPi), CURVE_TYPE_ARC},
      {"closed square", Polygon(4, 0.01, 2 * kPi), CURVE_TYPE_BCURVE},
      {"zigzag", {{0, 0, 0}, {0.01, 0.01, 0}, {0.02, 0, 0.01}, {0.03, 0.01, 0}}, CURVE_TYPE_BCURVE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const tag_t curve = Polyline(c.points);
    // Stops here on a null tag, since the queries below need a real curve.
    ASSERT_NE(curve, NULL_TAG);
    EXPECT_EQ(RM_ask_entity_type(curve), c.type);
    EXPECT_TRUE(PART_is_entity_jt_derived(curve));
    EXPECT_EQ(SO_ask_visibility_option(curve), 1);
  }
}

TEST_F(JtPolylinesTest, PolylinesAndPointsArePlacedInThePartUnit) {
  // The translation is in metres like the points: 0.1 m lands 100 mm along.
  const double shift[16] = {1, 0, 0, 0.1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  importer_->ProcessPolyline({{0, 0, 0}, {0.01, 0, 0}}, shift, nullptr);
  // The point is shifted as well: 0.002 m + 0.1 m gives the 102 mm expected below.
  importer_->ProcessPoints({{0.002, 0, 0}}, {}, shift, {}, {}, {}, 0);
  std::vector<tag_t> made = importer_->AskNewWireframe()->Members();
  ASSERT_EQ(made.size(), 2u);
  double ends[6];
  // Fills six doubles, the start point in 0 to 2 and the end point in 3 to 5.
  es0310(&made[0], ends);
  EXPECT_NEAR(ends[0], 100.0, 1e-9);
  EXPECT_NEAR(ends[3], 110.0, 1e-9);
  double xyz[3];
  es0210(&made[1], xyz);
  EXPECT_NEAR(xyz[0], 102.0, 1e-9);
}

TEST_F(JtPolylinesTest, FailedCreationIsUndoneAndItsPointsLogged) {
  const int marks = UNDO_QK_ask_mark_count();
  // The NAN sits in the x translation, so every transformed point has an undefined x and no line
  // can be made.
  const double broken[16] = {1, 0, 0, NAN, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  // The call still returns 0; the failure shows only in what is missing afterwards and in the log.
  EXPECT_EQ(importer_->ProcessPolyline({{0, 0, 0}, {0.01, 0, 0}}, broken, nullptr), 0);
  EXPECT_EQ(importer_->AskNewWireframe()->Count(), 0);
  // Searches the part itself, because an empty wireframe set alone would not rule out a line left
  // behind in the part.
  EXPECT_EQ(RM_cycle_entities_by_type(part_, CURVE_TYPE_LINE), NULL_TAG);
  EXPECT_EQ(UNDO_QK_ask_mark_count(), marks);
  EXPECT_NE(SYSLOG_ask_contents().find("Point 1 is "), std::string::npos);
}

TEST_F(JtPolylinesTest, ArcsHaveTheRadiusAndSweepOfTheirPoints) {
  const tag_t quarter = Polyline(Polygon(9, 0.01, kPi / 2));
  const Kora::CurveEntity& q = CURVE_ask_entity(quarter);
  EXPECT_NEAR(q.a, 10.0, 1e-6);
  // The curve parameters are angles in radians, so their difference is the sweep.
  EXPECT_NEAR(q.t1 - q.t0, kPi / 2, 1e-9);

  const tag_t circle = Polyline(Polygon(36, 0.01, 2 * kPi));
  const Kora::CurveEntity& c = CURVE_ask_entity(circle);
  EXPECT_NEAR(c.a, 10.0, 1e-6);
  EXPECT_NEAR(c.t1 - c.t0, 2 * kPi, 1e-12);

  // With conversion asked for, a closed square's corners give a circle too.
  setenv("QV_JT2QV_CONVERT_POLYLINE_TO_ARC", "1", 1);
  // Must follow the setenv, so that the square is converted under the new setting; the same points
  // give a B-curve without it.
  Kora::Jt2qv::Wireframe::ResetPolylineOptions();
  EXPECT_EQ(RM_ask_entity_type(Polyline(Polygon(4, 0.01, 2 * kPi))), CURVE_TYPE_ARC);
}

TEST_F(JtPolylinesTest, RepeatedPointsAreDroppedAndTheCurveEndsAtTheLastPoint) {
  // Both close pairs are 5e-11 m apart, under the 1e-10 tolerance, so two distinct points remain
  // and a line results.
  const tag_t line = Polyline({{0, 0, 0}, {0, 0, 5e-11}, {0.01, 0, 0}, {0.01 + 5e-11, 0, 0}});
  ASSERT_EQ(RM_ask_entity_type(line), CURVE_TYPE_LINE);
  double ends[6];
  es0310(&line, ends);
  // The end is that of the last point given, 10.00000005 mm, not the 10 mm of the point it nearly
  // repeats.
  EXPECT_DOUBLE_EQ(ends[3], (0.01 + 5e-11) * 1000.0);

  // Several points that collapse into one give nothing, unlike a polyline given as a single point.
  EXPECT_EQ(Polyline({{0, 0, 0}, {1e-11, 0, 0}}), NULL_TAG);
  const std::string log = SYSLOG_ask_contents();
  EXPECT_NE(log.find("JT2QV: All points in polyline converge to single point with tolerance 1e-10\n"),
            std::string::npos);
  // The logged count is that of the points passed in, before repeats are dropped.
  EXPECT_NE(log.find("       2 points given -> (0, 0, 0)\n"), std::string::npos);
}

TEST_F(JtPolylinesTest, OnePointIsAPointWithTheRecordsSetsAndId) {
  // Created beforehand so that its tag can be checked; the record refers to the set only by name.
  const tag_t named = OCC_create_ref_set(part_, "PTS");
  JT2QV_wf_attrib_data_t record;
  record.refsets.insert(Kora::UString("PTS"));
  record.element_id = 5;
  const tag_t point = Polyline({{0.003, 0, 0}}, &record);
  ASSERT_NE(point, NULL_TAG);
  double xyz[3];
  es0210(&point, xyz);
  EXPECT_NEAR(xyz[0], 3.0, 1e-12);
  EXPECT_TRUE(OCC_ref_set_member(named, point));
  EXPECT_EQ(RM_ask_transient_jt_id(point), 5u);
}

}  // namespace
}  // namespace jt_geometry_test
