// PRF_MON_: performance monitors that measure one stretch of work (CPU and real time, memory of
// the host's managers and of the process, data-management calls, growth of memory areas, the
// kernel's memory) and print it as one line to the system log and to a performance file.
#pragma once

#include <cstdint>

#include "brakka_export.h"

// Which figures to collect or report.
struct PRF_MON_options_s {
  bool cpu_time;
  bool real_time;
  bool memory;        // BSM in use
  bool delta_memory;  // BSM growth
  bool max_memory;    // BSM maximum
  bool address_space;
  bool virtual_memory;
  bool image_max;
  bool working_set;
  bool pdi_soa_calls;
  bool sql_calls;
  bool delta_sm_memory;  // growth of the SM system persistent and transient areas
  bool delta_om_memory;
  bool delta_kernel_memory;  // growth of the kernel's memory area
  bool delta_cpp_memory;     // growth of the area "C++ Memory Area"
  bool delta_working_set;
  bool kernel_statistics;
};
using PRF_MON_options_p_t = PRF_MON_options_s*;

// Figures in MB are bytes / 1048576.
struct PRF_MON_results_s {
  double cpu;
  double real;
  double memory;
  double delta_memory;
  double max_memory;
  double address_space;
  double virtual_memory;
  double image_max;
  double working_set;
  int32_t pdi_calls;
  int32_t sql_calls;
  int32_t soa_calls;
  double delta_sm_persistent;
  double delta_sm_transient;
  double delta_om;
  double delta_kernel_area;
  double delta_cpp;
  double delta_working_set;
  double kernel_total_memory;
  double kernel_unused_memory;
  int32_t kernel_part_count;
};
using PRF_MON_results_p_t = PRF_MON_results_s*;

struct PRF_MON_monitor_s;
using PRF_MON_monitor_t = PRF_MON_monitor_s*;

BRAKKA_EXTERN_C PRF_MON_monitor_t PRF_MON_create_monitor();
BRAKKA_EXTERN_C void PRF_MON_delete_monitor(PRF_MON_monitor_t monitor);
BRAKKA_EXTERN_C void PRF_MON_start_monitor(PRF_MON_monitor_t monitor, const char* label);
BRAKKA_EXTERN_C void PRF_MON_stop_monitor(PRF_MON_monitor_t monitor, bool to_file);
BRAKKA_EXTERN_C bool PRF_MON_is_monitor_running(PRF_MON_monitor_t monitor);
// The monitor's own options, to be changed in place before a start.
BRAKKA_EXTERN_C PRF_MON_options_p_t PRF_MON_ask_monitor_options(PRF_MON_monitor_t monitor);
BRAKKA_EXTERN_C void PRF_MON_init_options(PRF_MON_options_p_t options);
BRAKKA_EXTERN_C void PRF_MON_init_std_options(PRF_MON_options_p_t options);
BRAKKA_EXTERN_C void PRF_MON_init_full_options(PRF_MON_options_p_t options);
BRAKKA_EXTERN_C void PRF_MON_get_monitor_results(PRF_MON_monitor_t monitor, const PRF_MON_options_s* data_opts,
                                                 PRF_MON_results_p_t results);
// Growth of the address space since the start, MB (negative when it shrank).
BRAKKA_EXTERN_C double PRF_MON_get_delta_process_memory(PRF_MON_monitor_t monitor);
BRAKKA_EXTERN_C void PRF_MON_print_monitor(PRF_MON_monitor_t monitor, const PRF_MON_options_s* data_opts,
                                           const char* prefix, const char* suffix, bool to_file);
BRAKKA_EXTERN_C void PRF_MON_PrintFileSize(const char* file_path, const char* label, const char* prefix,
                                           const char* suffix, bool to_file);
BRAKKA_EXTERN_C void PRF_MON_PrintFileCustomSize(const char* custom_text, const char* label, const char* prefix,
                                                 const char* suffix, bool to_file);
BRAKKA_EXTERN_C void PRF_MON_set_ipa_output_dir(const char* directory);
BRAKKA_EXTERN_C bool PRF_MON_isSmallDataRequired();
