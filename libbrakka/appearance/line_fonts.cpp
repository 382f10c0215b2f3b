// The line font list and the line font options.
#include <kora/error.h>
#include <kora/l10n.h>
#include <kora/lfd.h>
#include <line_fonts.h>

#include <array>
#include <set>
#include <string>

namespace Kora::Part {

namespace {

// Shared by the font table, the bitmap list and the option bits; a change has to keep all three in
// step, along with the index conversions below.
constexpr int kListSize = 11;

struct FontEntry {
  // Used as the font's name only when the definition file gives none.
  const char* name;
  // The key for the localised label, with the next field as its default text.
  const char* label_key;
  const char* label;
  const char* bitmap;
};
// The position in this table is the list index used throughout. Positions 0 to 6 hold the seven
// fonts from solid to dotted dashed, and 7 to 10 those numbered eight to eleven, so entries cannot
// be reordered without changing the conversions.
constexpr FontEntry kFonts[kListSize] = {
    {"SOLID", "LineFontSolidLabel", "Solid", "line_solid_font.bmp"},
    {"DASHED", "LineFontDashedLabel", "Dashed", "line_dashed_font.bmp"},
    {"PHANTOM", "LineFontPhantomLabel", "Phantom", "line_phantom_font.bmp"},
    {"CENTER_LINE", "LineFontCenterlineLabel", "Centerline", "line_centerline_font.bmp"},
    {"DOTTED", "LineFontDottedLabel", "Dotted", "line_dotted_font.bmp"},
    {"LONG_DASHED", "LineFontLongDashedLabel", "Long Dashed", "line_longdash_font.bmp"},
    {"DOTTED_DASHED", "LineFontDottedDashedLabel", "Dotted Dashed", "line_dotdash_font.bmp"},
    {"LONG_DASHED_DOUBLE_DOTTED", "LineFontLineFont8Label", "Long Dashed Double Dotted",
     "line_longdashdoubledotted_font.bmp"},
    {"LONG_DASHED_DOTTED", "LineFontLineFont9Label", "Long Dashed Dotted", "line_longdashdotted_font.bmp"},
    {"LONG_DASHED_TRIPLICATE_DOTTED", "LineFontLineFont10Label", "Long Dashed Triplicate Dotted",
     "line_longdashtriplicatedotted_font.bmp"},
    {"LONG_DASHED_DOUBLE_SHORT_DASHED", "LineFontLineFont11Label", "Long Dashed Double Short Dashed",
     "line_longdashdoubleshortdashed_font.bmp"},
};
// Entries 8 to 10 when the shipped line font definition file is the default one.
constexpr int kShipFirst = 8;
// Addressed by index minus kShipFirst: index 8 is the undulating font, 9 the zigzag and 10 the
// railway. The size has to stay kListSize - kShipFirst.
constexpr FontEntry kShipFonts[3] = {
    {"UNDULATING", "LineFontLineFont9Label1", "Undulating", "line_undulating_font.bmp"},
    {"ZIGZAG", "LineFontLineFont10Label1", "Zigzag", "line_zigzag_font.bmp"},
    {"RAILWAY", "LineFontLineFont11Label1", "Railway", "line_railway_font.bmp"},
};
constexpr const char* kShipFile = "QK SHIP";

// The bitmap list keeps the last answer of the definition file query: a query with no answer
// leaves entries 8 to 10 as they were.
std::array<const char*, kListSize> OwnBitmaps() {
  std::array<const char*, kListSize> list{};
  for (int i = 0; i < kListSize; ++i) list[i] = kFonts[i].bitmap;
  return list;
}

std::array<const char*, kListSize>& Bitmaps() {
  // Built from the font table on first use and changed in place afterwards by EntryOf.
  static std::array<const char*, kListSize> bitmaps = OwnBitmaps();
  return bitmaps;
}

// The entry of the index as the current definition file has it (the index is in the list).
const FontEntry& EntryOf(int index) {
  std::string file;
  // Asked on every call, so a change of the definition file shows at the next lookup.
  const bool answered = LFD_Get_QV_Default_Font_File_Name(&file);
  const bool ship = answered && file == kShipFile;
  if (answered) {
    // Written for both outcomes: the ship file puts its own bitmaps in entries 8 to 10, and any
    // other file puts the ordinary ones back.
    for (int i = kShipFirst; i < kListSize; ++i) Bitmaps()[i] = ship ? kShipFonts[i - kShipFirst].bitmap : kFonts[i].bitmap;
  }
  // Without an answer the entry comes from the ordinary table, even when the bitmap list still
  // holds ship bitmaps. For that reason bitmaps are read from the list and not from the returned
  // entry.
  return ship && index >= kShipFirst ? kShipFonts[index - kShipFirst] : kFonts[index];
}

bool InList(int index) { return index >= 0 && index < kListSize; }

UString LabelOf(const FontEntry& entry) {
  return System::L10N::Localize("Part_LineFontApi", entry.label_key, entry.label, "Line Font UI");
}

const char* Title(const char* key, const char* text) {
  // Callers keep the pointer, so each text given out stays for the process and is never rewritten.
  static std::set<std::string> texts;
  const UString title = System::L10N::Localize("Part_LineFontApi", key, text, "Line Font Options");
  // A set does not move its elements when others are inserted, so earlier pointers stay good. A
  // text given out before is found again and its existing pointer returned.
  return texts.insert(title.utf8_str()).first->c_str();
}

}  // namespace

void LINE_FONT__reset_module_for_tests() { Bitmaps() = OwnBitmaps(); }

const char* LineFontApi::GetFontTitle() { return Title("LineFontId", "Line Style"); }
const char* LineFontApi::GetFontSimpleTitle() { return Title("LineFontSimpleId", "Style"); }

// The font numbers form two runs with a gap between them, and the list closes that gap: the first
// run is lowered by 1 and the second by 4. A font outside both runs gives -1, which the name and
// bitmap functions answer with an empty text.
int LineFontApi::GetLineFontIndex(const RM_object_line_font_e_t& font) {
  if (font >= RM_OBJECT_FONT_SOLID && font <= RM_OBJECT_FONT_DOTTED_DASHED) return font - 1;
  if (font >= RM_OBJECT_FONT_EIGHT && font <= RM_OBJECT_FONT_ELEVEN) return font - 4;
  return -1;
}

RM_object_line_font_e_t LineFontApi::GetRmFontFromIndex(int index) {
  // Reverses GetLineFontIndex: index 6 gives 7, index 7 gives 11 and index 10 gives 14. The index
  // is not checked here, so callers must pass one from the list.
  return static_cast<RM_object_line_font_e_t>(index < 7 ? index + 1 : index + 4);
}

std::string LineFontApi::GetLineFontName(int index) {
  if (!InList(index)) return "";
  char name[LFD_LIST_NAME_MAX];
  int length = 0;
  // The definition file's own name is preferred. The text is taken by its returned length, so no
  // terminating zero is relied on, and a length of 0 falls back to the table's name.
  lfd030(&index, &length, name);
  if (length > 0) return std::string(name, static_cast<size_t>(length));
  return EntryOf(index).name;
}
std::string LineFontApi::GetLineFontName(RM_object_line_font_e_t font) { return GetLineFontName(GetLineFontIndex(font)); }

UString LineFontApi::GetLineFontUserName(int index) { return InList(index) ? LabelOf(EntryOf(index)) : UString(); }
UString LineFontApi::GetLineFontUserName(const RM_object_line_font_e_t& font) {
  return GetLineFontUserName(GetLineFontIndex(font));
}
// The automation font is first translated to the part's numbering, since the list index can only
// be derived from that.
UString LineFontApi::GetLineFontUserName(JA_DISPLAYABLE_OBJECT_object_font font) {
  const RM_object_line_font_e_t line_font = JaFontTranslator().TranslateToPartObjectFont(font);
  return GetLineFontUserName(line_font);
}

std::string LineFontApi::GetLineFontBitmap(int index) {
  if (!InList(index)) return "";
  // Called only for its effect on the bitmap list: it brings entries 8 to 10 up to date before the
  // list is read on the next line. Without it the bitmap could belong to an earlier definition
  // file.
  EntryOf(index);
  return Bitmaps()[static_cast<size_t>(index)];
}
std::string LineFontApi::GetLineFontBitmap(const RM_object_line_font_e_t& font) {
  return GetLineFontBitmap(GetLineFontIndex(font));
}

JA_DISPLAYABLE_OBJECT_object_font LineFontApi::GetLineFontPerLabel(const UString& label) {
  int found = -1;
  // Stops at the first label that matches, ignoring case. Labels are compared in their localised
  // form and as the current definition file has them.
  for (int i = 0; i < kListSize && found < 0; ++i) {
    if (LabelOf(EntryOf(i)).equal_i(label)) found = i;
  }
  // Same conversion as GetRmFontFromIndex: found 6 gives 7 and found 7 gives 11. When no label
  // matches, found is still -1 and the value becomes 0, which then goes through the translator
  // like any other.
  const auto value = static_cast<RM_object_line_font_e_t>(found + 1 < 8 ? found + 1 : found + 4);
  // Preset with the untranslated number, which is what is returned if the translator leaves it as
  // it is.
  int native = value;
  JA_LINE_FONT_LineFontOption option = JA_LINE_FONT_LineFontOptionAssigned;
  JaFontTranslator().TranslateToNativeFont(value, native, option);
  return static_cast<JA_DISPLAYABLE_OBJECT_object_font>(native);
}

// ---- Options --------------------------------------------------------------------------------------
LineFontOptionMask DetermineLineFontOptionMask(const UString& list_name, bool first, bool second, bool third) {
  LineFontOptionMask mask = 0;
  if (list_name.equal_i("GeneralLineFonts")) {
    mask = LINE_FONT_ALL_FONTS;
  } else if (list_name.equal_i("CAMLineFonts")) {
    mask = LINE_FONT_CAM_FONTS;
  } else if (MACH__checking_level >= 1) {
    // An unknown list name is only reported, and only when checking is switched on; the mask then
    // starts from 0 and can still receive the three extra options.
    ERROR_report_assertion(__FILE__, __LINE__, "Unknown line font list %s", list_name.utf8_str());
  }
  if (first) mask |= LineFontOptionNonFont1;
  if (second) mask |= LineFontOptionNonFont2;
  if (third) mask |= LineFontOptionNonFont3;
  return mask;
}

namespace {
// The font bits start at 8, so the extra bits 1, 2 and 4 can be joined to either set of fonts
// without touching them.
LineFontOptionMask Preset(bool all_fonts, LineFontOptionMask extra) {
  return (all_fonts ? LINE_FONT_ALL_FONTS : LINE_FONT_FIRST_SEVEN_FONTS) | extra;
}
}  // namespace

// The seven presets differ only in their extra bits; the caller's flag decides between all fonts
// and the first seven.
LineFontOptionMask GetLineStyleOptions_1(bool all_fonts) { return Preset(all_fonts, 2); }
LineFontOptionMask GetLineStyleOptions_2(bool all_fonts) { return Preset(all_fonts, 1 | 2 | 4); }
LineFontOptionMask GetLineStyleOptions_3(bool all_fonts) { return Preset(all_fonts, 4); }
LineFontOptionMask GetLineStyleOptions_4(bool all_fonts) { return Preset(all_fonts, 2 | 4); }
LineFontOptionMask GetLineStyleOptions_5(bool all_fonts) { return Preset(all_fonts, 0); }
LineFontOptionMask GetLineStyleOptions_6(bool all_fonts) { return Preset(all_fonts, 1); }
LineFontOptionMask GetLineStyleOptions_7(bool all_fonts) { return Preset(all_fonts, 1 | 2); }

std::vector<LineFontOption_t> GetRealLineFontOptions() {
  static const std::vector<LineFontOption_t> options = [] {
    std::vector<LineFontOption_t> list;
    // One bit for each list position, above the three lowest bits: position 0 gives 8, position 1
    // gives 16 and position 10 gives 8192.
    for (int i = 0; i < kListSize; ++i) list.push_back(static_cast<LineFontOption_t>(8u << i));
    return list;
  }();
  return options;
}

std::vector<LineFontOption_t> GetAllLineFontOptions() {
  static const std::vector<LineFontOption_t> options = [] {
    // The options that are not fonts come first, and GetAvailableFontOptions keeps this order in
    // its result.
    std::vector<LineFontOption_t> list = {LineFontOptionNonFont1, LineFontOptionNonFont2, LineFontOptionNonFont3};
    for (LineFontOption_t font : GetRealLineFontOptions()) list.push_back(font);
    return list;
  }();
  return options;
}

std::vector<LineFontOption_t> GetAvailableFontOptions(LineFontOptionMask mask) {
  std::vector<LineFontOption_t> available;
  for (LineFontOption_t option : GetAllLineFontOptions()) {
    // An option passes when it shares a bit with the mask. Of the real fonts, a mask of 24 lets
    // through 8 and 16 only.
    if ((option & mask) != 0) available.push_back(option);
  }
  return available;
}

bool IsFontOptionAvailable(LineFontOptionMask mask, LineFontOption_t option) { return (option & mask) != 0; }

}  // namespace Kora::Part
