// Kora::Diagnostic::PerformanceManager: measures a stretch of work with one performance monitor
// and prints the figures that matter as a small report to the system log or the listing window.
#pragma once

#include <kora/sm.h>

#include <cstdint>
#include <cstdio>
#include <memory>

#include "brakka_export.h"
#include "prf_mon.h"

// Where the manager prints: 0 the system log, 1 the listing window, 3 nowhere.
enum JA_PERFORMANCE_MANAGER_output_device : int32_t {
  JA_PERFORMANCE_MANAGER_OUTPUT_SYSLOG = 0,
  JA_PERFORMANCE_MANAGER_OUTPUT_LISTING_WINDOW = 1,
  // The numbering skips 2, so these values cannot serve as a dense array index or a loop range.
  JA_PERFORMANCE_MANAGER_OUTPUT_NONE = 3,
};

namespace Kora::Diagnostic {

enum MonitoringAction : int32_t {
  MonitoringActionStart = 0,
  MonitoringActionStop = 1,
  MonitoringActionCurrent = 2,  // a reading in the middle of a run
};

// The manager and its two records live in the host's C++ Memory Area.
class BRAKKA_EXPORT PerformanceManager : public Kora::Memory::CppObject {
 public:
  // The figures last measured: seconds and MB.
  class BRAKKA_EXPORT PerformanceData : public Kora::Memory::CppObject {
   public:
    PerformanceData() = default;
    // Copying is written out because the record holds its comment through a raw pointer: a
    // memberwise copy would leave two records with one text. As copy operations are declared, no
    // implicit move exists, and moving a record copies it.
    PerformanceData(const PerformanceData& other);
    PerformanceData& operator=(const PerformanceData& other);
    ~PerformanceData();

// Makes only the accessors, pasting the name: DeltaCpuTime gives GetDeltaCpuTime and
// SetDeltaCpuTime over m_DeltaCpuTime. The expansion ends in a closing brace, so uses take no
// semicolon.
#define KORA_PERFORMANCE_FIELD(type, name)    \
  type Get##name() const { return m_##name; } \
  void Set##name(type value) { m_##name = value; }
    // Each entry here needs a hand-written m_ member of the same type in the private section
    // below; without it the accessors do not compile.
    KORA_PERFORMANCE_FIELD(double, DeltaCpuTime)
    KORA_PERFORMANCE_FIELD(double, DeltaRealTime)
    KORA_PERFORMANCE_FIELD(double, DeltaBsmMemory)
    KORA_PERFORMANCE_FIELD(double, DeltaQvProcessMemory)
    KORA_PERFORMANCE_FIELD(double, DeltaWorkingSetMemory)
    KORA_PERFORMANCE_FIELD(double, DeltaSmPersistentMemory)
    KORA_PERFORMANCE_FIELD(double, DeltaSmTransientMemory)
    KORA_PERFORMANCE_FIELD(double, DeltaOmMemory)
    KORA_PERFORMANCE_FIELD(double, DeltaQgMemory)
    KORA_PERFORMANCE_FIELD(double, DeltaCppMemory)
    KORA_PERFORMANCE_FIELD(double, BsmMemory)
    KORA_PERFORMANCE_FIELD(double, MaxBsmMemory)
    KORA_PERFORMANCE_FIELD(double, QvProcessMemory)
    KORA_PERFORMANCE_FIELD(double, WorkingSetMemory)
    KORA_PERFORMANCE_FIELD(int32_t, GemkorBodyCount)
    KORA_PERFORMANCE_FIELD(double, TotalGemkorMemory)
    KORA_PERFORMANCE_FIELD(double, UnusedGemkorMemory)
#undef KORA_PERFORMANCE_FIELD
    // The record keeps its own copy; null clears it.
    const char* GetUserComment() const { return m_UserComment; }
    void SetUserComment(const char* comment);

   private:
    // The zero initialisers make a new record read 0 for every figure, so a 0 may mean "not
    // measured yet" as well as "no growth".
    double m_DeltaCpuTime = 0;
    double m_DeltaRealTime = 0;
    double m_DeltaBsmMemory = 0;
    double m_DeltaQvProcessMemory = 0;
    double m_DeltaWorkingSetMemory = 0;
    double m_DeltaSmPersistentMemory = 0;
    double m_DeltaSmTransientMemory = 0;
    double m_DeltaOmMemory = 0;
    double m_DeltaQgMemory = 0;
    double m_DeltaCppMemory = 0;
    double m_BsmMemory = 0;
    double m_MaxBsmMemory = 0;
    double m_QvProcessMemory = 0;
    double m_WorkingSetMemory = 0;
    int32_t m_GemkorBodyCount = 0;
    double m_TotalGemkorMemory = 0;
    double m_UnusedGemkorMemory = 0;
    // Null until a comment is set, so GetUserComment can return null and its result must be
    // checked before it is printed as text.
    char* m_UserComment = nullptr;  // persistent host memory
  };

  // Which figures matter, with tolerances kept for the callers.
  class BRAKKA_EXPORT PerformanceOptions : public Kora::Memory::CppObject {
   public:
// Unlike the field macro above, this one also declares the member, with its default.
// CpuTimeRequired gives IsCpuTimeRequired, SetCpuTimeRequired and m_CpuTimeRequired. Each use ends
// in a private section, so whatever follows the last use must name its own access again.
#define KORA_PERFORMANCE_FLAG(name, initial)       \
 public:                                           \
  bool Is##name() const { return m_##name; }       \
  void Set##name(bool value) { m_##name = value; } \
                                                   \
 private:                                          \
  bool m_##name = initial;
// Same pattern for whole-number tolerances, read through Get instead of Is. The setter stores any
// value as given, negative ones included.
#define KORA_PERFORMANCE_TOL(name, initial)           \
 public:                                              \
  int32_t Get##name() const { return m_##name; }      \
  void Set##name(int32_t value) { m_##name = value; } \
                                                      \
 private:                                             \
  int32_t m_##name = initial;
    // The class declares no constructor, so the second argument in these lists is the one place
    // where a default is set. In this first list the working set growth and the SM, OM, QG and C++
    // growth figures start switched off, the rest on.
    KORA_PERFORMANCE_FLAG(CpuTimeRequired, true)
    KORA_PERFORMANCE_FLAG(RealTimeRequired, true)
    KORA_PERFORMANCE_FLAG(DeltaBsmMemoryRequired, true)
    KORA_PERFORMANCE_FLAG(DeltaQvProcessMemoryRequired, true)
    KORA_PERFORMANCE_FLAG(DeltaWorkingSetMemoryRequired, false)
    KORA_PERFORMANCE_FLAG(BsmMemoryRequired, true)
    KORA_PERFORMANCE_FLAG(MaxBsmMemoryRequired, true)
    KORA_PERFORMANCE_FLAG(QvProcessMemoryRequired, true)
    KORA_PERFORMANCE_FLAG(WorkingSetMemoryRequired, true)
    KORA_PERFORMANCE_FLAG(DeltaSmMemoryRequired, false)
    KORA_PERFORMANCE_FLAG(DeltaOmMemoryRequired, false)
    KORA_PERFORMANCE_FLAG(DeltaQgMemoryRequired, false)
    KORA_PERFORMANCE_FLAG(DeltaCppMemoryRequired, false)
    KORA_PERFORMANCE_TOL(CpuTimeValidationTol, 10)
    KORA_PERFORMANCE_TOL(RealTimeValidationTol, 10)
    KORA_PERFORMANCE_TOL(DeltaBsmMemoryTol, 5)
    KORA_PERFORMANCE_TOL(DeltaQvProcessMemoryTol, 5)
    KORA_PERFORMANCE_TOL(BsmMemoryTol, 5)
    KORA_PERFORMANCE_TOL(MaxBsmMemoryTol, 5)
    KORA_PERFORMANCE_TOL(QvProcessMemoryTol, 5)
    KORA_PERFORMANCE_TOL(WorkingSetMemoryTol, 5)  // callers set it before reading it
    KORA_PERFORMANCE_TOL(DeltaSmMemoryTol, 5)
    KORA_PERFORMANCE_TOL(DeltaOmMemoryTol, 5)
    KORA_PERFORMANCE_TOL(DeltaQgMemoryTol, 5)
    KORA_PERFORMANCE_TOL(DeltaCppMemoryTol, 5)
    KORA_PERFORMANCE_TOL(GemkorMemoryTol, 5)
   public:
    int32_t GetMinAbsTimeValidationTol() const { return m_MinAbsTimeValidationTol; }
    // A negative value is stored as 0.
    void SetMinAbsTimeValidationTol(int32_t value) { m_MinAbsTimeValidationTol = value < 0 ? 0 : value; }
    int32_t GetMinAbsMemoryValidationTol() const { return m_MinAbsMemoryValidationTol; }
    // Clamped like the time value: -3 is stored as 0, 7 stays 7.
    void SetMinAbsMemoryValidationTol(int32_t value) { m_MinAbsMemoryValidationTol = value < 0 ? 0 : value; }

   private:
    int32_t m_MinAbsTimeValidationTol = 0;
    int32_t m_MinAbsMemoryValidationTol = 0;
    KORA_PERFORMANCE_FLAG(GemkorStatisticsRequired, true)
    KORA_PERFORMANCE_FLAG(PromptForUserCommentRequired, false)
#undef KORA_PERFORMANCE_FLAG
#undef KORA_PERFORMANCE_TOL
   public:
    // A stream of the caller's that receives the host's full memory statistics at start and stop.
    FILE* GetAllStatisticsOutputFile() const { return m_AllStatisticsOutputFile; }
    // Only the pointer is stored and nothing in this class closes it. The caller keeps the stream
    // open for as long as a manager may write to it, and sets null before closing it. Copied
    // options share the same stream.
    void SetAllStatisticsOutputFile(FILE* file) { m_AllStatisticsOutputFile = file; }

   private:
    FILE* m_AllStatisticsOutputFile = nullptr;
  };

  PerformanceManager();
  ~PerformanceManager();
  // A copy would hold the same raw monitor handle as the original. Deleting the copy operations
  // also leaves the class without a move, so a manager stays where it was built and is passed by
  // pointer or reference.
  PerformanceManager(const PerformanceManager&) = delete;
  PerformanceManager& operator=(const PerformanceManager&) = delete;

  void StartPerformanceMonitor();
  void StopPerformanceMonitor();
  // Stops, reports the figures so far and starts again.
  void RecordPerformance();
  bool IsPerformanceMonitorRunning() const;
  void PrintPerformanceData(MonitoringAction action);
  // Prints one formatted text to the output device; answers its number of characters.
  int PrintToDevice(const char* format, ...) __attribute__((format(printf, 2, 3)));

  // The handle is lent, not handed over: after a PRF_MON_delete_monitor on it the manager would
  // still hold the old pointer.
  PRF_MON_monitor_t GetPerformanceMonitor() const { return m_Monitor; }
  // Borrowed pointer, valid while the manager lives. SetPerformanceData assigns into the same
  // record, so a pointer fetched earlier stays good and shows the new figures.
  PerformanceData* GetPerformanceData() const { return m_Data.get(); }
  PerformanceOptions* GetPerformanceOptions() const { return m_Options.get(); }
  // Copies the values into the manager's own record; later changes to the caller's object have no
  // effect here. To change a single option, go through GetPerformanceOptions.
  void SetPerformanceOptions(const PerformanceOptions& options) { *m_Options = options; }
  JA_PERFORMANCE_MANAGER_output_device GetPerformanceDataOutputDevice() const { return m_OutputDevice; }
  void SetPerformanceDataOutputDevice(JA_PERFORMANCE_MANAGER_output_device device) { m_OutputDevice = device; }

  void MonitorWithOptions(MonitoringAction action);
  void UpdatePerformanceData(MonitoringAction action);
  void PrintAllMemoryStatistics(MonitoringAction action);
  void SetPerformanceData(const PerformanceData& data) { *m_Data = data; }

 private:
  void PrintDashLine(int width);
  void PrintFigure(const char* label, double value);

  // A plain handle, so destroying the members frees the two records below but not the monitor,
  // whose release has to be explicit.
  PRF_MON_monitor_t m_Monitor = nullptr;
  std::unique_ptr<PerformanceData> m_Data;
  std::unique_ptr<PerformanceOptions> m_Options;
  // The default is the listing window, not the device numbered 0; output meant for the system log
  // needs SetPerformanceDataOutputDevice first.
  JA_PERFORMANCE_MANAGER_output_device m_OutputDevice = JA_PERFORMANCE_MANAGER_OUTPUT_LISTING_WINDOW;
};

}  // namespace Kora::Diagnostic
