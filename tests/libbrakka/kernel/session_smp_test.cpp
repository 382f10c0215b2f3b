// Multi-processing set-up of the kernel session from QKII_SMP_ENABLE, the processors found and
// what the kernel supports.
#include <string>

#include "session_fixture.h"

namespace {

struct SmpCase {
  const char* name;
  const char* value;  // null: unset
  int processors;
  int kernel_capacity;
  bool smp_on;
  int threads;
  int kernel_mode;  // what the kernel runs afterwards (0: not checked)
  const char* log;  // null: nothing about SMP is logged
};

class SessionSmpTest : public KernelSessionTest, public ::testing::WithParamInterface<SmpCase> {};

TEST_P(SessionSmpTest, RecordsSwitchesAndLogs) {
  const SmpCase& c = GetParam();
  if (c.value != nullptr) setenv("QKII_SMP_ENABLE", c.value, 1);
  MACH_set_number_of_processors(c.processors);
  QW_SESSION__set_smp_capacity(c.kernel_capacity);
  SYS_start_gemkor_session();

  EXPECT_EQ(SYS_ask_gemkor_processors(), c.processors);
  EXPECT_EQ(SYS_ask_gemkor_smp(), c.smp_on);
  EXPECT_EQ(SYS_ask_gemkor_threads(), c.threads);
  if (c.log != nullptr)
    EXPECT_NE(SYSLOG_ask_contents().find(c.log), std::string::npos) << SYSLOG_ask_contents();
  else
    EXPECT_EQ(SYSLOG_ask_contents().find("SMP"), std::string::npos) << SYSLOG_ask_contents();
  if (c.kernel_mode != 0) {
    QW_SESSION_smp_info_s info{};
    ASSERT_EQ(QW_SESSION_ask_smp(&info), 0);
    EXPECT_EQ(info.mode, c.kernel_mode);
  }
}

// A value beginning "FORCE_" skips the kernel's support test: with a kernel that cannot, the
// switch-on itself fails (907) and is logged.
INSTANTIATE_TEST_SUITE_P(
    Cases, SessionSmpTest,
    ::testing::Values(
        SmpCase{
            "Force4", "FORCE_4", 4, 1, true, 4, 0,
            "*** Enabling SMP using 4 threads on 4 processors ***\n*** QW function QW_SESSION_set_smp failed ***\n"},
        SmpCase{"Force2OneProcessor", "FORCE_2", 1, 2, true, 2, QW_SESSION_smp_exact_c,
                "*** Enabling SMP using 2 threads on 1 processors ***\n"},
        SmpCase{"SixteenProcessors", nullptr, 16, 16, true, 8, QW_SESSION_smp_all_c,
                "*** Enabling SMP using 8 threads on 16 processors ***\n"},
        SmpCase{"Exactly4OnTwo", "EXACTLY_4", 2, 2, true, 2, QW_SESSION_smp_all_c,
                "*** Enabling SMP using 2 threads on 2 processors ***\n"},
        SmpCase{"Exactly4OnEight", "EXACTLY_4", 8, 8, true, 4, QW_SESSION_smp_exact_c,
                "*** Enabling SMP using 4 threads on 8 processors ***\n"},
        SmpCase{"Off", "0", 4, 4, false, 0, QW_SESSION_smp_off_c, nullptr},
        SmpCase{"KernelCannot", nullptr, 4, 1, false, 0, QW_SESSION_smp_off_c,
                "*** SMP is not supported by Gemkor on this machine\n"},
        SmpCase{"OneProcessor", "garbage", 1, 1, false, 0, QW_SESSION_smp_off_c,
                "*** SMP cannot be enabled since only one processor is present\n"}),
    [](const ::testing::TestParamInfo<SmpCase>& info) { return std::string(info.param.name); });

TEST_F(KernelSessionTest, SmpValueIsReadOncePerProcess) {
  setenv("QKII_SMP_ENABLE", "0", 1);
  MACH_set_number_of_processors(4);
  SYS_start_gemkor_session();
  EXPECT_FALSE(SYS_ask_gemkor_smp());
  setenv("QKII_SMP_ENABLE", "EXACTLY_2", 1);
  ASSERT_TRUE(FR_QGMARK_restart_session());
  EXPECT_FALSE(SYS_ask_gemkor_smp());
}

TEST_F(KernelSessionTest, SmpStateIsEmptyBeforeAnyStart) {
  EXPECT_EQ(SYS_ask_gemkor_processors(), 0);
  EXPECT_FALSE(SYS_ask_gemkor_smp());
  EXPECT_EQ(SYS_ask_gemkor_threads(), 0);
}

}  // namespace
