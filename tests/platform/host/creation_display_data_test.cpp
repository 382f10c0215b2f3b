// The creation display data of a part kept per object selector, as the host's creation code and
// the object preferences read it, and the display root's shading, analysis and point symbol.
#include <kora/display_prefs.h>
#include <kora/part_files.h>
#include <kora/rm_object_display.h>
#include <kora/undo.h>
#include <support/records_fixture.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace records_test {
namespace {

// The preferences are reset on both sides of each test: after the base fixture is set up, so that
// the starting values are known, and before it is torn down, so that changed values do not carry
// over.
class CreationDisplayData : public RecordsFixture {
 protected:
  void SetUp() override {
    RecordsFixture::SetUp();
    DISPLAY_PREFS__reset();
  }
  void TearDown() override {
    DISPLAY_PREFS__reset();
    RecordsFixture::TearDown();
  }
  struct Data {
    int colour, font, width;
  };
  Data Ask(const RM_object_selector_s& selector) const {
    Data d{};
    RM_ask_creation_display_data(part_, selector, &d.colour, &d.font, &d.width);
    return d;
  }
};

// The first two numbers are the ones the ES_ask calls below pass, so data set under kLine are read
// back with 3, -1 and those under kArc with 5, -1.
constexpr RM_object_selector_s kLine{3, -1, 0};
constexpr RM_object_selector_s kArc{5, -1, 0};
constexpr RM_object_selector_s kSolid{70, -1, 1};

TEST_F(CreationDisplayData, EachSelectorKeepsItsOwnAndFallsBackToThePartDefault) {
  EXPECT_EQ(Ask(RM_SELECTOR_GENERAL).colour, 87);
  // Reading a selector directly shows what it holds itself. One never set answers with the marker
  // for the part default and not with the colour 87 that the default has.
  EXPECT_EQ(Ask(kLine).colour, RM_CREATION_PART_DEFAULT);
  RM_set_creation_display_data(part_, kLine, 5, RM_CREATION_PART_DEFAULT, RM_OBJECT_WIDTH_THICK);
  RM_set_creation_display_data(part_, RM_SELECTOR_GENERAL, 9, RM_OBJECT_FONT_DASHED, RM_OBJECT_WIDTH_NORMAL);
  int colour = 0, font = 0, width = 0;
  // This query resolves the fallback, unlike Ask. Colour 5 and the thick width are the line's own,
  // while its font was left to the part default and so comes out dashed.
  ES_ask_creation_display_data(part_, 3, -1, NULL_TAG, &colour, &font, &width);
  EXPECT_EQ(colour, 5);
  EXPECT_EQ(font, RM_OBJECT_FONT_DASHED);  // the line takes the part default's font
  EXPECT_EQ(width, RM_OBJECT_WIDTH_THICK);
  ES_ask_creation_display_data(part_, 5, -1, NULL_TAG, &colour, nullptr, nullptr);
  EXPECT_EQ(colour, 9);

  // Every selector but the default at once; -1 leaves a value as each holds it.
  RM_set_creation_display_data(part_, RM_SELECTOR_ALL_BUT_DEFAULT, 11, RM_CREATION_NONE, RM_CREATION_NONE);
  EXPECT_EQ(Ask(kLine).colour, 11);
  EXPECT_EQ(Ask(kLine).width, RM_OBJECT_WIDTH_THICK);
  // kSolid was never set on its own, yet it takes the colour 11 as well. The general selector
  // keeps its 9.
  EXPECT_EQ(Ask(kSolid).colour, 11);
  EXPECT_EQ(Ask(RM_SELECTOR_GENERAL).colour, 9);
  const Data all = Ask(RM_SELECTOR_ALL_BUT_DEFAULT);
  EXPECT_EQ(all.colour, 11);
  EXPECT_EQ(all.width, RM_CREATION_NONE);  // the line's differs from the others'

  // Setting the data of every type at once leaves no selector of its own.
  ES_set_creation_display_data(part_, 42, RM_OBJECT_FONT_SOLID, RM_OBJECT_WIDTH_NORMAL);
  // The call has replaced even the 11 that arcs held of their own, so the resolving query below
  // now falls back to 42.
  EXPECT_EQ(Ask(kArc).colour, RM_CREATION_PART_DEFAULT);
  ES_ask_creation_display_data(part_, 5, -1, NULL_TAG, &colour, nullptr, nullptr);
  EXPECT_EQ(colour, 42);
}

TEST_F(CreationDisplayData, ThePartsDataAreSavedAndUndoneWithIt) {
  const tag_t part = NewPart("creation_saved", PART_UNITS_MM);
  RM_set_creation_display_data(part, kLine, 7, RM_OBJECT_FONT_DASHED, RM_OBJECT_WIDTH_THICK);
  // The order of these three calls matters. The data for every type drop what was set for the line
  // just above, while the arc's colour, set afterwards, is kept.
  ES_set_creation_display_data(part, 42, RM_OBJECT_FONT_SOLID, RM_OBJECT_WIDTH_NORMAL);
  RM_set_creation_display_data(part, kArc, 5, RM_CREATION_PART_DEFAULT, RM_CREATION_PART_DEFAULT);
  const std::string file =
      (std::filesystem::temp_directory_path() / ("creation_saved_" + std::to_string(::getpid()) + ".kprt")).string();
  ASSERT_EQ(PART_save(part, file.c_str()), 0) << PART_FILES_ask_last_failure().message;
  // The part is closed before it is opened again, so the values read below must come from the file
  // and not from the part in memory.
  PART_close(part);
  tag_t reopened = NULL_TAG;
  ASSERT_EQ(PART_open(file.c_str(), &reopened), 0) << PART_FILES_ask_last_failure().message;
  std::filesystem::remove(file);
  int colour = 0, font = 0, width = 0;
  RM_ask_creation_display_data(reopened, kArc, &colour, &font, &width);
  EXPECT_EQ(colour, 5);
  EXPECT_EQ(font, RM_CREATION_PART_DEFAULT);
  RM_ask_creation_display_data(reopened, kLine, &colour, nullptr, nullptr);
  EXPECT_EQ(colour, RM_CREATION_PART_DEFAULT) << "dropped by the data of every type";
  RM_ask_creation_display_data(reopened, RM_SELECTOR_GENERAL, &colour, nullptr, nullptr);
  EXPECT_EQ(colour, 42);

  // After the mark the line gets its own data, and the call for every type then drops the arc's.
  // One undo has to bring back all three states: the line without data, the arc with 5 and the
  // default with 42.
  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, "creation data");
  RM_set_creation_display_data(reopened, kLine, 7, RM_CREATION_PART_DEFAULT, RM_CREATION_PART_DEFAULT);
  ES_set_creation_display_data(reopened, 3, RM_OBJECT_FONT_SOLID, RM_OBJECT_WIDTH_NORMAL);
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  RM_ask_creation_display_data(reopened, kLine, &colour, nullptr, nullptr);
  EXPECT_EQ(colour, RM_CREATION_PART_DEFAULT);
  RM_ask_creation_display_data(reopened, kArc, &colour, nullptr, nullptr);
  EXPECT_EQ(colour, 5);
  RM_ask_creation_display_data(reopened, RM_SELECTOR_GENERAL, &colour, nullptr, nullptr);
  EXPECT_EQ(colour, 42);
  PART_close(reopened);
}

TEST_F(CreationDisplayData, UnknownSelectorsAndValuesAreRefused) {
  EXPECT_EQ(ErrorCodeOf([&] {
              RM_set_creation_display_data(part_, {4, -1, 0}, 1, 1, 0);
            }),
            DISPLAY_PREFS_ERR_BAD_SELECTOR);
  EXPECT_EQ(ErrorCodeOf([&] { RM_set_creation_display_data(part_, kLine, 217, 1, 0); }), DISPLAY_PREFS_ERR_BAD_VALUE);
  // For a single selector -1 is not a colour and is refused. Leaving a value as it stands is shown
  // above only with the selector for all but the default.
  EXPECT_EQ(ErrorCodeOf([&] { RM_set_creation_display_data(part_, kLine, -1, 1, 0); }), DISPLAY_PREFS_ERR_BAD_VALUE);
  EXPECT_EQ(ErrorCodeOf([&] { RM_set_creation_display_data(part_, kLine, 1, 1, 14); }), DISPLAY_PREFS_ERR_BAD_VALUE);
  EXPECT_EQ(ErrorCodeOf([&] { RM_set_creation_display_data(NULL_TAG, kLine, 1, 1, 0); }), PART_ERR_NOT_A_PART);
  // None of the refused calls stored a part of its values; the line still has nothing of its own.
  EXPECT_EQ(Ask(kLine).colour, RM_CREATION_PART_DEFAULT);
}

TEST_F(CreationDisplayData, TheDisplayRootKeepsShadingAnalysisAndPointSymbol) {
  // The settings belong to a display root, so setting one before a root is open is an error.
  EXPECT_EQ(ErrorCodeOf([] { DISPLAY_set_face_analysis(true); }), DISPLAY_PREFS_ERR_NO_ROOT);
  DISPLAY_open_root();
  DISPLAY_set_partial_shading(true);
  DISPLAY_set_point_symbol(145);
  EXPECT_TRUE(DISPLAY_ask_partial_shading());
  // 145 is accepted and 146 is refused. The refused call leaves the earlier symbol in place.
  EXPECT_EQ(ErrorCodeOf([] { DISPLAY_set_point_symbol(146); }), DISPLAY_PREFS_ERR_BAD_VALUE);
  EXPECT_EQ(DISPLAY_ask_point_symbol(), 145);
  // A root opened again starts afresh.
  DISPLAY_close_root();
  DISPLAY_open_root();
  EXPECT_FALSE(DISPLAY_ask_partial_shading());
  // The settings end with the root that held them: shading is off again and the symbol is back to
  // 1 from 145.
  EXPECT_EQ(DISPLAY_ask_point_symbol(), 1);
}

}  // namespace
}  // namespace records_test
