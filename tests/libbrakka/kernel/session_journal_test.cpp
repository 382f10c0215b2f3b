// The kernel journal: asked for through QKII_GEMKOR_JOURNAL (deleted at stop) or the "JOU"
// command-line switch (kept).
#include <string>
#include <vector>

#include "session_fixture.h"
#include "support/kernel_tmp_dir.h"

namespace {

class SessionJournalTest : public KernelSessionTest {
 protected:
  std::vector<std::string> Files() const { return dir_.Files(); }

  KernelTmpDir dir_;
};

TEST_F(SessionJournalTest, EnvironmentJournalIsWrittenAndDeletedAtStop) {
  setenv("QKII_GEMKOR_JOURNAL", "1", 1);
  SYS_start_gemkor_session();
  EXPECT_TRUE(MODL_ask_journal_on());
  EXPECT_EQ(qgwrld.journal_flag, 0);
  EXPECT_NE(qgwrld.journal_spec_length, 0);
  ASSERT_EQ(Files().size(), 1u);
  sys61();
  EXPECT_TRUE(Files().empty());
  EXPECT_EQ(SYSLOG_ask_contents().find("QXSTOP:"), std::string::npos) << SYSLOG_ask_contents();
}

TEST_F(SessionJournalTest, RestartedSessionJournalsIntoTheSameName) {
  setenv("QKII_GEMKOR_JOURNAL", "1", 1);
  SYS_start_gemkor_session();
  const std::string name = qgwrld.journal_spec;
  const std::vector<std::string> files = Files();
  ASSERT_TRUE(FR_QGMARK_restart_session());
  EXPECT_EQ(qgwrld.journal_spec, name);
  EXPECT_EQ(Files(), files);
}

class SessionJournalValueTest : public SessionJournalTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SessionJournalValueTest, OnlyExactlyOneJournals) {
  setenv("QKII_GEMKOR_JOURNAL", GetParam(), 1);
  SYS_start_gemkor_session();
  EXPECT_FALSE(MODL_ask_journal_on());
  EXPECT_EQ(qgwrld.journal_spec_length, 0);
  EXPECT_TRUE(Files().empty());
}

INSTANTIATE_TEST_SUITE_P(Values, SessionJournalValueTest, ::testing::Values("11", "1 ", "0", ""));

TEST_F(SessionJournalTest, SwitchJournalRemainsAfterStop) {
  ARG_set_switch("JOU", true);
  SYS_start_gemkor_session();
  EXPECT_TRUE(MODL_ask_journal_on());
  EXPECT_EQ(qgwrld.journal_flag, 1);
  ASSERT_EQ(Files().size(), 1u);
  sys61();
  EXPECT_EQ(qgwrld.journal_flag, 0);
  EXPECT_EQ(Files().size(), 1u);
}

TEST_F(SessionJournalTest, SwitchValueNamesTheJournal) {
  const std::string requested = dir_.path() + "/my_journal";
  ARG_set_switch_value("JOU", requested.c_str());
  SYS_start_gemkor_session();
  ASSERT_EQ(Files().size(), 1u);
  EXPECT_EQ(Files()[0].rfind("my_journal", 0), 0u) << Files()[0];
  sys61();
  EXPECT_EQ(Files().size(), 1u);
}

}  // namespace
