// Nested CPU timers and their log lines.
#include <gtest/gtest.h>
#include <kora/syslog.h>
#include <kora/timer.h>
#include <timers.h>

#include <string>

namespace {

// Runs the timers on a fake clock that moves only when a test advances it, so the logged seconds
// can be compared exactly. SetUp also clears the system log, since tests compare its whole
// contents.
class TimersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CLOCK_set_fake(100.0, 0.0, 0);
    TIMER_init(1);
    SYSLOG_clear();
  }
  void TearDown() override {
    TIMER_init(0);
    CLOCK_use_system_clocks();
  }
};

TEST_F(TimersTest, NestedTimersLogDepthAndTheirOwnTime) {
  timer1();
  CLOCK_advance_fake(1.0, 0.0);
  timer1();
  CLOCK_advance_fake(0.25, 0.0);
  timer2("inner");
  CLOCK_advance_fake(2.0, 0.0);
  timer2("outer");
  // The outer time includes the inner one: 1.0 + 0.25 + 2.0 = 3.25, while the inner timer saw
  // 0.25.
  EXPECT_EQ(SYSLOG_ask_contents(), "CM timer (  1): inner:   0.25\nCM timer (  0): outer:   3.25\n");
}

TEST_F(TimersTest, StopWithoutTimerOnlyNotes) {
  timer2("none");
  const std::string log = SYSLOG_ask_contents();
  EXPECT_NE(log.find("Call to timer2 with no active timers."), std::string::npos);
  EXPECT_EQ(log.find("CM timer"), std::string::npos);
}

TEST_F(TimersTest, TimersOffLeaveTheStackAlone) {
  timer1();
  TIMER_init(0);
  timer2("ignored");
  int on = -1;
  int unused = -1;
  timer_ask_state(&on, &unused);
  EXPECT_EQ(on, 0);
  EXPECT_EQ(unused, 0);
  int one = 1;
  timer_set_state(&one, &unused);
  CLOCK_advance_fake(0.5, 0.0);
  // The 0.50 at depth 0 shows that the stop made while timers were off did not take the timer
  // away.
  timer2("kept");
  EXPECT_EQ(SYSLOG_ask_contents(), "CM timer (  0): kept:   0.50\n");
}

}  // namespace
