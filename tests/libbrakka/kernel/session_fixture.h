// A clean kernel session for each test: the session's once-per-process state, the host
// stand-ins it talks to and the environment it reads are reset, and a running session is
// stopped at the end.
#pragma once

#include <gemkor/qw_session.h>
#include <gemkor_session.h>
#include <gtest/gtest.h>
#include <kernel/kernel_session.h>
#include <kernel/kernel_tag_table.h>
#include <kernel/undo_modules.h>
#include <kora/arg.h>
#include <kora/frmark.h>
#include <kora/kernel_attdefs.h>
#include <kora/legacy_errors.h>
#include <kora/mach.h>
#include <kora/modl.h>
#include <kora/syslog.h>
#include <kora/undo_qg.h>

#include <cstdlib>

class KernelSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StopIfRunning();
    ResetAll();
  }
  void TearDown() override {
    StopIfRunning();
    ResetAll();
  }

  static void StopIfRunning() {
    QW_LOGICAL_t running = QW_LOGICAL_false;
    QW_SESSION_is_running(&running);
    if (running) {
      int status = 0;
      qxstop(&status);
    }
  }

  static void ResetAll() {
    SYS__reset_session_state_for_tests();
    MODL_reset();
    FR_QGMARK_reset();
    UNDO_QG_reset();
    KERNEL_ATTDEFS_reset();
    LEGACY_ERROR_reset();
    QX_UNDO__reset_for_tests();
    MACH_set_number_of_processors(0);
    QW_SESSION__set_smp_capacity(0);
    unsetenv("QKII_SMP_ENABLE");
    unsetenv("QKII_GEMKOR_JOURNAL");
    ARG_set_switch("JOU", false);
    ARG_set_switch_value("JOU", nullptr);
    SYSLOG_clear();
  }
};
