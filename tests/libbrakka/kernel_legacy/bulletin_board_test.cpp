// Bulletin-board runs of the older kernel interface: the recording mode by flag, the information
// tokens by interface parameter 3, the event lists per class, and the undo partition that is
// current again afterwards, also when a kernel failure is raised on the way.
#include <gemkor/ki.h>
#include <gemkor/qw_debug.h>
#include <gemkor/qw_monitor.h>
#include <gemkor_session.h>
#include <gtest/gtest.h>
#include <kernel/legacy/legacy_session.h>
#include <kora/error.h>
#include <kora/legacy_errors.h>
#include <kora/undo_qg.h>
#include <qxerr.h>

#include <vector>

#include "support/queries_fixture.h"

namespace {

class BulletinBoardTest : public QueriesFixture {
 protected:
  void SetUp() override {
    QueriesFixture::SetUp();
    saved_partition_ = UNDO_QG_ask_current_partition();
    SetParameter3(0);
  }
  void TearDown() override {
    SetParameter3(0);
    UNDO_QG_set_current_partition(saved_partition_);
    QueriesFixture::TearDown();
  }
  static void SetParameter3(int value) {
    const int parameter = 3;
    const double real = 0.0;
    int ifail = -1;
    seintp(&parameter, &value, &real, &ifail);
    ASSERT_EQ(ifail, 0);
  }
  int saved_partition_ = 0;
};

TEST_F(BulletinBoardTest, FlagChoosesTheRecordingMode) {
  struct Case {
    int flag;
    int mode;
  };
  for (const Case& c : {Case{1, 4}, Case{0, 3}, Case{2, 3}, Case{-1, 3}}) {
    SCOPED_TRACE(c.flag);
    int flag = c.flag;
    const int before = KI__ask_bulletin_board().settings;
    qxsbul(&flag);
    EXPECT_EQ(KI__ask_bulletin_board().settings, before + 1);
    EXPECT_EQ(KI__ask_bulletin_board().mode, c.mode);
    // qxebul is the same run with the same flag.
    qxsbul(&flag);
    int other = c.flag == 1 ? 0 : 1;
    qxebul(&other);
    EXPECT_EQ(KI__ask_bulletin_board().mode, c.flag == 1 ? 3 : 4);
  }
  int one = 1;
  qxsbul(&one);
  qxibul();
  EXPECT_EQ(KI__ask_bulletin_board().mode, 3);
}

TEST_F(BulletinBoardTest, ClassesEventsAndInformationTokens) {
  for (const int parameter : {0, 1, 7}) {
    SCOPED_TRACE(parameter);
    SetParameter3(parameter);
    qxibul();
    const KI_bulletin_board_s& board = KI__ask_bulletin_board();
    EXPECT_EQ(board.classes, (std::vector<int>{5006, 5004, 5002, 6005}));
    ASSERT_EQ(board.events.size(), 4u);
    EXPECT_EQ(board.events[0], (std::vector<int>{14401, 14402}));
    const std::vector<int> topology{14401, 14402, 14403, 14406, 14409};
    EXPECT_EQ(board.events[1], topology);
    EXPECT_EQ(board.events[2], topology);
    // Change before delete for this class, the reverse of the bodies' order.
    EXPECT_EQ(board.events[3], (std::vector<int>{14403, 14402}));
    EXPECT_EQ(board.info, parameter == 0 ? std::vector<int>{14502} : (std::vector<int>{14501, 14502}));
  }
}

TEST_F(BulletinBoardTest, CurrentPartitionIsCurrentAgainAfterTheRun) {
  const int default_partition = UNDO_QG_ask_default_partition();
  for (const int current : {default_partition, default_partition + 1000}) {
    SCOPED_TRACE(current);
    UNDO_QG_set_current_partition(current);
    int flag = 0;
    qxsbul(&flag);
    EXPECT_EQ(UNDO_QG_ask_current_partition(), current);
  }
}

// With no kernel running every legacy call fails; under an application that handles kernel
// failures itself the first failure ends the run through the interface's error exit, and the
// partition the caller had current is current again all the same.
TEST_F(BulletinBoardTest, RaisedFailureLeavesTheCallersPartitionCurrent) {
  int stopped = -1;
  qxstop(&stopped);
  ASSERT_EQ(stopped, 0);
  const int current = UNDO_QG_ask_default_partition() + 1000;
  UNDO_QG_set_current_partition(current);
  const APP_application_s application{1, 7};
  APP_set_current_application(&application);
  int flag = 1;
  EXPECT_THROW(qxsbul(&flag), Kora::Error::Exception);
  APP_set_current_application(nullptr);
  EXPECT_EQ(vkierr.flag, QXERR_FLAG_ABORT);
  EXPECT_EQ(UNDO_QG_ask_current_partition(), current);
  // A new session makes a new default partition, which the teardown makes current again.
  SYS_start_gemkor_session();
  saved_partition_ = UNDO_QG_ask_current_partition();
}

// A kernel failure raised part way, once the event lists exist (putting events into them, asking
// the interface parameter, deleting them), leaves none of them behind.
TEST_F(BulletinBoardTest, ARaisedFailureLeavesNoEventListBehind) {
  const APP_application_s application{1, 7};
  APP_set_current_application(&application);
  for (const char* function : {"KI_ptinli", "KI_ouintp", "KI_delent"}) {
    SCOPED_TRACE(function);
    uint64_t before = 0, after = 0, unused = 0;
    int32_t parts = 0;
    QWMON_ask_kernel_memory(&before, &unused, &parts);
    QW_DEBUG__fail_next_call(function, QW_ERROR_no_memory);
    int flag = 0;
    EXPECT_THROW(qxsbul(&flag), Kora::Error::Exception);
    QWMON_ask_kernel_memory(&after, &unused, &parts);
    EXPECT_EQ(after, before);
  }
  APP_set_current_application(nullptr);
  QW_DEBUG__fail_next_call(nullptr, 0);
}

}  // namespace
