// Host services of the section and ray display: the point-by-point polyline of the graphics output
// and the device's capabilities, the section-curve colour, the close of a file unit, the partition
// of a body reference and the mark of a feature record, the batch state of legacy programs, and an
// undo mark deleted with its changes kept.
#include <kora/bref.h>
#include <kora/bref_partitions.h>
#include <kora/cg_output.h>
#include <kora/cmerr_marks.h>
#include <kora/error.h>
#include <kora/fm_close.h>
#include <kora/gt_display.h>
#include <kora/legacy_errors.h>
#include <kora/section_display.h>
#include <kora/work_files.h>

#include <string>
#include <vector>

#include "om_test_support.h"

namespace {

class SectionDisplayServices : public omtest::OmFixture {
 protected:
  void SetUp() override {
    omtest::OmFixture::SetUp();
    GT_clear_temporary();
    CG__reset();
    DSS_DVC__reset_logical_caps();
  }
  void TearDown() override {
    CG__reset();
    DSS_DVC__reset_logical_caps();
    DSP__reset_section_colour();
    GT_clear_temporary();
    omtest::OmFixture::TearDown();
  }
  static void Polyline(int pen, int declared, int given) {
    const int kind = 0;
    cgshb(&pen);
    cgbcr(&kind, &declared);
    for (int i = 0; i < given; ++i) {
      const double p[3] = {double(i), 0, 0};
      cgcrp(p);
    }
    cgecr();
  }
};

TEST_F(SectionDisplayServices, APolylineIsShownOnlyWithEveryPointItWasBegunFor) {
  Polyline(-1, 3, 3);
  Polyline(7, 3, 5);  // points past the count are dropped
  Polyline(7, 4, 2);  // short of points: dropped
  const std::vector<GT_temporary_item_s>& items = GT_ask_temporary_items();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].colour, CG_CURRENT_COLOUR);
  EXPECT_EQ(items[0].points, (std::vector<double>{0, 0, 0, 1, 0, 0, 2, 0, 0}));
  EXPECT_EQ(items[1].colour, 7);
  EXPECT_EQ(items[1].points.size(), 9u);
  EXPECT_EQ(CG__ask_n_dropped(), 1);
  // A second begin drops the open polyline.
  const int kind = 0, n = 2;
  cgbcr(&kind, &n);
  cgbcr(&kind, &n);
  EXPECT_EQ(CG__ask_n_dropped(), 2);
}

TEST_F(SectionDisplayServices, CapabilitiesAreOfferedUntilSwitchedOff) {
  EXPECT_TRUE(DSS_DVC_ask_logical_cap(6));
  EXPECT_TRUE(DSS_DVC_ask_logical_cap(26));
  EXPECT_FALSE(DSS_DVC_ask_logical_cap(0));
  EXPECT_FALSE(DSS_DVC_ask_logical_cap(DSS_DVC_N_LOGICAL_CAPS + 1));
  DSS_DVC__set_logical_cap(26, false);
  EXPECT_FALSE(DSS_DVC_ask_logical_cap(26));
  DSS_DVC__set_logical_cap(26, true);
  EXPECT_TRUE(DSS_DVC_ask_logical_cap(26));
}

TEST_F(SectionDisplayServices, TheSectionColourKeepsToTheColourTable) {
  int colour = 0;
  dsp594(&colour);
  EXPECT_EQ(colour, DSP_DEFAULT_SECTION_COLOUR);
  EXPECT_EQ(DSP_set_section_colour(0), DSP_ERR_BAD_COLOUR);
  EXPECT_EQ(DSP_set_section_colour(217), DSP_ERR_BAD_COLOUR);
  EXPECT_EQ(DSP_set_section_colour(12), 0);
  dsp594(&colour);
  EXPECT_EQ(colour, 12);
}

TEST_F(SectionDisplayServices, AFileUnitIsClosedAndKept) {
  const std::string name = "FM1400TEST";
  const int length = static_cast<int>(name.size());
  int status = -1, unit = 0;
  wf100(name.c_str(), &length, &status);
  ASSERT_EQ(status, 0);
  wf120(name.c_str(), &length, &unit, &status);
  ASSERT_EQ(status, 0);
  const int keep = 0, remove = 1, none = 0;
  fm1400(&unit, &remove, &status);
  EXPECT_EQ(status, WF_STATUS_bad_argument);
  EXPECT_GE(WF_ask_n_records(unit), 0) << "still open";
  fm1400(&unit, &keep, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(WF_ask_n_records(unit), -1);
  fm1400(&unit, &keep, &status);
  EXPECT_EQ(status, WF_STATUS_bad_unit);
  fm1400(&none, &keep, &status);
  EXPECT_EQ(status, 0);
  // The file stays: it opens again.
  wf120(name.c_str(), &length, &unit, &status);
  EXPECT_EQ(status, 0);
  wf130(&unit, &status);
  wf110(name.c_str(), &length, &status);
}

TEST_F(SectionDisplayServices, PartitionsOfReferencesAndMarksOfFeatureRecords) {
  const tag_t feature = 9101;
  const tag_t bref = BREF_create_bref(feature, NULL_TAG, 77);
  EXPECT_EQ(BREF_ask_partition_of_bref(bref), 0);
  BREF_set_partition_of_bref(bref, 55);
  EXPECT_EQ(BREF_ask_partition_of_bref(bref), 55);
  BREF_set_partition_of_bref(bref, 0);
  EXPECT_EQ(BREF_ask_partition_of_bref(bref), 0);
  try {
    BREF_set_partition_of_bref(feature, 55);
    ADD_FAILURE() << "a feature is no body reference";
  } catch (const Kora::Error::Exception& e) {
    EXPECT_EQ(e.askCode(), BREF_ERR_NOT_BREF);
  }
  FREC_set_mark_of_frec(feature, 31);
  EXPECT_EQ(FREC_ask_mark_of_frec(feature), 31);
  FREC_delete_mark_of_frec(feature);
  EXPECT_EQ(FREC_ask_mark_of_frec(feature), 0);
  FREC_delete_mark_of_frec(feature);
}

TEST_F(SectionDisplayServices, TheBatchStateOfLegacyPrograms) {
  EXPECT_FALSE(SCRIPTOR_in_batch());
  SCRIPTOR_set_batch(true);
  EXPECT_TRUE(SCRIPTOR_in_batch());
  LEGACY_ERROR_reset();
  EXPECT_FALSE(SCRIPTOR_in_batch());
}

TEST_F(SectionDisplayServices, DeletingAMarkKeepsTheChangesMadeSince) {
  omtest::Widget* w = omtest::NewWidget();
  OM_set_int(w, omtest::Widget::countAttId, 1);
  const int before = UNDO_QK_ask_mark_count();
  const int mark = CMERR_set_temp_undo_mark("split body");
  OM_set_int(w, omtest::Widget::countAttId, 2);
  CMERR_delete_to_mark(mark);
  EXPECT_EQ(w->count, 2);
  EXPECT_FALSE(UNDO_QK_ask_mark_exist(mark));
  EXPECT_EQ(UNDO_QK_ask_mark_count(), before);
  EXPECT_THROW(CMERR_delete_to_mark(mark), Kora::Error::Exception) << "a mark that is gone";
  EXPECT_NO_THROW(CMERR_delete_to_mark(0));
}

}  // namespace
