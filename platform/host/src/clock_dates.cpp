// The host clock's calendar texts from the C library's local time.
#include <kora/clock_dates.h>
#include <kora/error.h>
#include <kora/sm.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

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

char* CLOCK_format_date_time(const CLOCK_date_s* date, int date_format, int time_format) {
  static const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const CLOCK_date_s d = date != nullptr ? *date : CLOCK_date_s{};
  char buffer[64];
  std::string text;
  switch (date_format) {
    case CLOCK_DATE_DMY:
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
      std::snprintf(buffer, sizeof buffer, "%02d:%02d", d.hour, d.minute);
      break;
    case CLOCK_TIME_NONE:
      buffer[0] = '\0';
      break;
    default:
      ERROR_raise(__FILE__, __LINE__, CLOCK_ERR_BAD_FORMAT, "Unknown time format %d", time_format);
  }
  if (!text.empty() && buffer[0] != '\0') text += ' ';
  text += buffer;
  char* out = static_cast<char*>(SM_alloc(text.size() + 1));
  std::memcpy(out, text.c_str(), text.size() + 1);
  return out;
}
