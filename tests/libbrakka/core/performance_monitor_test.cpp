// Performance monitors: the exact performance-file line of a monitored stretch on a fake clock,
// misuse, label lists for the IPA profile and the kernel call report, the kernel's figures, the
// data-management counts, and safe file names.
#include <gemkor/qw_body.h>
#include <gemkor/qw_entity.h>
#include <gemkor/qw_monitor.h>
#include <gemkor/qw_session.h>
#include <gemkor_session.h>
#include <gtest/gtest.h>
#include <kernel/kernel_session.h>
#include <kora/error.h>
#include <kora/mach.h>
#include <kora/prfmon_host.h>
#include <kora/sm.h>
#include <kora/syslog.h>
#include <kora/timer.h>
#include <prf_mon.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/performance_monitor_internal.h"

namespace fs = std::filesystem;

namespace {

// Takes performance monitors through start, stop, fetch and print on a fake clock and fake process
// figures, so that the text they write can be compared whole. The fixture gives each test a
// temporary folder and clears the environment variables and process-wide state that the library
// reads. Options set on a monitor decide what it collects, while options passed to a fetch or
// print decide what is asked for. Printed lines go to the syslog and, when the last argument is
// true, also to a file named after the label. The tests set their variables before creating or
// starting a monitor, because the library reads them at those points.
constexpr uint64_t MB = 1048576;

std::string read_file(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs `fn` and answers the message of the internal error it raises ("" when none).
std::string internal_error_of(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const Kora::Error::Exception& e) {
    // Misuse is raised as an internal error or, with checking switched on, as an assertion, so
    // both give their message. Any other Kora code gives a fixed text, which makes a comparison
    // with an expected message fail.
    return e.askCode() == ERROR_CODE_INTERNAL || e.askCode() == ERROR_CODE_ASSERTION ? e.askMessage() : "other error";
  }
  return "";
}

std::time_t local_time(int year, int month, int day) {
  std::tm t{};
  // std::tm counts years from 1900 and months from 0, so 5 March 2024 is stored as 124, 2, 5.
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  // Noon keeps the day the same if mktime shifts the time by an hour for summer time.
  t.tm_hour = 12;
  // A negative value lets mktime work out whether summer time applies on that date.
  t.tm_isdst = -1;
  return std::mktime(&t);
}

class PerformanceMonitor : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so the pattern must be a writable array and not
    // a string literal.
    char pattern[] = "/tmp/prf_mon_test_XXXXXX";
    dir_ = mkdtemp(pattern);
    SYS_set_debug_tmp_dir((dir_ / "tmp").c_str());
    fs::create_directories(dir_ / "tmp");
    // Variables inherited from the shell that runs the tests would otherwise change what the
    // monitors collect.
    for (const char* v : kVariables) unsetenv(v);
    RTENV_set_qkmanager_active(false);
    QKMGR_reset_prfmon();
    // The library decides only once per process whether to count data-management calls. Without
    // this, the decision made in an earlier test would still hold.
    PRF_MON__forget_process_state();
    // The arguments are CPU seconds, real seconds and the calendar time. The date is the one that
    // SystemText() spells out.
    CLOCK_set_fake(100.0, 1000.0, local_time(2024, 3, 5));
    // The starting figures against which growth is measured: 100 MB address space, 200 MB virtual,
    // no image maximum and 50 MB working set.
    SetProcess(100, 200, 0, 50);
    SYSLOG_clear();
  }
  void TearDown() override {
    CLOCK_use_system_clocks();
    SYS_set_fake_process_statistics(nullptr);
    SYS_set_debug_tmp_dir(nullptr);
    DEBUG_set_global_feature_record(nullptr);
    PRF_MON_set_ipa_output_dir(nullptr);
    // A test that ends early can leave call monitoring or a profile running, and either would make
    // the next test's start behave as an overlap.
    if (QWMON_is_call_monitor_registered()) QWMON_unregister_call_monitor();
    if (DEBUG_is_ipa_monitoring()) DEBUG_stop_ipa_monitoring_to_file(nullptr);
    for (const char* v : kVariables) unsetenv(v);
    RTENV_set_qkmanager_active(false);
    QKMGR_reset_prfmon();
    PRF_MON__forget_process_state();
    MACH__checking_level = 0;
    // Only a session that this fixture started is ended; one that was already running is left
    // alone.
    if (session_started_) sys61();
    fs::remove_all(dir_);
  }
  static constexpr const char* kVariables[] = {"PRF_MON_IPA_RESULTS", "PRF_MON_MONITOR_GEMKOR",
                                               "PRF_MON_ENABLE_QVMGR_DATA", "QKII_PRINT_SMALL_PERFORMANCE_DATA"};
  // A kernel session of the library's own, stopped at the end of the test.
  void StartKernelSession() {
    QW_LOGICAL_t running = QW_LOGICAL_false;
    QW_SESSION_is_running(&running);
    if (running == QW_LOGICAL_true) return;
    // The setting is needed only by the start call, so it is removed again straight afterwards.
    setenv("QKII_SMP_ENABLE", "0", 1);
    SYS_start_gemkor_session();
    unsetenv("QKII_SMP_ENABLE");
    session_started_ = true;
  }
  static int Block(double size) {
    QW_AXIS2_sf_s frame{{{0, 0, 0}}, {{0, 0, 1}}, {{1, 0, 0}}};
    int body = 0;
    // A failed creation is recorded but does not end the test, and the caller then gets whatever
    // is in body, which starts as 0.
    EXPECT_EQ(QW_BODY_create_solid_block(size, size, size, &frame, &body), 0);
    return body;
  }
  static void SetProcess(uint64_t address_mb, uint64_t virtual_mb, uint64_t image_max_mb, uint64_t working_set_mb) {
    // The order must follow the fields of the structure: address space, virtual memory, image
    // maximum, working set. The tests think in megabytes and the library takes bytes.
    SYS_process_statistics_s p{address_mb * MB, virtual_mb * MB, image_max_mb * MB, working_set_mb * MB};
    SYS_set_fake_process_statistics(&p);
  }
  // The system part of a line without an active data manager. The two spaces before the 5 and the
  // one after it belong to the expected text, and the date holds only while the fake clock of
  // SetUp is in force.
  static std::string SystemText() { return MACH_ask_nodename() + ", Tue Mar  5 , QV 1.0 stand-in, native"; }
  // Time and process figures only: the host's own memory figures move with every allocation.
  static PRF_MON_options_s TimeAndProcess() {
    PRF_MON_options_s o;
    // The structure has no initial values of its own here, so it must be initialised before single
    // figures are switched on.
    PRF_MON_init_options(&o);
    o.cpu_time = o.real_time = o.address_space = o.virtual_memory = o.image_max = o.working_set = true;
    o.delta_working_set = true;
    return o;
  }
  fs::path dir_;
  bool session_started_ = false;
};

TEST_F(PerformanceMonitor, ExactPerformanceFileLineOfAMonitoredStretch) {
  PRF_MON_monitor_t m = PRF_MON_create_monitor();
  // Working-set figures are printed only if the monitor itself was told to collect them before its
  // start; asking for them at the print is not enough.
  PRF_MON_ask_monitor_options(m)->working_set = true;
  PRF_MON_ask_monitor_options(m)->delta_working_set = true;
  PRF_MON_start_monitor(m, "Open.Part");  // a full stop is allowed
  EXPECT_TRUE(PRF_MON_is_monitor_running(m));
  CLOCK_advance_fake(1.25, 2.5);
  // Most figures are those found at the stop, but the delta is measured from the start: 82 - 50 =
  // 32 MB of working set.
  SetProcess(164, 232, 300, 82);
  PRF_MON_stop_monitor(m, false);
  PRF_MON_options_s o = TimeAndProcess();
  // The prefix and suffix surround the label in the line but do not enter the file name, which
  // stays Open.Part.perf_txt.
  PRF_MON_print_monitor(m, &o, "QA ", " #1", true);

  std::string line = "QA Open.Part #1,\t" + SystemText() +
                     ",\tCPU: 1.250,\tReal: 2.500,\tAddr Space Mb: 164.000,\tVirtual Mb: 232.000"
                     ",\tImage max Mb: 300.000,\tWorking Set Mb: 82.000,\tDelta Working Set Mb: 32.000";
  EXPECT_EQ(read_file(dir_ / "tmp" / "Open.Part.perf_txt"), line + "\n");
  EXPECT_EQ(SYSLOG_ask_contents(), line + "\n");

  // Printed results cannot be printed again until the monitor has run again.
  EXPECT_EQ(internal_error_of([&] { PRF_MON_print_monitor(m, &o, nullptr, nullptr, false); }),
            "You have already printed these results to the file");
  // A new start makes the monitor printable again and may use another label.
  PRF_MON_start_monitor(m, "Again");
  CLOCK_advance_fake(0.5, 0.75);
  PRF_MON_stop_monitor(m, false);
  SYSLOG_clear();
  PRF_MON_options_s time_only;
  PRF_MON_init_options(&time_only);
  time_only.cpu_time = time_only.real_time = true;
  PRF_MON_print_monitor(m, &time_only, nullptr, nullptr, false);
  // The timer was reset by the new start.
  EXPECT_EQ(SYSLOG_ask_contents(), "Again,\t" + SystemText() + ",\tCPU: 0.500,\tReal: 0.750\n");
  // The last argument of the print was false, so the line went to the syslog alone.
  EXPECT_FALSE(fs::exists(dir_ / "tmp" / "Again.perf_txt"));
  PRF_MON_delete_monitor(m);
}

TEST_F(PerformanceMonitor, FiguresTheMonitorDoesNotCollectAreLeftOut) {
  PRF_MON_monitor_t m = PRF_MON_create_monitor();
  PRF_MON_start_monitor(m, "L");
  SetProcess(100, 200, 0, 60);  // no image maximum
  PRF_MON_stop_monitor(m, false);
  PRF_MON_options_s o = TimeAndProcess();  // asks for working-set figures the monitor does not collect
  PRF_MON_print_monitor(m, &o, nullptr, nullptr, false);
  // An image maximum of zero drops its column altogether. Address space and virtual memory appear
  // although the monitor's own options were not touched, unlike the two working-set figures.
  EXPECT_EQ(SYSLOG_ask_contents(),
            "L,\t" + SystemText() + ",\tCPU: 0.000,\tReal: 0.000,\tAddr Space Mb: 100.000,\tVirtual Mb: 200.000\n");
  PRF_MON_delete_monitor(m);
}

TEST_F(PerformanceMonitor, BsmFiguresAreMeasured) {
  PRF_MON_monitor_t m = PRF_MON_create_monitor();
  PRF_MON_start_monitor(m, "Bsm");
  PRF_MON_stop_monitor(m, false);
  PRF_MON_options_s o;
  PRF_MON_init_std_options(&o);
  PRF_MON_print_monitor(m, &o, nullptr, nullptr, false);
  // Memory figures differ from run to run, so only their form is checked. The delta may be
  // negative, and the times are exactly zero because nobody moves the fake clock.
  std::regex figures(
      ",\tCPU: 0\\.000,\tReal: 0\\.000,\tMemory Mb: [0-9]+\\.[0-9]{3},\tdelta Mb: -?[0-9]+\\.[0-9]{3}"
      ",\tmax Mb: [0-9]+\\.[0-9]{3}\n$");
  EXPECT_TRUE(std::regex_search(SYSLOG_ask_contents(), figures)) << SYSLOG_ask_contents();
  PRF_MON_delete_monitor(m);
}

TEST_F(PerformanceMonitor, ResultsNotComputedAndResultsWhileRunning) {
  PRF_MON_monitor_t m = PRF_MON_create_monitor();
  PRF_MON_options_s all;
  PRF_MON_init_full_options(&all);
  PRF_MON_results_s r{};
  // The fetch fails, yet it has already filled the record with marker values: infinity for
  // figures, the largest int for call counts and zero for deltas.
  EXPECT_EQ(internal_error_of([&] { PRF_MON_get_monitor_results(m, &all, &r); }), "You have no results to fetch");
  EXPECT_TRUE(std::isinf(r.cpu) && std::isinf(r.working_set));
  EXPECT_EQ(r.pdi_calls, 2147483647);
  EXPECT_EQ(r.delta_cpp, 0);

  // Must be set before the start, since growth of the area is taken from measurements made at the
  // start and the stop.
  PRF_MON_ask_monitor_options(m)->delta_cpp_memory = true;
  PRF_MON_start_monitor(m, "Run");
  // This first complete stretch makes results exist, so the fetch during the second run has
  // earlier area values to fall back on.
  PRF_MON_stop_monitor(m, false);
  PRF_MON_start_monitor(m, "Run");
  SetProcess(150, 200, 0, 50);
  // Allocated while the monitor runs, so the area growth shows it only after the next stop.
  void* block = SM_alloc_in_area(SM_ask_cpp_area(), 3 * MB);
  CLOCK_advance_fake(2, 4);
  PRF_MON_options_s o = TimeAndProcess();
  o.delta_cpp_memory = true;
  PRF_MON_get_monitor_results(m, &o, &r);
  EXPECT_DOUBLE_EQ(r.cpu, 2);
  EXPECT_DOUBLE_EQ(r.address_space, 150);  // process values are current
  EXPECT_LT(r.delta_cpp, 1.0);             // area values are those of the last start and stop
  // 150 - 100 = 50 MB of address space. Virtual memory and working set did not change since the
  // start, so they cannot be the source of this number.
  EXPECT_DOUBLE_EQ(PRF_MON_get_delta_process_memory(m), 50);
  PRF_MON_stop_monitor(m, false);
  PRF_MON_get_monitor_results(m, &o, &r);
  // The lower bound leaves room for whatever the allocator adds to the 3 MB block.
  EXPECT_GE(r.delta_cpp, 3.0);
  // Freed only after the stop, because an earlier release would take the block out of the measured
  // growth.
  SM_free(block);
  PRF_MON_delete_monitor(m);
}

TEST_F(PerformanceMonitor, Misuse) {
  PRF_MON_monitor_t m = PRF_MON_create_monitor();
  // The refused starts must leave the monitor as it was: the print below still says that it has
  // not been run, and the stop says that it is not running.
  EXPECT_EQ(internal_error_of([&] { PRF_MON_start_monitor(m, "a/b"); }),
            "Can not have labels with colons, commas or slash 'a/b'");
  EXPECT_EQ(internal_error_of([&] { PRF_MON_start_monitor(m, "a:b"); }),
            "Can not have labels with colons, commas or slash 'a:b'");
  EXPECT_EQ(internal_error_of([&] { PRF_MON_start_monitor(m, nullptr); }), "Can not start monitor bad parameters");
  PRF_MON_options_s o = TimeAndProcess();
  EXPECT_EQ(internal_error_of([&] { PRF_MON_print_monitor(m, &o, nullptr, nullptr, false); }),
            "You have not run this monitor yet");
  EXPECT_EQ(internal_error_of([&] { PRF_MON_stop_monitor(m, false); }), "You can not stop monitor it is not running");
  // From here on the monitor runs, so the same calls are refused for the opposite reason.
  PRF_MON_start_monitor(m, "x");
  EXPECT_EQ(internal_error_of([&] { PRF_MON_start_monitor(m, "x"); }), "Can not start monitor it is already running");
  EXPECT_EQ(internal_error_of([&] { PRF_MON_print_monitor(m, &o, nullptr, nullptr, false); }),
            "You can not print results while the monitor is running");
  EXPECT_EQ(internal_error_of([&] { PRF_MON_delete_monitor(m); }), "You can not delete a running monitor");
  PRF_MON_stop_monitor(m, false);

  // Switches on the argument assertions that the next checks expect. TearDown sets the level back
  // to 0.
  MACH__checking_level = 1;
  EXPECT_EQ(internal_error_of([] { PRF_MON_start_monitor(nullptr, "x"); }), "Assertion failed: monitor != NULL");
  // The address of this int serves as a monitor handle that is not in the library's list.
  int unlisted = 0;
  // The list still holds m, so the search runs through it without a match and the index check
  // fails.
  EXPECT_EQ(internal_error_of([&] { PRF_MON_delete_monitor(reinterpret_cast<PRF_MON_monitor_t>(&unlisted)); }),
            "Assertion failed: i < num_monitors");
  PRF_MON_delete_monitor(m);
  // With m deleted the list is empty, and the check on the count fails before any search. This
  // works only if no other monitor is left.
  EXPECT_EQ(internal_error_of([&] { PRF_MON_delete_monitor(reinterpret_cast<PRF_MON_monitor_t>(&unlisted)); }),
            "Assertion failed: num_monitors > 0");
}

TEST_F(PerformanceMonitor, LabelBecomesASafeLeafFileName) {
  // Backslashes are not refused as labels but must not leave the folder; full stops are kept.
  struct Case {
    const char* label;
    const char* leaf;
  } cases[] = {{"..\\..\\escaped", ".._.._escaped.perf_txt"},
               {"..", "...perf_txt"},
               {"v1..2", "v1..2.perf_txt"},
               {"a..b\\c", "a..b_c.perf_txt"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The path is worked out first and then compared with what a real print creates, so the helper
    // and the printing code cannot drift apart unnoticed.
    fs::path p(PRF_MON__perf_file_path(c.label));
    EXPECT_EQ(p, dir_ / "tmp" / c.leaf);
    PRF_MON_monitor_t m = PRF_MON_create_monitor();
    PRF_MON_start_monitor(m, c.label);
    PRF_MON_stop_monitor(m, false);
    PRF_MON_options_s o = TimeAndProcess();
    PRF_MON_print_monitor(m, &o, nullptr, nullptr, true);
    EXPECT_TRUE(fs::exists(p));
    PRF_MON_delete_monitor(m);
  }
  // One step up from the tmp folder is dir_, and two steps up is /tmp; these are the places where
  // an unchanged label could have put its file.
  EXPECT_FALSE(fs::exists(dir_ / "escaped.perf_txt"));
  EXPECT_FALSE(fs::exists(fs::path("/tmp") / "escaped.perf_txt"));
}

TEST_F(PerformanceMonitor, IpaProfilesForListedLabels) {
  setenv("PRF_MON_IPA_RESULTS", "Load,Save", 1);
  PRF_MON_set_ipa_output_dir(dir_.c_str());
  // LoadSave contains both listed names but equals neither, which shows that whole labels are
  // compared and not parts of them.
  for (const char* label : {"Load", "Save", "LoadSave"}) {
    PRF_MON_monitor_t m = PRF_MON_create_monitor();
    PRF_MON_start_monitor(m, label);
    EXPECT_EQ(DEBUG_is_ipa_monitoring(), std::string(label) != "LoadSave") << label;
    PRF_MON_stop_monitor(m, false);
    EXPECT_FALSE(DEBUG_is_ipa_monitoring());
    PRF_MON_delete_monitor(m);
  }
  // Both profiles are added to one file in the order of their stops, and LoadSave leaves no entry.
  EXPECT_EQ(read_file(dir_ / "results.ipa"),
            "IPA results for monitor 'Load' QV 1.0 stand-in\nIPA profile\nIPA ranked list\nIPA hierarchical list\n"
            "IPA results for monitor 'Save' QV 1.0 stand-in\nIPA profile\nIPA ranked list\nIPA hierarchical list\n");

  // Overlapping profiles: the second is refused with a note; to-file goes to the label's file.
  PRF_MON_monitor_t a = PRF_MON_create_monitor();
  PRF_MON_monitor_t b = PRF_MON_create_monitor();
  PRF_MON_start_monitor(a, "Load");
  PRF_MON_start_monitor(b, "Save");
  EXPECT_NE(SYSLOG_ask_contents().find("You are already running ipa. You can not gather stats for recursive or "
                                       "overlapping ipa runs.  Atempt to restart ignored."),
            std::string::npos);
  // Monitor b never got a profile, so its stop writes nothing and leaves a's profile running for
  // the next line to finish.
  PRF_MON_stop_monitor(b, true);
  PRF_MON_stop_monitor(a, true);
  EXPECT_FALSE(fs::exists(dir_ / "tmp" / "Save.perf_txt"));
  // With true as the second argument the profile goes to the label's file in the temporary folder
  // instead of results.ipa.
  EXPECT_EQ(read_file(dir_ / "tmp" / "Load.perf_txt"),
            "IPA results for monitor 'Load' QV 1.0 stand-in\nIPA profile\nIPA ranked list\nIPA hierarchical list\n");
  PRF_MON_delete_monitor(a);
  PRF_MON_delete_monitor(b);

  // An unlisted label records when the host's global feature record asks for it.
  DEBUG_global_feature_record_s ipa{DEBUG_FEATURE_RECORD_IPA};
  DEBUG_set_global_feature_record(&ipa);
  PRF_MON_monitor_t c = PRF_MON_create_monitor();
  PRF_MON_start_monitor(c, "Other");
  EXPECT_TRUE(DEBUG_is_ipa_monitoring());
  PRF_MON_stop_monitor(c, false);
  PRF_MON_delete_monitor(c);
}

// The results are written before the profile is over: a results file that cannot be opened leaves
// the monitor running with its profile, and a later stop writes it.
TEST_F(PerformanceMonitor, IpaResultsThatCannotBeWrittenKeepTheProfile) {
  setenv("PRF_MON_IPA_RESULTS", "Load,Save", 1);
  // This folder is never created, so opening results.ipa in it must fail at the stop.
  PRF_MON_set_ipa_output_dir((dir_ / "missing").c_str());
  PRF_MON_monitor_t m = PRF_MON_create_monitor();
  PRF_MON_start_monitor(m, "Load");
  EXPECT_EQ(internal_error_of([&] { PRF_MON_stop_monitor(m, false); }),
            "ERROR: Unable to open performance output file\n");
  EXPECT_TRUE(PRF_MON_is_monitor_running(m));
  EXPECT_TRUE(DEBUG_is_ipa_monitoring());

  // Another listed label meanwhile is told that a profile runs, and is not refused.
  PRF_MON_monitor_t other = PRF_MON_create_monitor();
  SYSLOG_clear();
  // An empty answer means that no error was raised; the overlap is only noted in the syslog.
  EXPECT_EQ(internal_error_of([&] { PRF_MON_start_monitor(other, "Save"); }), "");
  EXPECT_NE(SYSLOG_ask_contents().find("You are already running ipa."), std::string::npos);
  // The output folder is still missing here, so this stop would raise an error if it tried to
  // write a profile that belongs to m.
  PRF_MON_stop_monitor(other, false);

  // Once the folder is usable, the same stop is simply called again; the profile was kept, so
  // nothing has to be recorded anew.
  PRF_MON_set_ipa_output_dir(dir_.c_str());
  PRF_MON_stop_monitor(m, false);
  EXPECT_FALSE(PRF_MON_is_monitor_running(m));
  EXPECT_FALSE(DEBUG_is_ipa_monitoring());
  // One entry only: the failed attempt left nothing behind that the second stop would double.
  EXPECT_EQ(read_file(dir_ / "results.ipa"),
            "IPA results for monitor 'Load' QV 1.0 stand-in\nIPA profile\nIPA ranked list\nIPA hierarchical list\n");

  // The next listed label records a profile of its own.
  PRF_MON_start_monitor(other, "Save");
  EXPECT_TRUE(DEBUG_is_ipa_monitoring());
  PRF_MON_stop_monitor(other, false);
  PRF_MON_delete_monitor(other);
  PRF_MON_delete_monitor(m);
}

// With the data-management integration active and PRF_MON_ENABLE_QVMGR_DATA beginning "T" or "t",
// the first monitor switches its call counts on: they go into the line, and the system text says
// so. The decision is taken once per process.
TEST_F(PerformanceMonitor, DataManagementCallCounts) {
  struct Case {
    bool active;
    const char* value;
    bool enabled;
  } cases[] = {
      {true, "True", true}, {true, "t", true}, {true, "yes", false}, {true, nullptr, false}, {false, "TRUE", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.active ? "active " : "inactive ") + (c.value ? c.value : "unset"));
    // Without this the decision made for the first case would hold for all the others.
    PRF_MON__forget_process_state();
    QKMGR_reset_prfmon();
    // The integration state and the variable must both be set before the monitor is created,
    // because creation is when they are read.
    RTENV_set_qkmanager_active(c.active);
    if (c.value != nullptr) {
      setenv("PRF_MON_ENABLE_QVMGR_DATA", c.value, 1);
    } else {
      unsetenv("PRF_MON_ENABLE_QVMGR_DATA");
    }
    PRF_MON_monitor_t m = PRF_MON_create_monitor();
    EXPECT_EQ(QKMGR_is_prfmon_counting(), c.enabled);
    PRF_MON_options_s std_options;
    // The standard options include the call counts only when counting is on, so they are
    // initialised after the decision has been taken.
    PRF_MON_init_std_options(&std_options);
    EXPECT_EQ(std_options.pdi_soa_calls, c.enabled);
    EXPECT_EQ(std_options.sql_calls, c.enabled);

    QKMGR_count_prfmon_calls(100, 100, 100);  // before the start: not in the figures
    PRF_MON_start_monitor(m, "Pdm");
    QKMGR_count_prfmon_calls(3, 2, 1);
    // The arguments are PDI, SQL and SOA calls, which gives 3 + 4 = 7, 2 + 0 = 2 and 1 + 0 = 1.
    // The printed line puts SOA before SQL.
    QKMGR_count_prfmon_calls(4, 0, 0);
    PRF_MON_stop_monitor(m, false);
    PRF_MON_options_s o;
    PRF_MON_init_options(&o);
    o.pdi_soa_calls = o.sql_calls = true;
    PRF_MON_results_s r{};
    PRF_MON_get_monitor_results(m, &o, &r);
    SYSLOG_clear();
    PRF_MON_print_monitor(m, &o, nullptr, nullptr, false);
    std::string system =
        MACH_ask_nodename() + ", Tue Mar  5 , QV 1.0 stand-in, " + (c.active ? "QV/Manager" : "native");
    if (c.enabled) {
      EXPECT_EQ(r.pdi_calls, 7);
      EXPECT_EQ(r.sql_calls, 2);
      EXPECT_EQ(r.soa_calls, 1);
      EXPECT_EQ(SYSLOG_ask_contents(), "Pdm,\t" + system + ",\tPDI calls: 7,\tSOA calls: 1,\tSQL calls: 2\n");
    } else {
      // Counts that were asked for but not collected hold the largest int, and the print writes
      // that number instead of leaving the column out.
      EXPECT_EQ(r.pdi_calls, 2147483647);
      EXPECT_EQ(r.sql_calls, 2147483647);
      EXPECT_EQ(r.soa_calls, 2147483647);
      EXPECT_EQ(SYSLOG_ask_contents(), "Pdm,\t" + system +
                                           ",\tPDI calls: 2147483647,\tSOA calls: 2147483647,\tSQL calls: "
                                           "2147483647\n");
    }
    PRF_MON_delete_monitor(m);
  }

  // Decided once: a later change of the variable does not switch the counts on.
  PRF_MON__forget_process_state();
  QKMGR_reset_prfmon();
  RTENV_set_qkmanager_active(true);
  unsetenv("PRF_MON_ENABLE_QVMGR_DATA");
  // The decision falls here, while the variable is unset, and the second creation must not take it
  // again.
  PRF_MON_monitor_t first = PRF_MON_create_monitor();
  setenv("PRF_MON_ENABLE_QVMGR_DATA", "T", 1);
  PRF_MON_monitor_t second = PRF_MON_create_monitor();
  EXPECT_FALSE(QKMGR_is_prfmon_counting());
  PRF_MON_delete_monitor(first);
  PRF_MON_delete_monitor(second);
}

TEST_F(PerformanceMonitor, SmallDataIsRequiredWhenTheVariableIsEnabled) {
  struct Case {
    const char* value;
    bool required;
  } cases[] = {{nullptr, false}, {"1", true}, {"TRUE", true}, {"on", true}, {"0", false}, {"small", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "unset");
    if (c.value != nullptr) {
      setenv("QKII_PRINT_SMALL_PERFORMANCE_DATA", c.value, 1);
    } else {
      unsetenv("QKII_PRINT_SMALL_PERFORMANCE_DATA");
    }
    // The process state is not reset between the cases, so the differing answers show that the
    // variable is read again at each call.
    EXPECT_EQ(PRF_MON_isSmallDataRequired(), c.required);
  }
}

// The C++ Memory Area counts the host's C++ objects: a stretch that makes some grows by their
// bytes, whatever else the process allocates.
TEST_F(PerformanceMonitor, CppAreaGrowthIsTheHostsCppObjects) {
  // Deriving from CppObject is what makes the allocations of this type count in the C++ area.
  struct Record : Kora::Memory::CppObject {
    char bytes[4096];
  };
  PRF_MON_monitor_t m = PRF_MON_create_monitor();
  PRF_MON_ask_monitor_options(m)->delta_cpp_memory = true;
  PRF_MON_start_monitor(m, "Cpp");
  std::vector<std::unique_ptr<Record>> records;
  for (int i = 0; i < 3; ++i) records.push_back(std::make_unique<Record>());
  // More than 100,000 bytes from the ordinary heap, made inside the stretch, which must not show
  // in the area's growth.
  std::vector<std::string> not_the_hosts(1000, std::string(100, 'x'));
  PRF_MON_stop_monitor(m, false);
  PRF_MON_options_s o;
  PRF_MON_init_options(&o);
  o.delta_cpp_memory = true;
  PRF_MON_results_s r{};
  PRF_MON_get_monitor_results(m, &o, &r);
  // An exact comparison is possible because just the three records count, not the vector that
  // holds their pointers. sizeof covers anything the base class adds to the 4096 bytes.
  EXPECT_DOUBLE_EQ(r.delta_cpp, 3.0 * sizeof(Record) / MB);
  // The records must live until the stop; released earlier, they would cancel their own growth.
  records.clear();
  PRF_MON_delete_monitor(m);
}

// The kernel counts the calls made of it while a listed label runs; the report comes at the stop.
TEST_F(PerformanceMonitor, KernelCallReportForListedLabels) {
  // The kernel session must exist before Block() can create a body.
  StartKernelSession();
  setenv("PRF_MON_MONITOR_GEMKOR", "Boolean", 1);
  PRF_MON_monitor_t a = PRF_MON_create_monitor();
  PRF_MON_monitor_t b = PRF_MON_create_monitor();
  Block(0.01);  // before the stretch: not counted
  PRF_MON_start_monitor(a, "Boolean");
  EXPECT_TRUE(QWMON_is_call_monitor_registered());
  int body = Block(0.02);
  int body_class = 0;
  // The second counted call. Its answer does not matter, only that the kernel was asked.
  QW_ENTITY_ask_class(body, &body_class);
  // Unlike an overlapping profile, which is only noted, overlapping call monitoring raises an
  // error. Monitor a goes on counting, as its report below shows.
  EXPECT_EQ(internal_error_of([&] { PRF_MON_start_monitor(b, "Boolean"); }),
            "You are already monitoring Gemkor calls. You can not gather stats for recursive or overlapping monitors");
  // The number of reports is compared with its value before the stop, so reports from earlier
  // tests do not matter.
  int reports = QWMON_ask_reports_written();
  SYSLOG_clear();
  PRF_MON_stop_monitor(a, false);
  EXPECT_EQ(QWMON_ask_reports_written(), reports + 1);
  EXPECT_FALSE(QWMON_is_call_monitor_registered());
  EXPECT_EQ(SYSLOG_ask_contents(),
            "Gemkor call report (2 calls monitored)\n\tQW_BODY_create_solid_block: 1\n\tQW_ENTITY_ask_class: 1\n");
  // An unlisted label registers nothing.
  PRF_MON_start_monitor(b, "Blend");
  EXPECT_FALSE(QWMON_is_call_monitor_registered());
  PRF_MON_stop_monitor(b, false);
  PRF_MON_delete_monitor(a);
  PRF_MON_delete_monitor(b);
}

// Kernel statistics are the kernel's memory and parts at the time of asking.
TEST_F(PerformanceMonitor, KernelStatisticsComeFromTheKernel) {
  PRF_MON_options_s kernel;
  PRF_MON_init_options(&kernel);
  kernel.kernel_statistics = true;
  PRF_MON_monitor_t m = PRF_MON_create_monitor();
  PRF_MON_start_monitor(m, "Kernel");
  PRF_MON_results_s r{};
  // The monitor has never been stopped, but a running monitor can be asked for kernel figures.
  PRF_MON_get_monitor_results(m, &kernel, &r);
  EXPECT_EQ(r.kernel_total_memory, 0);  // no session
  EXPECT_EQ(r.kernel_part_count, 0);

  StartKernelSession();
  // Each block becomes a part of its own, which gives the count of three below.
  Block(0.01);
  Block(0.02);
  Block(0.03);
  PRF_MON_get_monitor_results(m, &kernel, &r);
  int64_t total = 0, unused = 0;
  ASSERT_EQ(QW_SESSION_ask_memory_usage(&total, &unused), 0);
  EXPECT_GT(total, 0);
  // Nothing is created between the two questions, so the kernel's own answer in bytes, divided by
  // 1048576, must match exactly.
  EXPECT_DOUBLE_EQ(r.kernel_total_memory, static_cast<double>(total) / MB);
  EXPECT_EQ(r.kernel_unused_memory, 0);
  EXPECT_EQ(r.kernel_part_count, 3);
  PRF_MON_stop_monitor(m, false);
  PRF_MON_delete_monitor(m);
}

TEST_F(PerformanceMonitor, FileSizeLines) {
  // 1535 / 1024 is just under 1.5 and gives 1 KB, while 1536 / 1024 is exactly 1.5 and gives 2 KB:
  // sizes are rounded to the nearest KB, with halves going up.
  std::ofstream(dir_ / "a.bin", std::ios::binary) << std::string(1535, 'x');
  std::ofstream(dir_ / "b.bin", std::ios::binary) << std::string(1536, 'x');
  PRF_MON_PrintFileSize((dir_ / "a.bin").c_str(), "Size", "<", ">", true);
  PRF_MON_PrintFileSize((dir_ / "b.bin").c_str(), "Size", nullptr, nullptr, false);
  // The caller's text takes the place of the whole size column.
  PRF_MON_PrintFileCustomSize("Faces: 12", "Size", nullptr, nullptr, true);
  std::string a = "<Size>,\t" + SystemText() + ",\tFile Size KB: 1\n";
  std::string b = "Size,\t" + SystemText() + ",\tFile Size KB: 2\n";
  std::string c = "Size,\t" + SystemText() + ",\tFaces: 12\n";
  EXPECT_EQ(SYSLOG_ask_contents(), a + b + c);
  // Lines a and c share the file of their label, the second added after the first. Line b was
  // printed with false and is missing here.
  EXPECT_EQ(read_file(dir_ / "tmp" / "Size.perf_txt"), a + c);
  std::string missing = (dir_ / "none").string();
  EXPECT_EQ(internal_error_of([&] { PRF_MON_PrintFileSize(missing.c_str(), "Size", nullptr, nullptr, false); }),
            "ERROR: Unable to find input file: " + missing + "\n");
}

}  // namespace
