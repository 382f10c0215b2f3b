// The performance manager: the report texts at start, stop and record on a fake clock, the kernel's
// figures, the output devices, the full memory statistics stream and misuse.
#include <gemkor/qw_body.h>
#include <gemkor/qw_monitor.h>
#include <gemkor/qw_session.h>
#include <gemkor_session.h>
#include <gtest/gtest.h>
#include <kernel/kernel_session.h>
#include <kora/error.h>
#include <kora/mach.h>
#include <kora/prfmon_host.h>
#include <kora/syslog.h>
#include <kora/timer.h>
#include <performance_manager.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>

#include "core/performance_monitor_internal.h"

using Kora::Diagnostic::PerformanceManager;

namespace {

// Bytes in a binary megabyte, the unit of the reports: 164 * MB bytes is printed as 164.000.
constexpr uint64_t MB = 1048576;

// Gives each test a new manager on a fake clock and fake process figures, so that whole report
// texts can be compared. The kernel is started only by a test that asks for it; elsewhere its
// figures are zero.
class PerformanceManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Monitor state is kept per process, so it is dropped before the manager is made. The clock,
    // the process figures and the empty outputs are also in place before the first reading.
    PRF_MON__forget_process_state();
    CLOCK_set_fake(10, 100, 0);
    SetProcess(100, 50);
    SYSLOG_clear();
    LISTING_WINDOW_clear();
    LISTING_WINDOW_close();
    manager = std::make_unique<PerformanceManager>();
    // Figures of the host's own memory managers move with every allocation: left out here.
    auto* o = manager->GetPerformanceOptions();
    o->SetBsmMemoryRequired(false);
    o->SetMaxBsmMemoryRequired(false);
    o->SetDeltaBsmMemoryRequired(false);
  }
  void TearDown() override {
    // The manager goes first: its destructor stops a monitor that is still running, and this
    // should happen while the fake clock, the fake figures and the kernel session are still there.
    manager.reset();
    CLOCK_use_system_clocks();
    SYS_set_fake_process_statistics(nullptr);
    if (session_started_) sys61();
  }
  void StartKernelSession() {
    // The variable is set only around the start of the session, so it does not leak into later
    // tests.
    setenv("QKII_SMP_ENABLE", "0", 1);
    SYS_start_gemkor_session();
    unsetenv("QKII_SMP_ENABLE");
    session_started_ = true;
  }
  bool session_started_ = false;
  static void SetProcess(uint64_t address_mb, uint64_t working_set_mb) {
    // The first field is the address space, which the reports call process memory, and the last is
    // the working set. The two between them stay zero.
    SYS_process_statistics_s p{address_mb * MB, 0, 0, working_set_mb * MB};
    SYS_set_fake_process_statistics(&p);
  }
  std::unique_ptr<PerformanceManager> manager;
};

// Only the two process figures vary. The Gemkor lines are fixed at zero because the tests that use
// this text run without a kernel session.
const char kAbsolute[] =
    "Absolute Statistics :\n"
    "\t QV Process Memory (MB)        : %s  \n"
    "\t Working Set Memory (MB)       : %s  \n"
    "\t Gemkor Total Memory (MB)      : 0.000  \n"
    "\t Gemkor Unused Memory (MB)     : 0.000  \n"
    "\t Number of Gemkor Bodies       : 0.000  \n";

// Takes the figures as text with their three decimals, so each test spells out exactly what must
// be printed.
std::string absolute(const char* process, const char* working_set) {
  char buffer[1024];
  std::snprintf(buffer, sizeof buffer, kAbsolute, process, working_set);
  return buffer;
}

TEST_F(PerformanceManagerTest, ReportsAtStartAndStop) {
  EXPECT_EQ(manager->GetPerformanceDataOutputDevice(), JA_PERFORMANCE_MANAGER_OUTPUT_LISTING_WINDOW);
  manager->StartPerformanceMonitor();
  EXPECT_TRUE(manager->IsPerformanceMonitorRunning());
  // The dash line is as long as the heading above it: 31 for "Start", 30 for "Stop". There is no
  // incremental part yet, as no stretch has been measured.
  EXPECT_EQ(LISTING_WINDOW_ask_contents(),
            "Performance Statistics at Start\n"
            "-------------------------------\n" +
                absolute("100.000", "50.000"));
  EXPECT_EQ(SYSLOG_ask_contents(), "");  // no performance line at start

  LISTING_WINDOW_clear();
  // CPU goes from 10 to 11.5, real time from 100 to 103 and process memory from 100 to 164 MB,
  // which gives the increments 1.500, 3.000 and 64.000. The working set also grows, but its delta
  // is not requested by default and has no line.
  CLOCK_advance_fake(1.5, 3);
  SetProcess(164, 60);
  manager->GetPerformanceData()->SetUserComment("Open assembly");
  manager->StopPerformanceMonitor();
  EXPECT_FALSE(manager->IsPerformanceMonitorRunning());
  EXPECT_EQ(LISTING_WINDOW_ask_contents(),
            "------------------------------\n"
            "Performance Statistics at Stop\n"
            "------------------------------\n"
            "Open assembly\n"
            "-------------\n" +
                absolute("164.000", "60.000") +
                "Incremental Statistics :\n"
                "\t Cpu Time (Sec)                : 1.500  \n"
                "\t Real Time (Sec)               : 3.000  \n"
                "\t Delta QV Process Memory (MB)  : 64.000  \n"
                "---------------------------------------------------------------------------\n");
  // The user comment follows the monitor's label with no space between them. Figures fed by the
  // fake clock and process are matched exactly, the real memory figures only by their form.
  std::regex line(
      "^Varnix PERFORMANCE: JournalPerformanceMonitorOpen assembly,\t[^\n]*, native,\tCPU: 1\\.500,\tReal: 3\\.000,"
      "\tMemory Mb: [0-9.]+,\tdelta Mb: -?[0-9.]+,\tmax Mb: [0-9.]+,\tAddr Space Mb: 164\\.000,\tVirtual Mb: "
      "0\\.000\n$");
  EXPECT_TRUE(std::regex_search(SYSLOG_ask_contents(), line)) << SYSLOG_ask_contents();
  EXPECT_DOUBLE_EQ(manager->GetPerformanceData()->GetDeltaCpuTime(), 1.5);
  EXPECT_DOUBLE_EQ(manager->GetPerformanceData()->GetDeltaQvProcessMemory(), 64);
}

TEST_F(PerformanceManagerTest, RecordReportsAndRunsOn) {
  manager->SetPerformanceDataOutputDevice(JA_PERFORMANCE_MANAGER_OUTPUT_SYSLOG);
  manager->StartPerformanceMonitor();
  // Drops the start report, which went to the same log, so that the log begins with the record's
  // own text.
  SYSLOG_clear();
  CLOCK_advance_fake(2, 4);
  manager->RecordPerformance();
  EXPECT_TRUE(manager->IsPerformanceMonitorRunning());
  std::string log = SYSLOG_ask_contents();
  // rfind with position 0 succeeds only if the log begins with the text, so this checks the
  // beginning and leaves the later lines open.
  EXPECT_EQ(log.rfind("------------------------------\nCurrent Performance Statistics\n"
                      "------------------------------\n" +
                          absolute("100.000", "50.000") +
                          "Incremental Statistics :\n\t Cpu Time (Sec)                : 2.000  \n",
                      0),
            0u)
      << log;
  EXPECT_NE(log.find("Varnix PERFORMANCE: JournalPerformanceMonitor,\t"), std::string::npos);
  // This run of dashes is longer than the 30 under the heading, so it would match only the closing
  // line of a stop report, which a record must not print.
  EXPECT_EQ(log.find("-----------------------------------------------------------"), std::string::npos);
  // The second stretch starts from the record.
  CLOCK_advance_fake(1, 1);
  manager->StopPerformanceMonitor();
  // Three CPU seconds have passed since the start, but the record took a new base after two, so
  // the delta is 1.
  EXPECT_DOUBLE_EQ(manager->GetPerformanceData()->GetDeltaCpuTime(), 1);
}

TEST_F(PerformanceManagerTest, NoOutputDeviceStillWritesTheStatisticsStream) {
  manager->SetPerformanceDataOutputDevice(JA_PERFORMANCE_MANAGER_OUTPUT_NONE);
  std::unique_ptr<FILE, int (*)(FILE*)> stream(std::tmpfile(), &std::fclose);
  // The statistics stream is independent of the output device: the full memory statistics are
  // written to it at start and stop even though the device prints nothing.
  manager->GetPerformanceOptions()->SetAllStatisticsOutputFile(stream.get());
  manager->StartPerformanceMonitor();
  manager->StopPerformanceMonitor();
  EXPECT_EQ(LISTING_WINDOW_ask_contents(), "");
  EXPECT_EQ(manager->PrintToDevice("%s", "x"), 0);
  // The stream was last written, and C requires a repositioning call between writing and reading
  // the same stream.
  std::rewind(stream.get());
  std::string text;
  char buffer[4096];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, stream.get())) text.append(buffer, n);
  size_t start = text.find("============== Start of statistics when starting monitoring ========\n\n");
  size_t end = text.find("============== End of statistics when starting monitoring ========\n\n");
  size_t finish = text.find("============== Start of statistics when finishing monitoring ========\n\n");
  ASSERT_NE(start, std::string::npos);
  ASSERT_NE(end, std::string::npos);
  ASSERT_NE(finish, std::string::npos);
  // The block written at the start must be closed before the one written at the finish begins.
  EXPECT_LT(start, end);
  EXPECT_LT(end, finish);
  EXPECT_NE(text.find("Terse Memory Stats"), std::string::npos);
  EXPECT_NE(text.find("============== End of statistics when finishing monitoring ========\n\n"), std::string::npos);
  // The stream is closed at the end of this test, before TearDown destroys the manager, so the
  // manager must not keep the pointer.
  manager->GetPerformanceOptions()->SetAllStatisticsOutputFile(nullptr);
}

TEST_F(PerformanceManagerTest, DevicesDashLinesAndOptions) {
  // The result is the number of characters of the formatted text: 0 for an empty one, 3 for "ab7".
  // The newline added in the listing window is not counted, and the empty text adds no line.
  EXPECT_EQ(manager->PrintToDevice("%s", ""), 0);
  EXPECT_EQ(manager->PrintToDevice("ab%d", 7), 3);
  EXPECT_TRUE(LISTING_WINDOW_is_open());
  EXPECT_EQ(LISTING_WINDOW_ask_contents(), "ab7\n");
  // A device value made by a cast is accepted, but nothing is printed and the result is 0 instead
  // of 2.
  manager->SetPerformanceDataOutputDevice(static_cast<JA_PERFORMANCE_MANAGER_output_device>(2));
  EXPECT_EQ(manager->PrintToDevice("ab"), 0);

  // A comment longer than the widest dash line is underlined by 83 dashes.
  manager->SetPerformanceDataOutputDevice(JA_PERFORMANCE_MANAGER_OUTPUT_LISTING_WINDOW);
  LISTING_WINDOW_clear();
  std::string comment(90, 'c');
  manager->GetPerformanceData()->SetUserComment(comment.c_str());
  // An unknown action changes only the heading; the comment and the absolute statistics follow as
  // usual. No monitor has to be running for printing.
  manager->PrintPerformanceData(static_cast<Kora::Diagnostic::MonitoringAction>(7));
  EXPECT_EQ(LISTING_WINDOW_ask_contents().rfind("Invalid monitoring option\n-------------------------\n" + comment +
                                                    "\n" + std::string(83, '-') + "\nAbsolute Statistics :\n",
                                                0),
            0u);

  PerformanceManager::PerformanceOptions options;
  // Negative tolerances are stored as 0, so -3 reads back as 0, while 4 is kept.
  options.SetMinAbsTimeValidationTol(-3);
  options.SetMinAbsMemoryValidationTol(4);
  EXPECT_EQ(options.GetMinAbsTimeValidationTol(), 0);
  EXPECT_EQ(options.GetMinAbsMemoryValidationTol(), 4);
  EXPECT_TRUE(options.IsCpuTimeRequired());
  EXPECT_FALSE(options.IsDeltaWorkingSetMemoryRequired());
  EXPECT_EQ(options.GetCpuTimeValidationTol(), 10);
  EXPECT_EQ(options.GetGemkorMemoryTol(), 5);

  PerformanceManager::PerformanceData copy = *manager->GetPerformanceData();
  manager->GetPerformanceData()->SetUserComment(nullptr);
  EXPECT_EQ(copy.GetUserComment(), comment);  // the copy keeps its own text
}

// The kernel's figures are read from the running kernel at every reading.
TEST_F(PerformanceManagerTest, GemkorFiguresAreTheKernels) {
  StartKernelSession();
  // The two blocks are never deleted, so the kernel must report two bodies.
  for (double size : {0.01, 0.02}) {
    QW_AXIS2_sf_s frame{{{size, 0, 0}}, {{0, 0, 1}}, {{1, 0, 0}}};
    int body = 0;
    ASSERT_EQ(QW_BODY_create_solid_block(size, size, size, &frame, &body), 0);
  }
  int64_t total = 0, unused = 0;
  // The kernel is asked directly just before the start, with no kernel work in between, so the
  // manager's reading can be compared exactly. The check for a total above zero keeps the
  // comparison from passing on two zeros.
  ASSERT_EQ(QW_SESSION_ask_memory_usage(&total, &unused), 0);
  ASSERT_GT(total, 0);
  manager->StartPerformanceMonitor();
  auto* data = manager->GetPerformanceData();
  EXPECT_DOUBLE_EQ(data->GetTotalGemkorMemory(), static_cast<double>(total) / MB);
  EXPECT_EQ(data->GetUnusedGemkorMemory(), 0);
  EXPECT_EQ(data->GetGemkorBodyCount(), 2);
  char total_line[128];
  // Formats the kernel's own total to the same three decimals as the report, because its value is
  // not known beforehand.
  std::snprintf(total_line, sizeof total_line, "\t Gemkor Total Memory (MB)      : %.3f  \n",
                static_cast<double>(total) / MB);
  std::string listing = LISTING_WINDOW_ask_contents();
  EXPECT_NE(listing.find(total_line), std::string::npos) << listing;
  EXPECT_NE(listing.find("\t Number of Gemkor Bodies       : 2.000  \n"), std::string::npos) << listing;
  manager->StopPerformanceMonitor();
}

// The manager and its records are C++ objects of the host: a stretch that makes one more manager
// grows the C++ Memory Area by exactly their bytes.
TEST_F(PerformanceManagerTest, DeltaCppIsTheHostsCppObjects) {
  // This figure is not requested by default; the stop report in the first test has no line for it.
  manager->GetPerformanceOptions()->SetDeltaCppMemoryRequired(true);
  manager->StartPerformanceMonitor();
  // Making a manager also makes its data and options records, hence the sum of three sizes. It
  // must live until after the stop, or the growth would be gone again.
  auto another = std::make_unique<PerformanceManager>();
  manager->StopPerformanceMonitor();
  EXPECT_DOUBLE_EQ(manager->GetPerformanceData()->GetDeltaCppMemory(),
                   static_cast<double>(sizeof(PerformanceManager) + sizeof(PerformanceManager::PerformanceData) +
                                       sizeof(PerformanceManager::PerformanceOptions)) /
                       MB);
  // The growth is too small for three decimals: anything under 0.0005 MB, about 524 bytes, prints
  // as 0.000. The exact value is therefore checked on the data above.
  EXPECT_NE(LISTING_WINDOW_ask_contents().find("\t Delta C++ Memory (MB)         : 0.000  \n"), std::string::npos);
}

TEST_F(PerformanceManagerTest, MisuseRaisesTheMonitorsErrors) {
  try {
    manager->StopPerformanceMonitor();
    FAIL();
  } catch (const Kora::Error::Exception& e) {
    EXPECT_EQ(e.askMessage(), "You can not stop monitor it is not running");
  }
  // The error leaves StopPerformanceMonitor before it prints, so the window stays empty.
  EXPECT_EQ(LISTING_WINDOW_ask_contents(), "");

  // The label of the manager's monitor asks for the kernel's call report and an IPA profile, so
  // that stopping it shows.
  char pattern[] = "/tmp/prf_manager_test_XXXXXX";
  // mkdtemp writes the final name over the X characters, so the pattern has to be a writable array
  // and not a pointer to a literal.
  const std::filesystem::path dir = mkdtemp(pattern);
  // Both variables name the monitor's label and are set before the start, which is when the call
  // report and the profile are switched on.
  setenv("PRF_MON_MONITOR_GEMKOR", "JournalPerformanceMonitor", 1);
  setenv("PRF_MON_IPA_RESULTS", "JournalPerformanceMonitor", 1);
  PRF_MON_set_ipa_output_dir(dir.c_str());
  manager->StartPerformanceMonitor();
  EXPECT_TRUE(QWMON_is_call_monitor_registered());
  EXPECT_TRUE(DEBUG_is_ipa_monitoring());
  LISTING_WINDOW_clear();
  try {
    manager->StartPerformanceMonitor();
    FAIL();
  } catch (const Kora::Error::Exception& e) {
    EXPECT_EQ(e.askMessage(), "Can not start monitor it is already running");
  }
  EXPECT_EQ(LISTING_WINDOW_ask_contents(), "");  // the update and the printing are skipped
  // The refused second start leaves the first monitor running, so the destructor below still has
  // something to stop.
  EXPECT_TRUE(manager->IsPerformanceMonitorRunning());

  // Destruction stops the running monitor (not to a file) and deletes it.
  const int monitors = PRF_MON__ask_monitor_count();
  const int reports = QWMON_ask_reports_written();
  manager.reset();
  EXPECT_EQ(PRF_MON__ask_monitor_count(), monitors - 1);
  EXPECT_EQ(QWMON_ask_reports_written(), reports + 1);
  EXPECT_FALSE(QWMON_is_call_monitor_registered());
  EXPECT_FALSE(DEBUG_is_ipa_monitoring());
  // The profile's results are written when the monitor stops, so the file is read only after the
  // manager is gone.
  std::ifstream results(dir / "results.ipa");
  std::stringstream text;
  text << results.rdbuf();
  EXPECT_EQ(text.str(),
            "IPA results for monitor 'JournalPerformanceMonitor' QV 1.0 stand-in\nIPA profile\nIPA ranked list\n"
            "IPA hierarchical list\n");

  unsetenv("PRF_MON_MONITOR_GEMKOR");
  unsetenv("PRF_MON_IPA_RESULTS");
  // The output directory is reset before it is deleted, so that no later monitor is pointed at a
  // missing path.
  PRF_MON_set_ipa_output_dir(nullptr);
  PRF_MON__forget_process_state();
  std::filesystem::remove_all(dir);
}

}  // namespace
