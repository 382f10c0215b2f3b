// The host's font list over a character font directory and its font file calls: stroke fonts and
// standard families listed, names converted, style files and font references found, and stroke
// font files read in either byte order, with damaged files refused.
#include <gtest/gtest.h>
#include <kora/cfi.h>
#include <kora/font_list.h>
#include <kora/pman.h>
#include <kora/qkfont_files.h>
#include <stdlib.h>
#include <support/stroke_font_files.h>

#include <filesystem>
#include <fstream>

namespace {

using Kora::UString;
using Kora::Vuvorov::FontList;

// Points the default font directory at a fresh temporary one, so that the lists hold exactly the
// files a test writes and no fonts of the machine.
class HostFonts : public ::testing::Test {
 protected:
  void SetUp() override {
    // The array must be writable, because mkdtemp puts the real name over the six X characters.
    char pattern[] = "/tmp/host_fonts_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    PMAN_set_builtin(FONT_DIRECTORY_DEFAULT, dir_.c_str());
  }
  void TearDown() override {
    // The setting is taken back before the directory goes, so that it does not name a removed one.
    PMAN_set_builtin(FONT_DIRECTORY_DEFAULT, "");
    std::filesystem::remove_all(dir_);
  }
  // The stream is a temporary that closes at the end of the statement, so the text is on disk
  // before the font calls read it.
  void Standard(const char* file, const char* text) { std::ofstream(dir_ / file) << text; }
  std::filesystem::path dir_;
};

TEST_F(HostFonts, TheDirectoryListsStrokeFontsAndStandardFamilies) {
  // The contents are no stroke font at all: listing goes by the file's extension and does not open
  // a font to check it.
  std::ofstream(dir_ / "slant.cfn") << "x";
  std::ofstream(dir_ / "Block.cfn") << "x";
  std::ofstream(dir_ / "notes.txt") << "x";
  Standard("sans-bold.sfd", "family=SansFamily\ndisplay=Sans\nstyle=Bold\n");
  Standard("sans.sfd", "family=SansFamily\ndisplay=Sans\n");
  // This file names no family, so it is left out of the lists.
  Standard("broken.sfd", "display=Nothing\n");
  EXPECT_EQ(FontList::GetStrokeFontNames(), (std::vector<UString>{"Block", "slant"}));
  EXPECT_EQ(FontList::GetFamilyNames(), std::vector<UString>{"SansFamily"});
  const std::vector<FontList::Font> all = FontList::GetAllFonts();
  // The three are Block, slant and Sans: the two style files of one family count as a single font,
  // placed after the stroke fonts.
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[2].name.str(), "Sans");
  EXPECT_EQ(all[2].type, FontList::Standard);
  EXPECT_EQ(FontList::GetFamilyNameFromDisplayName(UString("Sans")).str(), "SansFamily");
  EXPECT_EQ(FontList::GetDisplayNameFromFamilyName(UString("SansFamily")).str(), "Sans");
  // A name that is not known comes back unchanged.
  EXPECT_EQ(FontList::GetFamilyNameFromDisplayName(UString("Other")).str(), "Other");

  std::vector<UString> styles;
  EXPECT_TRUE(FontList::GetStyles(UString("SansFamily"), &styles));
  // The file without a style line counts as Regular.
  EXPECT_EQ(styles, (std::vector<UString>{"Bold", "Regular"}));
  UString file;
  EXPECT_TRUE(FontList::GetFileName(UString("SansFamily"), UString("Regular"), &file, 0));
  EXPECT_EQ(file.str(), (dir_ / "sans.sfd").string());
  // With 0 the style must exist. With 1 another style of the family may stand in, so Italic gives
  // the bold file.
  EXPECT_FALSE(FontList::GetFileName(UString("SansFamily"), UString("Italic"), &file, 0));
  EXPECT_TRUE(FontList::GetFileName(UString("SansFamily"), UString("Italic"), &file, 1));
  EXPECT_EQ(file.str(), (dir_ / "sans-bold.sfd").string());

  Kora::Vuvorov::FontRef* const ref = FontList::LookUpFontRef(file, FontList::Complex);
  ASSERT_NE(ref, nullptr);
  EXPECT_EQ(FontList::LookUpFontRef(file, FontList::Complex), ref) << "one reference per file and layout";
  EXPECT_EQ(FontList::LookUpFontRef(file, static_cast<FontList::LayoutType>(3)), nullptr);
  EXPECT_EQ(FontList::LookUpFontRef(UString((dir_ / "none.sfd").string()), FontList::Simple), nullptr);

  std::string fspec;
  EXPECT_TRUE(FONT_merge_font_fspec("slant", FONT_FILE_TYPE_STROKE, &fspec));
  EXPECT_EQ(fspec, (dir_ / "slant.cfn").string());
  // A font name must be bare: an empty one, or one with a path in it, is refused, so that it
  // cannot lead outside the font directory.
  for (const char* bad : {"", "../slant", "a/b"}) EXPECT_FALSE(FONT_merge_font_fspec(bad, FONT_FILE_TYPE_STROKE, &fspec));
  EXPECT_FALSE(FONT_merge_font_fspec("slant", 3, &fspec));
}

TEST_F(HostFonts, StrokeFontFilesReadInEitherByteOrder) {
  for (bool big : {false, true}) {
    stroke_font_files::StrokeFont font;
    font.big_endian = big;
    font.format = 3;
    font.spacing = 0.75;
    // Each glyph gives its character code, its position in the file and the integers stored there,
    // so 65 has 7, 2 and -3 at 2048.
    font.glyphs = {{65, 2048, {7, 2, -3}}, {0xEA24, 3000, {9}}};
    const std::string path = (dir_ / "f.cfn").string();
    stroke_font_files::WriteStrokeFont(path, font);
    int channel = 0;
    ASSERT_EQ(QKFONT_open_file(path.c_str(), FONT_FILE_TYPE_STROKE, &channel), 0);
    QKFONT_font_header_s header;
    QKFONT_machine_info_s info[2];
    // The header is read first, because it fills in the machine info that the later reads need to
    // put the bytes in order.
    ASSERT_EQ(QKFONT_read_header(channel, &header, info), 0);
    EXPECT_EQ(info[0].values[0], big ? 1 : 0);
    EXPECT_EQ(header.format, 3);
    EXPECT_EQ(header.kerning[2], 3);
    EXPECT_EQ(header.n_characters, 2);
    EXPECT_DOUBLE_EQ(header.spacing, 0.75);
    int codes[2], positions[2];
    ASSERT_EQ(QKFONT_read_index(channel, info, 2, codes, positions), 0);
    EXPECT_EQ(codes[1], 0xEA24);
    EXPECT_EQ(positions[1], 3000);
    // The arrays have room for two entries, so an excessive count must be refused before anything
    // is written to them.
    EXPECT_EQ(QKFONT_read_index(channel, info, 1000, codes, positions), QKFONT_FILE_ERR_BAD_DATA)
        << "more pairs than the file holds";
    // At eight bytes a pair this count needs 0x200000008 bytes, which cut to 32 bits is just 8.
    // The size must therefore be checked without letting the product wrap.
    EXPECT_EQ(QKFONT_read_index(channel, info, 0x40000001, codes, positions), QKFONT_FILE_ERR_BAD_DATA)
        << "a count whose pairs overflow an int";
    // This is the position of glyph 65. Its last value is negative, so the read also shows that
    // the sign survives either byte order.
    ASSERT_EQ(CFI_set_position(channel, 2048), 0);
    int values[3];
    ASSERT_EQ(QKFONT_read_integers(channel, info, 3, values), 0);
    EXPECT_EQ(values[2], -3) << big;
    EXPECT_EQ(QKFONT_read_integers(channel, info, 400, values), QKFONT_FILE_ERR_BAD_DATA) << "past the end";
    EXPECT_EQ(QKFONT_close_file(channel), 0);
  }
  std::ofstream(dir_ / "bad.cfn") << "QKCX0000";
  int channel = 0;
  // Opening does not look at the contents, so the damage shows only when the header is read, and
  // the channel still has to be closed. A missing file already fails on opening.
  ASSERT_EQ(QKFONT_open_file((dir_ / "bad.cfn").c_str(), FONT_FILE_TYPE_STROKE, &channel), 0);
  QKFONT_font_header_s header;
  QKFONT_machine_info_s info[2];
  EXPECT_EQ(QKFONT_read_header(channel, &header, info), QKFONT_FILE_ERR_BAD_DATA);
  QKFONT_close_file(channel);
  EXPECT_EQ(QKFONT_open_file((dir_ / "none.cfn").c_str(), FONT_FILE_TYPE_STROKE, &channel), CFI_ERR_NOT_FOUND);
}

}  // namespace
