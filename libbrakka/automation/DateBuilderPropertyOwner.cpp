// The property owners of "QVOpen.DateBuilder" (its four date-item objects, read only) and
// "QVOpen.DateItemBuilder" (day, month, year and time, read through the unjournalled interface
// and written through the journalled one, so that a write by name is journalled as the setter).
#include <ja_date_builders.h>
#include <ja_property_owner.h>

namespace Kora::JAM {

namespace {

using Kora::Automation::EnumTable;
using DateRows = Kora::Automation::Rows<DateBuilder_Interface, JA_DateBuilder>;
using ItemRows = Kora::Automation::Rows<DateItemBuilder_Interface, JA_DateItemBuilder>;
using D = DateBuilder_Interface;
using I = DateItemBuilder_Interface;

const EnumTable& Days() {
  static const EnumTable table = EnumTable::Make(
      "Day01,Day02,Day03,Day04,Day05,Day06,Day07,Day08,Day09,Day10,Day11,Day12,Day13,Day14,Day15,Day16,Day17,Day18,"
      "Day19,Day20,Day21,Day22,Day23,Day24,Day25,Day26,Day27,Day28,Day29,Day30,Day31,Blank",
      {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
       16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31});
  return table;
}

const EnumTable& Months() {
  static const EnumTable table =
      EnumTable::Make("Jan,Feb,Mar,Apr,May,Jun,Jul,Aug,Sep,Oct,Nov,Dec,Blank", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  return table;
}

class DateBuilderPropertyOwner : public Kora::Automation::TableOwner<D, JA_DateBuilder> {
 public:
  DateBuilderPropertyOwner()
      : TableOwner(kDateBuilderClass, "QVOpen.TaggedObject", "DateBuilderPropertyOwner",
                   {DateRows::Subobject("DateItem", kDateItemBuilderClass, &D::get_DateItem),
                    DateRows::Subobject("FromDateItem", kDateItemBuilderClass, &D::get_FromDateItem),
                    DateRows::Subobject("ToDateItem", kDateItemBuilderClass, &D::get_ToDateItem),
                    DateRows::Subobject("DateItemList", "QVOpen.DateItemBuilderList", &D::get_DateItemList)}) {}
};

class DateItemBuilderPropertyOwner : public Kora::Automation::TableOwner<I, JA_DateItemBuilder> {
 public:
  DateItemBuilderPropertyOwner()
      : TableOwner(kDateItemBuilderClass, "QVOpen.TaggedObject", "DateItemBuilderPropertyOwner",
                   {ItemRows::Enumeration("Day", Days, &I::get_Day, &I::set_Day),
                    ItemRows::Enumeration("Month", Months, &I::get_Month, &I::set_Month),
                    ItemRows::Text("Year", &I::get_Year, &I::set_Year),
                    ItemRows::Text("Time", &I::get_Time, &I::set_Time)}) {}
};

DateBuilderPropertyOwner g_date_owner;
DateItemBuilderPropertyOwner g_item_owner;

}  // namespace

}  // namespace Kora::JAM
