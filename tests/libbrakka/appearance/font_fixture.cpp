// The font tests' directory, files and module start.
#include "font_fixture.h"

#include <kora/cgm_text.h>
#include <kora/error.h>
#include <kora/legacy_commons.h>
#include <kora/syslog.h>

#include <fstream>

namespace font_test {
// Gives each font test a directory of its own under /tmp and removes it afterwards. SetUp names
// that directory as the built-in font directory and writes blockfont before it starts the module,
// then makes the table on part_. A test that writes more stroke fonts calls StartModule again to
// have them listed. TearDown resets the module before its directory goes.
void FontFixture::SetUp() {
  RecordsFixture::SetUp();
  // mkdtemp writes the final name over the X's, so this must be a writable array.
  char pattern[] = "/tmp/font_dir_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  dir_ = pattern;
  PMAN_set_builtin(FONT_DIRECTORY_DEFAULT, dir_.c_str());
  unsetenv("QKII_CHARACTER_FONT_DEFAULT");
  SYSLOG_clear();
  CGM_reset();
  LEGACY_commons_reset();
  AddStrokeFont("blockfont");
  StartModule();
  fte_ = QKFONT_establish_fte(part_);
}

void FontFixture::TearDown() {
  Kora::Qkfont::ResetModuleForTests();
  PMAN_set_builtin(FONT_DIRECTORY_DEFAULT, "");
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
  RecordsFixture::TearDown();
}

void FontFixture::AddStrokeFont(const std::string& name, StrokeFont font) {
  // A caller that sets only another field, such as top, still gets this glyph.
  if (font.glyphs.empty()) font.glyphs.push_back({65, 2 * 1024, {MetricsWord(7, 1, 1), 2, 11, 12}});
  WriteStrokeFont((dir_ / (name + ".cfn")).string(), font);
}

void FontFixture::AddStandardFont(const std::string& file, const std::string& family, const std::string& display,
                                  const std::string& style) {
  std::ofstream(dir_ / (file + ".sfd")) << "family=" << family << "\ndisplay=" << display << "\nstyle=" << style
                                        << "\n";
}

void FontFixture::StartModule() {
  Kora::Qkfont::ResetModuleForTests();
  QKFONT_init_module();
}

Kora::QKFONT_table* FontFixture::Table() const {
  return Kora::OM::TagToTypedPointer<Kora::QKFONT_table>(fte_, Kora::QKFONT_tableClassId);
}

std::vector<std::string> FontFixture::Names() const {
  std::vector<std::string> names;
  // Font numbers start at 1, so Names()[0] is font 1.
  for (int n = 1; n <= Table()->GetNumFonts(); ++n) names.push_back(Table()->GetFontName(n).str());
  return names;
}

}  // namespace font_test
