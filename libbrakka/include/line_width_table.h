// The line width table: names, tokens and view numbering of line widths, the nine width titles of
// the customer defaults, the map from the three legacy widths to new widths (from customer
// defaults and from environment variables, validated and corrected), the part's conversion record
// and migrated flag, the mappings between legacy, new, view and automation widths, and the
// migration of a part's legacy widths.
#pragma once

#include <brakka_export.h>
#include <kora/line_widths.h>
#include <kora/om.h>
#include <kora/rm_object_display.h>
#include <kora/tag.h>
#include <kora/ustring.h>

#include <string>

namespace Kora::Part {

class ILineWidthMigrator;

// The customer default map's source number is any other than these two.
constexpr int LINE_WIDTH_MAP_SOURCE_ENV = 50;
constexpr int LINE_WIDTH_MAP_SOURCE_ENV_ALT = 51;

class BRAKKA_EXPORT LineWidthTable {
 public:
  using ConversionErrorCb = void (*)(const UString& message);

  // "Null Width", "Normal", "Thick", "Thin", "Default", the title of a new width, "Invalid Width"
  // for any other value (noted at a non-zero checking level, except for 3).
  static UString GetLineWidthName(RM_object_width_e_t width);
  // "Width_Null", "Normal", "Thick", "Thin", "Width_1" to "Width_9", "Width_Default",
  // "Width_Invalid".
  static std::string GetLineWidthToken(RM_object_width_e_t width);
  // View numbers: 0 the original width, 1 Thin, 2 Normal, 3 Thick, 5 to 13 the new widths; any
  // other is "Not Assigned" ("Width_NotAssigned").
  static UString GetViewLineWidthName(int view);
  static std::string GetViewLineWidthToken(int view);

  // With `migrate` a legacy result (or argument) goes through the legacy map of the context: the
  // work part for the forms without an object.
  static RM_object_width_e_t MapViewWidthToPartWidth(bool migrate, int view);
  static RM_object_width_e_t MapViewWidthToPartWidth(bool migrate, int view, const OM::Object* object);
  static int MapPartWidthToViewWidth(bool migrate, RM_object_width_e_t width);
  static int MapPartWidthToViewWidth(bool migrate, const OM::Object* object, RM_object_width_e_t width);
  // The automation width and its option; false (width 0, option 0) for a value that is no width.
  static bool MapPartWidthToJa(RM_object_width_e_t width, JA_DISPLAYABLE_OBJECT_object_width& ja_width,
                               JA_LINE_WIDTH_LineWidthOption& option);

  // A legacy width's new width; any other value unchanged. An entry that is no new width gives 6.
  static RM_object_width_e_t MapLegacyToNewLineWidth(const LegacyLineWidthConversion& conversion,
                                                     RM_object_width_e_t width);
  // By the part's record, entry by entry falling back to the customer-default map.
  static RM_object_width_e_t MapLegacyToNewLineWidth(const OM::Object* object, RM_object_width_e_t width);
  static RM_object_width_e_t MapLegacyToNewLineWidth(RM_object_width_e_t width);
  // The legacy width a new width stands for in the part's map (entries it lacks are taken from
  // the customer-default map); -1 to 3 and the default width unchanged.
  static RM_object_width_e_t MapNewToLegacyLineWidth(const OM::Object* object, RM_object_width_e_t width);
  static RM_object_width_e_t MapNewToLegacyLineWidth(RM_object_width_e_t width);

  // The environment-variable map for sources 50 and 51, else the customer-default map.
  static LegacyLineWidthConversion GetLegacyLineWidthConversion(int source);
  // The part's record (no object: the customer-default map); false, the record untouched, when
  // the object has no part record.
  static bool GetLegacyLineWidthConversion(const OM::Object* object, LegacyLineWidthConversion& conversion);
  static bool SetLegacyLineWidthConversion(const OM::Object* object, const LegacyLineWidthConversion& conversion);
  // Every entry a new width, strictly increasing from Thin to Thick.
  static bool IsLegacyLineWidthConversionValid(const LegacyLineWidthConversion& conversion);
  static bool HasLegacyLineWidthsMigrated(const OM::Object* object);

  // Whether the customer-default map needed no correction; else the message for the user.
  static bool CheckLegacyLineWidthMap(UString& message);
  // Whether the nine titles are distinct; else the message for the user.
  static bool CheckLineWidthTitles(UString& message);
  // Called with the message when the environment-variable map needed correction; answers the
  // callback it replaces.
  static ConversionErrorCb SetPartLineWidthConversionErrorCb(ConversionErrorCb callback);

  // Migrates every legacy width of the part under the undo mark "Migrate Legacy Line Widths":
  // every registered migrator, then the part's migrated flag. 0, or the code of a failure that
  // was undone; `display_changed` tells whether a legacy width was met (the display was then
  // regenerated).
  static int MigrateLegacyLineWidths(tag_t part, bool& display_changed);
  // Adds the migrator with its client data (a pair registered twice runs once). The migrator
  // must live until exit.
  static void RegisterLegacyLineWidthMigrator(ILineWidthMigrator* migrator, void* client_data);

 private:
  virtual ~LineWidthTable();
};

// Drops the cached width maps and titles and the error callback, so that the next use reads them
// afresh (tests that need a pristine process).
BRAKKA_EXPORT void LINE_WIDTH__reset_module_for_tests();
// Leaves only the migrators registered at start-up.
BRAKKA_EXPORT void LINE_WIDTH__reset_migrators_for_tests();

}  // namespace Kora::Part
