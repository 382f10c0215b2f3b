// Internals of the kernel session: its start and restart, the multi-processing set-up, the
// out-of-memory report, and the reset of its once-per-process state for the tests.
#pragma once

// Starts the kernel and facet kernel sessions (library start-up, restart).
void SYS_start_gemkor_session();
// The restart the rollback-mark module calls: tells the listeners, stops and starts again.
void SYS_restart_gemkor_session();
void SYS_setup_gemkor_smp();
// Writes the kernel's memory figures to the system log (the host's out-of-memory handler).
void SYS_report_gemkor_memory();
// Raises 820931 for a failed facet kernel start.
[[noreturn]] void SYS_raise_facet_start_failure(int ifail);

// Host error codes of the session.
constexpr int SYS_GEMKOR_ERROR_BASE = 820000;
constexpr int SYS_FACET_START_ERROR = 820931;
constexpr int SYS_BEHAVIOUR_START = 25841;
constexpr int SYS_BEHAVIOUR_STOP = 25840;

// Forgets every once-per-process read and flag (environment values, the journal switch, the
// journal-on flag, the SMP state), so the next start reads them again (tests).
void SYS__reset_session_state_for_tests();
