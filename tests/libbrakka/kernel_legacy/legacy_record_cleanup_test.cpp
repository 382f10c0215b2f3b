// Record clean-up of a solid by the legacy routines: every item of the clean-up record removed.
#include <kora/rm_records.h>
#include <qx_settings.h>
#include <support/records_fixture.h>

namespace {

class LegacyRecordCleanupTest : public records_test::RecordsFixture {};

TEST_F(LegacyRecordCleanupTest, ModeZeroRemovesEveryItemOfTheRecordAndOtherModesNothing) {
  const tag_t holder = NewEntity();
  const tag_t solid = NewEntity();
  const tag_t other = NewEntity();
  // The clean-up code is the companion key of a record of one tag: its items are back references.
  const int forward = QXHACK_RECORD_CODE & ~RM_COMPANION_BIT;
  const int companion = QXHACK_RECORD_CODE;
  const int three = 3;
  const tag_t tags[3] = {solid, solid, other};
  rm204(&holder, &forward, &companion, &three, tags);
  ASSERT_EQ(rm503(&solid, &companion), 2);

  const int other_mode = 2;
  qxhack(&solid, &other_mode);
  EXPECT_EQ(rm503(&solid, &companion), 2);

  const int mode = 0;
  qxhack(&solid, &mode);
  EXPECT_EQ(rm503(&solid, &companion), 0);
  EXPECT_EQ(rm503(&other, &companion), 1);
}

}  // namespace
