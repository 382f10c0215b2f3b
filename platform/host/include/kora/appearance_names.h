// The names the appearance services give an object's display: the colour table's label of a
// colour, the position of a line font in the line font list, the display name of a line width,
// and the legacy read of an object's colour, font and width.
#pragma once

#include <kora/tag.h>
#include <kora/ustring.h>

// The longest label es2805 copies (longer labels are cut).
constexpr int ES2805_LABEL_MAX = 132;

extern "C" {
// Arguments by address. The colour table's label of the colour (label style 2) into `characters`
// (room for ES2805_LABEL_MAX), its character count in `length`; a colour outside the table (0 to
// 216) has the empty label. The first argument is not read.
void es2805(const int* unused, const int* colour, int* length, char* characters);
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
