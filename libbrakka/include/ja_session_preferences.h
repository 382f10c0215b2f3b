// The session preference classes that hang below "QVOpen.Preferences.SessionPreferences" as
// implicit singletons: measurement requirements during playback, the journal settings of the
// session, the assemblies preferences and the data-exchange (gateway) preferences.
#pragma once

#include <ja_binding.h>

namespace Kora::JAM {
constexpr const char* kSessionMeasureRequirementsClass = "QVOpen.Preferences.SessionMeasureRequirements";
constexpr const char* kSessionUserInterfaceClass = "QVOpen.Preferences.SessionUserInterface";
constexpr unsigned int kSessionMeasureRequirementsInterfaceCode = 0xCE7C4EDE;
constexpr unsigned int kSessionUserInterfaceInterfaceCode = 0x53A38B7A;
}  // namespace Kora::JAM

enum JA_SESSION_MEASURE_REQ_ActionOnViolation : int {
  JA_SESSION_MEASURE_REQ_ActionOnViolation_HightlightMeasure = 0,
  JA_SESSION_MEASURE_REQ_ActionOnViolation_StopPlayback = 1
};
enum JA_SESSION_UI_PREFS_JournalFileFormatType : int {
  JA_SESSION_UI_PREFS_JournalFileFormatType_Ascii = 0,
  JA_SESSION_UI_PREFS_JournalFileFormatType_Unicode = 1,
  JA_SESSION_UI_PREFS_JournalFileFormatType_UnicodeBigEndian = 2,
  JA_SESSION_UI_PREFS_JournalFileFormatType_Utf8 = 3
};
enum JA_SESSION_UI_PREFS_JournalLanguageType : int {
  JA_SESSION_UI_PREFS_JournalLanguageType_VisualBasic = 0,
  JA_SESSION_UI_PREFS_JournalLanguageType_CPlusPlus = 1,
  JA_SESSION_UI_PREFS_JournalLanguageType_Java = 2,
  JA_SESSION_UI_PREFS_JournalLanguageType_Cs = 3,
  JA_SESSION_UI_PREFS_JournalLanguageType_Python = 4
};

#define JA_SESSION_MEASURE_REQ_MEMBERS(X, JP, EP)                                                              \
  JA_SPROP(X, JP, EP, UpdateFrameRate, get_UpdateFrameRate, set_UpdateFrameRate, get_update_frame_rate,        \
           set_update_frame_rate, int, ResultInt("frameRate"), InInt("frameRate"), Preference)                 \
  JA_SPROP(X, JP, EP, ViolationAction, get_ViolationAction, set_ViolationAction, get_violation_action,         \
           set_violation_action, JA_SESSION_MEASURE_REQ_ActionOnViolation,                                     \
           ResultEnum("violationAction", &g_violation_action), InEnum("violationAction", &g_violation_action), \
           Preference)

#define JA_SESSION_UI_PREFS_MEMBERS(X, JP, EP)                                                                   \
  JA_SPROP(X, JP, EP, JournalFileFormat, get_JournalFileFormat, set_JournalFileFormat, get_journal_file_format,  \
           set_journal_file_format, JA_SESSION_UI_PREFS_JournalFileFormatType,                                   \
           ResultEnum("journalFileFormat", &g_file_format), InEnum("journalFileFormat", &g_file_format),         \
           Preference)                                                                                           \
  JA_SPROP(X, JP, EP, JournalLanguage, get_JournalLanguage, set_JournalLanguage, get_journal_language,           \
           set_journal_language, JA_SESSION_UI_PREFS_JournalLanguageType, ResultEnum("language", &g_language),   \
           InEnum("language", &g_language), Preference)                                                          \
  JA_SPROP(X, JP, EP, InsetMenuDialogComments, get_InsetMenuDialogComments, set_InsetMenuDialogComments,         \
           get_inset_menu_dialog_comments, set_inset_menu_dialog_comments, bool,                                 \
           ResultLogical("insetMenuDialogComments"), InLogical("insetMenuDialogComments"), Preference)

namespace Kora::JAM {

class Preferences_SessionMeasureRequirements_Interface : public IJAInterface {
 public:
  JA_SESSION_MEASURE_REQ_MEMBERS(JA_SOP_PURE, SESSION_MEASURE_REQ, SESS_MEASURE_REQ)
};

class Preferences_SessionUserInterface_Interface : public IJAInterface {
 public:
  JA_SESSION_UI_PREFS_MEMBERS(JA_SOP_PURE, SESSION_UI_PREFS, SESSION_UI_PREFS)
};

}  // namespace Kora::JAM

// The frame rate reads the customer default "QK_measurementAsmoFrameRate" once (5 when it gives no
// positive value) and changes only by a positive set; the violation action is stored as given.
JA_SESSION_MEASURE_REQ_MEMBERS(JA_SOP_JAX_DECLARATION, SESSION_MEASURE_REQ, SESS_MEASURE_REQ)
JA_SESSION_MEASURE_REQ_MEMBERS(JA_SOP_ENTRY_DECLARATION, SESSION_MEASURE_REQ, SESS_MEASURE_REQ)
// The runtime's journal settings: a file format outside 0 to 3 is ignored; a language outside 0 to
// 4 raises 3615005.
JA_SESSION_UI_PREFS_MEMBERS(JA_SOP_JAX_DECLARATION, SESSION_UI_PREFS, SESSION_UI_PREFS)
JA_SESSION_UI_PREFS_MEMBERS(JA_SOP_ENTRY_DECLARATION, SESSION_UI_PREFS, SESSION_UI_PREFS)
