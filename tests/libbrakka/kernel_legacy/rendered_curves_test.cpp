// Legacy curves from view-rendering data: each kind of data in model units with the arc and
// ellipse angle rules, splines through points with their degree, the drawing's filter of dashed
// line codes, points moved into the display part in context, the work-view dependency of the
// creation mode, and the routing to hidden-line processing.
#include <kora/assy.h>
#include <kora/context.h>
#include <kora/context_points.h>
#include <kora/cu_mode.h>
#include <kora/curve_display.h>
#include <kora/curve_entities.h>
#include <kora/drawing_interface.h>
#include <kora/dss_solid_settings.h>
#include <kora/dss_view.h>
#include <kora/es_entity_display.h>
#include <kora/hidlin.h>
#include <kora/legacy_commons.h>
#include <kora/occ.h>
#include <kora/part_state.h>
#include <kora/vdg.h>
#include <kora/view.h>
#include <kora/work_files.h>
#include <qx_view_curves.h>
#include <support/records_fixture.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

namespace records_test {
namespace {

// Feeds flat arrays in kernel metres to qxugwr through the fixture's Make and reads the resulting
// entities back in model millimetres. At and BcurveAt evaluate the stored arc, conic and spline
// data on their own, so the tests compare points in space rather than one particular
// parametrisation. The unit scale, display settings, creation mode, drawn list and pending list
// are shared state outside the fixture. Reset therefore runs before and after each test, and a
// test sets its modes before it calls Make.
constexpr double kPi = std::numbers::pi;

// A point of an arc or conic entity at parameter t, in model space.
void At(const Kora::CurveEntity& c, bool ellipse, double t, double p[3]) {
  // The centre is held in the entity's own rotated frame, so it is added before the matrix is
  // applied. The rows of the matrix are the frame's axes: elements 0 to 2 the first, 3 to 5 the
  // second, 6 to 8 the normal.
  const double local[3] = {c.centre[0] + c.a * std::cos(t), c.centre[1] + (ellipse ? c.b : c.a) * std::sin(t),
                           c.centre[2]};
  for (int k = 0; k < 3; ++k) p[k] = local[0] * c.matrix[k] + local[1] * c.matrix[3 + k] + local[2] * c.matrix[6 + k];
}

// A point of a B-curve at parameter u (de Boor on the homogeneous poles).
void BcurveAt(const CURVE_bcurve_s& b, double u, double p[3]) {
  const int order = b.order, degree = order - 1;
  // The search starts at the first span that has a full set of poles behind it and stops at
  // n_poles - 1. Without that bound, u at the last knot would step past the final pole.
  int span = degree;
  while (span < b.n_poles - 1 && u >= b.knots[static_cast<size_t>(span) + 1]) ++span;
  std::vector<std::vector<double>> d(static_cast<size_t>(order), std::vector<double>(4));
  for (int j = 0; j < order; ++j) {
    for (int k = 0; k < 4; ++k) d[j][k] = b.poles[4 * static_cast<size_t>(span - degree + j) + k];
  }
  for (int r = 1; r <= degree; ++r) {
    // j runs downwards because d[j - 1] must still hold the previous round's value when d[j] is
    // overwritten.
    for (int j = degree; j >= r; --j) {
      const size_t i = static_cast<size_t>(span - degree + j);
      const double denominator = b.knots[i + static_cast<size_t>(order - r)] - b.knots[i];
      // Repeated knots give a zero-length interval; alpha 0 then keeps d[j - 1] and avoids
      // dividing by zero.
      const double alpha = denominator == 0 ? 0 : (u - b.knots[i]) / denominator;
      for (int k = 0; k < 4; ++k) d[j][k] = (1 - alpha) * d[j - 1][k] + alpha * d[j][k];
    }
  }
  // The weight was blended along with x, y and z, so the division comes once, at the end.
  for (int k = 0; k < 3; ++k) p[k] = d[degree][k] / d[degree][3];
}

void ExpectPoint(const double p[3], const double q[3], const std::string& what) {
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], q[k], 1e-9) << what << " coordinate " << k;
}

class RenderedCurvesTest : public RecordsFixture {
 protected:
  void SetUp() override {
    RecordsFixture::SetUp();
    CONTEXT_set_work_part_quiet(part_);
    // The scale is a global used beyond this fixture, so it is saved before being overwritten and
    // put back in TearDown.
    saved_scale_ = qxsfac;
    qxsfac = QXSFAC_common_s{};  // kernel metres, model millimetres
    Reset();
  }
  void TearDown() override {
    Reset();
    qxsfac = saved_scale_;
    DSS_VIEW__reset();
    RecordsFixture::TearDown();
  }
  // Static and repeatable, because the drawing test also calls it between its cases, where it
  // relies on the drawn list being empty again.
  static void Reset() {
    Kora::Drafting::IDrawingInterface::GetInterface()->Reset();
    DSS_SOLID__reset_settings();
    CURVE_DISPLAY__reset();
    HIDLIN_reset();
    const int normal = 0;
    cu0008(&normal);
  }
  static tag_t Make(int kind, const std::vector<double>& data, int code = 0, int n_points = 0) {
    // Starts as NULL_TAG so that a call which makes no curve can be told from one that does. The
    // layout of data depends on kind, and the tests give a point count only with kind 6.
    tag_t curve = NULL_TAG;
    qxugwr(&n_points, data.data(), &kind, &code, &curve);
    return curve;
  }
  QXSFAC_common_s saved_scale_;
};

TEST_F(RenderedCurvesTest, EachKindMakesItsCurveInModelUnitsWithTheTwoPiRule) {
  // Lines and arcs: lengths given in metres come out in millimetres.
  const tag_t line = Make(1, {0, 0, 0, 0.01, 0.02, 0.03});
  const Kora::CurveEntity& l = CURVE_ask_entity(line);
  const double l0[3] = {0, 0, 0}, l1[3] = {10, 20, 30};
  ExpectPoint(l.start, l0, "line start");
  ExpectPoint(l.end, l1, "line end");
  EXPECT_EQ(RM_ask_entity_type(line), CURVE_TYPE_LINE);

  struct ArcCase {
    const char* name;
    std::vector<double> data;  // centre, normal, radius, start, end (kernel units)
    double sweep;
  };
  const double r = 0.01;
  // Offset along each axis of a point 45 degrees round a circle of radius r, so the tilted arc's
  // end lies exactly on the circle.
  const double s = r / std::sqrt(2.0);
  // In the tilted case a positive turn about +y carries +x towards -z, so the end at (+s, -s) in x
  // and z is 45 degrees on. Measured about the opposite normal, the sweep would be 315 degrees.
  for (const ArcCase& c : {
           ArcCase{"quarter", {0, 0, 0, 0, 0, 1, r, r, 0, 0, 0, r, 0}, kPi / 2},
           // The end angle before the start goes round: three quarters.
           ArcCase{"three quarters", {0, 0, 0, 0, 0, 1, r, 0, r, 0, r, 0, 0}, 3 * kPi / 2},
           // Equal angles give a full turn.
           ArcCase{"full turn", {0, 0, 0, 0, 0, 1, r, r, 0, 0, r, 0, 0}, 2 * kPi},
           // A tilted plane away from the origin: angles are measured about its normal.
           ArcCase{"tilted", {0.1, 0.2, 0.3, 0, 1, 0, r, 0.1 + r, 0.2, 0.3, 0.1 + s, 0.2, 0.3 - s}, kPi / 4},
       }) {
    const tag_t arc = Make(2, c.data);
    ASSERT_EQ(RM_ask_entity_type(arc), CURVE_TYPE_ARC) << c.name;
    const Kora::CurveEntity& e = CURVE_ask_entity(arc);
    EXPECT_NEAR(e.a, 10.0, 1e-9) << c.name;
    // Only the difference is compared, since t0 itself depends on which direction in the plane
    // counts as zero. The end points checked below fix the position.
    EXPECT_NEAR(e.t1 - e.t0, c.sweep, 1e-9) << c.name;
    double p[3];
    At(e, false, e.t0, p);
    const double start[3] = {c.data[7] * 1000, c.data[8] * 1000, c.data[9] * 1000};
    ExpectPoint(p, start, std::string(c.name) + " start");
    At(e, false, e.t1, p);
    const double end[3] = {c.data[10] * 1000, c.data[11] * 1000, c.data[12] * 1000};
    ExpectPoint(p, end, std::string(c.name) + " end");
  }
  // The normal has length 2, so this also shows that its length does not scale the radius: 0.005
  // still gives 5.
  const Kora::CurveEntity& circle = CURVE_ask_entity(Make(3, {0.01, 0, 0, 0, 0, 2, 0.005}));
  EXPECT_NEAR(circle.a, 5.0, 1e-9);
  EXPECT_NEAR(circle.t1 - circle.t0, 2 * kPi, 1e-12);
  double p[3];
  At(circle, false, 0.3, p);
  EXPECT_NEAR(std::hypot(p[0] - 10.0, p[1]), 5.0, 1e-9);

  // Ellipse angles come from the points divided by the semi-axes, not from their polar angles.
  const double a = 0.02, b = 0.01, q = kPi / 4;
  const tag_t elliptic = Make(4, {0, 0, 0, 1, 0, 0, 0, 1, 0, a, b, 0, -b, 0, a * std::cos(q), b * std::sin(q), 0});
  ASSERT_EQ(RM_ask_entity_type(elliptic), CURVE_TYPE_CONIC);
  const Kora::CurveEntity& e = CURVE_ask_entity(elliptic);
  EXPECT_NEAR(e.a, 20.0, 1e-9);
  EXPECT_NEAR(e.b, 10.0, 1e-9);
  // The end point's polar angle is atan(10 / 20), about 26.6 degrees, but its ellipse parameter is
  // 45. The sweep is therefore 90 + 45 = 135 degrees, where polar angles would give about 116.6.
  EXPECT_NEAR(e.t1 - e.t0, kPi / 2 + q, 1e-9);  // from 3 pi / 2 round past 0 to pi / 4
  At(e, true, e.t1, p);
  const double end[3] = {20 * std::cos(q), 10 * std::sin(q), 0};
  ExpectPoint(p, end, "elliptical arc end");
  const Kora::CurveEntity& full = CURVE_ask_entity(Make(5, {0, 0, 0, 0, 1, 0, -1, 0, 0, a, b}));
  EXPECT_NEAR(full.t1 - full.t0, 2 * kPi, 1e-12);
  At(full, true, 0.0, p);
  const double tip[3] = {0, 20, 0};  // the first axis is y
  ExpectPoint(p, tip, "ellipse at 0");
}

TEST_F(RenderedCurvesTest, SplinesGoThroughThePointsWithDegreeThreeOrOneBelowThePointCount) {
  struct Case {
    int n;
    int order;
  };
  const std::vector<double> all{0, 0, 0, 0.01, 0.01, 0, 0.02, 0, 0.005, 0.03, -0.01, 0, 0.04, 0, 0};
  // The order is the smaller of 4 and n. Only the five-point case has more poles than its order,
  // so only there can the span search in BcurveAt move on.
  for (const Case& c : {Case{2, 2}, Case{3, 3}, Case{4, 4}, Case{5, 4}}) {
    const std::vector<double> data(all.begin(), all.begin() + 3 * c.n);
    const tag_t spline = Make(6, data, 0, c.n);
    ASSERT_TRUE(CURVE_is_curve(spline)) << c.n;
    const CURVE_bcurve_s& bc = CURVE_ask_entity(spline).bcurve;
    EXPECT_EQ(bc.order, c.order) << c.n;
    EXPECT_EQ(bc.n_poles, c.n) << c.n;
    // The curve passes through every point at its chord-length parameter.
    std::vector<double> chord{0};
    for (int i = 1; i < c.n; ++i) {
      // The factor 1000 cancels when divided by the total length. For three points the chords are
      // 14.142 and 15, so the middle point sits at 14.142 / 29.142, about 0.485.
      chord.push_back(chord.back() + 1000 * std::sqrt(std::pow(data[3 * i] - data[3 * i - 3], 2) +
                                                      std::pow(data[3 * i + 1] - data[3 * i - 2], 2) +
                                                      std::pow(data[3 * i + 2] - data[3 * i - 1], 2)));
    }
    for (int i = 0; i < c.n; ++i) {
      double p[3];
      BcurveAt(bc, chord[i] / chord.back(), p);
      const double want[3] = {data[3 * i] * 1000, data[3 * i + 1] * 1000, data[3 * i + 2] * 1000};
      ExpectPoint(p, want, "spline of " + std::to_string(c.n) + " point " + std::to_string(i));
    }
  }
  // The points passed through a scratch file that is gone afterwards.
  const int length = 6;
  int unit = 0, status = 0;
  wf120("TMPFIL", &length, &unit, &status);
  EXPECT_EQ(status, WF_STATUS_no_file);

  // Kinds 7 and 0 lie just outside the range 1 to 6 used above, and one point is too few for a
  // spline. The data itself is long enough, so the kind or count alone causes the error.
  for (auto [kind, n] : {std::pair{7, 0}, {0, 0}, {6, 1}}) {
    EXPECT_EQ(ErrorCodeOf([&] { Make(kind, all, 0, n); }), QX_ERR_BAD_WIRE_CURVE_DATA) << kind << " " << n;
  }
}

TEST_F(RenderedCurvesTest, ADrawingDrawsDashedCodesOnlyWithDashedDisplayAndHiddenEdgesOnlyWhenShown) {
  struct Case {
    bool drawing, dashed, ehe;
    int code;
    bool made;
  };
  // Outside a drawing the dashed code passes even with both settings off. In a drawing with dashed
  // display on, setting ehe drops 1007 and lets 1009 through, while code 1 passes with dashed
  // display off.
  for (const Case& c : {
           Case{false, false, false, 1007, true},
           Case{true, false, false, 1007, false},
           Case{true, false, false, 1009, false},
           Case{true, true, false, 1007, true},
           Case{true, true, true, 1007, false},
           Case{true, true, true, 1009, true},
           Case{true, false, true, 1, true},
       }) {
    Reset();
    Kora::Drafting::IDrawingInterface::GetInterface()->SetDrawingShown(Kora::Part::Context::GetCoreRootPartTag(),
                                                                       c.drawing);
    DSS_SOLID_set_dashed_status(c.dashed);
    DSS_SOLID_set_ehe_status(c.ehe);
    const tag_t line = Make(1, {0, 0, 0, 0.01, 0, 0}, c.code);
    const std::string what = std::to_string(c.drawing) + std::to_string(c.dashed) + std::to_string(c.ehe) + " " +
                             std::to_string(c.code);
    // Stops the test on a mismatch, because the font query below needs a real curve.
    ASSERT_EQ(line != NULL_TAG, c.made) << what;
    if (!c.made) {
      EXPECT_TRUE(GT__ask_drawn_entities().empty()) << what;
      continue;
    }
    // Compares two truth values: font 2 must appear for the dashed codes and must not appear for
    // code 1.
    EXPECT_EQ(ES_ask_line_font(line) == 2, c.code != 1) << what;
    EXPECT_EQ(GT__ask_drawn_entities(), std::vector<tag_t>{line}) << what;
  }
}

TEST_F(RenderedCurvesTest, CreationModeOneMakesTheCurveDependOnTheWorkViewAndHiddenLinesTakeIt) {
  const tag_t work = VIEW_create(part_, "WORK", false);
  DSS_VIEW_set_work_view(work);
  const tag_t plain = Make(1, {0, 0, 0, 0.01, 0, 0});
  // The work view is already set here, so this shows that a view alone makes no dependency while
  // the creation mode is 0.
  EXPECT_FALSE(ES_VDG_is_dependent(plain));

  const int create = 1;
  cu0008(&create);
  const tag_t dependent = Make(3, {0, 0, 0, 0, 0, 1, 0.01});
  EXPECT_EQ(ES_VDG_ask_first_view(dependent), work);
  EXPECT_EQ(GT__ask_drawn_entities(), (std::vector<tag_t>{plain, dependent}));
  EXPECT_TRUE(HL__ask_pending().empty());

  // Set only after the first two curves, so the empty pending list above and the single entry
  // below show that this flag does the routing.
  hidlin.field(HIDLIN_PROCESSING) = 1;
  const tag_t hidden = Make(1, {0, 0, 0, 0.01, 0, 0}, 1009);
  ASSERT_EQ(HL__ask_pending().size(), 1u);
  EXPECT_EQ(HL__ask_pending()[0], (std::pair<tag_t, int>{hidden, 2}));
  // The count stays at 2: the third curve went to the pending list instead of being drawn.
  EXPECT_EQ(GT__ask_drawn_entities().size(), 2u);
  EXPECT_EQ(ES_ask_line_font(hidden), 2);
}

TEST_F(RenderedCurvesTest, InContextPointsAndAxesMoveIntoTheDisplayPartAndNoViewDependencyIsMade) {
  const tag_t root = NewPart("rendered_root", PART_UNITS_MM);
  // The work part sits turned a quarter about z and moved 100 along x.
  const double placement[16] = {0, -1, 0, 100, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  ASSY_create_component(root, part_, "CHILD", placement, "");
  const tag_t child = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(root))[0];
  CONTEXT_set_display_part(root);
  CONTEXT_set_work_occ(child);
  ASSERT_TRUE(CONTEXT_ask_in_context());
  // A work view and creation mode 1 are both in place, the setup that made a dependent curve in
  // the previous test, so the missing dependency below comes from working in context.
  DSS_VIEW_set_work_view(VIEW_create(root, "WORK", false));
  const int create = 1;
  cu0008(&create);

  const Kora::CurveEntity& l = CURVE_ask_entity(Make(1, {0.01, 0, 0, 0.01, 0.02, 0}));
  const double s[3] = {100, 10, 0}, e[3] = {80, 10, 0};
  ExpectPoint(l.start, s, "line start");
  ExpectPoint(l.end, e, "line end");

  // A circle about x turns to one about y.
  const tag_t circle = Make(3, {0, 0, 0, 1, 0, 0, 0.01});
  const Kora::CurveEntity& c = CURVE_ask_entity(circle);
  // Element 7 is the y part of the circle's normal. The absolute value accepts either direction
  // along y.
  EXPECT_NEAR(std::fabs(c.matrix[7]), 1.0, 1e-12);
  EXPECT_FALSE(ES_VDG_is_dependent(circle));

  const tag_t spline = Make(6, {0, 0, 0, 0.01, 0, 0, 0.02, 0.01, 0}, 0, 3);
  double p[3];
  BcurveAt(CURVE_ask_entity(spline).bcurve, 0.0, p);
  const double first[3] = {100, 0, 0};
  ExpectPoint(p, first, "spline start");
  BcurveAt(CURVE_ask_entity(spline).bcurve, 1.0, p);
  const double last[3] = {90, 20, 0};
  ExpectPoint(p, last, "spline end");
}

}  // namespace
}  // namespace records_test
