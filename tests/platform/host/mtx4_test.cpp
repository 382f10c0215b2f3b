// The host's 4x4 matrix routines: operand order of the product, inversion, and the sign of the
// linear part.
#include <gtest/gtest.h>
#include <kora/mtx4.h>

namespace {

TEST(Mtx4Test, ProductAppliesTheSecondOperandFirstAndInverseUndoes) {
  // a: rotation of 90 degrees about z; b: translation by (1, 0, 0).
  const double a[16] = {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const double b[16] = {1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  double ab[16], p[3] = {0, 0, 0};
  MTX4_multiply(a, b, ab);
  MTX4_transform_point(ab, p, p);
  EXPECT_NEAR(p[0], 0.0, 1e-15);
  EXPECT_NEAR(p[1], 1.0, 1e-15);
  double inverse[16], back[3];
  ASSERT_TRUE(MTX4_invert(ab, inverse));
  MTX4_transform_point(inverse, p, back);
  for (double c : back) EXPECT_NEAR(c, 0.0, 1e-15);
  double d[3] = {1, 0, 0};
  MTX4_transform_direction(ab, d, d);  // directions ignore the translation
  EXPECT_NEAR(d[1], 1.0, 1e-15);
  const double singular[16] = {0};
  EXPECT_FALSE(MTX4_invert(singular, inverse));
  const double mirror[16] = {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  EXPECT_LT(MTX4_linear_determinant(mirror), 0.0);
  EXPECT_GT(MTX4_linear_determinant(a), 0.0);
}

}  // namespace
