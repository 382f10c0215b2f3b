// Fixture of the font tests: a character font directory of the test's own (stroke font files
// written in the host's format, standard font descriptions), the font module started over it, and
// a fresh work part with a font table.
#pragma once

#include <gtest/gtest.h>
#include <kora/pman.h>
#include <qkfont.h>
#include <stdlib.h>
#include <support/records_fixture.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "appearance/font_services.h"
#include "appearance/stroke_font_cache.h"

namespace font_test {

// One character of a stroke font file: its code, its file position and the integers there.
struct Glyph {
  int code;
  int position;
  std::vector<int> data;
};

struct StrokeFont {
  int top = 10, bottom = 0, default_width = 6, format = 2;
  int kerning[3] = {1, 2, 3};
  double spacing = 0.5;
  std::vector<Glyph> glyphs;
  bool big_endian = false;
};

// Writes a stroke font file as the host's font file calls read it; the file ends at the last
// glyph's data, or at `length` bytes when that is longer.
void WriteStrokeFont(const std::string& path, const StrokeFont& font, int64_t length = 0);

// The metrics word of a glyph of format 2 or 3.
inline int MetricsWord(int width, int left, int right) { return width | (left << 16) | (right << 24); }

class FontFixture : public records_test::RecordsFixture {
 protected:
  void SetUp() override;
  void TearDown() override;
  // A stroke font "<name>.cfn" in the directory: by default one glyph 'A' (65) at sector 2.
  void AddStrokeFont(const std::string& name, StrokeFont font = {});
  // A standard font description "<file>.sfd".
  void AddStandardFont(const std::string& file, const std::string& family, const std::string& display,
                       const std::string& style = "Regular");
  // Starts the font module over the directory as it is now (a fresh module each time).
  void StartModule();
  Kora::QKFONT_table* Table() const;
  std::vector<std::string> Names() const;  // each font's name, "" for an empty one

  std::filesystem::path dir_;
  tag_t fte_ = NULL_TAG;
};

}  // namespace font_test
