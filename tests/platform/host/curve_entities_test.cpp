// Curve entities and their evaluator: entity types, own and B-curve forms, shape values, record
// tidying, the geometry helpers, edge references with curve snapshots, and polyline preparation.
#include <gtest/gtest.h>
#include <kora/cmp_snapshot.h>
#include <kora/curve_entities.h>
#include <kora/eref_snapshot.h>
#include <kora/error.h>
#include <kora/evc.h>
#include <kora/hgeom.h>
#include <kora/modl_pline.h>
#include <kora/rm_records.h>

#include <cmath>
#include <memory>

#include "support/records_fixture.h"

namespace {

using records_test::ErrorCodeOf;

constexpr double kPi = 3.141592653589793;
// Nine values hold a frame as three unit vectors in turn: x axis, y axis, normal. This one leaves
// frame and model coordinates equal.
const double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
const double kOrigin[3] = {0, 0, 0};

// Deleter for the owning pointer below. It returns the evaluator on every way out of a scope,
// which the live count in TearDown depends on.
struct Free {
  void operator()(QF_CURVE_struct_s* e) const { EVC_free(e); }
};
using Evaluator = std::unique_ptr<QF_CURVE_struct_s, Free>;

// Checks each test for evaluators left open: SetUp notes the number of live ones and TearDown
// expects the same number again. A test that opens an evaluator must therefore free it before its
// body ends, usually by holding it in an Evaluator.
class CurveEntitiesTest : public records_test::RecordsFixture {
 protected:
  // The count is compared with EXPECT, which does not return, so the base fixture is still torn
  // down after a mismatch.
  void TearDown() override {
    EXPECT_EQ(EVC__ask_n_live(), live_);
    RecordsFixture::TearDown();
  }
  void SetUp() override {
    RecordsFixture::SetUp();
    // The count is kept as a baseline and not assumed to be zero, so evaluators alive before this
    // test do not make it fail.
    live_ = EVC__ask_n_live();
  }
  // Builds B-curve data with four doubles per pole, the fourth a weight of 1.0: two points become
  // {x, y, z, 1, x, y, z, 1}. Order and knots are passed on without a check, which lets the
  // bad-data test hand in sets that do not fit together.
  static CURVE_bcurve_s Polynomial(int order, const std::vector<std::array<double, 3>>& points,
                                   const std::vector<double>& knots) {
    CURVE_bcurve_s d;
    d.order = order;
    d.n_poles = static_cast<int>(points.size());
    d.knots = knots;
    for (const auto& p : points) d.poles.insert(d.poles.end(), {p[0], p[1], p[2], 1.0});
    return d;
  }
  int live_ = 0;
};

double Distance(const double a[3], const double b[3]) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// The same B-curve data is given to both the spline and the bcurve creator, so types 8 and 9 come
// from the call used and not from the shape. Only the conics have a subtype other than 0.
TEST_F(CurveEntitiesTest, EntitiesCarryTheirTypesAndSubtypes) {
  const double s[3] = {0, 0, 0}, e[3] = {10, 0, 0};
  struct Case {
    tag_t tag;
    int type, subtype;
  };
  const Case cases[] = {
      {CURVE_create_line(NULL_TAG, s, e), 3, 0},
      {CURVE_create_arc(NULL_TAG, kIdentity, kOrigin, 5.0, 0.0, kPi), 5, 0},
      {CURVE_create_conic(NULL_TAG, CURVE_CONIC_ELLIPSE, kIdentity, kOrigin, 5.0, 2.0, 0.0, 1.0), 6, 2},
      {CURVE_create_conic(NULL_TAG, CURVE_CONIC_PARABOLA, kIdentity, kOrigin, 1.0, 0.0, -1.0, 1.0), 6, 3},
      {CURVE_create_conic(NULL_TAG, CURVE_CONIC_HYPERBOLA, kIdentity, kOrigin, 1.0, 2.0, -1.0, 1.0), 6, 4},
      {CURVE_create_spline(NULL_TAG, Polynomial(2, {{0, 0, 0}, {1, 0, 0}}, {0, 0, 1, 1})), 8, 0},
      {CURVE_create_bcurve(NULL_TAG, Polynomial(2, {{0, 0, 0}, {1, 0, 0}}, {0, 0, 1, 1})), 9, 0},
  };
  for (const Case& c : cases) {
    // Starting at -1, which no case expects, makes an output that was never written show up as a
    // failure.
    int type = -1, subtype = -1;
    rm515(&c.tag, &type, &subtype);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(subtype, c.subtype);
    EXPECT_TRUE(CURVE_is_curve(c.tag));
  }
  EXPECT_FALSE(CURVE_is_curve(NewEntity()));
}

// Each call has a single defect, so the error can be traced to one rule: zero radius, equal start
// and end angles, an unknown conic kind, falling knots, too few poles.
TEST_F(CurveEntitiesTest, BadDataAndWrongKindsRaise) {
  EXPECT_EQ(ErrorCodeOf([] { CURVE_create_arc(NULL_TAG, kIdentity, kOrigin, 0.0, 0.0, 1.0); }), CURVE_ERR_BAD_DATA);
  EXPECT_EQ(ErrorCodeOf([] { CURVE_create_arc(NULL_TAG, kIdentity, kOrigin, 1.0, 1.0, 1.0); }), CURVE_ERR_BAD_DATA);
  EXPECT_EQ(ErrorCodeOf([] { CURVE_create_conic(NULL_TAG, 7, kIdentity, kOrigin, 1.0, 1.0, 0.0, 1.0); }),
            CURVE_ERR_BAD_DATA);
  EXPECT_EQ(ErrorCodeOf([] {
              // The number of knots is right, 2 poles + order 2 = 4. What is refused is the step
              // down from 1 to 0.
              CURVE_create_bcurve(NULL_TAG, Polynomial(2, {{0, 0, 0}, {1, 0, 0}}, {0, 1, 0, 1}));
            }),
            CURVE_ERR_BAD_DATA);
  EXPECT_EQ(ErrorCodeOf([] {
              // Here too the knot count fits, 2 poles + order 3 = 5, and the knots never fall. The
              // fault is having fewer poles than the order.
              CURVE_create_bcurve(NULL_TAG, Polynomial(3, {{0, 0, 0}, {1, 0, 0}}, {0, 0, 0, 1, 1}));
            }),
            CURVE_ERR_BAD_DATA);
  const tag_t other = NewEntity();
  // EVC_free is reached only if the initialisation does not raise as expected. Then the evaluator
  // is still returned and the live count adds no second failure.
  EXPECT_EQ(ErrorCodeOf([&] { EVC_free(EVC_initialize(other)); }), CURVE_ERR_NOT_CURVE);
  // An arc is a curve, yet the reader of line ends must refuse it: the same error code also covers
  // a curve of the wrong kind.
  const tag_t arc = CURVE_create_arc(NULL_TAG, kIdentity, kOrigin, 1.0, 0.0, 1.0);
  double s[3], e[3];
  EXPECT_EQ(ErrorCodeOf([&] { e0309(&arc, s, e); }), CURVE_ERR_NOT_CURVE);
}

// The arc's and conics' own evaluators and their B-curve forms trace the same curves.
TEST_F(CurveEntitiesTest, BcurveFormsLieOnTheCurvesAndKeepTheirEnds) {
  const double tilted[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};  // x along y, y along z, normal along x
  // The centre is given in frame coordinates, not in model space. With the tilted frame it lies at
  // 1 * (0,1,0) + 2 * (0,0,1) + 3 * (1,0,0) = (3, 1, 2) in the model, which is why the residuals
  // subtract 1 and 2 and the plane is x = 3.
  const double centre[3] = {1, 2, 3};
  // One curve with its own implicit equation, so a sampled point can be judged without knowing
  // which parameter of the original curve it belongs to.
  struct Case {
    const char* what;
    tag_t tag;
    // Residual of the curve's implicit equation at frame coordinates (x, y).
    double (*residual)(double x, double y);
  };
  // The lambdas repeat the sizes and the centre passed to the creators, so both must change
  // together. For the parabola, 0.5 is the focal length in y^2 = 4 * 0.5 * x; for the hyperbola, 1
  // and 2 are the semi-axes, squared to 1 and 4.
  const Case cases[] = {
      {"arc of three quarter turns", CURVE_create_arc(NULL_TAG, tilted, centre, 5.0, 0.25, 0.25 + 1.5 * kPi),
       [](double x, double y) { return std::hypot(x - 1, y - 2) - 5.0; }},
      {"whole ellipse", CURVE_create_conic(NULL_TAG, CURVE_CONIC_ELLIPSE, tilted, centre, 4.0, 2.0, 0.0, 2 * kPi),
       [](double x, double y) { return (x - 1) * (x - 1) / 16 + (y - 2) * (y - 2) / 4 - 1.0; }},
      {"parabola", CURVE_create_conic(NULL_TAG, CURVE_CONIC_PARABOLA, tilted, centre, 0.5, 0.0, -2.0, 3.0),
       [](double x, double y) { return (y - 2) * (y - 2) - 4 * 0.5 * (x - 1); }},
      {"hyperbola", CURVE_create_conic(NULL_TAG, CURVE_CONIC_HYPERBOLA, tilted, centre, 1.0, 2.0, -1.0, 1.5),
       [](double x, double y) { return (x - 1) * (x - 1) - (y - 2) * (y - 2) / 4 - 1.0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The same entity is opened twice: once in its own form, which has no poles, and once
    // converted to a B-curve.
    Evaluator own(EVC_initialize(c.tag));
    Evaluator form(EVC_initialize_as_bcurve(c.tag));
    EXPECT_EQ(own->num_poles, 0);
    EXPECT_EQ(form->curve_type, EVC_CURVE_BCURVE);
    // Order 3 with weights is a rational quadratic, the lowest form that holds circles, ellipses
    // and hyperbolas exactly. The parabola is expected to come flagged as rational as well.
    EXPECT_EQ(form->order, 3);
    EXPECT_EQ(form->is_polynomial, 0);
    // The B-curve rule: number of knots = number of poles + order, here 3.
    EXPECT_EQ(static_cast<int>(form->knots.size()), form->num_poles + 3);
    double a[3], b[3];
    // The two forms are compared with each other only at their ends. Between them a rational
    // quadratic does not run at the speed of the angle, so equal parameters need not give equal
    // points; the loop below uses the implicit equation instead.
    evcrvp(own.get(), a);
    evcrvp(form.get(), b);
    EXPECT_LT(Distance(a, b), 1e-9);
    evcrve(own.get(), a);
    evcrve(form.get(), b);
    EXPECT_LT(Distance(a, b), 1e-9);
    // Takes 21 samples; i = 0 and i = 20 fall on the two limits, so the ends are tested against
    // the equation as well.
    for (int i = 0; i <= 20; ++i) {
      const double t = form->limits[0] + (form->limits[1] - form->limits[0]) * i / 20.0;
      double p[3];
      EVC_evaluate(form.get(), t, p);
      // Frame coordinates of the tilted frame: x from model y, y from model z; the plane is x = 3.
      EXPECT_NEAR(p[0], 3.0, 1e-9);
      EXPECT_NEAR(c.residual(p[1], p[2]), 0.0, 1e-9) << "t " << t;
    }
  }
}

TEST_F(CurveEntitiesTest, LegacyReadersGiveFrameDataPointsAndTangents) {
  const double s[3] = {1, 2, 3}, e[3] = {4, 5, 6};
  const tag_t line = CURVE_create_line(NULL_TAG, s, e);
  double rs[3], re[3];
  e0309(&line, rs, re);
  // A distance of exactly 0.0 asks for the stored end points back unchanged, not merely close.
  EXPECT_EQ(Distance(rs, s), 0.0);
  EXPECT_EQ(Distance(re, e), 0.0);
  Evaluator line_ev(EVC_initialize(line));
  double mid[3];
  // A line runs from parameter 0 to 1, so 0.5 is its middle: y = (2 + 5) / 2 = 3.5.
  EVC_evaluate(line_ev.get(), 0.5, mid);
  EXPECT_DOUBLE_EQ(mid[1], 3.5);

  const double centre[3] = {1, 0, 0};
  const tag_t arc = CURVE_create_arc(NULL_TAG, kIdentity, centre, 2.0, 0.5, 2.0);
  double c[3], m[9], r = 0, t0 = 0, t1 = 0;
  e0509(&arc, c, &r, m, &t0, &t1);
  EXPECT_EQ(r, 2.0);
  EXPECT_EQ(t0, 0.5);
  EXPECT_EQ(t1, 2.0);
  const double quarter = kPi / 2;
  double p[3];
  // At a quarter turn the point is centre + 2 * (cos, sin) = (1 + 0, 0 + 2). The tolerance is
  // needed because the cosine of the rounded pi / 2 is not exactly zero.
  e0500(&arc, &quarter, p);
  EXPECT_NEAR(p[0], 1.0, 1e-12);
  EXPECT_NEAR(p[1], 2.0, 1e-12);

  const tag_t ellipse = CURVE_create_conic(NULL_TAG, CURVE_CONIC_ELLIPSE, kIdentity, kOrigin, 3.0, 1.0, 0.0, kPi);
  double tangent[3];
  // The tangent is the plain derivative and is not scaled to unit length: for (3 cos t, sin t) it
  // is (-3 sin t, cos t), so at pi / 2 its x is -3.
  e0608(&ellipse, &quarter, p, tangent);
  EXPECT_NEAR(p[1], 1.0, 1e-12);
  EXPECT_NEAR(tangent[0], -3.0, 1e-12);
  int subtype = 0;
  double a = 0, b = 0;
  e0609(&ellipse, &subtype, c, &a, &b, m, &t0, &t1);
  EXPECT_EQ(subtype, CURVE_CONIC_ELLIPSE);
  EXPECT_EQ(a, 3.0);
  EXPECT_EQ(b, 1.0);
  double range[2];
  // The range comes in the curve's own parameter: the angles given at creation for the ellipse, 0
  // to 1 for the line below.
  em20b(&ellipse, range);
  EXPECT_EQ(range[0], 0.0);
  EXPECT_EQ(range[1], kPi);
  em20b(&line, range);
  EXPECT_EQ(range[1], 1.0);
}

// Shape values: 0.5 for a parabola, cosh(d) / (1 + cosh(d)) for a hyperbola over -d..d, and
// w / (1 + w) with w = cos(half the sweep) for a circular ellipse.
TEST_F(CurveEntitiesTest, ShapeValuesOfConicSegments) {
  double rho = 0;
  // The limits are deliberately uneven, -1 to 3: a parabola's value is 0.5 whatever piece of it is
  // taken.
  const tag_t parabola = CURVE_create_conic(NULL_TAG, CURVE_CONIC_PARABOLA, kIdentity, kOrigin, 2.0, 0.0, -1.0, 3.0);
  e0612(&parabola, &rho);
  EXPECT_NEAR(rho, 0.5, 1e-12);
  // Even limits make d = 0.8, so the expected value is 1.3374 / 2.3374, about 0.572. The semi-axes
  // 1 and 3 do not enter into it.
  const tag_t hyperbola = CURVE_create_conic(NULL_TAG, CURVE_CONIC_HYPERBOLA, kIdentity, kOrigin, 1.0, 3.0, -0.8, 0.8);
  e0612(&hyperbola, &rho);
  EXPECT_NEAR(rho, std::cosh(0.8) / (1 + std::cosh(0.8)), 1e-12);
  const tag_t round = CURVE_create_conic(NULL_TAG, CURVE_CONIC_ELLIPSE, kIdentity, kOrigin, 2.0, 2.0, 0.0, kPi / 2);
  e0612(&round, &rho);
  // The sweep is pi / 2, so w = cos(pi / 4), about 0.7071, and the value is about 0.4142.
  const double w = std::cos(kPi / 4);
  EXPECT_NEAR(rho, w / (1 + w), 1e-12);
}

TEST_F(CurveEntitiesTest, RecordTidyingAndWrappedPoles) {
  // Two things to tidy: the last knot differs from its neighbours by 1e-14, which a double can
  // still tell from 1, and the data is marked rational below although all its weights are 1.
  CURVE_bcurve_s d = Polynomial(3, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, {0, 0, 0, 1, 1, 1 + 1e-14});
  d.polynomial = 0;
  const tag_t bcurve = CURVE_create_bcurve(NULL_TAG, d);
  Evaluator ev(EVC_initialize(bcurve));
  kc09fx(ev.get());
  EXPECT_EQ(ev->is_polynomial, 1);
  // Exact equality is meant: after tidying, nearly equal knots hold the same value, so code that
  // counts repeated knots may compare them directly.
  EXPECT_EQ(ev->knots[5], ev->knots[4]);
  // Index 7 is the fourth value of the second pole, its weight. Tidying must work the flag out
  // anew from the weights in both directions, not only set it.
  ev->poles[7] = 2.0;
  kc09fx(ev.get());
  EXPECT_EQ(ev->is_polynomial, 0);

  // Uniform knots repeat their spacings a period on: order - 1 poles wrap.
  const double uniform[] = {0, 1, 2, 3, 4, 5, 6, 7};
  int wrapped = -1;
  const int n = 5, k = 3;
  // Five poles of order 3 need the eight knots given. With two poles wrapped the period is
  // knots[5] - knots[2] = 3.
  em0928(&n, &k, uniform, &wrapped);
  EXPECT_EQ(wrapped, 2);
  // The spacings are 0, 0, 1, 1, 1, 0, 0. The first is 0 but the one three places on is 1, so the
  // pattern does not repeat and no pole wraps.
  const double clamped[] = {0, 0, 0, 1, 2, 3, 3, 3};
  em0928(&n, &k, clamped, &wrapped);
  EXPECT_EQ(wrapped, 0);
}

TEST_F(CurveEntitiesTest, FreeingAnEvaluatorTwiceIsAnInternalError) {
  const double s[3] = {0, 0, 0}, e[3] = {1, 0, 0};
  // A raw pointer is used on purpose: an Evaluator would free it once more at the end of the
  // scope, and an exception leaving its destructor would end the program.
  QF_CURVE_struct_s* ev = EVC_initialize(CURVE_create_line(NULL_TAG, s, e));
  EXPECT_EQ(EVC__ask_n_live(), live_ + 1);
  EVC_free(ev);
  EXPECT_EQ(EVC__ask_n_live(), live_);
  EXPECT_THROW(EVC_free(ev), Kora::Error::Exception);
  // Null is accepted and does nothing; TearDown would notice if it changed the live count.
  EVC_free(nullptr);
}

TEST(HostGeometryHelpers, AnglesFramesIntersectionsAndTolerances) {
  const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, z[3] = {0, 0, 1}, minus_z[3] = {0, 0, -1};
  double angle = 0;
  // The angle from the first vector to the second is signed by the third: seen about z it is +pi /
  // 2, and about -z the same pair gives -pi / 2.
  h060(x, y, z, &angle);
  EXPECT_NEAR(angle, kPi / 2, 1e-15);
  h060(x, y, minus_z, &angle);
  EXPECT_NEAR(angle, -kPi / 2, 1e-15);
  const double m[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  const double in_frame[3] = {2, 3, 4};
  double p[3];
  // Takes frame coordinates to the model by summing the axes: 2 * (0,1,0) + 3 * (-1,0,0) + 4 *
  // (0,0,1) = (-3, 2, 4).
  h100(m, in_frame, p);
  EXPECT_DOUBLE_EQ(p[0], -3);
  EXPECT_DOUBLE_EQ(p[1], 2);
  EXPECT_DOUBLE_EQ(p[2], 4);
  const double p1[3] = {0, 0, 0}, p2[3] = {5, -5, 0};
  int status = -1;
  // Each line is a point and a direction: y = 0 and x = 5 meet at (5, 0, 0). Status 0 means a
  // point was found; for the parallel pair after it the status is 1 and the point is not looked
  // at.
  h632(p1, x, p2, y, p, &status);
  EXPECT_EQ(status, 0);
  EXPECT_DOUBLE_EQ(p[0], 5);
  EXPECT_DOUBLE_EQ(p[1], 0);
  h632(p1, x, p2, x, p, &status);
  EXPECT_EQ(status, 1);
  // The two values enclose the tolerance shared by eqz, h805 and h302: 1e-11 must count as zero
  // and 1e-9 must not.
  const double tiny = 1e-11, small = 1e-9, zero = 0;
  EXPECT_EQ(eqz(&tiny), 1);
  EXPECT_EQ(eqz(&small), 0);
  EXPECT_EQ(h805(&tiny, &zero), 1);
  EXPECT_EQ(h805(&small, &zero), 0);
  const double q[3] = {1, 2, 3}, near[3] = {1, 2, 3 + 1e-11}, far[3] = {1, 2, 3 + 1e-9};
  EXPECT_EQ(h302(q, near), 1);
  EXPECT_EQ(h302(q, far), 0);
}

// Follows the chain from an edge to its reference, from the reference to the feature it names, and
// from that feature to the curve snapshot kept for it.
TEST_F(CurveEntitiesTest, EdgeReferencesLeadToCurveSnapshots) {
  const tag_t edge = NewEntity();
  const tag_t feature = NewEntity();
  const double s[3] = {0, 0, 0}, e[3] = {1, 0, 0};
  const tag_t curve = CURVE_create_line(NULL_TAG, s, e);
  EXPECT_EQ(EREF_ask_eref_of_edge(edge), NULL_TAG);
  const tag_t eref = EREF_create_eref_of_edge(edge, feature);
  EXPECT_EQ(EREF_ask_eref_of_edge(edge), eref);
  EXPECT_EQ(EREF_ask_object(eref), feature);
  // The lookup goes by the edge only; asking with the feature at the other end of the reference
  // finds nothing.
  EXPECT_EQ(EREF_ask_eref_of_edge(feature), NULL_TAG);

  int error = -1;
  EXPECT_EQ(CMP_ask_curve_snapshot(feature, 0, 0, -1.0, &error), NULL_TAG);
  EXPECT_EQ(error, CMP_ERR_NO_SNAPSHOT);
  CMP_set_curve_snapshot(feature, curve);
  // Success also has to write the error, which still holds the code of the failed call before it.
  EXPECT_EQ(CMP_ask_curve_snapshot(feature, 0, 0, -1.0, &error), curve);
  EXPECT_EQ(error, 0);
  // A snapshot whose curve was deleted is none.
  OM_delete_object(TAG_ask_pointer_of_tag(curve));
  EXPECT_EQ(CMP_ask_curve_snapshot(feature, 0, 0, -1.0, &error), NULL_TAG);
  EXPECT_EQ(error, CMP_ERR_NO_SNAPSHOT);

  // A new reference replaces the old one; a deleted reference is none.
  const tag_t second = EREF_create_eref_of_edge(edge, feature);
  EXPECT_NE(second, eref);
  // Replacing deletes the old reference object, so a tag kept from before no longer leads to
  // anything.
  EXPECT_EQ(TAG_ask_pointer_of_tag(eref), nullptr);
  OM_delete_object(TAG_ask_pointer_of_tag(second));
  EXPECT_EQ(EREF_ask_eref_of_edge(edge), NULL_TAG);
  EXPECT_EQ(ErrorCodeOf([&] { EREF_create_eref_of_edge(edge, NULL_TAG); }), EREF_ERR_BAD_OBJECT);
}

TEST(ModlUtilsPline, CoincidentPositionsAreRemoved) {
  using Points = std::vector<std::array<double, 3>>;
  // The in and out lists are compared exactly, so they also fix which position of a coincident run
  // survives: the first, (1, 0, 0) and not (1, 0, 1e-9).
  struct Case {
    const char* what;
    bool closed;
    Points in, out;
  };
  // The tolerance lies between 1e-9, which is merged, and 1e-6, which is kept. The last position
  // is compared with the first only for a closed line, and then more than one may go: both (0, 0,
  // 0) and (0, 0, 1e-9) are dropped from the end.
  const Case cases[] = {
      {"open, repeated neighbours",
       false,
       {{0, 0, 0}, {1, 0, 0}, {1, 0, 1e-9}, {2, 0, 0}, {2, 0, 0}},
       {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}},
      {"open keeps a last position on the first",
       false,
       {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}},
       {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}}},
      {"closed drops a return to the first",
       true,
       {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}, {0, 0, 1e-9}},
       {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}},
      {"distinct positions stay", true, {{0, 0, 0}, {1e-6, 0, 0}}, {{0, 0, 0}, {1e-6, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Works on a copy because the function edits the list in place and the table is const.
    Points p = c.in;
    Kora::ModlUtils::RemoveCoincindentPointsBeforeCreatePline(c.closed, p);
    EXPECT_EQ(p, c.out);
  }
}

}  // namespace
