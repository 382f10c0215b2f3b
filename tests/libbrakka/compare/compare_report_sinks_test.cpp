// The comparison's text log and report sinks: files, standard output and the system log, the
// test-environment switches, and files closed when replaced or closed.
#include <gtest/gtest.h>
#include <kora/syslog.h>
#include <qy_report.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using Kora::QY::MsgList;
using Kora::QY::Report;

// An unopenable path gives an empty string instead of an error, so a comparison with "" holds for
// an empty file and for an absent one alike.
std::string Read(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Counts the entries of /proc/self/fd, which is specific to Linux. The directory being iterated
// holds a descriptor of its own and is counted too, so the number means something only when
// compared with another call's.
size_t OpenDescriptors() {
  size_t n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

// MsgList and Report are singletons, so a file name or switch set by one test would still hold in
// the next one; TearDown puts both back. The process id in the folder name keeps test processes
// running side by side apart.
class ReportSinksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("qy_sinks_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    SYSLOG_clear();
  }
  void TearDown() override {
    MsgList* log = MsgList::getInstance();
    // The switches go off before the file names are reset: with the test environment on, a null
    // file name selects the system log instead of standard output.
    log->SetIsInUft(false, false);
    log->SetInDevelopmentEnvironment(false);
    log->setFileName(nullptr);
    Report::getInstance()->setFileName(nullptr);
    SYSLOG_clear();
    std::error_code ignored;
    // Runs after both sinks have let go of their files. The error_code overload keeps a failed
    // removal from throwing out of TearDown.
    std::filesystem::remove_all(dir_, ignored);
  }
  std::string Path(const char* leaf) const { return (dir_ / leaf).string(); }
  std::filesystem::path dir_;
};

TEST_F(ReportSinksTest, LogWritesItsFileAndAfterClosingStandardOutput) {
  MsgList* log = MsgList::getInstance();
  log->setFileName(Path("a.log").c_str());
  EXPECT_EQ(log->FileName(), Path("a.log"));
  log->printf("Bodies to process: %d\n", 3);
  EXPECT_EQ(Read(Path("a.log")), "Bodies to process: 3\n");  // flushed at once

  // Closing does not disable the log. Later lines go to standard output and the closed file keeps
  // what it had.
  log->CloseFileHandle();
  testing::internal::CaptureStdout();
  log->printf("after %s\n", "close");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "after close\n");
  EXPECT_EQ(Read(Path("a.log")), "Bodies to process: 3\n");
  log->CloseFileHandle();  // nothing open: closes nothing
  EXPECT_TRUE(SYSLOG_ask_contents().empty());
}

TEST_F(ReportSinksTest, ANewFileNameClosesTheFileBefore) {
  MsgList* log = MsgList::getInstance();
  Report* report = Report::getInstance();
  log->setFileName(Path("first.log").c_str());
  report->setFileName(Path("first.xml").c_str());
  // The baseline already holds one open log file and one open report file. Each of the five rounds
  // replaces both, so a descriptor kept per replacement would raise the count by ten.
  const size_t open = OpenDescriptors();
  report->printf("<Report>\n");
  for (int i = 0; i < 5; ++i) {
    log->setFileName(Path(("next" + std::to_string(i) + ".log").c_str()).c_str());
    report->setFileName(Path(("next" + std::to_string(i) + ".xml").c_str()).c_str());
  }
  EXPECT_EQ(OpenDescriptors(), open);
  // The report is not flushed per line: its text is complete once its file was closed.
  EXPECT_EQ(Read(Path("first.xml")), "<Report>\n");
}

TEST_F(ReportSinksTest, ReportWritesUntilClosedThenStandardOutput) {
  Report* report = Report::getInstance();
  report->setFileName(Path("r.xml").c_str());
  report->printf("<Datatype type=\"%s\">\n", "Body");
  report->Close();
  EXPECT_EQ(Read(Path("r.xml")), "<Datatype type=\"Body\">\n");
  testing::internal::CaptureStdout();
  report->printf("late\n");
  report->Close();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "late\n");
  EXPECT_EQ(Read(Path("r.xml")), "<Datatype type=\"Body\">\n");
}

TEST_F(ReportSinksTest, UnwritableFilesFallBackToStandardOutput) {
  // The parent folder is never created and opening a file for writing does not create one, so both
  // sinks fail to open it.
  const std::string bad = Path("no_such_folder/x.out");
  MsgList::getInstance()->setFileName(bad.c_str());
  Report::getInstance()->setFileName(bad.c_str());
  testing::internal::CaptureStdout();
  MsgList::getInstance()->printf("log ");
  Report::getInstance()->printf("report");
  fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "log report");
  EXPECT_FALSE(std::filesystem::exists(bad));
}

TEST_F(ReportSinksTest, TestEnvironmentWritesTheSystemLogAndEchoesToBoth) {
  MsgList* log = MsgList::getInstance();
  log->setFileName(Path("uft.log").c_str());
  // The switch takes effect at once, without another setFileName: the next line already goes to
  // the system log. The second argument adds the echo to standard output, as the (true, true) step
  // below shows.
  log->SetIsInUft(true, false);
  EXPECT_TRUE(log->IsInDevelopmentEnvironment());
  // While the test environment is on, the development answer stays true whatever this setter is
  // given.
  log->SetInDevelopmentEnvironment(false);
  EXPECT_TRUE(log->IsInDevelopmentEnvironment());

  testing::internal::CaptureStdout();
  log->printf("to the log %d\n", 1);
  log->CloseFileHandle();  // the system log is not closed
  log->printf("still the log\n");
  log->setFileName(nullptr);
  log->printf("default of the test environment\n");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(SYSLOG_ask_contents(), "to the log 1\nstill the log\ndefault of the test environment\n");
  // The file given before was finished when the log moved to the system log.
  EXPECT_EQ(Read(Path("uft.log")), "");

  SYSLOG_clear();
  log->SetIsInUft(true, true);
  log->setFileName(nullptr);
  testing::internal::CaptureStdout();
  log->printf("both\n");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "both\n");
  EXPECT_EQ(SYSLOG_ask_contents(), "both\n");

  // With the test environment off again, the development setter alone decides the answer.
  log->SetIsInUft(false, false);
  log->SetInDevelopmentEnvironment(false);
  EXPECT_FALSE(log->IsInDevelopmentEnvironment());
  log->SetInDevelopmentEnvironment(true);
  EXPECT_TRUE(log->IsInDevelopmentEnvironment());
}

}  // namespace
