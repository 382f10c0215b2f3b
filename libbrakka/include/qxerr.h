// The kernel failure dispatcher of the legacy kernel routines: turns a failure code of the
// older kernel interface into a message and a flag in vkierr, logs it, and reports or ends the
// operation according to the host's run mode.
#pragma once

#include <brakka_export.h>
#include <frustrum.h>

// Values of vkierr.flag.
constexpr int QXERR_FLAG_NONE = 0;
constexpr int QXERR_FLAG_KNOWN = 1;     // known condition: message only, not logged
constexpr int QXERR_FLAG_USER = 3;      // user-level failure: message only
constexpr int QXERR_FLAG_REPORT = 4;    // reported through the host's legacy error report
constexpr int QXERR_FLAG_ABORT = 5;     // ends the operation through the interface's error exit
constexpr int QXERR_FLAG_GO_ABORT = 6;  // abort from the kernel's graphical output
constexpr int QXERR_FLAG_MISMATCH = 7;  // data mismatch: message only

// Operation contexts (vkierr.context) the dispatcher reads.
constexpr int QXERR_CONTEXT_EXTRUDE = 0;
constexpr int QXERR_CONTEXT_REVOLVE = 1;
constexpr int QXERR_CONTEXT_TAPER = 2;
constexpr int QXERR_CONTEXT_SELECT_CURVES = 3;
constexpr int QXERR_CONTEXT_BSURFACE = 4;
constexpr int QXERR_CONTEXT_SURFACE_TYPE = 5;
constexpr int QXERR_CONTEXT_INTERSECTION = 6;
constexpr int QXERR_CONTEXT_EDGE_TYPE = 7;
constexpr int QXERR_CONTEXT_SOLIDS_DATA = 8;
constexpr int QXERR_CONTEXT_HANDLED = 9;
constexpr int QXERR_CONTEXT_SINGLE_SOLID = 10;
constexpr int QXERR_CONTEXT_JOURNAL = 11;
constexpr int QXERR_CONTEXT_TEMPORARY_SPACE = 12;
constexpr int QXERR_CONTEXT_BB_INIT = 13;
constexpr int QXERR_CONTEXT_BB_OUTPUT = 14;

// The failure state of the legacy kernel routines: 0 while no failure is pending, else the reason
// the last failure was reported with (the QXERR_FLAG_ value qxerr gave it). Callers that stop on a
// failure test it after each kernel call they hand to qxerr.
BRAKKA_EXTERN_C int qx_failure_state;

// Dispatches one failure code; 0 only clears the failure (vkierr.flag and qx_failure_state).
BRAKKA_EXTERN_C void qxerr(const int* code);
// Builds the message, flag and log lines as qxerr does, and takes no action.
BRAKKA_EXTERN_C void qxerr_message(const int* code);
