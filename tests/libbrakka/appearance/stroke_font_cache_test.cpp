// The stroke font cache over font files of the test's directory: open files kept to four besides
// the default font's, the 16 KB window read only for characters outside it, stroke data and
// widths, fonts missing from the directory, the text length, the pattern display, closing and the
// font library list.
#include <kora/cfi.h>
#include <kora/cgm_text.h>
#include <kora/error.h>
#include <kora/mach.h>
#include <kora/syslog.h>

#include <cstring>
#include <fstream>

#include "font_fixture.h"

namespace font_test {
namespace {

using Kora::UString;
using Kora::Qkfont::FindRecord;
using Kora::Qkfont::WindowReadCount;
using records_test::ErrorCodeOf;

// Glyph positions are byte offsets written as sectors plus a remainder: 15 * kSector + 8 is byte
// 15368.
constexpr int kSector = 1024;

class StrokeFontCache : public FontFixture {
 protected:
  // The font is appended one past the last, so the new count is also its number, which the QKFONT_
  // calls take. The first font of an empty table gets 1.
  int AddToTable(const char* name, QKFONT_font_type_t type = QKFONT_QV) {
    Table()->AddFont(Table()->GetNumFonts() + 1, UString(name), type);
    return Table()->GetNumFonts();
  }
  // Tells three outcomes apart: the strokes, an empty list for null with count 0, and -999 for
  // null with another count. As count starts at -1, a call that writes nothing also ends as -999
  // and can't pass for "no strokes".
  std::vector<int> Strokes(unsigned short character, int number) {
    int* strokes = nullptr;
    int count = -1;
    QKFONT_ask_stroke_data(character, fte_, number, &strokes, &count);
    if (strokes == nullptr) return count == 0 ? std::vector<int>{} : std::vector<int>{-999};
    return std::vector<int>(strokes, strokes + count);
  }
};

TEST_F(StrokeFontCache, AtMostFourFilesStayOpenBesideTheDefaultFontsAndTheLeastUsedGoes) {
  for (const char* name : {"f1", "f2", "f3", "f4", "f5"}) AddStrokeFont(name);
  StartModule();
  for (const char* name : {"f1", "f2", "f3", "f4", "f5"}) AddToTable(name);
  // Asking for the header is what opens a font's file. After four of them the limit is reached,
  // with no file closed yet.
  for (int n = 1; n <= 4; ++n) QKFONT_ask_font_header(n, fte_);
  EXPECT_EQ(Kora::Qkfont::CountOpenFilesBesideDefault(), 4);
  // f3 is the one drawn least.
  for (int n : {1, 1, 2, 4}) EXPECT_EQ(Strokes('A', n), (std::vector<int>{11, 12}));
  // The fifth file needs a place. By now font 1 was drawn twice, 2 and 4 once and 3 not at all, so
  // f3 has to go.
  QKFONT_ask_font_header(5, fte_);
  EXPECT_EQ(Kora::Qkfont::CountOpenFilesBesideDefault(), 4);
  // A chan of -1 means closed and 0 or more means open; a file that failed has -2, as later tests
  // show.
  EXPECT_EQ(FindRecord(UString("f3"))->chan, -1);
  for (const char* name : {"f1", "f2", "f4", "f5"}) EXPECT_GE(FindRecord(UString(name))->chan, 0) << name;
  EXPECT_EQ(Strokes('A', 3), std::vector<int>{}) << "a closed file gives no strokes";
  // Drawing doesn't reopen a file, asking for the header does. The count stays at four, so another
  // font gives up its place for f3.
  QKFONT_ask_font_header(3, fte_);
  EXPECT_EQ(Strokes('A', 3), (std::vector<int>{11, 12})) << "reopened on demand";
  EXPECT_EQ(Kora::Qkfont::CountOpenFilesBesideDefault(), 4);

  QKFONT_close_all();
  // Closing resets the window's sector along with the channel, so no record still claims to hold
  // data of a file that is closed.
  for (const char* name : {"blockfont", "f1", "f3", "f5"}) {
    EXPECT_EQ(FindRecord(UString(name))->chan, -1) << name;
    EXPECT_EQ(FindRecord(UString(name))->local_data_sector, -1) << name;
  }
}

TEST_F(StrokeFontCache, TheWindowServesThirteenSectorsOnAndIsReadAgainBeyond) {
  StrokeFont font;
  // Glyph data in this font are a metrics word, the stroke count and then the strokes. The sectors
  // 2, 15 and 16 put B 13 and C 14 sectors after A.
  font.glyphs = {{'A', 2 * kSector, {MetricsWord(7, 1, 1), 2, 11, 12}},
                 {'B', 15 * kSector + 8, {MetricsWord(5, 1, 1), 1, 21}},
                 {'C', 16 * kSector, {MetricsWord(5, 1, 1), 1, 31}}};
  AddStrokeFont("window", font);
  StartModule();
  const int n = AddToTable("window");
  QKFONT_ask_font_header(n, fte_);
  // The counter is cumulative, and this start is taken after the header was asked, so reads made
  // while opening the file don't count.
  const int reads = WindowReadCount();
  EXPECT_EQ(Strokes('A', n), (std::vector<int>{11, 12}));
  EXPECT_EQ(WindowReadCount(), reads + 1);
  EXPECT_EQ(Strokes('B', n), std::vector<int>{21});
  EXPECT_EQ(WindowReadCount(), reads + 1) << "13 sectors on: no read";
  // A window of 16 sectors from sector 2 would still reach sector 17, yet C in sector 16 causes a
  // read: the limit is on how far a character starts from the window's start, not on the window's
  // end.
  EXPECT_EQ(Strokes('C', n), std::vector<int>{31});
  EXPECT_EQ(WindowReadCount(), reads + 2) << "14 sectors on: read";
  // The new window begins at the sector of the character that caused the read.
  EXPECT_EQ(FindRecord(UString("window"))->local_data_sector, 16);
  EXPECT_EQ(Strokes('Z', n), std::vector<int>{}) << "not indexed";
}

TEST_F(StrokeFontCache, CharactersWhoseDataLieOutsideTheWindowGiveNoStrokes) {
  StrokeFont font;
  // D's count of 1000 runs past the file's end, into the window's zero fill; E's position is no
  // position in the file. F, late in the window read for A, runs past that window but lies whole
  // in the file.
  std::vector<int> f_data = {MetricsWord(5, 1, 1), 600};
  // The strokes are numbered 1 to 600, so a last value of 600 shows that the run arrived to its
  // end and wasn't filled with zeros.
  for (int i = 0; i < 600; ++i) f_data.push_back(i + 1);
  // F starts at byte 16376 and its 602 words take 2408 bytes, so it ends at 18784, while the
  // window read for A ends at 18432. It starts 13 sectors on, so the starting distance alone would
  // not call for a new read.
  font.glyphs = {{'A', 2 * kSector, {MetricsWord(7, 1, 1), 2, 11, 12}},
                 {'F', 15 * kSector + 1016, f_data},
                 {'D', 18 * kSector + 1016, {MetricsWord(5, 1, 1), 1000}},
                 {'E', -100, {}},
                 // Counts near the largest integer, at a window's start and inside it.
                 {'G', 20 * kSector, {MetricsWord(5, 1, 1), 0x7fffffff}},
                 {'H', 2 * kSector + 64, {MetricsWord(5, 1, 1), 0x7fffffff}}};
  AddStrokeFont("damaged", font);
  StartModule();
  const int n = AddToTable("damaged");
  QKFONT_ask_font_header(n, fte_);
  ASSERT_EQ(Strokes('A', n), (std::vector<int>{11, 12}));
  const std::vector<int> f_strokes = Strokes('F', n);
  ASSERT_EQ(f_strokes.size(), 600u);
  EXPECT_EQ(f_strokes.back(), 600);
  // Asked again after F, so that going back to an earlier sector is covered as well as going
  // forward.
  EXPECT_EQ(Strokes('A', n), (std::vector<int>{11, 12}));
  EXPECT_EQ(Strokes('D', n), std::vector<int>{});
  EXPECT_EQ(Strokes('E', n), std::vector<int>{});
  // With 0x7fffffff strokes, adding the two leading words or multiplying by 4 overflows a 32-bit
  // int. A bounds check that did so could wrap and let the count through.
  EXPECT_EQ(Strokes('G', n), std::vector<int>{});
  EXPECT_EQ(Strokes('H', n), std::vector<int>{});
  // The fields start at 1, so the 0 expected below must have been written by the call.
  QKFONT_metrics_s metrics{1, 1, 1};
  QKFONT_ask_width('E', fte_, n, &metrics);
  EXPECT_EQ(metrics.width, 0);
  EXPECT_EQ(Strokes('A', n), (std::vector<int>{11, 12})) << "the font itself still draws";

  // A character count the file cannot hold marks the font failed before anything is sized by it.
  AddStrokeFont("miscounted", font);
  {
    // Opening for both in and out keeps the existing file; out alone would empty it. Just the four
    // bytes at offset 72 change, and the rest stays as in the font above.
    std::fstream file(dir_ / "miscounted.cfn", std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(72);
    // Times 4, this count is 0x100000004, which wraps to 4 in 32 bits. A size worked out that way
    // would look small enough, so the count itself has to be checked.
    const char count[4] = {0x01, 0x00, 0x00, 0x40};  // 0x40000001, little-endian as the file
    file.write(count, sizeof count);
  }
  const int miscounted = AddToTable("miscounted");
  EXPECT_EQ(QKFONT_ask_font_header(miscounted, fte_).n_characters, 0);
  // Here -2 marks a file that was tried and failed, as opposed to -1 for one that is closed and
  // can be opened again.
  EXPECT_EQ(FindRecord(UString("miscounted"))->chan, -2);
  EXPECT_EQ(Strokes('A', miscounted), std::vector<int>{});
}

TEST_F(StrokeFontCache, AFontMissingFromTheDirectoryDrawsWithTheDefaultFont) {
  const int ghost = AddToTable("ghost");
  const int block = AddToTable("blockfont");
  UString substitute;
  // The substitute is known before any header is asked, so a caller can name it without opening
  // the font.
  QKFONT_ask_font_display_name(ghost, fte_, &substitute);
  EXPECT_EQ(substitute.str(), "blockfont") << "not opened yet";
  const QKFONT_font_header_s header = QKFONT_ask_font_header(ghost, fte_);
  // These are the default font's figures: the missing font answers with the header of the font
  // that draws for it.
  EXPECT_EQ(header.n_characters, 1);
  EXPECT_EQ(header.format, 2);
  // The message is matched to the letter, including the blank before the line end.
  EXPECT_NE(SYSLOG_ask_contents().find("Unable to open character font file " + (dir_ / "ghost.cfn").string() + " \n"),
            std::string::npos);
  EXPECT_NE(SYSLOG_ask_contents().find("Character font ghost was replaced by QKII_CHARACTER_FONT_DEFAULT\n"),
            std::string::npos);
  EXPECT_EQ(Strokes('A', ghost), (std::vector<int>{11, 12}));
  EXPECT_EQ(QKFONT_ask_font_display_name(ghost, fte_, &substitute).str(), "ghost");
  EXPECT_EQ(substitute.str(), "blockfont");
  QKFONT_ask_font_header(block, fte_);
  QKFONT_ask_font_display_name(block, fte_, &substitute);
  EXPECT_EQ(substitute.str(), "");

  // Closing all lets go of the default font's file once: the font drawing with it only lets go.
  ASSERT_EQ(FindRecord(UString("ghost"))->chan, Kora::Qkfont::DefaultRecord()->chan);
  // Both records hold the same channel, so the count must fall by one and not by two. The count is
  // taken just before closing, after the last header was asked.
  const int open = CFI_ask_open_channel_count();
  QKFONT_close_all();
  EXPECT_EQ(FindRecord(UString("ghost"))->chan, -1);
  EXPECT_EQ(Kora::Qkfont::DefaultRecord()->chan, -1);
  EXPECT_EQ(CFI_ask_open_channel_count(), open - 1);
  EXPECT_EQ(Strokes('A', block), (std::vector<int>{})) << "closed until its header is asked again";
}

TEST_F(StrokeFontCache, ADamagedDefaultFontFileIsClosedAndDrawsNothing) {
  // The file can be opened but is too short for a header, whose character count alone lies at byte
  // 72. The temporary stream closes at the end of the statement, so the bytes are written before
  // the module starts.
  std::ofstream(dir_ / "blockfont.cfn") << "QKCX";
  StartModule();
  const int open = CFI_ask_open_channel_count();
  // The ghost font falls back on the default font, which fails in its turn, so the chain must end
  // in a header of no characters.
  const int ghost = AddToTable("ghost");
  EXPECT_EQ(QKFONT_ask_font_header(ghost, fte_).n_characters, 0);
  EXPECT_EQ(QKFONT_ask_font_header(0, fte_).n_characters, 0);
  EXPECT_EQ(Strokes('A', 0), std::vector<int>{});
  EXPECT_EQ(Kora::Qkfont::DefaultRecord()->chan, -2);
  // The file was opened to be read, so failing has to give its channel back; the count equals the
  // one from before the first header was asked.
  EXPECT_EQ(CFI_ask_open_channel_count(), open) << "no channel left open";
}

TEST_F(StrokeFontCache, WidthsFollowTheFontsFormat) {
  StrokeFont fixed;
  fixed.format = 1;
  // Format 1 data have no metrics word: the count 2 comes first, then the strokes.
  fixed.glyphs = {{'A', 2 * kSector, {2, 11, 12}}};
  AddStrokeFont("fixed", fixed);
  AddStandardFont("sans", "SansFamily", "Sans");
  StartModule();
  const int f = AddToTable("fixed");
  const int m = AddToTable("blockfont");
  const int s = AddToTable("Sans", QKFONT_STANDARD);
  QKFONT_ask_font_header(f, fte_);
  QKFONT_ask_font_header(m, fte_);
  struct Case {
    int number;
    unsigned short character;
    int width, left, right;
  } cases[] = {{f, 'A', 6, 0, 0}, {m, 'A', 7, 1, 1}, {m, 'Q', 0, 0, 0}, {s, 'A', 0, 0, 0}};
  // All fields start at 9, so the zeros in the table are values the call wrote. Format 1 gives A
  // width 6 with classes 0, format 2 takes 7, 1, 1 from the metrics word, and a character or font
  // without stroke data gives 0.
  for (const Case& c : cases) {
    QKFONT_metrics_s metrics{9, 9, 9};
    QKFONT_ask_width(c.character, fte_, c.number, &metrics);
    EXPECT_EQ(metrics.width, c.width) << c.number << " " << c.character;
    EXPECT_EQ(metrics.left_class, c.left);
    EXPECT_EQ(metrics.right_class, c.right);
  }
  EXPECT_EQ(Strokes('A', f), (std::vector<int>{11, 12}));
  EXPECT_EQ(QKFONT_ask_font_header(s, fte_).n_characters, 0) << "no stroke font";
}

TEST_F(StrokeFontCache, TextLengthAppliesWidthsKerningAndGaps) {
  StrokeFont kerned;
  kerned.format = 3;
  // The arguments are width, left class and right class. Kerning looks at the right class of one
  // character and the left class of the next: here 4 of A, then 3 of B.
  kerned.glyphs = {{'A', 2 * kSector, {MetricsWord(7, 2, 4), 0}},
                   {'B', 3 * kSector, {MetricsWord(5, 3, 1), 0}},
                   {0xEA24, 4 * kSector, {MetricsWord(3, 1, 1), 0}}};
  AddStrokeFont("kerned", kerned);
  StrokeFont fixed;
  fixed.format = 1;
  AddStrokeFont("fixed", fixed);
  StrokeFont flat;
  // Equal top and bottom make a cell of height 0, by which the text height can't be divided.
  flat.top = flat.bottom = 4;
  AddStrokeFont("flat", flat);
  StartModule();
  // The text height is 10 and the fonts' widths come out unchanged at it. The font is named
  // directly, so none of these fonts has to be added to the table first.
  const auto length = [](const wchar_t* text, const char* font, bool scaled = false) {
    return CGM_ask_text_length(text, static_cast<int>(wcslen(text)), {UString(font), QKFONT_QV}, 1.0, 10.0, 0.5, 2.0,
                               scaled);
  };
  // A: 7 (no kerning after the start); B: 5 less the first kerning distance (left 3 after right 4);
  // Z: not in the font, the spacing 0.5 * 10 * 0.5; $: looked up as 0xEA24. Each adds 0.5 * 2.
  EXPECT_DOUBLE_EQ(length(L"ABZ$", "kerned"), 8.0 + 5.0 + 3.5 + 4.0);
  // Asking a length also sets the current text height, which is state that outlasts the call.
  EXPECT_DOUBLE_EQ(CGM_ask_text_height(), 10.0);
  // The view scale counts just for calls with scaled set: A and B give 8 + 5 = 13, doubled to 26,
  // and the height becomes 20. The calls below pass false and aren't doubled, though the scale
  // stays at 2.
  CGM_set_view_scale(2.0);
  EXPECT_DOUBLE_EQ(length(L"AB", "kerned", true), 2 * 13.0);
  EXPECT_DOUBLE_EQ(CGM_ask_text_height(), 20.0);
  // A format 1 font adds the spacing of 2.5 to its width, unlike the kerned font: 6 + 2.5 + 1 =
  // 9.5 for one A, 19 for two.
  EXPECT_DOUBLE_EQ(length(L"AA", "fixed"), 2 * (6.0 + 2.5 + 1.0));
  EXPECT_DOUBLE_EQ(length(L"A", "flat"), 1.0) << "a cell of no height gives no scale";
  // Set to 0 first, so the 10 read below comes from the length call and isn't left over from an
  // earlier one.
  CGM_set_text_height(0.0);
  EXPECT_DOUBLE_EQ(length(L"", "kerned"), 0.0);
  EXPECT_DOUBLE_EQ(CGM_ask_text_height(), 10.0);
  EXPECT_DOUBLE_EQ(CGM_ask_text_length(L"A", 1, {UString("Sans"), QKFONT_STANDARD}, 1, 10, 0.5, 2, false), 0.0);
}

TEST_F(StrokeFontCache, APatternDisplayStandsInForTheTableUntilATableServiceEndsIt) {
  AddStrokeFont("a");
  StartModule();
  QKFONT_table_info_s empty;
  // A list with no fonts starts no pattern. The vector stays with the caller, who deletes it.
  empty.fonts = new std::vector<Kora::Vuvorov::FontList::Font>();
  QKFONT_start_pattern_display(&empty);
  EXPECT_EQ(Kora::Qkfont::ActivePattern(), nullptr);
  delete empty.fonts;

  std::vector<Kora::Vuvorov::FontList::Font> fonts{{UString("a"), QKFONT_QV}, {UString("Sans"), QKFONT_STANDARD}};
  QKFONT_table_info_s info{2, nullptr, &fonts};
  QKFONT_start_pattern_display(&info);
  ASSERT_NE(Kora::Qkfont::ActivePattern(), nullptr);
  // The name comes from the pattern: font "a" was not added to the table.
  EXPECT_EQ(QKFONT_ask_font_name(1, fte_).str(), "a");
  QKFONT_font_type_t type = QKFONT_EMPTY;
  EXPECT_TRUE(QKFONT_ask_font_type(2, fte_, &type));
  EXPECT_EQ(type, QKFONT_STANDARD);
  // Font 2 counts as valid though it is a standard font and QKFONT_QV is asked; font 3 lies past
  // the pattern's two fonts and is refused.
  EXPECT_TRUE(QKFONT_make_font_valid(2, QKFONT_QV, fte_));
  EXPECT_FALSE(QKFONT_make_font_valid(3, QKFONT_QV, fte_));
  QKFONT_ask_font_header(1, fte_);
  EXPECT_EQ(Strokes('A', 1), (std::vector<int>{11, 12})) << "drawn with the pattern's font";
  int number = 0;
  // Adding a font works on the table, so it ends the pattern. The new font gets number 1, which
  // shows that the pattern's fonts did not enter the table.
  QKFONT_add_font(UString("blockfont"), QKFONT_QV, fte_, &number);
  EXPECT_EQ(Kora::Qkfont::ActivePattern(), nullptr);
  EXPECT_EQ(QKFONT_ask_font_name(1, fte_).str(), "blockfont");
}

TEST_F(StrokeFontCache, AFontWithoutAPathBeforeStartUpIsRefused) {
  // Start-up has to be undone first, because the refusal depends on the module not being
  // initialised.
  Kora::Qkfont::ResetModuleForTests();
  PMAN_set_builtin(FONT_DIRECTORY_DEFAULT, "");
  EXPECT_EQ(ErrorCodeOf([] { Kora::Qkfont::LoadFont(UString("slant")); }), QKFONT_ERR_NOT_INITIALISED);
  EXPECT_EQ(Kora::Qkfont::LoadFont(UString("")), nullptr);
}

TEST_F(StrokeFontCache, TheLibraryListNamesItsFontsInLowerCase) {
  const std::string path = (dir_ / "fonts.lib").string();
  {
    // The layout is a four-byte mark, a 32-bit count and then names of 16 bytes filled up with
    // blanks. The inner block closes the stream, so the file is complete before the list is asked.
    std::ofstream out(path, std::ios::binary);
    const int32_t count = 2;
    out.write("QKFL", 4);
    out.write(reinterpret_cast<const char*>(&count), 4);
    out.write("BlockFont       ", 16);
    out.write("SLANT           ", 16);
  }
  setenv("QKII_10_FILE", path.c_str(), 1);
  QKFONT_table_info_s info;
  QKFONT_ask_library_list(&info);
  // The names come back without their filling blanks, and numbers counts from 1, so index 1 holds
  // 2.
  ASSERT_EQ(info.count, 2);
  EXPECT_EQ((*info.fonts)[0].name.str(), "blockfont");
  EXPECT_EQ((*info.fonts)[1].name.str(), "slant");
  EXPECT_EQ(info.numbers[1], 2);
  // The list is freed before info is used again, since the next call fills in a new one.
  QKFONT_free_font_table_info(&info);

  // Without the file the answer depends on the checking level: at 0 the list holds the default
  // font alone, at 1 the same call raises an error.
  setenv("QKII_10_FILE", (dir_ / "none.lib").c_str(), 1);
  QKFONT_ask_library_list(&info);
  ASSERT_EQ(info.count, 1);
  EXPECT_EQ((*info.fonts)[0].name.str(), "blockfont");
  QKFONT_free_font_table_info(&info);
  MACH__checking_level = 1;
  EXPECT_EQ(ErrorCodeOf([&] { QKFONT_ask_library_list(&info); }), QKFONT_ERR_NO_LIBRARY);
  // Level and environment variable belong to the whole process, so both are put back for the tests
  // that follow.
  MACH__checking_level = 0;
  unsetenv("QKII_10_FILE");
}

}  // namespace
}  // namespace font_test
