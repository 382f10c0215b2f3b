// The date item builder and the date builder: their classes and factories, the grammar of date,
// year and time texts, month names, days per month, and the formatting of dates and times.
#include <kora/error.h>
#include <kora/legacy_errors.h>
#include <kora/mach.h>
#include <kora/part.h>
#include <kora/sm.h>
#include <kora/uicompja_list.h>
#include <vuvorov_dates.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "builders/builder_anatomy.h"

namespace Kora::Vuvorov {

namespace {

const char* const kMonthNames[13] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul",
                                     "Aug", "Sep", "Oct", "Nov", "Dec", ""};
const int kDaysPerMonth[2][12] = {{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
                                  {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};
const char* const kDateItemClass = "Kora::Vuvorov::DateItemBuilder";
const char* const kListClass = "Kora::UICOMPJA_list";

bool AllDigits(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

std::string Translated(const char* text) {
  char out[133] = {0};
  nat110(text, out, static_cast<int>(sizeof out));
  return out;
}

// The month index of a name: the English name or its translation, exactly; -1 when none.
int MonthOfName(const std::string& name) {
  for (int month = 0; month < 12; ++month) {
    if (name == kMonthNames[month] || name == Translated(kMonthNames[month])) return month;
  }
  return -1;
}

// The two-digit field at `at` of the text, or -1 when it is not two digits.
int TwoDigits(const std::string& text, size_t at) {
  const std::string field = text.substr(at, 2);
  return AllDigits(field) ? std::atoi(field.c_str()) : -1;
}

}  // namespace

// ---- Classes -------------------------------------------------------------------------------------

OM::ClassIdentifier DateItemBuilderClassId = 0;
OM::ClassIdentifier& DateItemBuilder::ThisClassId = DateItemBuilderClassId;
OM::AttributeId DateItemBuilder::m_dayAttId, DateItemBuilder::m_monthAttId, DateItemBuilder::m_yearAttId,
    DateItemBuilder::m_timeAttId;
OM::ClassIdentifier DateBuilderClassId = 0;
OM::ClassIdentifier& DateBuilder::ThisClassId = DateBuilderClassId;
OM::AttributeId DateBuilder::m_dateItemBuilderAttId, DateBuilder::m_fromDateItemBuilderAttId,
    DateBuilder::m_toDateItemBuilderAttId, DateBuilder::m_dateItemBuilderListAttId;

namespace {

#define DATE_ATT(cls, n, name, kind, count, extra, element) \
  BUILDER_CLASS_ATT(cls##ClassId, cls, n, name, nullptr, element, kind, count, extra)
const OM::AttributeDescriptor kDateItemAttributes[] = {
    DATE_ATT(DateItemBuilder, 0, m_day, OM_ATT_INT, OM_ELEMENTS_ONE, 0, nullptr),
    DATE_ATT(DateItemBuilder, 1, m_month, OM_ATT_INT, OM_ELEMENTS_ONE, 0, nullptr),
    DATE_ATT(DateItemBuilder, 2, m_year, OM_ATT_STRING, OM_ELEMENTS_ONE, 0, nullptr),
    DATE_ATT(DateItemBuilder, 3, m_time, OM_ATT_STRING, OM_ELEMENTS_ONE, 0, nullptr),
};

const OM::AttributeDescriptor kDateAttributes[] = {
    DATE_ATT(DateBuilder, 0, m_dateItemBuilder, OM_ATT_REFERENCE, OM_ELEMENTS_ONE, anatomy::kOwnedSubobject,
             &kDateItemClass),
    DATE_ATT(DateBuilder, 1, m_fromDateItemBuilder, OM_ATT_REFERENCE, OM_ELEMENTS_ONE, anatomy::kOwnedSubobject,
             &kDateItemClass),
    DATE_ATT(DateBuilder, 2, m_toDateItemBuilder, OM_ATT_REFERENCE, OM_ELEMENTS_ONE, anatomy::kOwnedSubobject,
             &kDateItemClass),
    DATE_ATT(DateBuilder, 3, m_dateItemBuilderList, OM_ATT_REFERENCE, OM_ELEMENTS_ONE, anatomy::kOwnedSubobject,
             &kListClass),
};
#undef DATE_ATT

constexpr OM::CreateCallback CreateDateItemBuilderCallback = anatomy::CreateCallback<DateItemBuilder>;
constexpr OM::CreateCallback CreateDateBuilderCallback = anatomy::CreateCallback<DateBuilder>;

anatomy::RegistrantHolder g_date_item_registrant(anatomy::Registration(
    "Kora::Vuvorov::DateItemBuilder", &DateItemBuilderClassId, anatomy::kBaseBuilderBase, 4, kDateItemAttributes,
    CreateDateItemBuilderCallback, OM::Object::SizeOfObjectFunction<DateItemBuilder>));
anatomy::RegistrantHolder g_date_registrant(anatomy::Registration("Kora::Vuvorov::DateBuilder", &DateBuilderClassId,
                                                                  anatomy::kBaseBuilderBase, 4, kDateAttributes,
                                                                  CreateDateBuilderCallback,
                                                                  OM::Object::SizeOfObjectFunction<DateBuilder>));

}  // namespace

// ---- Static functions of dates and times -----------------------------------------------------------

bool DateItemBuilder::ConvertYearStringToInteger(const std::string& year, int* value) {
  *value = 0;
  if (year.empty()) return true;
  if (year.size() != 4 || !AllDigits(year)) return false;
  *value = std::atoi(year.c_str());
  return *value >= GetMinimumYear() && *value <= GetMaximumYear();
}

bool DateItemBuilder::ConvertTimeStringToIntegers(const std::string& time, int* hour, int* minute, int* second) {
  *hour = 0;
  *minute = 0;
  *second = 0;
  const auto colons = std::count(time.begin(), time.end(), ':');
  if (colons == 1) {
    if (time.size() != 5 || time[2] != ':') return false;
  } else if (colons == 2) {
    if (time.size() != 8 || time[2] != ':' || time[5] != ':') return false;
  } else {
    return false;
  }
  *hour = TwoDigits(time, 0);
  if (*hour < 0 || *hour > 23) return false;
  *minute = TwoDigits(time, 3);
  if (*minute < 0 || *minute > 59) return false;
  if (colons == 2) {
    *second = TwoDigits(time, 6);
    if (*second < 0 || *second > 59) return false;
  }
  return true;
}

bool DateItemBuilder::ConvertDateStringToOptions(const UString& date, int* day, int* month, std::string* year) {
  *day = JA_DATE_ITEM_BUILDER_DayOfMonth_Blank;
  *month = JA_DATE_ITEM_BUILDER_MonthOfYear_Blank;
  year->clear();
  const std::string& text = date.str();
  if (text.empty()) return true;
  const auto dashes = std::count(text.begin(), text.end(), '-');
  if (dashes > 2) return false;
  const size_t last = text.rfind('-');
  int value = 0;
  if (!ConvertYearStringToInteger(dashes == 0 ? text : text.substr(last + 1), &value)) return false;
  if (dashes >= 1) {
    const size_t first = dashes == 2 ? text.find('-') : std::string::npos;
    const size_t month_from = dashes == 2 ? first + 1 : 0;
    const int found = MonthOfName(text.substr(month_from, last - month_from));
    if (found < 0) return false;
    if (dashes == 2) {
      const std::string day_text = text.substr(0, first);
      if (!day_text.empty()) {
        const int number = std::atoi(day_text.c_str());
        if (number < 1 || number > GetDaysPerMonth(found, value)) return false;
        *day = number - 1;
      }
    }
    *month = found;
  }
  if (value != 0) *year = std::to_string(value);
  return true;
}

int DateItemBuilder::GetDaysPerMonth(int month, int year) {
  if (month < 0 || month > 11) return 0;
  const bool leap = year % 400 == 0 || (year % 4 == 0 && year % 100 != 0);
  return kDaysPerMonth[leap ? 1 : 0][month];
}

const char* DateItemBuilder::GetMonthString(int index) {
  if (index >= 0 && index <= 11) return kMonthNames[index];
  if (MACH__checking_level > 0) {
    ERROR_assertion_failed(__FILE__, __LINE__,
                           "monthIndex >= 0 && monthIndex <= 11: Month index must be between 0..11");
  }
  return kMonthNames[0];
}

const char* const* DateItemBuilder::GetMonthStrings(int* count) {
  *count = 13;
  return kMonthNames;
}

UString DateItemBuilder::CreateDateUString(const date_s& date, bool localize) {
  const char* name = GetMonthString(date.month);
  const std::string month = localize ? Translated(name) : std::string(name);
  return UString::Format("%d-%s-%d", date.day, month.c_str(), date.year);
}

std::string DateItemBuilder::CreateTimeString(const date_s& date) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", date.hour, date.minute, date.second);
  return text;
}

// ---- Date item builder ---------------------------------------------------------------------------

void DateItemBuilder::InitCreate(PART_part* part) {
  anatomy::InitOnPart(this, part);
  Initialize();
}

void DateItemBuilder::InitCreate() { InitCreate(nullptr); }

void DateItemBuilder::Initialize() {
  const date_s now = CLOCK_ask_date_time();
  anatomy::Write(this, &m_day, now.day - 1);
  anatomy::Write(this, &m_month, now.month);
  SetYear(std::to_string(now.year));
  SetTime("00:00:00");
}

char* DateItemBuilder::ask_journal_class_name() { return anatomy::JournalName("QVOpen.DateItemBuilder"); }

void DateItemBuilder::SetYear(const std::string& year) {
  int value = 0;
  if (!ConvertYearStringToInteger(year, &value)) ERROR_raise(__FILE__, __LINE__, VUVOROV_ERR_BAD_DATE, "%s", "");
  anatomy::SetString(this, &m_year, year.c_str());
}

void DateItemBuilder::SetTime(const std::string& time) {
  int hour = 0, minute = 0, second = 0;
  if (!time.empty() && !ConvertTimeStringToIntegers(time, &hour, &minute, &second)) {
    ERROR_raise(__FILE__, __LINE__, VUVOROV_ERR_BAD_TIME, "%s", "");
  }
  anatomy::SetString(this, &m_time, time.c_str());
}

void DateItemBuilder::SetDate(const UString& date) {
  int day = 0, month = 0;
  std::string year;
  if (!ConvertDateStringToOptions(date, &day, &month, &year)) {
    ERROR_raise(__FILE__, __LINE__, VUVOROV_ERR_BAD_DATE, "%s", "");
  }
  SetYear(year);
  anatomy::Write(this, &m_month, month);
  anatomy::Write(this, &m_day, day);
}

void DateItemBuilder::SetDateAndTime(const date_s& date) {
  const UString date_text = CreateDateUString(date, false);
  const std::string time_text = CreateTimeString(date);
  // Both texts are checked before either is written, so a record whose time is not valid
  // leaves the item's date as it was.
  int day = 0, month = 0, hour = 0, minute = 0, second = 0;
  std::string year;
  if (!ConvertDateStringToOptions(date_text, &day, &month, &year)) {
    ERROR_raise(__FILE__, __LINE__, VUVOROV_ERR_BAD_DATE, "%s", "");
  }
  if (!ConvertTimeStringToIntegers(time_text, &hour, &minute, &second)) {
    ERROR_raise(__FILE__, __LINE__, VUVOROV_ERR_BAD_TIME, "%s", "");
  }
  SetDate(date_text);
  SetTime(time_text);
}

UString DateItemBuilder::GetDate(bool localize) const {
  std::string month;
  if (m_day != JA_DATE_ITEM_BUILDER_DayOfMonth_Blank || m_month != JA_DATE_ITEM_BUILDER_MonthOfYear_Blank) {
    const char* name = GetMonthString(m_month);
    month = localize ? Translated(name) : std::string(name);
  }
  const std::string year = GetYear();
  if (m_day != JA_DATE_ITEM_BUILDER_DayOfMonth_Blank) {
    return UString::Format("%d-%s-%s", m_day + 1, month.c_str(), year.c_str());
  }
  if (m_month != JA_DATE_ITEM_BUILDER_MonthOfYear_Blank) return UString::Format("%s-%s", month.c_str(), year.c_str());
  return UString(year);
}

UString DateItemBuilder::GetDate() const { return GetDate(false); }
UString DateItemBuilder::GetLocalizedDate() const { return GetDate(true); }
std::string DateItemBuilder::GetTime() const { return m_time != nullptr ? m_time : ""; }

bool DateItemBuilder::IsCalendarDate() const {
  return m_day >= 0 && m_day < JA_DATE_ITEM_BUILDER_DayOfMonth_Blank && m_month >= 0 &&
         m_month < JA_DATE_ITEM_BUILDER_MonthOfYear_Blank;
}

date_s DateItemBuilder::GetDateAndTime() const {
  if (!IsCalendarDate()) return null_date;
  date_s date;
  int year = 0;
  ConvertYearStringToInteger(GetYear(), &year);
  date.year = year;
  date.month = m_month;
  date.day = m_day + 1;
  int hour = 0, minute = 0, second = 0;
  const std::string time = GetTime();
  if (!time.empty() && ConvertTimeStringToIntegers(time, &hour, &minute, &second)) {
    date.hour = hour;
    date.minute = minute;
    date.second = second;
  }
  return date;
}

DateItemBuilder* DateItemBuilderFactory::Create(PART_part* part) {
  return JAX_create_builder<DateItemBuilder>(DateItemBuilderClassId, part);
}

DateItemBuilder* DateItemBuilderFactory::Create() { return JAX_create_builder<DateItemBuilder>(DateItemBuilderClassId); }

// ---- Date builder --------------------------------------------------------------------------------

void DateBuilder::InitCreate(PART_part* part) {
  anatomy::InitOnPart(this, part);
  for (const OM::AttributeId* item : {&m_dateItemBuilderAttId, &m_fromDateItemBuilderAttId, &m_toDateItemBuilderAttId}) {
    OM::SetReferencedObject(this, *item, DateItemBuilderFactory::Create(part));
  }
  // The list belongs to the modelling part of the builder's part; a builder of no part has a list
  // of no part.
  OM::SetReferencedObject(this, m_dateItemBuilderListAttId,
                          UICOMPJA_listFactory::Create(PART_ask_cm_part_of_part_p(part)));
}

void DateBuilder::InitCreate() { InitCreate(nullptr); }

char* DateBuilder::ask_journal_class_name() { return anatomy::JournalName("QVOpen.DateBuilder"); }

void DateBuilder::cascade_destroy() {
  // The listed items were made for this builder; the list itself goes with its reference.
  for (DateItemBuilder* item : GetListedItems()) {
    if (OM_is_valid_pointer(item)) OM_delete_object(item);
  }
  JAX_BASE_BUILDER::cascade_destroy();
}

DateItemBuilder* DateBuilder::CreateDateItemBuilder() const {
  PART_part* part = HasNoOwningPart() ? nullptr : ask_owning_part();
  return part != nullptr ? DateItemBuilderFactory::Create(part) : DateItemBuilderFactory::Create();
}

DateItemBuilder* DateBuilder::GetDateItem() const { return dynamic_cast<DateItemBuilder*>(m_dateItemBuilder); }
DateItemBuilder* DateBuilder::GetFromDateItem() const { return dynamic_cast<DateItemBuilder*>(m_fromDateItemBuilder); }
DateItemBuilder* DateBuilder::GetToDateItem() const { return dynamic_cast<DateItemBuilder*>(m_toDateItemBuilder); }
UICOMPJA_list* DateBuilder::GetDateItemList() const { return dynamic_cast<UICOMPJA_list*>(m_dateItemBuilderList); }

std::vector<DateItemBuilder*> DateBuilder::GetListedItems() const {
  std::vector<DateItemBuilder*> items;
  const UICOMPJA_list* list = GetDateItemList();
  if (list == nullptr) return items;
  for (int i = 0; i < list->Count(); ++i) {
    if (auto* item = dynamic_cast<DateItemBuilder*>(list->ObjectAt(i))) items.push_back(item);
  }
  return items;
}

DateBuilder* DateBuilderFactory::Create(PART_part* part) { return JAX_create_builder<DateBuilder>(DateBuilderClassId, part); }
DateBuilder* DateBuilderFactory::Create() { return JAX_create_builder<DateBuilder>(DateBuilderClassId); }

}  // namespace Kora::Vuvorov
