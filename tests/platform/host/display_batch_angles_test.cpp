// The host's display batches around the selection display, and its legacy angle helpers: polar
// angles in [0, 2 pi) and ellipse parameters of points.
#include <gtest/gtest.h>
#include <kora/error.h>
#include <kora/hgeom_angles.h>
#include <kora/selection.h>

#include <cmath>

namespace {

constexpr double kPi = 3.141592653589793;

TEST(DisplayBatch, BatchesNestAndClosingWithNoneOpenIsAnInternalError) {
  GT310__reset();
  const int highlight = 1;
  gt30b(&highlight);
  gt30b(&highlight);
  EXPECT_EQ(GT30__ask_open_batches(), 2);
  gt30e();
  gt30e();
  EXPECT_EQ(GT30__ask_open_batches(), 0);
  EXPECT_THROW(gt30e(), Kora::Error::Exception);
  GT310__reset();
}

TEST(LegacyAngles, PolarAnglesAndEllipseParameters) {
  struct Case {
    double x, y;
    double angle;
  };
  const Case cases[] = {{1, 0, 0}, {0, 2, kPi / 2}, {-1, 0, kPi}, {0, -3, 1.5 * kPi}, {1, -1e-20, 0}, {0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    const double v[3] = {c.x, c.y, 7.0};
    double angle = -1;
    h053(v, &angle);
    EXPECT_NEAR(angle, c.angle, 1e-12);
    EXPECT_LT(angle, 2 * kPi);
  }
  // On an ellipse of radii 4 and 2 the point at t lies at (4 cos t, 2 sin t).
  const double a = 4, b = 2;
  for (const double t : {0.0, 0.4, 2.0, 4.0, 6.0}) {
    const double p[3] = {a * std::cos(t), b * std::sin(t), 0};
    double parameter = -1;
    h264(p, &a, &b, &parameter);
    EXPECT_NEAR(parameter, t, 1e-12) << t;
  }
  const double zero = 0.0, p[3] = {1, 1, 0};
  double parameter = -1;
  h264(p, &zero, &b, &parameter);
  EXPECT_EQ(parameter, 0.0);
}

}  // namespace
