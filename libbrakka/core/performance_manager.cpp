// The performance manager: one monitor with the options that matter, the last figures measured
// and the report of them at start, stop and in the middle of a run.
#include "performance_manager.h"

#include <kora/error.h>
#include <kora/l10n.h>
#include <kora/sm.h>
#include <kora/stat_printers.h>
#include <kora/syslog.h>
#include <kora/ustring.h>

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <string>

#include "debug_memory.h"

namespace Kora::Diagnostic {

namespace {

constexpr int kMaxDashes = 83;
constexpr int kLabelWidth = 30;
const char kDashes[] = "-----------------------------------------------------------------------------------";
static_assert(sizeof kDashes - 1 == kMaxDashes);

const char* kMonitorLabel = "JournalPerformanceMonitor";

// The memory-statistics printer writes into the caller's stream.
void print_to_stream(void* context, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vfprintf(static_cast<FILE*>(context), format, args);
  va_end(args);
}

std::string localized(const char* key, const char* default_text) {
  return Kora::System::L10N::Localize("performance_manager", key, default_text, "Performance Monitor").str();
}

}  // namespace

// ---- PerformanceData -------------------------------------------------------------------------

PerformanceManager::PerformanceData::PerformanceData(const PerformanceData& other) : CppObject() { *this = other; }

PerformanceManager::PerformanceData& PerformanceManager::PerformanceData::operator=(const PerformanceData& other) {
  if (this == &other) return *this;
  m_DeltaCpuTime = other.m_DeltaCpuTime;
  m_DeltaRealTime = other.m_DeltaRealTime;
  m_DeltaBsmMemory = other.m_DeltaBsmMemory;
  m_DeltaQvProcessMemory = other.m_DeltaQvProcessMemory;
  m_DeltaWorkingSetMemory = other.m_DeltaWorkingSetMemory;
  m_DeltaSmPersistentMemory = other.m_DeltaSmPersistentMemory;
  m_DeltaSmTransientMemory = other.m_DeltaSmTransientMemory;
  m_DeltaOmMemory = other.m_DeltaOmMemory;
  m_DeltaQgMemory = other.m_DeltaQgMemory;
  m_DeltaCppMemory = other.m_DeltaCppMemory;
  m_BsmMemory = other.m_BsmMemory;
  m_MaxBsmMemory = other.m_MaxBsmMemory;
  m_QvProcessMemory = other.m_QvProcessMemory;
  m_WorkingSetMemory = other.m_WorkingSetMemory;
  m_GemkorBodyCount = other.m_GemkorBodyCount;
  m_TotalGemkorMemory = other.m_TotalGemkorMemory;
  m_UnusedGemkorMemory = other.m_UnusedGemkorMemory;
  SetUserComment(other.m_UserComment);
  return *this;
}

PerformanceManager::PerformanceData::~PerformanceData() { SM_free(m_UserComment); }

void PerformanceManager::PerformanceData::SetUserComment(const char* comment) {
  char* copy = comment != nullptr ? SM_string_copy_persistent(comment) : nullptr;
  SM_free(m_UserComment);
  m_UserComment = copy;
}

// ---- PerformanceManager ----------------------------------------------------------------------

PerformanceManager::PerformanceManager()
    : m_Monitor(PRF_MON_create_monitor()),
      m_Data(std::make_unique<PerformanceData>()),
      m_Options(std::make_unique<PerformanceOptions>()) {}

PerformanceManager::~PerformanceManager() {
  m_Data.reset();
  m_Options.reset();
  try {
    if (PRF_MON_is_monitor_running(m_Monitor)) PRF_MON_stop_monitor(m_Monitor, false);
    PRF_MON_delete_monitor(m_Monitor);
  } catch (const Kora::Error::Exception& error) {
    error.Report();
  }
}

void PerformanceManager::StartPerformanceMonitor() {
  MonitorWithOptions(MonitoringActionStart);
  UpdatePerformanceData(MonitoringActionStart);
  PrintPerformanceData(MonitoringActionStart);
}

void PerformanceManager::StopPerformanceMonitor() {
  MonitorWithOptions(MonitoringActionStop);
  UpdatePerformanceData(MonitoringActionStop);
  PrintPerformanceData(MonitoringActionStop);
}

void PerformanceManager::RecordPerformance() {
  MonitorWithOptions(MonitoringActionStop);
  UpdatePerformanceData(MonitoringActionCurrent);
  PrintPerformanceData(MonitoringActionCurrent);
  MonitorWithOptions(MonitoringActionCurrent);
}

bool PerformanceManager::IsPerformanceMonitorRunning() const {
  return m_Monitor != nullptr && PRF_MON_is_monitor_running(m_Monitor);
}

void PerformanceManager::MonitorWithOptions(MonitoringAction action) {
  PRF_MON_options_s* own = PRF_MON_ask_monitor_options(m_Monitor);
  PRF_MON_init_full_options(own);
  own->working_set = m_Options->IsWorkingSetMemoryRequired();
  own->delta_sm_memory = m_Options->IsDeltaSmMemoryRequired();
  own->delta_om_memory = m_Options->IsDeltaOmMemoryRequired();
  own->delta_kernel_memory = m_Options->IsDeltaQgMemoryRequired();
  own->delta_cpp_memory = m_Options->IsDeltaCppMemoryRequired();
  own->kernel_statistics = m_Options->IsGemkorStatisticsRequired();
  if (action == MonitoringActionStart || action == MonitoringActionCurrent) {
    PRF_MON_start_monitor(m_Monitor, kMonitorLabel);
  } else {
    PRF_MON_stop_monitor(m_Monitor, false);
  }
}

void PerformanceManager::UpdatePerformanceData(MonitoringAction action) {
  PRF_MON_results_s r{};
  PRF_MON_get_monitor_results(m_Monitor, PRF_MON_ask_monitor_options(m_Monitor), &r);
  PerformanceData& d = *m_Data;
  d.SetBsmMemory(r.memory);
  d.SetMaxBsmMemory(r.max_memory);
  d.SetQvProcessMemory(r.address_space);
  d.SetWorkingSetMemory(r.working_set);
  d.SetTotalGemkorMemory(r.kernel_total_memory);
  d.SetUnusedGemkorMemory(r.kernel_unused_memory);
  d.SetGemkorBodyCount(r.kernel_part_count);
  if (action == MonitoringActionStop || action == MonitoringActionCurrent) {
    d.SetDeltaCpuTime(r.cpu);
    d.SetDeltaRealTime(r.real);
    d.SetDeltaBsmMemory(r.delta_memory);
    d.SetDeltaQvProcessMemory(PRF_MON_get_delta_process_memory(m_Monitor));
    d.SetDeltaSmPersistentMemory(r.delta_sm_persistent);
    d.SetDeltaSmTransientMemory(r.delta_sm_transient);
    d.SetDeltaOmMemory(r.delta_om);
    d.SetDeltaQgMemory(r.delta_kernel_area);
    d.SetDeltaCppMemory(r.delta_cpp);
    d.SetDeltaWorkingSetMemory(r.delta_working_set);
  }
}

void PerformanceManager::PrintAllMemoryStatistics(MonitoringAction action) {
  FILE* out = m_Options->GetAllStatisticsOutputFile();
  if (out == nullptr) return;
  const char* word = action == MonitoringActionStart ? "start" : "finish";
  std::fprintf(out, "============== Start of statistics when %sing monitoring ========\n\n", word);
  STATS_print_bsm_process_statistics(out);
  STATS_print_bsm_statistics(out);
  STATS_print_om_statistics(out);
  STATS_print_sm_statistics(out);
  STATS_print_tag_statistics(out);
  STATS_print_undo_statistics(out);
  DEBUG_terse_memory_statistics(out, print_to_stream);
  STATS_print_part_indexed_kernel_data_statistics(out);
  STATS_print_jt_facet_statistics(out);
  std::fprintf(out, "============== End of statistics when %sing monitoring ========\n\n", word);
  std::fflush(out);
}

int PerformanceManager::PrintToDevice(const char* format, ...) {
  if (m_OutputDevice == JA_PERFORMANCE_MANAGER_OUTPUT_NONE || format == nullptr) return 0;
  va_list args;
  va_start(args, format);
  std::string text = UString::VFormat(format, args).str();
  va_end(args);
  if (text.empty()) return 0;
  switch (m_OutputDevice) {
    case JA_PERFORMANCE_MANAGER_OUTPUT_SYSLOG:
      ERROR_lprintf("%s\n", text.c_str());
      break;
    case JA_PERFORMANCE_MANAGER_OUTPUT_LISTING_WINDOW:
      if (!LISTING_WINDOW_is_open()) LISTING_WINDOW_open();
      LISTING_WINDOW_write_line(text.c_str());
      break;
    default:
      return 0;
  }
  return static_cast<int>(text.size());
}

void PerformanceManager::PrintDashLine(int width) {
  width = std::clamp(width, 0, kMaxDashes);
  PrintToDevice("%*.*s", width, width, kDashes);
}

void PerformanceManager::PrintFigure(const char* label, double value) {
  PrintToDevice("\t %-*s%s %.3f  ", kLabelWidth, label, ":", value);
}

void PerformanceManager::PrintPerformanceData(MonitoringAction action) {
  PrintAllMemoryStatistics(action);
  if (m_OutputDevice == JA_PERFORMANCE_MANAGER_OUTPUT_NONE) return;
  const PerformanceOptions& o = *m_Options;
  const PerformanceData& d = *m_Data;

  const char* title = "Invalid monitoring option";
  if (action == MonitoringActionStop) {
    PrintDashLine(30);
    title = "Performance Statistics at Stop";
  } else if (action == MonitoringActionCurrent) {
    PrintDashLine(30);
    title = "Current Performance Statistics";
  } else if (action == MonitoringActionStart) {
    title = "Performance Statistics at Start";
  }
  PrintToDevice("%s", title);
  PrintDashLine(static_cast<int>(std::strlen(title)));

  const char* comment = d.GetUserComment();
  if (comment != nullptr && *comment != '\0') {
    PrintToDevice("%s", comment);
    PrintDashLine(static_cast<int>(std::strlen(comment)));
  }

  PrintToDevice("Absolute Statistics :");
  if (o.IsBsmMemoryRequired()) PrintFigure("Bsm Memory (MB)", d.GetBsmMemory());
  if (o.IsMaxBsmMemoryRequired()) PrintFigure("Max Bsm Memory (MB)", d.GetMaxBsmMemory());
  if (o.IsQvProcessMemoryRequired()) PrintFigure("QV Process Memory (MB)", d.GetQvProcessMemory());
  if (o.IsWorkingSetMemoryRequired()) {
    PrintFigure(localized("WorkingSetMemory2", "Working Set Memory (MB)").c_str(), d.GetWorkingSetMemory());
  }
  if (o.IsGemkorStatisticsRequired()) {
    PrintFigure("Gemkor Total Memory (MB)", d.GetTotalGemkorMemory());
    PrintFigure("Gemkor Unused Memory (MB)", d.GetUnusedGemkorMemory());
    PrintFigure("Number of Gemkor Bodies", static_cast<double>(d.GetGemkorBodyCount()));
  }

  if (action != MonitoringActionStop && action != MonitoringActionCurrent) return;
  PrintToDevice("Incremental Statistics :");
  if (o.IsCpuTimeRequired()) PrintFigure("Cpu Time (Sec)", d.GetDeltaCpuTime());
  if (o.IsRealTimeRequired()) PrintFigure("Real Time (Sec)", d.GetDeltaRealTime());
  if (o.IsDeltaBsmMemoryRequired()) PrintFigure("Delta Bsm Memory (MB)", d.GetDeltaBsmMemory());
  if (o.IsDeltaQvProcessMemoryRequired()) PrintFigure("Delta QV Process Memory (MB)", d.GetDeltaQvProcessMemory());
  if (o.IsDeltaSmMemoryRequired()) {
    PrintFigure("Delta SM Persistent Memory (MB)", d.GetDeltaSmPersistentMemory());
    PrintFigure("Delta SM Transient Memory (MB)", d.GetDeltaSmTransientMemory());
  }
  if (o.IsDeltaOmMemoryRequired()) PrintFigure("Delta OM Memory (MB)", d.GetDeltaOmMemory());
  if (o.IsDeltaQgMemoryRequired()) PrintFigure("Delta QG Memory (MB)", d.GetDeltaQgMemory());
  if (o.IsDeltaCppMemoryRequired()) PrintFigure("Delta C++ Memory (MB)", d.GetDeltaCppMemory());
  if (o.IsDeltaWorkingSetMemoryRequired()) {
    PrintFigure(localized("DeltaWorkingSet", "Delta Working Set Memory (MB)").c_str(), d.GetDeltaWorkingSetMemory());
  }
  PRF_MON_options_s full;
  PRF_MON_init_full_options(&full);
  PRF_MON_print_monitor(m_Monitor, &full, "Varnix PERFORMANCE: ", comment, false);
  if (action == MonitoringActionStop) PrintDashLine(75);
}

}  // namespace Kora::Diagnostic
