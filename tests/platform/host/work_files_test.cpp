// Legacy scratch work files: records written in place after a rewind, read back by kind, and
// the statuses of names, units and records that do not fit.
#include <gtest/gtest.h>
#include <kora/work_files.h>

#include <string>

namespace {

// Runs the scratch work files through their life: create by name, open to get a unit, write and
// read records through that unit, close, delete. The fixture gives each test a file that is
// already created and open, named after the test. Each call reports through a status, where 0 is
// success.
class WorkFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    name_ = std::string("WFTEST") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    length_ = static_cast<int>(name_.size());
    int status = 9;
    wf100(name_.c_str(), &length_, &status);
    ASSERT_EQ(status, 0);
    wf120(name_.c_str(), &length_, &unit_, &status);
    ASSERT_EQ(status, 0);
  }
  // The unit is closed first because a file that is still open cannot be deleted: wf110 would
  // answer WF_STATUS_open.
  void TearDown() override {
    int status = 0;
    wf130(&unit_, &status);
    wf110(name_.c_str(), &length_, &status);
  }
  std::string name_;
  int length_ = 0;
  int unit_ = 0;
};

TEST_F(WorkFilesTest, ARewoundWriteReplacesTheFirstRecordAndKeepsTheRest) {
  const int one = 1, two = 2, zero = 0;
  int status = 9;
  // Writes a count of 0 as a placeholder; the true count replaces it once the data records are
  // written.
  wf222(&unit_, &one, &zero, &status);
  ASSERT_EQ(status, 0);
  const double a[2] = {1.5, 2.5}, b[2] = {3.5, 4.5};
  wf223(&unit_, &two, a, &status);
  wf223(&unit_, &two, b, &status);
  const int count = 2;
  // Rewinds the unit, so the next write lands on the first record. The file keeps 3 records, the
  // count and two pairs, where an append would give 4.
  wf243(&unit_, &status);
  wf222(&unit_, &one, &count, &status);
  EXPECT_EQ(WF_ask_n_records(unit_), 3);

  // A second unit on the same file reads what the first wrote, from the start.
  int reader = 0;
  wf120(name_.c_str(), &length_, &reader, &status);
  ASSERT_EQ(status, 0);
  int n = 0;
  wf212(&reader, &one, &n, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(n, 2);
  double uv[2];
  wf213(&reader, &two, uv, &status);
  EXPECT_EQ(uv[1], 2.5);
  // The refused read does not move past the record: the next read by the right kind still gets
  // 3.5, the start of b.
  wf212(&reader, &one, &n, &status);
  EXPECT_EQ(status, WF_STATUS_wrong_record) << "a real record read as integers";
  wf213(&reader, &two, uv, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(uv[0], 3.5);
  wf213(&reader, &two, uv, &status);
  EXPECT_EQ(status, WF_STATUS_end_of_file);
  wf130(&reader, &status);
  EXPECT_EQ(status, 0);
}

TEST_F(WorkFilesTest, NamesAndUnitsThatDoNotFitAreRefused) {
  int status = 0, unit = 0;
  // SetUp already created this name and holds it open, which accounts for both refusals here.
  wf100(name_.c_str(), &length_, &status);
  EXPECT_EQ(status, WF_STATUS_exists);
  wf110(name_.c_str(), &length_, &status);
  EXPECT_EQ(status, WF_STATUS_open);
  const int missing_length = 7;
  wf120("NOSUCHF", &missing_length, &unit, &status);
  EXPECT_EQ(status, WF_STATUS_no_file);
  EXPECT_EQ(unit, 0);
  const int bad_unit = -4, one = 1;
  wf222(&bad_unit, &one, &one, &status);
  EXPECT_EQ(status, WF_STATUS_bad_unit);
  const int negative = -1;
  wf222(&unit_, &negative, &one, &status);
  EXPECT_EQ(status, WF_STATUS_bad_argument);
  // The refused writes left no record behind.
  EXPECT_EQ(WF_ask_n_records(unit_), 0);
}

}  // namespace
