// Kernel curves of host curve entities and of snapshot curves of solid edges: end points and
// intervals, polylines of degree-one B-curves (closed and open), and arrays that leave nothing
// behind when an entity fails.
#include <gemkor/ki.h>
#include <gemkor/qw_curve_make.h>
#include <gemkor/qw_entity.h>
#include <gemkor/qw_geom.h>
#include <gemkor/qw_query_ki.h>
#include <gtest/gtest.h>
#include <kora/cmp_snapshot.h>
#include <kora/curve_entities.h>
#include <kora/eref_snapshot.h>
#include <kora/legacy_commons.h>
#include <kora/sm.h>
#include <qx_curves.h>

#include <cmath>
#include <vector>

#include "support/queries_fixture.h"

namespace {

constexpr double kF = 0.001;
const double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

// Each test hands the kernel curves it gets to made_. TearDown deletes them and then compares the
// session's count of standalone curves with the one taken in SetUp, so a curve that a query leaves
// behind fails the test even when no expectation mentions it.
class CurveEntitiesQueryTest : public QueriesFixture {
 protected:
  void SetUp() override {
    QueriesFixture::SetUp();
    saved_ = qxsfac;
    // The common block starts value-initialised and the saved one goes back in TearDown, so
    // settings do not pass between tests.
    qxsfac = QXSFAC_common_s{};
    part_ = MakePart(PART_UNITS_MM);
    // Counted last, so anything the set-up itself creates belongs to the baseline.
    before_ = Curves();
  }
  void TearDown() override {
    for (int c : made_) {
      // A listed curve may already be gone, so its tag is checked before it is deleted.
      QW_LOGICAL_t alive = QW_LOGICAL_false;
      QW_ENTITY_is(c, &alive);
      if (alive) QW_ENTITY_delete(1, &c);
    }
    EXPECT_EQ(Curves(), before_);
    qxsfac = saved_;
    QueriesFixture::TearDown();
  }
  // Counts the whole session, not this test's curves alone, so only differences between two calls
  // mean anything.
  static int Curves() {
    int n = 0;
    QW_SESSION__ask_n_standalone_curves(&n);
    return n;
  }
  // Builds an order-two record whose pole i sits at parameter i, with both end knots doubled. Five
  // points give the knots 0, 0, 1, 2, 3, 4, 4, which is poles plus order. It needs at least two
  // points.
  static tag_t Degree1(const std::vector<std::array<double, 3>>& points, int periodic = 0) {
    CURVE_bcurve_s d;
    d.order = 2;
    d.n_poles = static_cast<int>(points.size());
    d.periodic = periodic;
    d.knots = {0.0};
    for (int i = 0; i < d.n_poles; ++i) d.knots.push_back(i);
    d.knots.push_back(d.n_poles - 1);
    // Poles are stored as four numbers each, the last being the weight; 1 throughout keeps the
    // curve non-rational.
    for (const auto& p : points) d.poles.insert(d.poles.end(), {p[0], p[1], p[2], 1.0});
    return CURVE_create_bcurve(NULL_TAG, d);
  }
  // Coordinates are host lengths in the plane z = 0. The tests expect a thousandth of them from
  // the kernel, so 10 here becomes 0.01 there.
  static tag_t Line(double x0, double y0, double x1, double y1) {
    const double s[3] = {x0, y0, 0}, e[3] = {x1, y1, 0};
    return CURVE_create_line(NULL_TAG, s, e);
  }
  // Expected values are in kernel units. Each coordinate is checked by itself, so a failure shows
  // which one is off.
  static void ExpectAt(const QW_VECTOR_s& v, double x, double y, double z) {
    EXPECT_NEAR(v.coord[0], x, 1e-12);
    EXPECT_NEAR(v.coord[1], y, 1e-12);
    EXPECT_NEAR(v.coord[2], z, 1e-12);
  }

  QXSFAC_common_s saved_;
  tag_t part_ = NULL_TAG;
  int before_ = 0;
  // Curves the running test owns. Add one only after its query has succeeded, and as soon as
  // possible, because a failed ASSERT leaves the test body at once.
  std::vector<int> made_;
};

TEST_F(CurveEntitiesQueryTest, CurveWithEndsAndIntervalInKernelUnits) {
  const double centre[3] = {0, 0, 0};
  const tag_t arc = CURVE_create_arc(NULL_TAG, kIdentity, centre, 100.0, 0.5, 2.0);
  int curve = 0;
  QW_VECTOR_s start, end;
  QW_INTERVAL_s interval;
  ASSERT_EQ(QX_get_qg_curve_data_of_qk_eid(arc, &curve, &start, &end, &interval), 0);
  made_.push_back(curve);
  // The radius of 100 becomes 0.1 in kernel units, while the angles 0.5 and 2.0 are used as they
  // are.
  ExpectAt(start, 0.1 * std::cos(0.5), 0.1 * std::sin(0.5), 0);
  ExpectAt(end, 0.1 * std::cos(2.0), 0.1 * std::sin(2.0), 0);
  // The interval of an arc is made of angles, so unlike the end points it must not be scaled.
  EXPECT_NEAR(interval.value[0], 0.5, 1e-9);
  EXPECT_NEAR(interval.value[1], 2.0, 1e-9);
  // Null outputs are skipped.
  int other = 0;
  ASSERT_EQ(QX_get_qg_curve_data_of_qk_eid(Line(0, 0, 10, 0), &other, nullptr, nullptr, nullptr), 0);
  made_.push_back(other);
  // Two calls, two curves: a helper curve left over from either conversion would raise the count
  // further.
  EXPECT_EQ(Curves(), before_ + 2);
}

TEST_F(CurveEntitiesQueryTest, ClosedPolylineEndsWhereItStarts) {
  // Ends that meet, and a periodic record whose ends do not: both closed.
  const tag_t square = Degree1({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}});
  // Only four positions are given here, so the side from (0, 10) back to (0, 0) has to come from
  // the periodic flag. The square repeats its first position instead.
  const tag_t periodic = Degree1({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, 1);
  for (tag_t entity : {square, periodic}) {
    int curve = 0;
    QW_VECTOR_s start, end;
    QW_INTERVAL_s interval;
    ASSERT_EQ(QX_get_qg_curve_data_of_qk_eid_new(entity, true, &curve, &start, &end, &interval), 0);
    made_.push_back(curve);
    ExpectAt(start, 0, 0, 0);
    ExpectAt(end, 0, 0, 0);
    EXPECT_DOUBLE_EQ(interval.value[0], 0.0);
    EXPECT_DOUBLE_EQ(interval.value[1], 4.0);  // four sides, back to the first position
    QW_VECTOR_s p[1];
    // Each side takes one unit of parameter, so 2.5 is the middle of the third side, from (10, 10)
    // to (0, 10): the point (5, 10), or (0.005, 0.01) in kernel units.
    ASSERT_EQ(QW_CURVE_eval(curve, 2.5, 0, p), 0);
    ExpectAt(p[0], 0.005, 0.01, 0);
  }
}

TEST_F(CurveEntitiesQueryTest, OpenPolylineEndsAtItsLastPositionAfterCoincidentOnesGo) {
  // The second and third positions coincide. Dropping one leaves two sides with parameters 0 to 2.
  const tag_t zigzag = Degree1({{0, 0, 0}, {10, 0, 0}, {10, 0, 0}, {20, 5, 0}});
  int curve = 0;
  QW_VECTOR_s start, end;
  QW_INTERVAL_s interval;
  ASSERT_EQ(QX_get_qg_curve_data_of_qk_eid_new(zigzag, true, &curve, &start, &end, &interval), 0);
  made_.push_back(curve);
  ExpectAt(start, 0, 0, 0);
  ExpectAt(end, 0.02, 0.005, 0);
  EXPECT_DOUBLE_EQ(interval.value[1], 2.0);  // three positions remain
  // Without the flag the same record is the old conversion: a kernel B-curve of its knots.
  int plain = 0;
  // The knots are 0, 0, 1, 2, 3, 3, so the interval still ends at 3. This call overwrites start,
  // end and interval, so the checks on the polyline have to come before it.
  ASSERT_EQ(QX_get_qg_curve_data_of_qk_eid_new(zigzag, false, &plain, &start, &end, &interval), 0);
  made_.push_back(plain);
  EXPECT_DOUBLE_EQ(interval.value[1], 3.0);
}

TEST_F(CurveEntitiesQueryTest, PolylineFlagOnAnOrderThreeSplineIsTheOldConversion) {
  CURVE_bcurve_s d;
  d.order = 3;
  d.n_poles = 4;
  // Four poles of order three need seven knots; the tripled ends make the curve start and finish
  // at its outer poles.
  d.knots = {0, 0, 0, 1, 2, 2, 2};
  d.poles = {0, 0, 0, 1, 10, 10, 0, 1, 20, 10, 0, 1, 30, 0, 0, 1};
  const tag_t spline = CURVE_create_bcurve(NULL_TAG, d);
  int with_flag = 0, without = 0;
  QW_VECTOR_s s1, e1, s2, e2;
  QW_INTERVAL_s i1, i2;
  ASSERT_EQ(QX_get_qg_curve_data_of_qk_eid_new(spline, true, &with_flag, &s1, &e1, &i1), 0);
  made_.push_back(with_flag);
  ASSERT_EQ(QX_get_qg_curve_data_of_qk_eid(spline, &without, &s2, &e2, &i2), 0);
  made_.push_back(without);
  ExpectAt(e1, e2.coord[0], e2.coord[1], e2.coord[2]);
  EXPECT_DOUBLE_EQ(i1.value[0], i2.value[0]);
  EXPECT_DOUBLE_EQ(i1.value[1], i2.value[1]);
  QW_VECTOR_s p1[1], p2[1];
  // A parameter inside the second span compares the curves away from their ends, where a polyline
  // through the same poles would differ.
  QW_CURVE_eval(with_flag, 1.3, 0, p1);
  QW_CURVE_eval(without, 1.3, 0, p2);
  ExpectAt(p1[0], p2[0].coord[0], p2[0].coord[1], p2[0].coord[2]);
  // At 1.3 the pole heights 10, 10 and 0 blend to 9.1, about 0.0091 in kernel units, far above the
  // limit.
  EXPECT_GT(std::fabs(p1[0].coord[1]), 1e-6);  // a smooth curve, not through the poles' corners
}

// An edge with an edge reference is converted through its object's snapshot curve; one without
// is taken as it is, which no conversion accepts.
TEST_F(CurveEntitiesQueryTest, SolidEdgesGoThroughTheirSnapshotCurve) {
  QueriesSolid block = MakeSolid(part_, KernelBlock(0.01, 0.01, 0.01));
  const tag_t referenced = block.edges[0];
  const tag_t plain = block.edges[1];
  // The snapshot is 2 long while the block's edges are 10, so the end points show which of the two
  // was converted.
  const tag_t snapshot = Line(1, 2, 3, 2);
  // The edge reference names the face as its object, and the snapshot is then attached to that
  // same face. Both links are needed for the query to get from the edge to the line.
  EREF_create_eref_of_edge(referenced, block.faces[0]);
  CMP_set_curve_snapshot(block.faces[0], snapshot);
  int curve = 0;
  QW_VECTOR_s start, end;
  ASSERT_EQ(QX_get_qg_curve_data_of_qk_eid(referenced, &curve, &start, &end, nullptr), 0);
  made_.push_back(curve);
  ExpectAt(start, 0.001, 0.002, 0);
  ExpectAt(end, 0.003, 0.002, 0);
  int type = 0;
  int status = 0;
  KI_outcur(&curve, &type, nullptr, nullptr, nullptr, nullptr, nullptr, &status);
  EXPECT_EQ(type, QW_CLASS_line);

  // Starting from -1 shows that the failing call itself writes 0 to the output.
  int none = -1;
  EXPECT_EQ(QX_get_qg_curve_data_of_qk_eid(plain, &none, &start, &end, nullptr), QX_CURVES_ERR_NO_CURVE);
  EXPECT_EQ(none, 0);
  EXPECT_EQ(QX_get_qg_curve_data_of_qk_eid_new(plain, true, &none, &start, &end, nullptr), QX_CURVES_ERR_NO_CURVE);

  // A reference whose object has no snapshot gives the snapshot's error.
  CMP_set_curve_snapshot(block.faces[0], NULL_TAG);
  EXPECT_EQ(QX_get_qg_curve_data_of_qk_eid(referenced, &none, &start, &end, nullptr), CMP_ERR_NO_SNAPSHOT);
  EXPECT_EQ(none, 0);
  EREF_delete_eref_of_edge(referenced);
}

TEST_F(CurveEntitiesQueryTest, ArraysInOrderWithIntervals) {
  const double centre[3] = {0, 0, 0};
  const tag_t tags[] = {Line(0, 0, 10, 0), CURVE_create_arc(NULL_TAG, kIdentity, centre, 5.0, 1.0, 3.0),
                        Degree1({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}})};
  int* curves = nullptr;
  QW_INTERVAL_s* intervals = nullptr;
  ASSERT_EQ(QX_get_array_qw_curves_from_qk_eid_new(3, tags, true, &curves, &intervals), 0);
  ASSERT_NE(curves, nullptr);
  ASSERT_NE(intervals, nullptr);
  // Recorded before the values are checked, so that TearDown deletes the curves whatever the
  // checks find.
  for (int i = 0; i < 3; ++i) made_.push_back(curves[i]);
  // Only the length of the line's interval is fixed here, not the parameter it starts at.
  EXPECT_NEAR(intervals[0].value[1] - intervals[0].value[0], 0.01, 1e-12);
  EXPECT_NEAR(intervals[1].value[0], 1.0, 1e-9);
  EXPECT_NEAR(intervals[1].value[1], 3.0, 1e-9);
  EXPECT_DOUBLE_EQ(intervals[2].value[1], 2.0);
  // Freeing the arrays does not delete the curves named in them; those stay in made_ until
  // TearDown.
  SM_free(curves);
  SM_free(intervals);

  // Without output pointers the arrays are freed (the curves stay the caller's).
  const int made_before = Curves();
  ASSERT_EQ(QX_get_array_qw_curves_from_qk_eid(1, tags, &curves, nullptr), 0);
  made_.push_back(curves[0]);
  SM_free(curves);
  EXPECT_EQ(Curves(), made_before + 1);
}

// The third entity fails: the two curves made before it are deleted, both outputs become null.
TEST_F(CurveEntitiesQueryTest, FailureAtTheThirdEntityDeletesTheEarlierCurves) {
  const double centre[3] = {0, 0, 0};
  // The third line has no length and cannot be converted. A valid fourth one follows, so the
  // failure falls inside the list and not at its end.
  const tag_t tags[] = {Line(0, 0, 10, 0), CURVE_create_arc(NULL_TAG, kIdentity, centre, 5.0, 1.0, 3.0),
                        Line(4, 4, 4, 4), Line(0, 0, 0, 10)};
  for (const bool with_flag : {false, true}) {
    SCOPED_TRACE(with_flag);
    // The outputs start out pointing at real variables, so a null afterwards must have been
    // written by the call.
    int dummy = 0;
    QW_INTERVAL_s dummy_interval;
    int* curves = &dummy;
    QW_INTERVAL_s* intervals = &dummy_interval;
    const int error = with_flag ? QX_get_array_qw_curves_from_qk_eid_new(4, tags, true, &curves, &intervals)
                                : QX_get_array_qw_curves_from_qk_eid(4, tags, &curves, &intervals);
    EXPECT_EQ(error, 670368);
    EXPECT_EQ(curves, nullptr);
    EXPECT_EQ(intervals, nullptr);
    // Nothing was added to made_ here, so the call alone must have brought the count back.
    EXPECT_EQ(Curves(), before_);
  }
}

TEST_F(CurveEntitiesQueryTest, EmptyArraysTouchNothing) {
  int sentinel = 0;
  QW_INTERVAL_s sentinel_interval;
  int* curves = &sentinel;
  QW_INTERVAL_s* intervals = &sentinel_interval;
  const tag_t tags[] = {Line(0, 0, 1, 0)};
  EXPECT_EQ(QX_get_array_qw_curves_from_qk_eid(0, tags, &curves, &intervals), 0);
  EXPECT_EQ(QX_get_array_qw_curves_from_qk_eid(-1, tags, &curves, &intervals), 0);
  EXPECT_EQ(QX_get_array_qw_curves_from_qk_eid_new(1, nullptr, true, &curves, &intervals), 0);
  // Unlike a failure, an empty request leaves the outputs as they were, so a caller has to
  // initialise its pointers before asking.
  EXPECT_EQ(curves, &sentinel);
  EXPECT_EQ(intervals, &sentinel_interval);
}

}  // namespace
