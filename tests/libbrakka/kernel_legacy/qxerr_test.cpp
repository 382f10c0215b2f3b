// The kernel failure dispatcher: messages and flags by code, context and failing routine, the
// diagnostic lines, and the actions by run mode. The failure description of the older kernel
// interface is scripted by this test's own KI_oulerr, which stands in for the kernel's.
#include <gtest/gtest.h>
#include <kernel/legacy/kernel_failure_dispatch.h>
#include <kora/dss.h>
#include <kora/error.h>
#include <kora/frustrum_host.h>
#include <kora/legacy_errors.h>
#include <kora/syslog.h>
#include <qxerr.h>

#include <cstring>
#include <string>

namespace {

struct ScriptedFailure {
  std::string routine = "CRBXSO";
  std::string code_name = "QW_ERROR_scripted";
  std::string description = "scripted failure";
  int argument = -1;
  std::string argument_name;
  int array_index = -1;
  int list_entry = -1;
  int tag_value = -1;
};
ScriptedFailure g_failure;

}  // namespace

// The older interface's description of the last failure, as this test scripts it.
extern "C" void KI_oulerr(const int* item, int* int_value, char* text, int* text_length) {
  std::string answer;
  int value = -1;
  switch (*item) {
    case 13101:
      answer = g_failure.routine;
      break;
    case 13102:
      answer = g_failure.code_name;
      break;
    case 13103:
      answer = g_failure.description;
      break;
    case 13104:
      value = g_failure.argument;
      answer = g_failure.argument_name;
      break;
    case 13105:
      value = g_failure.array_index;
      break;
    case 13106:
      value = g_failure.list_entry;
      break;
    case 13107:
      value = g_failure.tag_value;
      break;
    default:
      break;
  }
  *int_value = value;
  size_t n = std::min(answer.size(), static_cast<size_t>(*text_length - 1));
  std::memcpy(text, answer.data(), n);
  text[n] = '\0';
  *text_length = static_cast<int>(n);
}

namespace {

class QxerrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_failure = ScriptedFailure{};
    vkierr = VKIERRTYP{};
    vkierr.context = 99;
    QXERR__reset_for_tests();
    LEGACY_ERROR_reset();
    DSS_reset_calls();
    FRUST_clear_error();
    SYSLOG_clear();
  }
  void TearDown() override { SetUp(); }

  // qxerr_message of the code with the failing routine.
  static std::string Message(int code, const char* routine, int context = 99) {
    g_failure.routine = routine;
    vkierr.context = context;
    qxerr_message(&code);
    return vkierr.message;
  }
  // qxerr of the code: its host error code when it ends the operation, else 0.
  static int Dispatch(int code) {
    try {
      qxerr(&code);
    } catch (const Kora::Error::Exception& error) {
      return error.askCode();
    }
    return 0;
  }
};

TEST_F(QxerrTest, ZeroClearsOnlyTheFlag) {
  std::strcpy(vkierr.message, "kept");
  vkierr.message_length = 4;
  vkierr.flag = 4;
  vkierr.context = 6;
  const int zero = 0;
  qxerr(&zero);
  EXPECT_EQ(vkierr.flag, 0);
  EXPECT_STREQ(vkierr.message, "kept");
  EXPECT_EQ(vkierr.message_length, 4);
  EXPECT_EQ(vkierr.context, 6);
  vkierr.flag = 3;
  qxerr_message(&zero);
  EXPECT_EQ(vkierr.flag, 0);
}

// The exported failure state is the reason of the failure pending, set also when the report ends
// the operation, and cleared by a zero status.
TEST_F(QxerrTest, TheFailureStateHoldsThePendingReason) {
  const int zero = 0;
  g_failure.routine = "MERGEN";
  EXPECT_EQ(Dispatch(49), 0);
  EXPECT_EQ(qx_failure_state, QXERR_FLAG_REPORT);
  qxerr(&zero);
  EXPECT_EQ(qx_failure_state, QXERR_FLAG_NONE);
  EXPECT_EQ(Dispatch(901), 820901);
  EXPECT_EQ(qx_failure_state, QXERR_FLAG_ABORT);
  qxerr_message(&zero);
  EXPECT_EQ(qx_failure_state, QXERR_FLAG_NONE);
  EXPECT_EQ(Message(931, "CRBXSO"), "Solid Modeler Not Started");
  EXPECT_EQ(qx_failure_state, QXERR_FLAG_KNOWN);
}

struct RuleCase {
  int code;
  const char* routine;
  int context;
  int flag;
  const char* message;
};

class QxerrRuleTest : public QxerrTest, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(QxerrRuleTest, MessageAndFlag) {
  const RuleCase& c = GetParam();
  g_failure.description = "kernel text";
  EXPECT_EQ(Message(c.code, c.routine, c.context), c.message);
  EXPECT_EQ(vkierr.flag, c.flag);
  EXPECT_EQ(vkierr.message_length, static_cast<int>(std::strlen(c.message)));
}

INSTANTIATE_TEST_SUITE_P(
    Rules, QxerrRuleTest,
    ::testing::Values(RuleCase{931, "CRBXSO", 99, 1, "Solid Modeler Not Started"},
                      RuleCase{901, "CRBXSO", 4, 5, "Modeler Has Run Out of Virtual Memory While Converting B-SURFACE"},
                      RuleCase{901, "CRBXSO", 0, 5, "KERNEL TEXT In CRBXSO"},
                      RuleCase{48, "MERGEN", 99, 1, "KERNEL TEXT During Join Operation"},
                      RuleCase{49, "MERGEN", 99, 4, "KERNEL TEXT During Join Operation In MERGEN"},
                      RuleCase{49, "CRBXSO", 99, 3, "KERNEL TEXT During Block Solid Creation"},
                      RuleCase{49, "NOSUCH", 99, 4, "KERNEL TEXT In NOSUCH"},
                      RuleCase{49, "TAPFAS", 1, 1, "KERNEL TEXT During Revolving Operation"},
                      RuleCase{1052, "SAVMOD", 99, 1, "Disk Full - Unable to Save Solids While Filing Gemkor Data"},
                      RuleCase{952, "GETMOD", 8, 7, "Solids Data Mismatch. Refile Part After Solids Clean-UP"},
                      RuleCase{952, "GETMOD", 99, 4, "KERNEL TEXT In GETMOD"},
                      RuleCase{79, "CRBXSO", 3, 3, "No Curves Selected"},
                      RuleCase{900, "CRBXSO", 13, 1, "System Error Occurred While Initializing the Bulletin Board"},
                      RuleCase{10, "CRBXSO", 7, 3, "Invalid Edge Type"},
                      RuleCase{531, "CRBXSO", 10, 3, "Surfaces Do Not Form Single Solid"},
                      RuleCase{13403, "CRBXSO", 2, 1, "Tapering Operation Resulted In a Self-INTERSECTING Object"},
                      RuleCase{13402, "CRBXSO", 7, 1, "Operation Resulted In Negated but Now Valid Object"},
                      RuleCase{101, "CRBXSO", 0, 3, "Sweep Operation Requires Solid Body Result"},
                      RuleCase{854, "CRBXSO", 99, 3, "Unable to Roll Back "},
                      RuleCase{1000, "CRBXSO", 11, 3, "KERNEL TEXTJournal File Already Exists"},
                      RuleCase{42, "CRBXSO", 11, 3, "KERNEL TEXTJournal File Error Should Never Occur"}),
    [](const ::testing::TestParamInfo<RuleCase>& info) {
      return std::to_string(info.param.code) + "_" + info.param.routine + "_" + std::to_string(info.param.context);
    });

TEST_F(QxerrTest, MemoryAndSystemFailuresLeaveContextNine) {
  Message(901, "CRBXSO", 4);
  EXPECT_EQ(vkierr.context, 9);
  Message(900, "CRBXSO", 14);
  EXPECT_EQ(vkierr.flag, 4);
  EXPECT_EQ(vkierr.context, 9);
}

TEST_F(QxerrTest, GraphicalOutputAbort) {
  vkierr.graphics_error[0] = 4002;
  EXPECT_EQ(Message(967, "Rrpixl"), "Rubber Object Detected While Rendering Shaded Image");
  EXPECT_EQ(vkierr.flag, 6);
  vkierr.graphics_error[0] = -3;
  EXPECT_EQ(Message(967, "Other"), "SLA Fatal Error Encountered While Rendering Image");
  EXPECT_EQ(vkierr.flag, 1);
  vkierr.graphics_error[0] = 12;
  EXPECT_EQ(Message(967, "Rrfcet"), "Unknown Go Error Code Encountered While Rendering Facets");
}

TEST_F(QxerrTest, FrustrumFailuresTakeTheStoredErrorAndClearIt) {
  EXPECT_EQ(Message(1065, "SAVMOD"), "Error in Rendering Solids");
  EXPECT_EQ(vkierr.flag, 5);
  FRUST_set_error(Kora::Error::Exception(999123, "disk went away"));
  EXPECT_EQ(Message(967, "Rrpixl"), "disk went away");
  EXPECT_EQ(vkierr.flag, 5);
  EXPECT_FALSE(FRUST_has_error());
}

TEST_F(QxerrTest, DiagnosticNamesTheCallAndItsFailingArgument) {
  g_failure.code_name = "QW_ERROR_not_an_entity";
  g_failure.description = "not an entity";
  g_failure.argument = 2;
  g_failure.argument_name = "body";
  g_failure.list_entry = 3;
  g_failure.tag_value = 55;
  Message(913, "CRBXSO");
  const std::string log = SYSLOG_ask_contents();
  EXPECT_NE(log.find("QXERR:: Gemkor call CRBXSO failed, ifail QW_ERROR_not_an_entity (913)\n     not an entity\n"
                     "Failing argument body, list entry 3, tag value 55.\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("In QXERR with error code 913"), std::string::npos);

  SYSLOG_clear();
  Message(931, "CRBXSO");
  EXPECT_EQ(SYSLOG_ask_contents(), "");
  Message(22, "IDSOFF");  // flag 1, but an empty list is always logged
  EXPECT_NE(SYSLOG_ask_contents().find("(22)"), std::string::npos);
}

TEST_F(QxerrTest, ReportedFailuresGoToTheLegacyReportWithTheirSeverity) {
  g_failure.routine = "MERGEN";
  g_failure.description = "bad";
  EXPECT_EQ(Dispatch(49), 0);
  ASSERT_EQ(LEGACY_ERROR_ask_events().size(), 1u);
  EXPECT_EQ(LEGACY_ERROR_ask_events()[0].routine, "tserr");
  EXPECT_EQ(LEGACY_ERROR_ask_events()[0].value, 1);
  EXPECT_EQ(LEGACY_ERROR_ask_events()[0].message, "BAD During Join Operation In MERGEN");

  // 948 reports and raises the severity for the rest of the process.
  EXPECT_EQ(Dispatch(948), 0);
  EXPECT_EQ(vkierr.flag, 4);
  EXPECT_EQ(LEGACY_ERROR_ask_events().back().value, 2);
  EXPECT_EQ(QXERR_ask_state().report_severity, 2);
  EXPECT_EQ(Dispatch(49), 0);
  EXPECT_EQ(LEGACY_ERROR_ask_events().back().value, 2);
}

TEST_F(QxerrTest, AbortsEndTheOperationThroughTheErrorExit) {
  vkierr.context = 4;
  EXPECT_EQ(Dispatch(901), 820901);
  EXPECT_EQ(vkierr.flag, 5);
  EXPECT_EQ(vkierr.context, 9);
  EXPECT_EQ(DSS_ask_calls().end_series, 1);
  EXPECT_EQ(DSS_ask_calls().clear_attention, 1);
}

TEST_F(QxerrTest, RunTimeEnvironmentUsesItsOwnReports) {
  RTENV_set_env(4);
  g_failure.routine = "NOSUCH";
  EXPECT_EQ(Dispatch(49), 0);
  ASSERT_EQ(LEGACY_ERROR_ask_events().size(), 2u);
  EXPECT_EQ(LEGACY_ERROR_ask_events()[0].routine, "g512");
  EXPECT_EQ(LEGACY_ERROR_ask_events()[1].routine, "tserr");
  EXPECT_EQ(QXERR_ask_state().run_mode, QXERR_RUN_MODE_RTENV);

  LEGACY_ERROR_clear_events();
  vkierr.context = 0;
  EXPECT_EQ(Dispatch(947), QXERR_RTENV_ABORT_CODE);
  ASSERT_EQ(LEGACY_ERROR_ask_events().size(), 2u);
  EXPECT_EQ(LEGACY_ERROR_ask_events()[0].routine, "cmerr");
  EXPECT_EQ(LEGACY_ERROR_ask_events()[0].value, QXERR_RTENV_ABORT_CODE);
  EXPECT_EQ(LEGACY_ERROR_ask_events()[1].routine, "SCX_raise_error_message");
  EXPECT_EQ(DSS_ask_calls().end_series, 0);
}

TEST_F(QxerrTest, ScriptorRunCutsLongMessagesToEightyColumns) {
  SCRIPTOR_set_running(true);
  g_failure.routine = "CRBXSO";
  g_failure.description = std::string(120, 'x');
  EXPECT_EQ(Dispatch(49), 0);
  EXPECT_EQ(QXERR_ask_state().run_mode, QXERR_RUN_MODE_SCRIPTOR);
  EXPECT_EQ(vkierr.message_length, 79);
  EXPECT_EQ(std::string(vkierr.message), std::string(79, 'X'));
}

TEST_F(QxerrTest, MessagesStayWithinTheRecord) {
  g_failure.routine = "NOSUCH";
  g_failure.description = std::string(299, 'y');
  Message(49, "NOSUCH");
  EXPECT_EQ(vkierr.message_length, 299);
  EXPECT_EQ(vkierr.message[299], '\0');
}

TEST_F(QxerrTest, CurrentApplicationTurnsFailuresIntoAbortsExceptMismatches) {
  APP_application_s application;
  application.handles_failures = 1;
  APP_set_current_application(&application);
  g_failure.routine = "CRBXSO";
  EXPECT_EQ(Dispatch(49), 820049);
  EXPECT_EQ(vkierr.flag, 5);
  vkierr.context = 8;
  EXPECT_EQ(Dispatch(952), 0);
  EXPECT_EQ(vkierr.flag, 7);
}

TEST_F(QxerrTest, FixedTextsAreTranslated) {
  NAT_set_translation(" During Join Operation", " beim Verbinden");
  NAT_set_translation(" In ", " in ");
  g_failure.description = "d";
  EXPECT_EQ(Message(49, "MERGEN"), "D beim Verbinden in MERGEN");
}

}  // namespace
