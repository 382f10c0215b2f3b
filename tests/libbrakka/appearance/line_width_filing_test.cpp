// A part's legacy width map and its migrated flag are kept in its file.
#include <kora/context.h>
#include <kora/part.h>
#include <kora/part_files.h>
#include <kora/pman.h>
#include <line_width_table.h>

#include "support/kernel_tmp_dir.h"
#include "support/queries_fixture.h"

namespace {

using Kora::Part::LineWidthTable;

// Stores a width map on a part, migrates the part, then saves, closes and reopens it to show that
// both the map and the migrated flag come from the file. The customer defaults are set to other
// widths than the map, so falling back to them would be noticed.
class LineWidthFiling : public QueriesFixture {
 protected:
  void SetUp() override {
    QueriesFixture::SetUp();
    Kora::Part::LINE_WIDTH__reset_module_for_tests();
    Kora::Part::LINE_WIDTH__reset_migrators_for_tests();
  }
};

TEST_F(LineWidthFiling, ThePartsMapAndMigratedFlagComeBackWithItsFile) {
  KernelTmpDir dir;
  PMAN_set_builtin("QK_thinLineWidthToNewLineWidth", "5");
  PMAN_set_builtin("QK_normalLineWidthToNewLineWidth", "6");
  PMAN_set_builtin("QK_thickLineWidthToNewLineWidth", "7");
  // A part of the test's own: it is closed and opened again.
  tag_t part = PART_create("line_width_filing", PART_UNITS_MM);
  CONTEXT_set_work_part_quiet(part);
  const Kora::Part::LegacyLineWidthConversion map = {{8, 9, 12}};
  ASSERT_TRUE(LineWidthTable::SetLegacyLineWidthConversion(TAG_ask_pointer_of_tag(part), map));
  bool display_changed = true;
  ASSERT_EQ(LineWidthTable::MigrateLegacyLineWidths(part, display_changed), 0);
  ASSERT_TRUE(LineWidthTable::HasLegacyLineWidthsMigrated(TAG_ask_pointer_of_tag(part)));

  const std::string file = dir.path() + "/widths.prt";
  ASSERT_EQ(PART_save(part, file.c_str()), 0);
  PART_close(part);
  ASSERT_EQ(PART_open(file.c_str(), &part), 0);
  // Closing ended the old part and opening wrote a new tag, so the object pointer has to be
  // fetched again.
  const Kora::OM::Object* reopened = TAG_ask_pointer_of_tag(part);
  Kora::Part::LegacyLineWidthConversion read;
  ASSERT_TRUE(LineWidthTable::GetLegacyLineWidthConversion(reopened, read));
  EXPECT_EQ(read.newLineWidths[0], 8);
  EXPECT_EQ(read.newLineWidths[1], 9);
  EXPECT_EQ(read.newLineWidths[2], 12);
  EXPECT_TRUE(LineWidthTable::HasLegacyLineWidthsMigrated(reopened));
  // New width 9, token Width_5, is the map's Normal entry. Under the defaults 5, 6 and 7 it would
  // read as Thick.
  EXPECT_EQ(LineWidthTable::MapNewToLegacyLineWidth(reopened, RM_OBJECT_WIDTH_5), RM_OBJECT_WIDTH_NORMAL);
  PART_close(part);
}

}  // namespace
