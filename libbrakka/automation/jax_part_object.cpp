// The implementation functions of "QVOpen.Preferences.PartObject": the automation enumerations
// translated to the host's selectors, fonts and widths, the display root's settings, the colour
// cube and the part's legacy line-width map.
#include <ja_preferences_part_object.h>
#include <ja_result_codes.h>
#include <kora/context.h>
#include <kora/display_part.h>
#include <kora/display_prefs.h>
#include <kora/error.h>
#include <kora/jautl_update.h>
#include <kora/line_widths.h>
#include <kora/om.h>
#include <kora/sm.h>
#include <line_width_table.h>

#include <cmath>

using namespace Kora::Automation;

namespace {

constexpr int kWidthDefault = RM_CREATION_PART_DEFAULT;
constexpr int kRmMaxWidth = 14;              // the bound no host width reaches
constexpr int kErrWidthMapRefused = 630084;  // the part does not take the width map
constexpr int kObjectTypes = 15;             // General 0 to PointCloud 14
constexpr int kLastWidth = JA_PART_OBJECT_PREFERENCES_WidthType_WidthNine;

void Report(const char* condition) {
  if (MACH__checking_level != 0) ERROR_report_assertion(__FILE__, __LINE__, "%s", condition);
}

// The selector of each object type, in the enumeration's order.
constexpr RM_object_selector_s kSelectors[kObjectTypes] = {
    {0, -1, 0}, {3, -1, 0},  {5, -1, 0},   {6, -1, 0},   {9, -1, 0},   {70, -1, 1}, {70, -1, 2}, {46, -1, 0},
    {2, -1, 0}, {45, -1, 0}, {256, -1, 0}, {257, -1, 0}, {164, -1, 0}, {3, 2, 0},   {162, -1, 0}};

bool IsWorkPart(tag_t part) { return part != NULL_TAG && part == CONTEXT_ask_work_part(); }

// The checks of the creation-data members: the work part, then values inside their enumerations
// (the host is never handed a selector, font or width the automation numbering does not have).
int CheckCreation(tag_t part, JA_ObjectType type) {
  if (!IsWorkPart(part)) return JA_ERR_NOT_WORK_PART;
  if (type < 0 || type >= kObjectTypes) return JA_ERR_INDEX_OUT_OF_RANGE;
  return 0;
}

// Sets one of the three values: the two others as the host holds them, or left as they are (-1)
// for every kind but the default at once.
void SetCreation(tag_t part, JA_ObjectType type, const int* colour, const int* font, const int* width) {
  const RM_object_selector_s selector = ja_object_type_to_rm_type(type);
  int current[3] = {RM_CREATION_NONE, RM_CREATION_NONE, RM_CREATION_NONE};
  if (type != JA_PART_OBJECT_PREFERENCES_ObjectType_AllButDefault) {
    RM_ask_creation_display_data(part, selector, &current[0], &current[1], &current[2]);
  }
  RM_set_creation_display_data(part, selector, colour != nullptr ? *colour : current[0],
                               font != nullptr ? *font : current[1], width != nullptr ? *width : current[2]);
}

// The display settings belong to a part the display shows.
template <class Act>
int OnDisplayed(tag_t part, Act act) {
  if (!Kora::Display::PartApi::IsPartDisplayed(part)) return JA_ERR_PART_NOT_DISPLAYED;
  act();
  return 0;
}

Kora::OM::Object* PartObject(tag_t part) { return Kora::OM::TagToTypedPointer<>(part, Kora::OM::ObjectClassId); }

}  // namespace

// ---- Conversions -----------------------------------------------------------------------------------
RM_object_selector_s ja_object_type_to_rm_type(JA_ObjectType type) { return kSelectors[type]; }

int ja_width_to_rm_width(int width) {
  switch (width) {
    case JA_PART_OBJECT_PREFERENCES_WidthType_PartDefault:
      return kWidthDefault;
    case 0:
      Report("false");
      return RM_OBJECT_WIDTH_NULL;
    case JA_PART_OBJECT_PREFERENCES_WidthType_ThinWidth:
      return RM_OBJECT_WIDTH_THIN;
    case JA_PART_OBJECT_PREFERENCES_WidthType_NormalWidth:
      return RM_OBJECT_WIDTH_NORMAL;
    case JA_PART_OBJECT_PREFERENCES_WidthType_ThickWidth:
      return RM_OBJECT_WIDTH_THICK;
    default:
      break;
  }
  if (width < 0) return RM_OBJECT_WIDTH_NORMAL;
  if (width >= kRmMaxWidth) Report("rmWidth < RM_max_width");
  return width;
}

int rm_width_to_ja_width(int rm_width) {
  if (rm_width == kWidthDefault) return JA_PART_OBJECT_PREFERENCES_WidthType_PartDefault;
  if (rm_width == RM_OBJECT_WIDTH_NULL) return 0;
  if (rm_width == RM_OBJECT_WIDTH_THIN) return JA_PART_OBJECT_PREFERENCES_WidthType_ThinWidth;
  if (rm_width == RM_OBJECT_WIDTH_NORMAL) return JA_PART_OBJECT_PREFERENCES_WidthType_NormalWidth;
  if (rm_width == RM_OBJECT_WIDTH_THICK) return JA_PART_OBJECT_PREFERENCES_WidthType_ThickWidth;
  if (rm_width >= RM_OBJECT_WIDTH_1) {
    if (rm_width > RM_OBJECT_WIDTH_9) Report("width <= JA_PART_OBJECT_PREFERENCES_width_type_width_nine");
    return rm_width;
  }
  Report("false");
  return JA_PART_OBJECT_PREFERENCES_WidthType_NormalWidth;
}

int ja_line_font_to_rm_font(int font) {
  if (font == 0) return RM_CREATION_NONE;
  if (font == JA_PART_OBJECT_PREFERENCES_LineFontType_PartDefault) return RM_CREATION_PART_DEFAULT;
  return Kora::Part::PartObjectPreferencesFontTranslator().TranslateToPartObjectFont(font);
}

int rm_line_font_to_ja_font(int rm_font) {
  if (rm_font == RM_CREATION_PART_DEFAULT) return JA_PART_OBJECT_PREFERENCES_LineFontType_PartDefault;
  if (rm_font == RM_CREATION_NONE) return 0;
  int native = rm_font;
  JA_LINE_FONT_LineFontOption option = JA_LINE_FONT_LineFontOptionAssigned;
  Kora::Part::PartObjectPreferencesFontTranslator().TranslateToNativeFont(static_cast<RM_object_line_font_e_t>(rm_font),
                                                                          native, option);
  return native;
}

// ---- Creation display data ---------------------------------------------------------------------------
int JAX_PART_OBJECT_PREFERENCES_get_color(tag_t part, JA_ObjectType type, int* color) {
  if (const int code = CheckCreation(part, type)) return code;
  RM_ask_creation_display_data(part, ja_object_type_to_rm_type(type), color, nullptr, nullptr);
  return 0;
}

int JAX_PART_OBJECT_PREFERENCES_set_color(tag_t part, JA_ObjectType type, int color) {
  if (const int code = CheckCreation(part, type)) return code;
  const int rm_color = color == -2 ? RM_CREATION_PART_DEFAULT : color;
  SetCreation(part, type, &rm_color, nullptr, nullptr);
  return 0;
}

int JAX_PART_OBJECT_PREFERENCES_get_line_font(tag_t part, JA_ObjectType type, JA_LineFontType* font) {
  if (const int code = CheckCreation(part, type)) return code;
  int rm_font = 0;
  RM_ask_creation_display_data(part, ja_object_type_to_rm_type(type), nullptr, &rm_font, nullptr);
  *font = static_cast<JA_LineFontType>(rm_line_font_to_ja_font(rm_font));
  return 0;
}

int JAX_PART_OBJECT_PREFERENCES_set_line_font(tag_t part, JA_ObjectType type, JA_LineFontType font) {
  if (const int code = CheckCreation(part, type)) return code;
  // A font outside the enumeration is no error: the translator answers the original font for it.
  const int rm_font = ja_line_font_to_rm_font(font);
  SetCreation(part, type, nullptr, &rm_font, nullptr);
  return 0;
}

int JAX_PART_OBJECT_PREFERENCES_get_width(tag_t part, JA_ObjectType type, JA_WidthType* width) {
  if (const int code = CheckCreation(part, type)) return code;
  int rm_width = 0;
  RM_ask_creation_display_data(part, ja_object_type_to_rm_type(type), nullptr, nullptr, &rm_width);
  *width = static_cast<JA_WidthType>(rm_width_to_ja_width(rm_width));
  return 0;
}

int JAX_PART_OBJECT_PREFERENCES_set_width(tag_t part, JA_ObjectType type, JA_WidthType width) {
  if (const int code = CheckCreation(part, type)) return code;
  // A negative width is the normal width; one past the widths the host knows is refused before the
  // host's width table would refuse it.
  if (width > kLastWidth) return JA_ERR_INDEX_OUT_OF_RANGE;
  const int rm_width = ja_width_to_rm_width(width);
  SetCreation(part, type, nullptr, nullptr, &rm_width);
  return 0;
}

// ---- Display settings --------------------------------------------------------------------------------
int JAX_PART_OBJECT_PREFERENCES_get_partially_shaded(tag_t part, bool* on) {
  return OnDisplayed(part, [&] { *on = Kora::Display::RootApi::IsPartialShading(part); });
}
int JAX_PART_OBJECT_PREFERENCES_set_partially_shaded(tag_t part, bool on) {
  return OnDisplayed(part, [&] { Kora::Display::RootApi::SetPartialShading(part, on); });
}
int JAX_PART_OBJECT_PREFERENCES_get_face_analysis(tag_t part, bool* on) {
  return OnDisplayed(part, [&] { *on = Kora::Display::RootApi::IsFaceAnalysis(part); });
}
int JAX_PART_OBJECT_PREFERENCES_set_face_analysis(tag_t part, bool on) {
  return OnDisplayed(part, [&] { Kora::Display::RootApi::SetFaceAnalysis(part, on); });
}
int JAX_PART_OBJECT_PREFERENCES_get_translucency(tag_t part, int* translucency) {
  return OnDisplayed(part, [&] { *translucency = Kora::Display::RootApi::GetTranslucency(part); });
}
int JAX_PART_OBJECT_PREFERENCES_set_translucency(tag_t part, int translucency) {
  return OnDisplayed(part, [&] { Kora::Display::RootApi::SetTranslucency(part, translucency); });
}
int JAX_PART_OBJECT_PREFERENCES_get_point_symbol(tag_t part, int* symbol) {
  return OnDisplayed(part, [&] { *symbol = Kora::Display::RootApi::GetPointSymbol(part); });
}
int JAX_PART_OBJECT_PREFERENCES_set_point_symbol(tag_t part, int symbol) {
  if (symbol < 1 || symbol > 145) Report("point_symbol > POINT_no_marker && point_symbol < POINT_invalid_marker");
  return OnDisplayed(part, [&] { Kora::Display::RootApi::SetPointSymbol(part, symbol); });
}

// ---- The colour cube -----------------------------------------------------------------------------------
// Numbers 1 to 216 name the 6x6x6 cube of the levels 0, 51, ..., 255, green most significant, from
// light to dark.
int JAX_PART_OBJECT_PREFERENCES_convert_color_number_to_r_g_b_value(tag_t, int number, Kora::JAM::ColorRGB* rgb) {
  if (number < 1 || number > 216) return JA_ERR_INDEX_OUT_OF_RANGE;
  const int k = 216 - number;
  rgb->red = ((k % 36) / 6) * 51.0;
  rgb->green = (k / 36) * 51.0;
  rgb->blue = (k % 6) * 51.0;
  return 0;
}

int JAX_PART_OBJECT_PREFERENCES_convert_r_g_b_value_to_color_number(tag_t, const Kora::JAM::ColorRGB* rgb,
                                                                    int* number) {
  for (double component : {rgb->red, rgb->green, rgb->blue}) {
    if (!(component >= 0.0 && component <= 255.0)) return JA_ERR_INDEX_OUT_OF_RANGE;
  }
  // Each component is brought to its level of the cube on its own: added up first, the fractions
  // of components between two levels would carry into the more significant ones and turn a grey
  // into a green.
  const auto level = [](double component) { return static_cast<int>((255.0 - component) / 51.0); };
  *number = level(rgb->green) * 36 + level(rgb->red) * 6 + level(rgb->blue) + 1;
  return 0;
}

// ---- Legacy line-width map ----------------------------------------------------------------------------
int JAX_PART_OBJECT_PREFERENCES_GetLegacyLineWidthMap(tag_t part, int* count, JA_WidthType** widths) {
  *count = 0;
  *widths = nullptr;
  Kora::Part::LegacyLineWidthConversion conversion;
  Kora::Part::LineWidthTable::GetLegacyLineWidthConversion(PartObject(part), conversion);
  auto* array = static_cast<JA_WidthType*>(SM_alloc(RM_NUM_LEGACY_WIDTHS * sizeof(JA_WidthType)));
  for (int i = 0; i < RM_NUM_LEGACY_WIDTHS; ++i) {
    array[i] = static_cast<JA_WidthType>(rm_width_to_ja_width(conversion.newLineWidths[i]));
  }
  *widths = array;
  *count = RM_NUM_LEGACY_WIDTHS;
  return 0;
}

int JAX_PART_OBJECT_PREFERENCES_SetLegacyLineWidthMap(tag_t part, int count, const JA_WidthType* widths) {
  if (count != RM_NUM_LEGACY_WIDTHS || widths == nullptr) return JA_ERR_MISSING_OBJECT;
  Kora::Part::LegacyLineWidthConversion conversion;
  for (int i = 0; i < RM_NUM_LEGACY_WIDTHS; ++i) {
    conversion.newLineWidths[i] = ja_width_to_rm_width(widths[i]);
  }
  // A map whose entries are not new widths strictly increasing would turn the part's legacy
  // widths into others than the user chose (or into no width at all): the part does not take it.
  if (!Kora::Part::LineWidthTable::IsLegacyLineWidthConversionValid(conversion)) return kErrWidthMapRefused;
  if (!Kora::Part::LineWidthTable::SetLegacyLineWidthConversion(PartObject(part), conversion)) {
    return kErrWidthMapRefused;
  }
  return 0;
}

int JAX_PART_OBJECT_PREFERENCES_MigrateLegacyLineWidths(tag_t part, bool* migrated) {
  JAUTL_UPDATE__ensure_update_protected("JAX_PART_OBJECT_PREFERENCES_MigrateLegacyLineWidths");
  return Kora::Part::LineWidthTable::MigrateLegacyLineWidths(part, *migrated);
}
