// A part's object preferences through their entry points: the colour cube both ways (each
// component brought to its level on its own), the width and font numberings, the creation display
// data of the work part kept per object kind, the display root's settings of a displayed part, and
// the part's legacy line-width map.
#include <ja_preferences_part_object.h>
#include <ja_result_codes.h>
#include <kora/context.h>
#include <kora/display_prefs.h>
#include <kora/jautl_update.h>
#include <kora/line_widths.h>
#include <kora/rm_object_display.h>
#include <line_width_table.h>

#include <cmath>
#include <limits>
#include <string>

#include "builder_bindings_support.h"

namespace bindings_test {
namespace {

using namespace Kora::Automation;
using Kora::JAM::ColorRGB;

constexpr auto kLine = JA_PART_OBJECT_PREFERENCES_ObjectType_Line;
constexpr auto kAllButDefault = JA_PART_OBJECT_PREFERENCES_ObjectType_AllButDefault;
constexpr auto kGeneral = JA_PART_OBJECT_PREFERENCES_ObjectType_General;

class PartObjectPreferencesBindings : public BindingFixture {
 protected:
  void SetUp() override {
    BindingFixture::SetUp();
    DISPLAY_PREFS__reset();
    JAUTL_UPDATE__reset_calls();
  }
  void TearDown() override {
    DISPLAY_PREFS__reset();
    BindingFixture::TearDown();
  }
  static int Number(double r, double g, double b) {
    const ColorRGB rgb{r, g, b};
    int number = -1;
    const int code = XJA_PART_OBJECT_PREFERENCES_convert_r_g_b_value_to_color_number(NULL_TAG, &rgb, &number);
    return code != 0 ? -code : number;
  }
};

TEST_F(PartObjectPreferencesBindings, TheColourCubeConvertsBothWaysComponentByComponent) {
  const struct {
    int number;
    double r, g, b;
  } numbers[] = {{1, 255, 255, 255}, {216, 0, 0, 0}, {211, 0, 0, 255}, {2, 255, 255, 204}};
  for (const auto& c : numbers) {
    ColorRGB rgb;
    ASSERT_EQ(XJA_PART_OBJECT_PREFERENCES_convert_color_number_to_r_g_b_value(part_, c.number, &rgb), 0);
    EXPECT_EQ(rgb.red, c.r) << c.number;
    EXPECT_EQ(rgb.green, c.g) << c.number;
    EXPECT_EQ(rgb.blue, c.b) << c.number;
  }
  ColorRGB untouched{1, 2, 3};
  for (int number : {0, 217}) {
    EXPECT_EQ(XJA_PART_OBJECT_PREFERENCES_convert_color_number_to_r_g_b_value(part_, number, &untouched),
              JA_ERR_INDEX_OUT_OF_RANGE);
  }
  EXPECT_EQ(untouched.red, 1.0);

  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double r, g, b;
    int number;  // or minus the code
  } colours[] = {{255, 255, 255, 1},
                 {0, 0, 0, 216},
                 {254, 254, 254, 1},
                 // A light grey stays a grey (the white of the cube), not a green.
                 {230, 230, 230, 1},
                 {205, 205, 205, 1},
                 {204, 204, 204, 44},
                 {0, 0, 255, 211},
                 {256, 0, 0, -JA_ERR_INDEX_OUT_OF_RANGE},
                 {0, -1, 0, -JA_ERR_INDEX_OUT_OF_RANGE},
                 {0, 0, nan, -JA_ERR_INDEX_OUT_OF_RANGE}};
  for (const auto& c : colours) EXPECT_EQ(Number(c.r, c.g, c.b), c.number) << c.r << " " << c.g << " " << c.b;

  for (int number = 1; number <= 216; ++number) {
    ColorRGB rgb;
    ASSERT_EQ(XJA_PART_OBJECT_PREFERENCES_convert_color_number_to_r_g_b_value(part_, number, &rgb), 0);
    EXPECT_EQ(Number(rgb.red, rgb.green, rgb.blue), number);
  }
}

TEST_F(PartObjectPreferencesBindings, WidthsAndFontsTranslateBetweenTheNumberings) {
  const struct {
    int ja, rm;
  } widths[] = {{1, RM_CREATION_PART_DEFAULT}, {0, -1}, {2, 2}, {3, 0}, {4, 1}, {5, 5}, {13, 13}};
  for (const auto& w : widths) {
    EXPECT_EQ(ja_width_to_rm_width(w.ja), w.rm) << w.ja;
    EXPECT_EQ(rm_width_to_ja_width(w.rm), w.ja) << w.rm;
  }
  EXPECT_EQ(ja_width_to_rm_width(-4), 0);
  for (int host : {3, 4, -7}) EXPECT_EQ(rm_width_to_ja_width(host), 3) << host;
  const struct {
    int ja, rm;
  } fonts[] = {{0, -1},
               {1, RM_CREATION_PART_DEFAULT},
               {2, RM_OBJECT_FONT_SOLID},
               {8, RM_OBJECT_FONT_DOTTED_DASHED},
               {9, RM_OBJECT_FONT_EIGHT},
               {12, RM_OBJECT_FONT_ELEVEN}};
  for (const auto& f : fonts) {
    EXPECT_EQ(ja_line_font_to_rm_font(f.ja), f.rm) << f.ja;
    EXPECT_EQ(rm_line_font_to_ja_font(f.rm), f.ja) << f.rm;
  }
}

TEST_F(PartObjectPreferencesBindings, CreationDataIsKeptPerKindOfTheWorkPart) {
  // NormalWidth is the host's width 0, and reads back as NormalWidth.
  ASSERT_EQ(XJA_PART_OBJECT_PREFERENCES_set_width(part_, kLine, JA_PART_OBJECT_PREFERENCES_WidthType_NormalWidth), 0);
  int colour = 0, font = 0, width = -5;
  RM_ask_creation_display_data(part_, {3, -1, 0}, &colour, &font, &width);
  EXPECT_EQ(width, RM_OBJECT_WIDTH_NORMAL);
  EXPECT_EQ(colour, RM_CREATION_PART_DEFAULT);  // the other two values kept as they were
  auto read_width = JA_PART_OBJECT_PREFERENCES_WidthType_ThinWidth;
  ASSERT_EQ(XJA_PART_OBJECT_PREFERENCES_get_width(part_, kLine, &read_width), 0);
  EXPECT_EQ(read_width, JA_PART_OBJECT_PREFERENCES_WidthType_NormalWidth);

  // -2 is the part default, answered as such.
  ASSERT_EQ(XJA_PART_OBJECT_PREFERENCES_set_color(part_, kLine, 5), 0);
  ASSERT_EQ(XJA_PART_OBJECT_PREFERENCES_set_color(part_, kGeneral, -2), 0);
  int read_colour = 0;
  ASSERT_EQ(XJA_PART_OBJECT_PREFERENCES_get_color(part_, kGeneral, &read_colour), 0);
  EXPECT_EQ(read_colour, 2147483647);
  // New lines take the line's colour: the same data the host's creation code reads.
  ES_ask_creation_display_data(part_, 3, -1, NULL_TAG, &colour, nullptr, nullptr);
  EXPECT_EQ(colour, 5);

  // A font for every kind but the default keeps each kind's colour and width.
  ASSERT_EQ(
      XJA_PART_OBJECT_PREFERENCES_set_line_font(part_, kAllButDefault, JA_PART_OBJECT_PREFERENCES_LineFontType_Dashed),
      0);
  RM_ask_creation_display_data(part_, {3, -1, 0}, &colour, &font, &width);
  EXPECT_EQ(colour, 5);
  EXPECT_EQ(font, RM_OBJECT_FONT_DASHED);
  EXPECT_EQ(width, RM_OBJECT_WIDTH_NORMAL);
  auto read_font = JA_PART_OBJECT_PREFERENCES_LineFontType_Solid;
  ASSERT_EQ(
      XJA_PART_OBJECT_PREFERENCES_get_line_font(part_, JA_PART_OBJECT_PREFERENCES_ObjectType_PointCloud, &read_font),
      0);
  EXPECT_EQ(read_font, JA_PART_OBJECT_PREFERENCES_LineFontType_Dashed);
  ASSERT_EQ(XJA_PART_OBJECT_PREFERENCES_get_line_font(part_, kGeneral, &read_font), 0);
  EXPECT_EQ(read_font, JA_PART_OBJECT_PREFERENCES_LineFontType_Solid);
}

TEST_F(PartObjectPreferencesBindings, CreationDataRefusesOtherPartsAndValuesOutsideTheEnumerations) {
  const tag_t work = part_;
  const tag_t displayed = NewPart();
  CONTEXT_set_display_part(displayed);
  CONTEXT_set_work_part(work);
  int colour = 0;
  EXPECT_EQ(XJA_PART_OBJECT_PREFERENCES_get_color(displayed, kLine, &colour), JA_ERR_NOT_WORK_PART);
  EXPECT_EQ(XJA_PART_OBJECT_PREFERENCES_set_color(displayed, kLine, 4), JA_ERR_NOT_WORK_PART);
  EXPECT_EQ(XJA_PART_OBJECT_PREFERENCES_set_color(work, static_cast<JA_ObjectType>(15), 4), JA_ERR_INDEX_OUT_OF_RANGE);
  EXPECT_EQ(XJA_PART_OBJECT_PREFERENCES_set_width(work, kLine, static_cast<JA_WidthType>(14)),
            JA_ERR_INDEX_OUT_OF_RANGE);
  // A colour the palette does not hold is the host's refusal.
  EXPECT_EQ(XJA_PART_OBJECT_PREFERENCES_set_color(work, kLine, 300), DISPLAY_PREFS_ERR_BAD_VALUE);
  int font = 0, width = 0;
  RM_ask_creation_display_data(work, {3, -1, 0}, &colour, &font, &width);
  EXPECT_EQ(colour, RM_CREATION_PART_DEFAULT);

  // A font outside the enumeration is the original font, a negative width the normal one.
  ASSERT_EQ(XJA_PART_OBJECT_PREFERENCES_set_line_font(work, kLine, static_cast<JA_LineFontType>(13)), 0);
  ASSERT_EQ(XJA_PART_OBJECT_PREFERENCES_set_width(work, kLine, static_cast<JA_WidthType>(-3)), 0);
  RM_ask_creation_display_data(work, {3, -1, 0}, nullptr, &font, &width);
  EXPECT_EQ(font, RM_OBJECT_FONT_ORIGINAL);
  EXPECT_EQ(width, RM_OBJECT_WIDTH_NORMAL);
}

TEST_F(PartObjectPreferencesBindings, DisplaySettingsAreTheDisplayRootsOfADisplayedPart) {
  bool on = true;
  int value = -1;
  // A part loaded beside the display part, the work part though it is.
  const tag_t loaded = NewPart();
  CONTEXT_set_display_part(part_);
  DISPLAY_open_root();
  EXPECT_EQ(XJA_PART_OBJECT_PREFERENCES_get_partially_shaded(loaded, &on), JA_ERR_PART_NOT_DISPLAYED);
  EXPECT_EQ(XJA_PART_OBJECT_PREFERENCES_set_face_analysis(loaded, true), JA_ERR_PART_NOT_DISPLAYED);
  EXPECT_EQ(XJA_PART_OBJECT_PREFERENCES_get_translucency(loaded, &value), JA_ERR_PART_NOT_DISPLAYED);
  EXPECT_EQ(XJA_PART_OBJECT_PREFERENCES_set_point_symbol(loaded, 3), JA_ERR_PART_NOT_DISPLAYED);
  EXPECT_TRUE(on);
  EXPECT_FALSE(DISPLAY_ask_face_analysis());

  ASSERT_EQ(XJA_PART_OBJECT_PREFERENCES_set_partially_shaded(part_, true), 0);
  ASSERT_EQ(XJA_PART_OBJECT_PREFERENCES_set_face_analysis(part_, true), 0);
  ASSERT_EQ(XJA_PART_OBJECT_PREFERENCES_set_translucency(part_, 40), 0);
  ASSERT_EQ(XJA_PART_OBJECT_PREFERENCES_set_point_symbol(part_, 7), 0);
  EXPECT_TRUE(DISPLAY_ask_partial_shading());
  EXPECT_TRUE(DISPLAY_ask_face_analysis());
  EXPECT_EQ(DISPLAY_ask_translucency(), 40);  // what new solids then take
  ASSERT_EQ(XJA_PART_OBJECT_PREFERENCES_get_point_symbol(part_, &value), 0);
  EXPECT_EQ(value, 7);
  // The root refuses a symbol it has no marker for.
  EXPECT_EQ(XJA_PART_OBJECT_PREFERENCES_set_point_symbol(part_, 0), DISPLAY_PREFS_ERR_BAD_VALUE);
  EXPECT_EQ(DISPLAY_ask_point_symbol(), 7);
}

TEST_F(PartObjectPreferencesBindings, TheLegacyWidthMapIsThePartsAndOnlyAValidOne) {
  const JA_WidthType chosen[] = {static_cast<JA_WidthType>(6), static_cast<JA_WidthType>(9),
                                 static_cast<JA_WidthType>(12)};
  ASSERT_EQ(XJA_PART_OBJECT_PREFERENCES_SetLegacyLineWidthMap(part_, 3, chosen), 0);
  Kora::Part::LegacyLineWidthConversion stored;
  ASSERT_TRUE(Kora::Part::LineWidthTable::GetLegacyLineWidthConversion(part(), stored));
  EXPECT_EQ(stored.newLineWidths[0], 6);
  EXPECT_EQ(stored.newLineWidths[2], 12);

  int count = -1;
  JA_WidthType* widths = nullptr;
  ASSERT_EQ(XJA_PART_OBJECT_PREFERENCES_GetLegacyLineWidthMap(part_, &count, &widths), 0);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(std::vector<int>(widths, widths + 3), (std::vector<int>{6, 9, 12}));
  SM_free(widths);
  // Without a part the library-wide map answers, always three entries.
  ASSERT_EQ(XJA_PART_OBJECT_PREFERENCES_GetLegacyLineWidthMap(NULL_TAG, &count, &widths), 0);
  EXPECT_EQ(count, 3);
  SM_free(widths);

  const JA_WidthType falling[] = {static_cast<JA_WidthType>(9), static_cast<JA_WidthType>(6),
                                  static_cast<JA_WidthType>(12)};
  const JA_WidthType legacy[] = {JA_PART_OBJECT_PREFERENCES_WidthType_ThinWidth, static_cast<JA_WidthType>(9),
                                 static_cast<JA_WidthType>(12)};
  EXPECT_EQ(XJA_PART_OBJECT_PREFERENCES_SetLegacyLineWidthMap(part_, 2, chosen), JA_ERR_MISSING_OBJECT);
  EXPECT_EQ(XJA_PART_OBJECT_PREFERENCES_SetLegacyLineWidthMap(NULL_TAG, 3, chosen), 630084);
  EXPECT_EQ(XJA_PART_OBJECT_PREFERENCES_SetLegacyLineWidthMap(part_, 3, falling), 630084);
  EXPECT_EQ(XJA_PART_OBJECT_PREFERENCES_SetLegacyLineWidthMap(part_, 3, legacy), 630084);
  ASSERT_TRUE(Kora::Part::LineWidthTable::GetLegacyLineWidthConversion(part(), stored));
  EXPECT_EQ(stored.newLineWidths[0], 6);
  EXPECT_EQ(stored.newLineWidths[1], 9);
}

TEST_F(PartObjectPreferencesBindings, TheWidthMapJournalsItsEntriesAndReplays) {
  const JA_WidthType chosen[] = {static_cast<JA_WidthType>(5), static_cast<JA_WidthType>(7),
                                 static_cast<JA_WidthType>(13)};
  Kora::JAM::Journal::Clear();
  ASSERT_EQ(XJA_PART_OBJECT_PREFERENCES_SetLegacyLineWidthMap(part_, 3, chosen), 0);
  int count = 0;
  JA_WidthType* widths = nullptr;
  ASSERT_EQ(XJA_PART_OBJECT_PREFERENCES_GetLegacyLineWidthMap(part_, &count, &widths), 0);
  SM_free(widths);
  const std::string text = Kora::JAM::Journal::WriteText();
  EXPECT_NE(text.find("in enum_array \"newlinewidths\""), std::string::npos) << text;
  EXPECT_NE(text.find("out enum_array \"newlinewidths\""), std::string::npos) << text;
  ExpectReplayReproducesJournal();

  bool migrated = true;
  ASSERT_EQ(XJA_PART_OBJECT_PREFERENCES_MigrateLegacyLineWidths(part_, &migrated), 0);
  EXPECT_FALSE(migrated);  // the part holds no legacy width
  EXPECT_STREQ(JAUTL_UPDATE__ask_calls().last_change, "JAX_PART_OBJECT_PREFERENCES_MigrateLegacyLineWidths");
}

TEST_F(PartObjectPreferencesBindings, KindsFontsAndRgbColoursJournalAndReplay) {
  Kora::JAM::Journal::Clear();
  ASSERT_EQ(XJA_PART_OBJECT_PREFERENCES_set_color(part_, kLine, 7), 0);
  ASSERT_EQ(XJA_PART_OBJECT_PREFERENCES_set_line_font(part_, kLine, JA_PART_OBJECT_PREFERENCES_LineFontType_Dashed), 0);
  const ColorRGB rgb{0, 0, 255};
  int number = 0;
  ASSERT_EQ(XJA_PART_OBJECT_PREFERENCES_convert_r_g_b_value_to_color_number(part_, &rgb, &number), 0);
  ColorRGB back;
  ASSERT_EQ(XJA_PART_OBJECT_PREFERENCES_convert_color_number_to_r_g_b_value(part_, number, &back), 0);
  const std::string text = Kora::JAM::Journal::WriteText();
  for (const char* line :
       {"  in enum \"type\" \"QVOpen.Preferences.PartObject.ObjectType\" 0 1 \"Line\"\n",
        "  in enum \"lineFont\" \"QVOpen.Preferences.PartObject.LineFontType\" 0 3 \"Dashed\"\n",
        "  in struct \"fogColorRgbValue\" \"QVOpen.Preferences.ViewVisualizationSpecialEffects.ColorRGB\" 0 3 0 0 255\n"
        "  result int \"colorNumber\" \"\" 0 211\n",
        "  result struct \"fogColorRgbValue\" \"QVOpen.Preferences.ViewVisualizationSpecialEffects.ColorRGB\" 0 3 0 0 255\n"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line << text;
  }
  // The replay runs each call again on the kinds, font and colours as recorded.
  ES_set_creation_display_data(part_, 87, RM_OBJECT_FONT_SOLID, RM_OBJECT_WIDTH_NORMAL);
  ExpectReplayReproducesJournal();
  int colour = 0, font = 0;
  RM_ask_creation_display_data(part_, {3, -1, 0}, &colour, &font, nullptr);
  EXPECT_EQ(colour, 7);
  EXPECT_EQ(font, RM_OBJECT_FONT_DASHED);
}

TEST_F(PartObjectPreferencesBindings, ThePrintShowsTheDisplaySettings) {
  ExpectInOrder(PrintOfTagged(part_, Kora::JAM::kPartObjectPreferencesClass),
                {
                    "GetPartiallyShaded partially_shaded = ",
                    "GetFaceAnalysis face_analysis = ",
                    "GetTranslucency translucency = ",
                    "GetPointSymbol pointSymbol = ",
                });
}

}  // namespace
}  // namespace bindings_test
