// B-curves through the points of the work file "TMPFIL": the statuses of a missing file, a degree
// the points cannot carry and points of no length, and the hidden-line mode check.
#include <kora/bcurve_points.h>
#include <kora/context.h>
#include <kora/curve_display.h>
#include <kora/fcp_channels.h>
#include <kora/work_files.h>
#include <support/records_fixture.h>

#include <vector>

namespace records_test {
namespace {

class BcurvePointsTest : public RecordsFixture {};

TEST_F(BcurvePointsTest, TheLegacyMakerAnswersStatusesAndMakesNothingOnFailure) {
  CONTEXT_set_work_part_quiet(part_);
  const int degree2 = 2, degree3 = 3;
  tag_t curve = 1;
  int status = 0;
  k09001(&degree2, &curve, &status);
  EXPECT_EQ(status, WF_STATUS_no_file);
  EXPECT_EQ(curve, NULL_TAG);

  const int length = 6;
  struct Case {
    std::vector<double> points;
    int degree;
    int status;
  };
  for (const Case& c : {Case{{0, 0, 0, 1, 0, 0, 2, 1, 0}, degree3, BCURVE_POINTS_ERR_BAD_DEGREE},
                        Case{{1, 1, 1, 1, 1, 1, 1, 1, 1}, degree2, BCURVE_POINTS_ERR_BAD_POINTS},
                        Case{{0, 0, 0, 1, 0, 0, 2, 1, 0}, degree2, 0}}) {
    int unit = 0;
    wf101("TMPFIL", &length, &unit, &status);
    ASSERT_EQ(status, 0);
    const int n = static_cast<int>(c.points.size() / 3);
    wf228(&unit, &n, c.points.data(), &status);
    ASSERT_EQ(status, 0);
    k09001(&c.degree, &curve, &status);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(curve != NULL_TAG, c.status == 0);
    wf131(&unit, &status);
  }
  const int bad_mode = 3;
  EXPECT_EQ(ErrorCodeOf([&] { hl205(&curve, &bad_mode); }), HL_ERR_BAD_MODE);
  CURVE_DISPLAY__reset();
}

}  // namespace
}  // namespace records_test
