// Kernel curves of host curves at new limits: lines remade between new end points (and logged for
// deletion), arcs kept whole by qxcvpr and cut by qxcvpr1, B-curves trimmed and extended along
// their end polynomials, extension only in qxcvex, conversion failures, and trimmed curves.
#include <gemkor/ki.h>
#include <gemkor/qw_curve_make.h>
#include <gemkor/qw_entity.h>
#include <gemkor/qw_geom.h>
#include <gemkor/qw_query_geom.h>
#include <gemkor/qw_query_ki.h>
#include <gemkor/qw_session.h>
#include <gtest/gtest.h>
#include <kernel/legacy/curve_limits.h>
#include <kora/curve_entities.h>
#include <kora/evc.h>
#include <kora/legacy_commons.h>
#include <kora/tag.h>
#include <kora/update_log.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "support/queries_fixture.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kF = 0.001;  // millimetre model to kernel metres
const double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

struct P3 {
  double x, y, z;
};

class CurveLimitsTest : public QueriesFixture {
 protected:
  void SetUp() override {
    QueriesFixture::SetUp();
    saved_ = qxsfac;
    qxsfac = QXSFAC_common_s{};
    MakePart(PART_UNITS_MM);
    UPDATE_clear_logs();
    QW_SESSION__ask_n_standalone_curves(&curves_before_);
    evaluators_before_ = EVC__ask_n_live();
  }
  void TearDown() override {
    for (int c : made_) {
      QW_LOGICAL_t alive = QW_LOGICAL_false;
      QW_ENTITY_is(c, &alive);
      if (alive) QW_ENTITY_delete(1, &c);
    }
    int after = 0;
    QW_SESSION__ask_n_standalone_curves(&after);
    EXPECT_EQ(after, curves_before_);
    // Every evaluator made on the way is freed, on every path.
    EXPECT_EQ(EVC__ask_n_live(), evaluators_before_);
    UPDATE_clear_logs();
    qxsfac = saved_;
    QueriesFixture::TearDown();
  }
  int Keep(int curve) {
    made_.push_back(curve);
    return curve;
  }
  static P3 At(int curve, double t) {
    double p[3] = {0, 0, 0};
    int status = 0;
    const int n = 0;
    KI_enpopc(&curve, &t, &n, p, &status);
    EXPECT_EQ(status, 0);
    return P3{p[0], p[1], p[2]};
  }
  static void ExpectNear(const double* got, P3 want, double tolerance = 1e-9) {
    EXPECT_NEAR(got[0], want.x, tolerance);
    EXPECT_NEAR(got[1], want.y, tolerance);
    EXPECT_NEAR(got[2], want.z, tolerance);
  }
  static void ExpectNear(P3 got, P3 want, double tolerance = 1e-9) {
    const double g[3] = {got.x, got.y, got.z};
    ExpectNear(g, want, tolerance);
  }
  // A host line of the work part, mm.
  static tag_t Line(P3 a, P3 b) {
    const double s[3] = {a.x, a.y, a.z}, e[3] = {b.x, b.y, b.z};
    return CURVE_create_line(NULL_TAG, s, e);
  }
  // The quadratic Bezier (2t, 2t^2, 0) mm over [0, 1]: its polynomial holds past its ends too.
  static tag_t Parabolic() {
    CURVE_bcurve_s data;
    data.n_poles = 3;
    data.order = 3;
    data.knots = {0, 0, 0, 1, 1, 1};
    data.poles = {0, 0, 0, 1, 1, 0, 0, 1, 2, 2, 0, 1};
    return CURVE_create_bcurve(NULL_TAG, data);
  }
  static P3 OnParabolic(double t) { return P3{2 * t * kF, 2 * t * t * kF, 0}; }

  QXSFAC_common_s saved_;
  std::vector<int> made_;
  int curves_before_ = 0;
  int evaluators_before_ = 0;
};

// qxcvex extends a line and never trims it; a new line made for the extension is logged for
// deletion, and the kernel line runs from the new start.
TEST_F(CurveLimitsTest, ExtensionOfLinesOnlyEverGrowsTheRange) {
  struct Case {
    double limits[2];
    P3 start, end;
    bool new_line;
  };
  const Case cases[] = {
      {{-0.5, 1.0}, {-5 * kF, 0, 0}, {10 * kF, 0, 0}, true},
      {{0.0, 1.5}, {0, 0, 0}, {15 * kF, 0, 0}, true},
      {{0.2, 0.8}, {0, 0, 0}, {10 * kF, 0, 0}, false},
      {{1e-11, 1.0 - 1e-11}, {0, 0, 0}, {10 * kF, 0, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limits[0]);
    UPDATE_clear_logs();
    const tag_t line = Line({0, 0, 0}, {10, 0, 0});
    const double none[2] = {-1.0, -1.0};
    int curve = -1, status = -1;
    double start[3], end[3];
    qxcvex(line, c.limits, none, &curve, start, end, &status);
    ASSERT_EQ(status, 0);
    Keep(curve);
    ExpectNear(start, c.start);
    ExpectNear(end, c.end);
    ExpectNear(At(curve, 0.0), c.start);
    const std::vector<tag_t> doomed = UPDATE_ask_objects_to_delete();
    EXPECT_EQ(doomed.size(), c.new_line ? 1u : 0u);
    EXPECT_TRUE(std::find(doomed.begin(), doomed.end(), line) == doomed.end());
  }
}

// qxcvpr keeps an arc's own range; qxcvpr1 makes it between the new limits through a host arc
// that goes again at once.
TEST_F(CurveLimitsTest, ArcsKeepTheirRangeInQxcvprAndTakeTheLimitsInQxcvpr1) {
  const double centre[3] = {0, 0, 0};
  const tag_t arc = CURVE_create_arc(NULL_TAG, kIdentity, centre, 10.0, 0.0, kPi);
  const double limits[2] = {kPi / 4, kPi / 2};
  const double none[2] = {-1.0, -1.0};
  int curve = 0, status = -1;
  double start[3], end[3];
  qxcvpr(&arc, limits, none, &curve, start, end, &status);
  ASSERT_EQ(status, 0);
  Keep(curve);
  ExpectNear(start, {10 * kF, 0, 0});
  ExpectNear(end, {-10 * kF, 0, 0});

  const tag_t probe_before = Line({0, 0, 0}, {1, 0, 0});
  status = -1;
  qxcvpr1(&arc, limits, none, &curve, start, end, &status);
  ASSERT_EQ(status, 0);
  Keep(curve);
  const double r = 10 * kF / std::sqrt(2.0);
  ExpectNear(start, {r, r, 0});
  ExpectNear(end, {0, 10 * kF, 0});
  ExpectNear(At(curve, kPi / 4), {r, r, 0});
  // The host arc made on the way is gone: nothing made between the two probes lives.
  const tag_t probe_after = Line({0, 0, 0}, {1, 0, 0});
  EXPECT_GT(probe_after, probe_before + 1);
  for (tag_t t = probe_before + 1; t < probe_after; ++t) EXPECT_EQ(TAG_ask_pointer_of_tag(t), nullptr) << t;
  EXPECT_TRUE(UPDATE_ask_objects_to_delete().empty());

  // Without limits qxcvpr1 makes the whole arc.
  status = -1;
  qxcvpr1(&arc, nullptr, none, &curve, start, end, &status);
  ASSERT_EQ(status, 0);
  Keep(curve);
  ExpectNear(end, {-10 * kF, 0, 0});
}

// A B-curve is trimmed, or extended along its end polynomials, to the new limits; limits within
// 1e-10 of its own leave it as it is.
TEST_F(CurveLimitsTest, BcurvesTrimAndExtendAlongTheirPolynomial) {
  struct Case {
    double limits[2];
  };
  const Case cases[] = {{{0.25, 0.75}}, {{-0.5, 1.5}}, {{0.0, 1.25}}, {{1e-11, 1.0 + 1e-11}}};
  const tag_t curve_entity = Parabolic();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limits[1]);
    const double none[2] = {-1.0, -1.0};
    int curve = 0, status = -1;
    double start[3], end[3];
    qxcvpr(&curve_entity, c.limits, none, &curve, start, end, &status);
    ASSERT_EQ(status, 0);
    Keep(curve);
    const double t0 = std::fabs(c.limits[0]) < 1e-10 ? 0.0 : c.limits[0];
    const double t1 = std::fabs(c.limits[1] - 1.0) < 1e-10 ? 1.0 : c.limits[1];
    ExpectNear(start, OnParabolic(t0));
    ExpectNear(end, OnParabolic(t1));
    QW_INTERVAL_s interval{};
    ASSERT_EQ(QW_CURVE_ask_interval(curve, &interval), 0);
    EXPECT_DOUBLE_EQ(interval.value[0], t0);
    EXPECT_DOUBLE_EQ(interval.value[1], t1);
    ExpectNear(At(curve, 0.5 * (t0 + t1)), OnParabolic(0.5 * (t0 + t1)));
  }
  // qxcvex on the same curve only extends: limits inside give the curve at its own range.
  const double inside[2] = {0.25, 0.75};
  const double none[2] = {-1.0, -1.0};
  int curve = 0, status = -1;
  double start[3], end[3];
  qxcvex(curve_entity, inside, none, &curve, start, end, &status);
  ASSERT_EQ(status, 0);
  Keep(curve);
  ExpectNear(start, OnParabolic(0.0));
  ExpectNear(end, OnParabolic(1.0));
  const double beyond[2] = {0.5, 2.0};
  qxcvex(curve_entity, beyond, none, &curve, start, end, &status);
  ASSERT_EQ(status, 0);
  Keep(curve);
  ExpectNear(start, OnParabolic(0.0));
  ExpectNear(end, OnParabolic(2.0));
}

// Lines at new limits through qxcvpr, hyperbolas converted only with a positive tolerance, and
// what the editor or the conversion refuses.
TEST_F(CurveLimitsTest, LinesHyperbolasAndRefusals) {
  const double none[2] = {-1.0, -1.0};
  int curve = 0, status = -1;
  double start[3], end[3];
  const tag_t line = Line({0, 0, 0}, {0, 20, 0});
  const double quarter[2] = {0.25, 0.5};
  qxcvpr(&line, quarter, none, &curve, start, end, &status);
  ASSERT_EQ(status, 0);
  Keep(curve);
  ExpectNear(start, {0, 5 * kF, 0});
  ExpectNear(end, {0, 10 * kF, 0});
  EXPECT_EQ(UPDATE_ask_objects_to_delete().size(), 1u);

  // A hyperbola at its own limits: a rational kernel curve either way, a B-curve when asked.
  const double centre[3] = {0, 0, 0};
  const tag_t hyperbola = CURVE_create_conic(NULL_TAG, CURVE_CONIC_HYPERBOLA, kIdentity, centre, 10.0, 5.0, -1.0, 1.0);
  const double own[2] = {-1.0, 1.0};
  const double tolerance[2] = {0.01, 0.1};
  for (const double* t : {none, tolerance}) {
    status = -1;
    qxcvpr(&hyperbola, own, t, &curve, start, end, &status);
    ASSERT_EQ(status, 0);
    Keep(curve);
    ExpectNear(start, {10 * std::cosh(-1.0) * kF, 5 * std::sinh(-1.0) * kF, 0});
    int cls = 0;
    QW_ENTITY_ask_class(curve, &cls);
    if (t == tolerance) {
      EXPECT_EQ(cls, QW_CLASS_bcurve);
    }
  }

  // The editor refuses a range that runs backwards: nothing made, 901.
  const double backwards[2] = {0.75, 0.25};
  const tag_t spline = Parabolic();
  curve = -1;
  qxcvpr(&spline, backwards, none, &curve, start, end, &status);
  EXPECT_EQ(status, QXCV_ERR_NOT_MADE);
  EXPECT_EQ(curve, 0);

  // End tangents that run parallel in double precision: the conversion raises, 999.
  const double far[2] = {20.0, 30.0};
  curve = -1;
  qxcvpr(&hyperbola, far, none, &curve, start, end, &status);
  EXPECT_EQ(status, QXCV_ERR_EXCEPTION);
  EXPECT_EQ(curve, 0);
}

// qxcptc trims between the limits: a line over its new length, an arc and an ellipse (also one
// whose second radius is the major one) between the given angles, a B-curve over its range.
TEST_F(CurveLimitsTest, TrimmedCurvesBetweenTheLimits) {
  const double centre[3] = {0, 0, 0};
  struct Case {
    const char* name;
    tag_t curve;
    double limits[2];
    P3 start, end;
  };
  const double r = 10 * kF / std::sqrt(2.0);
  const Case cases[] = {
      {"line", Line({0, 0, 0}, {0, 20, 0}), {0.25, 0.5}, {0, 5 * kF, 0}, {0, 10 * kF, 0}},
      {"arc", CURVE_create_arc(NULL_TAG, kIdentity, centre, 10.0, 0.0, kPi), {kPi / 4, kPi / 2}, {r, r, 0},
       {0, 10 * kF, 0}},
      {"ellipse", CURVE_create_conic(NULL_TAG, CURVE_CONIC_ELLIPSE, kIdentity, centre, 10.0, 5.0, 0.0, kPi),
       {0.0, kPi / 2}, {10 * kF, 0, 0}, {0, 5 * kF, 0}},
      {"tall ellipse", CURVE_create_conic(NULL_TAG, CURVE_CONIC_ELLIPSE, kIdentity, centre, 5.0, 10.0, 0.0, kPi),
       {0.0, kPi / 2}, {5 * kF, 0, 0}, {0, 10 * kF, 0}},
      {"B-curve", Parabolic(), {0.25, 1.5}, OnParabolic(0.25), OnParabolic(1.5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int trimmed = -1, status = -1;
    qxcptc(&c.curve, c.limits, &trimmed, &status);
    ASSERT_EQ(status, 0);
    Keep(trimmed);
    int basis = 0;
    QW_INTERVAL_s interval{};
    ASSERT_EQ(QW_TRCURVE_ask(trimmed, &basis, &interval), 0);
    ExpectNear(At(basis, interval.value[0]), c.start);
    ExpectNear(At(basis, interval.value[1]), c.end);
  }
}

}  // namespace
