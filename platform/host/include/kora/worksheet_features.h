// Worksheet features of the feature modeller: maple-parameter features and body-by-equation
// features, whose parameter objects name at most one embedded worksheet (by its file name in the
// part's worksheet store), the file-browser text of a worksheet kept elsewhere, where the worksheet
// lives (0 embedded, 1 in data management), and whether the feature was marked for update because
// its worksheet changed.
#pragma once

#include <kora/om.h>
#include <kora/sketches.h>
#include <kora/tag.h>
#include <kora/ustring.h>

namespace Kora {

extern OM::ClassIdentifier WorksheetParmsClassId;

// What both kinds of worksheet feature keep.
class WorksheetParms : public FREC_parms {
 public:
  WorksheetParms(OM::ClassIdentifier class_id, void* argument) : FREC_parms(class_id, argument) {}
  char* m_worksheet = nullptr;    // text: the embedded worksheet's file name ("" none)
  char* m_fileBrowser = nullptr;  // text: the worksheet the user browsed to
  int32_t m_worksheetLocation = 0;
  int32_t m_updateLogged = 0;
  static OM::AttributeId m_worksheetAttId, m_fileBrowserAttId, m_worksheetLocationAttId, m_updateLoggedAttId;
};

namespace ModlFeature {

extern OM::ClassIdentifier MapleParmsClassId;
extern OM::ClassIdentifier BodyByEquationClassId;

// The per-feature operations answer nothing and change nothing for a feature of the other kind.
// A store key names a worksheet by its last "/"-separated part (the worksheet's file name); names
// are compared ignoring case.
#define KORA_WORKSHEET_FEATURE_CLASS(name, is_fn)                                                        \
  class name : public WorksheetParms {                                                                   \
   public:                                                                                               \
    name(OM::ClassIdentifier class_id, void* argument) : WorksheetParms(class_id, argument) {}           \
    static bool is_fn(tag_t feature);                                                                    \
    static UString GetEmbeddedWorksheetName(tag_t feature);                                              \
    static void ReplaceEmbeddedWorksheet(tag_t feature, const UString& old_key, const UString& new_key); \
    static void DeleteEmbeddedWorksheet(tag_t feature);                                                  \
    static void LogEmbeddedWorksheet(tag_t feature, const UString& key);                                 \
    static UString GetFileBrowser(const name* parms);                                                    \
    int32_t WorksheetLocation() const { return m_worksheetLocation; }                                    \
  };
KORA_WORKSHEET_FEATURE_CLASS(MapleParms, IsMapleFeature)
KORA_WORKSHEET_FEATURE_CLASS(BodyByEquation, IsBodyByEquationFeature)
#undef KORA_WORKSHEET_FEATURE_CLASS

}  // namespace ModlFeature
}  // namespace Kora

// A worksheet feature of the part named `name` using the embedded worksheet (null or "": none).
// Raises PART_ERR_NOT_A_PART for a tag that is no loaded part.
tag_t MAPLE_create_feature(tag_t part, const char* name, const char* worksheet);
tag_t BODY_BY_EQUATION_create_feature(tag_t part, const char* name, const char* worksheet);
// The worksheet kept in data management: where it lives and its browser text. Raises
// FREC_ERR_NOT_FEATURE for a tag that is no worksheet feature.
void WORKSHEET_FEATURE_set_location(tag_t feature, int location, const char* file_browser);
// Whether the feature was marked for update since it was made or last cleared (false for a tag
// that is no worksheet feature).
bool WORKSHEET_FEATURE_is_update_logged(tag_t feature);
void WORKSHEET_FEATURE_clear_update_logged(tag_t feature);
