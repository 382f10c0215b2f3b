// Host services the performance monitors read: process memory statistics, the data-management
// integration's call counts, the interactive-performance-analysis (IPA) profiler, the host's
// release texts and its debug temporary directory. The profiler is a recorded stand-in: it writes
// fixed texts. The kernel's call monitor and memory figures are the kernel's (<gemkor/qw_monitor.h>).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// ---- Process statistics (bytes) ---------------------------------------------------------------
struct SYS_process_statistics_s {
  uint64_t address_space;   // the process's mapped address space
  uint64_t virtual_memory;  // its private (data and stack) memory
  uint64_t image_max;       // the largest the address space has been
  uint64_t working_set;     // resident memory
};
void SYS_ask_process_statistics(SYS_process_statistics_s* stats);
// Tests fix the figures; null goes back to the process's own.
void SYS_set_fake_process_statistics(const SYS_process_statistics_s* stats);

// ---- Data-management call counts ---------------------------------------------------------------
struct QKMGR_prfmon_statistics_s {
  int32_t pdi_calls;
  int32_t sql_calls;
  int32_t soa_calls;
};
// Starts the counting of calls (the integration counts only once asked to).
void QKMGR_init_prfmon();
bool QKMGR_is_prfmon_counting();
void QKMGR_ask_prfmon_statistics(QKMGR_prfmon_statistics_s* stats);
// The integration adds its calls here (tests drive it directly).
void QKMGR_count_prfmon_calls(int pdi_calls, int sql_calls, int soa_calls);
// Stops counting and clears the counts (tests).
void QKMGR_reset_prfmon();

// ---- IPA profiler -------------------------------------------------------------------------------
struct DEBUG_global_feature_record_s {
  int kind;
};
constexpr int DEBUG_FEATURE_RECORD_IPA = 1;
// The host's global feature record, or null when there is none.
const DEBUG_global_feature_record_s* DEBUG_ask_global_feature_record();
void DEBUG_set_global_feature_record(const DEBUG_global_feature_record_s* record);

// Starts recording a profile; false when the profiler is unavailable or already recording.
bool DEBUG_start_ipa_monitoring();
bool DEBUG_is_ipa_monitoring();
// Writes "IPA profile\n" and stops recording; the two lists write "IPA ranked list\n" and
// "IPA hierarchical list\n".
void DEBUG_stop_ipa_monitoring_to_file(FILE* file);
void DEBUG_print_ipa_ranked_to_file(FILE* file);
void DEBUG_print_ipa_hierarchical_to_file(FILE* file);
// Whether the profiler can record (true unless a test says otherwise); false also stops it.
void DEBUG_set_ipa_available(bool available);

// ---- Release texts and directories ------------------------------------------------------------
const char* SYS_ask_release_version();  // "1.0"
const char* SYS_ask_build_text();       // "stand-in"
// The debug temporary directory of the modelling library: the one set, else QKII_TMP_DIR,
// else TMPDIR, else "/tmp".
std::string SYS_ask_debug_tmp_dir();
// Null goes back to the default.
void SYS_set_debug_tmp_dir(const char* directory);
