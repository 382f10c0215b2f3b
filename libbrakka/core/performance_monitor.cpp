// Performance monitors: start and stop values of the host's timers and memory statistics, the
// results and the performance-file line, the IPA profile and the kernel call report per label.
#include <gemkor/qw_monitor.h>
#include <kora/dirsearch.h>
#include <kora/env.h>
#include <kora/error.h>
#include <kora/mach.h>
#include <kora/om.h>
#include <kora/prfmon_host.h>
#include <kora/sm.h>
#include <kora/syslog.h>
#include <kora/timer.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "core/performance_monitor_internal.h"
#include "prf_mon.h"

namespace {

constexpr double kMB = 1048576.0;
constexpr int kAreaSmPersistent = 0;
constexpr int kAreaSmTransient = 1;
constexpr int kAreaOm = 2;
constexpr int kAreaKernel = 3;
constexpr int kAreaCpp = 4;
constexpr int kAreaCount = 5;

}  // namespace

// Lives in persistent host memory (PRF_MON_create_monitor, PRF_MON_delete_monitor).
struct PRF_MON_monitor_s {
  bool running = false;
  bool has_results = false;
  bool ipa_running = false;
  bool printed = false;
  bool calls_monitored = false;
  char* label = nullptr;  // persistent host memory, owned
  SYS_TIMER_t timer = nullptr;
  BSM_statistics_s bsm_start{};
  BSM_statistics_s bsm_stop{};
  SYS_process_statistics_s process_start{};
  SYS_process_statistics_s process_stop{};
  QKMGR_prfmon_statistics_s dm_start{};
  QKMGR_prfmon_statistics_s dm_stop{};
  double area_start[kAreaCount] = {};
  double area_stop[kAreaCount] = {};
  double kernel_total = 0;
  double kernel_unused = 0;
  int32_t kernel_parts = 0;
  PRF_MON_options_s options{};

  ~PRF_MON_monitor_s() {
    if (timer != nullptr) SYS_TIMER_delete(timer);
    SM_free(label);
  }
  void SetLabel(const char* text) {
    char* copy = text != nullptr ? SM_string_copy_persistent(text) : nullptr;
    SM_free(label);
    label = copy;
  }
  const char* Label() const { return label != nullptr ? label : ""; }
};

namespace {

struct ModuleState {
  std::vector<PRF_MON_monitor_s*> monitors;
  bool dm_decided = false;
  bool dm_enabled = false;
  bool ipa_recording = false;
  std::optional<std::string> ipa_output_dir;
  std::optional<std::string> system_text;
  std::optional<std::string> release_text;
  std::optional<std::vector<std::string>> ipa_labels;
  std::optional<std::vector<std::string>> kernel_labels;
};

ModuleState& state() {
  static ModuleState s;
  return s;
}

void check(bool ok, const char* expression) {
  if (MACH__checking_level != 0 && !ok) ERROR_assertion_failed(__FILE__, __LINE__, expression);
}

const std::vector<std::string>& label_list(std::optional<std::vector<std::string>>& list, const char* variable) {
  if (!list) {
    list.emplace();
    std::string value = Kora::System::EnvironmentVariable(variable).GetValue();
    if (!value.empty()) {
      size_t begin = 0;
      while (true) {
        size_t comma = value.find(',', begin);
        list->push_back(value.substr(begin, comma == std::string::npos ? std::string::npos : comma - begin));
        if (comma == std::string::npos) break;
        begin = comma + 1;
      }
    }
  }
  return *list;
}

bool is_listed(const std::vector<std::string>& list, const std::string& label) {
  return std::find(list.begin(), list.end(), label) != list.end();
}

bool any(const PRF_MON_options_s& o, int first, int last) {
  const bool* flags = &o.cpu_time;
  for (int i = first; i <= last; ++i) {
    if (flags[i]) return true;
  }
  return false;
}

// Option groups by index: time 0-1, BSM 2-4, process 5-8, data management 9-10, areas 11-15.
bool collects_group(const PRF_MON_options_s& o, int first, int last) { return any(o, first, last); }

// Whether a group is read for a caller: it asks for any of its figures but the last, or for the
// last while the monitor collects the first, or the monitor collects any but the first.
bool read_group(const PRF_MON_options_s& caller, const PRF_MON_options_s& own, int first, int last) {
  const bool* c = &caller.cpu_time;
  const bool* m = &own.cpu_time;
  return any(caller, first, last - 1) || (c[last] && m[first]) || any(own, first + 1, last);
}

bool dm_wanted(const PRF_MON_options_s& o) { return o.pdi_soa_calls || o.sql_calls; }

void take_area_values(double* values) {
  const char* names[kAreaCount] = {"SM system persistent area", "SM system transient area", nullptr, "Gemkor",
                                   "C++ Memory Area"};
  bool seen[kAreaCount] = {false, false, true, false, false};
  int left = 4;
  for (SM_area_t area = SM_next_area(SM_NULL_AREA); area != SM_NULL_AREA && left > 0; area = SM_next_area(area)) {
    SM_area_statistics_s stats{};
    if (!SM_ask_area_statistics(area, &stats) || stats.name == nullptr) continue;
    for (int i = 0; i < kAreaCount; ++i) {
      if (seen[i] || std::strcmp(stats.name, names[i]) != 0) continue;
      values[i] = static_cast<double>(i == kAreaSmTransient ? stats.transient_in_use : stats.persistent_in_use);
      seen[i] = true;
      --left;
      break;
    }
  }
  values[kAreaOm] = static_cast<double>(PRF_MON__ask_om_bytes_in_use());
}

// Takes the values of every group the monitor's own options collect.
void take_values(PRF_MON_monitor_s* m, bool at_start, bool with_areas) {
  const PRF_MON_options_s& o = m->options;
  if (collects_group(o, 2, 4)) BSM_ask_statistics(at_start ? &m->bsm_start : &m->bsm_stop);
  if (collects_group(o, 5, 8)) SYS_ask_process_statistics(at_start ? &m->process_start : &m->process_stop);
  if (dm_wanted(o) && state().dm_enabled) QKMGR_ask_prfmon_statistics(at_start ? &m->dm_start : &m->dm_stop);
  if (with_areas && collects_group(o, 11, 15)) take_area_values(at_start ? m->area_start : m->area_stop);
}

std::string date_text() {
  std::time_t now = CLOCK_ask_calendar_time();
  std::tm local{};
  int ret = localtime_r(&now, &local) != nullptr ? 0 : 1;
  check(ret == 0, "ret == 0");
  char buffer[64] = {};
  if (ret == 0) std::strftime(buffer, sizeof buffer, "%a %b %e %H:%M:%S %Y\n", &local);
  return std::string(buffer).substr(0, 11);
}

// The host's release version and build text.
const std::string& release_text() {
  auto& text = state().release_text;
  if (!text) text = std::string(SYS_ask_release_version()) + " " + SYS_ask_build_text();
  return *text;
}

const std::string& system_text() {
  auto& text = state().system_text;
  if (!text) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%s, %s, QV %s, %s", MACH_ask_nodename().c_str(), date_text().c_str(),
                  release_text().c_str(), RTENV_ask_qkmanager_active() ? "QV/Manager" : "native");
    text = buffer;
  }
  return *text;
}

struct FileClose {
  void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileClose>;

File open_for_append(const std::string& path) {
  File file(std::fopen(path.c_str(), "a"));
  if (!file) ERROR_internal(__FILE__, __LINE__, "ERROR: Unable to open performance output file\n");
  return file;
}

void append_line(const char* label, const std::string& line, bool to_file) {
  if (to_file) {
    File file = open_for_append(PRF_MON__perf_file_path(label));
    std::fprintf(file.get(), "%s\n", line.c_str());
  }
  ERROR_lprintf("%s\n", line.c_str());
}

std::string line_head(const char* label, const char* prefix, const char* suffix) {
  std::string head;
  if (prefix != nullptr) head += prefix;
  head += label != nullptr ? label : "";
  if (suffix != nullptr) head += suffix;
  head += ",\t" + system_text();
  return head;
}

void write_ipa_results(PRF_MON_monitor_s* m, bool to_file) {
  std::string path;
  if (to_file) {
    path = PRF_MON__perf_file_path(m->Label());
  } else {
    const auto& dir = state().ipa_output_dir;
    path = dir ? *dir + "/results.ipa" : "results.ipa";
  }
  File file = open_for_append(path);
  std::fprintf(file.get(), "IPA results for monitor '%s' QV %s\n", m->Label(), release_text().c_str());
  DEBUG_stop_ipa_monitoring_to_file(file.get());
  DEBUG_print_ipa_ranked_to_file(file.get());
  DEBUG_print_ipa_hierarchical_to_file(file.get());
}

void appendf(std::string* line, const char* format, double value) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, format, value);
  *line += buffer;
}
void appendi(std::string* line, const char* format, int value) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, format, value);
  *line += buffer;
}

}  // namespace

void PRF_MON__forget_process_state() {
  ModuleState& s = state();
  s.dm_decided = false;
  s.dm_enabled = false;
  s.ipa_recording = false;
  s.ipa_output_dir.reset();
  s.system_text.reset();
  s.release_text.reset();
  s.ipa_labels.reset();
  s.kernel_labels.reset();
}

std::string PRF_MON__perf_file_path(const char* label) {
  // Labels name files in one folder: a separator must not take the name elsewhere. With no
  // separator left and ".perf_txt" always added, the leaf is never "." or "..", so full stops
  // stay as they are.
  std::string leaf = label != nullptr ? label : "";
  for (char& c : leaf) {
    if (c == '/' || c == '\\') c = '_';
  }
  std::string dir = SYS_ask_debug_tmp_dir();
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir + leaf + ".perf_txt";
}

// ---- Options -------------------------------------------------------------------------------

void PRF_MON_init_options(PRF_MON_options_p_t options) {
  if (options != nullptr) *options = PRF_MON_options_s{};
}

void PRF_MON_init_std_options(PRF_MON_options_p_t options) {
  if (options == nullptr) return;
  PRF_MON_init_options(options);
  options->cpu_time = options->real_time = true;
  options->memory = options->delta_memory = options->max_memory = true;
  options->pdi_soa_calls = options->sql_calls = state().dm_enabled;
}

void PRF_MON_init_full_options(PRF_MON_options_p_t options) {
  if (options == nullptr) return;
  PRF_MON_init_std_options(options);
  options->address_space = options->virtual_memory = options->image_max = true;
}

// ---- Life of a monitor ----------------------------------------------------------------------

PRF_MON_monitor_t PRF_MON_create_monitor() {
  ModuleState& s = state();
  if (!s.dm_decided) {
    s.dm_decided = true;
    std::string value = Kora::System::EnvironmentVariable("PRF_MON_ENABLE_QVMGR_DATA").GetValue();
    if (RTENV_ask_qkmanager_active() && !value.empty() && (value[0] == 'T' || value[0] == 't')) {
      s.dm_enabled = true;
      QKMGR_init_prfmon();
    }
  }
  if (s.monitors.size() == s.monitors.capacity()) s.monitors.reserve(s.monitors.size() + 5);
  auto* monitor = ::new (SM_alloc_persistent(sizeof(PRF_MON_monitor_s))) PRF_MON_monitor_s();
  s.monitors.push_back(monitor);
  monitor->timer = SYS_TIMER_create();
  PRF_MON_options_s& o = monitor->options;
  o.cpu_time = o.real_time = o.memory = o.delta_memory = o.max_memory = true;
  o.address_space = o.virtual_memory = o.image_max = true;
  o.pdi_soa_calls = o.sql_calls = true;
  return monitor;
}

void PRF_MON_delete_monitor(PRF_MON_monitor_t monitor) {
  auto& monitors = state().monitors;
  check(monitor != nullptr, "monitor != NULL");
  check(!monitors.empty(), "num_monitors > 0");
  auto it = std::find(monitors.begin(), monitors.end(), monitor);
  check(it != monitors.end(), "i < num_monitors");
  if (monitor == nullptr || it == monitors.end()) return;
  if (monitor->running) ERROR_internal(__FILE__, __LINE__, "You can not delete a running monitor");
  // The last entry fills the gap.
  *it = monitors.back();
  monitors.pop_back();
  monitor->~PRF_MON_monitor_s();
  SM_free(monitor);
}

void PRF_MON_start_monitor(PRF_MON_monitor_t monitor, const char* label) {
  ModuleState& s = state();
  check(monitor != nullptr, "monitor != NULL");
  check(label != nullptr, "label != NULL");
  if (monitor == nullptr || label == nullptr)
    ERROR_internal(__FILE__, __LINE__, "Can not start monitor bad parameters");
  if (monitor->running) ERROR_internal(__FILE__, __LINE__, "Can not start monitor it is already running");
  if (std::strpbrk(label, ":,/") != nullptr) {
    ERROR_internal(__FILE__, __LINE__, "Can not have labels with colons, commas or slash '%s'", label);
  }
  monitor->SetLabel(label);
  monitor->printed = false;

  bool ipa = false;
  if (is_listed(label_list(s.ipa_labels, "PRF_MON_IPA_RESULTS"), label)) {
    if (s.ipa_recording) {
      ERROR_note(__FILE__, __LINE__,
                 "You are already running ipa. You can not gather stats for recursive or overlapping ipa runs.  "
                 "Atempt to restart ignored.");
    } else {
      ipa = true;
    }
  } else {
    const DEBUG_global_feature_record_s* record = DEBUG_ask_global_feature_record();
    ipa = record != nullptr && record->kind == DEBUG_FEATURE_RECORD_IPA;
  }

  take_values(monitor, true, true);
  if (monitor->has_results) SYS_TIMER_reset(monitor->timer);
  if (monitor->options.cpu_time || monitor->options.real_time) SYS_TIMER_start(monitor->timer);

  if (is_listed(label_list(s.kernel_labels, "PRF_MON_MONITOR_GEMKOR"), label)) {
    if (QWMON_is_call_monitor_registered()) {
      ERROR_internal(__FILE__, __LINE__,
                     "You are already monitoring Gemkor calls. You can not gather stats for recursive or "
                     "overlapping monitors");
    }
    QWMON_register_call_monitor();
    monitor->calls_monitored = true;
  }

  monitor->running = true;
  if (ipa) {
    if (!DEBUG_start_ipa_monitoring()) ERROR_internal(__FILE__, __LINE__, "No IPA");
    monitor->ipa_running = true;
    s.ipa_recording = true;
  }
}

void PRF_MON_stop_monitor(PRF_MON_monitor_t monitor, bool to_file) {
  check(monitor != nullptr, "monitor != NULL");
  if (monitor == nullptr) return;
  if (!monitor->running) ERROR_internal(__FILE__, __LINE__, "You can not stop monitor it is not running");
  if (monitor->calls_monitored) {
    QWMON_report_calls();
    QWMON_unregister_call_monitor();
    monitor->calls_monitored = false;
  }
  if (monitor->ipa_running) {
    // A results file that cannot be opened raises before this: the profile then still records,
    // and a later stop can write it.
    write_ipa_results(monitor, to_file);
    monitor->ipa_running = false;
    state().ipa_recording = false;
  }
  if (monitor->options.cpu_time || monitor->options.real_time) SYS_TIMER_stop(monitor->timer);
  take_values(monitor, false, true);
  monitor->running = false;
  monitor->has_results = true;
}

bool PRF_MON_is_monitor_running(PRF_MON_monitor_t monitor) { return monitor != nullptr && monitor->running; }

PRF_MON_options_p_t PRF_MON_ask_monitor_options(PRF_MON_monitor_t monitor) {
  return monitor != nullptr ? &monitor->options : nullptr;
}

// ---- Results ------------------------------------------------------------------------------

void PRF_MON_get_monitor_results(PRF_MON_monitor_t monitor, const PRF_MON_options_s* data_opts,
                                 PRF_MON_results_p_t results) {
  check(results != nullptr, "results != NULL");
  check(monitor != nullptr, "monitor != NULL");
  check(data_opts != nullptr, "data_opts != NULL");
  if (results == nullptr || monitor == nullptr || data_opts == nullptr) return;

  const double inf = std::numeric_limits<double>::infinity();
  *results = PRF_MON_results_s{};
  results->cpu = results->real = results->memory = results->delta_memory = results->max_memory = inf;
  results->address_space = results->virtual_memory = results->image_max = results->working_set = inf;
  results->pdi_calls = results->sql_calls = results->soa_calls = INT_MAX;

  if (!monitor->running && !monitor->has_results) ERROR_internal(__FILE__, __LINE__, "You have no results to fetch");

  const PRF_MON_options_s& c = *data_opts;
  const PRF_MON_options_s& own = monitor->options;
  if (read_group(c, own, 0, 1)) {
    if (monitor->running) monitor->has_results = true;
    if (c.cpu_time) results->cpu = SYS_TIMER_ask_cpu(monitor->timer);
    if (c.real_time) results->real = SYS_TIMER_ask_real(monitor->timer);
  }
  if (read_group(c, own, 2, 4)) {
    if (monitor->running) {
      BSM_ask_statistics(&monitor->bsm_stop);
      monitor->has_results = true;
    }
    if (c.memory) results->memory = static_cast<double>(monitor->bsm_stop.in_use) / kMB;
    if (c.delta_memory) {
      results->delta_memory =
          (static_cast<double>(monitor->bsm_stop.in_use) - static_cast<double>(monitor->bsm_start.in_use)) / kMB;
    }
    if (c.max_memory) results->max_memory = static_cast<double>(monitor->bsm_stop.max) / kMB;
  }
  if (read_group(c, own, 5, 8)) {
    if (monitor->running) {
      SYS_ask_process_statistics(&monitor->process_stop);
      monitor->has_results = true;
    }
    const SYS_process_statistics_s& p = monitor->process_stop;
    if (c.address_space) results->address_space = static_cast<double>(p.address_space) / kMB;
    if (c.virtual_memory) results->virtual_memory = static_cast<double>(p.virtual_memory) / kMB;
    if (c.image_max) results->image_max = static_cast<double>(p.image_max) / kMB;
    if (c.working_set) results->working_set = static_cast<double>(p.working_set) / kMB;
  }
  if (dm_wanted(c) && dm_wanted(own) && state().dm_enabled) {
    if (monitor->running) {
      QKMGR_ask_prfmon_statistics(&monitor->dm_stop);
      monitor->has_results = true;
    }
    if (c.pdi_soa_calls) {
      results->pdi_calls = monitor->dm_stop.pdi_calls - monitor->dm_start.pdi_calls;
      results->soa_calls = monitor->dm_stop.soa_calls - monitor->dm_start.soa_calls;
    }
    if (c.sql_calls) results->sql_calls = monitor->dm_stop.sql_calls - monitor->dm_start.sql_calls;
  }
  // Area values are taken at start and stop only.
  if (read_group(c, own, 11, 15)) {
    const double* a0 = monitor->area_start;
    const double* a1 = monitor->area_stop;
    if (c.delta_sm_memory) {
      results->delta_sm_persistent = (a1[kAreaSmPersistent] - a0[kAreaSmPersistent]) / kMB;
      results->delta_sm_transient = (a1[kAreaSmTransient] - a0[kAreaSmTransient]) / kMB;
    }
    if (c.delta_om_memory) results->delta_om = (a1[kAreaOm] - a0[kAreaOm]) / kMB;
    if (c.delta_kernel_memory) results->delta_kernel_area = (a1[kAreaKernel] - a0[kAreaKernel]) / kMB;
    if (c.delta_cpp_memory) results->delta_cpp = (a1[kAreaCpp] - a0[kAreaCpp]) / kMB;
    if (c.delta_working_set) {
      results->delta_working_set = (static_cast<double>(monitor->process_stop.working_set) -
                                    static_cast<double>(monitor->process_start.working_set)) /
                                   kMB;
    }
  }
  if (c.kernel_statistics) {
    uint64_t total = 0, unused = 0;
    int32_t parts = 0;
    QWMON_ask_kernel_memory(&total, &unused, &parts);
    monitor->kernel_total = static_cast<double>(total);
    monitor->kernel_unused = static_cast<double>(unused);
    monitor->kernel_parts = parts;
    results->kernel_total_memory = static_cast<double>(total) / kMB;
    results->kernel_unused_memory = static_cast<double>(unused) / kMB;
    results->kernel_part_count = parts;
  }
}

double PRF_MON_get_delta_process_memory(PRF_MON_monitor_t monitor) {
  if (monitor == nullptr) return 0;
  if (monitor->running) SYS_ask_process_statistics(&monitor->process_stop);
  return (static_cast<double>(monitor->process_stop.address_space) -
          static_cast<double>(monitor->process_start.address_space)) /
         kMB;
}

// ---- Printing ------------------------------------------------------------------------------

void PRF_MON_print_monitor(PRF_MON_monitor_t monitor, const PRF_MON_options_s* data_opts, const char* prefix,
                           const char* suffix, bool to_file) {
  check(monitor != nullptr, "monitor != NULL");
  check(data_opts != nullptr, "data_opts != NULL");
  if (monitor == nullptr || data_opts == nullptr) return;
  if (monitor->running) ERROR_internal(__FILE__, __LINE__, "You can not print results while the monitor is running");
  if (!monitor->has_results) ERROR_internal(__FILE__, __LINE__, "You have not run this monitor yet");
  if (monitor->printed) ERROR_internal(__FILE__, __LINE__, "You have already printed these results to the file");

  PRF_MON_results_s r{};
  PRF_MON_get_monitor_results(monitor, data_opts, &r);
  const PRF_MON_options_s& c = *data_opts;
  const PRF_MON_options_s& o = monitor->options;
  std::string label = monitor->Label();
  std::string line = line_head(label.c_str(), prefix, suffix);
  if (c.cpu_time && o.cpu_time) appendf(&line, ",\tCPU: %.3f", r.cpu);
  if (c.real_time && o.real_time) appendf(&line, ",\tReal: %.3f", r.real);
  if (c.memory && o.memory) appendf(&line, ",\tMemory Mb: %.3f", r.memory);
  if (c.delta_memory && o.delta_memory) appendf(&line, ",\tdelta Mb: %.3f", r.delta_memory);
  if (c.max_memory && o.max_memory) appendf(&line, ",\tmax Mb: %.3f", r.max_memory);
  if (c.address_space && o.address_space) appendf(&line, ",\tAddr Space Mb: %.3f", r.address_space);
  if (c.virtual_memory && o.virtual_memory) appendf(&line, ",\tVirtual Mb: %.3f", r.virtual_memory);
  if (c.image_max && o.image_max && r.image_max > 0) appendf(&line, ",\tImage max Mb: %.3f", r.image_max);
  if (c.working_set && o.working_set) appendf(&line, ",\tWorking Set Mb: %.3f", r.working_set);
  if (c.pdi_soa_calls && o.pdi_soa_calls) {
    appendi(&line, ",\tPDI calls: %d", r.pdi_calls);
    appendi(&line, ",\tSOA calls: %d", r.soa_calls);
  }
  if (c.sql_calls && o.sql_calls) appendi(&line, ",\tSQL calls: %d", r.sql_calls);
  if (c.delta_sm_memory && o.delta_sm_memory) {
    appendf(&line, ",\tDelta SM Persistent Mb: %.3f", r.delta_sm_persistent);
    appendf(&line, ",\tDelta SM Transient Mb: %.3f", r.delta_sm_transient);
  }
  if (c.delta_om_memory && o.delta_om_memory) appendf(&line, ",\tDelta OM Mb: %.3f", r.delta_om);
  if (c.delta_kernel_memory && o.delta_kernel_memory) appendf(&line, ",\tDelta QG Mb: %.3f", r.delta_kernel_area);
  if (c.delta_cpp_memory && o.delta_cpp_memory) appendf(&line, ",\tDelta C++ Mb: %.3f", r.delta_cpp);
  if (c.delta_working_set && o.delta_working_set) {
    appendf(&line, ",\tDelta Working Set Mb: %.3f", r.delta_working_set);
  }
  append_line(label.c_str(), line, to_file);
  monitor->printed = true;
  monitor->SetLabel(nullptr);
}

void PRF_MON_PrintFileSize(const char* file_path, const char* label, const char* prefix, const char* suffix,
                           bool to_file) {
  unsigned long long size = 0;
  if (!DIRSEARCH_ask_file_size(file_path, &size)) {
    ERROR_internal(__FILE__, __LINE__, "ERROR: Unable to find input file: %s\n", file_path ? file_path : "");
  }
  char field[64];
  std::snprintf(field, sizeof field, ",\tFile Size KB: %lu", static_cast<unsigned long>((size + 512) / 1024));
  append_line(label, line_head(label, prefix, suffix) + field, to_file);
}

void PRF_MON_PrintFileCustomSize(const char* custom_text, const char* label, const char* prefix, const char* suffix,
                                 bool to_file) {
  std::string line = line_head(label, prefix, suffix) + ",\t" + (custom_text != nullptr ? custom_text : "");
  append_line(label, line, to_file);
}

void PRF_MON_set_ipa_output_dir(const char* directory) {
  if (directory != nullptr) {
    state().ipa_output_dir = directory;
  } else {
    state().ipa_output_dir.reset();
  }
}

bool PRF_MON_isSmallDataRequired() {
  static const Kora::System::EnvironmentVariable small("QKII_PRINT_SMALL_PERFORMANCE_DATA");
  return small.IsEnabled();
}

int PRF_MON__ask_monitor_count() { return static_cast<int>(state().monitors.size()); }

unsigned long long PRF_MON__ask_om_bytes_in_use() {
  uint64_t in_use = 0, max = 0, undo_in_use = 0, undo_max = 0;
  OM_ask_statistics(&in_use, &max, &undo_in_use, &undo_max);
  return in_use;
}
