// Stroke font files in the host's format (kora/qkfont_files.h), written by the tests that read
// them through the host's font file calls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace stroke_font_files {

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

}  // namespace stroke_font_files
