// The line font list (names, labels, bitmaps, the shipped definition file's fonts, look-up by label)
// and the line font options with their masks and presets.
#include <gtest/gtest.h>
#include <kora/legacy_commons.h>
#include <kora/lfd.h>
#include <kora/pman.h>
#include <line_fonts.h>

#include <cstring>

namespace {

using Kora::Part::LineFontApi;
using Kora::Part::LineFontOption_t;

// Checks the two numberings of the font list: indexes 0 to 10, and font values 1 to 7 and 11 to
// 14, with 8 to 10 left out. The name, label and bitmap look-ups take either, and the argument's
// type picks the overload, so a plain 5 is an index while a cast 5 is a font. The answers depend
// on the current definitions and the configured file, which the fixture resets before each test.
// The option tests need no fixture: they check bit masks where 1, 2 and 4 are non-font choices and
// 8 to 8192 are the fonts.
RM_object_line_font_e_t F(int value) { return static_cast<RM_object_line_font_e_t>(value); }

class LineFonts : public ::testing::Test {
 protected:
  void SetUp() override {
    Kora::Part::LINE_FONT__reset_module_for_tests();
    PMAN_set_builtin("LFD_DefaultLineFontFile", "");
    // No current definitions: the internal names answer.
    lfdcom.word(LFD_DEFINITION_TEXT_LENGTH / 4) = 0;
  }
};

TEST_F(LineFonts, IndexesValuesAndTheEntriesOfTheList) {
  // The gap in the font values shifts the upper four: 7 is at index 6, but 11 follows at index 7.
  // Values in the gap or past either end give -1.
  for (auto [font, index] : {std::pair{1, 0}, std::pair{7, 6}, std::pair{11, 7}, std::pair{14, 10}, std::pair{0, -1},
                             std::pair{8, -1}, std::pair{10, -1}, std::pair{15, -1}, std::pair{-1, -1}}) {
    EXPECT_EQ(LineFontApi::GetLineFontIndex(F(font)), index) << font;
  }
  // The inverse look-up answers 0 for a bad index, and 0 is itself no font, so it maps back to -1.
  for (auto [index, font] : {std::pair{0, 1}, std::pair{6, 7}, std::pair{7, 11}, std::pair{10, 14}, std::pair{-1, 0}}) {
    EXPECT_EQ(LineFontApi::GetRmFontFromIndex(index), font) << index;
  }
  EXPECT_EQ(LineFontApi::GetLineFontName(3), "CENTER_LINE");
  EXPECT_EQ(LineFontApi::GetLineFontName(F(12)), "LONG_DASHED_DOTTED");
  EXPECT_EQ(LineFontApi::GetLineFontUserName(F(6)).str(), "Long Dashed");
  EXPECT_EQ(LineFontApi::GetLineFontBitmap(6), "line_dotdash_font.bmp");
  // Outside the list, and a font value that is not in it.
  EXPECT_EQ(LineFontApi::GetLineFontName(11), "");
  EXPECT_EQ(LineFontApi::GetLineFontUserName(11).str(), "");
  EXPECT_EQ(LineFontApi::GetLineFontBitmap(-1), "");
  EXPECT_EQ(LineFontApi::GetLineFontUserName(F(8)).str(), "");
  EXPECT_STREQ(LineFontApi::GetFontTitle(), "Line Style");
  EXPECT_STREQ(LineFontApi::GetFontSimpleTitle(), "Style");
}

TEST_F(LineFonts, TheCurrentDefinitionsNameTheFonts) {
  // The host's default definitions name the first five fonts; the others keep their internal names.
  LFD_make_qk_dflt_line_font_def_current(true);
  // Index 3 is font 4, whose internal name is CENTER_LINE with an underscore, so this spelling
  // shows that the definitions answered.
  EXPECT_EQ(LineFontApi::GetLineFontName(3), "CENTERLINE");
  EXPECT_EQ(LineFontApi::GetLineFontName(F(5)), "DOTTED");
  EXPECT_EQ(LineFontApi::GetLineFontName(5), "LONG_DASHED");
  EXPECT_EQ(LineFontApi::GetLineFontName(10), "LONG_DASHED_DOUBLE_SHORT_DASHED");
}

TEST_F(LineFonts, TheShippedDefinitionFileReplacesTheLastThreeFonts) {
  // Index 9 is font 13 and index 10 is font 14, so both bitmap look-ups below fall within the
  // replaced fonts 12 to 14.
  PMAN_set_builtin("LFD_DefaultLineFontFile", "QK SHIP");
  EXPECT_EQ(LineFontApi::GetLineFontName(9), "ZIGZAG");
  EXPECT_EQ(LineFontApi::GetLineFontUserName(9).str(), "Zigzag");
  EXPECT_EQ(LineFontApi::GetLineFontBitmap(9), "line_zigzag_font.bmp");
  EXPECT_EQ(LineFontApi::GetLineFontBitmap(F(14)), "line_railway_font.bmp");
  // With no answer from the query the bitmaps keep the last answer's; the names do not.
  PMAN_set_builtin("LFD_DefaultLineFontFile", "");
  EXPECT_EQ(LineFontApi::GetLineFontBitmap(9), "line_zigzag_font.bmp");
  EXPECT_EQ(LineFontApi::GetLineFontName(9), "LONG_DASHED_TRIPLICATE_DOTTED");
  PMAN_set_builtin("LFD_DefaultLineFontFile", "site.fnt");
  EXPECT_EQ(LineFontApi::GetLineFontBitmap(9), "line_longdashtriplicatedotted_font.bmp");
  EXPECT_EQ(LineFontApi::GetLineFontUserName(9).str(), "Long Dashed Triplicate Dotted");
}

TEST_F(LineFonts, LabelsFindTheirAutomationFonts) {
  // Automation fonts number the fonts 11 to 14 as 8 to 11.
  EXPECT_EQ(LineFontApi::GetLineFontPerLabel("dashed"), 2);
  EXPECT_EQ(LineFontApi::GetLineFontPerLabel("Long Dashed Double Dotted"), 8);
  EXPECT_EQ(LineFontApi::GetLineFontPerLabel("LONG DASHED DOUBLE SHORT DASHED"), 11);
  EXPECT_EQ(LineFontApi::GetLineFontPerLabel("Wavy"), JA_DISPLAYABLE_OBJECT_FONT_ORIGINAL);
  // The cast selects the automation overload, where 8 means font 11. The same 8 as a part font has
  // no label.
  EXPECT_EQ(LineFontApi::GetLineFontUserName(static_cast<JA_DISPLAYABLE_OBJECT_object_font>(8)).str(),
            "Long Dashed Double Dotted");
  EXPECT_EQ(LineFontApi::GetLineFontUserName(static_cast<JA_DISPLAYABLE_OBJECT_object_font>(3)).str(), "Phantom");
}

TEST(LineFontOptions, MasksSetsAndPresets) {
  // The three flags add 1, 2 and 4 in that order. Here 157 is 1 + 4 plus the fonts 8 + 16 + 128.
  EXPECT_EQ(Kora::Part::DetermineLineFontOptionMask("camlinefonts", true, false, true), 157u);
  EXPECT_EQ(Kora::Part::DetermineLineFontOptionMask("GeneralLineFonts", false, true, false), 16378u);
  EXPECT_EQ(Kora::Part::DetermineLineFontOptionMask("OtherFonts", false, false, true), 4u);
  using Preset = Kora::Part::LineFontOptionMask (*)(bool);
  // Without the extra fonts a preset holds seven font bits, 8 to 512, which sum to 1016. With them
  // 1024 to 8192 join, for 16376. The remainder is the preset's non-font bits, such as 2 in 1018.
  const struct {
    Preset preset;
    unsigned seven, all;
  } presets[] = {{Kora::Part::GetLineStyleOptions_1, 1018, 16378}, {Kora::Part::GetLineStyleOptions_2, 1023, 16383},
                 {Kora::Part::GetLineStyleOptions_3, 1020, 16380}, {Kora::Part::GetLineStyleOptions_4, 1022, 16382},
                 {Kora::Part::GetLineStyleOptions_5, 1016, 16376}, {Kora::Part::GetLineStyleOptions_6, 1017, 16377},
                 {Kora::Part::GetLineStyleOptions_7, 1019, 16379}};
  for (const auto& p : presets) {
    EXPECT_EQ(p.preset(false), p.seven);
    EXPECT_EQ(p.preset(true), p.all);
  }
}

TEST(LineFontOptions, ListsAndAvailability) {
  const std::vector<LineFontOption_t> fonts = Kora::Part::GetRealLineFontOptions();
  ASSERT_EQ(fonts.size(), 11u);
  EXPECT_EQ(fonts.front(), 8u);
  EXPECT_EQ(fonts.back(), 8192u);
  const std::vector<LineFontOption_t> all = Kora::Part::GetAllLineFontOptions();
  // Must stop the test on failure, since the next check steps three elements past begin().
  ASSERT_EQ(all.size(), 14u);
  EXPECT_EQ(std::vector<LineFontOption_t>(all.begin(), all.begin() + 3),
            (std::vector<LineFontOption_t>{Kora::Part::LineFontOptionNonFont1, Kora::Part::LineFontOptionNonFont2,
                                           Kora::Part::LineFontOptionNonFont3}));
  std::vector<unsigned> available;
  // 1019 is 1016 + 2 + 1, so option 4 is the one missing from the expected list.
  for (LineFontOption_t option : Kora::Part::GetAvailableFontOptions(1019)) available.push_back(option);
  EXPECT_EQ(available, (std::vector<unsigned>{1, 2, 8, 16, 32, 64, 128, 256, 512}));
  EXPECT_FALSE(Kora::Part::IsFontOptionAvailable(16376, Kora::Part::LineFontOptionNonFont3));
  EXPECT_TRUE(Kora::Part::IsFontOptionAvailable(152, Kora::Part::LineFontOptionDotted));
}

}  // namespace
