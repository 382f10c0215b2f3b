// Internals of the kernel failure dispatcher: its process-wide state, for the tests.
#pragma once

#include <string>

// Run modes of the dispatcher.
constexpr int QXERR_RUN_MODE_APPLICATION = 0;
constexpr int QXERR_RUN_MODE_SCRIPTOR = 1;
constexpr int QXERR_RUN_MODE_RTENV = 2;

// The host error code handed to cmerr when a failure ends a run-time environment operation.
constexpr int QXERR_RTENV_ABORT_CODE = 671027;

struct QXERR_state_s {
  int run_mode = QXERR_RUN_MODE_APPLICATION;
  int report_severity = 1;
  std::string last_routine;
};
const QXERR_state_s& QXERR_ask_state();
// Back to the state at load (vkierr is left alone).
void QXERR__reset_for_tests();
