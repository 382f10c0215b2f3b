// The refresh of the work part's datum display and the part-upgrade state.
#include <gtest/gtest.h>
#include <kora/datum_display.h>
#include <kora/datum_planes.h>
#include <kora/dss.h>
#include <kora/part_upgrade.h>
#include <kora/rm_object_display.h>

#include <vector>

#include "support/records_fixture.h"

namespace {

// The display calls are counted in a record shared by the tests, so it is cleared before each one;
// otherwise regenerations from an earlier test would be counted here.
class DatumDisplay : public records_test::RecordsFixture {
 protected:
  void SetUp() override {
    RecordsFixture::SetUp();
    DSS_reset_calls();
  }
  // Makes a plain datum plane at the origin. With NULL_TAG as the part it lands in the work part,
  // which the first test relies on.
  static tag_t Datum(tag_t part) {
    const double centre[3] = {0, 0, 0}, frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    return DPLANE_create(part, centre, frame);
  }
};

// With false the blanked datum is skipped, leaving one call. With true both are regenerated in the
// order of their creation, so the blanked one comes last.
TEST_F(DatumDisplay, EveryShownDatumOfTheWorkPartIsRegenerated) {
  const tag_t shown = Datum(NULL_TAG);
  const tag_t blanked = Datum(NULL_TAG);
  ES_set_object_blank_status(blanked, 1);
  NewEntity();  // not a datum
  DATUM_display_all_datums(false);
  EXPECT_EQ(DSS_ask_calls().regen, 1);
  EXPECT_EQ(DSS_ask_calls().last_regen, shown);
  DSS_reset_calls();
  DATUM_display_all_datums(true);
  EXPECT_EQ(DSS_ask_calls().regen, 2);
  EXPECT_EQ(DSS_ask_calls().last_regen, blanked);
}

TEST_F(DatumDisplay, DatumsOfAnotherPartAreLeftAlone) {
  const tag_t first = part_;
  Datum(first);
  NewPart("other_datums", 1);  // now the work part, without datums
  DATUM_display_all_datums(true);
  EXPECT_EQ(DSS_ask_calls().regen, 0);
}

// Scopes nest, so the state has to last until the outermost one closes; a plain flag cleared by
// the inner scope would fail the middle check.
TEST(PartUpgrade, InProgressWhileAnyUpgradeScopeIsOpen) {
  EXPECT_FALSE(part_ftn_is_upgrade_in_progress());
  {
    Kora::Part::UpgradeScope outer;
    {
      Kora::Part::UpgradeScope inner;
      EXPECT_TRUE(part_ftn_is_upgrade_in_progress());
    }
    EXPECT_TRUE(part_ftn_is_upgrade_in_progress()) << "the outer upgrade still runs";
  }
  EXPECT_FALSE(part_ftn_is_upgrade_in_progress());
}

}  // namespace
