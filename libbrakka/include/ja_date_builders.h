// The automation classes "QVOpen.DateBuilder" and "QVOpen.DateItemBuilder": the interfaces the
// runtime holds for them (journalled and unjournalled), their implementation functions and their
// exported entry points. The object is always the builder itself, by pointer; texts handed out
// are new SM strings the caller frees.
#pragma once

#include <brakka_export.h>
#include <kora/jam.h>
#include <ja_binding.h>
#include <kora/om.h>
#include <vuvorov_dates.h>

namespace Kora::JAM {

inline constexpr const char* kDateBuilderClass = "QVOpen.DateBuilder";
inline constexpr const char* kDateItemBuilderClass = "QVOpen.DateItemBuilder";
constexpr unsigned int kDateBuilderInterfaceCode = 0x0474906F;
constexpr unsigned int kDateItemBuilderInterfaceCode = 0x39C8B914;

}  // namespace Kora::JAM

using JA_DateBuilder = Kora::Vuvorov::DateBuilder;
using JA_DateItemBuilder = Kora::Vuvorov::DateItemBuilder;

// (P, operation, parameters, arguments) in interface order.
#define JA_DATE_BUILDER_OPERATIONS(X, P)                                                        \
  X(P, CreateDateItemBuilder, (JA_DateBuilder * b, JA_DateItemBuilder * *item), (b, item))     \
  X(P, get_DateItem, (JA_DateBuilder * b, JA_DateItemBuilder * *item), (b, item))              \
  X(P, get_FromDateItem, (JA_DateBuilder * b, JA_DateItemBuilder * *item), (b, item))          \
  X(P, get_ToDateItem, (JA_DateBuilder * b, JA_DateItemBuilder * *item), (b, item))            \
  X(P, get_DateItemList, (JA_DateBuilder * b, Kora::UICOMPJA_list * *list), (b, list))

#define JA_DATE_ITEM_BUILDER_OPERATIONS(X, P)                                                          \
  X(P, get_Day, (JA_DateItemBuilder * b, JA_DATE_ITEM_BUILDER_DayOfMonth * day), (b, day))            \
  X(P, set_Day, (JA_DateItemBuilder * b, JA_DATE_ITEM_BUILDER_DayOfMonth day), (b, day))              \
  X(P, get_Month, (JA_DateItemBuilder * b, JA_DATE_ITEM_BUILDER_MonthOfYear * month), (b, month))     \
  X(P, set_Month, (JA_DateItemBuilder * b, JA_DATE_ITEM_BUILDER_MonthOfYear month), (b, month))       \
  X(P, get_Year, (JA_DateItemBuilder * b, char** year), (b, year))                                    \
  X(P, set_Year, (JA_DateItemBuilder * b, const char* year), (b, year))                               \
  X(P, get_Time, (JA_DateItemBuilder * b, char** time), (b, time))                                    \
  X(P, set_Time, (JA_DateItemBuilder * b, const char* time), (b, time))

namespace Kora::JAM {

class DateBuilder_Interface : public IJAInterface {
 public:
  JA_DATE_BUILDER_OPERATIONS(JA_OP_PURE, DATE_BUILDER)
};

class DateItemBuilder_Interface : public IJAInterface {
 public:
  JA_DATE_ITEM_BUILDER_OPERATIONS(JA_OP_PURE, DATE_ITEM_BUILDER)
};

}  // namespace Kora::JAM

// Implementation functions: 0, or JA_ERR_MISSING_OBJECT for no builder, JA_ERR_NULL_POINTER for no
// result storage, JA_ERR_INDEX_OUT_OF_RANGE for a day or month outside its enumeration; a refused year
// or time raises the builder's code.
JA_DATE_BUILDER_OPERATIONS(JA_OP_JAX_DECLARATION, DATE_BUILDER)
JA_DATE_ITEM_BUILDER_OPERATIONS(JA_OP_JAX_DECLARATION, DATE_ITEM_BUILDER)
JA_DATE_BUILDER_OPERATIONS(JA_OP_ENTRY_DECLARATION, DATE_BUILDER)
JA_DATE_ITEM_BUILDER_OPERATIONS(JA_OP_ENTRY_DECLARATION, DATE_ITEM_BUILDER)
