// The host's rollback-mark module of kernel data (FR_QGMARK_*): its set-up at kernel session
// start, the restart callback it calls when it must restart the kernel session, body tracking
// and the report of where leaked bodies were made (its mark directory: fr_qgmark.h).
#pragma once

#include <kora/fr_qgmark.h>

#include <vector>

using FR_QGMARK_restart_fn_t = void (*)();

// Starts the module: the rollback size of the world record and the function that restarts the
// kernel session.
void FR_QGMARK_init_module(double rollback_size, FR_QGMARK_restart_fn_t restart);
// Whether the rollback data are kept in memory (the customer default "LoadRollbackDataMemory").
void FR_QGMARK_set_delta_memory_option(bool in_memory);
// Records where each kernel body is made from now on.
void FR_QGMARK_track_bodies();
// Writes to the system log where the given bodies were made (tracked bodies only).
void FR_QGMARK_print_body_creation_site(int count, const int* bodies);

// Calls the restart function handed over at start (what the module does when it must restart
// the kernel session). False when none was handed over.
bool FR_QGMARK_restart_session();

// What the module was told (tests).
struct FR_QGMARK_state_s {
  int init_calls = 0;
  double rollback_size = 0.0;
  FR_QGMARK_restart_fn_t restart = nullptr;
  bool delta_memory = false;
  bool tracking = false;
  int print_calls = 0;
  std::vector<int> last_printed;
};
const FR_QGMARK_state_s& FR_QGMARK_ask_state();
void FR_QGMARK_reset();
