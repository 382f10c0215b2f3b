// The sweep command's shared state: lateral faces with their kinds, started afresh; the saved end
// face; and the application word of acom.
#include <gtest/gtest.h>
#include <kora/acom_application.h>
#include <kora/sweep_state.h>

namespace {

TEST(SweepState, LateralFacesEndFaceAndApplication) {
  create_sweep_lateral_face_list();
  const int first[2] = {7, 8}, second[1] = {9};
  put_sweep_lateral_face_list(2, first, 1);
  put_sweep_lateral_face_list(1, second, 3);
  ASSERT_EQ(SWEEP_ask_lateral_faces().size(), 3u);
  EXPECT_EQ(SWEEP_ask_lateral_faces()[1].face, 8);
  EXPECT_EQ(SWEEP_ask_lateral_faces()[2].kind, 3);
  create_sweep_lateral_face_list();
  EXPECT_TRUE(SWEEP_ask_lateral_faces().empty());

  sweep_ftn_save_end_face(42);
  EXPECT_EQ(SWEEP_ask_end_face(), 42);
  sweep_ftn_save_end_face(0);
  EXPECT_EQ(SWEEP_ask_end_face(), 0);

  const int was = ACOM_ask_application();
  ACOM_set_application(ACOM_APPLICATION_SELF_UNDO);
  EXPECT_EQ(ACOM_ask_application(), 40);
  ACOM_set_application(was);
}

}  // namespace
