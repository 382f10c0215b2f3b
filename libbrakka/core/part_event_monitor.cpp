// The part event monitor: clients and their observers by event key, notifications with the
// diagnostics record, tracebacks of event sites and the event sound.
#include "part_event_monitor.h"

#include <kora/env.h>
#include <kora/error.h>
#include <kora/ldr.h>
#include <kora/obj_name.h>
#include <kora/om.h>
#include <kora/part_events.h>
#include <kora/sm.h>
#include <kora/stack.h>

#include <cstdio>
#include <string>
#include <vector>

namespace Kora::Part {

namespace {

// Misuse goes to the host's assertion reporting, which acts while checking is on.
void report_misuse(const std::string& text) {
  if (MACH__checking_level != 0) ERROR_assertion_failed(__FILE__, __LINE__, text.c_str());
}

// The holder is created on first use, so it is ready even for a call made while other static
// objects are still being initialised.
std::unique_ptr<PartEventMonitor>& instance() {
  static std::unique_ptr<PartEventMonitor> monitor;
  return monitor;
}

// ---- Event sound -------------------------------------------------------------------------------

// The flags of a file played asynchronously, not stopping a sound already playing, through the
// application's sound association.
constexpr uint32_t kSoundFlags = 0x20091;
using PlaySoundFn = int (*)(const char* sound, void* module, uint32_t flags);

// The two flags record that an attempt was made, not that it succeeded. A missing library or
// symbol is therefore looked for once and not again at each event.
struct SoundPlayer {
  bool module_tried = false;
  LDR_module_t module = nullptr;
  bool symbol_tried = false;
  PlaySoundFn play = nullptr;
};
SoundPlayer g_sound;

// Both environment variables must be set, and they are read at each call, so a change takes effect
// with the next event.
void play_event_sound(uint16_t event) {
  Kora::System::EnvironmentVariable file("QKII_EVENT_MONITOR_SOUND_FILE");
  Kora::System::EnvironmentVariable chosen("QKII_EVENT_MONITOR_SOUND_EVENT");
  if (!file.IsSet() || !chosen.IsSet()) return;
  short number = 0;
  // The setting must begin with a number: "12" selects event 12, while "abc" converts nothing and
  // plays no sound. The event is cast to short because that is the type sscanf fills.
  if (std::sscanf(chosen.GetValue().c_str(), "%hd", &number) != 1 || number != static_cast<short>(event)) return;
  if (!g_sound.module_tried) {
    g_sound.module_tried = true;
    LDR_load_module("winmm.dll", &g_sound.module);
  }
  if (g_sound.module == nullptr) return;
  if (!g_sound.symbol_tried) {
    g_sound.symbol_tried = true;
    void* address = nullptr;
    if (LDR_find_symbol(g_sound.module, "PlaySound", &address) == LDR_OK) {
      g_sound.play = reinterpret_cast<PlaySoundFn>(address);
    }
  }
  if (g_sound.play != nullptr) g_sound.play(file.GetValue().c_str(), nullptr, kSoundFlags);
}

// ---- The host's event sites ------------------------------------------------------------------

bool host_should_monitor() { return PartEventMonitor::GetInstance()->ShouldMonitorPartEvents(); }

// Builds the record for one event. The object details are filled in only for a MethodicObject and
// the part name only when the tag leads to a named part; otherwise those fields keep their initial
// values.
std::shared_ptr<Kora::System::Argument> host_make_diagnostics(uint16_t event, const Kora::OM::Object* object,
                                                              tag_t part) {
  auto diagnostics = Kora::Memory::MakeShared<PartEventDiagnostics>();
  diagnostics->SetEventIdentifier(UString(std::to_string(event)));
  // The null tag is tested first so that it is not looked up. An object that is not a part gives a
  // null part_object through the cast.
  const auto* part_object = part != NULL_TAG ? dynamic_cast<const PART_part*>(OM_ask_object_of_tag(part)) : nullptr;
  if (const auto* methodic = dynamic_cast<const Kora::OM::MethodicObject*>(object)) {
    diagnostics->SetObjectInfo(methodic, part_object);
  }
  if (part_object != nullptr && part_object->m_name != nullptr) diagnostics->SetObservedPartName(part_object->m_name);
  return diagnostics;
}

void host_pre(uint16_t event, const std::shared_ptr<Kora::System::Argument>& argument) {
  PartEventMonitor::GetInstance()->IssuePreNotification(event, argument);
}
void host_post(uint16_t event, const std::shared_ptr<Kora::System::Argument>& argument) {
  PartEventMonitor::GetInstance()->IssuePostNotification(event, argument);
}

}  // namespace

// ---- PartEventDiagnostics ------------------------------------------------------------------

PartEventDiagnostics::PartEventDiagnostics()
    : m_PerformanceManager(std::make_unique<Diagnostic::PerformanceManager>()) {
  // The monitor is set to collect the memory growth of SM, OM, QG and C++. It has no output device
  // of its own, because PostPartEventObserver reads the figures and copies them into the record.
  Diagnostic::PerformanceManager::PerformanceOptions* o = m_PerformanceManager->GetPerformanceOptions();
  o->SetDeltaQvProcessMemoryRequired(false);
  o->SetBsmMemoryRequired(false);
  o->SetMaxBsmMemoryRequired(false);
  o->SetQvProcessMemoryRequired(false);
  o->SetDeltaSmMemoryRequired(true);
  o->SetDeltaOmMemoryRequired(true);
  o->SetDeltaQgMemoryRequired(true);
  o->SetDeltaCppMemoryRequired(true);
  m_PerformanceManager->SetPerformanceDataOutputDevice(JA_PERFORMANCE_MANAGER_OUTPUT_NONE);
}

PartEventDiagnostics::~PartEventDiagnostics() = default;

void PartEventDiagnostics::SetObjectInfo(const OM::MethodicObject* object, const PART_part* part) {
  if (object == nullptr) {
    report_misuse("Never condition true: object == NULL");
    return;
  }
  // The name returned by OBJ_ask_name has to be released with SM_free. This deleter does so even
  // if a later statement throws.
  struct SmFree {
    void operator()(char* text) const { SM_free(text); }
  };
  std::unique_ptr<char, SmFree> name(OBJ_ask_name(object));
  m_Object = object;
  // An object without a name is recorded with an empty one, as a UString cannot be built from a
  // null pointer here.
  m_ObjectName = UString(name ? name.get() : "");
  m_ObjectType = UString(OBJ_ask_type_name(object));
  m_OwningPart = part;
}

Diagnostic::PerformanceManager::PerformanceData* PartEventDiagnostics::GetPerformanceManagerData() const {
  return m_PerformanceManager->GetPerformanceData();
}
bool PartEventDiagnostics::IsPerformanceMonitorRunning() const {
  return m_PerformanceManager->IsPerformanceMonitorRunning();
}
void PartEventDiagnostics::StartPerformanceMonitor() { m_PerformanceManager->StartPerformanceMonitor(); }
void PartEventDiagnostics::StopPerformanceMonitor() { m_PerformanceManager->StopPerformanceMonitor(); }

// ---- Observable and observers ------------------------------------------------------------

void PartEventObservable::NotifyObservers(const std::shared_ptr<Kora::System::Argument>& argument) {
  // The change mark is set before each delivery, so that every call counts as a new state to pass
  // on to the observers.
  SetStateChanged();
  Observable::NotifyObservers(argument);
}

// One record passes through the pre observers of all clients of the event. The first starts the
// measurement and the others leave it running, so its start time is not reset.
void PrePartEventObserver::Update(const std::shared_ptr<Kora::System::Argument>& argument) {
  auto* diagnostics = dynamic_cast<PartEventDiagnostics*>(argument.get());
  if (diagnostics != nullptr && !diagnostics->IsPerformanceMonitorRunning()) diagnostics->StartPerformanceMonitor();
}

// Several clients may share one record. The first post observer stops the measurement and stores
// the figures; those after it find it stopped and pass on the stored values.
void PostPartEventObserver::Update(const std::shared_ptr<Kora::System::Argument>& argument) {
  std::shared_ptr<PartEventDiagnostics> diagnostics = std::dynamic_pointer_cast<PartEventDiagnostics>(argument);
  if (diagnostics) {
    if (diagnostics->IsPerformanceMonitorRunning()) {
      diagnostics->StopPerformanceMonitor();
      const auto* data = diagnostics->GetPerformanceManagerData();
      diagnostics->SetTimeElapsedCpu(data->GetDeltaCpuTime());
      diagnostics->SetTimeElapsedReal(data->GetDeltaRealTime());
      diagnostics->SetDeltaBsm(data->GetDeltaBsmMemory());
      diagnostics->SetDeltaSmPersistent(data->GetDeltaSmPersistentMemory());
      diagnostics->SetDeltaSmTransient(data->GetDeltaSmTransientMemory());
      diagnostics->SetDeltaOm(data->GetDeltaOmMemory());
      diagnostics->SetDeltaQg(data->GetDeltaQgMemory());
      diagnostics->SetDeltaCpp(data->GetDeltaCppMemory());
    }
    // Set anew for each observer right before its callback, because the shared record still holds
    // the previous client's pointer.
    diagnostics->SetClientCallbackFunctPtrData(m_ClientData);
  }
  // An argument of another type reaches the callback as a null pointer, so callbacks must test for
  // it.
  if (m_Callback) m_Callback(diagnostics);
}

// ---- PartEventMonitor ----------------------------------------------------------------------

PartEventMonitor* PartEventMonitor::GetInstance() {
  auto& monitor = instance();
  if (!monitor) monitor.reset(new PartEventMonitor());
  return monitor.get();
}

void PartEventMonitor::DeleteInstance() { instance().reset(); }

uint32_t PartEventMonitor::RegisterAsNewClient() {
  // Takes the lowest free id, starting at 1. With clients 1, 2 and 3 registered and 2
  // unregistered, the next client gets 2 again, so an id must not be used after it is given up.
  uint32_t id = 1;
  while (m_RegisteredClients.count(id) != 0) ++id;
  m_RegisteredClients.insert(id);
  return id;
}

// Only the id is dropped here. RemovePartEventObservers accepts registered clients only, so a
// client calls that for its events before it unregisters.
void PartEventMonitor::UnregisterClient(uint32_t client) {
  if (m_RegisteredClients.count(client) == 0) {
    report_misuse(
        "Attempt to unregister a client which is not yet registered with core interface of Part::PartEventMonitor");
    return;
  }
  m_RegisteredClients.erase(client);
}

bool PartEventMonitor::IsClientRegistered(uint32_t client) const { return m_RegisteredClients.count(client) != 0; }

bool PartEventMonitor::IsClientRegisteredAndObservingEvent(uint32_t client, uint16_t event) const {
  return IsClientRegistered(client) && m_Observables.count(PreKey(event)) != 0;
}

// Returns null when no observer is registered under the key. The pointer stays owned by the map
// and can go away when observers are removed.
const PartEventObservable* PartEventMonitor::FindObservable(uint16_t key) const {
  auto it = m_Observables.find(key);
  return it != m_Observables.end() ? it->second.get() : nullptr;
}

void PartEventMonitor::AddPartEventObserver(uint32_t client, uint16_t event, PartEventCallback callback,
                                            void* client_data) {
  if (!IsClientRegistered(client)) {
    report_misuse("This client is not yet registered with Part::PartEventMonitor, observers will not be added.");
    return;
  }
  // Each event needs two keys of 16 bits, one for before and one for after, so larger identifiers
  // are refused before a key is formed.
  if (event > kMaxEventId) {
    char text[96];
    std::snprintf(text, sizeof text, "Input event type: %d > max event id: %d ", event, kMaxEventId);
    report_misuse(text);
    return;
  }
  // The pre observer only starts the measurement and so gets no callback; the client's callback
  // runs after the event. Each call creates a new pair, so adding the same callback twice
  // registers two independent pairs.
  auto pre = Kora::Memory::MakeShared<PrePartEventObserver>(nullptr, nullptr);
  auto post = Kora::Memory::MakeShared<PostPartEventObserver>(std::move(callback), client_data);
  const std::pair<uint16_t, std::shared_ptr<PartEventObserver>> entries[] = {{PreKey(event), pre},
                                                                             {PostKey(event), post}};
  for (const auto& [key, observer] : entries) {
    // Indexing creates an empty slot for a key seen for the first time, and the next line fills
    // it, so later code can follow the pointer without a test.
    auto& observable = m_Observables[key];
    if (!observable) observable = Kora::Memory::MakeShared<PartEventObservable>();
    observable->AddObserver(observer);
    // The observers do not know their client, so this map is what lets RemovePartEventObservers
    // find them again.
    m_ObserverOwners[observer] = client;
  }
}

void PartEventMonitor::RemovePartEventObservers(uint32_t client, uint16_t event) {
  if (!IsClientRegistered(client)) {
    report_misuse("This client is not yet registered with Part::PartEventMonitor, observers will not be removed.");
    return;
  }
  for (uint16_t key : {PreKey(event), PostKey(event)}) {
    auto it = m_Observables.find(key);
    if (it == m_Observables.end()) continue;
    for (auto owner = m_ObserverOwners.begin(); owner != m_ObserverOwners.end();) {
      // A client may watch several events, so ownership alone is not enough: the observer must
      // also belong to the observable of this key.
      if (owner->second == client && it->second->IsObserverRegistered(owner->first)) {
        it->second->RemoveObserver(owner->first);
        // erase returns the next element, which keeps the loop valid; the advance in the other
        // branch must not happen as well.
        owner = m_ObserverOwners.erase(owner);
      } else {
        ++owner;
      }
    }
    // An observable without observers is taken out of the map, since the presence of a key is read
    // elsewhere as "this event is observed".
    if (it->second->GetNumberOfRegisteredObservers() == 0) m_Observables.erase(it);
  }
}

void PartEventMonitor::IssuePreNotification(uint16_t event, const std::shared_ptr<Kora::System::Argument>& argument) {
  // The request for performance data must be on the record before the observers see it. Arguments
  // of other types are passed on unchanged.
  if (auto* diagnostics = dynamic_cast<PartEventDiagnostics*>(argument.get())) {
    diagnostics->SetPerformanceDataRequired(true);
  }
  Notify(event, 0, argument);
}

void PartEventMonitor::IssuePostNotification(uint16_t event, const std::shared_ptr<Kora::System::Argument>& argument) {
  Notify(event, 1, argument);
}

// Delivered to the post observers without a preceding pre notification. If the record's
// measurement was not started elsewhere, they skip the figures and go straight to the callbacks.
void PartEventMonitor::IssueNotification(uint16_t event, const std::shared_ptr<Kora::System::Argument>& argument) {
  Notify(event, 1, argument);
}

void PartEventMonitor::Notify(uint16_t event, int kind, const std::shared_ptr<Kora::System::Argument>& argument) {
  auto it = m_Observables.find(kind == 0 ? PreKey(event) : PostKey(event));
  // An unobserved event ends here, so it costs one lookup and plays no sound either.
  if (it == m_Observables.end()) return;
  // The observable stays alive even if an observer's client removes it during the calls.
  std::shared_ptr<PartEventObservable> observable = it->second;
  // Filled in before the observers run, so that their callbacks can already read the traceback and
  // the start time.
  if (m_PopulateTracebackDuringNotification) {
    if (auto* diagnostics = dynamic_cast<PartEventDiagnostics*>(argument.get())) {
      UString traceback;
      PopulateTraceback(&traceback);
      diagnostics->SetTraceback(traceback);
      diagnostics->SetTimeStarted(AskCurrentDateTime());
    }
  }
  observable->NotifyObservers(argument);
  // Runs for both kinds of notification, so an event observed before and after asks for its sound
  // twice.
  play_event_sound(event);
}

// Without clients the answer is no, and the environment is not consulted. Otherwise either the
// variable or a checking level of at least 1 turns monitoring on.
bool PartEventMonitor::ShouldMonitorPartEvents() const {
  if (m_RegisteredClients.empty()) return false;
  return Kora::System::EnvironmentVariable("QV_ENABLE_PARTEVTMON").IsEnabled() || MACH__checking_level >= 1;
}

date_s PartEventMonitor::AskCurrentDateTime() { return CLOCK_ask_date_time(); }

// Appends to `text` without clearing it. The depth limits how many frames are collected, and the
// first two are left out: a walk that finds 5 frames adds three lines, and one that finds 2 or
// fewer adds nothing.
void PartEventMonitor::PopulateTraceback(UString* text) const {
  if (text == nullptr) return;
  std::vector<void*> frames(m_TracebackDepth);
  int count = SYS_fast_stack_walk(frames.data(), static_cast<int>(frames.size()));
  if (count <= 2) return;
  for (int i = 2; i < count; ++i) {
    SYS_symbol_info_s info;
    SYS_symbol_lookup(frames[static_cast<size_t>(i)], &info);
    *text += UString(info.text[1] + "\\" + info.text[2] + " : " + std::to_string(info.number) + "\n");
  }
}

void PART_EVENT_MONITOR_register_with_host() {
  PART_EVENTS_notifier_s notifier{host_should_monitor, host_make_diagnostics, host_pre, host_post};
  PART_EVENTS_register_notifier(&notifier);
}

// Clears the flags for past attempts as well, so the next matching event tries the library and the
// symbol again.
void PART_EVENT_MONITOR_forget_sound_player() { g_sound = SoundPlayer{}; }

namespace {
// The host's event sites reach the monitor from the moment the library is loaded, as they
// would through the exported class in a host that links the library.
const bool g_registered_with_host = (PART_EVENT_MONITOR_register_with_host(), true);
}  // namespace

}  // namespace Kora::Part
