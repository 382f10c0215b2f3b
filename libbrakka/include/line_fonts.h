// Line fonts as dialogs and the automation layer show them: the list of eleven fonts with their
// names, labels and bitmaps, conversions between list index, line font value and automation
// font, and the line font options with their masks, named sets and line-style presets.
#pragma once

#include <brakka_export.h>
#include <kora/line_widths.h>
#include <kora/rm_object_display.h>
#include <kora/ustring.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Kora::Part {

class BRAKKA_EXPORT LineFontApi {
 public:
  // "Line Style" and "Style", localised.
  static const char* GetFontTitle();
  static const char* GetFontSimpleTitle();
  // Fonts 1 to 7 give 0 to 6, fonts 11 to 14 give 7 to 10, any other value -1.
  static int GetLineFontIndex(const RM_object_line_font_e_t& font);
  // Index 0 to 6 gives font index + 1, any other index + 4.
  static RM_object_line_font_e_t GetRmFontFromIndex(int index);
  // The font's name in the current line font definitions, else its internal name; "" for an index
  // outside the list.
  static std::string GetLineFontName(int index);
  static std::string GetLineFontName(RM_object_line_font_e_t font);
  // The font's label, localised; "" outside the list.
  static UString GetLineFontUserName(int index);
  static UString GetLineFontUserName(const RM_object_line_font_e_t& font);
  static UString GetLineFontUserName(JA_DISPLAYABLE_OBJECT_object_font font);
  // The font's bitmap file; "" outside the list.
  static std::string GetLineFontBitmap(int index);
  static std::string GetLineFontBitmap(const RM_object_line_font_e_t& font);
  // The automation font of the list's label (any case); a label not in the list gives the
  // original font.
  static JA_DISPLAYABLE_OBJECT_object_font GetLineFontPerLabel(const UString& label);

  LineFontApi() = delete;
};

// Options 1, 2 and 4 are not fonts; the font at list index i is the option 8 << i.
enum LineFontOption_t : uint32_t {
  LineFontOptionNonFont1 = 1,
  LineFontOptionNonFont2 = 2,
  LineFontOptionNonFont3 = 4,
  LineFontOptionSolid = 8,
  LineFontOptionDashed = 16,
  LineFontOptionPhantom = 32,
  LineFontOptionCenterline = 64,
  LineFontOptionDotted = 128,
  LineFontOptionLongDashed = 256,
  LineFontOptionDottedDashed = 512,
  LineFontOptionFont8 = 1024,
  LineFontOptionFont9 = 2048,
  LineFontOptionFont10 = 4096,
  LineFontOptionFont11 = 8192
};
using LineFontOptionMask = uint32_t;
constexpr LineFontOptionMask LINE_FONT_ALL_FONTS = 16376;
constexpr LineFontOptionMask LINE_FONT_FIRST_SEVEN_FONTS = 1016;
constexpr LineFontOptionMask LINE_FONT_CAM_FONTS = 152;

// The named set's mask ("GeneralLineFonts" or "CAMLineFonts", any case; another name gives none)
// with the non-font options 1, 2 and 4 for the flags that are true.
BRAKKA_EXPORT LineFontOptionMask DetermineLineFontOptionMask(const UString& list_name, bool first, bool second, bool third);
// The line-style presets: every font (or the seven first) with each preset's non-font options.
BRAKKA_EXPORT LineFontOptionMask GetLineStyleOptions_1(bool all_fonts);
BRAKKA_EXPORT LineFontOptionMask GetLineStyleOptions_2(bool all_fonts);
BRAKKA_EXPORT LineFontOptionMask GetLineStyleOptions_3(bool all_fonts);
BRAKKA_EXPORT LineFontOptionMask GetLineStyleOptions_4(bool all_fonts);
BRAKKA_EXPORT LineFontOptionMask GetLineStyleOptions_5(bool all_fonts);
BRAKKA_EXPORT LineFontOptionMask GetLineStyleOptions_6(bool all_fonts);
BRAKKA_EXPORT LineFontOptionMask GetLineStyleOptions_7(bool all_fonts);
// The eleven font options in index order; all fourteen options (1, 2, 4, then the fonts).
BRAKKA_EXPORT std::vector<LineFontOption_t> GetRealLineFontOptions();
BRAKKA_EXPORT std::vector<LineFontOption_t> GetAllLineFontOptions();
// The options of GetAllLineFontOptions in the mask, in that order.
BRAKKA_EXPORT std::vector<LineFontOption_t> GetAvailableFontOptions(LineFontOptionMask mask);
BRAKKA_EXPORT bool IsFontOptionAvailable(LineFontOptionMask mask, LineFontOption_t option);
// Puts the remembered bitmaps back to those of the host's own definitions (tests that need a
// pristine process).
BRAKKA_EXPORT void LINE_FONT__reset_module_for_tests();

}  // namespace Kora::Part
