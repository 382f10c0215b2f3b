// The work view with its rendering style, and regeneration of objects in views and of the display.
#include <kora/dss.h>
#include <kora/dss_view.h>
#include <kora/view.h>

#include "om_test_support.h"

namespace {

// Checks the work view, its rendering style and the counters of regeneration calls. This state is
// not held by the fixture, so it is cleared both before and after a test, and the expected counts
// do not depend on which test ran earlier.
class DssViewTest : public omtest::OmFixture {
 protected:
  void SetUp() override {
    OmFixture::SetUp();
    DSS_VIEW__reset();
    DSS_reset_calls();
  }
  void TearDown() override {
    DSS_VIEW__reset();
    DSS_reset_calls();
    OmFixture::TearDown();
  }
};

TEST_F(DssViewTest, TheWorkViewKeepsItsStyleAndGoesWithTheView) {
  EXPECT_EQ(DSS_VIEW_ask_work_view(), NULL_TAG);
  const tag_t view = VIEW_create(part_, "TOP", false);
  DSS_VIEW_set_work_view(view);
  EXPECT_EQ(DSS_VIEW_ask_work_view(), view);
  int style = -1;
  DSS_VIEW_ask_rendering_style(view, &style);
  EXPECT_EQ(style, 0);
  DSS_VIEW_set_rendering_style(view, 4);
  DSS_VIEW_ask_rendering_style(view, &style);
  EXPECT_EQ(style, 4);
  // The values lie on either side of the accepted styles. ADD_FAILURE is reached if the call does
  // not raise, and it lets the loop go on to the next value.
  for (const int bad : {-1, 8}) {
    try {
      DSS_VIEW_set_rendering_style(view, bad);
      ADD_FAILURE() << bad;
    } catch (const Kora::Error::Exception& e) {
      EXPECT_EQ(e.askCode(), DSS_VIEW_ERR_BAD_STYLE);
    }
  }
  try {
    DSS_VIEW_set_work_view(part_);
    ADD_FAILURE();
  } catch (const Kora::Error::Exception& e) {
    EXPECT_EQ(e.askCode(), DSS_VIEW_ERR_NOT_A_VIEW);
  }
  OM_delete_object(TAG_ask_pointer_of_tag(view));
  EXPECT_EQ(DSS_VIEW_ask_work_view(), NULL_TAG);
}

TEST_F(DssViewTest, RegenerationOfObjectsAndOfTheDisplay) {
  // The second tag is plain arithmetic, not a created object; being last in the array, it is the
  // one last_regen must show.
  const tag_t objects[] = {part_, part_ + 1};
  DSS_REGEN_regen_objs_in_views(0, nullptr, 2, objects);
  EXPECT_EQ(DSS_ask_calls().regen, 2);
  EXPECT_EQ(DSS_ask_calls().last_regen, part_ + 1);
  DSS_REGEN_regenerate_display(1, nullptr);
  EXPECT_EQ(DSS_REGEN_ask_display_regenerations(), 1);
}

}  // namespace
