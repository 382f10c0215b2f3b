// Implementation functions of "QVOpen.DateBuilder": the date builder's three date items and its
// list are the builder's own objects, handed out as they are; a new date item is the caller's.
#include "jax_builder_support.h"

#include <ja_date_builders.h>

using Kora::Automation::CheckArguments;
using Kora::Automation::Get;

int JAX_DATE_BUILDER_CreateDateItemBuilder(JA_DateBuilder* b, JA_DateItemBuilder** item) {
  if (const int status = CheckArguments(b, item)) return status;
  *item = b->CreateDateItemBuilder();
  return 0;
}

int JAX_DATE_BUILDER_get_DateItem(JA_DateBuilder* b, JA_DateItemBuilder** item) {
  return Get(b, item, [](const JA_DateBuilder& x) { return x.GetDateItem(); });
}

int JAX_DATE_BUILDER_get_FromDateItem(JA_DateBuilder* b, JA_DateItemBuilder** item) {
  return Get(b, item, [](const JA_DateBuilder& x) { return x.GetFromDateItem(); });
}

int JAX_DATE_BUILDER_get_ToDateItem(JA_DateBuilder* b, JA_DateItemBuilder** item) {
  return Get(b, item, [](const JA_DateBuilder& x) { return x.GetToDateItem(); });
}

int JAX_DATE_BUILDER_get_DateItemList(JA_DateBuilder* b, Kora::UICOMPJA_list** list) {
  return Get(b, list, [](const JA_DateBuilder& x) { return x.GetDateItemList(); });
}
