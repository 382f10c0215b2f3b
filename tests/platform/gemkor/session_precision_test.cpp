// The kernel's precision as the mass sums ask it: answered with or without a session, and a
// refused null output.
#include "memory_frustrum.h"

namespace {

TEST_F(KernelTest, PrecisionIsTheKernelsCoincidenceDistanceAlsoWithoutSession) {
  double linear = 0.0, angular = 0.0;
  ASSERT_EQ(QW_SESSION_ask_precision(&linear, &angular), 0);
  EXPECT_DOUBLE_EQ(linear, 1e-7);
  EXPECT_DOUBLE_EQ(angular, 1e-12);
  ASSERT_EQ(QW_SESSION_stop(), 0);
  double without = 0.0;
  EXPECT_EQ(QW_SESSION_ask_precision(&without, &angular), 0);
  EXPECT_DOUBLE_EQ(without, linear);
  ASSERT_EQ(QW_SESSION_start(nullptr), 0);
  EXPECT_EQ(QW_SESSION_ask_precision(nullptr, &angular), QW_ERROR_bad_value);
}

}  // namespace
