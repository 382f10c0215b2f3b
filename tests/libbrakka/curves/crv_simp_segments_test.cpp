// Segment records of a simplified chain read back in order through the channel's record counter,
// the end record, and channels given back to the host's table (shrinking it or joining its free
// list) with their units closed.
#include <crv_simp.h>
#include <gtest/gtest.h>
#include <kora/fcp_channels.h>
#include <kora/work_files.h>

#include <vector>

namespace {

struct Segment {
  int kind;
  std::vector<double> reals;
};

// A channel filled as the host's approximation fills it.
int Chain(const std::vector<Segment>& segments) {
  int channel = 0;
  EXPECT_EQ(EV_open_fcp(&channel), 0);
  for (const Segment& s : segments) {
    EXPECT_EQ(EV_write_fcp_segment(channel, s.kind, static_cast<int>(s.reals.size()), s.reals.data()), 0);
  }
  return channel;
}

TEST(CrvSimpSegments, ReadsRecordsInOrderUntilTheEndRecord) {
  const int channel = Chain({{EV_FCP_START, {0, 0, 0, 1, 0, 0, 0}},
                             {EV_FCP_LINE, {0, 0, 0, 5, 0, 0}},
                             {EV_FCP_ARC, {0, 1.5, 5, 2, 0, 2, 1, 0, 0, 0, 1, 0, 0, 0, 1}},
                             {EV_FCP_END, {}},
                             {EV_FCP_LINE, {9, 9, 9, 8, 8, 8}}});
  double r[EV_FCP_SEGMENT_REALS];
  int kind = -1;
  std::vector<int> kinds;
  while (CRV_SIMP_read_segment_ftn(&channel, &kind, r) != 0) kinds.push_back(kind);
  EXPECT_EQ(kinds, (std::vector<int>{EV_FCP_START, EV_FCP_LINE, EV_FCP_ARC}));
  EXPECT_EQ(kind, EV_FCP_END);
  EXPECT_EQ(EV_ask_fcp_table()->channels[channel - 1].record, 4);
  // The reader does not go back: the next read is the record after the end record.
  EXPECT_EQ(CRV_SIMP_read_segment(channel, &kind, r), 1);
  EXPECT_DOUBLE_EQ(r[3], 8.0);
  // Past the last record: nothing more, kind 0.
  EXPECT_EQ(CRV_SIMP_read_segment(channel, &kind, r), 0);
  EXPECT_EQ(kind, EV_FCP_END);
  CRV_SIMP_free_segments(channel);
}

TEST(CrvSimpSegments, ArcRecordKeepsItsFields) {
  const std::vector<double> arc = {0.25, 1.5, 5, 2, 0, 2, 1, 0, 0, 0, 1, 0, 0, 0, 1};
  const int channel = Chain({{EV_FCP_ARC, arc}});
  double r[EV_FCP_SEGMENT_REALS];
  int kind = 0;
  ASSERT_EQ(CRV_SIMP_read_segment(channel, &kind, r), 1);
  EXPECT_EQ(kind, EV_FCP_ARC);
  EXPECT_EQ(std::vector<double>(r, r + EV_FCP_SEGMENT_REALS), arc);
  CRV_SIMP_free_segments(channel);
}

TEST(CrvSimpSegments, FreeingGivesChannelsBackAndClosesTheirUnits) {
  EV_fcp_table_s* t = EV_ask_fcp_table();
  const int a = Chain({{EV_FCP_END, {}}});
  const int b = Chain({{EV_FCP_END, {}}});
  const int c = Chain({{EV_FCP_END, {}}});
  const int unit_b = t->channels[b - 1].unit, free_before = t->n_free;

  CRV_SIMP_free_segments(b);  // inside the table: onto the free list
  EXPECT_EQ(t->n_channels, c);
  EXPECT_EQ(t->n_free, free_before + 1);
  EXPECT_EQ(t->free_list[t->n_free - 1], b);
  EXPECT_EQ(WF_ask_n_records(unit_b), -1);
  CRV_SIMP_free_segments(b);  // given back already: the free list holds it once
  EXPECT_EQ(t->n_free, free_before + 1);
  int kind = 1;
  double r[EV_FCP_SEGMENT_REALS];
  EXPECT_EQ(CRV_SIMP_read_segment(b, &kind, r), 0);
  EXPECT_EQ(kind, EV_FCP_END);

  CRV_SIMP_free_segments(c);  // at the end: the table shrinks
  EXPECT_EQ(t->n_channels, c - 1);
  int reused = 0;
  ASSERT_EQ(EV_open_fcp(&reused), 0);
  EXPECT_EQ(reused, b);
  CRV_SIMP_free_segments(0);  // no channel: nothing
  for (int ch : {reused, a}) CRV_SIMP_free_segments(ch);
}

}  // namespace
