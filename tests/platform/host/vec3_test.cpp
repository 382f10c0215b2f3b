// The host's vector unitizing: a unit vector and the length above the tolerance, the vector
// itself and a zero answer at or below it.
#include <gtest/gtest.h>
#include <kora/vec3.h>

namespace {

TEST(Vec3Test, UnitizesAboveTheToleranceOnly) {
  struct Case {
    double v[3];
    double tolerance;
    int answer;
    double length;
    double unit[3];
  };
  const Case cases[] = {
      {{3, 0, 4}, 1e-10, 1, 5.0, {0.6, 0, 0.8}},
      {{0, 0, 1e-11}, 1e-10, 0, 1e-11, {0, 0, 1e-11}},  // too short: left as it is
      {{0, 0, 1e-11}, 0.0, 1, 1e-11, {0, 0, 1}},
      {{0, 0, 0}, 0.0, 0, 0.0, {0, 0, 0}},  // nothing to unitize
      {{0, 2, 0}, 2.0, 0, 2.0, {0, 2, 0}},  // the tolerance itself is not above it
  };
  for (const Case& c : cases) {
    double length = -1, unit[3] = {9, 9, 9};
    EXPECT_EQ(VEC3_unitize(c.v, c.tolerance, &length, unit), c.answer);
    EXPECT_DOUBLE_EQ(length, c.length);
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(unit[i], c.unit[i]) << i;
  }
  double in_place[3] = {0, -2, 0};
  EXPECT_EQ(VEC3_unitize(in_place, 0.0, nullptr, in_place), 1);
  EXPECT_DOUBLE_EQ(in_place[1], -1.0);
}

}  // namespace
