// The implementation functions of the session's measurement requirements (kept here for the
// session) and of its journal settings (kept by the automation runtime).
#include <ja_result_codes.h>
#include <ja_session_preferences.h>
#include <kora/error.h>
#include <kora/jam.h>
#include <kora/pman.h>

#include "jax_session_preferences.h"

namespace {

constexpr const char* kUnit = "jax_session_measure_user_interface";
constexpr int kDefaultFrameRate = 5;
// The code the customer-default reader raises when it cannot give a value.
constexpr int kCustomerDefaultUnavailable = 3550001;

struct MeasureRequirements {
  int frame_rate = 0;  // below 1: not known yet
  int violation_action = JA_SESSION_MEASURE_REQ_ActionOnViolation_HightlightMeasure;
};
MeasureRequirements& Session() {
  static MeasureRequirements session;
  return session;
}

void ReadFrameRateDefault() {
  int value = 0;
  try {
    if (PMAN_ask_int("QK_measurementAsmoFrameRate", &value) == 0) Session().frame_rate = value;
  } catch (Kora::Error::Exception& error) {
    error.AddSourcePlace(kUnit, __LINE__, 0);
    if (error.askCode() != kCustomerDefaultUnavailable) error.Rethrow();
    // A default that cannot be read is noted and the built-in rate used.
    error.Report();
    error.EndCatch(0);
  }
  if (Session().frame_rate < 1) Session().frame_rate = kDefaultFrameRate;
}

}  // namespace

namespace Kora::Automation {
void ResetSessionMeasureRequirements() { Session() = MeasureRequirements{}; }
}  // namespace Kora::Automation

int JAX_SESSION_MEASURE_REQ_get_UpdateFrameRate(int* value) {
  if (value == nullptr) return Kora::Automation::JA_ERR_MISSING_OBJECT;
  *value = kDefaultFrameRate;
  if (Session().frame_rate < 1) ReadFrameRateDefault();
  *value = Session().frame_rate;
  return 0;
}

int JAX_SESSION_MEASURE_REQ_set_UpdateFrameRate(int value) {
  if (value > 0) Session().frame_rate = value;
  return 0;
}

int JAX_SESSION_MEASURE_REQ_get_ViolationAction(JA_SESSION_MEASURE_REQ_ActionOnViolation* value) {
  if (value == nullptr) return Kora::Automation::JA_ERR_MISSING_OBJECT;
  *value = static_cast<JA_SESSION_MEASURE_REQ_ActionOnViolation>(Session().violation_action);
  return 0;
}

int JAX_SESSION_MEASURE_REQ_set_ViolationAction(JA_SESSION_MEASURE_REQ_ActionOnViolation value) {
  Session().violation_action = value;
  return 0;
}

int JAX_SESSION_UI_PREFS_get_JournalFileFormat(JA_SESSION_UI_PREFS_JournalFileFormatType* value) {
  if (value == nullptr) return Kora::Automation::JA_ERR_MISSING_OBJECT;
  const int format = JAM_get_file_format();
  if (format >= JA_SESSION_UI_PREFS_JournalFileFormatType_Ascii && format <= JA_SESSION_UI_PREFS_JournalFileFormatType_Utf8) {
    *value = static_cast<JA_SESSION_UI_PREFS_JournalFileFormatType>(format);
  }
  return 0;
}

int JAX_SESSION_UI_PREFS_set_JournalFileFormat(JA_SESSION_UI_PREFS_JournalFileFormatType value) {
  if (value >= JA_SESSION_UI_PREFS_JournalFileFormatType_Ascii && value <= JA_SESSION_UI_PREFS_JournalFileFormatType_Utf8) {
    JAM_set_file_format(value);
  }
  return 0;
}

int JAX_SESSION_UI_PREFS_get_JournalLanguage(JA_SESSION_UI_PREFS_JournalLanguageType* value) {
  if (value == nullptr) return Kora::Automation::JA_ERR_MISSING_OBJECT;
  const int language = JAM_get_journal_language();
  if (language < JA_SESSION_UI_PREFS_JournalLanguageType_VisualBasic ||
      language > JA_SESSION_UI_PREFS_JournalLanguageType_Python) {
    ERROR_raise(kUnit, __LINE__, Kora::Automation::JA_ERR_BAD_JOURNAL_LANGUAGE, "%s", "Internal error");
  }
  *value = static_cast<JA_SESSION_UI_PREFS_JournalLanguageType>(language);
  return 0;
}

int JAX_SESSION_UI_PREFS_set_JournalLanguage(JA_SESSION_UI_PREFS_JournalLanguageType value) {
  if (value < JA_SESSION_UI_PREFS_JournalLanguageType_VisualBasic || value > JA_SESSION_UI_PREFS_JournalLanguageType_Python) {
    ERROR_raise(kUnit, __LINE__, Kora::Automation::JA_ERR_BAD_JOURNAL_LANGUAGE, "%s", "");
  }
  JAM_set_journal_language(value);
  return 0;
}

int JAX_SESSION_UI_PREFS_get_InsetMenuDialogComments(bool* value) {
  if (value == nullptr) return Kora::Automation::JA_ERR_MISSING_OBJECT;
  *value = JAM_get_insert_ui_comments();
  return 0;
}

int JAX_SESSION_UI_PREFS_set_InsetMenuDialogComments(bool value) {
  JAM_set_insert_ui_comments(value);
  return 0;
}
