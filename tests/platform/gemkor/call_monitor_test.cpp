// The kernel's call monitor: what the call wrapper counts while it is registered, the report, and
// the kernel's memory figures read from its own state.
#include <gemkor/qw_monitor.h>
#include <kora/syslog.h>

#include "memory_frustrum.h"

namespace {

class CallMonitorTest : public KernelTest {
 protected:
  void TearDown() override {
    if (QWMON_is_call_monitor_registered()) QWMON_unregister_call_monitor();
    KernelTest::TearDown();
  }
};

TEST_F(CallMonitorTest, CountsTheCallsCallersMakeWhileRegistered) {
  block(0.1, 0.1, 0.1);  // before registering: not counted
  EXPECT_EQ(QWMON_ask_calls_counted(), 0);
  QWMON_register_call_monitor();
  int body = block(0.1, 0.2, 0.3);
  int n = 0;
  int* parts = nullptr;
  ASSERT_EQ(QW_SESSION_ask_parts(&n, &parts), 0);
  ASSERT_EQ(QW_MEMORY_free(parts), 0);
  int other = 0;
  EXPECT_EQ(QW_BODY_create_solid_block(-1, 1, 1, nullptr, &other), QW_ERROR_bad_value);  // a failed call counts
  EXPECT_EQ(QWMON_ask_calls_counted(), 4);

  SYSLOG_clear();
  const int reports = QWMON_ask_reports_written();
  QWMON_report_calls();
  EXPECT_EQ(QWMON_ask_reports_written(), reports + 1);
  EXPECT_EQ(SYSLOG_ask_contents(),
            "Gemkor call report (4 calls monitored)\n"
            "\tQW_BODY_create_solid_block: 2\n"
            "\tQW_MEMORY_free: 1\n"
            "\tQW_SESSION_ask_parts: 1\n");

  // Unregistered, calls are no longer counted; registering again starts from nothing.
  QWMON_unregister_call_monitor();
  int body_class = 0;
  QW_ENTITY_ask_class(body, &body_class);
  EXPECT_EQ(QWMON_ask_calls_counted(), 0);
  QWMON_register_call_monitor();
  QW_ENTITY_ask_class(body, &body_class);
  EXPECT_EQ(QWMON_ask_calls_counted(), 1);
}

TEST_F(CallMonitorTest, KernelMemoryIsTheKernelsOwn) {
  auto memory = [] {
    uint64_t total = 0, unused = 1;
    int32_t parts = -1;
    QWMON_ask_kernel_memory(&total, &unused, &parts);
    EXPECT_EQ(unused, 0u);
    return std::pair<uint64_t, int32_t>{total, parts};
  };
  auto [empty_total, empty_parts] = memory();
  EXPECT_EQ(empty_parts, 0);
  block(0.1, 0.1, 0.1);
  block(0.2, 0.1, 0.1, 1, 0, 0);
  auto [total, parts] = memory();
  EXPECT_EQ(parts, 2);
  EXPECT_GT(total, empty_total);
  // The same bytes the kernel reports through its session interface.
  int64_t session_total = 0, session_free = 0;
  ASSERT_EQ(QW_SESSION_ask_memory_usage(&session_total, &session_free), 0);
  EXPECT_EQ(total, static_cast<uint64_t>(session_total));
  // Memory handed out to a caller is the kernel's until freed.
  int n = 0;
  int* faces = nullptr;
  int body = block(0.3, 0.1, 0.1, 2, 0, 0);
  ASSERT_EQ(QW_BODY_ask_faces(body, &n, &faces), 0);
  const uint64_t with_array = memory().first;
  ASSERT_EQ(QW_MEMORY_free(faces), 0);
  EXPECT_EQ(with_array - memory().first, n * sizeof(int));

  ASSERT_EQ(QW_SESSION_stop(), 0);
  EXPECT_EQ(memory(), (std::pair<uint64_t, int32_t>{0, 0}));
}

}  // namespace
