// The kernel's call monitor and its memory figures: counts of the calls the call wrapper sees
// while the monitor is registered, their report, and the kernel's memory in use and parts.
#include <gemkor/qw_monitor.h>
#include <kora/syslog.h>

#include <cstdio>
#include <map>
#include <string>

#include "kernel_internal.h"

namespace {

struct CallMonitor {
  bool registered = false;
  int calls = 0;
  std::map<std::string, int> by_function;
  int reports = 0;
};

CallMonitor& monitor() {
  static CallMonitor m;
  return m;
}

}  // namespace

bool QWMON_is_call_monitor_registered() { return monitor().registered; }

void QWMON_register_call_monitor() {
  CallMonitor& m = monitor();
  m.registered = true;
  m.calls = 0;
  m.by_function.clear();
}

void QWMON_unregister_call_monitor() { monitor().registered = false; }

void QWMON_report_calls() {
  CallMonitor& m = monitor();
  char line[256];
  std::snprintf(line, sizeof line, "Gemkor call report (%d calls monitored)\n", m.calls);
  std::string report = line;
  for (const auto& [function, count] : m.by_function) {
    std::snprintf(line, sizeof line, "\t%s: %d\n", function.c_str(), count);
    report += line;
  }
  SYSLOG_write(report.c_str());
  ++m.reports;
}

void QWMON_count_call(const char* function) {
  CallMonitor& m = monitor();
  if (!m.registered) return;
  ++m.calls;
  ++m.by_function[function != nullptr ? function : ""];
}

int QWMON_ask_calls_counted() { return monitor().registered ? monitor().calls : 0; }

int QWMON_ask_reports_written() { return monitor().reports; }

void QWMON_ask_kernel_memory(uint64_t* total_bytes, uint64_t* unused_bytes, int32_t* part_count) {
  // Read from the kernel's state directly: asking through its function interface would itself
  // count as a monitored call.
  const gemkor::Kernel& k = gemkor::K();
  uint64_t total = 0;
  int32_t parts = 0;
  if (k.running) {
    total = static_cast<uint64_t>(k.allocated_bytes) + k.records.size() * sizeof(gemkor::Record);
    for (int partition : k.partitions) {
      auto it = k.records.find(partition);
      if (it != k.records.end() && it->second.partition_data) {
        parts += static_cast<int32_t>(it->second.partition_data->bodies.size());
      }
    }
  }
  if (total_bytes != nullptr) *total_bytes = total;
  if (unused_bytes != nullptr) *unused_bytes = 0;
  if (part_count != nullptr) *part_count = parts;
}
