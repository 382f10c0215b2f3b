// The terminated-message error report and the hidlin settings record.
#include <gtest/gtest.h>
#include <kora/error.h>
#include <kora/hidlin.h>
#include <kora/legacy_errors.h>
#include <kora/tserr_report.h>

namespace {

TEST(TserrReport, ReportsAsTserrDoes) {
  LEGACY_ERROR_clear_events();
  TSERR_report_error(2, "Vertex not on surface - Development-Use.", 1, 0);
  TSERR_report_error(0, nullptr, 1, 0);
  const std::vector<LEGACY_ERROR_event_s>& events = LEGACY_ERROR_ask_events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].routine, "tserr");
  EXPECT_EQ(events[0].value, 2);
  EXPECT_EQ(events[0].message, "Vertex not on surface - Development-Use.");
  LEGACY_ERROR_clear_events();
}

TEST(Hidlin, FieldsCountFromOneAndResetToZero) {
  hidlin.field(HIDLIN_REPORT_CHECK_FAULTS) = 1;
  EXPECT_EQ(hidlin.fields[14], 1);
  HIDLIN_reset();
  EXPECT_EQ(hidlin.field(HIDLIN_REPORT_CHECK_FAULTS), 0);
  EXPECT_THROW(hidlin.field(0), Kora::Error::Exception);
  EXPECT_THROW(hidlin.field(HIDLIN_common_s::kFields + 1), Kora::Error::Exception);
}

}  // namespace
