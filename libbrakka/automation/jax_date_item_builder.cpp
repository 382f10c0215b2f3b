// Implementation functions of "QVOpen.DateItemBuilder": the day and month are written as
// attributes of the item (logged for undo first), the year and time through the item's checks.
#include "jax_builder_support.h"

#include <ja_date_builders.h>

using Kora::Automation::CheckArguments;
using Kora::Automation::JA_ERR_INDEX_OUT_OF_RANGE;
using Kora::Automation::CopyText;
using Kora::Automation::InEnumeration;
using Kora::Automation::LogForUndo;

int JAX_DATE_ITEM_BUILDER_get_Day(JA_DateItemBuilder* b, JA_DATE_ITEM_BUILDER_DayOfMonth* day) {
  if (const int status = CheckArguments(b, day)) return status;
  *day = static_cast<JA_DATE_ITEM_BUILDER_DayOfMonth>(b->GetDay());
  return 0;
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
  if (const int status = CheckArguments(b, month)) return status;
  *month = static_cast<JA_DATE_ITEM_BUILDER_MonthOfYear>(b->GetMonth());
  return 0;
}

int JAX_DATE_ITEM_BUILDER_set_Month(JA_DateItemBuilder* b, JA_DATE_ITEM_BUILDER_MonthOfYear month) {
  if (const int status = CheckArguments(b)) return status;
  if (!InEnumeration(month, JA_DATE_ITEM_BUILDER_MonthOfYear_Blank)) return JA_ERR_INDEX_OUT_OF_RANGE;
  LogForUndo(b);
  b->m_month = month;
  return 0;
}

int JAX_DATE_ITEM_BUILDER_get_Year(JA_DateItemBuilder* b, char** year) {
  if (const int status = CheckArguments(b, year)) return status;
  *year = CopyText(b->GetYear());
  return 0;
}

int JAX_DATE_ITEM_BUILDER_set_Year(JA_DateItemBuilder* b, const char* year) {
  if (const int status = CheckArguments(b)) return status;
  b->SetYear(year != nullptr ? year : "");
  return 0;
}

int JAX_DATE_ITEM_BUILDER_get_Time(JA_DateItemBuilder* b, char** time) {
  if (const int status = CheckArguments(b, time)) return status;
  *time = CopyText(b->GetTime());
  return 0;
}

int JAX_DATE_ITEM_BUILDER_set_Time(JA_DateItemBuilder* b, const char* time) {
  if (const int status = CheckArguments(b)) return status;
  b->SetTime(time != nullptr ? time : "");
  return 0;
}
