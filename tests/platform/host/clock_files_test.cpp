// Host clock texts in their numbered formats, file opening for output sinks and the release texts.
#include <gtest/gtest.h>
#include <kora/clock_dates.h>
#include <kora/error.h>
#include <kora/sm.h>
#include <kora/syss_files.h>
#include <kora/version_info.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <string>

namespace {

// The formatter hands over text that the caller must release with SM_free. Copying it into a
// string first lets the tests compare results without tracking that memory.
std::string Format(const CLOCK_date_s& date, int date_format, int time_format) {
  char* text = CLOCK_format_date_time(&date, date_format, time_format);
  std::string out = text;
  SM_free(text);
  return out;
}

TEST(ClockDates, FormatsDatesAndTimesByNumber) {
  CLOCK_date_s d;
  d.year = 2026;
  d.month = 12;
  d.day = 8;
  d.hour = 4;
  d.minute = 5;
  d.second = 9;
  struct Case {
    int date_format, time_format;
    const char* text;
  };
  const Case cases[] = {{CLOCK_DATE_DMY, CLOCK_TIME_NONE, "08-Dec-2026"}, {CLOCK_DATE_NONE, CLOCK_TIME_HMS, "04:05:09"},
                        {CLOCK_DATE_ISO, CLOCK_TIME_HM, "2026-12-08 04:05"}, {CLOCK_DATE_NONE, CLOCK_TIME_NONE, ""}};
  for (const Case& c : cases) EXPECT_EQ(Format(d, c.date_format, c.time_format), c.text);
  try {
    // No format has the number 7, so the call must throw; the line after it is reached only if it
    // does not.
    Format(d, 7, CLOCK_TIME_NONE);
    ADD_FAILURE() << "no error";
  } catch (const Kora::Error::Exception& e) {
    EXPECT_EQ(e.askCode(), CLOCK_ERR_BAD_FORMAT);
  }
}

TEST(ClockDates, CurrentTimeIsTheLocalCalendarDate) {
  CLOCK_qk_comp_time_t now = 0;
  ASSERT_EQ(CLOCK_ask_qk_comp_time(&now), 0);
  // The two clocks are read one after the other, so a second may turn between them. The tolerance
  // of 2 allows for that.
  EXPECT_NEAR(static_cast<double>(now), static_cast<double>(std::time(nullptr)), 2.0);
  CLOCK_date_s d;
  ASSERT_EQ(CLOCK_qk_comp_to_date(86400 * 365, &d), 0);  // 1971-01-01 UTC
  std::time_t t = 86400 * 365;
  std::tm local{};
  // The date is expected in local time, so the fields are compared with localtime_r and not with
  // fixed numbers. West of Greenwich this same instant still falls on 31 December 1970.
  localtime_r(&t, &local);
  // tm counts years from 1900 and months from 0, while CLOCK_date_s holds the full year and months
  // from 1.
  EXPECT_EQ(d.year, local.tm_year + 1900);
  EXPECT_EQ(d.month, local.tm_mon + 1);
  EXPECT_EQ(d.day, local.tm_mday);
  EXPECT_EQ(d.hour, local.tm_hour);
}

TEST(SyssFiles, OpensWritableFilesOnly) {
  const std::string dir = (std::filesystem::temp_directory_path() / ("syss_" + std::to_string(getpid()))).string();
  std::filesystem::create_directories(dir);
  FILE* f = Kora::System::SYSS_fopen((dir + "/out.txt").c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  EXPECT_EQ(Kora::System::SYSS_fopen((dir + "/missing/out.txt").c_str(), "w"), nullptr);
  // A null or empty path answers null, like a file that cannot be opened, so callers need only the
  // one check.
  EXPECT_EQ(Kora::System::SYSS_fopen(nullptr, "w"), nullptr);
  EXPECT_EQ(Kora::System::SYSS_fopen("", "w"), nullptr);
  EXPECT_EQ(ERROR_ask_system_log_stream(), SYSS_ask_syslog_stream());
  std::filesystem::remove_all(dir);
}

TEST(VersionInformation, ReleaseNumberAndDisplayName) {
  EXPECT_EQ(Kora::System::VersionInformation::GetReleaseVersion(), 42);
  EXPECT_EQ(Kora::System::VersionInformation::GetProductReleaseDisplayName(), "Release 42");
}

}  // namespace
