// The session's measurement-requirement and user-interface preferences through their entry points:
// the frame rate fixed on the first read, the violation action kept as given, and the journal
// settings of the runtime with their ranges.
#include <ja_result_codes.h>
#include <ja_session_preferences.h>
#include <kora/pman.h>

#include <string>

#include "builder_bindings_support.h"
#include "automation/jax_session_preferences.h"

namespace bindings_test {
namespace {

using namespace Kora::Automation;
using Kora::JAM::Journal;

constexpr const char* kFrameRateDefault = "QK_measurementAsmoFrameRate";

class SessionMeasureUserInterface : public BindingFixture {
 protected:
  void SetUp() override {
    BindingFixture::SetUp();
    ResetSessionMeasureRequirements();
    JAM__reset_journal_settings();
    PMAN_clear_builtin(kFrameRateDefault);
  }
  void TearDown() override {
    ResetSessionMeasureRequirements();
    JAM__reset_journal_settings();
    PMAN_clear_builtin(kFrameRateDefault);
    BindingFixture::TearDown();
  }
  static int FrameRate() {
    int rate = -1;
    EXPECT_EQ(XJA_SESS_MEASURE_REQ_get_update_frame_rate(&rate), 0);
    return rate;
  }
  static std::string PrintOf(const char* class_name) {
    Kora::JAM::Autotest::ClearOutput();
    Kora::JAM::Autotest::EnableAPIPrint(nullptr);
    Kora::JAM::Autotest::PrintPointer(nullptr, class_name, "prefs");
    Kora::JAM::Autotest::DisableAPIPrint();
    return Kora::JAM::Autotest::Output();
  }
};

TEST_F(SessionMeasureUserInterface, TheFrameRateIsFixedOnTheFirstReadAndChangedOnlyByAPositiveSet) {
  struct Case {
    const char* customer_default;  // null: none
    int first_read;
  };
  for (const Case& c : {Case{nullptr, 5}, Case{"0", 5}, Case{"-3", 5}, Case{"24", 24}}) {
    ResetSessionMeasureRequirements();
    if (c.customer_default != nullptr) {
      PMAN_set_builtin(kFrameRateDefault, c.customer_default);
    } else {
      PMAN_clear_builtin(kFrameRateDefault);
    }
    EXPECT_EQ(FrameRate(), c.first_read) << (c.customer_default ? c.customer_default : "none");
  }
  // The rate read first stays, whatever the default says later.
  PMAN_set_builtin(kFrameRateDefault, "60");
  EXPECT_EQ(FrameRate(), 24);
  for (int ignored : {0, -1}) {
    EXPECT_EQ(XJA_SESS_MEASURE_REQ_set_update_frame_rate(ignored), 0);
    EXPECT_EQ(FrameRate(), 24);
  }
  EXPECT_EQ(XJA_SESS_MEASURE_REQ_set_update_frame_rate(12), 0);
  EXPECT_EQ(FrameRate(), 12);

  // A default that is no number cannot be read: that is noted and the built-in rate used.
  ResetSessionMeasureRequirements();
  PMAN_set_builtin(kFrameRateDefault, "abc");
  SYSLOG_clear();
  EXPECT_EQ(FrameRate(), 5);
  EXPECT_NE(SYSLOG_ask_contents().find("3550001"), std::string::npos) << SYSLOG_ask_contents();
}

TEST_F(SessionMeasureUserInterface, TheViolationActionIsKeptAsGivenAndAnUnknownOnePrintsAsInvalid) {
  auto action = static_cast<JA_SESSION_MEASURE_REQ_ActionOnViolation>(-1);
  ASSERT_EQ(XJA_SESS_MEASURE_REQ_get_violation_action(&action), 0);
  EXPECT_EQ(action, JA_SESSION_MEASURE_REQ_ActionOnViolation_HightlightMeasure);
  EXPECT_NE(PrintOf(Kora::JAM::kSessionMeasureRequirementsClass).find("ActionOnViolation.HightlightMeasure"),
            std::string::npos);
  Journal::Clear();
  ASSERT_EQ(XJA_SESS_MEASURE_REQ_set_violation_action(static_cast<JA_SESSION_MEASURE_REQ_ActionOnViolation>(7)), 0);
  ASSERT_EQ(XJA_SESS_MEASURE_REQ_get_violation_action(&action), 0);
  EXPECT_EQ(static_cast<int>(action), 7);
  const std::string journal = Journal::WriteText();
  EXPECT_NE(journal.find("call \"QVOpen.Preferences.SessionMeasureRequirements\" 2 \"ViolationAction\"\n"
                         "  this implicit \"this\" \"\" 0\n"),
            std::string::npos)
      << journal;
  EXPECT_EQ(journal.find("javascript"), std::string::npos);
  ExpectReplayReproducesJournal();
  const std::string print = PrintOf(Kora::JAM::kSessionMeasureRequirementsClass);
  EXPECT_NE(print.find("GetViolationAction"), std::string::npos) << print;
  EXPECT_EQ(print.find("ActionOnViolation."), std::string::npos) << print;
  EXPECT_NE(print.find("7"), std::string::npos) << print;
}

TEST_F(SessionMeasureUserInterface, TheJournalSettingsAreTheRuntimesWithinTheirEnumerations) {
  EXPECT_EQ(XJA_SESSION_UI_PREFS_set_journal_file_format(JA_SESSION_UI_PREFS_JournalFileFormatType_Utf8), 0);
  EXPECT_EQ(JAM_get_file_format(), 3);
  EXPECT_EQ(XJA_SESSION_UI_PREFS_set_journal_file_format(static_cast<JA_SESSION_UI_PREFS_JournalFileFormatType>(4)), 0);
  EXPECT_EQ(JAM_get_file_format(), 3);
  EXPECT_EQ(XJA_SESSION_UI_PREFS_set_journal_language(JA_SESSION_UI_PREFS_JournalLanguageType_Python), 0);
  EXPECT_EQ(JAM_get_journal_language(), 4);
  SYSLOG_clear();
  EXPECT_EQ(XJA_SESSION_UI_PREFS_set_journal_language(static_cast<JA_SESSION_UI_PREFS_JournalLanguageType>(5)),
            JA_ERR_BAD_JOURNAL_LANGUAGE);
  EXPECT_EQ(JAM_get_journal_language(), 4);
  EXPECT_NE(SYSLOG_ask_contents().find("3615005"), std::string::npos) << SYSLOG_ask_contents();
  EXPECT_EQ(XJA_SESSION_UI_PREFS_set_inset_menu_dialog_comments(true), 0);
  EXPECT_TRUE(JAM_get_insert_ui_comments());
  bool comments = false;
  ASSERT_EQ(XJA_SESSION_UI_PREFS_get_inset_menu_dialog_comments(&comments), 0);
  EXPECT_TRUE(comments);

  // Numbers the runtime holds outside the enumerations: the format leaves the caller's value, the
  // language is an internal error.
  JAM_set_file_format(9);
  auto format = JA_SESSION_UI_PREFS_JournalFileFormatType_Unicode;
  EXPECT_EQ(XJA_SESSION_UI_PREFS_get_journal_file_format(&format), 0);
  EXPECT_EQ(format, JA_SESSION_UI_PREFS_JournalFileFormatType_Unicode);
  JAM_set_journal_language(7);
  auto language = JA_SESSION_UI_PREFS_JournalLanguageType_Java;
  EXPECT_EQ(XJA_SESSION_UI_PREFS_get_journal_language(&language), JA_ERR_BAD_JOURNAL_LANGUAGE);
  EXPECT_EQ(language, JA_SESSION_UI_PREFS_JournalLanguageType_Java);
  JAM_set_journal_language(1);
  const std::string print = PrintOf(Kora::JAM::kSessionUserInterfaceClass);
  EXPECT_NE(print.find("JournalLanguageType.CPlusPlus"), std::string::npos) << print;
  // The format the enumeration lacks prints as the invalid number, not as its first member.
  EXPECT_EQ(print.find("JournalFileFormatType."), std::string::npos) << print;
  EXPECT_NE(print.find("journal_file_format = <invalid 9>"), std::string::npos) << print;
}

}  // namespace
}  // namespace bindings_test
