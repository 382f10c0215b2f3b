// The part event monitor: client ids, event keys and observer order, the diagnostics record's
// figures on a fake clock, tracebacks, the event sound and the host's event sites.
#include <gtest/gtest.h>
#include <kora/context.h>
#include <kora/error.h>
#include <kora/ldr.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_events.h>
#include <kora/timer.h>
#include <part_event_monitor.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

using namespace Kora::Part;
using Kora::System::Argument;

namespace {

// Turns the outcome of fn into one comparable string: the message for an assertion, "other error"
// for another Kora exception, and an empty string when fn returns normally. Comparing with a full
// message therefore proves both that the assertion was raised and what it said.
std::string assertion_of(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const Kora::Error::Exception& e) {
    return e.askCode() == ERROR_CODE_ASSERTION ? e.askMessage() : "other error";
  }
  return "";
}

class PartEventMonitorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The monitor is a singleton, so clients and observers left by an earlier test would shift the
    // ids. Deleting it before GetInstance makes numbering begin at 1 again.
    PartEventMonitor::DeleteInstance();
    monitor = PartEventMonitor::GetInstance();
    // The level is a process-wide global and one of the switches that ShouldMonitorPartEvents
    // accepts, so TearDown sets it back to 0.
    MACH__checking_level = 1;
    calls.clear();
  }
  void TearDown() override {
    PartEventMonitor::DeleteInstance();
    MACH__checking_level = 0;
    // Some tests install a fake clock and don't remove it themselves. Doing it here also covers a
    // test that ends early on a failed ASSERT.
    CLOCK_use_system_clocks();
  }
  // A callback that records its name and whether it got a diagnostics record.
  PartEventCallback Recorder(const std::string& name) {
    // The lambda holds this, so it must not outlive the fixture; TearDown deletes the monitor
    // while calls still exists. An entry such as "a3+" means that callback a3 got a record, "a3-"
    // that it got null.
    return [this, name](const std::shared_ptr<Argument>& argument) { calls.push_back(name + (argument ? "+" : "-")); };
  }
  PartEventMonitor* monitor = nullptr;
  std::vector<std::string> calls;
};

TEST_F(PartEventMonitorTest, ClientIdsAreTheSmallestFree) {
  EXPECT_EQ(monitor->RegisterAsNewClient(), 1u);
  EXPECT_EQ(monitor->RegisterAsNewClient(), 2u);
  EXPECT_EQ(monitor->RegisterAsNewClient(), 3u);
  // Ids 1 and 3 stay in use, so the next registration must fill the gap with 2 rather than
  // continue with 4.
  monitor->UnregisterClient(2);
  EXPECT_FALSE(monitor->IsClientRegistered(2));
  EXPECT_EQ(monitor->RegisterAsNewClient(), 2u);
  EXPECT_EQ(assertion_of([&] { monitor->UnregisterClient(9); }),
            "Assertion failed: Attempt to unregister a client which is not yet registered with core interface of "
            "Part::PartEventMonitor");
}

// Event N keeps its pre-observers under key N and its post-observers under key N + 1, so the
// post-observers of event 3 share key 4 with the pre-observers of event 4.
TEST_F(PartEventMonitorTest, KeysOfNeighbouringEventsMeetAndObserversRunInOrder) {
  uint32_t a = monitor->RegisterAsNewClient();
  uint32_t b = monitor->RegisterAsNewClient();
  // The additions for events 3 and 4 are interleaved on purpose: key 4 then holds the
  // post-observer of a3, the pre-observer of b4 and the post-observer of b3, in that order.
  monitor->AddPartEventObserver(a, 3, Recorder("a3"), nullptr);
  monitor->AddPartEventObserver(b, 4, Recorder("b4"), nullptr);
  monitor->AddPartEventObserver(b, 3, Recorder("b3"), nullptr);
  EXPECT_EQ(monitor->FindObservable(3)->GetNumberOfRegisteredObservers(), 2);  // pre of 3
  EXPECT_EQ(monitor->FindObservable(4)->GetNumberOfRegisteredObservers(), 3);  // post of 3, pre of 4
  EXPECT_EQ(monitor->FindObservable(5)->GetNumberOfRegisteredObservers(), 1);  // post of 4

  auto diagnostics = std::make_shared<PartEventDiagnostics>();
  // The pre-notification of event 4 also calls the callbacks attached to event 3.
  monitor->IssuePreNotification(4, diagnostics);
  // Key 4 reaches all three of its observers, but b4 is attached there as a pre-observer and makes
  // no call, which leaves a3 and b3.
  EXPECT_EQ(calls, (std::vector<std::string>{"a3+", "b3+"}));
  calls.clear();
  monitor->IssuePreNotification(3, diagnostics);  // pre-observers only: no callbacks
  EXPECT_TRUE(calls.empty());
  monitor->IssuePostNotification(4, diagnostics);
  monitor->IssuePostNotification(3, diagnostics);
  monitor->IssueNotification(3, std::make_shared<Argument>());  // not a diagnostics record
  // Post of 4 goes to key 5 and gives b4+; post of 3 goes to key 4 and gives a3+ and b3+. The
  // plain Argument of the last notification arrives at the callbacks as null, hence a3- and b3-.
  std::vector<std::string> expected = {"b4+", "a3+", "b3+", "a3-", "b3-"};
  EXPECT_EQ(calls, expected);

  // Event 31 uses keys 31 and 32; event 32 adds nothing.
  monitor->AddPartEventObserver(a, 31, Recorder("a31"), nullptr);
  EXPECT_NE(monitor->FindObservable(31), nullptr);
  EXPECT_NE(monitor->FindObservable(32), nullptr);
  // The refusal comes before anything is attached: key 32 still has only the post-observer of a31,
  // and key 33 is never created.
  EXPECT_EQ(assertion_of([&] { monitor->AddPartEventObserver(a, 32, Recorder("a32"), nullptr); }),
            "Assertion failed: Input event type: 32 > max event id: 31 ");
  EXPECT_EQ(monitor->FindObservable(32)->GetNumberOfRegisteredObservers(), 1);
  EXPECT_EQ(monitor->FindObservable(33), nullptr);
}

TEST_F(PartEventMonitorTest, RemovingObserversAndUnregisteredClients) {
  uint32_t a = monitor->RegisterAsNewClient();
  uint32_t b = monitor->RegisterAsNewClient();
  monitor->AddPartEventObserver(a, 5, Recorder("a"), nullptr);
  monitor->AddPartEventObserver(b, 5, Recorder("b"), nullptr);
  EXPECT_TRUE(monitor->IsClientRegisteredAndObservingEvent(a, 5));
  EXPECT_FALSE(monitor->IsClientRegisteredAndObservingEvent(a, 4));
  EXPECT_TRUE(monitor->IsClientRegisteredAndObservingEvent(a, 6));  // key 6 holds the post-observers of 5
  // Removal takes away the client's observers under both keys of the event and leaves those of
  // other clients, so only b answers the next notification.
  monitor->RemovePartEventObservers(a, 5);
  monitor->IssuePostNotification(5, nullptr);
  EXPECT_EQ(calls, std::vector<std::string>{"b-"});
  monitor->RemovePartEventObservers(b, 5);
  // When the last observer of a key is removed, the observable goes too, and the lookup returns
  // null rather than an empty entry.
  EXPECT_EQ(monitor->FindObservable(5), nullptr);
  EXPECT_EQ(monitor->FindObservable(6), nullptr);

  // An unregistered client can neither add nor remove; its observers stay attached.
  monitor->AddPartEventObserver(b, 7, Recorder("b7"), nullptr);
  // A client that wants its observers gone has to remove them before it unregisters, because
  // afterwards the removal is refused and the callback still runs.
  monitor->UnregisterClient(b);
  EXPECT_EQ(assertion_of([&] { monitor->RemovePartEventObservers(b, 7); }),
            "Assertion failed: This client is not yet registered with Part::PartEventMonitor, observers will not be "
            "removed.");
  EXPECT_EQ(assertion_of([&] { monitor->AddPartEventObserver(b, 8, Recorder("b8"), nullptr); }),
            "Assertion failed: This client is not yet registered with Part::PartEventMonitor, observers will not be "
            "added.");
  calls.clear();
  monitor->IssuePostNotification(7, nullptr);
  EXPECT_EQ(calls, std::vector<std::string>{"b7-"});
}

TEST_F(PartEventMonitorTest, DiagnosticsCarryTheFiguresOfTheEvent) {
  // The arguments are CPU seconds, real seconds and the date. Advancing by 1.5 and 4.25 moves 10
  // to 11.5 and 20 to 24.25, and the record must report the differences, not the readings.
  CLOCK_set_fake(10, 20, 0);
  uint32_t a = monitor->RegisterAsNewClient();
  int client_data = 0;
  std::shared_ptr<PartEventDiagnostics> received;
  monitor->AddPartEventObserver(
      a, 2,
      [&](const std::shared_ptr<Argument>& arg) { received = std::dynamic_pointer_cast<PartEventDiagnostics>(arg); },
      &client_data);
  auto diagnostics = Kora::Memory::MakeShared<PartEventDiagnostics>();
  // The pre-notification starts the monitor inside the record and the post-notification stops it,
  // so both calls need the same record.
  monitor->IssuePreNotification(2, diagnostics);
  EXPECT_TRUE(diagnostics->GetPerformanceDataRequired());
  EXPECT_TRUE(diagnostics->IsPerformanceMonitorRunning());
  CLOCK_advance_fake(1.5, 4.25);
  // The event's work makes C++ objects of the host: the record's C++ growth is their bytes.
  struct Made : Kora::Memory::CppObject {
    char bytes[8192];
  };
  // The object must still be alive at the post-notification, or its bytes would no longer count as
  // growth. With at least 8192 bytes it adds 0.0078125 MB or slightly more.
  auto made = std::make_unique<Made>();
  monitor->IssuePostNotification(2, diagnostics);
  EXPECT_DOUBLE_EQ(diagnostics->GetDeltaCpp(), static_cast<double>(sizeof(Made)) / 1048576);
  EXPECT_FALSE(diagnostics->IsPerformanceMonitorRunning());
  // The callback gets the very record that was issued, not a copy, so it can read the figures and
  // the client data pointer given when the observer was added.
  EXPECT_EQ(received, diagnostics);
  EXPECT_DOUBLE_EQ(diagnostics->GetTimeElapsedCpu(), 1.5);
  EXPECT_DOUBLE_EQ(diagnostics->GetTimeElapsedReal(), 4.25);
  EXPECT_EQ(diagnostics->GetClientCallbackFunctPtrData(), &client_data);
  EXPECT_TRUE(diagnostics->GetTraceback().empty());
}

TEST_F(PartEventMonitorTest, TracebackLinesDuringNotification) {
  // 1970 had 365 days, so 31,536,000 seconds after the epoch is the first instant of 1971 in UTC.
  CLOCK_set_fake(0, 0, 86400 * 365);  // early in 1971
  uint32_t a = monitor->RegisterAsNewClient();
  // An observer without a callback is enough here: the traceback is written into the record
  // whether or not a client function is called.
  monitor->AddPartEventObserver(a, 1, nullptr, nullptr);
  monitor->SetPopulateTracebackDuringNotification(true);
  monitor->SetTracebackDepth(6);
  auto diagnostics = std::make_shared<PartEventDiagnostics>();
  monitor->IssuePostNotification(1, diagnostics);
  std::string traceback = diagnostics->GetTraceback().str();
  // A line is text containing a backslash, then " : ", a line number that may be negative, and a
  // newline. The four backslashes in the literal reach the regex as two, which match one.
  std::regex line("[^\n]*\\\\[^\n]* : -?[0-9]+\n");
  size_t lines = 0;
  for (std::sregex_iterator it(traceback.begin(), traceback.end(), line), end; it != end; ++it) ++lines;
  EXPECT_GE(lines, 1u);
  EXPECT_LE(lines, 4u);  // at most the depth, less the monitor's own two frames
  // Equal counts of newlines and matches show that no line of the traceback has another shape.
  EXPECT_EQ(std::count(traceback.begin(), traceback.end(), '\n'), static_cast<long>(lines));
  EXPECT_EQ(diagnostics->GetTimeStarted().year, 1971);
}

int g_sound_calls = 0;
std::string g_sound_file;
uint32_t g_sound_flags = 0;
// Takes the place of the library's sound function and notes its arguments. It is passed as a plain
// function pointer, which cannot capture the fixture, so the notes are kept in globals.
int fake_play_sound(const char* sound, void* /*module*/, uint32_t flags) {
  ++g_sound_calls;
  g_sound_file = sound;
  g_sound_flags = flags;
  return 1;
}

TEST_F(PartEventMonitorTest, EventSoundPlaysForTheChosenEventOnly) {
  uint32_t a = monitor->RegisterAsNewClient();
  monitor->AddPartEventObserver(a, 7, nullptr, nullptr);
  monitor->AddPartEventObserver(a, 6, nullptr, nullptr);
  setenv("QKII_EVENT_MONITOR_SOUND_FILE", "ding.wav", 1);
  // The event is read from the leading digits, so "7x" selects event 7 and the rest is ignored.
  setenv("QKII_EVENT_MONITOR_SOUND_EVENT", "7x", 1);
  // This platform has no such library: nothing plays and nothing fails.
  PART_EVENT_MONITOR_forget_sound_player();
  EXPECT_NO_THROW(monitor->IssuePostNotification(7, nullptr));

  // The player found by an earlier lookup is kept, so the module is registered first and the
  // player forgotten next; the following notification then looks it up again.
  LDR_register_builtin_module("winmm.dll", {{"PlaySound", reinterpret_cast<void*>(&fake_play_sound)}});
  PART_EVENT_MONITOR_forget_sound_player();
  // Post of 6 goes to key 7, where the pre-observer of event 7 also sits. Still nothing plays,
  // since the sound follows the event and not the key.
  monitor->IssuePostNotification(6, nullptr);
  EXPECT_EQ(g_sound_calls, 0);
  monitor->IssuePreNotification(7, nullptr);
  monitor->IssuePostNotification(7, nullptr);
  // One sound for the pre-notification and one for the post-notification of event 7.
  EXPECT_EQ(g_sound_calls, 2);
  EXPECT_EQ(g_sound_file, "ding.wav");
  EXPECT_EQ(g_sound_flags, 131217u);

  // Forgetting comes before the module is unregistered, so no pointer to the fake function is left
  // for later tests.
  PART_EVENT_MONITOR_forget_sound_player();
  LDR_unregister_builtin_module("winmm.dll");
  unsetenv("QKII_EVENT_MONITOR_SOUND_FILE");
  unsetenv("QKII_EVENT_MONITOR_SOUND_EVENT");
}

TEST_F(PartEventMonitorTest, ShouldMonitorNeedsAClientAndASwitch) {
  // SetUp has switched the level on, so both switches are cleared first to show that a client
  // alone is not enough.
  MACH__checking_level = 0;
  unsetenv("QV_ENABLE_PARTEVTMON");
  EXPECT_FALSE(monitor->ShouldMonitorPartEvents());
  monitor->RegisterAsNewClient();
  EXPECT_FALSE(monitor->ShouldMonitorPartEvents());
  setenv("QV_ENABLE_PARTEVTMON", "1", 1);
  EXPECT_TRUE(monitor->ShouldMonitorPartEvents());
  // With the variable gone again, the last answer depends on the level alone. The answers change
  // without a new monitor, so the switches are read at each call.
  unsetenv("QV_ENABLE_PARTEVTMON");
  MACH__checking_level = 1;
  EXPECT_TRUE(monitor->ShouldMonitorPartEvents());
}

TEST_F(PartEventMonitorTest, ObjectInfoAndTheHostsEventSites) {
  PartEventDiagnostics diagnostics;
  EXPECT_EQ(assertion_of([&] { diagnostics.SetObjectInfo(nullptr, nullptr); }),
            "Assertion failed: Never condition true: object == NULL");

  tag_t part = PART_create("event_part", PART_UNITS_MM);
  const auto* part_object = dynamic_cast<const Kora::PART_part*>(OM_ask_object_of_tag(part));
  // The part serves both as the object and as its owning part, which is why the name, type and
  // owner below all describe it.
  diagnostics.SetObjectInfo(part_object, part_object);
  EXPECT_EQ(diagnostics.GetObjectName().str(), "event_part");
  EXPECT_EQ(diagnostics.GetObjectType().str(), "Kora::PART_part");
  EXPECT_EQ(diagnostics.GetOwningPart(), part_object);

  // Connects the monitor to the host's event sites, so that PART_EVENTS_run_event issues the
  // notifications around the work it is given.
  PART_EVENT_MONITOR_register_with_host();
  uint32_t a = monitor->RegisterAsNewClient();
  std::shared_ptr<PartEventDiagnostics> received;
  monitor->AddPartEventObserver(
      a, PART_EVENT_SAVE,
      [&](const std::shared_ptr<Argument>& arg) { received = std::dynamic_pointer_cast<PartEventDiagnostics>(arg); },
      nullptr);
  bool worked = false;
  PART_EVENTS_run_event(PART_EVENT_SAVE, part, [&] { worked = true; });
  EXPECT_TRUE(worked);
  // ASSERT rather than EXPECT, because the next lines dereference the record.
  ASSERT_TRUE(received);
  EXPECT_EQ(received->GetObservedPartName().str(), "event_part");
  EXPECT_EQ(received->GetObjectName().str(), "event_part");
  // The notifier is held by the host and would outlast this test's monitor, so it is reset here.
  PART_EVENTS_register_notifier(nullptr);
  PART_close(part);
}

}  // namespace
