// The sweep outline index: entries in the order made, the latest entry of a curve, and a fresh
// start.
#include <gtest/gtest.h>
#include <kora/sweep_outline.h>

namespace {

TEST(SweepOutline, EntriesInOrderAndTheLatestPerCurve) {
  SWEEP_clear_outline_index();
  put_sweep_outline_index(11, 101);
  put_sweep_outline_index(12, 102);
  put_sweep_outline_index(11, 103);
  EXPECT_EQ(SWEEP_ask_outline_count(), 3);
  EXPECT_EQ(SWEEP_ask_outline_edge(11), 103);
  EXPECT_EQ(SWEEP_ask_outline_edge(12), 102);
  EXPECT_EQ(SWEEP_ask_outline_edge(13), 0);
  tag_t curve = 0;
  int edge = 0;
  ASSERT_TRUE(SWEEP_ask_outline_entry(1, &curve, &edge));
  EXPECT_EQ(curve, 12u);
  EXPECT_EQ(edge, 102);
  EXPECT_FALSE(SWEEP_ask_outline_entry(3, &curve, &edge));
  EXPECT_FALSE(SWEEP_ask_outline_entry(-1, &curve, &edge));
  SWEEP_clear_outline_index();
  EXPECT_EQ(SWEEP_ask_outline_count(), 0);
  EXPECT_EQ(SWEEP_ask_outline_edge(11), 0);
}

}  // namespace
