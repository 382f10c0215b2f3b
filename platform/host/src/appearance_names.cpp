// Line font positions and width names of the appearance services, and the legacy read of an
// object's colour, font and width.
#include <kora/appearance_names.h>
#include <kora/l10n.h>
#include <kora/rm.h>
#include <kora/rm_entity_header.h>
#include <kora/rm_object_display.h>

#include <cstdio>

extern "C" {

void es011(const tag_t* object, int* colour, int* font, int* width) {
  int words[5];
  rmrdsp(object, words);
  *colour = words[2];
  *font = words[3];
  *width = words[4];
}

}  // extern "C"

namespace Kora::Part {

int LineFontApi::GetLineFontIndex(const int& font) {
  if (font >= 1 && font <= 7) return font - 1;
  if (font >= 11 && font <= 14) return font - 4;
  return -1;
}

UString LineWidthTable::GetLineWidthName(int width) {
  char name[32];
  switch (width) {
    case RM_OBJECT_WIDTH_NORMAL:
      return System::L10N::Localize("LineWidthTable", "WidthNormal", "Normal");
    case RM_OBJECT_WIDTH_THICK:
      return System::L10N::Localize("LineWidthTable", "WidthThick", "Thick");
    case RM_OBJECT_WIDTH_THIN:
      return System::L10N::Localize("LineWidthTable", "WidthThin", "Thin");
    default:
      break;
  }
  int count = 0;
  const RM_width_entry_s* table = RM_ask_width_table(&count);
  for (int i = 0; i < count; ++i) {
    if (table[i].width == width) {
      std::snprintf(name, sizeof name, "%.2f mm", table[i].millimetres);
      return UString(name);
    }
  }
  std::snprintf(name, sizeof name, "Width %d", width);
  return UString(name);
}

}  // namespace Kora::Part
