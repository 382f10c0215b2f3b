// The font table entity: adding and rewriting fonts by number, type questions, standard families
// kept by family name, the conversion of older string records, undo, the singleton check and the
// font table parameter.
#include <es_parameters.h>
#include <kora/error.h>
#include <kora/legacy_commons.h>
#include <kora/lfd.h>
#include <kora/mach.h>
#include <kora/part.h>
#include <kora/part_files.h>
#include <kora/part_state.h>
#include <kora/rm_modified.h>
#include <kora/rm_records.h>
#include <kora/syslog.h>
#include <kora/undo.h>
#include <kora/update_log.h>

#include <cstring>

#include "font_fixture.h"

namespace font_test {
namespace {

using Kora::QKFONT_entry;
using Kora::UString;
using records_test::ErrorCodeOf;

// Works on the table object directly, below the add service, so numbers, types and names reach the
// entity just as a test passes them. It checks how AddFont and EditFont treat a number, what is
// stored against what is read back, and how the table lives through undo, saving, conversion and
// deletion. Fill supplies a known count of blockfont entries, often just before an undo mark.
// Deletion tests run in a fixed order: make a table, clear the part's modified state, delete, then
// ask whether the part counts as changed.
class FontTable : public FontFixture {
 protected:
  void Fill(int count) {
    for (int n = 1; n <= count; ++n) Table()->AddFont(n, UString("blockfont"), QKFONT_QV);
  }
};

TEST_F(FontTable, AddFontAppendsRewritesOrRefusesByNumber) {
  Fill(2);
  // Any number past the count appends: 7 on a table of two fonts gives font 3, not a gap of empty
  // slots.
  Table()->AddFont(2 + 5, UString("second"), QKFONT_QV);
  EXPECT_EQ(Names(), (std::vector<std::string>{"blockfont", "blockfont", "second"})) << "appended at count + 1";
  Table()->AddFont(1, UString("first"), QKFONT_QV);
  EXPECT_EQ(Names()[0], "first");
  EXPECT_EQ(ErrorCodeOf([&] { Table()->AddFont(0, UString("x"), QKFONT_QV); }), OM_ERR_INDEX_OUT_OF_RANGE);
  // The table now has three fonts. EditFont only rewrites, so 4 is an error for it, where AddFont
  // would append.
  EXPECT_EQ(ErrorCodeOf([&] { Table()->EditFont(4, UString("x"), QKFONT_QV); }), OM_ERR_INDEX_OUT_OF_RANGE);

  SYSLOG_clear();
  // The number alone decides here: 301 is refused and logged as full although only three fonts are
  // stored. No error is raised.
  Table()->AddFont(301, UString("x"), QKFONT_QV);
  EXPECT_EQ(Table()->GetNumFonts(), 3);
  EXPECT_EQ(SYSLOG_ask_contents(), "QKFONT full, cannot add any more fonts.\n");
}

TEST_F(FontTable, TypeAnyTakesTheTypeOfTheHostFontOfThatName) {
  AddStandardFont("serif", "SerifFamily", "Serif Display");
  Table()->AddFont(1, UString("blockfont"), QKFONT_ANY);
  Table()->AddFont(2, UString("Serif Display"), QKFONT_ANY);
  QKFONT_font_type_t type = QKFONT_EMPTY;
  EXPECT_TRUE(Table()->GetFontType(1, &type));
  EXPECT_EQ(type, QKFONT_QV);
  EXPECT_TRUE(Table()->GetFontType(2, &type));
  EXPECT_EQ(type, QKFONT_STANDARD);
  // ANY needs a host font to take its type from. With no exact match there is none, so the add
  // fails and no entry is left behind.
  EXPECT_EQ(ErrorCodeOf([&] { Table()->AddFont(3, UString("BLOCKFONT"), QKFONT_ANY); }), QKFONT_ERR_BAD_TYPE)
      << "the host font's name is compared exactly";
  EXPECT_EQ(Table()->GetNumFonts(), 2);
}

TEST_F(FontTable, GetFontTypeAnswersForZeroTheFontsAndNothingBeyond) {
  Fill(1);
  // Starts as a type that none of the queries should give, so each answer is seen to have been
  // written.
  QKFONT_font_type_t type = QKFONT_STANDARD;
  // Number 0 counts as a stroke font though no entry stands for it.
  EXPECT_TRUE(Table()->GetFontType(0, &type));
  EXPECT_EQ(type, QKFONT_QV);
  EXPECT_FALSE(Table()->GetFontType(2, &type));
  EXPECT_EQ(type, QKFONT_EMPTY);
  EXPECT_FALSE(Table()->GetFontType(-1, &type));
  // Reading a name past the end gives an empty string, while asking for the entry itself is an
  // error. Index 1 is the second font, and there is just one.
  EXPECT_EQ(Table()->GetFontName(2).str(), "");
  EXPECT_EQ(ErrorCodeOf([&] { Table()->GetFontElem(1); }), OM_ERR_INDEX_OUT_OF_RANGE);
}

TEST_F(FontTable, AStandardFamilyIsStoredByFamilyNameAndReadByDisplayName) {
  AddStandardFont("sans", "SansFamily", "Sans Display");
  Table()->AddFont(1, UString("Sans Display"), QKFONT_STANDARD);
  // Index 0 is font number 1. The entry holds the family name and looks up the display name when
  // read.
  QKFONT_entry* entry = Table()->GetFontElem(0);
  EXPECT_EQ(entry->GetFontNameInternal().str(), "SansFamily");
  EXPECT_EQ(entry->GetFontName().str(), "Sans Display");
  EXPECT_EQ(Table()->GetFontName(1).str(), "Sans Display");
  // A stroke font keeps its name as given.
  Table()->AddFont(2, UString("Sans Display"), QKFONT_QV);
  EXPECT_EQ(Table()->GetFontElem(1)->GetFontNameInternal().str(), "Sans Display");
}

TEST_F(FontTable, OldStringRecordsBecomeStrokeEntriesAfterTheExistingOnes) {
  Fill(2);
  RM_append_string_element(fte_, QKFONT_OLD_NAME_RECORD, "old1");
  // A blank record still takes a number, so the records after it keep their places: old3 is the
  // third record after two fonts and becomes 5.
  RM_append_string_element(fte_, QKFONT_OLD_NAME_RECORD, "    ");
  RM_append_string_element(fte_, QKFONT_OLD_NAME_RECORD, "old3");
  Table()->ConvertFTE();
  EXPECT_EQ(Names(), (std::vector<std::string>{"blockfont", "blockfont", "old1", "", "old3"}));
  QKFONT_font_type_t type = QKFONT_EMPTY;
  EXPECT_TRUE(Table()->GetFontType(5, &type));
  EXPECT_EQ(type, QKFONT_QV);
  EXPECT_EQ(RM_ask_string_element_count(fte_, QKFONT_OLD_NAME_RECORD), 0);
  // The first call removed the string records, so a second has nothing left to convert.
  Table()->ConvertFTE();
  EXPECT_EQ(Table()->GetNumFonts(), 5) << "converted once";
}

TEST_F(FontTable, FontsAreFiledWithThePartAndOldRecordsConvertedOnOpen) {
  AddStandardFont("sans", "SansFamily", "Sans");
  Table()->AddFont(1, UString("blockfont"), QKFONT_QV);
  Table()->AddFont(2, UString("Sans"), QKFONT_STANDARD);
  // Left unconverted in the saved file, so that opening it has an old record to deal with.
  RM_append_string_element(fte_, QKFONT_OLD_NAME_RECORD, "old");
  const std::string file = (dir_ / "fonts.prt").string();
  ASSERT_EQ(PART_save(part_, file.c_str()), 0) << PART_FILES_ask_last_failure().message;
  PART_close(part_);
  // The tag died with the closed part; should the open fail, the fixture is not left holding it.
  part_ = NULL_TAG;
  ASSERT_EQ(PART_open(file.c_str(), &part_), 0) << PART_FILES_ask_last_failure().message;
  // The reopened part has a new table object, and Table() works from fte_, so the tag must be
  // fetched again.
  fte_ = QKFONT_ask_fte_tag_of_part(part_);
  ASSERT_NE(Table(), nullptr);
  EXPECT_EQ(Names(), (std::vector<std::string>{"blockfont", "Sans", "old"}));
  EXPECT_EQ(Table()->GetFontElem(1)->GetFontNameInternal().str(), "SansFamily");
  EXPECT_EQ(RM_ask_string_element_count(fte_, QKFONT_OLD_NAME_RECORD), 0);
  // Converting on reading is no change: a part only opened is not to be saved.
  EXPECT_FALSE(PART_ask_modified(part_));
  EXPECT_FALSE(RM_is_modified(fte_));
}

TEST_F(FontTable, UndoTakesAddedAndRewrittenFontsBack) {
  Fill(1);
  // Set after the first font, so undo has both a rewritten entry to restore and an added one to
  // drop.
  const int mark = UNDO_QK_set_mark(1, "fonts");
  Table()->AddFont(1, UString("first"), QKFONT_QV);
  Table()->AddFont(2, UString("second"), QKFONT_QV);
  ASSERT_EQ(Names(), (std::vector<std::string>{"first", "second"}));
  UNDO_QK_undo_to_mark(mark);
  EXPECT_EQ(Names(), (std::vector<std::string>{"blockfont"}));
}

TEST_F(FontTable, ASecondTableOfAPartFailsTheCheck) {
  EXPECT_EQ(Table()->check_validity(), 0);
  auto* second = OM_create_object(Kora::QKFONT_tableClassId);
  RM_init_entity(second, part_);
  // The check is asked of the first table but looks at the whole part, so a second table anywhere
  // in it gives 5.
  EXPECT_EQ(Table()->check_validity(), 5);
  EXPECT_EQ(QKFONT_ask_fte_tag_of_part(part_), fte_) << "the first table is the part's";
  // This only logs the extra table for deletion; the object is still alive and usable just below.
  QKFONT_delete_extra_entities(part_);
  EXPECT_TRUE(UPDATE_is_object_logged_to_delete(OM_ask_object_tag(second)));
  EXPECT_FALSE(UPDATE_is_object_logged_to_delete(fte_));
  // Its entries go with a deleted table.
  auto* table = static_cast<Kora::QKFONT_table*>(second);
  table->AddFont(1, UString("blockfont"), QKFONT_QV);
  const tag_t entry = OM_ask_object_tag(table->GetFontElem(0));
  OM_delete_object(second);
  EXPECT_EQ(TAG_ask_pointer_of_tag(entry), nullptr);
}

TEST_F(FontTable, DeletingExtraTablesLeavesThePartUnmodified) {
  const auto extra_table = [this] { return RM_init_entity(OM_create_object(Kora::QKFONT_tableClassId), part_); };
  const tag_t extra = extra_table();
  // Creating the table may itself mark the part, so the state is cleared and only the deletion is
  // measured.
  RM_clear_modified(part_);
  QKFONT_delete_extra_entities(part_);
  // The logged deletion is carried out here; until then the tag still resolves.
  UPDATE_process_logs();
  EXPECT_EQ(TAG_ask_pointer_of_tag(extra), nullptr);
  EXPECT_FALSE(PART_ask_modified(part_));

  // Any other deletion by the update is a change to the part.
  const tag_t other = extra_table();
  RM_clear_modified(part_);
  UPDATE_log_object_to_delete(other);
  UPDATE_process_logs();
  EXPECT_TRUE(PART_ask_modified(part_));

  // Deleting at once counts alike.
  const tag_t quiet = extra_table();
  RM_clear_modified(part_);
  // Sets by hand the mark that QKFONT_delete_extra_entities leaves on a table, so immediate
  // deletion can be compared with and without it.
  RM_set_no_modify_on_delete(quiet);
  EXPECT_FALSE(PART_ask_modified(part_)) << "the mark is no change";
  ASSERT_EQ(UPDATE_delete_objects_immediately(1, &quiet), 1);
  EXPECT_FALSE(PART_ask_modified(part_));
  const tag_t plain = extra_table();
  RM_clear_modified(part_);
  ASSERT_EQ(UPDATE_delete_objects_immediately(1, &plain), 1);
  EXPECT_TRUE(PART_ask_modified(part_));
}

TEST_F(FontTable, UndoTakesBackTheMarkToDeleteQuietly) {
  const tag_t extra = RM_init_entity(OM_create_object(Kora::QKFONT_tableClassId), part_);
  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, "extra tables");
  QKFONT_delete_extra_entities(part_);
  EXPECT_TRUE(RM_ask_no_modify_on_delete(extra));
  // The extra table is still logged for deletion. The log is emptied so that only the undo acts on
  // it.
  UPDATE_clear_logs();
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  EXPECT_FALSE(RM_ask_no_modify_on_delete(extra)) << "the mark is undone with the table";
  RM_clear_modified(part_);
  // With the mark gone this deletion has to count as a change; a mark that outlived the undo would
  // hide it.
  ASSERT_EQ(UPDATE_delete_objects_immediately(1, &extra), 1);
  EXPECT_TRUE(PART_ask_modified(part_)) << "a later deletion of the kept table is a change";

  // Undoing the quiet deletion brings the table back with its state at the mark.
  const tag_t again = RM_init_entity(OM_create_object(Kora::QKFONT_tableClassId), part_);
  const int second = UNDO_QK_set_mark(UNDO_QK_visible, "extra tables again");
  QKFONT_delete_extra_entities(part_);
  UPDATE_process_logs();
  ASSERT_EQ(TAG_ask_pointer_of_tag(again), nullptr);
  ASSERT_EQ(UNDO_QK_undo_to_mark(second), 0);
  ASSERT_NE(TAG_ask_pointer_of_tag(again), nullptr);
  EXPECT_FALSE(RM_ask_no_modify_on_delete(again));
}

TEST_F(FontTable, TheTableParameterCarriesTheLineFontBlock) {
  tag_t parameter = NULL_TAG;
  es5383(&parameter);
  // The cast gives null for an object of another class, which the next line catches before it is
  // used.
  auto* object = dynamic_cast<Kora::QKFONT_table_parameter*>(TAG_ask_pointer_of_tag(parameter));
  ASSERT_NE(object, nullptr);
  std::memcpy(lfdcom.text(LFD_NAME_BYTE, 5), "DASHY", 5);
  // The constant is a byte offset, and dividing by 4 turns it into a word index.
  lfdcom.word(LFD_NAME_LENGTH / 4) = 5;
  object->UpdateEntityFromCommon();
  // Only the length is wiped between the two updates, so the 5 read at the end must have come from
  // the entity.
  lfdcom.word(LFD_NAME_LENGTH / 4) = 0;
  object->UpdateCommonFromEntity();
  EXPECT_EQ(std::string(lfdcom.text(LFD_NAME_BYTE, 5), 5), "DASHY");
  EXPECT_EQ(lfdcom.word(LFD_NAME_LENGTH / 4), 5);
}

}  // namespace
}  // namespace font_test
