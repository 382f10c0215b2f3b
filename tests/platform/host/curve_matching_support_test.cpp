// What the host gives the matching of one part's curves and datums with another's: entities cycled
// by type, an arc's centre and normal in model space, nearest places on curves continued past their
// limits, evaluator B-curves of entities and their shape comparison, datums that belong to a
// coordinate-system feature, and the matrix entity of a coordinate system.
#include <gtest/gtest.h>
#include <kora/curve_entities.h>
#include <kora/datum_planes.h>
#include <kora/es_geom_entities.h>
#include <kora/evaluators.h>
#include <kora/evc.h>
#include <kora/feature_parms.h>
#include <kora/features.h>
#include <kora/legacy_entity_data.h>
#include <kora/matrix_entities.h>
#include <kora/reference_entities.h>
#include <kora/rm_entity_header.h>
#include <kora/rm_records.h>

#include <cmath>
#include <memory>
#include <vector>

#include "support/records_fixture.h"

namespace {

using records_test::ErrorCodeOf;

constexpr double kPi = 3.141592653589793;
const double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
const double kTurned[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};  // x along y, y along -x

// An arch over the poles (0,0,0), (5,10,0), (10,0,0) whose middle pole has weight w. Poles are
// stored multiplied by their weight, hence 5 * w and 10 * w. With w = 1 the curve is x = 10t, y =
// 20t(1 - t), so t = 0.5 gives (5, 5, 0).
CURVE_bcurve_s Quadratic(double w) {
  CURVE_bcurve_s b;
  b.order = 3;
  b.n_poles = 3;
  b.knots = {0, 0, 0, 1, 1, 1};
  b.polynomial = w == 1.0 ? 1 : 0;
  b.poles = {0, 0, 0, 1, 5 * w, 10 * w, 0, w, 10, 0, 0, 1};
  return b;
}

// Guards two kinds of objects at once: evaluators and the B-curves made from entities. Both live
// counts must be back at their starting values when a test ends.
class CurveMatchingSupportTest : public records_test::RecordsFixture {
 protected:
  void SetUp() override {
    RecordsFixture::SetUp();
    live_evaluators_ = EVC__ask_n_live();
    live_bcurves_ = BCEV__ask_n_live_bcurves();
  }
  void TearDown() override {
    EXPECT_EQ(EVC__ask_n_live(), live_evaluators_);
    EXPECT_EQ(BCEV__ask_n_live_bcurves(), live_bcurves_);
    RecordsFixture::TearDown();
  }
  struct Nearest {
    double t;
    double at[3];
  };
  // Opens an evaluator for this one question and lets the smart pointer release it on return, so
  // the callers have nothing to free. The point must hold three values.
  static Nearest Closest(tag_t curve, int algorithm, std::vector<double> point) {
    EVC_evaluator_ptr ev(EVC_initialize(curve));
    Nearest n{};
    EVC_ask_closest_point(ev.get(), algorithm, point.data(), &n.t, n.at);
    return n;
  }
  int live_evaluators_ = 0;
  int live_bcurves_ = 0;
};

TEST_F(CurveMatchingSupportTest, TheTypeCycleWalksEverySubtypeInTagOrder) {
  const double p[3] = {0, 0, 0}, q[3] = {1, 0, 0};
  const tag_t first = CURVE_create_line(part_, p, q);
  // A point created between the two lines proves that the cycle passes over entities of other
  // types.
  POINT_create(part_, p);
  const tag_t second = CURVE_create_line(part_, q, p);
  std::vector<tag_t> seen;
  // NULL_TAG both starts the cycle and marks its end; in between, each answer is handed back to
  // get the next one.
  for (tag_t t = ES_cycle_entities_by_type(part_, CURVE_TYPE_LINE, NULL_TAG); t != NULL_TAG;
       t = ES_cycle_entities_by_type(part_, CURVE_TYPE_LINE, t)) {
    seen.push_back(t);
  }
  EXPECT_EQ(seen, (std::vector<tag_t>{first, second}));
}

TEST_F(CurveMatchingSupportTest, AnArcAnswersItsCentreInModelSpaceAndItsFrameNormal) {
  const double centre[3] = {1, 2, 3};
  // The centre is given in the turned frame: 1 * (0,1,0) + 2 * (-1,0,0) + 3 * (0,0,1) = (-2, 1, 3)
  // in model space, as checked below. The normal is the third axis of the frame, (0, 0, 1).
  const tag_t arc = CURVE_create_arc(part_, kTurned, centre, 4.0, 0.0, kPi);
  double c[3], n[3], r = 0.0;
  ES_ask_center_radius_normal(arc, c, &r, n);
  EXPECT_NEAR(c[0], -2, 1e-12);
  EXPECT_NEAR(c[1], 1, 1e-12);
  EXPECT_NEAR(c[2], 3, 1e-12);
  EXPECT_EQ(r, 4.0);
  EXPECT_EQ(n[2], 1.0);
  const double p[3] = {0, 0, 0};
  EXPECT_EQ(ErrorCodeOf([&] { ES_ask_center_radius_normal(CURVE_create_line(part_, p, centre), c, &r, n); }),
            CURVE_ERR_NOT_CURVE);
}

// The parameter of the nearest place tells whether a point lies beside the curve or beyond an end.
TEST_F(CurveMatchingSupportTest, TheContinuedCurveAnswersParametersBeyondItsLimits) {
  const double o[3] = {0, 0, 0}, x[3] = {10, 0, 0};
  const tag_t line = CURVE_create_line(part_, o, x);
  const tag_t arc = CURVE_create_arc(part_, kIdentity, o, 5.0, 0.0, kPi / 2);
  const tag_t ellipse = CURVE_create_conic(part_, CURVE_CONIC_ELLIPSE, kIdentity, o, 4.0, 2.0, 0.0, kPi / 2);
  // Past its end this curve goes on straight along the end tangent, not along its polynomial. At t
  // = 1 the derivative is (10, -20), so t = 1.2 gives (10 + 2, -4) = (12, -4); the polynomial
  // itself would give y = -4.8.
  const tag_t bcurve = CURVE_create_bcurve(part_, Quadratic(1.0));
  // Holds the nearest place on the continued curve and the parameter found when the curve stops at
  // its limits. Beside the curve the two parameters agree. Beyond an end they part: for x = 15 on
  // a line of length 10 the continued one is 1.5 and the bounded one stays at 1.0.
  struct Case {
    const char* what;
    tag_t curve;
    std::vector<double> point;
    double continued_t;
    std::vector<double> continued_at;
    double bounded_t;
  } cases[] = {
      {"line, beside", line, {4, 3, 0}, 0.4, {4, 0, 0}, 0.4},
      {"line, beyond its end", line, {15, 1, 0}, 1.5, {15, 0, 0}, 1.0},
      {"arc, beside", arc, {0, 9, 0}, kPi / 2, {0, 5, 0}, kPi / 2},
      {"arc, beyond its end", arc, {-4, 0, 0}, kPi, {-5, 0, 0}, kPi / 2},
      {"ellipse, round the turn", ellipse, {-6, 0, 0}, kPi, {-4, 0, 0}, kPi / 2},
      {"B-curve, beside", bcurve, {5, 7, 0}, 0.5, {5, 5, 0}, 0.5},
      {"B-curve, along the end tangent", bcurve, {12, -4, 0}, 1.2, {12, -4, 0}, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Nearest continued = Closest(c.curve, EVC_CLOSEST_CONTINUED, c.point);
    EXPECT_NEAR(continued.t, c.continued_t, 1e-6);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(continued.at[i], c.continued_at[i], 1e-6);
    // Algorithm 0 keeps to the limits, so the answer for a point beyond an end is the end's own
    // parameter, for example pi / 2 for the arc and the ellipse.
    EXPECT_NEAR(Closest(c.curve, 0, c.point).t, c.bounded_t, 1e-6);
  }
}

TEST_F(CurveMatchingSupportTest, EntityBCurvesCompareByShape) {
  const tag_t rational = CURVE_create_bcurve(part_, Quadratic(0.5));
  // The caller owns the B-curve that ev091u returns and must give it back through
  // BCEV_free_bcurve_uw; TearDown counts those still alive.
  std::unique_ptr<BCURVE_DATA, decltype(&BCEV_free_bcurve_uw)> a(ev091u(rational), &BCEV_free_bcurve_uw);
  ASSERT_NE(a, nullptr);
  // The entity stores 5 * 0.5 = 2.5 here. The conversion divides the weight out of the coordinates
  // but keeps it as the fourth value, so code that moves poles between the two forms has to
  // multiply or divide.
  EXPECT_EQ(a->poles[4], 5.0) << "poles come Cartesian";
  EXPECT_EQ(a->poles[7], 0.5);
  EXPECT_EQ(a->is_polynomial, 0);

  // The same shape with an inserted knot and shifted parameters is no different; a moved pole is.
  CURVE_bcurve_s refined;
  refined.order = 2;
  refined.n_poles = 3;
  refined.knots = {10, 10, 10.5, 11, 11};
  // The middle pole (5, 5, 0) lies on the straight line between the ends, so the knot at 10.5 adds
  // no change of shape.
  refined.poles = {0, 0, 0, 1, 5, 5, 0, 1, 10, 10, 0, 1};
  CURVE_bcurve_s polyline = refined;
  polyline.knots = {0, 0, 0.5, 1, 1};
  // Index 5 is the y of the middle pole. Lifting it by 0.001 puts the bend between the two
  // tolerances used below: within 0.01 but not within 1e-4.
  polyline.poles[5] = 5.001;
  std::unique_ptr<BCURVE_DATA, decltype(&BCEV_free_bcurve_uw)> b(ev091u(CURVE_create_bcurve(part_, refined)),
                                                                  &BCEV_free_bcurve_uw);
  // This one comes from a spline entity and the one above from a bcurve entity, so the comparison
  // also holds across entity types.
  std::unique_ptr<BCURVE_DATA, decltype(&BCEV_free_bcurve_uw)> c(ev091u(CURVE_create_spline(part_, polyline)),
                                                                  &BCEV_free_bcurve_uw);
  EXPECT_FALSE(BCEV_is_different_bcurve(b.get(), c.get(), 0.01));
  EXPECT_TRUE(BCEV_is_different_bcurve(b.get(), c.get(), 1e-4));
  EXPECT_TRUE(BCEV_is_different_bcurve(a.get(), b.get(), 0.01));
  // A missing curve counts as different however wide the tolerance is.
  EXPECT_TRUE(BCEV_is_different_bcurve(a.get(), nullptr, 1.0));

  const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0};
  // Only entities that already hold B-curve data are taken; a line is refused and not converted.
  EXPECT_EQ(ErrorCodeOf([&] { ev091u(CURVE_create_line(part_, o, x)); }), CURVE_ERR_NOT_CURVE);
}

TEST_F(CurveMatchingSupportTest, DatumsOfACoordinateSystemFeatureAreKnownAsSuch) {
  const double o[3] = {0, 0, 0}, z[3] = {0, 0, 1};
  const tag_t csys = CSYS_create(part_, o, kIdentity);
  const tag_t plane = DPLANE_create(part_, o, kIdentity), axis = DAXIS_create(part_, o, z);
  // These twins have the same position and direction as the datums of the feature, so only
  // membership can tell them apart, not geometry.
  const tag_t own_plane = DPLANE_create(part_, o, kIdentity), own_axis = DAXIS_create(part_, o, z);
  // The components go into six fixed places, and the ones not used hold NULL_TAG. Here the point
  // is in place 0, the axis in place 1 and the plane in place 4.
  const tag_t components[6] = {POINT_create(part_, o), axis, NULL_TAG, NULL_TAG, plane, NULL_TAG};
  EXPECT_FALSE(DPLANE_is_datum_csys_plane(plane));
  DATUM_CSYS_create_feature(part_, csys, components);
  EXPECT_TRUE(DPLANE_is_datum_csys_plane(plane));
  EXPECT_TRUE(DAXIS_is_datum_csys_axis(axis));
  EXPECT_FALSE(DPLANE_is_datum_csys_plane(own_plane));
  EXPECT_FALSE(DAXIS_is_datum_csys_axis(own_axis));
  EXPECT_FALSE(DAXIS_is_datum_csys_axis(csys)) << "the coordinate system is not its own component";
}

TEST_F(CurveMatchingSupportTest, ACoordinateSystemKeepsItsFrameAsItsMatrixEntity) {
  const double o[3] = {1, 2, 3};
  const tag_t csys = CSYS_create(part_, o, kTurned);
  // The orientation is an entity of its own that the coordinate system refers to. It can be read
  // directly, or through the coordinate system as done further down; both must give the same nine
  // values, exactly as they were passed in.
  tag_t matrix = RM_ask_entity_matrix(csys);
  ASSERT_TRUE(ES_is_matrix(matrix));
  double frame[9];
  ES_ask_mtx3_of_matrix(matrix, frame);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(frame[i], kTurned[i]);
  ES_ask_matrix_values_of_entity(csys, frame);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(frame[i], kTurned[i]);
  // Detaches the matrix. The array still holds the turned frame from the call before, so the next
  // check passes only if the identity is really written into it.
  RM_set_entity_matrix(csys, NULL_TAG);
  ES_ask_matrix_values_of_entity(csys, frame);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(frame[i], kIdentity[i]) << "without its matrix the identity";
}

}  // namespace
