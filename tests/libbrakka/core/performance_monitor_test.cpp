// Performance monitors: the exact performance-file line of a monitored stretch on a fake clock,
// misuse, label lists for the IPA profile and the kernel call report, and safe file names.
#include <gtest/gtest.h>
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
#include <regex>
#include <sstream>
#include <string>

#include "core/performance_monitor_internal.h"

namespace fs = std::filesystem;

namespace {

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
    return e.askCode() == ERROR_CODE_INTERNAL || e.askCode() == ERROR_CODE_ASSERTION ? e.askMessage() : "other error";
  }
  return "";
}

std::time_t local_time(int year, int month, int day) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = 12;
  t.tm_isdst = -1;
  return std::mktime(&t);
}

class PerformanceMonitor : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/prf_mon_test_XXXXXX";
    dir_ = mkdtemp(pattern);
    SYS_set_debug_tmp_dir((dir_ / "tmp").c_str());
    fs::create_directories(dir_ / "tmp");
    for (const char* v : {"PRF_MON_IPA_RESULTS", "PRF_MON_MONITOR_GEMKOR"}) unsetenv(v);
    PRF_MON__forget_process_state();
    CLOCK_set_fake(100.0, 1000.0, local_time(2024, 3, 5));
    SetProcess(100, 200, 0, 50);
    SYSLOG_clear();
  }
  void TearDown() override {
    CLOCK_use_system_clocks();
    SYS_set_fake_process_statistics(nullptr);
    SYS_set_debug_tmp_dir(nullptr);
    DEBUG_set_global_feature_record(nullptr);
    PRF_MON_set_ipa_output_dir(nullptr);
    if (QWMON_is_call_monitor_registered()) QWMON_unregister_call_monitor();
    PRF_MON__forget_process_state();
    MACH__checking_level = 0;
    fs::remove_all(dir_);
  }
  static void SetProcess(uint64_t address_mb, uint64_t virtual_mb, uint64_t image_max_mb, uint64_t working_set_mb) {
    SYS_process_statistics_s p{address_mb * MB, virtual_mb * MB, image_max_mb * MB, working_set_mb * MB};
    SYS_set_fake_process_statistics(&p);
  }
  static std::string SystemText() { return MACH_ask_nodename() + ", Tue Mar  5 , QV 1.0 stand-in, native"; }
  // Time and process figures only: the host's own memory figures move with every allocation.
  static PRF_MON_options_s TimeAndProcess() {
    PRF_MON_options_s o;
    PRF_MON_init_options(&o);
    o.cpu_time = o.real_time = o.address_space = o.virtual_memory = o.image_max = o.working_set = true;
    o.delta_working_set = true;
    return o;
  }
  fs::path dir_;
};

TEST_F(PerformanceMonitor, ExactPerformanceFileLineOfAMonitoredStretch) {
  PRF_MON_monitor_t m = PRF_MON_create_monitor();
  PRF_MON_ask_monitor_options(m)->working_set = true;
  PRF_MON_ask_monitor_options(m)->delta_working_set = true;
  PRF_MON_start_monitor(m, "Open.Part");  // a full stop is allowed
  EXPECT_TRUE(PRF_MON_is_monitor_running(m));
  CLOCK_advance_fake(1.25, 2.5);
  SetProcess(164, 232, 300, 82);
  PRF_MON_stop_monitor(m, false);
  PRF_MON_options_s o = TimeAndProcess();
  PRF_MON_print_monitor(m, &o, "QA ", " #1", true);

  std::string line = "QA Open.Part #1,\t" + SystemText() +
                     ",\tCPU: 1.250,\tReal: 2.500,\tAddr Space Mb: 164.000,\tVirtual Mb: 232.000"
                     ",\tImage max Mb: 300.000,\tWorking Set Mb: 82.000,\tDelta Working Set Mb: 32.000";
  EXPECT_EQ(read_file(dir_ / "tmp" / "Open.Part.perf_txt"), line + "\n");
  EXPECT_EQ(SYSLOG_ask_contents(), line + "\n");

  // Printed results cannot be printed again until the monitor has run again.
  EXPECT_EQ(internal_error_of([&] { PRF_MON_print_monitor(m, &o, nullptr, nullptr, false); }),
            "You have already printed these results to the file");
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
  EXPECT_EQ(internal_error_of([&] { PRF_MON_get_monitor_results(m, &all, &r); }), "You have no results to fetch");
  EXPECT_TRUE(std::isinf(r.cpu) && std::isinf(r.working_set));
  EXPECT_EQ(r.pdi_calls, 2147483647);
  EXPECT_EQ(r.delta_cpp, 0);

  PRF_MON_ask_monitor_options(m)->delta_cpp_memory = true;
  PRF_MON_start_monitor(m, "Run");
  PRF_MON_stop_monitor(m, false);
  PRF_MON_start_monitor(m, "Run");
  SetProcess(150, 200, 0, 50);
  void* block = SM_alloc_in_area(SM_ask_cpp_area(), 3 * MB);
  CLOCK_advance_fake(2, 4);
  PRF_MON_options_s o = TimeAndProcess();
  o.delta_cpp_memory = true;
  PRF_MON_get_monitor_results(m, &o, &r);
  EXPECT_DOUBLE_EQ(r.cpu, 2);
  EXPECT_DOUBLE_EQ(r.address_space, 150);  // process values are current
  EXPECT_LT(r.delta_cpp, 1.0);             // area values are those of the last start and stop
  EXPECT_DOUBLE_EQ(PRF_MON_get_delta_process_memory(m), 50);
  PRF_MON_stop_monitor(m, false);
  PRF_MON_get_monitor_results(m, &o, &r);
  EXPECT_GE(r.delta_cpp, 3.0);
  SM_free(block);
  PRF_MON_delete_monitor(m);
}

TEST_F(PerformanceMonitor, Misuse) {
  PRF_MON_monitor_t m = PRF_MON_create_monitor();
  EXPECT_EQ(internal_error_of([&] { PRF_MON_start_monitor(m, "a/b"); }),
            "Can not have labels with colons, commas or slash 'a/b'");
  EXPECT_EQ(internal_error_of([&] { PRF_MON_start_monitor(m, "a:b"); }),
            "Can not have labels with colons, commas or slash 'a:b'");
  EXPECT_EQ(internal_error_of([&] { PRF_MON_start_monitor(m, nullptr); }), "Can not start monitor bad parameters");
  PRF_MON_options_s o = TimeAndProcess();
  EXPECT_EQ(internal_error_of([&] { PRF_MON_print_monitor(m, &o, nullptr, nullptr, false); }),
            "You have not run this monitor yet");
  EXPECT_EQ(internal_error_of([&] { PRF_MON_stop_monitor(m, false); }), "You can not stop monitor it is not running");
  PRF_MON_start_monitor(m, "x");
  EXPECT_EQ(internal_error_of([&] { PRF_MON_start_monitor(m, "x"); }), "Can not start monitor it is already running");
  EXPECT_EQ(internal_error_of([&] { PRF_MON_print_monitor(m, &o, nullptr, nullptr, false); }),
            "You can not print results while the monitor is running");
  EXPECT_EQ(internal_error_of([&] { PRF_MON_delete_monitor(m); }), "You can not delete a running monitor");
  PRF_MON_stop_monitor(m, false);

  MACH__checking_level = 1;
  EXPECT_EQ(internal_error_of([] { PRF_MON_start_monitor(nullptr, "x"); }), "Assertion failed: monitor != NULL");
  int unlisted = 0;
  EXPECT_EQ(internal_error_of([&] { PRF_MON_delete_monitor(reinterpret_cast<PRF_MON_monitor_t>(&unlisted)); }),
            "Assertion failed: i < num_monitors");
  PRF_MON_delete_monitor(m);
  EXPECT_EQ(internal_error_of([&] { PRF_MON_delete_monitor(reinterpret_cast<PRF_MON_monitor_t>(&unlisted)); }),
            "Assertion failed: num_monitors > 0");
}

TEST_F(PerformanceMonitor, LabelBecomesASafeLeafFileName) {
  // Backslashes and parent references are not refused as labels but must not leave the folder.
  const char* labels[] = {"..\\..\\escaped", "..", "a..b\\c"};
  for (const char* label : labels) {
    SCOPED_TRACE(label);
    std::string path = PRF_MON__perf_file_path(label);
    fs::path p(path);
    EXPECT_EQ(p.parent_path(), dir_ / "tmp");
    std::string leaf = p.filename().string();
    EXPECT_EQ(leaf.find(".."), std::string::npos);
    EXPECT_EQ(leaf.find('\\'), std::string::npos);
    PRF_MON_monitor_t m = PRF_MON_create_monitor();
    PRF_MON_start_monitor(m, label);
    PRF_MON_stop_monitor(m, false);
    PRF_MON_options_s o = TimeAndProcess();
    PRF_MON_print_monitor(m, &o, nullptr, nullptr, true);
    EXPECT_TRUE(fs::exists(p));
    PRF_MON_delete_monitor(m);
  }
  EXPECT_FALSE(fs::exists(dir_ / "escaped.perf_txt"));
  EXPECT_FALSE(fs::exists(fs::path("/tmp") / "escaped.perf_txt"));
}

TEST_F(PerformanceMonitor, IpaProfilesForListedLabels) {
  setenv("PRF_MON_IPA_RESULTS", "Load,Save", 1);
  PRF_MON_set_ipa_output_dir(dir_.c_str());
  for (const char* label : {"Load", "Save", "LoadSave"}) {
    PRF_MON_monitor_t m = PRF_MON_create_monitor();
    PRF_MON_start_monitor(m, label);
    EXPECT_EQ(DEBUG_is_ipa_monitoring(), std::string(label) != "LoadSave") << label;
    PRF_MON_stop_monitor(m, false);
    EXPECT_FALSE(DEBUG_is_ipa_monitoring());
    PRF_MON_delete_monitor(m);
  }
  EXPECT_EQ(read_file(dir_ / "results.ipa"),
            "IPA results for monitor 'Load' QV 1.0\nIPA profile\nIPA ranked list\nIPA hierarchical list\n"
            "IPA results for monitor 'Save' QV 1.0\nIPA profile\nIPA ranked list\nIPA hierarchical list\n");

  // Overlapping profiles: the second is refused with a note; to-file goes to the label's file.
  PRF_MON_monitor_t a = PRF_MON_create_monitor();
  PRF_MON_monitor_t b = PRF_MON_create_monitor();
  PRF_MON_start_monitor(a, "Load");
  PRF_MON_start_monitor(b, "Save");
  EXPECT_NE(SYSLOG_ask_contents().find("You are already running ipa. You can not gather stats for recursive or "
                                       "overlapping ipa runs.  Atempt to restart ignored."),
            std::string::npos);
  PRF_MON_stop_monitor(b, true);
  PRF_MON_stop_monitor(a, true);
  EXPECT_FALSE(fs::exists(dir_ / "tmp" / "Save.perf_txt"));
  EXPECT_EQ(read_file(dir_ / "tmp" / "Load.perf_txt"),
            "IPA results for monitor 'Load' QV 1.0\nIPA profile\nIPA ranked list\nIPA hierarchical list\n");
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

TEST_F(PerformanceMonitor, KernelCallReportForListedLabels) {
  setenv("PRF_MON_MONITOR_GEMKOR", "Boolean", 1);
  PRF_MON_monitor_t a = PRF_MON_create_monitor();
  PRF_MON_monitor_t b = PRF_MON_create_monitor();
  PRF_MON_start_monitor(a, "Boolean");
  EXPECT_TRUE(QWMON_is_call_monitor_registered());
  QWMON_count_call();
  EXPECT_EQ(internal_error_of([&] { PRF_MON_start_monitor(b, "Boolean"); }),
            "You are already monitoring Gemkor calls. You can not gather stats for recursive or overlapping monitors");
  int reports = QWMON_ask_reports_written();
  PRF_MON_stop_monitor(a, false);
  EXPECT_EQ(QWMON_ask_reports_written(), reports + 1);
  EXPECT_FALSE(QWMON_is_call_monitor_registered());
  EXPECT_NE(SYSLOG_ask_contents().find("Gemkor call report (1 calls monitored)\n"), std::string::npos);
  PRF_MON_delete_monitor(a);
  PRF_MON_delete_monitor(b);
}

TEST_F(PerformanceMonitor, FileSizeLines) {
  std::ofstream(dir_ / "a.bin", std::ios::binary) << std::string(1535, 'x');
  std::ofstream(dir_ / "b.bin", std::ios::binary) << std::string(1536, 'x');
  PRF_MON_PrintFileSize((dir_ / "a.bin").c_str(), "Size", "<", ">", true);
  PRF_MON_PrintFileSize((dir_ / "b.bin").c_str(), "Size", nullptr, nullptr, false);
  PRF_MON_PrintFileCustomSize("Faces: 12", "Size", nullptr, nullptr, true);
  std::string a = "<Size>,\t" + SystemText() + ",\tFile Size KB: 1\n";
  std::string b = "Size,\t" + SystemText() + ",\tFile Size KB: 2\n";
  std::string c = "Size,\t" + SystemText() + ",\tFaces: 12\n";
  EXPECT_EQ(SYSLOG_ask_contents(), a + b + c);
  EXPECT_EQ(read_file(dir_ / "tmp" / "Size.perf_txt"), a + c);
  std::string missing = (dir_ / "none").string();
  EXPECT_EQ(internal_error_of([&] { PRF_MON_PrintFileSize(missing.c_str(), "Size", nullptr, nullptr, false); }),
            "ERROR: Unable to find input file: " + missing + "\n");
}

}  // namespace
