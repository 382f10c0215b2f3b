// Unit vectors and frames about an axis: unit, right-handed axes with the asked z, and the
// answers for a direction of no length.
#include <gtest/gtest.h>
#include <kora/hgeom_frames.h>

#include <cmath>

namespace {

double Dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

TEST(HgeomFrames, UnitVectorAndLength) {
  const double v[3] = {0, 3, 4};
  double unit[3], length = 0;
  vunt3(v, unit, &length);
  EXPECT_DOUBLE_EQ(length, 5.0);
  EXPECT_DOUBLE_EQ(unit[1], 0.6);
  EXPECT_DOUBLE_EQ(unit[2], 0.8);
  const double zero[3] = {0, 0, 0};
  vunt3(zero, unit, &length);
  EXPECT_EQ(length, 0.0);
  EXPECT_EQ(unit[0] * unit[0] + unit[1] * unit[1] + unit[2] * unit[2], 0.0);
}

// Axes along, across and aslant the world axes all give an orthonormal right-handed frame.
TEST(HgeomFrames, FrameAboutAnAxisIsOrthonormalAndRightHanded) {
  const double axes[][3] = {{0, 0, 2}, {1, 0, 0}, {0, -5, 0}, {1, 2, 3}, {-1, -1, 1e-3}};
  for (const auto& axis : axes) {
    SCOPED_TRACE(axis[0] + 10 * axis[1] + 100 * axis[2]);
    double m[9];
    h099(axis, m);
    const double *x = m, *y = m + 3, *z = m + 6;
    const double n = std::sqrt(Dot(axis, axis));
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(z[i], axis[i] / n, 1e-12);
    EXPECT_NEAR(Dot(x, x), 1.0, 1e-12);
    EXPECT_NEAR(Dot(y, y), 1.0, 1e-12);
    EXPECT_NEAR(Dot(x, y), 0.0, 1e-12);
    EXPECT_NEAR(Dot(x, z), 0.0, 1e-12);
    const double cross[3] = {x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2], x[0] * y[1] - x[1] * y[0]};
    EXPECT_NEAR(Dot(cross, z), 1.0, 1e-12);
  }
  const double zero[3] = {0, 0, 0};
  double m[9];
  h099(zero, m);
  EXPECT_EQ(m[0], 1.0);
  EXPECT_EQ(m[4], 1.0);
  EXPECT_EQ(m[8], 1.0);
}

}  // namespace
