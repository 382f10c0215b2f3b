// Process statistics, data-management call counts, the recorded IPA profiler, release texts and
// the debug temporary directory.
#include <kora/env.h>
#include <kora/prfmon_host.h>
#include <kora/syslog.h>

#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>

namespace {

std::optional<SYS_process_statistics_s> g_fake_process;
bool g_qkmgr_counting = false;
QKMGR_prfmon_statistics_s g_qkmgr_counts{};
std::optional<DEBUG_global_feature_record_s> g_feature_record;
bool g_ipa_available = true;
bool g_ipa_recording = false;
std::optional<std::string> g_debug_tmp_dir;

// A "VmXxx:   123 kB" figure of /proc/self/status, in bytes.
uint64_t status_figure(const std::string& status, const char* key) {
  std::istringstream in(status);
  std::string line;
  size_t key_length = std::strlen(key);
  while (std::getline(in, line)) {
    if (line.compare(0, key_length, key) == 0 && line.size() > key_length && line[key_length] == ':') {
      return std::stoull(line.substr(key_length + 1)) * 1024;
    }
  }
  return 0;
}

}  // namespace

void SYS_ask_process_statistics(SYS_process_statistics_s* stats) {
  if (stats == nullptr) return;
  if (g_fake_process) {
    *stats = *g_fake_process;
    return;
  }
  std::ifstream in("/proc/self/status");
  std::stringstream text;
  text << in.rdbuf();
  std::string status = text.str();
  stats->address_space = status_figure(status, "VmSize");
  stats->virtual_memory = status_figure(status, "VmData") + status_figure(status, "VmStk");
  stats->image_max = status_figure(status, "VmPeak");
  stats->working_set = status_figure(status, "VmRSS");
}

void SYS_set_fake_process_statistics(const SYS_process_statistics_s* stats) {
  if (stats != nullptr) {
    g_fake_process = *stats;
  } else {
    g_fake_process.reset();
  }
}

void QKMGR_init_prfmon() { g_qkmgr_counting = true; }
bool QKMGR_is_prfmon_counting() { return g_qkmgr_counting; }
void QKMGR_ask_prfmon_statistics(QKMGR_prfmon_statistics_s* stats) {
  if (stats != nullptr) *stats = g_qkmgr_counts;
}
void QKMGR_count_prfmon_calls(int pdi_calls, int sql_calls, int soa_calls) {
  if (!g_qkmgr_counting) return;
  g_qkmgr_counts.pdi_calls += pdi_calls;
  g_qkmgr_counts.sql_calls += sql_calls;
  g_qkmgr_counts.soa_calls += soa_calls;
}
void QKMGR_reset_prfmon() {
  g_qkmgr_counting = false;
  g_qkmgr_counts = {};
}

const DEBUG_global_feature_record_s* DEBUG_ask_global_feature_record() {
  return g_feature_record ? &*g_feature_record : nullptr;
}
void DEBUG_set_global_feature_record(const DEBUG_global_feature_record_s* record) {
  if (record != nullptr) {
    g_feature_record = *record;
  } else {
    g_feature_record.reset();
  }
}

bool DEBUG_start_ipa_monitoring() {
  if (!g_ipa_available || g_ipa_recording) return false;
  g_ipa_recording = true;
  return true;
}
bool DEBUG_is_ipa_monitoring() { return g_ipa_recording; }
void DEBUG_stop_ipa_monitoring_to_file(FILE* file) {
  g_ipa_recording = false;
  if (file != nullptr) std::fputs("IPA profile\n", file);
}
void DEBUG_print_ipa_ranked_to_file(FILE* file) {
  if (file != nullptr) std::fputs("IPA ranked list\n", file);
}
void DEBUG_print_ipa_hierarchical_to_file(FILE* file) {
  if (file != nullptr) std::fputs("IPA hierarchical list\n", file);
}
void DEBUG_set_ipa_available(bool available) {
  g_ipa_available = available;
  if (!available) g_ipa_recording = false;
}

const char* SYS_ask_release_version() { return "1.0"; }
const char* SYS_ask_build_text() { return "stand-in"; }

std::string SYS_ask_debug_tmp_dir() {
  if (g_debug_tmp_dir) return *g_debug_tmp_dir;
  for (const char* name : {"QKII_TMP_DIR", "TMPDIR"}) {
    Kora::System::EnvironmentVariable env(name);
    if (env.IsSet() && !env.GetValue().empty()) return env.GetValue();
  }
  return "/tmp";
}
void SYS_set_debug_tmp_dir(const char* directory) {
  if (directory != nullptr) {
    g_debug_tmp_dir = directory;
  } else {
    g_debug_tmp_dir.reset();
  }
}
