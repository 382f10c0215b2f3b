// The font services over a part's table: adding against the host's font list, free slots and the
// full table, replacing, making a number valid, merging tables of two parts, mapping one font
// across parts, clearing unused fonts, defaults, font references and the module's start-up.
#include <kora/annot_fonts.h>
#include <kora/context.h>
#include <kora/drawings.h>
#include <kora/error.h>
#include <kora/legacy_commons.h>
#include <kora/part.h>
#include <kora/part_files.h>
#include <kora/part_state.h>
#include <kora/syslog.h>
#include <kora/undo.h>
#include <kora/update_log.h>

#include "font_fixture.h"

namespace font_test {
namespace {

using Kora::UString;
using records_test::ErrorCodeOf;
using Strings = std::vector<std::string>;

// Drives the QKFONT services over real font files and parts, and checks both the codes they answer
// and the table they leave behind. Most tests write font files, restart the module, add fonts
// through Add and read the result back with Names and TypeOf. Services take font numbers from 1,
// while GetFontElem and SetFontElem take indexes from 0. Tests with several parts also depend on
// which part is the work or display part, since the drafting words in cdcom and some look-ups
// follow it.
class FontServices : public FontFixture {
 protected:
  // Folds the two answers into one value: a font number when the status is 0, otherwise the status
  // negated. Adding to a full table thus reads as -QKFONT_ERR_NOT_FOUND. Without a table argument
  // the font goes to the fixture's own table.
  int Add(const char* name, QKFONT_font_type_t type = QKFONT_QV, tag_t fte = NULL_TAG) {
    int number = -1;
    const int status = QKFONT_add_font(UString(name), type, fte != NULL_TAG ? fte : fte_, &number);
    return status != 0 ? -status : number;
  }
  QKFONT_font_type_t TypeOf(int number, tag_t fte = NULL_TAG) {
    // The status of the query is dropped, so the type starts as EMPTY and a failed look-up cannot
    // return an uninitialised value.
    QKFONT_font_type_t type = QKFONT_EMPTY;
    QKFONT_ask_font_type(number, fte != NULL_TAG ? fte : fte_, &type);
    return type;
  }
};

TEST_F(FontServices, AddingFindsTheFontByNameAndTypeOrTakesTheListsSpelling) {
  AddStrokeFont("Slant");
  // SetUp has already started the module with blockfont alone; the restart makes it list Slant as
  // well.
  StartModule();
  EXPECT_EQ(Add("blockfont"), 1);
  EXPECT_EQ(Add("BlockFont"), 1) << "the same font, another case";
  EXPECT_EQ(Add("BlockFont", QKFONT_ANY), 1);
  EXPECT_EQ(Add("blockfont", QKFONT_STANDARD), -QKFONT_ERR_NOT_FOUND) << "no such family";
  EXPECT_EQ(Add("slant"), 2);
  EXPECT_EQ(Names(), (Strings{"blockfont", "Slant"})) << "stored as the directory lists it";
  EXPECT_EQ(Add("nosuchfont"), -QKFONT_ERR_NOT_FOUND);
  EXPECT_EQ(Add("slant2", QKFONT_EMPTY), -QKFONT_ERR_BAD_TYPE);
  // part_ is a live tag, but of a part and not of a font table, so the service has to check what
  // the tag stands for.
  EXPECT_EQ(Add("slant", QKFONT_QV, part_), -QKFONT_ERR_NO_TABLE) << "a tag of no table";
  EXPECT_EQ(Table()->GetNumFonts(), 2);
  ASSERT_NE(Kora::Qkfont::FindRecord(UString("slant")), nullptr) << "a stroke font joins the cache";
}

TEST_F(FontServices, AnyTypeTakesAStrokeFontFirstThenAFamily) {
  AddStandardFont("serif", "SerifFamily", "Serif");
  AddStrokeFont("Serif");
  StartModule();
  // Both the stroke font Serif and the family displayed as Serif answer to this name; with ANY the
  // stroke font wins. SerifFamily below matches no stroke font, so the same type falls through to
  // the family and takes number 2.
  EXPECT_EQ(Add("serif", QKFONT_ANY), 1);
  EXPECT_EQ(TypeOf(1), QKFONT_QV);
  EXPECT_EQ(Add("SerifFamily", QKFONT_ANY), 2);
  EXPECT_EQ(TypeOf(2), QKFONT_STANDARD);
  EXPECT_EQ(Names()[1], "Serif") << "a family reads by its display name";
  // The family is found again by either of its names, and not added twice.
  EXPECT_EQ(Add("SerifFamily", QKFONT_STANDARD), 2);
  EXPECT_EQ(Add("serif", QKFONT_STANDARD), 2);
  EXPECT_EQ(QKFONT_ask_font_number(UString("SerifFamily"), fte_), 2);
  EXPECT_EQ(Table()->GetNumFonts(), 2);
}

TEST_F(FontServices, AClearedSlotIsTakenFirstAndAFullTableRefuses) {
  AddStrokeFont("a");
  AddStrokeFont("b");
  AddStrokeFont("c");
  StartModule();
  for (const char* name : {"blockfont", "a", "b", "c"}) Add(name);
  // Sixteen blanks with type EMPTY are what a cleared font looks like. Slot 3 held the only b, so
  // adding b again must reuse 3 and not append number 5.
  Table()->EditFont(3, UString(std::string(16, ' ')), QKFONT_EMPTY);
  EXPECT_EQ(Add("b"), 3);
  // A slot that lost its entry is free too, and what is added there is kept.
  Table()->SetFontElem(1, nullptr);
  // Index 1 is font number 2, which held a. With that entry gone a is no longer in the table, and
  // it goes back into the hole at 2.
  EXPECT_EQ(Add("a"), 2);
  EXPECT_EQ(Table()->GetFontName(2).str(), "a");

  // Fills the table to its limit with c, so that no number is left to append.
  for (int n = Table()->GetNumFonts() + 1; n <= QKFONT_MAX_FONTS; ++n) Table()->AddFont(n, UString("c"), QKFONT_QV);
  // Overwrites the last b. Now b is neither in the table nor has a free slot, and the add is
  // refused with the count unchanged.
  Table()->EditFont(3, UString("a"), QKFONT_QV);
  EXPECT_EQ(Add("b"), -QKFONT_ERR_NOT_FOUND);
  EXPECT_EQ(Table()->GetNumFonts(), QKFONT_MAX_FONTS);
}

TEST_F(FontServices, MakingANumberValidFillsUpToItOrRefusesFarNumbers) {
  for (int n = 1; n <= 20; ++n) Table()->AddFont(n, UString("blockfont"), QKFONT_QV);
  // From 20 fonts a jump to 150 is refused and adds nothing, whereas the jump to 60 further down
  // is accepted.
  EXPECT_FALSE(QKFONT_make_font_valid(150, QKFONT_QV, fte_));
  EXPECT_EQ(Table()->GetNumFonts(), 20);
  EXPECT_FALSE(QKFONT_make_font_valid(-1, QKFONT_QV, fte_));
  EXPECT_TRUE(QKFONT_make_font_valid(0, QKFONT_QV, fte_));
  // Numbers 21 to 59 become EMPTY fonts and only 60 receives the default stroke font, so the
  // number asked for is the one made usable.
  EXPECT_TRUE(QKFONT_make_font_valid(60, QKFONT_QV, fte_));
  EXPECT_EQ(Table()->GetNumFonts(), 60);
  for (int n = 21; n <= 59; ++n) EXPECT_EQ(TypeOf(n), QKFONT_EMPTY) << n;
  EXPECT_EQ(Names()[59], "blockfont");
  EXPECT_EQ(TypeOf(60), QKFONT_QV);
  EXPECT_FALSE(QKFONT_make_font_valid(21, QKFONT_STANDARD, fte_)) << "no default family";
  // Index 21 is font number 22, one of the EMPTY fonts made above; it now has no entry at all. The
  // next call must create one, seen as Names()[21].
  Table()->SetFontElem(21, nullptr);
  EXPECT_TRUE(QKFONT_make_font_valid(22, QKFONT_QV, fte_));
  EXPECT_EQ(Names()[21], "blockfont") << "a slot without an entry is filled, not only answered";
}

TEST_F(FontServices, MergingMapsSourceNumbersOntoTheTarget) {
  AddStrokeFont("a");
  AddStrokeFont("b");
  StartModule();
  const tag_t source_part = NewPart("font_source", 1);
  const tag_t source = QKFONT_establish_fte(source_part);
  // The source holds a as 1 and b as 2, the target only b as 1.
  Add("a", QKFONT_QV, source);
  Add("b", QKFONT_QV, source);
  Add("b");
  bool changed = false;
  std::vector<int> map;
  QKFONT_add_merged_fonts(source, fte_, &changed, map);
  // Entry n - 1 of the map is the target's number for source font n. Source font 2 keeps number 2
  // although the target already has b as 1; source font 1 finds its number held by b and ends up
  // at 3.
  EXPECT_EQ(map, (std::vector<int>{3, 2}));
  EXPECT_TRUE(changed);
  EXPECT_EQ(Names(), (Strings{"b", "b", "a"}));

  // Merging a table into itself gives each font its own number. The flag was left true by the
  // first merge, so it must be written again here.
  QKFONT_add_merged_fonts(source, source, &changed, map);
  EXPECT_EQ(map, (std::vector<int>{1, 2}));
  EXPECT_FALSE(changed);

  const tag_t empty = QKFONT_establish_fte(NewPart("font_empty", 1));
  SYSLOG_clear();
  // The map still holds two numbers from the call before; an empty source has to clear it as well
  // as log the line.
  QKFONT_add_merged_fonts(empty, fte_, &changed, map);
  EXPECT_TRUE(map.empty());
  EXPECT_EQ(SYSLOG_ask_contents(), "Font's are not present in the fte of the part being merged.\n");
}

TEST_F(FontServices, AFontIsCarriedAcrossPartsByName) {
  AddStrokeFont("a");
  StartModule();
  const tag_t other = NewPart("font_other", 1);
  // In part_ blockfont is 1 and a is 2. The other part receives a first, so there the numbers come
  // out the other way round.
  Add("blockfont");
  Add("a");
  EXPECT_EQ(QKFONT_MapFontBetweenParts(part_, other, 2), 1) << "added to the other part";
  EXPECT_EQ(QKFONT_MapFontBetweenParts(part_, other, 2), 1) << "found there now";
  EXPECT_EQ(QKFONT_MapFontBetweenParts(part_, other, 1), 2);
  // Within one part the number is handed back unchecked: 7 returns as 7 though the table has two
  // fonts.
  EXPECT_EQ(QKFONT_MapFontBetweenParts(part_, part_, 7), 7);
  // Without a source part the answer is 0, which is no font's number.
  EXPECT_EQ(QKFONT_MapFontBetweenParts(NULL_TAG, other, 1), 0);
}

TEST_F(FontServices, RemovingUnusedClearsEveryFontNothingNames) {
  for (int n = 1; n <= 8; ++n) Table()->AddFont(n, UString("blockfont"), QKFONT_QV);
  ANNOT_create_annotation(part_, 25, {2});
  // 9 lies past the eight fonts and -1 below the first; neither may mark a font or upset the
  // count.
  ANNOT_create_annotation(part_, 26, {9, -1});
  TABNOT_create_note(part_, 11, {3}, {}, {"plain <F4 text"}, {});
  TABNOT_create_note(part_, 1, {7}, {5}, {}, {});
  DRAWINGS_create_root();
  // Word 248 is one of the four drafting font words (248, 251, 254 and 257); the other three read
  // 1 unless set, so only this one keeps font 6.
  cdcom.word(248) = 6;
  QKFONT_remove_unused(part_);
  // 1 default cell font, 2 annotation, 3 row (subtype 11), 4 cell text, 5 cell, 6 drafting;
  // 7 is a row font of a subtype-1 note, which has no rows, and nothing names 8.
  EXPECT_EQ(Names(), (Strings{"blockfont", "blockfont", "blockfont", "blockfont", "blockfont", "blockfont", "", ""}));
  EXPECT_EQ(TypeOf(7), QKFONT_EMPTY);
  // A cleared font keeps its slot and its entry, so later numbers do not shift. The entry holds
  // blanks, which GetFontName shows as an empty name.
  EXPECT_EQ(Table()->GetFontElem(6)->GetFontNameInternal().str(), std::string(16, ' '));
  // The first existing blockfont is found before the free slots 7 and 8 are considered.
  EXPECT_EQ(Add("blockfont"), 1);
}

TEST_F(FontServices, EachPartsDrawingsRootKeepsItsDraftingFontsAndTheSessionWordsFollowTheWorkPart) {
  // Takes the table as an argument because both parts need the same four fonts, and Table()
  // reaches only the fixture's.
  const auto fill = [](tag_t fte) {
    for (int n = 1; n <= 4; ++n) Kora::OM::TagToTypedPointer<Kora::QKFONT_table>(fte, Kora::QKFONT_tableClassId)
                 ->AddFont(n, UString("blockfont"), QKFONT_QV);
  };
  fill(fte_);
  DRAWINGS_create_root();
  cdcom.word(248) = 3;
  // The new part becomes the work part, so from here the words stand for its fonts and not for
  // part_'s.
  tag_t other = NewPart("font_drafting", PART_UNITS_MM);
  fill(QKFONT_establish_fte(other));
  EXPECT_EQ(cdcom.word(248), 1) << "a work part without a drawings root";
  cdcom.word(248) = 4;
  cdcom.word(257) = 2;
  ASSERT_NE(DRAWINGS_ask_root(other), NULL_TAG) << "writing the words makes the work part's root";

  // Kept in the test's directory, so TearDown removes the saved part too.
  const std::string file = (dir_ / "drafting_fonts.prt").string();
  ASSERT_EQ(PART_save(other, file.c_str()), 0) << PART_FILES_ask_last_failure().message;
  PART_close(other);
  ASSERT_EQ(PART_open(file.c_str(), &other), 0) << PART_FILES_ask_last_failure().message;
  int fonts[4] = {};
  DRAWINGS_ask_drafting_fonts(DRAWINGS_ask_root(other), fonts);
  // The order is words 248, 251, 254, 257: 4 and 2 were set above, and the two between them keep
  // the default 1.
  EXPECT_EQ(std::vector<int>(fonts, fonts + 4), (std::vector<int>{4, 1, 1, 2})) << "filed with the part";
  // The part must be unmodified just after opening, or the check after the next write would prove
  // nothing.
  ASSERT_FALSE(PART_ask_modified(other));
  CONTEXT_set_work_part(other);
  cdcom.word(254) = 2;
  EXPECT_TRUE(PART_ask_modified(other)) << "a drafting font change is a change to save";

  CONTEXT_set_work_part(part_);
  EXPECT_EQ(cdcom.word(248), 3) << "the words show the new work part's root";
  // The mark comes after word 248 was set to 3 and before word 251 becomes 4, so undoing must take
  // back the second and leave the first.
  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, "drafting fonts");
  cdcom.word(251) = 4;
  QKFONT_remove_unused(other);
  // Closing and reopening the part replaced its objects, so its table is asked for afresh.
  const tag_t other_fte = QKFONT_ask_fte_tag_of_part(other);
  // 1 is the default cell font; 2 and 4 are the other part's drafting fonts, 3 only the work part's.
  EXPECT_EQ(TypeOf(3, other_fte), QKFONT_EMPTY);
  for (int n : {1, 2, 4}) EXPECT_EQ(TypeOf(n, other_fte), QKFONT_QV) << n;
  QKFONT_remove_unused(part_);
  // With words 3, 4, 1, 1 the work part keeps fonts 1, 3 and 4; font 2 is used only in the other
  // part and is cleared here.
  EXPECT_EQ(Names(), (Strings{"blockfont", "", "blockfont", "blockfont"}));

  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  EXPECT_EQ(cdcom.word(251), 1) << "undone with the part";
  EXPECT_EQ(cdcom.word(248), 3);
}

TEST_F(FontServices, AnAnnotationsTextEscapesKeepTheirFontsAndFollowTheMap) {
  for (int n = 1; n <= 4; ++n) Table()->AddFont(n, UString("blockfont"), QKFONT_QV);
  // No font numbers are attached to the annotation; font 3 is named by its text alone.
  const tag_t annotation = ANNOT_create_annotation(part_, 25, {}, {"<F3 x"});
  const tag_t note = TABNOT_create_note(part_, 1, {}, {}, {"a<F2b<F12"}, {});
  DRAWINGS_create_root();
  QKFONT_remove_unused(part_);
  // 1 is the default cell font, 2 the note's text, 3 the annotation's text only.
  EXPECT_EQ(Names(), (Strings{"blockfont", "blockfont", "blockfont", ""})) << "fonts only texts name are kept";

  // Entry n - 1 is the new number of font n, so the 3 in the text becomes 5. The number is written
  // as given, though the table has only four fonts.
  QKFONT_map_entity(annotation, {1, 1, 5});
  // Font 2 becomes 7. The map has two entries, so the 12 has none and its escape must be left
  // alone, not read past the end.
  QKFONT_map_entity(note, {1, 7});
  Kora::UString line;
  bool more = true;
  // du133 takes its arguments by pointer to int, hence the tag copied into an int variable.
  const int object = static_cast<int>(annotation), selector = 0;
  du133(&object, &selector, &line, &more);
  EXPECT_EQ(line.str(), "<F5 x");
  EXPECT_EQ(ANNOT_ask_fonts_of_part(part_), (std::vector<int>{5}));
  auto* tabular = Kora::OM::TagToTypedPointer<Kora::TABNOT_note>(note, Kora::TABNOT_noteClassId);
  EXPECT_EQ(std::string(tabular->m_cellTexts.GetText(0)), "a<F7b<F12") << "numbers outside the map stay";
}

TEST_F(FontServices, ReplacingRewritesAFontAndRedrawsAnnotations) {
  AddStrokeFont("a");
  StartModule();
  Add("blockfont");
  const tag_t note = ANNOT_create_annotation(part_, 25, {1});
  // Replacing stores the caller's spelling, unlike adding, which takes the spelling of the
  // directory.
  EXPECT_EQ(QKFONT_replace_font(UString("A"), QKFONT_QV, 1, fte_), 0);
  EXPECT_EQ(Names(), (Strings{"A"})) << "the name as passed";
  EXPECT_TRUE(UPDATE_is_object_logged(note));
  // A number past the table and an unknown name give the same code, and neither changes the table.
  EXPECT_EQ(QKFONT_replace_font(UString("a"), QKFONT_QV, 2, fte_), QKFONT_ERR_NOT_FOUND);
  EXPECT_EQ(QKFONT_replace_font(UString("zz"), QKFONT_QV, 1, fte_), QKFONT_ERR_NOT_FOUND);
  EXPECT_EQ(QKFONT_replace_font(UString("a"), QKFONT_EMPTY, 1, fte_), QKFONT_ERR_BAD_TYPE);
  // A missing table is raised as an error, where the refusals above come back as a status; so this
  // call needs ErrorCodeOf.
  EXPECT_EQ(ErrorCodeOf([] { QKFONT_replace_font(UString("a"), QKFONT_QV, 1, NULL_TAG); }), QKFONT_ERR_NO_TABLE);
  EXPECT_EQ(Names(), (Strings{"A"}));
}

TEST_F(FontServices, DefaultsFirstValidFontAndLookUps) {
  QKFONT_font_type_t type = QKFONT_QV;
  EXPECT_EQ(QKFONT_ask_default_font(&type).str(), "blockfont");
  type = QKFONT_ANY;
  EXPECT_EQ(QKFONT_ask_default_font(&type).str(), "blockfont");
  EXPECT_EQ(type, QKFONT_QV) << "no default family";
  type = QKFONT_EMPTY;
  EXPECT_EQ(QKFONT_ask_default_font(&type).str(), "");

  AddStandardFont("sans", "SansFamily", "Sans");
  // The setting holds the display name, but the default is answered by family name. Once it is
  // set, ANY prefers the family to the stroke font.
  PMAN_set_builtin("Text_FontFamily", "Sans");
  type = QKFONT_ANY;
  EXPECT_EQ(QKFONT_ask_default_font(&type).str(), "SansFamily");
  EXPECT_EQ(type, QKFONT_STANDARD);

  UString name;
  type = QKFONT_QV;
  // The table is still empty, so 4 names no font and blockfont is added as number 1. Asked for 1
  // just after, the service returns it as it stands.
  EXPECT_EQ(QKFONT_ask_first_valid_font(fte_, 4, &name, &type), 1) << "the default stroke font added";
  EXPECT_EQ(name.str(), "blockfont");
  EXPECT_EQ(QKFONT_ask_first_valid_font(fte_, 1, &name, &type), 1);
  type = QKFONT_STANDARD;
  const int family = QKFONT_ask_first_valid_font(fte_, 7, &name, &type);
  EXPECT_EQ(name.str(), "SansFamily");
  const int count = Table()->GetNumFonts();
  // The type is passed by pointer and may be rewritten by the call, so it is set again before the
  // second request.
  type = QKFONT_STANDARD;
  EXPECT_EQ(QKFONT_ask_first_valid_font(fte_, 7, &name, &type), family) << "the default family is added once";
  EXPECT_EQ(Table()->GetNumFonts(), count);
  EXPECT_EQ(QKFONT_ask_font_number(UString("BLOCKFONT"), fte_), 1);
  EXPECT_EQ(QKFONT_ask_font_number(UString("none"), fte_), 0);
  const char* names[] = {"x", "BlockFont"};
  // The answer is an index into the list from 0, with -1 for no match: blockfont is the second
  // name, found whatever its case.
  EXPECT_EQ(QKFONT_find_font_in_list(1, names, 2, fte_), 1);
  EXPECT_EQ(QKFONT_find_font_in_list(1, std::vector<Kora::Vuvorov::FontList::Font>{{UString("blockfont"), QKFONT_STANDARD}},
                                     fte_),
            -1)
      << "the type must match too";
  EXPECT_EQ(QKFONT_find_font_in_list(2, std::vector<UString>{UString("")}, fte_), -1);
  // TearDown resets only the font directory, so a default family left set here would reach later
  // tests.
  PMAN_set_builtin("Text_FontFamily", "");
}

TEST_F(FontServices, StandardFontReferencesNeedATableAFamilyAndAFile) {
  AddStandardFont("sans", "SansFamily", "Sans", "Bold");
  Kora::Vuvorov::FontRef* ref = nullptr;
  // Font 0 is accepted even while the table is empty.
  EXPECT_EQ(QKFONT_GetFontRefFromIndexAndStyle(0, UString(), &ref), 0);
  Add("blockfont");
  ASSERT_EQ(Add("Sans", QKFONT_STANDARD), 2);
  // Font 1 is a stroke font, and a reference can be had only for a standard one.
  EXPECT_EQ(QKFONT_GetFontRefFromIndexAndStyle(1, UString(), &ref), QKFONT_ERR_BAD_NUMBER);
  EXPECT_EQ(QKFONT_GetFontRefFromIndexStyleAndLayout(2, UString(), static_cast<Kora::Vuvorov::FontList::LayoutType>(3),
                                                     &ref),
            QKFONT_ERR_BAD_LAYOUT);
  // The family has just a Bold file, so the Italic asked for is not there and the reference falls
  // back to that file.
  EXPECT_EQ(QKFONT_GetFontRefFromIndexStyleAndLayout(2, UString("Italic"), Kora::Vuvorov::FontList::Complex, &ref), 0)
      << "the host's style names are tried in turn";
  ASSERT_NE(ref, nullptr);
  EXPECT_EQ(ref->File().str(), (dir_ / "sans.sfd").string());
  // References read the root (display) part's table, the standard-font check the work part's.
  const tag_t bare = PART_create("font_bare_part", PART_UNITS_MM);
  CONTEXT_set_work_part(bare);
  CONTEXT_set_display_part(part_);
  ASSERT_EQ(QKFONT_ask_fte_tag_of_part(bare), NULL_TAG);
  EXPECT_EQ(QKFONT_GetFontRefFromIndexAndStyle(2, UString(), &ref), 0) << "the root part's table, whatever the work part";
  EXPECT_EQ(ErrorCodeOf([] { QKFONT_ValidateStandardFontIndex(2); }), QKFONT_ERR_NO_TABLE);
  EXPECT_EQ(ErrorCodeOf([] { QKFONT_ValidateStandardFontIndex(0); }), 0) << "font 0 needs no table";
  CONTEXT_set_work_part(part_);
  std::filesystem::remove(dir_ / "sans.sfd");
  // The family must still exist for the look-up to get as far as its files; a description with the
  // style Odd keeps it listed but gives no usable file.
  AddStandardFont("sans2", "SansFamily", "Sans", "Odd");
  EXPECT_EQ(QKFONT_GetFontRefFromIndexAndStyle(2, UString(), &ref), QKFONT_ERR_NO_FILE);
  EXPECT_EQ(ref, nullptr);

  EXPECT_EQ(ErrorCodeOf([] { QKFONT_ValidateStandardFontIndex(1); }), QKFONT_ERR_BAD_NUMBER);
  // The number check passes for font 2 although its reference has just failed: it does not ask for
  // a file of a usable style.
  EXPECT_EQ(ErrorCodeOf([] { QKFONT_ValidateStandardFontIndex(2); }), 0);

  // A root part without a font table has no fonts to refer to, though the work part has one.
  CONTEXT_set_display_part(bare);
  CONTEXT_set_work_part(part_);
  EXPECT_EQ(QKFONT_GetFontRefFromIndexAndStyle(2, UString(), &ref), QKFONT_ERR_NO_TABLE)
      << "the work part's table is not the root part's";
  EXPECT_EQ(ref, nullptr);
  CONTEXT_set_display_part(NULL_TAG);
  EXPECT_EQ(QKFONT_GetFontRefFromIndexAndStyle(2, UString(), &ref), QKFONT_ERR_NO_TABLE) << "no root part";
  // Puts part_ back on display before the bare part is closed, so the display part is not the one
  // going away.
  CONTEXT_set_display_part(part_);
  PART_close(bare);
}

TEST_F(FontServices, StartUpRefusesStrokeFontsThatDifferOnlyByCase) {
  // The two names are separate files only where the file system tells case apart.
  AddStrokeFont("Block");
  AddStrokeFont("block");
  // Only the reset is done here, not StartModule, so that the start itself runs inside ErrorCodeOf
  // and its error is caught.
  Kora::Qkfont::ResetModuleForTests();
  EXPECT_EQ(ErrorCodeOf([] { QKFONT_init_module(); }), QKFONT_ERR_CASE_DUPLICATES);
  // The refusal comes before the default font's record is made: the cache stays empty and the
  // module unstarted, so start-up runs whole once the files are mended.
  EXPECT_EQ(Kora::Qkfont::DefaultRecord(), nullptr);
  std::filesystem::remove(dir_ / "Block.cfn");
  QKFONT_init_module();
  ASSERT_NE(Kora::Qkfont::DefaultRecord(), nullptr);
  EXPECT_EQ(Kora::Qkfont::DefaultRecord()->name.str(), "blockfont");
  EXPECT_EQ(ERROR_decode(1855004), "Bad binary file");
}

TEST_F(FontServices, ConvertingLowersStrokeFontNamesUnderATransientModification) {
  AddStandardFont("sans", "SansFamily", "Sans");
  // AddFont on the table stores the name as given. The add service would have taken the
  // directory's spelling and left nothing to lower.
  Table()->AddFont(1, UString("BlockFont"), QKFONT_QV);
  Table()->AddFont(2, UString("Sans"), QKFONT_STANDARD);
  QKFONT_convert_fte(part_);
  EXPECT_EQ(Names(), (Strings{"blockfont", "Sans"}));
  EXPECT_FALSE(PART_ask_transient_modification(part_));
}

TEST_F(FontServices, AStrokeFontOpensItsFileWhateverTheCaseOfItsName) {
  StrokeFont slant;
  // A value of its own, by which this file's header can be told from that of blockfont.
  slant.top = 33;
  AddStrokeFont("Slant", slant);
  StartModule();
  ASSERT_EQ(Add("Slant"), 1);
  // After this the table says slant while the file is still Slant.cfn. The restart below empties
  // the cache, so the header has to be read from the file by the lowered name.
  QKFONT_convert_fte(part_);
  ASSERT_EQ(Names(), (Strings{"slant"}));
  StartModule();
  EXPECT_EQ(QKFONT_ask_font_header(1, fte_).cell_top, 33) << "the file's own header, not the default font's";
  ASSERT_NE(Kora::Qkfont::FindRecord(UString("slant")), nullptr);
  EXPECT_EQ(Kora::Qkfont::FindRecord(UString("slant"))->font_found, 1);
}

TEST_F(FontServices, TheDefaultStrokeFontComesFromTheEnvironment) {
  // The variable has to be set before the module starts, and SetUp has already started it once. No
  // Slant file exists in the directory, yet the name is taken as it is.
  Kora::Qkfont::ResetModuleForTests();
  setenv("QKII_CHARACTER_FONT_DEFAULT", "Slant", 1);
  QKFONT_init_module();
  QKFONT_font_type_t type = QKFONT_QV;
  EXPECT_EQ(QKFONT_ask_default_font(&type).str(), "Slant");
  EXPECT_EQ(Kora::Qkfont::DefaultRecord()->name.str(), "Slant");
  unsetenv("QKII_CHARACTER_FONT_DEFAULT");
}

}  // namespace
}  // namespace font_test
