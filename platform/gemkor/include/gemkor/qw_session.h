// The kernel session: start and stop, registration of the frustrum, version, SMP, journal,
// memory, the last failure, and the legacy switches of the kernel error handler.
#pragma once

#include <gemkor/qw_frustrum.h>
#include <gemkor/qw_types.h>

#include <cstdint>

// Options of QW_SESSION_start. A null options pointer takes these defaults.
struct QW_SESSION_start_o_s {
  int o_t_version = 1;
  // Journal key handed to the frustrum's open-for-write (guise 3, text); "" or null: no journal.
  const char* journal_file = "";
  // Size of the user field of entities; only 0 is supported.
  int user_field_size = 0;
  // Whether arguments are checked (always done; the value is only recorded).
  QW_LOGICAL_t check_arguments = QW_LOGICAL_true;
};

// Kernel version: major, minor, build, then the build stamp as year (two digits), month, day,
// hour, minute, second.
struct QW_SESSION_kernel_version_s {
  int major_version;
  int minor_version;
  int build;
  int year;
  int month;
  int day;
  int hour;
  int minute;
  int second;
};

// What QW_SESSION_ask_smp answers: the current mode and threads, and how many processors the
// kernel could use on this machine (more than 1: SMP can be switched on).
struct QW_SESSION_smp_info_s {
  int o_t_version;
  int mode;  // QW_SESSION_smp_e
  int n_threads;
  int max_processors;
};

// What QW_SESSION_set_smp takes.
struct QW_SESSION_smp_o_s {
  int o_t_version = 1;
  int mode = QW_SESSION_smp_off_c;  // QW_SESSION_smp_e
  int n_threads = 0;                // threads for QW_SESSION_smp_exact_c
  QW_LOGICAL_t single_processor = QW_LOGICAL_false;
};

// Behaviour (modelling version) of the session: 25841 current behaviour, 25840 ends a
// behaviour scope (QW_SESSION_behaviour_stop).
struct QW_SESSION_behaviour_o_s {
  int behaviour = 25841;
  int o_t_version = 1;
};

// Options of QW_SESSION_transmit (versions 1 to 3). The format is one of the transmit format
// tokens of gemkor/qw_part.h; the stream holds the bodies of every partition, so the session's
// rollback marks and deltas never go with it: their tokens take only the value saying so.
constexpr int QW_SESSION_transmit_marks_no_c = 18230;
constexpr int QW_SESSION_transmit_deltas_no_c = 26220;
struct QW_SESSION_transmit_o_s {
  int o_t_version = 3;
  int transmit_format = 18220;  // QW_transmit_format_text_2_c of gemkor/qw_part.h
  QW_LOGICAL_t transmit_user_fields = QW_LOGICAL_false;
  int transmit_marks = QW_SESSION_transmit_marks_no_c;
  int transmit_deltas = QW_SESSION_transmit_deltas_no_c;
};

// The last failure of a kernel call.
struct QW_ERROR_sf_s {
  QW_ERROR_code_t code;
  int severity;          // QW_ERROR_severity_e
  const char* function;  // the QW_ or KI_ name of the call
  const char* routine;   // its six-letter legacy routine name ("CRBXSO", "SAVMOD", ...)
  int entity;            // an entity concerned, or 0
};

// The facet kernel asks the kernel for its interface version through this function, handed to
// QP_SESSION_start. It answers 0, or QW_ERROR_version_mismatch when the versions differ.
using QW_SESSION_register_f = QW_ERROR_code_t (*)(int client_version, int* kernel_version);
// Interface version the facet kernel of this build speaks.
constexpr int QW_SESSION_interface_version = 1;

extern "C" {

// Starts the session: calls the frustrum's start callback, opens the journal when one is asked
// for, makes the initial partition (current). QW_ERROR_already_started when running.
QW_ERROR_code_t QW_SESSION_start(const QW_SESSION_start_o_s* options);
// Stops the session: deletes every entity, closes the journal, calls the frustrum's stop callback.
// Also removes the error handler that KI_init_qw installed.
QW_ERROR_code_t QW_SESSION_stop();
QW_ERROR_code_t QW_SESSION_is_running(QW_LOGICAL_t* running);

// Registers the file, memory and foreign-geometry callbacks (the cells are read at registration).
// Allowed at any time; a running session uses the new table from its next call on.
QW_ERROR_code_t QW_SESSION_register_fru_2(const QW_FRU_table_s* table);
QW_ERROR_code_t QW_SESSION_register_indexio(const QW_INDEXIO_table_s* table);
QW_ERROR_code_t QW_SESSION_register(int client_version, int* kernel_version);

QW_ERROR_code_t QW_SESSION_ask_kernel_version(QW_SESSION_kernel_version_s* version);
QW_ERROR_code_t QW_SESSION_ask_smp(QW_SESSION_smp_info_s* smp);
// The kernel's precision: the distance (metres) within which two points coincide and the angle
// (radians) within which two directions are parallel. Needs no session.
QW_ERROR_code_t QW_SESSION_ask_precision(double* linear, double* angular);
// QW_ERROR_unsupported when SMP is switched on and the kernel can use only one processor.
QW_ERROR_code_t QW_SESSION_set_smp(const QW_SESSION_smp_o_s* smp);

// Writes the session under the key (the frustrum's open for write, guise 2 "snapshot"): every
// body and assembly of every partition, in the stream QW_PARTITION_transmit writes (facet marks
// in binary only), for diagnosis. Failures as for QW_PART_transmit; QW_ERROR_bad_option for
// options outside those above.
QW_ERROR_code_t QW_SESSION_transmit(const char* key, const QW_SESSION_transmit_o_s* options);
// All parts of every partition, in partition order: its bodies in creation order, then its
// assemblies (qw_assembly.h) in tag order. The array comes from
// kernel memory (the frustrum's allocator when registered): free it with QW_MEMORY_free.
QW_ERROR_code_t QW_SESSION_ask_parts(int* n_parts, int** parts);
QW_ERROR_code_t QW_SESSION_ask_partitions(int* n_partitions, int** partitions);
QW_ERROR_code_t QW_SESSION_ask_curr_partition(int* partition);
QW_ERROR_code_t QW_SESSION_set_curr_partition(int partition);

// Bytes of kernel memory in use (outstanding returned arrays and entity data) and free in the
// kernel's own pools (always 0: the kernel keeps no pool of its own).
QW_ERROR_code_t QW_SESSION_ask_memory_usage(int64_t* total_bytes, int64_t* free_bytes);
// Whether a kernel call is executing (true also inside frustrum callbacks the kernel makes).
QW_ERROR_code_t QW_SESSION_is_in_kernel_2(QW_LOGICAL_t* in_kernel);
QW_ERROR_code_t QW_SESSION_set_roll_forward(QW_LOGICAL_t roll_forward);
QW_ERROR_code_t QW_SESSION_ask_roll_forward(QW_LOGICAL_t* roll_forward);
QW_ERROR_code_t QW_SESSION_set_check_self_int(QW_LOGICAL_t check);
QW_ERROR_code_t QW_SESSION_ask_check_self_int(QW_LOGICAL_t* check);
QW_ERROR_code_t QW_SESSION_set_check_continuity(QW_LOGICAL_t check);
QW_ERROR_code_t QW_SESSION_ask_check_continuity(QW_LOGICAL_t* check);
// Writes a comment line into the journal; QW_ERROR_not_journalling when there is no journal.
QW_ERROR_code_t QW_SESSION_comment(const char* text);
QW_ERROR_code_t QW_SESSION_behaviour_start(const QW_SESSION_behaviour_o_s* behaviour);
QW_ERROR_code_t QW_SESSION_behaviour_stop(const QW_SESSION_behaviour_o_s* behaviour);

QW_ERROR_code_t QW_MEMORY_set_block_size(int bytes);
QW_ERROR_code_t QW_MEMORY_ask_block_size(int* bytes);
// Frees an array the kernel returned. QW_ERROR_bad_value for memory the kernel did not hand out.
QW_ERROR_code_t QW_MEMORY_free(void* memory);

// The last failure; code 0 when none since the last clear.
QW_ERROR_code_t QW_ERROR_ask_last(QW_ERROR_sf_s* last);
QW_ERROR_code_t QW_ERROR_clear_last(QW_LOGICAL_t* was_error);
// The description of a failure code ("" for 0; "unknown failure" for a code not in the table).
const char* QW_ERROR_ask_text(QW_ERROR_code_t code);

// Whether the session checks arguments (as QW_SESSION_start's options set it; recorded only).
QW_ERROR_code_t QW_SESSION_ask_check_arguments(QW_LOGICAL_t* check);
QW_ERROR_code_t QW_SESSION_set_check_arguments(QW_LOGICAL_t check);

// A copy of the callbacks registered now, for a caller that lets other code register its own for
// a while: QW_SESSION__restore_frustrum puts the copy back and frees it.
struct QW_SESSION_frustrum_copy_s;
QW_SESSION_frustrum_copy_s* QW_SESSION__copy_frustrum();
void QW_SESSION__restore_frustrum(QW_SESSION_frustrum_copy_s* copy);

// Stand-in control for tests: how many processors the kernel can use (0 restores the host's
// processor count, MACH_ask_number_of_processors).
void QW_SESSION__set_smp_capacity(int processors);
// Stand-in control for tests: the record QW_SESSION_ask_kernel_version answers (null restores the
// kernel's own build stamp).
void QW_SESSION__set_kernel_version(const QW_SESSION_kernel_version_s* version);

}  // extern "C"
