// Formatted channels on scratch work files: segment records written and read back by number,
// channels reused from the free list, scratch files gone with their unit, and resized areas.
#include <gtest/gtest.h>
#include <kora/array_area.h>
#include <kora/fcp_channels.h>
#include <kora/sm.h>
#include <kora/work_files.h>

#include <cstring>

namespace {

TEST(FcpChannels, SegmentsReadBackByRecordNumber) {
  int channel = 0;
  ASSERT_EQ(EV_open_fcp(&channel), 0);
  ASSERT_GT(channel, 0);
  const double line[6] = {0, 0, 0, 1, 2, 3};
  ASSERT_EQ(EV_write_fcp_segment(channel, EV_FCP_LINE, 6, line), 0);
  ASSERT_EQ(EV_write_fcp_segment(channel, EV_FCP_END, 0, nullptr), 0);
  int kind = -1;
  double reals[EV_FCP_SEGMENT_REALS];
  ASSERT_EQ(EV_read_fcp_segment(channel, 1, &kind, reals), 0);
  EXPECT_EQ(kind, EV_FCP_LINE);
  EXPECT_DOUBLE_EQ(reals[5], 3.0);
  EXPECT_DOUBLE_EQ(reals[6], 0.0);  // unused reals of a record are 0
  ASSERT_EQ(EV_read_fcp_segment(channel, 2, &kind, reals), 0);
  EXPECT_EQ(kind, EV_FCP_END);
  EXPECT_EQ(EV_read_fcp_segment(channel, 3, &kind, reals), WF_STATUS_end_of_file);
  EXPECT_EQ(EV_write_fcp_segment(channel, 4, 0, nullptr), EV_FCP_ERR_BAD_RECORD);
  EXPECT_EQ(EV_write_fcp_segment(channel, EV_FCP_LINE, EV_FCP_SEGMENT_REALS + 1, line), EV_FCP_ERR_BAD_RECORD);
  EXPECT_EQ(EV_write_fcp_segment(channel + 1000, EV_FCP_LINE, 6, line), EV_FCP_ERR_BAD_CHANNEL);

  // Closing the scratch unit takes its file with it: the unit reads nothing any more.
  EV_fcp_table_s* t = EV_ask_fcp_table();
  const int unit = t->channels[channel - 1].unit;
  int status = 0;
  wf131(&unit, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(WF_ask_n_records(unit), -1);
  wf131(&unit, &status);
  EXPECT_EQ(status, WF_STATUS_bad_unit);
}

TEST(FcpChannels, ChannelsOnTheFreeListAreReusedFirst) {
  EV_fcp_table_s* t = EV_ask_fcp_table();
  int a = 0, b = 0;
  ASSERT_EQ(EV_open_fcp(&a), 0);
  ASSERT_EQ(EV_open_fcp(&b), 0);
  EXPECT_EQ(b, a + 1);
  EXPECT_EQ(t->n_channels, b);
  // Give a back by hand, as a reader of the table does: it waits on the free list.
  const int unit = t->channels[a - 1].unit;
  t->channels[a - 1] = EV_fcp_s{0, 0};
  ASSERT_EQ(ARRAY_chg_siz_area(reinterpret_cast<void**>(&t->free_list), t->free_size, t->free_size + 1, sizeof(int)),
            0);
  ++t->free_size;
  t->free_list[t->n_free++] = a;
  int status = 0;
  wf131(&unit, &status);
  int c = 0;
  ASSERT_EQ(EV_open_fcp(&c), 0);
  EXPECT_EQ(c, a);
  EXPECT_EQ(t->n_channels, b);
  EXPECT_EQ(t->channels[c - 1].record, 0);
  EXPECT_NE(t->channels[c - 1].unit, unit);
  for (int ch : {b, c}) wf131(&t->channels[ch - 1].unit, &status);
}

TEST(FcpChannels, ScratchFileIsEmptiedWhenMadeAgainAndKeptWhileOpenElsewhere) {
  const char* name = "FCPTEST";
  const int length = static_cast<int>(std::strlen(name)), one = 1, value = 7;
  int unit = 0, status = 0;
  wf101(name, &length, &unit, &status);
  ASSERT_EQ(status, 0);
  wf222(&unit, &one, &value, &status);
  int other = 0;
  wf101(name, &length, &other, &status);
  EXPECT_EQ(status, WF_STATUS_open);  // an open file is not emptied under its reader
  wf131(&unit, &status);
  wf101(name, &length, &unit, &status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(WF_ask_n_records(unit), 0);
  wf120(name, &length, &other, &status);
  ASSERT_EQ(status, 0);
  wf131(&unit, &status);
  EXPECT_EQ(WF_ask_n_records(other), 0);  // still there for the other unit
  wf130(&other, &status);
  wf110(name, &length, &status);
}

TEST(ArrayArea, ResizeKeepsEntriesAndZeroesNewOnes) {
  int* area = nullptr;
  ASSERT_EQ(ARRAY_chg_siz_area(reinterpret_cast<void**>(&area), 0, 2, sizeof(int)), 0);
  area[0] = 5;
  area[1] = 6;
  ASSERT_EQ(ARRAY_chg_siz_area(reinterpret_cast<void**>(&area), 2, 4, sizeof(int)), 0);
  EXPECT_EQ(area[1], 6);
  EXPECT_EQ(area[3], 0);
  void* null_area = nullptr;
  EXPECT_EQ(ARRAY_chg_siz_area(&null_area, 0, -1, sizeof(int)), ARRAY_ERR_BAD_ARGUMENT);
  EXPECT_EQ(ARRAY_chg_siz_area(nullptr, 0, 1, sizeof(int)), ARRAY_ERR_BAD_ARGUMENT);
  SM_free(area);
}

}  // namespace
