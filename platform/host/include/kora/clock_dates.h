// The host clock as calendar texts: the current time in the host's compact form, its local
// calendar date, date and time texts in the host's numbered formats, and the legacy clock's date
// and time words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>

// Seconds since 1970-01-01 00:00:00 UTC.
using CLOCK_qk_comp_time_t = int64_t;

struct CLOCK_date_s {
  int year = 1970;
  int month = 1;  // 1 to 12
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// Date formats: CLOCK_DATE_DMY "28-Dec-2026", CLOCK_DATE_ISO "2026-12-28", CLOCK_DATE_NONE no date.
// Time formats: CLOCK_TIME_HMS "14:05:09", CLOCK_TIME_HM "14:05", CLOCK_TIME_LISTING "14:05"
// (the time of the legacy listings), CLOCK_TIME_NONE no time.
constexpr int CLOCK_DATE_DMY = 0;
constexpr int CLOCK_DATE_ISO = 1;
constexpr int CLOCK_DATE_NONE = 14;
constexpr int CLOCK_TIME_HMS = 0;
constexpr int CLOCK_TIME_HM = 1;
constexpr int CLOCK_TIME_LISTING = 8;
constexpr int CLOCK_TIME_NONE = 13;
constexpr int CLOCK_ERR_BAD_FORMAT = 3910001;  // a date or time format the host does not know

// The current time; returns 0.
int CLOCK_ask_qk_comp_time(CLOCK_qk_comp_time_t* time);
// The local calendar date and time of a compact time; returns 0.
int CLOCK_qk_comp_to_date(CLOCK_qk_comp_time_t time, CLOCK_date_s* date);
// The local calendar time of a compact time as the C library gives it; false when the time has no
// local calendar time (out of the library's range).
bool CLOCK_qk_comp_to_local_tm(CLOCK_qk_comp_time_t time, std::tm* local);
// The local time formatted by the C library's strftime conversions into the buffer (always
// terminated when size > 0); answers the number of characters written, 0 when they do not fit.
size_t CLOCK_strftime(char* buffer, size_t size, const char* format, const std::tm* local);
// The date, then one blank, then the time (either may be left out) as a text in host memory
// (SM_alloc; the caller frees it with SM_free). Unknown formats raise CLOCK_ERR_BAD_FORMAT.
char* CLOCK_format_date_time(const CLOCK_date_s* date, int date_format, int time_format);

// ---- The legacy clock ------------------------------------------------------------------------------
// A legacy date word counts the days from 1 January 1970 and a time word the seconds from
// midnight, both of the local calendar.
extern "C" {
// The words of now (the host's calendar clock, so a fake clock applies).
void clkrd(int* date_word, int* time_word);
// The words of a local date and time: month 1 to 12, a day of that month, a year (0 to 69 stand
// for 2000 to 2069, 70 to 99 for 1970 to 1999, otherwise 1970 to 9999 as written), hour 0 to 23,
// minute 0 to 59. Status 0, or 1 with the words unchanged for a field outside its range.
void clkvm(const int* hour, const int* minute, const int* month, const int* day, const int* year, int* date_word,
           int* time_word, int* status);
}
// The compact time of legacy words.
CLOCK_qk_comp_time_t CLOCK_legacy_to_comp(int date_word, int time_word);
// The legacy words of a compact time.
void CLOCK_comp_to_legacy(CLOCK_qk_comp_time_t time, int* date_word, int* time_word);
