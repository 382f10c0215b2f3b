// Names, tokens and view numbers of line widths, the mappings between legacy, new, view and
// automation widths, and the part's legacy width conversion record and migrated flag.
#include <kora/context.h>
#include <kora/error.h>
#include <kora/legacy_errors.h>
#include <kora/part.h>
#include <kora/part_attribute.h>
#include <kora/rm_type_chains.h>
#include <line_width_table.h>

#include <optional>

#include "appearance/line_width_maps.h"

namespace Kora::Part {

namespace {

constexpr RM_object_width_e_t kWidthDefault = static_cast<RM_object_width_e_t>(RM_OBJECT_WIDTH_DEFAULT);
constexpr RM_object_width_e_t kWidthNull = static_cast<RM_object_width_e_t>(RM_OBJECT_WIDTH_NULL);
UString Translated(const char* text) {
  char out[256];
  nat110(text, out, sizeof out);
  return UString(out);
}

// A legacy width no map gives a new width for: reported, and the second new width (0.18 mm out
// of the box) serves.
RM_object_width_e_t UnmappedLegacyWidth(RM_object_width_e_t width, const char* using_what) {
  ERROR_report_assertion(__FILE__, __LINE__,
                         "RM_is_valid_new_width( legacyLineWidthConversion.newLineWidths[widthIndex] )");
  if (MACH__checking_level >= 1) {
    ERROR_note(__FILE__, __LINE__, "Failed to map legacy line width: %d to the new line width %s. New line width is set to (%d).",
               static_cast<int>(width), using_what, static_cast<int>(RM_OBJECT_WIDTH_2));
  }
  return RM_OBJECT_WIDTH_2;
}

const OM::Object* WorkPartObject() { return TAG_ask_pointer_of_tag(CONTEXT_ask_work_part()); }

// The part record of the object's part, with the assertion reports of a missing part or record.
std::optional<RM_part> PartRecordOf(const OM::Object* object) {
  const PART_part* part = PART_ask_part_of_object_p(object);
  if (part == nullptr) {
    ERROR_report_assertion(__FILE__, __LINE__, "part != NULL");
    ERROR_report_assertion(__FILE__, __LINE__, "rmPart != NULL");
    return std::nullopt;
  }
  std::optional<RM_part> record = PART_ask_rm_part_of_part_p(part);
  if (!record) ERROR_report_assertion(__FILE__, __LINE__, "rmPart != NULL");
  return record;
}

}  // namespace

LineWidthTable::~LineWidthTable() = default;

UString LineWidthTable::GetLineWidthName(RM_object_width_e_t width) {
  // Title numbers start at 1, so width 5 is title 1 and width 13 is title 9. The validity test has
  // to come first, as Title does no range check of its own.
  if (RM_is_valid_new_width(width)) return LineWidthTitleCache::Instance().Title(width - 4);
  switch (static_cast<int>(width)) {
    case RM_OBJECT_WIDTH_NULL:
      return Translated("Null Width");
    case RM_OBJECT_WIDTH_NORMAL:
      return Translated("##11Normal");
    case RM_OBJECT_WIDTH_THICK:
      return Translated("##10Thick");
    case RM_OBJECT_WIDTH_THIN:
      return Translated("##08Thin");
    case RM_OBJECT_WIDTH_DEFAULT:
      return Translated("Default");
    // The value 3 lies between the legacy and the new widths. It is named invalid like an unknown
    // value, but without a note.
    case 3:
      break;
    default:
      if (MACH__checking_level >= 1) ERROR_note(__FILE__, __LINE__, "Line width %u is invalid.", static_cast<unsigned>(width));
  }
  return Translated("Invalid Width");
}

// Follows the cases of GetLineWidthName with untranslated text: width 5 gives "Width_1" where the
// name would be its title. The two switches have to be kept in step.
std::string LineWidthTable::GetLineWidthToken(RM_object_width_e_t width) {
  if (RM_is_valid_new_width(width)) return "Width_" + std::to_string(width - 4);
  switch (static_cast<int>(width)) {
    case RM_OBJECT_WIDTH_NULL:
      return "Width_Null";
    case RM_OBJECT_WIDTH_NORMAL:
      return "Normal";
    case RM_OBJECT_WIDTH_THICK:
      return "Thick";
    case RM_OBJECT_WIDTH_THIN:
      return "Thin";
    case RM_OBJECT_WIDTH_DEFAULT:
      return "Width_Default";
    case 3:
      break;
    default:
      if (MACH__checking_level >= 1) ERROR_note(__FILE__, __LINE__, "Line width %u is invalid.", static_cast<unsigned>(width));
  }
  return "Width_Invalid";
}

namespace {
// Both callers deal with view 0 beforehand. The other views that pass are those
// MapViewWidthToPartWidth can map, so neither caller runs into its assertion.
bool IsAssignedView(int view) { return (view >= 1 && view <= 3) || RM_is_valid_new_width(view); }
}  // namespace

UString LineWidthTable::GetViewLineWidthName(int view) {
  if (view == 0) return Translated("Original");
  if (!IsAssignedView(view)) return Translated("Not Assigned");
  // Mapped without migration, so that a legacy view is named as what it is: view 1 reads as Thin
  // and not as the new width it would become.
  return GetLineWidthName(MapViewWidthToPartWidth(false, view));
}

std::string LineWidthTable::GetViewLineWidthToken(int view) {
  if (view == 0) return "Width_Original";
  if (!IsAssignedView(view)) return "Width_NotAssigned";
  return GetLineWidthToken(MapViewWidthToPartWidth(false, view));
}

RM_object_width_e_t LineWidthTable::MapViewWidthToPartWidth(bool migrate, int view) {
  return MapViewWidthToPartWidth(migrate, view, migrate ? WorkPartObject() : nullptr);
}

// Views 1 to 3 run Thin, Normal, Thick, while the width values in that order are 2, 0 and 1, hence
// the table. With migration and the map {5, 6, 7}, view 3 becomes Thick and then 7.
RM_object_width_e_t LineWidthTable::MapViewWidthToPartWidth(bool migrate, int view, const OM::Object* object) {
  // Stays for a view that no branch knows, such as 4, and is then migrated like a real Normal
  // width.
  RM_object_width_e_t width = RM_OBJECT_WIDTH_NORMAL;
  if (view == 0) {
    width = kWidthNull;
  } else if (view >= 1 && view <= 3) {
    width = kLegacyWidthOfPosition[view - 1];
  } else if (RM_is_valid_new_width(view)) {
    width = static_cast<RM_object_width_e_t>(view);
  } else if (MACH__checking_level >= 1) {
    ERROR_report_assertion(__FILE__, __LINE__, "false");
  }
  if (migrate && LINE_WIDTH_is_legacy(width)) width = MapLegacyToNewLineWidth(object, width);
  return width;
}

int LineWidthTable::MapPartWidthToViewWidth(bool migrate, RM_object_width_e_t width) {
  return MapPartWidthToViewWidth(migrate, migrate ? WorkPartObject() : nullptr, width);
}

int LineWidthTable::MapPartWidthToViewWidth(bool migrate, const OM::Object* object, RM_object_width_e_t width) {
  // After this no legacy width is left, since the mapping gives a new width even where the map has
  // a gap. The legacy branch below serves calls without migration.
  if (migrate) width = MapLegacyToNewLineWidth(object, width);
  if (width == kWidthNull) return 0;
  // The view is the position plus one: Thick has value 1 and position 2, so its view is 3.
  if (LINE_WIDTH_is_legacy(width)) return kPositionOfLegacyWidth[width] + 1;
  if (RM_is_valid_new_width(width)) return width;
  if (MACH__checking_level >= 1) ERROR_report_assertion(__FILE__, __LINE__, "false");
  return 2;
}

// Both outputs are set on every path. The width counts only together with the Assigned option:
// null and default widths are told by the option alone and leave ja_width at Normal. An unknown
// width gives false.
bool LineWidthTable::MapPartWidthToJa(RM_object_width_e_t width, JA_DISPLAYABLE_OBJECT_object_width& ja_width,
                                      JA_LINE_WIDTH_LineWidthOption& option) {
  ja_width = JA_DISPLAYABLE_OBJECT_WIDTH_NORMAL;
  option = JA_LINE_WIDTH_LineWidthOptionAssigned;
  if (width == kWidthNull) {
    option = JA_LINE_WIDTH_LineWidthOptionOriginal;
  } else if (width == kWidthDefault) {
    option = JA_LINE_WIDTH_LineWidthOptionDefault;
  } else if (LINE_WIDTH_is_legacy(width) || RM_is_valid_new_width(width)) {
    // The number is carried over unchanged, so both enumerations must agree on the values of the
    // legacy and new widths.
    ja_width = static_cast<JA_DISPLAYABLE_OBJECT_object_width>(static_cast<int>(width));
  } else {
    if (MACH__checking_level >= 1) ERROR_report_assertion(__FILE__, __LINE__, "validWidth");
    return false;
  }
  return true;
}

// Goes by the given map alone: a gap is not looked up in the customer-default map but ends at
// RM_OBJECT_WIDTH_2. LineWidthConverter fills its gaps before it comes here.
RM_object_width_e_t LineWidthTable::MapLegacyToNewLineWidth(const LegacyLineWidthConversion& conversion,
                                                            RM_object_width_e_t width) {
  if (!LINE_WIDTH_is_legacy(width)) return width;
  const int entry = conversion.newLineWidths[kPositionOfLegacyWidth[width]];
  if (RM_is_valid_new_width(entry)) return static_cast<RM_object_width_e_t>(entry);
  return UnmappedLegacyWidth(width, "using specified legacy line width conversion");
}

// Tries the object's own map, then the same position of the customer-default map, then
// RM_OBJECT_WIDTH_2, so a legacy width comes out as a new one in every case.
RM_object_width_e_t LineWidthTable::MapLegacyToNewLineWidth(const OM::Object* object, RM_object_width_e_t width) {
  if (!LINE_WIDTH_is_legacy(width)) return width;
  LegacyLineWidthConversion conversion;
  GetLegacyLineWidthConversion(object, conversion);
  const int position = kPositionOfLegacyWidth[width];
  const int entry = conversion.newLineWidths[position];
  if (RM_is_valid_new_width(entry)) return static_cast<RM_object_width_e_t>(entry);
  const int fallback = DefaultLineWidthMapCache::Instance().Map().newLineWidths[position];
  if (RM_is_valid_new_width(fallback)) {
    if (MACH__checking_level >= 1) {
      ERROR_note(__FILE__, __LINE__,
                 "Failed to map legacy line width: %d to the new line width for part context (%p). New line width is "
                 "set to (%d) based on default line width map.",
                 static_cast<int>(width), static_cast<const void*>(object), fallback);
    }
    return static_cast<RM_object_width_e_t>(fallback);
  }
  return UnmappedLegacyWidth(width, "using part context or default line width map");
}

RM_object_width_e_t LineWidthTable::MapLegacyToNewLineWidth(RM_object_width_e_t width) {
  return MapLegacyToNewLineWidth(WorkPartObject(), width);
}

// Reads the map as ranges: each legacy width covers the new widths up to its own entry, and Thick
// also those above. With {5, 7, 9}, width 5 is Thin, 6 and 7 are Normal, 8 and up are Thick.
RM_object_width_e_t LineWidthTable::MapNewToLegacyLineWidth(const OM::Object* object, RM_object_width_e_t width) {
  if ((width >= RM_OBJECT_WIDTH_NULL && width <= 3) || width == kWidthDefault) return width;
  // A part that never stored a map, or stored one with gaps, takes the missing entries from the
  // customer-default map: without them every width would compare above the missing entries and
  // read as Thick.
  LegacyLineWidthConversion conversion;
  GetLegacyLineWidthConversion(object, conversion);
  conversion = LINE_WIDTH_fill_from_default_map(conversion);
  if (width > conversion.newLineWidths[2]) return RM_OBJECT_WIDTH_THICK;
  // The first entry not below the width wins, which gives the right range only if the map ascends,
  // as IsLegacyLineWidthConversionValid demands.
  for (int i = 0; i < RM_NUM_LEGACY_WIDTHS; ++i) {
    if (width <= conversion.newLineWidths[i]) return kLegacyWidthOfPosition[i];
  }
  // Not reached at run time: a width that is not above the last entry is caught by the loop's last
  // step at the latest.
  return RM_OBJECT_WIDTH_THICK;
}

RM_object_width_e_t LineWidthTable::MapNewToLegacyLineWidth(RM_object_width_e_t width) {
  return MapNewToLegacyLineWidth(WorkPartObject(), width);
}

LegacyLineWidthConversion LineWidthTable::GetLegacyLineWidthConversion(int source) {
  if (source == LINE_WIDTH_MAP_SOURCE_ENV || source == LINE_WIDTH_MAP_SOURCE_ENV_ALT) {
    return EnvLineWidthMapCache::Instance().Map();
  }
  return DefaultLineWidthMapCache::Instance().Map();
}

// A null object succeeds with the customer-default map. Otherwise the part's map is handed out as
// stored, gaps included, and filling them is left to the caller. On false the conversion is not
// touched.
bool LineWidthTable::GetLegacyLineWidthConversion(const OM::Object* object, LegacyLineWidthConversion& conversion) {
  if (object == nullptr) {
    conversion = DefaultLineWidthMapCache::Instance().Map();
    return true;
  }
  const std::optional<RM_part> record = PartRecordOf(object);
  if (!record) return false;
  conversion = record->GetLegacyLineWidthConversion();
  return true;
}

bool LineWidthTable::SetLegacyLineWidthConversion(const OM::Object* object, const LegacyLineWidthConversion& conversion) {
  const std::optional<RM_part> record = object != nullptr ? PartRecordOf(object) : std::nullopt;
  if (!record) {
    // PartRecordOf reports its own failures; only the null object, for which it is not called,
    // still needs a report.
    if (object == nullptr) ERROR_report_assertion(__FILE__, __LINE__, "rmPart != NULL");
    return false;
  }
  return record->SetLegacyLineWidthConversion(conversion);
}

// The entries must be valid new widths in strictly rising order: {5, 7, 9} passes, {5, 5, 9} does
// not. With equal entries two legacy widths would become one, and MapNewToLegacyLineWidth could
// not give back the second for a new width.
bool LineWidthTable::IsLegacyLineWidthConversionValid(const LegacyLineWidthConversion& conversion) {
  for (int i = 0; i < RM_NUM_LEGACY_WIDTHS; ++i) {
    if (!RM_is_valid_new_width(conversion.newLineWidths[i])) return false;
    if (i > 0 && conversion.newLineWidths[i] <= conversion.newLineWidths[i - 1]) return false;
  }
  return true;
}

bool LineWidthTable::HasLegacyLineWidthsMigrated(const OM::Object* object) {
  const std::optional<RM_part> record = PartRecordOf(object);
  if (!record) return false;
  // A flag that was never stored counts as not migrated, as does a missing record above.
  return record->AskLegacyLineWidthsConverted().value_or(false);
}

// The message is emptied first, so it carries text only when the result is false. Validity is
// settled when the cache is built, so later calls repeat the same answer.
bool LineWidthTable::CheckLegacyLineWidthMap(UString& message) {
  message = UString();
  const bool valid = DefaultLineWidthMapCache::Instance().IsValid();
  if (!valid) message = LINE_WIDTH_localize("LineWidthMapError4");
  return valid;
}

bool LineWidthTable::CheckLineWidthTitles(UString& message) {
  message = UString();
  const bool unique = LineWidthTitleCache::Instance().TitlesUnique();
  if (!unique) message = LINE_WIDTH_localize("LineWidthTitleError1");
  return unique;
}

// The old callback is copied before the shared slot is overwritten, and returned so that the
// caller can put it back.
LineWidthTable::ConversionErrorCb LineWidthTable::SetPartLineWidthConversionErrorCb(ConversionErrorCb callback) {
  const ConversionErrorCb previous = LINE_WIDTH_conversion_error_cb();
  LINE_WIDTH_conversion_error_cb() = callback;
  return previous;
}

}  // namespace Kora::Part
