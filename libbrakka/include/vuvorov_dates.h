// The date builders: a date item builder (one calendar date and a time of day as the user enters
// them, each part of which may be blank) with the parsing and formatting of date and time texts,
// and a date builder that bundles one date, a from and a to date and a list of further dates.
// Both are sub-builders: they are filled and read, never committed.
//
// Dates cross as the host's date record date_s (kora/timer.h); like it, the builders hold months
// from 0 ("Jan") to 11 ("Dec"), with 12 for a blank month.
#pragma once

#include <brakka_export.h>
#include <kora/jax_builder.h>
#include <kora/om.h>
#include <kora/timer.h>
#include <kora/uicompja_list.h>
#include <kora/ustring.h>

#include <string>
#include <vector>

namespace Kora {
class PART_part;
}

// Codes of bad date and time texts.
constexpr int VUVOROV_ERR_BAD_DATE = 3520089;  // a year or date text that is not valid
constexpr int VUVOROV_ERR_BAD_TIME = 3520091;  // a time text that is not valid

// The automation enumerations of a date item: days "Day01" to "Day31" are 0 to 30 and 31 is
// "Blank"; months "Jan" to "Dec" are 0 to 11 and 12 is "Blank".
enum JA_DATE_ITEM_BUILDER_DayOfMonth : int { JA_DATE_ITEM_BUILDER_DayOfMonth_Day01 = 0, JA_DATE_ITEM_BUILDER_DayOfMonth_Blank = 31 };
enum JA_DATE_ITEM_BUILDER_MonthOfYear : int {
  JA_DATE_ITEM_BUILDER_MonthOfYear_Jan = 0,
  JA_DATE_ITEM_BUILDER_MonthOfYear_Dec = 11,
  JA_DATE_ITEM_BUILDER_MonthOfYear_Blank = 12
};

namespace Kora::Vuvorov {

class BRAKKA_EXPORT DateItemBuilder : public JAX_BASE_BUILDER {
 public:
  static OM::ClassIdentifier& ThisClassId;
  using JAX_BASE_BUILDER::JAX_BASE_BUILDER;
  // On the part (null: part-less); the item then holds today's date at midnight.
  void InitCreate(PART_part* part);
  void InitCreate();
  char* ask_journal_class_name() override;

  // A year text that ConvertYearStringToInteger refuses raises VUVOROV_ERR_BAD_DATE; the text is
  // stored as given.
  void SetYear(const std::string& year);
  // A non-empty time text that ConvertTimeStringToIntegers refuses raises VUVOROV_ERR_BAD_TIME.
  void SetTime(const std::string& time);
  // A date text that ConvertDateStringToOptions refuses raises VUVOROV_ERR_BAD_DATE with nothing
  // changed; otherwise year, month and day are written.
  void SetDate(const UString& date);
  // The date and time of the record, not localised.
  void SetDateAndTime(const date_s& date);

  // "5-Jan-2020", "Jan-2020", "2020" or "" by which parts are blank; English or localised months.
  UString GetDate() const;
  UString GetLocalizedDate() const;
  std::string GetTime() const;
  // The record of the item. An item with a blank day or a blank month is no calendar date: it
  // answers the host's null_date rather than a day 32 or a thirteenth month.
  date_s GetDateAndTime() const;
  // True when GetDateAndTime answers a calendar date.
  bool IsCalendarDate() const;

  int GetDay() const { return m_day; }
  int GetMonth() const { return m_month; }
  std::string GetYear() const { return m_year != nullptr ? m_year : ""; }

  // ---- Texts of dates and times ----
  // Empty (day and month Blank, year empty), "YEAR", "MONTH-YEAR" or "DAY-MONTH-YEAR"; the year
  // text comes back in decimal, empty for an empty year.
  static bool ConvertDateStringToOptions(const UString& date, int* day, int* month, std::string* year);
  // "HH:MM" or "HH:MM:SS"; hour and minute are written as they are read.
  static bool ConvertTimeStringToIntegers(const std::string& time, int* hour, int* minute, int* second);
  // Empty (year 0) or four digits from 1900 to 9999; the value is given back also out of range.
  static bool ConvertYearStringToInteger(const std::string& year, int* value);
  // "%d-%s-%d" of day, month name and year.
  static UString CreateDateUString(const date_s& date, bool localize);
  // "HH:MM:SS".
  static std::string CreateTimeString(const date_s& date);
  static int GetDaysPerMonth(int month, int year);
  static int GetMaximumYear() { return 9999; }
  static int GetMinimumYear() { return 1900; }
  static const char* GetMonthString(int index);
  // The 13 month texts ("Jan" to "Dec" and the empty text).
  static const char* const* GetMonthStrings(int* count);

  int32_t m_day = 0;
  int32_t m_month = 0;
  char* m_year = nullptr;
  char* m_time = nullptr;
  static OM::AttributeId m_dayAttId, m_monthAttId, m_yearAttId, m_timeAttId;

 private:
  void Initialize();
  UString GetDate(bool localize) const;
};
BRAKKA_EXPORT extern OM::ClassIdentifier DateItemBuilderClassId;

class BRAKKA_EXPORT DateBuilder : public JAX_BASE_BUILDER {
 public:
  static OM::ClassIdentifier& ThisClassId;
  using JAX_BASE_BUILDER::JAX_BASE_BUILDER;
  // Three date items and an empty list, on the part (null: part-less).
  void InitCreate(PART_part* part);
  void InitCreate();
  char* ask_journal_class_name() override;
  // The items and the list belong to the date builder and go with it.
  void cascade_destroy() override;

  // A new date item on the builder's part (part-less when it has none); the caller places it.
  DateItemBuilder* CreateDateItemBuilder() const;

  DateItemBuilder* GetDateItem() const;
  DateItemBuilder* GetFromDateItem() const;
  DateItemBuilder* GetToDateItem() const;
  // The ordered list of further date items.
  UICOMPJA_list* GetDateItemList() const;
  std::vector<DateItemBuilder*> GetListedItems() const;

  OM::Object* m_dateItemBuilder = nullptr;
  OM::Object* m_fromDateItemBuilder = nullptr;
  OM::Object* m_toDateItemBuilder = nullptr;
  OM::Object* m_dateItemBuilderList = nullptr;
  static OM::AttributeId m_dateItemBuilderAttId, m_fromDateItemBuilderAttId, m_toDateItemBuilderAttId,
      m_dateItemBuilderListAttId;
};
BRAKKA_EXPORT extern OM::ClassIdentifier DateBuilderClassId;

struct BRAKKA_EXPORT DateItemBuilderFactory {
  static DateItemBuilder* Create(PART_part* part);
  static DateItemBuilder* Create();
};
struct BRAKKA_EXPORT DateBuilderFactory {
  static DateBuilder* Create(PART_part* part);
  static DateBuilder* Create();
};

}  // namespace Kora::Vuvorov
