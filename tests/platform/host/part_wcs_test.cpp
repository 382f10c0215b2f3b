// The work coordinate system of each part: kept on the part, meant by the session's calls while the
// part is at work, undone and filed with it; and what a transfer into a new part does with it.
#include <kora/context.h>
#include <kora/legacy_commons.h>
#include <kora/legacy_math.h>
#include <kora/part_files.h>
#include <kora/reference_entities.h>
#include <kora/rm_entity_header.h>
#include <kora/rm_records.h>
#include <kora/undo.h>
#include <kora/xfer_map.h>
#include <support/part_wcs.h>
#include <support/records_fixture.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace records_test {
namespace {

// Gives parts their own work coordinate systems and checks which one the session's calls answer
// with, that saving and reopening keeps it, and that a transfer makes copies name the receiving
// part's frame. SetPartWcs supplies the frames; Origin and Frame read them back as vectors so that
// whole values compare at once. The tests lean on the state the fixture leaves: part_ is
// displayed, and a part from NewPart is the one at work.
constexpr int kTagKey = 0x40010581;
const double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
// Each group of three is one axis: x points along (0, 1, 0) and y along (-1, 0, 0).
const double kTurned[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};  // a quarter turn about z

class PartWcs : public RecordsFixture {
 protected:
  static std::vector<double> Origin(tag_t csys) {
    std::vector<double> origin(3);
    ES_ask_csys_origin(csys, origin.data());
    return origin;
  }
  // The nine values come in the same order as kIdentity and kTurned, so the result can be compared
  // with them directly.
  static std::vector<double> Frame(tag_t entity) {
    std::vector<double> frame(9);
    ES_ask_matrix_values_of_entity(entity, frame.data());
    return frame;
  }
};

// The fixture displays part_; the session's calls mean its frame, and the work part's only while
// nothing is displayed.
TEST_F(PartWcs, EachPartKeepsItsOwnWhichTheSessionCallsMeanWhileItIsDisplayedOrAtWork) {
  const double origin[3] = {10, 0, 0};
  const tag_t first = SetPartWcs(part_, origin, kIdentity);
  const tag_t other = NewPart("wcs_other", PART_UNITS_MM);
  const tag_t second = SetPartWcs(other, origin, kTurned);
  ASSERT_EQ(CONTEXT_ask_work_part(), other);
  // Less the origin both frames share, the point is (0, 1, 0). The identity frame keeps that,
  // while the turned one reads it as (1, 0, 0), so the mapped result tells which frame was used.
  const double point[3] = {10, 1, 0};
  double mapped[3];
  // Working in context: the displayed part's frame, whichever part is at work.
  EXPECT_EQ(WCS_ask_part(), part_);
  EXPECT_EQ(WCS_ask_tag(), first);
  EXPECT_EQ(WCS__ask_matrix_tag(), RM_ask_entity_matrix(first));
  map13(point, mapped);
  EXPECT_EQ(std::vector<double>(mapped, mapped + 3), (std::vector<double>{0, 1, 0}));
  // Nothing displayed: the work part's.
  CONTEXT_set_display_part(NULL_TAG);
  EXPECT_EQ(WCS_ask_tag(), second);
  map13(point, mapped);
  EXPECT_EQ(std::vector<double>(mapped, mapped + 3), (std::vector<double>{1, 0, 0}));
  // With nothing displayed, changing the work part alone changes the session's answer; the other
  // part's frame is still reached by naming that part.
  CONTEXT_set_work_part_quiet(part_);
  EXPECT_EQ(WCS_ask_tag(), first);
  EXPECT_EQ(WCS_ask_tag_of_part(other), second);

  // The mark has to come before the clearing, as the undo brings back what the part held at the
  // mark.
  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, "wcs");
  WCS_set_tag(NULL_TAG);
  EXPECT_EQ(WCS_ask_tag(), NULL_TAG);
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  EXPECT_EQ(WCS_ask_tag(), first);
  // A coordinate system that goes is no longer the part's.
  OM_delete_object_of_tag(first);
  EXPECT_EQ(WCS_ask_tag(), NULL_TAG);

  // With no part displayed or at work, asking gives NULL_TAG and clearing is accepted, but setting
  // a real coordinate system raises an error because there is no part to keep it on.
  CONTEXT_set_work_part_quiet(NULL_TAG);
  EXPECT_EQ(WCS_ask_tag(), NULL_TAG);
  WCS_set_tag(NULL_TAG);  // nothing to clear
  EXPECT_EQ(ErrorCodeOf([&] { WCS_set_tag(second); }), PART_ERR_NOT_A_PART);
  EXPECT_EQ(ErrorCodeOf([&] { WCS_set_tag_of_part(NULL_TAG, second); }), PART_ERR_NOT_A_PART);
}

TEST_F(PartWcs, IsFiledWithThePart) {
  const tag_t part = NewPart("wcs_saved", PART_UNITS_MM);
  const double origin[3] = {10, 20, 30};
  SetPartWcs(part, origin, kTurned);
  // The process id keeps test processes that run side by side from writing the same file.
  const std::string file =
      (std::filesystem::temp_directory_path() / ("wcs_saved_" + std::to_string(::getpid()) + ".kprt")).string();
  ASSERT_EQ(PART_save(part, file.c_str()), 0) << PART_FILES_ask_last_failure().message;
  // Closing first makes the reopened part come from the file and not from memory.
  PART_close(part);
  tag_t reopened = NULL_TAG;
  ASSERT_EQ(PART_open(file.c_str(), &reopened), 0) << PART_FILES_ask_last_failure().message;
  std::filesystem::remove(file);
  const tag_t wcs = WCS_ask_tag_of_part(reopened);
  ASSERT_TRUE(CSYS_is_csys(wcs));
  EXPECT_EQ(PART_ask_part_of_object(wcs), reopened);
  // The origin and the matrix are compared without a tolerance: filing must not change a single
  // digit.
  EXPECT_EQ(Origin(wcs), std::vector<double>(origin, origin + 3));
  EXPECT_EQ(WCS__ask_matrix_tag_of_part(reopened), RM_ask_entity_matrix(wcs));
  EXPECT_EQ(Frame(wcs), std::vector<double>(kTurned, kTurned + 9));
}

TEST_F(PartWcs, ResetGivesTheReceivingPartAFrameOfItsOwnInItsUnits) {
  // 25.4 and 50.8 millimetres are 1 and 2 inches, so the origin shows whether the lengths were
  // converted.
  const double origin[3] = {25.4, 0, 50.8};
  const tag_t source = SetPartWcs(part_, origin, kTurned);
  const tag_t inch = NewPart("wcs_inch", PART_UNITS_INCH);
  XFER_reset_wcs(part_, inch);
  const tag_t own = WCS_ask_tag_of_part(inch);
  ASSERT_TRUE(CSYS_is_csys(own));
  EXPECT_NE(own, source);
  EXPECT_EQ(PART_ask_part_of_object(own), inch);
  EXPECT_EQ(PART_ask_part_of_object(WCS__ask_matrix_tag_of_part(inch)), inch);
  const std::vector<double> converted = Origin(own);
  EXPECT_NEAR(converted[0], 1.0, 1e-12);
  EXPECT_NEAR(converted[1], 0.0, 1e-12);
  EXPECT_NEAR(converted[2], 2.0, 1e-12);
  // Axis directions carry no length, so the matrix must arrive exactly as it was, unlike the
  // origin.
  EXPECT_EQ(Frame(own), std::vector<double>(kTurned, kTurned + 9));

  // A source without one gives the absolute frame, into the coordinate system the part has.
  const tag_t bare = NewPart("wcs_bare", PART_UNITS_MM);
  XFER_reset_wcs(bare, inch);
  // The tag stays the same and only its values are overwritten, so whatever already names this
  // coordinate system keeps a valid reference.
  EXPECT_EQ(WCS_ask_tag_of_part(inch), own);
  EXPECT_EQ(Origin(own), std::vector<double>(3, 0.0));
  EXPECT_EQ(Frame(own), std::vector<double>(kIdentity, kIdentity + 9));
  EXPECT_EQ(ErrorCodeOf([&] { XFER_reset_wcs(part_, NULL_TAG); }), PART_ERR_NOT_A_PART);
}

TEST_F(PartWcs, TransferNamesTheReceivingPartsFrameWhereTheSourceNamedItsOwn) {
  const double origin[3] = {10, 0, 0};
  const tag_t source = SetPartWcs(part_, origin, kIdentity);
  const tag_t source_matrix = RM_ask_entity_matrix(source);
  const tag_t object = NewEntity(part_);
  const int none = 0, one = 1;
  // The object names its part's matrix under kTagKey. This is the reference the transfer has to
  // redirect, and rm404 later reads it from the copy with the same key. Both calls take their
  // arguments by address, hence the named constants.
  rm204(&object, &kTagKey, &none, &one, &source_matrix);

  const tag_t target = NewPart("wcs_target", PART_UNITS_MM);
  // The reset must run before the arrays are read, because it is what gives the target a frame to
  // put in them.
  XFER_reset_wcs(part_, target);
  Kora::OM::Set* selection = OM_create_tag_set();
  selection->Insert(object);
  XFER_data_map_s* map = nullptr;
  ASSERT_EQ(XFER_prepare_data_map(selection, XFER_parametrics_keep, XFER_exp_link, 0, false, 0, nullptr, &map, nullptr,
                                  nullptr),
            0);
  OM_delete_object(selection);
  // Slot 0 holds the coordinate system and slot 1 its matrix. The two arrays pair by position, so
  // a reference to from_wcs[1] becomes one to to_wcs[1] in the copy.
  tag_t from_wcs[2], to_wcs[2];
  XFER_get_wcs_array_for_part(part_, from_wcs);
  XFER_get_wcs_array_for_part(target, to_wcs);
  EXPECT_EQ(from_wcs[0], source);
  EXPECT_EQ(from_wcs[1], source_matrix);
  const std::vector<tag_t> copies = XFER_transfer_all_xfer_sets(map, target, from_wcs, to_wcs, 2, PART_transfer_copy);
  XFER_delete_map(map);
  ASSERT_EQ(copies.size(), 1u);
  tag_t named = NULL_TAG;
  rm404(&copies[0], &kTagKey, &one, &one, &named);
  EXPECT_EQ(named, to_wcs[1]);
  // Nothing of the source's coordinate system came along.
  EXPECT_EQ(RM_ask_entity_matrix(to_wcs[0]), to_wcs[1]);
  int frames = 0;
  // The target's own frame accounts for one entity of type 55; a second would mean that the
  // source's had been copied beside it.
  for (tag_t e = RM_cycle_entities_by_type(target, 55); e != NULL_TAG; e = RM_next_entity_of_type(e)) ++frames;
  EXPECT_EQ(frames, 1);
}

}  // namespace
}  // namespace records_test
