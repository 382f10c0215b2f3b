// Start, stop and restart of the kernel session: listeners, the steps of a start, its failures,
// the version line, the stop status and the out-of-memory report.
#include <facet/qp_session.h>
#include <gemkor/ki.h>
#include <kora/error.h>
#include <kora/sys_memory.h>
#include <qxerr.h>

#include <string>
#include <vector>

#include "session_fixture.h"

namespace {

using Kora::System::Gemkor::ISessionListener;
using Kora::System::Gemkor::Session;

std::vector<std::string> g_events;

class RecordingListener : public ISessionListener {
 public:
  explicit RecordingListener(std::string name) : name_(std::move(name)) {}
  void OnGemkorStart() override { g_events.push_back(name_ + " start"); }
  void OnGemkorStop() override { g_events.push_back(name_ + " stop"); }
  void OnRemoveParameters(int body) override { g_events.push_back(name_ + " remove " + std::to_string(body)); }

 private:
  std::string name_;
};

int AskParameter(int parameter) {
  int value = -1;
  double real_value = 0.0;
  int ifail = 0;
  KI_ouintp(&parameter, &value, &real_value, &ifail);
  EXPECT_EQ(ifail, 0);
  return value;
}

int RaisedCode(void (*fn)(), std::string* message = nullptr) {
  try {
    fn();
  } catch (const Kora::Error::Exception& error) {
    if (message != nullptr) *message = error.askMessage();
    return error.askCode();
  }
  return 0;
}

using SessionLifecycleTest = KernelSessionTest;

TEST_F(SessionLifecycleTest, ListenersHearStartAndRestartInOrderButNotTheHostStop) {
  g_events.clear();
  RecordingListener first("first");
  RecordingListener second("second");
  Session::GetSession().AddListener(&first);  // already registered by its constructor
  { RecordingListener gone("gone"); }
  RecordingListener stray(first);  // a copy is not registered: removing it changes nothing
  Session::GetSession().RemoveListener(&stray);

  SYS_start_gemkor_session();
  ASSERT_TRUE(FR_QGMARK_restart_session());
  Session::GetSession().NotifyOnRemoveParameters(42);
  sys61();

  EXPECT_EQ(g_events, (std::vector<std::string>{"first start", "second start", "first stop", "second stop",
                                                "first start", "second start", "first remove 42", "second remove 42"}));
  EXPECT_EQ(UNDO_QG_ask_default_partition_inits(), 1);
}

TEST_F(SessionLifecycleTest, CopiedListenerIsNotRegisteredAndRemovalKeepsOrder) {
  RecordingListener a("a");
  RecordingListener b("b");
  RecordingListener c("c");
  RecordingListener copy(a);
  const auto& listeners = Session::GetSession().Listeners();
  Session::GetSession().RemoveListener(&b);
  Session::GetSession().RemoveListener(&b);
  std::vector<ISessionListener*> ours;
  for (ISessionListener* l : listeners) {
    if (l == &a || l == &b || l == &c || l == &copy) ours.push_back(l);
  }
  EXPECT_EQ(ours, (std::vector<ISessionListener*>{&a, &c}));
}

TEST_F(SessionLifecycleTest, StartSetsUpTheHostAndTheKernel) {
  qgwrld.legacy_parameter_7 = 5;
  qgwrld.rollback_size = 2.5;
  SYS_start_gemkor_session();

  EXPECT_EQ(qgwrld.started, 1);
  EXPECT_EQ(swpcom.reals[0], 10.0);
  EXPECT_EQ(qgwrld.legacy_parameter_7, 0u);
  EXPECT_TRUE(UNDO_CM_ask_partitions_enabled());
  EXPECT_EQ(FR_QGMARK_ask_state().init_calls, 1);
  EXPECT_EQ(FR_QGMARK_ask_state().rollback_size, 2.5);
  EXPECT_EQ(FR_QGMARK_ask_state().restart, &SYS_restart_gemkor_session);
  EXPECT_EQ(Kora::Modl::QVGemkorVersioningService::AskCurrentBehaviour(), 25841);
  EXPECT_NE(QX_ask_tag_table(), nullptr);

  // Legacy interface parameters, in the values the start leaves them.
  const int expected[][2] = {{2, 0}, {6, 1}, {1, 0}, {10, 0}, {7, 0}, {11, 1}, {12, 0}, {13, 1}, {16, 1}, {8, 0}};
  for (const auto& [parameter, value] : expected) EXPECT_EQ(AskParameter(parameter), value) << parameter;

  const KI_bulletin_board_s& board = KI__ask_bulletin_board();
  EXPECT_EQ(board.mode, 3);
  EXPECT_EQ(board.classes, (std::vector<int>{5006, 5004, 5002, 6005}));
  EXPECT_EQ(board.events[3], (std::vector<int>{14403, 14402}));

  QW_LOGICAL_t registered = QW_LOGICAL_false;
  QP_SESSION_ask_frustrum("Kora/QV_NP", &registered);
  EXPECT_TRUE(registered);

  ASSERT_EQ(KERNEL_ATTDEFS_ask_call_count(), 4);
  const char* order[] = {"QX_ATT_define_attributes", "init_attributes", "MONIKER_init_attdefs", "CM_bpm_init_list"};
  for (int i = 0; i < 4; ++i) EXPECT_STREQ(KERNEL_ATTDEFS_ask_call(i), order[i]);
  EXPECT_NE(QX_ask_undo_module_ids().kernel, 0);
}

// The line takes the record's fields 1, 2, 3, then 7, 8, 9, then 6, 5, 4.
TEST_F(SessionLifecycleTest, LogsTheKernelVersion) {
  QW_SESSION_kernel_version_s v{};
  v.major_version = 27;
  v.minor_version = 1;
  v.build = 305;
  v.year = 24;
  v.month = 3;
  v.day = 9;
  v.hour = 17;
  v.minute = 5;
  v.second = 42;
  QW_SESSION__set_kernel_version(&v);
  SYS_start_gemkor_session();
  QW_SESSION__set_kernel_version(nullptr);
  EXPECT_NE(SYSLOG_ask_contents().find("Gemkor version 27.1 build 305 on 17:05:42 09-03-24\n"), std::string::npos)
      << SYSLOG_ask_contents();
}

TEST_F(SessionLifecycleTest, StartFailuresRaiseTheirHostErrors) {
  SYS_start_gemkor_session();
  std::string message;
  // The kernel refuses a second start while it runs.
  EXPECT_EQ(RaisedCode(SYS_start_gemkor_session, &message), 820000 + QW_ERROR_already_started);
  EXPECT_EQ(message, "Gemkor ifail 1100 from QW_SESSION_start");
  StopIfRunning();

  Kora::Modl::QVGemkorVersioningService::SetNextStartFailure(17);
  EXPECT_EQ(RaisedCode(SYS_start_gemkor_session, &message), 820017);
  EXPECT_EQ(message, "Gemkor ifail 17 from QW_SESSION_behaviour_start");
  StopIfRunning();

  Kora::Modl::QVGemkorVersioningService::SetNextStartException(
      [] { throw Kora::Error::Exception(33, "versioning failed"); });
  EXPECT_EQ(RaisedCode(SYS_start_gemkor_session, &message), 820033);
  EXPECT_NE(SYSLOG_ask_contents().find("versioning failed"), std::string::npos);
  StopIfRunning();

  KERNEL_ATTDEFS_set_next_init_failure(612);
  try {
    SYS_start_gemkor_session();
    ADD_FAILURE() << "no error";
  } catch (const Kora::Error::Severe& error) {
    EXPECT_EQ(error.askCode(), 612);
    EXPECT_EQ(error.askMessage(), "Cannot initialize attdefs");
  }
}

TEST_F(SessionLifecycleTest, FacetStartFailureTexts) {
  std::string message;
  EXPECT_EQ(RaisedCode([] { SYS_raise_facet_start_failure(15021); }, &message), 820931);
  EXPECT_EQ(message, "Couldn't start QP. ifail 15021 from QP_SESSION_start because of mismatched QG and QP versions");
  EXPECT_EQ(RaisedCode([] { SYS_raise_facet_start_failure(921); }, &message), 820931);
  EXPECT_EQ(message, "Couldn't start QP. ifail 921 from QP_SESSION_start");
}

TEST_F(SessionLifecycleTest, StopAnswersTheKernelCodeAndHostStopReportsIt) {
  SYS_start_gemkor_session();
  int status = -1;
  qxstop(&status);
  EXPECT_EQ(status, 0);
  qxstop(&status);
  EXPECT_EQ(status, QW_ERROR_not_started);
  // The host's stop of a stopped session is only a known condition.
  sys61();
  EXPECT_EQ(vkierr.flag, 1);
  EXPECT_STREQ(vkierr.message, "Solid Modeler Not Started");
}

TEST_F(SessionLifecycleTest, OutOfMemoryHandlerWritesKernelMemory) {
  SYS_start_gemkor_session();
  SYSLOG_clear();
  SYS_report_out_of_memory();
  EXPECT_NE(SYSLOG_ask_contents().find("\nGemkor memory stats: total "), std::string::npos) << SYSLOG_ask_contents();
  EXPECT_NE(SYSLOG_ask_contents().find("kb, free 0kb\n"), std::string::npos);
}

}  // namespace
