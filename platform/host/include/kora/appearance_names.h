// The names the appearance services give an object's display: the position of a line font in the
// line font list, the display name of a line width, and the legacy read of an object's colour,
// font and width.
#pragma once

#include <kora/tag.h>
#include <kora/ustring.h>

extern "C" {
// The colour, line font and width of an entity (display items 3, 4 and 5; 0 for an object
// without display data).
void es011(const tag_t* object, int* colour, int* font, int* width);
}

namespace Kora::Part {

class LineFontApi {
 public:
  // The position of the font in the line font list: fonts 1 to 7 give 0 to 6, fonts 11 to 14 give
  // 7 to 10, any other value -1.
  static int GetLineFontIndex(const int& font);
  // The number of fonts in the list.
  static constexpr int kListSize = 11;
};

class LineWidthTable {
 public:
  // The display name of the width: "Normal", "Thick", "Thin" for the legacy widths, the drawn
  // width ("0.25 mm") for the widths of the table, "Width <n>" for any other value.
  static UString GetLineWidthName(int width);
};

}  // namespace Kora::Part
