// What the font services and the tests reach of the stroke font cache: its records by name, the
// default stroke font, the pattern display and the module's start-up steps.
#pragma once

#include <qkfont.h>

#include <string>
#include <unordered_map>

namespace Kora::Qkfont {

constexpr int kWindowIntegers = 4096;  // 16 sectors of 1024 bytes
constexpr int kSectorBytes = 1024;

struct FontRecord {
  FontRecord* next = nullptr;
  QKFONT_font_header_s header;
  std::unordered_map<int, int> index;  // character code to file position
  bool has_index = false;
  UString name;
  std::string filename;
  unsigned char font_found = 0;
  int chan = -1;  // -1 not opened, -2 failed
  int weightage = 0;
  int local_data_sector = -1;
  int stroke_data_buf[kWindowIntegers] = {};
  int integers_read = 0;  // of the window, from the file: the rest of the buffer is zero fill
  int max_sector = 0;
  QKFONT_machine_info_s info[2];
};

struct PatternEntry {
  FontRecord* font = nullptr;  // null for a standard font
  int number = 0;
  QKFONT_font_type_t type = QKFONT_EMPTY;
  UString name;
};

// The default stroke font: QKII_CHARACTER_FONT_DEFAULT, or "blockfont" when it is empty; read once.
const UString& DefaultStrokeFontName();

// The cache: emptied, then given the default font's record as its first record.
void ClearCache();
void MakeDefaultRecord();
FontRecord* DefaultRecord();
// The record of the name (case-insensitive), null when the cache has none.
FontRecord* FindRecord(const UString& name);
// Makes the name's record when the cache has none; an empty name does nothing.
FontRecord* LoadFont(const UString& name);

// The active pattern display (null when none) and its entry of a number (null when none).
const std::vector<PatternEntry>* ActivePattern();
const PatternEntry* PatternEntryOf(int number);
// Ends an active pattern display, reporting "FALSE" at a non-zero checking level.
void EndPatternDisplayIfActive();

// The text length the graphics-metafile writer asks for.
double TextLength(const wchar_t* text, int length, const Vuvorov::FontList::Font& font, double width_factor,
                  double height, double gap_a, double gap_b, bool view_scaled);

// Tests: the number of open files besides the default font's, the window reads made, and a reset
// of the whole cache, its counters and the default font's name as read.
int CountOpenFilesBesideDefault();
int WindowReadCount();
void ResetCacheForTests();

}  // namespace Kora::Qkfont
