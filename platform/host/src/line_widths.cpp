// The part's legacy width conversion record and migrated flag, the automation font translator and
// the width migration of displayable entities.
#include <kora/line_widths.h>
#include <kora/optional_attributes.h>
#include <kora/part.h>
#include <kora/part_attribute.h>
#include <kora/rm.h>
#include <kora/rm_entity_header.h>
#include <kora/rm_type_chains.h>

namespace {
// Kept as optional attributes of the part attribute, so the record is filed and undone with the
// part like the part's other settings.
constexpr const char* kConversionNames[RM_NUM_LEGACY_WIDTHS] = {"legacyThinLineWidth", "legacyNormalLineWidth",
                                                                "legacyThickLineWidth"};
}  // namespace

namespace Kora {

Part::LegacyLineWidthConversion RM_part::GetLegacyLineWidthConversion() const {
  Part::LegacyLineWidthConversion conversion;
  // Reading looks the holder up with the find call, whereas the setter uses the ensure call.
  // Without a holder the caller gets a default-constructed conversion.
  const tag_t holder = PART_find_part_attribute(askPart());
  if (holder == NULL_TAG) return conversion;
  for (int i = 0; i < RM_NUM_LEGACY_WIDTHS; ++i) {
    int value = 0;
    // Entry i of the names goes with entry i of newLineWidths: thin, normal, thick. A missing
    // attribute leaves that width at its default.
    if (OM_ask_optional_int_attribute(holder, kConversionNames[i], &value)) conversion.newLineWidths[i] = value;
  }
  return conversion;
}

// Returns false and writes nothing when the tag is not a part; otherwise all the widths are
// written, including unchanged ones.
bool RM_part::SetLegacyLineWidthConversion(const Part::LegacyLineWidthConversion& conversion) const {
  if (!PART_is_part(askPart())) return false;
  const tag_t holder = PART_ensure_part_attribute(askPart());
  for (int i = 0; i < RM_NUM_LEGACY_WIDTHS; ++i) {
    OM_set_optional_int_attribute(holder, kConversionNames[i], conversion.newLineWidths[i]);
  }
  return true;
}

// Has three answers: no value when nothing was recorded for the part, otherwise the recorded true
// or false. Callers must not treat a missing value as false without meaning to.
std::optional<bool> RM_part::AskLegacyLineWidthsConverted() const {
  const tag_t holder = PART_find_part_attribute(askPart());
  int value = 0;
  if (holder == NULL_TAG || !OM_ask_optional_int_attribute(holder, m_legacyLineWidthConvertedAttId, &value))
    return std::nullopt;
  return value != 0;
}

void RM_part::SetLegacyLineWidthsConverted(bool converted) const {
  OM_set_optional_int_attribute(PART_ensure_part_attribute(askPart()), m_legacyLineWidthConvertedAttId,
                                converted ? 1 : 0);
}

void RM_displayable_entity::MigrateLineWidth(Part::ILineWidthConverter& converter) {
  const tag_t self = askTag();
  if (!RM_has_display_data(self)) return;
  const int width = RM_ask_display_item(self, RM_DISPLAY_ITEM_WIDTH);
  const int converted = converter.ConvertLineWidth(width);
  // The width is written only when the converter changed it, so an entity that already has the
  // right width is not modified.
  if (converted != width) ES_set_object_line_width(self, converted);
}

namespace Part {

bool JaFontTranslator::TranslateToNativeFont(RM_object_line_font_e_t font, int& native,
                                             JA_LINE_FONT_LineFontOption& option) const {
  option = JA_LINE_FONT_LineFontOptionAssigned;
  if (font == RM_OBJECT_FONT_INVISIBLE || (font >= RM_OBJECT_FONT_SOLID && font <= RM_OBJECT_FONT_DOTTED_DASHED)) {
    // Invisible and the solid to dotted-dashed range have the same numbers on both sides, so the
    // code passes through unchanged.
    native = font;
  } else if (font >= RM_OBJECT_FONT_EIGHT && font <= RM_OBJECT_FONT_ELEVEN) {
    // The part's numbering has a gap before EIGHT that the native one lacks; the shift by 3 closes
    // it, and TranslateToPartObjectFont adds the 3 back.
    native = font - 3;
  } else {
    native = JA_DISPLAYABLE_OBJECT_FONT_ORIGINAL;
    option = JA_LINE_FONT_LineFontOptionOriginal;
    // The outputs are the same for RM_OBJECT_FONT_ORIGINAL and for an unknown code; only the
    // return value tells them apart, true for the former and false for the latter.
    return font == RM_OBJECT_FONT_ORIGINAL;
  }
  return true;
}

// Reverse of TranslateToNativeFont. A number outside both ranges that is not the invisible code
// becomes RM_OBJECT_FONT_ORIGINAL, with no sign of failure.
RM_object_line_font_e_t JaFontTranslator::TranslateToPartObjectFont(int native) const {
  if (native == JA_DISPLAYABLE_OBJECT_FONT_INVISIBLE ||
      (native >= JA_DISPLAYABLE_OBJECT_FONT_SOLID && native <= JA_DISPLAYABLE_OBJECT_FONT_DOTTED_DASHED)) {
    return static_cast<RM_object_line_font_e_t>(native);
  }
  if (native >= JA_DISPLAYABLE_OBJECT_FONT_LONG_DASHED_DOUBLE_DOTTED &&
      native <= JA_DISPLAYABLE_OBJECT_FONT_LONG_DASHED_DOUBLE_SHORT_DASHED) {
    return static_cast<RM_object_line_font_e_t>(native + 3);
  }
  return RM_OBJECT_FONT_ORIGINAL;
}

// Uses other offsets than JaFontTranslator, so native numbers of the two translators must not be
// mixed.
bool PartObjectPreferencesFontTranslator::TranslateToNativeFont(RM_object_line_font_e_t font, int& native,
                                                                JA_LINE_FONT_LineFontOption& option) const {
  option = JA_LINE_FONT_LineFontOptionAssigned;
  if (font >= RM_OBJECT_FONT_SOLID && font <= RM_OBJECT_FONT_DOTTED_DASHED) {
    native = font + 1;
  } else if (font >= RM_OBJECT_FONT_EIGHT && font <= RM_OBJECT_FONT_ELEVEN) {
    native = font - 2;
  } else {
    // Here the original font also returns false, unlike in JaFontTranslator, and the invisible
    // font has no case of its own.
    native = 0;
    option = JA_LINE_FONT_LineFontOptionOriginal;
    return false;
  }
  return true;
}

RM_object_line_font_e_t PartObjectPreferencesFontTranslator::TranslateToPartObjectFont(int native) const {
  // Native 2 to 8 become 1 to 7 and 9 to 12 become 11 to 14, so native 9 gives 11. Anything else,
  // 0 and 1 included, means the original font.
  if (native >= 2 && native <= 8) return static_cast<RM_object_line_font_e_t>(native - 1);
  if (native >= 9 && native <= 12) return static_cast<RM_object_line_font_e_t>(native + 2);
  return RM_OBJECT_FONT_ORIGINAL;
}

}  // namespace Part
}  // namespace Kora
