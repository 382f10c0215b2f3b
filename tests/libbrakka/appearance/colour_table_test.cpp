// The part's colour table: the default palette a new part gets, changes written into its records
// and undone, the setters' refusals, labels and look-ups by name, favourites, the upgrade of old
// 16-colour tables, the legacy routines, override mode and the table filed with the part.
#include <kora/context.h>
#include <kora/error.h>
#include <kora/legacy_commons.h>
#include <kora/part.h>
#include <kora/part_files.h>
#include <kora/part_state.h>
#include <kora/pman.h>
#include <kora/rm_modified.h>
#include <kora/sm.h>
#include <kora/undo.h>
#include <uico.h>

#include <cstdio>
#include <string>
#include <vector>

#include "colour_fixture.h"

namespace colour_test {
namespace {

using ColourTable = ColourTest;

// A new part is checked from three sides: the raw records (rm503 counts them), the common word
// that holds the table's tag, and the palette kept for display. These must agree, because the
// other tests read one side to check a change made through another.
TEST_F(ColourTable, ANewPartHoldsTheDefaultPaletteInItsTable) {
  const tag_t table = Table();
  ASSERT_NE(table, NULL_TAG);
  int type = -1, subtype = -1;
  RM_ask_entity_type_and_subtype(table, &type, &subtype);
  EXPECT_EQ(type, 28);
  EXPECT_EQ(subtype, 0);
  // One record for each of the colours 0 to 216.
  EXPECT_EQ(rm503(&table, &COLOR_RECORD_KEY), 217);
  EXPECT_EQ(rm503(&table, &COLOR_FAVORITES_KEY), 60);
  EXPECT_EQ(static_cast<tag_t>(clrcom.word(0)), table);

  const COLOR_clr_data_t* palette = DISPLAY_ask_color_table(part_);
  ASSERT_NE(palette, nullptr);
  EXPECT_STREQ(palette[0].name, "Background");
  EXPECT_EQ(palette[0].rgb[0], 0.8235294);
  EXPECT_EQ(palette[0].rgb[2], 0.8392157);
  EXPECT_STREQ(palette[186].name, "Red");
  // Records count from 1 and colours from 0, so colour n is in record n + 1: Red, colour 186, is
  // read from record 187.
  EXPECT_EQ(Field(187, COLOR_FIELD_RED), 1.0);
  EXPECT_EQ(Field(187, COLOR_FIELD_GREEN), 0.0);
  // The favourite field is the slot a colour holds, so the first slot is 0 and the last of the 60
  // is 59. Colour 0 holds none.
  EXPECT_EQ(palette[181].favorite, 0) << "Magenta first";
  EXPECT_EQ(palette[1].favorite, 59) << "White last";
  EXPECT_EQ(palette[0].favorite, UICO_NO_FAVORITE);
  // The two counts differ by one over the same table: 216 leaves colour 0 out, 217 takes it in.
  EXPECT_EQ(COLOR_ask_color_count(), 216);
  EXPECT_EQ(UICO_ask_color_count(), 217);
}

// One setter call has to reach the records, the palette, the display and the cached look-ups, and
// one undo has to bring them all back. The undo is checked through the same readers as the change,
// so a cache left stale by the undo would show.
TEST_F(ColourTable, AColourChangeIsWrittenIntoTheRecordsAndUndone) {
  const double old_blue[3] = {0, 0, 1};
  // The mark comes before both the colour and the name change, so the single undo below takes back
  // both.
  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, "colour");
  const double teal[3] = {0.1, 0.5, 0.6};
  const int refreshes = DISPLAY_ask_refresh_count();
  const int invalidations = COLOR__ask_invalidation_count();
  // Cleared just before the setter, so that the modified flag read after it can come only from the
  // colour change.
  RM_clear_modified(part_);
  ASSERT_TRUE(COLOR_set_color_value(211, teal));
  EXPECT_TRUE(PART_ask_modified(part_)) << "closing the part offers to save the change";
  EXPECT_GT(DISPLAY_ask_refresh_count(), refreshes) << "a change is redrawn";
  EXPECT_GT(COLOR__ask_invalidation_count(), invalidations) << "the look-ups drop the palette they cached";
  EXPECT_EQ(Field(212, COLOR_FIELD_RED), 0.1);
  EXPECT_EQ(Field(212, COLOR_FIELD_GREEN), 0.5);
  EXPECT_EQ(Field(212, COLOR_FIELD_BLUE), 0.6);
  double rgb[3];
  COLOR_ask_color_value(211, rgb);
  EXPECT_EQ(rgb[1], 0.5);
  // The host's colour service answers from the same table.
  EXPECT_EQ(UICO_ask_closest_color(UICO_MODEL_RGB, teal, 1), 211);
  // The blanks around the name are dropped before it is stored.
  ASSERT_TRUE(COLOR_set_color_name(211, Kora::UString("  Sea Blue ")));
  EXPECT_EQ(Label(211, 3), "Sea Blue");

  // A fresh count is taken here, since the changes above have already raised the earlier one and
  // would hide an undo that redraws nothing.
  const int refreshes_before_undo = DISPLAY_ask_refresh_count();
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  EXPECT_GT(DISPLAY_ask_refresh_count(), refreshes_before_undo) << "the colour put back is redrawn";
  COLOR_ask_color_value(211, rgb);
  EXPECT_EQ(rgb[0], old_blue[0]);
  EXPECT_EQ(rgb[2], old_blue[2]);
  EXPECT_EQ(Field(212, COLOR_FIELD_BLUE), 1.0);
  EXPECT_EQ(Label(211, 3), "Blue");
  // Asking for the old blue shows that the search no longer works from teal: with teal still in
  // its palette, colour 211 would not be an exact match.
  EXPECT_EQ(UICO_ask_closest_color(UICO_MODEL_RGB, old_blue, 1), 211);
}

// Each refusal returns false and reports one assertion, and the reported count is compared over
// all ten at once. A refusal added to or taken from this list therefore changes the 10 below.
TEST_F(ColourTable, RefusedChangesLeavePaletteAndPartAlone) {
  const double good[3] = {0.5, 0.5, 0.5};
  const double too_bright[3] = {0.5, 1.5, 0.5};
  const int reported = ERROR_ask_reported_assertions();
  EXPECT_FALSE(COLOR_set_color_value(0, good)) << "colour 0 changes only through a whole palette";
  // The single-colour setters take 1 to 216, so 217, the first number past the table, is refused.
  EXPECT_FALSE(COLOR_set_color_value(217, good));
  // Components run from 0 to 1, and one outside (here green, 1.5) refuses the whole colour.
  EXPECT_FALSE(COLOR_set_color_value(5, too_bright));
  EXPECT_FALSE(COLOR_set_color_value(5, nullptr));
  EXPECT_FALSE(COLOR_set_color_name(5, Kora::UString("")));
  // Trimming would leave 32 bytes, which is an accepted length, so this shows that the length is
  // tested on the name as given.
  EXPECT_FALSE(COLOR_set_color_name(5, Kora::UString(std::string(32, 'x') + " "))) << "33 bytes before trimming";
  EXPECT_FALSE(COLOR_set_color_name(0, Kora::UString("Back")));
  // A colour cannot be taken out of its slot through this setter. It loses the slot when another
  // colour is given it.
  EXPECT_FALSE(COLOR_set_color_favorite(5, UICO_NO_FAVORITE));
  EXPECT_FALSE(COLOR_set_color_favorite(0, 3));
  EXPECT_FALSE(COLOR_set_color_favorite(5, COLOR_FAVORITE_SLOTS)) << "slots are 0 to 59";
  EXPECT_EQ(ERROR_ask_reported_assertions(), reported + 10);
  EXPECT_EQ(Label(5, 3), "Medium Yellow");
  EXPECT_EQ(DISPLAY_ask_color_table(part_)[5].favorite, UICO_NO_FAVORITE);
  // Record 6 is colour 5. The comparison catches a refused value written to one of the two places
  // but not the other.
  EXPECT_EQ(Field(6, COLOR_FIELD_GREEN), DISPLAY_ask_color_table(part_)[5].rgb[1]);
  // Exactly 32 bytes is the longest name accepted. It comes last because it does change colour 5,
  // whose old name is checked above.
  EXPECT_TRUE(COLOR_set_color_name(5, Kora::UString(std::string(32, 'y'))));
}

// Slot 0 is Magenta's (colour 181) in the default palette. Giving it to colour 5 must also clear
// it from Magenta, or two colours would claim one slot.
TEST_F(ColourTable, AFavouriteSlotMovesToTheColourGivenIt) {
  ASSERT_TRUE(COLOR_set_color_favorite(5, 0));
  int quick[COLOR_FAVORITE_SLOTS];
  COLOR_ask_quick_colors(DISPLAY_ask_color_table(part_), quick);
  EXPECT_EQ(quick[0], 5);
  EXPECT_EQ(DISPLAY_ask_color_table(part_)[181].favorite, UICO_NO_FAVORITE);
  const tag_t table = Table();
  int stored = 0;
  const int first = 1, one = 1;
  // The favourites list counts from 1, so slot 0 is item 1. Its value is the colour number itself,
  // 5, and not the record number 6.
  rm402(&table, &COLOR_FAVORITES_KEY, &first, &one, &stored);
  EXPECT_EQ(stored, 5);
}

// Mode 2 gives the number with the name in brackets, modes 1 and 3 the name alone. The look-up by
// name takes either form, but treats blanks differently in each.
TEST_F(ColourTable, LabelsAndLookUpsByName) {
  EXPECT_EQ(Label(0, 2), "0 (Background)");
  EXPECT_EQ(Label(186, 2), "186 (Red)");
  EXPECT_EQ(Label(186, 1), "Red");
  try {
    // The label of a colour outside 0 to 216 is refused with an exception, unlike the setters,
    // which return false. The line after it runs only if nothing was thrown.
    COLOR_ask_color_label(217, 2);
    ADD_FAILURE() << "colour 217 is outside the table";
  } catch (const Kora::Error::Exception& e) {
    EXPECT_EQ(e.askCode(), ERROR_CODE_INTERNAL);
  }
  struct Case {
    std::string name;
    int colour;
  };
  const Case cases[] = {
      {"Red", 186},
      {" Red", -1},             // the name is compared as given
      {"  186 (Red)  ", 186},   // the label form is trimmed
      {"186 (red)", -1},
      {"Background", 0},
      // A name far longer than any label is only compared, never copied into a fixed buffer.
      {std::string(1000, 'x') + " (" + std::string(1000, 'y') + ")", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(COLOR_ask_color_index_by_name(c.name.c_str()), c.colour) << c.name;
  EXPECT_EQ(COLOR_ask_color_index_by_name(nullptr), -1);
  // Names need not be unique: the setter accepts a second Red.
  ASSERT_TRUE(COLOR_set_color_name(200, Kora::UString("Red")));
  EXPECT_EQ(COLOR_ask_color_index_by_name("Red"), 186) << "the lower number of two of one name";

  // A whole palette writes colour 0's name into its record, yet colour 0 reads back as the
  // background, in every label mode.
  COLOR_clr_data_t* palette = COLOR_ask_current_cdf(nullptr);
  // The palette is a copy, so nothing changes in the part until COLOR_set_color_data is given the
  // whole of it. This is the way to write colour 0, which the single setters refuse.
  std::snprintf(palette[0].name, sizeof palette[0].name, "%s", "Backdrop");
  COLOR_set_color_data(palette);
  SM_free(palette);
  // Record 1 holds colour 0, and the stored name is the new one although the labels below still
  // say Background.
  EXPECT_EQ(RM_read_string_element(Table(), COLOR_NAME_KEY, 1), "Backdrop");
  EXPECT_EQ(Label(0, 1), "Background");
  EXPECT_EQ(Label(0, 2), "0 (Background)");
  EXPECT_EQ(Label(0, 3), "Background");
  EXPECT_EQ(COLOR_ask_color_index_by_name("Backdrop"), -1);

  char* hex = COLOR_ask_hex_color_code(0);
  // 0.8235294 * 255 is 209.99998, which truncates to 209 (d1), and 0.8313725 * 255 is 211.99999,
  // giving 211 (d3). 0.8392157 * 255 lies just above 214 and stays d6.
  EXPECT_STREQ(hex, "#d1d3d6") << "truncated, not rounded";
  SM_free(hex);
  const double background[3] = {0.8235294, 0.8313725, 0.8392157};
  // The same background converted here is rounded to 210, 212, 214, so this result and the hex
  // code differ by one in red and green. Code comparing the two forms must allow for that.
  EXPECT_EQ(COLOR_convert_double_to_rgb(background), (210 << 16) | (212 << 8) | 214);
  int split[3];
  COLOR_convert_int_to_rgb_intarr(0x123456, split);
  EXPECT_EQ(COLOR_convert_rgb_intarr_to_int(split), 0x123456);
  double back[3];
  // Red is the high byte: 0xff there is 255 and comes back as exactly 1.0.
  COLOR_convert_rgb_to_double(0xff0000, back);
  EXPECT_EQ(back[0], 1.0);
}

TEST_F(ColourTable, TheClosestColourWithinARange) {
  COLOR_clr_data_t wanted{};
  wanted.rgb[0] = 1.0;
  // The range 0 to 0 is not applied when the palette is null; if it were, the answer could only be
  // colour 0.
  EXPECT_EQ(COLOR_find_closest_color(&wanted, nullptr, 0, 0, 0), 186) << "a null palette searches 0..216";
  COLOR_clr_data_t* palette = COLOR_create_table();
  COLOR_copy_palette_by_type(palette, COLOR_PALETTE_BUILT_IN);
  EXPECT_EQ(palette[5].number, 5);
  // With start 5 above end 0 the answer is 1, not Red's 186, so the limits are neither swapped nor
  // widened to the whole palette.
  EXPECT_EQ(COLOR_find_closest_color(&wanted, palette, 5, 0, 0), 1) << "start above end";
  // Red itself, 186, lies outside 100 to 150, so the nearest colour within the range has to
  // answer.
  EXPECT_EQ(COLOR_find_closest_color(&wanted, palette, 100, 150, 0), 147);
  // Colour 120 becomes pure red as well, so 120 and 186 are both at distance zero from the wanted
  // colour.
  palette[120].rgb[0] = 1.0;
  palette[120].rgb[1] = palette[120].rgb[2] = 0.0;
  EXPECT_EQ(COLOR_find_closest_color(&wanted, palette, 100, 216, 0), 120) << "equal distances: the lower number";
  SM_free(palette);
}

// A list that names too few slots, colour 0, or one colour in two slots is mended on reading,
// and the mend, written back as a transient change, leaves the part unmodified.
TEST_F(ColourTable, FavouritesAreCompletedAndDuplicatesResolvedOnReading) {
  const tag_t table = Table();
  const int one = 1;
  // Writes the stored list directly, past the colour module. The palette does not follow until
  // COLOR__update_color_data reads the records again.
  auto name_in_slot = [&](int slot, int colour) {
    const int item = slot + 1;
    rm412(&table, &COLOR_FAVORITES_KEY, &item, &one, &colour);
  };
  auto stored_in_slot = [&](int slot) {
    int colour = -1;
    const int item = slot + 1;
    rm402(&table, &COLOR_FAVORITES_KEY, &item, &one, &colour);
    return colour;
  };
  auto expect_mended = [&](const char* what) {
    // The direct writes made before this call may have marked the part, so the flag is cleared
    // here and afterwards shows only what the reading did.
    RM_clear_modified(part_);
    COLOR__update_color_data(false);
    EXPECT_EQ(rm503(&table, &COLOR_FAVORITES_KEY), 60) << what;
    EXPECT_FALSE(PART_ask_modified(part_)) << what;
    int quick[COLOR_FAVORITE_SLOTS];
    COLOR_ask_quick_colors(DISPLAY_ask_color_table(part_), quick);
    // Counts the slots each colour holds. A count of 2 is a duplicate that was not resolved.
    int held[RM_max_color] = {};
    for (int colour : quick) ++held[colour];
    for (int colour = 0; colour < RM_max_color; ++colour) EXPECT_LE(held[colour], 1) << what << ": " << colour;
    EXPECT_EQ(held[0], 0) << what;
    // The mended list must also be in the records, slot by slot, and not only in the palette.
    for (int slot = 0; slot < COLOR_FAVORITE_SLOTS; ++slot) EXPECT_EQ(stored_in_slot(slot), quick[slot]) << what;
  };

  const int last = 60;
  // Removes one item from item 60 on, which is slot 59, so 59 items are left.
  rm222(&table, &COLOR_FAVORITES_KEY, &last, &one);
  name_in_slot(0, 186);  // slot 1 is Red's already
  ASSERT_EQ(rm503(&table, &COLOR_FAVORITES_KEY), 59);
  expect_mended("a short list");
  EXPECT_EQ(stored_in_slot(1), 186) << "Red keeps the slot it read last";

  // A whole list is not taken as it stands either.
  name_in_slot(0, 0);
  // Slots 3 and 4 now name the same colour while the list keeps its 60 items, so its length alone
  // gives no sign that it needs mending.
  name_in_slot(3, stored_in_slot(4));
  expect_mended("a whole list naming colour 0 and one colour twice");
}

// A slot whose default colour already holds another slot goes to the next default colour that
// holds none.
TEST_F(ColourTable, EmptySlotsTakeTheNextFreeDefaultColour) {
  std::vector<COLOR_clr_data_t> defaults(RM_max_color);
  COLOR_copy_palette_by_type(defaults.data(), COLOR_PALETTE_SYSTEM);
  int expected[COLOR_FAVORITE_SLOTS];
  COLOR_ask_quick_colors(defaults.data(), expected);
  std::vector<COLOR_clr_data_t> palette = defaults;
  // With all slots cleared but the one set below, the normalizing has to fill the other 59 itself.
  for (COLOR_clr_data_t& entry : palette) entry.favorite = UICO_NO_FAVORITE;
  palette[static_cast<size_t>(expected[0])].favorite = 5;  // slot 0's default colour holds slot 5
  // Slot 5 keeps the colour it was given. Slot 0 finds its own default taken, and since the other
  // slots get theirs, slot 5's unused default is the one left for it.
  COLOR__normalize_favorites(palette.data());
  int quick[COLOR_FAVORITE_SLOTS];
  COLOR_ask_quick_colors(palette.data(), quick);
  EXPECT_EQ(quick[5], expected[0]);
  EXPECT_EQ(quick[0], expected[5]) << "slot 5's default colour, the first one left without a slot";
  for (int slot = 1; slot < COLOR_FAVORITE_SLOTS; ++slot) {
    if (slot == 5) continue;
    EXPECT_EQ(quick[slot], expected[slot]) << slot;
  }
}

// An old part's table of colours 0 to 15 is upgraded when the part is opened, keeping its own
// colours; a whole table is left as it is; a part without a table gets one.
TEST_F(ColourTable, ASixteenColourTableIsUpgradedOnOpening) {
  const tag_t table = Table();
  const int from = 17, count = 201;
  // Deletes the 201 records 17 to 217, which leaves records 1 to 16, that is colours 0 to 15.
  rm222(&table, &COLOR_RECORD_KEY, &from, &count);
  const double own[3] = {0.25, 0.25, 0.25};
  const int record = 3, one = 1;
  // Writes one value, the red of record 3 (colour 2). It marks the old table's own colour, which
  // the upgrade must not replace with the default.
  rm433(&table, &COLOR_RECORD_KEY, &record, &COLOR_FIELD_RED, &one, &own[0]);
  ASSERT_EQ(rm503(&table, &COLOR_RECORD_KEY), 16);
  const int system_colour = DISPLAY_ask_system_color();
  // A number that clr008 is expected to copy into common word 1. The display's own setting is put
  // back straight after the check.
  DISPLAY_set_system_color(7);
  clr008();
  EXPECT_EQ(clrcom.word(1), 7) << "the display's system colour is noted";
  DISPLAY_set_system_color(system_colour);
  EXPECT_EQ(rm503(&table, &COLOR_RECORD_KEY), 217);
  EXPECT_EQ(Field(3, COLOR_FIELD_RED), 0.25);
  EXPECT_EQ(Field(187, COLOR_FIELD_RED), 1.0);
  EXPECT_EQ(Label(186, 3), "Red");
  EXPECT_EQ(DISPLAY_ask_color_table(part_)[2].rgb[0], 0.25);
  // The old table's own colours take the first quick slots.
  for (int colour = 1; colour <= 15; ++colour) EXPECT_EQ(DISPLAY_ask_color_table(part_)[colour].favorite, colour - 1);
  // A second run meets a whole table and must not add records to it.
  clr008();
  EXPECT_EQ(rm503(&table, &COLOR_RECORD_KEY), 217);

  // The tag in table is dead after this, so the checks below use the tag of the newly made table.
  OM_delete_object(OM_ask_object_of_tag(table));
  ASSERT_EQ(COLOR__find_table_in_part(part_), NULL_TAG);
  clr008();
  const tag_t made = COLOR__find_table_in_part(part_);
  ASSERT_NE(made, NULL_TAG);
  EXPECT_EQ(static_cast<tag_t>(clrcom.word(0)), made);
  EXPECT_EQ(rm503(&made, &COLOR_RECORD_KEY), 217);
  EXPECT_EQ(rm503(&made, &COLOR_FAVORITES_KEY), 60);
  EXPECT_EQ(Label(186, 3), "Red");
}

TEST_F(ColourTable, LegacyRoutines) {
  tag_t table = NULL_TAG;
  clr005(&table);
  EXPECT_EQ(table, Table());
  int count = 0;
  es2807(&table, &count);
  EXPECT_EQ(count, 15);
  char text[ES2805_LABEL_MAX + 1];
  int length = 0;
  const int red = 186;
  // The label is made without a table tag: the null first argument is accepted. The length, 9,
  // leaves out the closing null byte.
  es2805(nullptr, &red, &length, text);
  EXPECT_STREQ(text, "186 (Red)");
  EXPECT_EQ(length, 9);
  double r = 0, g = 0, b = 0;
  es2806(&table, &red, &r, &g, &b);
  EXPECT_EQ(r, 1.0);
  EXPECT_EQ(g, 0.0);
  // A table made by clr000 carries cdcom words 189 down to 175 in records 1 to 15.
  for (int w = 175; w <= 189; ++w) cdcom.word(w) = w;
  const tag_t other = PART_create("colour_legacy_part", PART_UNITS_MM);
  CONTEXT_set_work_part(other);
  const tag_t made = COLOR__find_table_in_part(other);
  ASSERT_NE(made, NULL_TAG) << "made for the new part";
  // Creating the part has already given it a table, which must go first so that the table read
  // below is the one clr000 makes.
  OM_delete_object(OM_ask_object_of_tag(made));
  clr000();
  const tag_t table2 = Table();
  ASSERT_NE(table2, NULL_TAG);
  int value = 0;
  const int first = 1, fifteenth = 15, one = 1;
  rm422(&table2, &COLOR_RECORD_KEY, &first, &COLOR_FIELD_LEGACY, &one, &value);
  EXPECT_EQ(value, 189);
  rm422(&table2, &COLOR_RECORD_KEY, &fifteenth, &COLOR_FIELD_LEGACY, &one, &value);
  EXPECT_EQ(value, 175);
  const int seven = 7, forty_two = 42;
  es2802(&table2, &seven, &forty_two);
  rm422(&table2, &COLOR_RECORD_KEY, &seven, &COLOR_FIELD_LEGACY, &one, &value);
  EXPECT_EQ(value, 42);
  const int name_length = 5;
  const double half = 0.5;
  // Appends a record instead of replacing one: 217 become 218, and the new one lies past the
  // palette's last colour, 216. The name's length is passed beside it.
  es2801(&table2, &name_length, "Extra", &half, &half, &half);
  EXPECT_EQ(rm503(&table2, &COLOR_RECORD_KEY), 218);
  EXPECT_EQ(RM_read_string_element(table2, COLOR_NAME_KEY, 218), "Extra");
  // The fixture's part becomes the work part again before the other one is closed, so the work
  // part is never a closed part.
  CONTEXT_set_work_part(part_);
  PART_close(other);
}

TEST_F(ColourTable, OverrideModeAnswersFromItsOwnPaletteAndLeavesThePartAlone) {
  COLOR_clr_data_t* palette = COLOR_create_table();
  COLOR_copy_palette_by_type(palette, COLOR_PALETTE_BUILT_IN);
  // Colour 5 is made to differ from the part's in value and name, so each answer below shows which
  // palette it came from.
  palette[5].rgb[0] = 0.0;
  palette[5].name[0] = '\0';
  const double part_red = Field(6, COLOR_FIELD_RED);
  EXPECT_EQ(Label(5, 2), "5 (Medium Yellow)");
  ASSERT_TRUE(COLOR_set_override_mode("override.cdf", palette));
  EXPECT_TRUE(COLOR_ask_in_override());
  char* label = nullptr;
  COLOR__ask_current_palette_with_name(&label);
  EXPECT_STREQ(label, "Override CDF: override.cdf");
  SM_free(label);
  double rgb[3];
  COLOR_ask_color_value(5, rgb);
  EXPECT_EQ(rgb[0], 0.0);
  EXPECT_EQ(Label(5, 2), "5") << "in override mode the label is the number";
  const double grey[3] = {0.5, 0.5, 0.5};
  int refreshes = DISPLAY_ask_refresh_count();
  // The setter succeeds in override mode but changes the override palette, so record 6 must still
  // hold the red read before the mode was set.
  ASSERT_TRUE(COLOR_set_color_value(5, grey));
  EXPECT_EQ(Field(6, COLOR_FIELD_RED), part_red) << "the part's table is not written";
  EXPECT_GT(DISPLAY_ask_refresh_count(), refreshes) << "but the override palette's change is redrawn";
  // Counted again so that the redraw caused by leaving the mode is told apart from the one caused
  // by the setter.
  refreshes = DISPLAY_ask_refresh_count();
  COLOR_unset_override_mode();
  EXPECT_GT(DISPLAY_ask_refresh_count(), refreshes);
  COLOR_ask_color_value(5, rgb);
  EXPECT_EQ(rgb[0], part_red);
  SM_free(palette);
}

// The part's palette keeps in step with its records whatever the mode: a colour set in the part
// while override mode is on is not lost when it ends, and undoing a change to the part leaves the
// override palette alone.
TEST_F(ColourTable, ThePartsPaletteAndTheOverridePaletteKeepApart) {
  COLOR_clr_data_t* override_palette = COLOR_create_table();
  COLOR_copy_palette_by_type(override_palette, COLOR_PALETTE_BUILT_IN);
  ASSERT_TRUE(COLOR_set_override_mode("override.cdf", override_palette));
  const double forest[3] = {0, 0.5, 0};
  // Unlike COLOR_set_color_value, this call reaches the part's palette even while override mode is
  // on.
  UICO_set_color(40, UICO_MODEL_RGB, "Forest", forest);
  COLOR_unset_override_mode();
  EXPECT_NEAR(DISPLAY_ask_color_table(part_)[40].rgb[1], 0.5, 1e-4);
  const double grey[3] = {0.5, 0.5, 0.5};
  ASSERT_TRUE(COLOR_set_color_value(41, grey));
  // Record 41 is colour 40, the one set during override mode, not the colour 41 just changed. Had
  // the part's palette missed the earlier change, writing it out now would put the old green back.
  EXPECT_NEAR(Field(41, COLOR_FIELD_GREEN), 0.5, 1e-4) << "the next change keeps the colour set before";
  EXPECT_EQ(Label(40, 3), "Forest");

  double before[3];
  COLOR_ask_color_value(5, before);
  // The override palette's colour 5 differs from the part's, so an undo writing into the wrong
  // palette shows.
  override_palette[5].rgb[0] = 0.9;
  override_palette[5].rgb[1] = 0.2;
  override_palette[5].rgb[2] = 0.3;
  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, "part colour");
  const double teal[3] = {0.1, 0.5, 0.6};
  ASSERT_TRUE(COLOR_set_color_value(5, teal));
  // The order matters: the colour is changed in the part first and override mode is entered after
  // it, so the undo has to restore the part while another palette is the current one.
  ASSERT_TRUE(COLOR_set_override_mode("override.cdf", override_palette));
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  COLOR_clr_data_t* copy = COLOR_create_table();
  // Fills the caller's palette and returns the override's name, which the caller frees. Outside
  // override mode it returns null.
  char* name = COLOR_ask_override_data(copy);
  ASSERT_NE(name, nullptr);
  SM_free(name);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(copy[5].rgb[c], override_palette[5].rgb[c]) << c;
  COLOR_unset_override_mode();
  double rgb[3];
  COLOR_ask_color_value(5, rgb);
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(rgb[c], before[c], 1e-4) << "the part's colour is put back from its records";
  SM_free(copy);
  SM_free(override_palette);
}

TEST_F(ColourTable, CurrentPaletteCopiesAndTheirLabels) {
  char* label = nullptr;
  // This is the part's live palette and must not be freed, unlike the label and the copy from
  // COLOR_ask_current_cdf, which belong to the caller.
  COLOR_clr_data_t* current = COLOR__ask_current_palette_with_name(&label);
  EXPECT_EQ(current, DISPLAY_ask_color_table(part_));
  EXPECT_STREQ(label, "Part CDF");
  SM_free(label);
  COLOR_clr_data_t* copy = COLOR_ask_current_cdf(&label);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, current);
  EXPECT_STREQ(copy[186].name, "Red");
  SM_free(label);
  COLOR_copy_preferred_palette(copy);
  EXPECT_EQ(copy[0].rgb[0], 0.8235294) << "no customer palette: the built-in one";
  EXPECT_EQ(COLOR_ask_override_data(copy), nullptr);
  EXPECT_EQ(COLOR_ask_customer_default_name(), nullptr);
  // Without a work part the fallback palette answers, under the system file's label.
  CONTEXT_set_work_part_quiet(NULL_TAG);
  COLOR_clr_data_t* fallback = COLOR__ask_current_palette_with_name(&label);
  EXPECT_NE(fallback, current);
  EXPECT_STREQ(label, "System color definition file");
  SM_free(label);
  CONTEXT_set_work_part(part_);

  char line[COLOR_CDF_LINE_MAX + 1];
  // Slots end at 59. The bad slot is put in the copy, so the part's palette is not touched.
  copy[3].favorite = 75;
  try {
    COLOR_format_table_string(copy, 3, line);
    ADD_FAILURE() << "a slot past 59 is refused at checking level 1";
  } catch (const Kora::Error::Exception& e) {
    EXPECT_EQ(e.askCode(), COLOR_ERR_UNEXPECTED);
  }
  try {
    COLOR_format_table_string(copy, 217, line);
    ADD_FAILURE() << "colour 217 is outside the palette";
  } catch (const Kora::Error::Exception& e) {
    EXPECT_EQ(e.askCode(), COLOR_ERR_UNEXPECTED);
  }
  SM_free(copy);
  // clr033 takes the system colour from this word and puts it in common word 1, the word clr008
  // fills from the display.
  acom.word(1124) = 42;
  clr033();
  EXPECT_EQ(clrcom.word(1), 42);
}

// With a graduated background and no customer file, a new table's colour 0 is the graduated
// background's first colour.
TEST_F(ColourTable, TheGraduatedBackgroundGivesANewTableItsColourZero) {
  // These colours and the settings below outlive the parts made here, so they are saved now and
  // put back at the end.
  double before[4][3];
  DISPLAY_get_default_graduated_color(before);
  // Each row has its own values, so the colour read back names its row: row 0 is the shaded
  // background's first colour and row 2 the wireframe's.
  const double graduated[4][3] = {{0.1, 0.2, 0.3}, {0.9, 0.9, 0.9}, {0.6, 0.5, 0.4}, {0.8, 0.8, 0.8}};
  DISPLAY_set_default_graduated_color(graduated);
  PMAN_set_builtin("QK_default_wire_background_type", "0");
  // Colour 0 is settled when the table is made, so each setting needs a new part. Field reads the
  // work part's table, which is the new part's.
  const tag_t wire = PART_create("colour_wire_part", PART_UNITS_MM);
  EXPECT_EQ(Field(1, COLOR_FIELD_RED), graduated[2][0]) << "a wireframe background alone: its own colour";
  EXPECT_EQ(Field(1, COLOR_FIELD_BLUE), graduated[2][2]);
  PMAN_set_builtin("QK_default_shaded_background_type", "0");
  const tag_t shaded = PART_create("colour_shaded_part", PART_UNITS_MM);
  EXPECT_EQ(Field(1, COLOR_FIELD_RED), graduated[0][0]) << "the shaded background first";
  EXPECT_EQ(Field(1, COLOR_FIELD_BLUE), graduated[0][2]);
  PMAN_set_builtin("QK_default_wire_background_type", "1");
  // The shaded type is still "0" here, so it is the file name alone that turns the graduated
  // colour off.
  PMAN_set_builtin("QK_default_cdf_file", "colours.cdf");
  const tag_t named = PART_create("colour_named_part", PART_UNITS_MM);
  EXPECT_EQ(Field(1, COLOR_FIELD_RED), 0.8235294) << "a customer file keeps the palette's background";
  PMAN_set_builtin("QK_default_cdf_file", "");
  PMAN_set_builtin("QK_default_shaded_background_type", "1");
  DISPLAY_set_default_graduated_color(before);
  CONTEXT_set_work_part(part_);
  PART_close(wire);
  PART_close(shaded);
  PART_close(named);
}

TEST_F(ColourTable, TheTableIsFiledWithThePart) {
  const double olive[3] = {0.4, 0.45, 0.1};
  ASSERT_TRUE(COLOR_set_color_value(30, olive));
  ASSERT_TRUE(COLOR_set_color_name(30, Kora::UString("Olive Drab")));
  const std::string file = FileName("coloured.prt");
  ASSERT_EQ(PART_save(part_, file.c_str()), 0) << PART_FILES_ask_last_failure().message;
  PART_close(part_);
  // The closed part's tag is dead. Clearing it keeps the fixture from using it if a check below
  // ends the test early.
  part_ = NULL_TAG;
  tag_t part = NULL_TAG;
  ASSERT_EQ(PART_open(file.c_str(), &part), 0) << PART_FILES_ask_last_failure().message;
  CONTEXT_set_work_part(part);
  const COLOR_clr_data_t* palette = DISPLAY_ask_color_table(part);
  ASSERT_NE(palette, nullptr) << "read when the part was opened";
  EXPECT_STREQ(palette[30].name, "Olive Drab");
  // Compared exactly: the value must come through the file without any rounding.
  EXPECT_EQ(palette[30].rgb[1], 0.45);
  EXPECT_EQ(COLOR_ask_color_index_by_name("Olive Drab"), 30);
  // Hands the reopened part to the fixture in place of the one closed above.
  part_ = part;
}

}  // namespace
}  // namespace colour_test
