// Evaluators of bare kernel surfaces and the fit of B-curves to curves lying on them: the
// surface's own ranges and periods, nearest points, and the fit's statuses.
#include <gemkor/gemkor.h>
#include <gemkor/qw_geom_make.h>
#include <gemkor/qw_query_body.h>
#include <gtest/gtest.h>
#include <kora/bc_curve_on_surface.h>
#include <kora/context.h>
#include <kora/curve_entities.h>
#include <kora/ev_surfaces.h>
#include <kora/evc.h>
#include <kora/part.h>
#include <platform/gemkor/memory_frustrum.h>

#include <cmath>

namespace {

// Builds a bare kernel cylinder and its evaluator for each test, then checks the evaluator on its
// own and as the target of B-curve fits. Kernel lengths are metres while evaluated points and arcs
// are in millimetres, so the radius of 0.01 appears as 10. A fit takes the surface evaluator and a
// curve evaluator, and returns a new curve evaluator together with a status. TearDown frees the
// surface evaluator before it expects none to be live, so a test must release any other surface
// evaluator it obtains.
class CurveOnSurfaceTest : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    part_ = PART_create("curve_on_surface", PART_UNITS_MM);
    CONTEXT_set_work_part_quiet(part_);
    // Radius 10 mm about z.
    QW_CYL_sf_s cyl{{{{0, 0, 0}}, {{0, 0, 1}}, {{1, 0, 0}}}, 0.01};
    ASSERT_EQ(QW_CYL_create(&cyl, &cylinder_), 0);
    surface_ = ev43ps(&cylinder_);
    ASSERT_NE(surface_, nullptr);
  }
  void TearDown() override {
    evsrff(surface_);
    EXPECT_EQ(EVS__ask_n_live(), 0);
    for (tag_t part : PART_ask_parts()) PART_close(part);
    KernelTest::TearDown();
  }
  // A quarter arc about z at the radius and height (mm).
  tag_t Arc(double radius, double z) {
    const double frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, centre[3] = {0, 0, z};
    // Runs from 0.3 to about 1.87 radians, clear of angle 0.
    return CURVE_create_arc(part_, frame, centre, radius, 0.3, 0.3 + M_PI / 2);
  }
  tag_t part_ = NULL_TAG;
  int cylinder_ = 0;
  SURF* surface_ = nullptr;
};

TEST_F(CurveOnSurfaceTest, EvaluatorOfABareSurfaceTakesItsOwnRanges) {
  EXPECT_EQ(surface_->surface_type, EVS_SURFACE_CYLINDER);
  double ranges[4];
  int bounds[4];
  ASSERT_EQ(QW_SURF_ask_params(cylinder_, ranges, bounds), 0);
  double box[4];
  evsrfp(surface_, box);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(box[i], ranges[i]);
  // Just the angular direction of a cylinder closes on itself.
  EXPECT_EQ(surface_->closure[0] + surface_->closure[1], 1);
  // Lies 2 mm outside the cylinder, so the nearest point is (0, 10, 3).
  const double off[3] = {0, 12, 3};
  double uv[2], closest[3];
  ASSERT_TRUE(EVS_find_closest(surface_, off, uv, closest));
  EXPECT_NEAR(closest[1], 10.0, 1e-9) << "model millimetres";
  EXPECT_NEAR(closest[2], 3.0, 1e-9);

  // A live kernel entity that is no surface; the tag 0 and a null address are refused in the same
  // way.
  int point = 0;
  const QW_VECTOR_s at{{0, 0, 0}};
  ASSERT_EQ(QW_POINT_create(&at, &point), 0);
  const int nothing = 0;
  EXPECT_EQ(ev43ps(&point), nullptr);
  EXPECT_EQ(ev43ps(&nothing), nullptr);
  EXPECT_EQ(ev43ps(nullptr), nullptr);
  QW_ENTITY_delete(1, &point);
}

TEST_F(CurveOnSurfaceTest, FitKeepsToTheSurfaceAndRefusesCurvesOffIt) {
  EVC_evaluator_ptr on(EVC_initialize(Arc(10.0, 2.0)));
  const double tolerance = 0.001;
  QF_CURVE_struct_s* raw = nullptr;
  // A value that no outcome uses, so the call itself must set the status.
  int status = -5;
  bc_from_curve_on_surface(surface_, on.get(), &tolerance, &raw, &status);
  // Takes ownership before the assertions, which may leave the test early.
  EVC_evaluator_ptr fitted(raw);
  ASSERT_EQ(status, 0);
  ASSERT_NE(fitted, nullptr);
  EXPECT_EQ(fitted->curve_type, EVC_CURVE_BCURVE);
  EXPECT_EQ(fitted->limits[0], on->limits[0]);
  EXPECT_EQ(fitted->limits[1], on->limits[1]);
  for (int i = 0; i <= 40; ++i) {
    const double t = on->limits[0] + (on->limits[1] - on->limits[0]) * i / 40.0;
    double p[3], q[3];
    EVC_evaluate(fitted.get(), t, p);
    EVC_evaluate(on.get(), t, q);
    // The radius is held to the tolerance itself. The distance between points at equal parameters
    // gets twice that, as it also includes any drift along the curve.
    EXPECT_NEAR(std::hypot(p[0], p[1]), 10.0, tolerance) << t;
    EXPECT_NEAR(std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]), 0.0, 2 * tolerance) << t;
  }

  struct Case {
    double radius, tolerance;
    int status;
  };
  // An arc 0.5 mm off the surface exceeds the tolerance of 0.1 and gives 2, while one 0.05 mm off
  // is accepted. A zero tolerance gives -1 even for an arc lying on the surface.
  for (const Case& c : {Case{10.5, 0.1, 2}, Case{10.05, 0.1, 0}, Case{10.0, 0.0, -1}}) {
    EVC_evaluator_ptr curve(EVC_initialize(Arc(c.radius, 0.0)));
    // The pointer may still name a curve that another smart pointer owns; without the reset, a
    // call that left it alone would lead to a double release.
    raw = nullptr;
    bc_from_curve_on_surface(surface_, curve.get(), &c.tolerance, &raw, &status);
    EVC_evaluator_ptr result(raw);
    EXPECT_EQ(status, c.status) << c.radius << "/" << c.tolerance;
    EXPECT_EQ(result != nullptr, c.status == 0) << c.radius;
  }
  bc_from_curve_on_surface(nullptr, on.get(), &tolerance, &raw, &status);
  EXPECT_EQ(status, -1);
  EXPECT_EQ(raw, nullptr);
}

}  // namespace
