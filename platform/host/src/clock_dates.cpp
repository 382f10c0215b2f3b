// The host clock's calendar texts from the C library's local time.
#include <kora/clock_dates.h>
#include <kora/error.h>
#include <kora/sm.h>
#include <kora/timer.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

// Converts between computer time, calendar fields, formatted text and a legacy pair of words. The
// pair holds the local date as days from 1970-01-01 and the seconds since local midnight.
// CLOCK_comp_to_legacy and CLOCK_legacy_to_comp go through local time, with DaysFromCivil and
// CivilFromDays doing the date arithmetic in either direction. clkrd and clkvm offer the same pair
// through C linkage.
int CLOCK_ask_qk_comp_time(CLOCK_qk_comp_time_t* time) {
  if (time != nullptr) *time = static_cast<CLOCK_qk_comp_time_t>(std::time(nullptr));
  return 0;
}

int CLOCK_qk_comp_to_date(CLOCK_qk_comp_time_t time, CLOCK_date_s* date) {
  if (date == nullptr) return 0;
  const std::time_t t = static_cast<std::time_t>(time);
  std::tm local{};
  localtime_r(&t, &local);
  date->year = local.tm_year + 1900;
  date->month = local.tm_mon + 1;
  date->day = local.tm_mday;
  date->hour = local.tm_hour;
  date->minute = local.tm_min;
  date->second = local.tm_sec;
  return 0;
}

bool CLOCK_qk_comp_to_local_tm(CLOCK_qk_comp_time_t time, std::tm* local) {
  const std::time_t t = static_cast<std::time_t>(time);
  // Casting back detects a value that time_t can't hold, which would otherwise be converted as a
  // different time.
  if (static_cast<CLOCK_qk_comp_time_t>(t) != time) return false;
  return localtime_r(&t, local) != nullptr;
}

size_t CLOCK_strftime(char* buffer, size_t size, const char* format, const std::tm* local) {
  if (buffer == nullptr || size == 0) return 0;
  buffer[0] = '\0';
  if (format == nullptr || local == nullptr) return 0;
  const size_t written = std::strftime(buffer, size, format, local);
  // strftime returns 0 when the result doesn't fit and then leaves the buffer contents
  // unspecified, so the terminator is put back.
  if (written == 0) buffer[0] = '\0';
  return written;
}

char* CLOCK_format_date_time(const CLOCK_date_s* date, int date_format, int time_format) {
  static const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const CLOCK_date_s d = date != nullptr ? *date : CLOCK_date_s{};
  char buffer[64];
  std::string text;
  switch (date_format) {
    case CLOCK_DATE_DMY:
      // Adding 11 before the modulo maps month 1 to index 0 and 12 to 11, and keeps month 0 inside
      // the table, where it reads "Dec".
      std::snprintf(buffer, sizeof buffer, "%02d-%s-%04d", d.day, kMonths[(d.month + 11) % 12], d.year);
      text = buffer;
      break;
    case CLOCK_DATE_ISO:
      std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", d.year, d.month, d.day);
      text = buffer;
      break;
    case CLOCK_DATE_NONE:
      break;
    default:
      ERROR_raise(__FILE__, __LINE__, CLOCK_ERR_BAD_FORMAT, "Unknown date format %d", date_format);
  }
  switch (time_format) {
    case CLOCK_TIME_HMS:
      std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", d.hour, d.minute, d.second);
      break;
    case CLOCK_TIME_HM:
    case CLOCK_TIME_LISTING:
      std::snprintf(buffer, sizeof buffer, "%02d:%02d", d.hour, d.minute);
      break;
    case CLOCK_TIME_NONE:
      // The buffer may still hold the date from the first switch; without clearing it the date
      // would be appended a second time.
      buffer[0] = '\0';
      break;
    default:
      ERROR_raise(__FILE__, __LINE__, CLOCK_ERR_BAD_FORMAT, "Unknown time format %d", time_format);
  }
  // The separating space appears only when both a date and a time are present.
  if (!text.empty() && buffer[0] != '\0') text += ' ';
  text += buffer;
  char* out = static_cast<char*>(SM_alloc(text.size() + 1));
  std::memcpy(out, text.c_str(), text.size() + 1);
  return out;
}

namespace {

// Days from 1970-01-01 of a proleptic Gregorian date (month 1 to 12).
long long DaysFromCivil(long long year, int month, int day) {
  // Years are counted from March, which puts the leap day last; January and February belong to the
  // year before. For 1970-01-01 the year becomes 1969, era 4, yoe 369, doy 306 and doe 135080, so
  // 584388 + 135080 - 719468 = 0.
  year -= month <= 2;
  // Division truncates towards zero, so negative years are shifted first: year -1 gives era -1 and
  // yoe 399, keeping yoe within 0 to 399.
  const long long era = (year >= 0 ? year : year - 399) / 400;
  const long long yoe = year - era * 400;
  const long long doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// Inverse of DaysFromCivil, with the same March-based year inside 400-year eras of 146097 days.
void CivilFromDays(long long days, int* year, int* month, int* day) {
  days += 719468;
  const long long era = (days >= 0 ? days : days - 146096) / 146097;
  const long long doe = days - era * 146097;
  // The corrections take out leap days so that the last day of an era stays in year 399: for doe
  // 146096, (146096 - 100 + 4 - 1) / 365 is 399, where plain division gives 400.
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  *day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  *month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  *year = static_cast<int>(yoe + era * 400 + (*month <= 2));
}

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

}  // namespace

// Either output may be null and is then skipped. A local time of 01:02:03 gives the time word
// 3723.
void CLOCK_comp_to_legacy(CLOCK_qk_comp_time_t time, int* date_word, int* time_word) {
  CLOCK_date_s d;
  CLOCK_qk_comp_to_date(time, &d);
  if (date_word) *date_word = static_cast<int>(DaysFromCivil(d.year, d.month, d.day));
  if (time_word) *time_word = d.hour * 3600 + d.minute * 60 + d.second;
}

CLOCK_qk_comp_time_t CLOCK_legacy_to_comp(int date_word, int time_word) {
  std::tm local{};
  int year = 1970, month = 1, day = 1;
  CivilFromDays(date_word, &year, &month, &day);
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = time_word / 3600;
  local.tm_min = time_word / 60 % 60;
  local.tm_sec = time_word % 60;
  // A negative value makes mktime work out itself whether daylight saving applies on that date.
  local.tm_isdst = -1;
  return static_cast<CLOCK_qk_comp_time_t>(std::mktime(&local));
}

extern "C" {

void clkrd(int* date_word, int* time_word) {
  CLOCK_comp_to_legacy(static_cast<CLOCK_qk_comp_time_t>(CLOCK_ask_calendar_time()), date_word, time_word);
}

void clkvm(const int* hour, const int* minute, const int* month, const int* day, const int* year, int* date_word,
           int* time_word, int* status) {
  int y = *year;
  // Two-digit years pivot at 70: 69 becomes 2069 and 70 becomes 1970. Years 100 to 1969 stay as
  // they are and fail the range check.
  if (y >= 0 && y <= 69) y += 2000;
  else if (y >= 70 && y <= 99) y += 1900;
  // The month is checked before DaysInMonth uses it as a table index. On failure the date and time
  // words are left untouched.
  const bool valid = y >= 1970 && y <= 9999 && *month >= 1 && *month <= 12 && *day >= 1 &&
                     *day <= DaysInMonth(y, *month) && *hour >= 0 && *hour <= 23 && *minute >= 0 && *minute <= 59;
  if (status) *status = valid ? 0 : 1;
  if (!valid) return;
  *date_word = static_cast<int>(DaysFromCivil(y, *month, *day));
  *time_word = *hour * 3600 + *minute * 60;
}

}  // extern "C"
