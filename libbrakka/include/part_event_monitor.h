// Kora::Part::PartEventMonitor: the process-wide switchboard of part events. Event sites issue a
// pre-notification before and a post-notification after their work; observers of registered
// clients receive a PartEventDiagnostics record with the elapsed times and memory growth.
#pragma once

#include <kora/observer.h>
#include <kora/part.h>
#include <kora/sm.h>
#include <kora/timer.h>
#include <kora/ustring.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "brakka_export.h"
#include "performance_manager.h"

namespace Kora::Part {

// Made by the event sites for one event, in the host's C++ Memory Area.
class BRAKKA_EXPORT PartEventDiagnostics : public Kora::System::Argument, public Kora::Memory::CppObject {
 public:
  PartEventDiagnostics();
  ~PartEventDiagnostics() override;
  PartEventDiagnostics(const PartEventDiagnostics&) = delete;
  PartEventDiagnostics& operator=(const PartEventDiagnostics&) = delete;

#define KORA_DIAGNOSTICS_FIELD(type, name)    \
  type Get##name() const { return m_##name; } \
  void Set##name(type const& value) { m_##name = value; }
  KORA_DIAGNOSTICS_FIELD(void*, ClientCallbackFunctPtrData)
  KORA_DIAGNOSTICS_FIELD(UString, ObservedPartName)
  KORA_DIAGNOSTICS_FIELD(UString, EventIdentifier)
  KORA_DIAGNOSTICS_FIELD(UString, EventInfo)
  KORA_DIAGNOSTICS_FIELD(date_s, TimeStarted)
  KORA_DIAGNOSTICS_FIELD(UString, Traceback)
  KORA_DIAGNOSTICS_FIELD(double, TimeElapsedCpu)
  KORA_DIAGNOSTICS_FIELD(double, TimeElapsedReal)
  KORA_DIAGNOSTICS_FIELD(double, DeltaBsm)
  KORA_DIAGNOSTICS_FIELD(double, DeltaSmPersistent)
  KORA_DIAGNOSTICS_FIELD(double, DeltaSmTransient)
  KORA_DIAGNOSTICS_FIELD(double, DeltaOm)
  KORA_DIAGNOSTICS_FIELD(double, DeltaQg)
  KORA_DIAGNOSTICS_FIELD(double, DeltaCpp)
  KORA_DIAGNOSTICS_FIELD(bool, PerformanceDataRequired)
#undef KORA_DIAGNOSTICS_FIELD
  const OM::MethodicObject* GetObject() const { return m_Object; }
  UString GetObjectName() const { return m_ObjectName; }
  UString GetObjectType() const { return m_ObjectType; }
  const PART_part* GetOwningPart() const { return m_OwningPart; }
  // Fills the object, its name and type name and its owning part together.
  void SetObjectInfo(const OM::MethodicObject* object, const PART_part* part);

  Diagnostic::PerformanceManager::PerformanceData* GetPerformanceManagerData() const;
  bool IsPerformanceMonitorRunning() const;
  void StartPerformanceMonitor();
  void StopPerformanceMonitor();

 private:
  std::unique_ptr<Diagnostic::PerformanceManager> m_PerformanceManager;
  void* m_ClientCallbackFunctPtrData = nullptr;
  UString m_ObservedPartName;
  UString m_EventIdentifier;
  UString m_EventInfo;
  date_s m_TimeStarted{};
  UString m_Traceback;
  double m_TimeElapsedCpu = 0;
  double m_TimeElapsedReal = 0;
  double m_DeltaBsm = 0;
  double m_DeltaSmPersistent = 0;
  double m_DeltaSmTransient = 0;
  double m_DeltaOm = 0;
  double m_DeltaQg = 0;
  double m_DeltaCpp = 0;
  const OM::MethodicObject* m_Object = nullptr;
  UString m_ObjectName;
  UString m_ObjectType;
  const PART_part* m_OwningPart = nullptr;
  bool m_PerformanceDataRequired = false;
};

// A client's callback: the notification's argument as a diagnostics record, or an empty pointer
// when the argument is not one.
using PartEventCallback = std::function<void(const std::shared_ptr<Kora::System::Argument>&)>;

class BRAKKA_EXPORT PartEventObservable : public Kora::System::Observable {
 public:
  // Marks the state changed, then notifies every observer.
  void NotifyObservers(const std::shared_ptr<Kora::System::Argument>& argument) override;
};

class BRAKKA_EXPORT PartEventObserver : public Kora::System::Observer {
 public:
  PartEventObserver(PartEventCallback callback, void* client_data)
      : m_Callback(std::move(callback)), m_ClientData(client_data) {}
  void Update(const std::shared_ptr<Kora::System::Argument>& argument) override = 0;

 protected:
  PartEventCallback m_Callback;
  void* m_ClientData;
};

// Starts the diagnostics record's performance manager.
class BRAKKA_EXPORT PrePartEventObserver : public PartEventObserver {
 public:
  using PartEventObserver::PartEventObserver;
  void Update(const std::shared_ptr<Kora::System::Argument>& argument) override;
};

// Stops the record's performance manager, copies its figures and calls the client.
class BRAKKA_EXPORT PostPartEventObserver : public PartEventObserver {
 public:
  using PartEventObserver::PartEventObserver;
  void Update(const std::shared_ptr<Kora::System::Argument>& argument) override;
};

class BRAKKA_EXPORT PartEventMonitor : public Kora::Memory::CppObject {
 public:
  static constexpr uint16_t kMaxEventId = 31;

  static PartEventMonitor* GetInstance();
  static void DeleteInstance();

  uint32_t RegisterAsNewClient();
  void UnregisterClient(uint32_t client);
  bool IsClientRegistered(uint32_t client) const;
  bool IsClientRegisteredAndObservingEvent(uint32_t client, uint16_t event) const;
  void AddPartEventObserver(uint32_t client, uint16_t event, PartEventCallback callback, void* client_data);
  void RemovePartEventObservers(uint32_t client, uint16_t event);
  void IssuePreNotification(uint16_t event, const std::shared_ptr<Kora::System::Argument>& argument);
  void IssuePostNotification(uint16_t event, const std::shared_ptr<Kora::System::Argument>& argument);
  void IssueNotification(uint16_t event, const std::shared_ptr<Kora::System::Argument>& argument);
  bool ShouldMonitorPartEvents() const;
  void SetPopulateTracebackDuringNotification(bool populate) { m_PopulateTracebackDuringNotification = populate; }
  bool ShouldPopulateTracebackDuringNotification() const { return m_PopulateTracebackDuringNotification; }
  void SetTracebackDepth(uint32_t depth) { m_TracebackDepth = depth; }
  uint32_t GetTracebackDepth() const { return m_TracebackDepth; }
  static date_s AskCurrentDateTime();
  // Appends one line per frame of the caller's stack: "<module>\<symbol> : <offset>\n".
  void PopulateTraceback(UString* text) const;

  // The keys under which an event's pre- and post-observers are held: N and N + 1. The post key
  // of one event is the pre key of the next, so a pre-notification of event N + 1 also reaches
  // the post-observers of event N.
  static uint16_t PreKey(uint16_t event) { return event; }
  static uint16_t PostKey(uint16_t event) { return static_cast<uint16_t>(event + 1); }
  // The observable held under a key, or null (tests).
  const PartEventObservable* FindObservable(uint16_t key) const;

 private:
  PartEventMonitor() = default;
  void Notify(uint16_t event, int kind, const std::shared_ptr<Kora::System::Argument>& argument);

  std::map<uint16_t, std::shared_ptr<PartEventObservable>> m_Observables;
  std::map<std::shared_ptr<PartEventObserver>, uint32_t> m_ObserverOwners;
  bool m_PopulateTracebackDuringNotification = false;
  uint32_t m_TracebackDepth = 10;
  std::set<uint32_t> m_RegisteredClients;
};

// Registers the monitor's notifier with the host's part event sites (library start-up).
void PART_EVENT_MONITOR_register_with_host();
// Forgets the loaded sound player so that the next event loads it again (tests).
void PART_EVENT_MONITOR_forget_sound_player();

}  // namespace Kora::Part
