// What the host knows of line widths and line fonts beyond the plain tables: the automation
// numbering of widths and fonts, the interfaces of translators between a holder's own numbering and
// the part's values, the converter a holder of widths is handed when a part's legacy widths are
// migrated, the part's legacy width conversion record and its migrated flag, and the automation
// font translator.
#pragma once

#include <kora/om.h>
#include <kora/rm_object_display.h>
#include <kora/tag.h>

#include <optional>

// The largest 32-bit signed value: the width an object takes from its kind's default.
constexpr int RM_OBJECT_WIDTH_DEFAULT = 2147483647;
// The null width: no width (a view setting that keeps an object's own width).
constexpr int RM_OBJECT_WIDTH_NULL = -1;
constexpr int RM_NUM_LEGACY_WIDTHS = 3;
// New widths 1 to 9 are the values 5 to 13.
inline bool RM_is_valid_new_width(int width) { return width >= RM_OBJECT_WIDTH_1 && width <= RM_OBJECT_WIDTH_9; }

// Automation widths: the legacy widths and the nine new widths keep their part values.
enum JA_DISPLAYABLE_OBJECT_object_width : int {
  JA_DISPLAYABLE_OBJECT_WIDTH_NORMAL = 0,
  JA_DISPLAYABLE_OBJECT_WIDTH_THICK = 1,
  JA_DISPLAYABLE_OBJECT_WIDTH_THIN = 2,
  JA_DISPLAYABLE_OBJECT_WIDTH_ONE = 5,
  JA_DISPLAYABLE_OBJECT_WIDTH_NINE = 13
};
// How an automation width is meant: assigned (the width itself), the kind's default, or the
// object's original width.
enum JA_LINE_WIDTH_LineWidthOption : int {
  JA_LINE_WIDTH_LineWidthOptionAssigned = 0,
  JA_LINE_WIDTH_LineWidthOptionDefault = 1,
  JA_LINE_WIDTH_LineWidthOptionOriginal = 2
};
// Automation fonts: 0 the original font, 1 to 7 the fonts 1 to 7, 8 to 11 the fonts 11 to 14, -1
// invisible.
enum JA_DISPLAYABLE_OBJECT_object_font : int {
  JA_DISPLAYABLE_OBJECT_FONT_INVISIBLE = -1,
  JA_DISPLAYABLE_OBJECT_FONT_ORIGINAL = 0,
  JA_DISPLAYABLE_OBJECT_FONT_SOLID = 1,
  JA_DISPLAYABLE_OBJECT_FONT_DOTTED_DASHED = 7,
  JA_DISPLAYABLE_OBJECT_FONT_LONG_DASHED_DOUBLE_DOTTED = 8,
  JA_DISPLAYABLE_OBJECT_FONT_LONG_DASHED_DOUBLE_SHORT_DASHED = 11
};
enum JA_LINE_FONT_LineFontOption : int { JA_LINE_FONT_LineFontOptionAssigned = 0, JA_LINE_FONT_LineFontOptionOriginal = 1 };

namespace Kora::Part {

// The new width (5 to 13) each legacy width maps to, by legacy position: [0] Thin, [1] Normal,
// [2] Thick.
struct LegacyLineWidthConversion {
  int newLineWidths[RM_NUM_LEGACY_WIDTHS] = {-1, -1, -1};
};

// Converts widths between a holder's own numbering and the part's width values.
class ILineWidthTranslator : public OM::IBaseOMInterface {
 public:
  ~ILineWidthTranslator() override = default;
  // The native value of a part width and the automation option it stands for; false when the
  // holder's numbering has no value for the width.
  virtual bool TranslateToNativeWidth(RM_object_width_e_t width, int& native, JA_LINE_WIDTH_LineWidthOption& option) const = 0;
  virtual RM_object_width_e_t TranslateToPartObjectWidth(int native) const = 0;
};

// The same for line fonts.
class ILineFontTranslator : public OM::IBaseOMInterface {
 public:
  ~ILineFontTranslator() override = default;
  virtual bool TranslateToNativeFont(RM_object_line_font_e_t font, int& native, JA_LINE_FONT_LineFontOption& option) const = 0;
  virtual RM_object_line_font_e_t TranslateToPartObjectFont(int native) const = 0;
};

// What a holder of widths is handed while its part's legacy widths are migrated.
class ILineWidthConverter {
 public:
  virtual ~ILineWidthConverter() = default;
  // Whether a legacy width was met.
  virtual bool HasConvertedLegacyWidths() = 0;
  // Converts the widths held in the object's integer attributes (in the translator's numbering
  // when one is given), writing back those that change.
  virtual void ConvertLineWidthAttributes(int count, const OM::AttributeId* attributes, const ILineWidthTranslator* translator,
                                          OM::Object* object) = 0;
  virtual int ConvertLineWidth(int width, const ILineWidthTranslator* translator) = 0;
  virtual int ConvertLineWidth(int width) = 0;
  // A width given as a view width number.
  virtual int ConvertViewLineWidth(int view) = 0;
  virtual tag_t AskPartTag() = 0;
};

// The host's translator of automation fonts (JA_DISPLAYABLE_OBJECT_object_font numbering).
class JaFontTranslator : public ILineFontTranslator {
 public:
  OM::Object* GetBaseOMObject() override { return nullptr; }
  const OM::Object* GetBaseOMObject() const override { return nullptr; }
  // Fonts outside the font table give false with the original font.
  bool TranslateToNativeFont(RM_object_line_font_e_t font, int& native, JA_LINE_FONT_LineFontOption& option) const override;
  // Automation fonts outside the numbering give the original font.
  RM_object_line_font_e_t TranslateToPartObjectFont(int native) const override;
};

// The host's translator of the part object preferences' fonts: 2 to 8 the fonts solid to dotted
// dashed (1 to 7), 9 to 12 the fonts eight to eleven (11 to 14).
class PartObjectPreferencesFontTranslator : public ILineFontTranslator {
 public:
  OM::Object* GetBaseOMObject() override { return nullptr; }
  const OM::Object* GetBaseOMObject() const override { return nullptr; }
  // Fonts outside the table give false with 0 and the original-font option.
  bool TranslateToNativeFont(RM_object_line_font_e_t font, int& native, JA_LINE_FONT_LineFontOption& option) const override;
  // Values outside the numbering give the original font.
  RM_object_line_font_e_t TranslateToPartObjectFont(int native) const override;
};

}  // namespace Kora::Part
