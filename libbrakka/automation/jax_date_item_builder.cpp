// Implementation functions of "QVOpen.DateItemBuilder": the day and month are written as
// attributes of the item (logged for undo first), the year and time through the item's checks.
#include "jax_builder_support.h"

#include <ja_date_builders.h>

using Kora::Automation::CheckArguments;
using Kora::Automation::CopyText;
using Kora::Automation::Get;
using Kora::Automation::GetEnum;
using Kora::Automation::InEnumeration;
using Kora::Automation::JA_ERR_INDEX_OUT_OF_RANGE;
using Kora::Automation::LogForUndo;
using Kora::Automation::Set;

int JAX_DATE_ITEM_BUILDER_get_Day(JA_DateItemBuilder* b, JA_DATE_ITEM_BUILDER_DayOfMonth* day) {
  return GetEnum(b, day, JA_DATE_ITEM_BUILDER_DayOfMonth_Blank, &JA_DateItemBuilder::GetDay);
}

// A day outside "Day01" to "Blank" would leave the item holding no date it can show or convert.
int JAX_DATE_ITEM_BUILDER_set_Day(JA_DateItemBuilder* b, JA_DATE_ITEM_BUILDER_DayOfMonth day) {
  if (const int status = CheckArguments(b)) return status;
  if (!InEnumeration(day, JA_DATE_ITEM_BUILDER_DayOfMonth_Blank)) return JA_ERR_INDEX_OUT_OF_RANGE;
  LogForUndo(b);
  b->m_day = day;
  return 0;
}

int JAX_DATE_ITEM_BUILDER_get_Month(JA_DateItemBuilder* b, JA_DATE_ITEM_BUILDER_MonthOfYear* month) {
  return GetEnum(b, month, JA_DATE_ITEM_BUILDER_MonthOfYear_Blank, &JA_DateItemBuilder::GetMonth);
}

int JAX_DATE_ITEM_BUILDER_set_Month(JA_DateItemBuilder* b, JA_DATE_ITEM_BUILDER_MonthOfYear month) {
  if (const int status = CheckArguments(b)) return status;
  if (!InEnumeration(month, JA_DATE_ITEM_BUILDER_MonthOfYear_Blank)) return JA_ERR_INDEX_OUT_OF_RANGE;
  LogForUndo(b);
  b->m_month = month;
  return 0;
}

int JAX_DATE_ITEM_BUILDER_get_Year(JA_DateItemBuilder* b, char** year) {
  return Get(b, year, [](const JA_DateItemBuilder& x) { return CopyText(x.GetYear()); });
}

int JAX_DATE_ITEM_BUILDER_set_Year(JA_DateItemBuilder* b, const char* year) {
  return Set(b, [year](JA_DateItemBuilder& x) { x.SetYear(year != nullptr ? year : ""); });
}

int JAX_DATE_ITEM_BUILDER_get_Time(JA_DateItemBuilder* b, char** time) {
  return Get(b, time, [](const JA_DateItemBuilder& x) { return CopyText(x.GetTime()); });
}

int JAX_DATE_ITEM_BUILDER_set_Time(JA_DateItemBuilder* b, const char* time) {
  return Set(b, [time](JA_DateItemBuilder& x) { x.SetTime(time != nullptr ? time : ""); });
}
