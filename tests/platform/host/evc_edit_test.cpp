// Curve editing on evaluators: own forms at new limits, B-curve records trimmed and extended by
// blossoming (a cubic and a rational arc record checked point by point), exact B-curve forms of
// arcs, ellipses and open conics, refusals, closure of curve entities, and objects deleted at once.
#include <gtest/gtest.h>
#include <kora/curve_entities.h>
#include <kora/error.h>
#include <kora/evc.h>
#include <kora/evc_edit.h>
#include <kora/update_log.h>

#include <cmath>
#include <vector>

#include "support/records_fixture.h"

namespace {

using records_test::ErrorCodeOf;

constexpr double kPi = 3.141592653589793;
const double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
const double kOrigin[3] = {0, 0, 0};

class EvcEditTest : public records_test::RecordsFixture {
 protected:
  void SetUp() override {
    RecordsFixture::SetUp();
    live_ = EVC__ask_n_live();
  }
  void TearDown() override {
    EXPECT_EQ(EVC__ask_n_live(), live_);
    RecordsFixture::TearDown();
  }
  static void ExpectSamePoint(const double* a, const double* b, double tolerance = 1e-9) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], tolerance) << i;
  }
  // A cubic over [0, 2] with an inner knot at 1 whose pieces are (t, t^3 - t, 0) and the same
  // polynomial: every point of either piece, past its ends included, is on that polynomial.
  static tag_t Cubic() {
    // Poles of (t, t^3 - t) on knots {0,0,0,0,1,2,2,2,2} by blossoming f(a,b,c) = ((a+b+c)/3, abc - (a+b+c)/3).
    const std::vector<std::vector<double>> args = {{0, 0, 0}, {0, 0, 1}, {0, 1, 2}, {1, 2, 2}, {2, 2, 2}};
    CURVE_bcurve_s d;
    d.order = 4;
    d.n_poles = 5;
    d.knots = {0, 0, 0, 0, 1, 2, 2, 2, 2};
    for (const auto& a : args) {
      const double s = (a[0] + a[1] + a[2]) / 3.0;
      d.poles.insert(d.poles.end(), {s, a[0] * a[1] * a[2] - s, 0.0, 1.0});
    }
    return CURVE_create_bcurve(NULL_TAG, d);
  }
  int live_ = 0;
};

// A cubic record trimmed inside, extended at both ends and across its inner knot: points of the
// edited record are those of the polynomial, and the record is clamped at the new limits.
TEST_F(EvcEditTest, BcurveRecordsFollowTheirPolynomialsPastTheirEnds) {
  const tag_t cubic = Cubic();
  EVC_evaluator_ptr ev(EVC_initialize(cubic));
  const double ranges[][2] = {{0.25, 1.5}, {-1.0, 3.0}, {0.5, 0.75}, {1.0, 2.5}};
  for (const auto& r : ranges) {
    SCOPED_TRACE(r[1]);
    EVC_evaluator_ptr edited(crvtrm_edit_curve(ev.get(), r[0], r[1]));
    ASSERT_TRUE(edited);
    EXPECT_EQ(EVC_ask_curve_type(edited.get()), EVC_CURVE_BCURVE);
    double limits[2];
    EVC_ask_curve_limits(edited.get(), limits);
    EXPECT_DOUBLE_EQ(limits[0], r[0]);
    EXPECT_DOUBLE_EQ(limits[1], r[1]);
    for (int i = 0; i <= 8; ++i) {
      const double t = r[0] + (r[1] - r[0]) * i / 8.0;
      double got[3];
      EVC_evaluate(edited.get(), t, got);
      const double want[3] = {t, t * t * t - t, 0.0};
      ExpectSamePoint(got, want);
    }
  }
}

// Own forms keep their form with the new limits; a rational arc record cut to a range stays on the
// circle. What cannot be edited gives null.
TEST_F(EvcEditTest, OwnFormsTakeNewLimitsAndRefusalsGiveNull) {
  const tag_t arc = CURVE_create_arc(NULL_TAG, kIdentity, kOrigin, 2.0, 0.0, kPi);
  EVC_evaluator_ptr own(EVC_initialize(arc));
  EVC_evaluator_ptr longer(crvtrm_edit_curve(own.get(), -kPi / 2, kPi));
  ASSERT_TRUE(longer);
  EXPECT_EQ(EVC_ask_curve_type(longer.get()), EVC_CURVE_ARC);
  double p[3];
  evcrvp(longer.get(), p);
  const double bottom[3] = {0, -2, 0};
  ExpectSamePoint(p, bottom);

  EVC_evaluator_ptr rational(EVC_initialize_as_bcurve(arc));
  double range[2];
  EVC_ask_curve_limits(rational.get(), range);
  EVC_evaluator_ptr cut(crvtrm_edit_curve(rational.get(), range[0] + 0.1, range[1] - 0.3));
  ASSERT_TRUE(cut);
  for (double t : {range[0] + 0.1, 1.0, range[1] - 0.3}) {
    EVC_evaluate(cut.get(), t, p);
    EXPECT_NEAR(std::hypot(p[0], p[1]), 2.0, 1e-9) << t;
  }

  const double s[3] = {0, 0, 0}, e[3] = {1, 0, 0};
  EVC_evaluator_ptr line(EVC_initialize(CURVE_create_line(NULL_TAG, s, e)));
  EXPECT_EQ(crvtrm_edit_curve(line.get(), 0.5, 0.5), nullptr);
  EXPECT_EQ(crvtrm_edit_curve(own.get(), 0.0, 2.0 * kPi + 0.1), nullptr);
  EXPECT_EQ(crvtrm_edit_curve(nullptr, 0.0, 1.0), nullptr);
  QF_CURVE_struct_s periodic = *rational;
  periodic.is_periodic = 1;
  EXPECT_EQ(crvtrm_edit_curve(&periodic, range[0] - 0.1, range[1]), nullptr);
}

// The B-curve forms are exact over the evaluator's limits: every sampled point lies on the curve
// entity at the matching place.
TEST_F(EvcEditTest, BcurveFormsAreExactOverTheLimits) {
  struct Case {
    const char* name;
    tag_t curve;
    double t0, t1;
  };
  const Case cases[] = {
      {"arc", CURVE_create_arc(NULL_TAG, kIdentity, kOrigin, 3.0, 0.0, kPi), -0.5, 2.5},
      {"ellipse", CURVE_create_conic(NULL_TAG, CURVE_CONIC_ELLIPSE, kIdentity, kOrigin, 4.0, 1.0, 0.0, 1.0), 0.5, 5.0},
      {"parabola", CURVE_create_conic(NULL_TAG, CURVE_CONIC_PARABOLA, kIdentity, kOrigin, 1.0, 1.0, 0.0, 1.0), -1.0,
       2.0},
      {"hyperbola", CURVE_create_conic(NULL_TAG, CURVE_CONIC_HYPERBOLA, kIdentity, kOrigin, 2.0, 1.0, -1.0, 1.0), -0.5,
       1.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EVC_evaluator_ptr own(EVC_initialize(c.curve));
    EVC_evaluator_ptr edited(crvtrm_edit_curve(own.get(), c.t0, c.t1));
    ASSERT_TRUE(edited);
    EVC_evaluator_ptr form(EVC_convert_to_bcurve(edited.get(), 0.01, 0.1));
    ASSERT_TRUE(form);
    EXPECT_EQ(EVC_ask_curve_type(form.get()), EVC_CURVE_BCURVE);
    double a[3], b[3];
    evcrvp(form.get(), a);
    EVC_evaluate(own.get(), c.t0, b);
    ExpectSamePoint(a, b);
    evcrve(form.get(), a);
    EVC_evaluate(own.get(), c.t1, b);
    ExpectSamePoint(a, b);
    // Every point of the form is a point of the curve: it has a parameter on the curve's own form.
    for (int i = 1; i < 8; ++i) {
      double limits[2];
      EVC_ask_curve_limits(form.get(), limits);
      EVC_evaluate(form.get(), limits[0] + (limits[1] - limits[0]) * i / 8.0, a);
      double t = 0.0, closest[3];
      EVC_ask_closest_point(own.get(), EVC_CLOSEST_CONTINUED, a, &t, closest);
      ExpectSamePoint(a, closest, 1e-7);
    }
  }
  EXPECT_EQ(ErrorCodeOf([] { EVC_convert_to_bcurve(nullptr, 0.0, 0.0); }), CURVE_ERR_NOT_CURVE);
}

TEST_F(EvcEditTest, ClosureOfCurveEntities) {
  const double s[3] = {0, 0, 0}, e[3] = {1, 0, 0};
  struct Case {
    tag_t curve;
    int closure;
  };
  const Case cases[] = {
      {CURVE_create_line(NULL_TAG, s, e), EM05_OPEN},
      {CURVE_create_arc(NULL_TAG, kIdentity, kOrigin, 1.0, 0.0, kPi), EM05_OPEN},
      {CURVE_create_arc(NULL_TAG, kIdentity, kOrigin, 1.0, 0.0, 2.0 * kPi), EM05_CLOSED},
      {CURVE_create_conic(NULL_TAG, CURVE_CONIC_ELLIPSE, kIdentity, kOrigin, 2.0, 1.0, 1.0, 1.0 + 2.0 * kPi),
       EM05_CLOSED},
  };
  for (const Case& c : cases) {
    int closure = 0;
    em05(&c.curve, &closure);
    EXPECT_EQ(closure, c.closure) << c.curve;
  }
}

// Objects deleted at once leave the update's log, which keeps the others for its own deletion.
TEST_F(EvcEditTest, ObjectsDeletedAtOnceLeaveTheLog) {
  UPDATE_clear_logs();
  const double s[3] = {0, 0, 0}, e[3] = {1, 0, 0};
  const tag_t now = CURVE_create_line(NULL_TAG, s, e);
  const tag_t later = CURVE_create_line(NULL_TAG, s, e);
  UPDATE_log_entity_to_delete(now);
  UPDATE_log_entity_to_delete(later);
  const tag_t objects[3] = {now, NULL_TAG, now};
  EXPECT_EQ(UPDATE_delete_objects_immediately(3, objects), 1);
  EXPECT_EQ(TAG_ask_pointer_of_tag(now), nullptr);
  EXPECT_NE(TAG_ask_pointer_of_tag(later), nullptr);
  EXPECT_EQ(UPDATE_ask_objects_to_delete(), std::vector<tag_t>{later});
  EXPECT_EQ(UPDATE_process_logs(), 1);
}

}  // namespace
