// Box utilities of the legacy routines: the kernel box around an oriented box, and the common box
// of two boxes within the host's number tolerance.
#include <gtest/gtest.h>
#include <kora/legacy_commons.h>
#include <qx_legacy_geometry.h>

#include <cmath>

namespace {

class BoxUtilitiesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_scale_ = qxsfac;
    saved_tolerance_ = EQ_ask_number_tolerance();
    qxsfac = QXSFAC_common_s{};  // millimetres to metres
    EQ_set_number_tolerance(1e-6);
  }
  void TearDown() override {
    qxsfac = saved_scale_;
    EQ_set_number_tolerance(saved_tolerance_);
  }
  QXSFAC_common_s saved_scale_;
  double saved_tolerance_ = 0.0;
};

TEST_F(BoxUtilitiesTest, OrientedBoxGivesTheKernelBoxOfItsCorners) {
  struct Case {
    const char* what;
    double oriented[12];
    double expected[6];  // kernel units
  };
  const double r = std::sqrt(0.5);
  const Case cases[] = {
      {"along the axes, vectors pointing either way",
       {10, 20, 30, 1, 0, 0, 0, -2, 0, 0, 0, 3},
       {0.009, 0.018, 0.027, 0.011, 0.022, 0.033}},
      {"turned a quarter about z", {0, 0, 0, r, r, 0, -r, r, 0, 0, 0, 1}, {-0.001 * 2 * r, -0.001 * 2 * r, -0.001, 0.001 * 2 * r, 0.001 * 2 * r, 0.001}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    double box[6];
    qxbxbx(c.oriented, box);
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(box[k], c.expected[k], 1e-15) << k;
  }
}

TEST_F(BoxUtilitiesTest, BoxesOverlapWithinTheNumberTolerance) {
  const double unit[6] = {0, 0, 0, 1, 1, 1};
  struct Case {
    const char* what;
    double other[6];
    int status;
    double common[6];
  };
  const Case cases[] = {
      {"inside", {0.2, 0.2, 0.2, 0.5, 0.5, 0.5}, 0, {0.2, 0.2, 0.2, 0.5, 0.5, 0.5}},
      {"across a corner", {0.5, -1, 0.5, 2, 0.5, 2}, 0, {0.5, 0, 0.5, 1, 0.5, 1}},
      {"touching along a face", {1, 0, 0, 2, 1, 1}, 0, {1, 0, 0, 1, 1, 1}},
      {"apart by less than the tolerance", {1 + 5e-7, 0, 0, 2, 1, 1}, 0, {1 + 5e-7, 0, 0, 1, 1, 1}},
      {"apart by more than the tolerance", {1 + 2e-6, 0, 0, 2, 1, 1}, 1, {-9, -9, -9, -9, -9, -9}},
      {"apart in z only", {0, 0, -3, 1, 1, -2}, 1, {-9, -9, -9, -9, -9, -9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const bool swapped : {false, true}) {
      double common[6] = {-9, -9, -9, -9, -9, -9};
      int status = -1;
      qxbxin(swapped ? c.other : unit, swapped ? unit : c.other, common, &status);
      EXPECT_EQ(status, c.status);
      for (int k = 0; k < 6; ++k) EXPECT_DOUBLE_EQ(common[k], c.common[k]) << k;
    }
  }
}

}  // namespace
