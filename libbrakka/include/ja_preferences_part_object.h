// The automation class "QVOpen.Preferences.PartObject": the object preferences of a part,
// addressed by the part's tag: the colour, font and width new objects of each kind receive in the
// work part, four settings of the display that shows the part, conversions between the numbers of
// the 216-colour cube and RGB values, and the part's legacy line-width map. The interfaces the
// runtime holds, the implementation functions and the exported entry points.
#pragma once

#include <brakka_export.h>
#include <ja_binding.h>
#include <kora/display_prefs.h>
#include <kora/jam.h>
#include <kora/tag.h>

namespace Kora::JAM {
inline constexpr const char* kPartObjectPreferencesClass = "QVOpen.Preferences.PartObject";
constexpr unsigned int kPartObjectPreferencesInterfaceCode = 0xFD3496DD;

// "QVOpen.Preferences.ViewVisualizationSpecialEffects.ColorRGB": red, green and blue, 0 to 255.
struct ColorRGB {
  double red = 0.0;
  double green = 0.0;
  double blue = 0.0;
  using JournalStruct = void;
};
}  // namespace Kora::JAM

enum JA_PART_OBJECT_PREFERENCES_ObjectType : int {
  JA_PART_OBJECT_PREFERENCES_ObjectType_General = 0,
  JA_PART_OBJECT_PREFERENCES_ObjectType_Line = 1,
  JA_PART_OBJECT_PREFERENCES_ObjectType_AllButDefault = 10,
  JA_PART_OBJECT_PREFERENCES_ObjectType_InfiniteLine = 13,
  JA_PART_OBJECT_PREFERENCES_ObjectType_PointCloud = 14
};
// 0 stands for no font; PartDefault 1, then Solid 2 to Eleven 12.
enum JA_PART_OBJECT_PREFERENCES_LineFontType : int {
  JA_PART_OBJECT_PREFERENCES_LineFontType_PartDefault = 1,
  JA_PART_OBJECT_PREFERENCES_LineFontType_Solid = 2,
  JA_PART_OBJECT_PREFERENCES_LineFontType_Dashed = 3,
  JA_PART_OBJECT_PREFERENCES_LineFontType_Eleven = 12
};
// 0 stands for no width; PartDefault 1, ThinWidth 2, NormalWidth 3, ThickWidth 4, WidthOne 5 to
// WidthNine 13.
enum JA_PART_OBJECT_PREFERENCES_WidthType : int {
  JA_PART_OBJECT_PREFERENCES_WidthType_PartDefault = 1,
  JA_PART_OBJECT_PREFERENCES_WidthType_ThinWidth = 2,
  JA_PART_OBJECT_PREFERENCES_WidthType_NormalWidth = 3,
  JA_PART_OBJECT_PREFERENCES_WidthType_ThickWidth = 4,
  JA_PART_OBJECT_PREFERENCES_WidthType_WidthOne = 5,
  JA_PART_OBJECT_PREFERENCES_WidthType_WidthNine = 13
};

using JA_ObjectType = JA_PART_OBJECT_PREFERENCES_ObjectType;
using JA_LineFontType = JA_PART_OBJECT_PREFERENCES_LineFontType;
using JA_WidthType = JA_PART_OBJECT_PREFERENCES_WidthType;

// (P, operation, parameters, arguments) in interface order.
#define JA_PART_OBJECT_PREFERENCES_OPERATIONS(X, P)                                                                  \
  X(P, get_color, (tag_t part, JA_ObjectType type, int* color), (part, type, color))                                 \
  X(P, set_color, (tag_t part, JA_ObjectType type, int color), (part, type, color))                                  \
  X(P, get_line_font, (tag_t part, JA_ObjectType type, JA_LineFontType * font), (part, type, font))                  \
  X(P, set_line_font, (tag_t part, JA_ObjectType type, JA_LineFontType font), (part, type, font))                    \
  X(P, get_width, (tag_t part, JA_ObjectType type, JA_WidthType * width), (part, type, width))                       \
  X(P, set_width, (tag_t part, JA_ObjectType type, JA_WidthType width), (part, type, width))                         \
  X(P, get_partially_shaded, (tag_t part, bool* on), (part, on))                                                     \
  X(P, set_partially_shaded, (tag_t part, bool on), (part, on))                                                      \
  X(P, get_face_analysis, (tag_t part, bool* on), (part, on))                                                        \
  X(P, set_face_analysis, (tag_t part, bool on), (part, on))                                                         \
  X(P, get_translucency, (tag_t part, int* translucency), (part, translucency))                                      \
  X(P, set_translucency, (tag_t part, int translucency), (part, translucency))                                       \
  X(P, convert_color_number_to_r_g_b_value, (tag_t part, int number, Kora::JAM::ColorRGB* rgb), (part, number, rgb)) \
  X(P, convert_r_g_b_value_to_color_number, (tag_t part, const Kora::JAM::ColorRGB* rgb, int* number),               \
    (part, rgb, number))                                                                                             \
  X(P, GetLegacyLineWidthMap, (tag_t part, int* count, JA_WidthType** widths), (part, count, widths))                \
  X(P, SetLegacyLineWidthMap, (tag_t part, int count, const JA_WidthType* widths), (part, count, widths))            \
  X(P, MigrateLegacyLineWidths, (tag_t part, bool* migrated), (part, migrated))                                      \
  X(P, get_point_symbol, (tag_t part, int* symbol), (part, symbol))                                                  \
  X(P, set_point_symbol, (tag_t part, int symbol), (part, symbol))

namespace Kora::JAM {
class Preferences_PartObject_Interface : public IJAInterface {
 public:
  JA_PART_OBJECT_PREFERENCES_OPERATIONS(JA_OP_PURE, PART_OBJECT_PREFERENCES)
};
}  // namespace Kora::JAM

// Implementation functions: 0, or 3520000 for creation display data of a part that is not the work
// part; 3520176 for display settings of a part that is not displayed; 3520023 for an object type,
// font or width outside its enumeration, a colour number outside 1 to 216 or an RGB component
// outside 0 to 255; 3520001 for a width map of other than three entries; 630084 when the part does
// not take the width map (no part, or entries that are not new widths strictly increasing); the
// line-width table's code for a migration.
JA_PART_OBJECT_PREFERENCES_OPERATIONS(JA_OP_JAX_DECLARATION, PART_OBJECT_PREFERENCES)
JA_PART_OBJECT_PREFERENCES_OPERATIONS(JA_OP_ENTRY_DECLARATION, PART_OBJECT_PREFERENCES)

// The conversions between the automation numbering and the host's; an object type must lie inside
// its enumeration.
RM_object_selector_s ja_object_type_to_rm_type(JA_ObjectType type);
int ja_width_to_rm_width(int width);
int rm_width_to_ja_width(int rm_width);
int ja_line_font_to_rm_font(int font);
int rm_line_font_to_ja_font(int rm_font);
