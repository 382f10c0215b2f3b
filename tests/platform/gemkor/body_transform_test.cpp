// The body transform with options and results: statuses of similarities and of other maps,
// refused options that leave the body alone, and the check of a transform.
#include <gemkor/qw_body_transform.h>
#include <gemkor/qw_query_ki.h>

#include "memory_frustrum.h"

namespace {

int Created(const QW_TRANSF_sf_s& matrix) {
  int transf = 0;
  EXPECT_EQ(QW_TRANSF_create(&matrix, &transf), 0);
  return transf;
}

TEST_F(KernelTest, BodyTransformWithResultsSaysHowTheBodyWasMoved) {
  const int body = block(0.1, 0.1, 0.1);
  QW_BODY_transform_2_o_s options;
  options.check_token = 18341;
  struct Case {
    const char* what;
    QW_TRANSF_sf_s matrix;
    int status;
    double x_min;  // of the block, which starts at -0.05
  } cases[] = {
      {"a shift", {{{1, 0, 0, 0.25}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}, QW_BODY_transform_ok_c, 0.2},
      {"a stretch", {{{2, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}, QW_BODY_transform_converted_c, 0.4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QW_TOPOL_track_r_s tracking{-1, nullptr};
    QW_TOPOL_local_r_s results{-1, -1, nullptr};
    ASSERT_EQ(QW_BODY_transform_2(body, Created(c.matrix), 1e-6, &options, &tracking, &results), 0);
    EXPECT_EQ(results.status, c.status);
    EXPECT_EQ(results.n_error_entities, 0);
    EXPECT_EQ(tracking.n_track_records, 0);
    QW_BOX_s box{};
    ASSERT_EQ(QW_TOPOL_find_box(body, &box), 0);
    EXPECT_NEAR(box.coord[0], c.x_min, 1e-6);  // boxes carry a tolerance
    QW_TOPOL_local_r_f(&results);
    QW_TOPOL_track_r_f(&tracking);
  }

  // Refused options change nothing.
  QW_BOX_s before{}, after{};
  ASSERT_EQ(QW_TOPOL_find_box(body, &before), 0);
  const int shift = Created({{{1, 0, 0, 1}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}});
  QW_BODY_transform_2_o_s old_version;
  old_version.o_t_version = 1;
  KI_disable_qw_error_handler();
  EXPECT_EQ(QW_BODY_transform_2(body, shift, 1e-6, &old_version, nullptr, nullptr), QW_ERROR_bad_option);
  EXPECT_EQ(QW_BODY_transform_2(body, shift, 0.0, &options, nullptr, nullptr), QW_ERROR_bad_option);
  KI_enable_qw_error_handler();
  ASSERT_EQ(QW_TOPOL_find_box(body, &after), 0);
  EXPECT_EQ(after.coord[0], before.coord[0]);
}

TEST_F(KernelTest, TransformCheckCountsTheFaultsOfAMap) {
  int faults = -1;
  const int shift = Created({{{1, 0, 0, 1}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}});
  ASSERT_EQ(QW_TRANSF_check(shift, QW_LOGICAL_true, QW_LOGICAL_true, &faults), 0);
  EXPECT_EQ(faults, 0);
  // The older interface makes transforms that flatten space.
  const double flat[16] = {1, 0, 0, 0.5, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  int transf = 0, ifail = 0;
  KI_cretfm(flat, &transf, &ifail);
  ASSERT_EQ(ifail, 0);
  ASSERT_EQ(QW_TRANSF_check(transf, QW_LOGICAL_true, QW_LOGICAL_true, &faults), 0);
  EXPECT_EQ(faults, 1);
  ASSERT_EQ(QW_TRANSF_check(transf, QW_LOGICAL_true, QW_LOGICAL_false, &faults), 0);
  EXPECT_EQ(faults, 0);
}

}  // namespace
