// View orientations: the identity until set, orthonormal matrices only, and nothing for a tag that
// is no view.
#include <kora/dss_view.h>
#include <kora/dss_view_orientation.h>
#include <kora/view.h>

#include "om_test_support.h"

namespace {

// Checks how a view's 3x3 matrix is read and replaced, with CodeOf turning a raised exception into
// its code and a quiet call into 0. TearDown clears the stored orientations before the base
// fixture takes its own state down.
class DssViewOrientationTest : public omtest::OmFixture {
 protected:
  void TearDown() override {
    DSS_VIEW__reset_orientations();
    OmFixture::TearDown();
  }
  static int CodeOf(tag_t view, const double m[9]) {
    try {
      DSS_VIEW_set_3x3(view, m);
    } catch (const Kora::Error::Exception& e) {
      return e.askCode();
    }
    return 0;
  }
};

TEST_F(DssViewOrientationTest, AViewKeepsItsOrthonormalMatrixAndRefusesOthers) {
  const tag_t view = VIEW_create(part_, "FRONT", false);
  double m[9];
  DSS_VIEW_ask_3x3(view, m);
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(m[i], identity[i]);
  const double front[9] = {1, 0, 0, 0, 0, -1, 0, 1, 0};
  EXPECT_EQ(CodeOf(view, front), 0);
  DSS_VIEW_ask_3x3(view, m);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(m[i], front[i]);
  // Each breaks one condition: scaled has a first row of length 2, while the first two rows of
  // skew have a dot product of 0.1.
  const double scaled[9] = {2, 0, 0, 0, 1, 0, 0, 0, 1}, skew[9] = {1, 0, 0, 0.1, 1, 0, 0, 0, 1};
  for (const double* bad : {scaled, skew}) EXPECT_EQ(CodeOf(view, bad), DSS_VIEW_ERR_BAD_MATRIX);
  DSS_VIEW_ask_3x3(view, m);
  // Element 5 is -1 in front but 0 in the identity, scaled and skew.
  EXPECT_EQ(m[5], -1.0);  // a refused matrix changes nothing
  EXPECT_EQ(CodeOf(part_, front), DSS_VIEW_ERR_NOT_A_VIEW);
}

}  // namespace
