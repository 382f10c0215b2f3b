// The host's undo partitions of kernel data (UNDO_QG_*, UNDO_CM_*) and the registration of the
// kernel undo module.
#pragma once

// Switches undo partitions of kernel data on (every kernel session start does).
void UNDO_CM_enable_partitions();
bool UNDO_CM_ask_partitions_enabled();

// Kernel undo partitions are named by ints (the kernel's partition tags); 0 names none. The
// default partition is the one the host makes kernel data in unless told otherwise.
void UNDO_QG_init_default_partition();
int UNDO_QG_ask_default_partition();
int UNDO_QG_ask_current_partition();
void UNDO_QG_set_current_partition(int partition);
// How often UNDO_QG_init_default_partition ran (tests).
int UNDO_QG_ask_default_partition_inits();

// Registers the kernel undo module; answers 0 and its identifier, or a non-zero status.
int qg_undo_log_module(int boundary_type, int* module_id);
// Tests: the next `count` registrations fail with `status`.
void UNDO_QG_set_log_module_failures(int count, int status);
int UNDO_QG_ask_log_module_calls();

void UNDO_QG_reset();
