// Host services of the diagnostics: clocks and timers, observers, feature toggles, the run-time
// loader, file queries and the part structure facts.
#include <gtest/gtest.h>
#include <kora/dirsearch.h>
#include <kora/ldr.h>
#include <kora/observer.h>
#include <kora/timer.h>
#include <kora/toggles.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Each advance gives CPU and real seconds. Only time between start and stop is added up: CPU 1 +
// 0.5 = 1.5 and real 2 + 0.25 = 2.25, while the 10 seconds spent stopped are left out.
TEST(HostTimer, AccumulatesOnTheFakeClock) {
  CLOCK_set_fake(5, 50, 1000);
  SYS_TIMER_t t = SYS_TIMER_create();
  SYS_TIMER_start(t);
  CLOCK_advance_fake(1, 2);
  EXPECT_DOUBLE_EQ(SYS_TIMER_ask_cpu(t), 1);  // while running
  SYS_TIMER_stop(t);
  CLOCK_advance_fake(10, 10);
  SYS_TIMER_start(t);
  CLOCK_advance_fake(0.5, 0.25);
  SYS_TIMER_stop(t);
  EXPECT_DOUBLE_EQ(SYS_TIMER_ask_cpu(t), 1.5);
  EXPECT_DOUBLE_EQ(SYS_TIMER_ask_real(t), 2.25);
  SYS_TIMER_reset(t);
  EXPECT_DOUBLE_EQ(SYS_TIMER_ask_real(t), 0);
  // The calendar follows real time even while the timer is stopped: 1000 + 2 + 10 + 0.25, given in
  // whole seconds as 1012.
  EXPECT_EQ(CLOCK_ask_calendar_time(), 1012);
  SYS_TIMER_delete(t);
  // The fake clock is shared by the whole process, so it has to be switched off again for the
  // tests that follow.
  CLOCK_use_system_clocks();
  EXPECT_FALSE(CLOCK_is_fake());
}

// Writes its id to a shared log at each update, which makes both the number and the order of
// notifications visible. It does not own the log, which must outlive it.
struct Recorder : Kora::System::Observer {
  Recorder(std::vector<int>* log, int id) : log(log), id(id) {}
  void Update(const std::shared_ptr<Kora::System::Argument>& /*argument*/) override { log->push_back(id); }
  std::vector<int>* log;
  int id;
};

TEST(HostObservable, NotifiesInOrderOnlyWhenChanged) {
  std::vector<int> log;
  Kora::System::Observable observable;
  auto a = std::make_shared<Recorder>(&log, 1);
  auto b = std::make_shared<Recorder>(&log, 2);
  observable.AddObserver(a);
  observable.AddObserver(b);
  // Adding the same observer again has no effect: the count stays at 2 and it is told once, in its
  // first place.
  observable.AddObserver(a);
  EXPECT_EQ(observable.GetNumberOfRegisteredObservers(), 2);
  observable.NotifyObservers(nullptr);
  EXPECT_TRUE(log.empty());
  observable.SetStateChanged();
  // Notifying also clears the changed state, so another call would tell nobody until the state is
  // set again.
  observable.NotifyObservers(nullptr);
  EXPECT_FALSE(observable.HasStateChanged());
  EXPECT_EQ(log, (std::vector<int>{1, 2}));
  observable.RemoveObserver(a);
  EXPECT_FALSE(observable.IsObserverRegistered(a));
  observable.RemoveAllObservers();
  EXPECT_EQ(observable.GetNumberOfRegisteredObservers(), 0);
}

// The state is looked up at each question: one set in the manager wins, then the environment
// variable, then "Off". That is why "Partial" shows although the variable still says "On".
TEST(HostToggles, StatesFromManagerThenEnvironment) {
  auto& manager = Kora::Toggles::FeatureToggleManager::GetInstance();
  Kora::Toggles::FeatureToggle toggle("HostTestToggle", "Production");
  manager.RegisterToggle(toggle);
  EXPECT_TRUE(manager.IsToggleRegistered("HostTestToggle"));
  EXPECT_EQ(toggle.GetState().str(), "Off");
  setenv("QK_TOGGLE_HostTestToggle", "On", 1);
  EXPECT_EQ(toggle.GetState().str(), "On");
  manager.SetState("HostTestToggle", "Partial");
  EXPECT_EQ(toggle.GetState().str(), "Partial");
  unsetenv("QK_TOGGLE_HostTestToggle");
}

int builtin_fn() { return 7; }

TEST(HostLoader, WindowsLibrariesAreNotFoundBuiltinsAre) {
  // Starts as a non-null value to prove that a failed load clears the handle and does not leave
  // the old one in place.
  LDR_module_t module = reinterpret_cast<LDR_module_t>(1);
  EXPECT_EQ(LDR_load_module("winmm.dll", &module), LDR_MODULE_NOT_FOUND);
  EXPECT_EQ(module, nullptr);
  EXPECT_EQ(LDR_load_module("libdoes-not-exist.so", &module), LDR_MODULE_NOT_FOUND);
  // A registered module is found by its name alone, with no library on disk, and its symbols come
  // from this table.
  LDR_register_builtin_module("test.dll", {{"fn", reinterpret_cast<void*>(&builtin_fn)}});
  ASSERT_EQ(LDR_load_module("test.dll", &module), LDR_OK);
  void* address = nullptr;
  EXPECT_EQ(LDR_find_symbol(module, "fn", &address), LDR_OK);
  EXPECT_EQ(reinterpret_cast<int (*)()>(address)(), 7);
  EXPECT_EQ(LDR_find_symbol(module, "other", &address), LDR_SYMBOL_NOT_FOUND);
  LDR_unregister_builtin_module("test.dll");
}

TEST(HostFiles, SearchBySimpleName) {
  // A writable array is needed because mkdtemp replaces the X characters in place.
  char pattern[] = "/tmp/dirsearch_test_XXXXXX";
  fs::path dir = mkdtemp(pattern);
  fs::create_directories(dir / "b" / "deep");
  fs::create_directories(dir / "a");
  // Two files share a name but differ in length, 5 bytes and 1, and in depth. The search must
  // settle on the one in "a", and the size check further down reads the deeper one.
  std::ofstream(dir / "b" / "deep" / "x.dtd") << "12345";
  std::ofstream(dir / "a" / "x.dtd") << "1";
  EXPECT_EQ(DIRSEARCH_find_file(dir.c_str(), "x.dtd", true), (dir / "a" / "x.dtd").string());
  // Without descending, only the directory itself is searched. An empty string means not found,
  // and it is also the answer to names that contain a path or "..", so a search cannot leave its
  // directory.
  EXPECT_EQ(DIRSEARCH_find_file(dir.c_str(), "x.dtd", false), "");
  EXPECT_EQ(DIRSEARCH_find_file(dir.c_str(), "../x.dtd", true), "");
  EXPECT_EQ(DIRSEARCH_find_file(dir.c_str(), "..", true), "");
  unsigned long long size = 0;
  EXPECT_TRUE(DIRSEARCH_ask_file_size((dir / "b" / "deep" / "x.dtd").c_str(), &size));
  EXPECT_EQ(size, 5u);
  EXPECT_FALSE(DIRSEARCH_ask_file_size((dir / "none").c_str(), &size));
  EXPECT_TRUE(DIRSEARCH_file_exists((dir / "a" / "x.dtd").c_str()));
  // A directory exists on disk but does not count as a file.
  EXPECT_FALSE(DIRSEARCH_file_exists((dir / "a").c_str()));
  fs::remove_all(dir);
}

}  // namespace
