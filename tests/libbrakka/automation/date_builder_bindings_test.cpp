// The date builder classes through their entry points: the journal records of the members, the
// year and time checks as member results, the day and month ranges, the builder's own items
// handed out again on every read, replay, and the property owners.
#include <ja_result_codes.h>
#include <ja_date_builders.h>
#include <kora/timer.h>
#include <kora/sm.h>

#include "builder_bindings_support.h"

namespace bindings_test {
namespace {

using namespace Kora::Automation;

using Kora::JAM::Journal;
using Kora::Vuvorov::DateBuilderFactory;

// Exercises one date builder and its date item, made afresh for each test, along three routes: the
// entry points, the property owners and the autotest print. Setters called through the entry
// points return a status and leave a journal record even when they refuse the value. Property
// writes end in the same setters, but a refusal arrives there as an exception. The tests compare
// what was written with what the item then reads back, and the journal with the calls made. The
// Year and Time helpers read whatever item_ points to at that moment, so a test can redirect them
// by assigning it.
class DateBindings : public BindingFixture {
 protected:
  void SetUp() override {
    BindingFixture::SetUp();
    date_ = DateBuilderFactory::Create(part());
    // Fetched by the direct method and not the entry point, so the journal is still empty when a
    // test begins.
    item_ = date_->GetDateItem();
  }
  std::string Year() {
    char* year = nullptr;
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and so cannot be
    // used in a function that returns a string.
    EXPECT_EQ(XJA_DATE_ITEM_BUILDER_get_Year(item_, &year), 0);
    return builders_test::Owned(year);
  }
  std::string Time() {
    char* time = nullptr;
    EXPECT_EQ(XJA_DATE_ITEM_BUILDER_get_Time(item_, &time), 0);
    return builders_test::Owned(time);
  }

  Kora::Vuvorov::DateBuilder* date_ = nullptr;
  Kora::Vuvorov::DateItemBuilder* item_ = nullptr;
};

TEST_F(DateBindings, MembersJournalTheirCalls) {
  // The enumeration counts from 0, so 4 is the fifth day and is journalled as "Day05".
  ASSERT_EQ(XJA_DATE_ITEM_BUILDER_set_Day(item_, static_cast<JA_DATE_ITEM_BUILDER_DayOfMonth>(4)), 0);
  ASSERT_EQ(XJA_DATE_ITEM_BUILDER_set_Year(item_, "2024"), 0);
  Kora::UICOMPJA_list* list = nullptr;
  ASSERT_EQ(XJA_DATE_BUILDER_get_DateItemList(date_, &list), 0);
  Kora::Vuvorov::DateItemBuilder* from = nullptr;
  ASSERT_EQ(XJA_DATE_BUILDER_get_FromDateItem(date_, &from), 0);
  // The number after the class name is 2 for the setters and 1 for the getters. A value set is an
  // "in" line, a value got a "result" line, and "end 0" carries the status. Tags are spliced in
  // through T because they are known only at run time.
  EXPECT_EQ(Journal::WriteText(),
            "call \"QVOpen.DateItemBuilder\" 2 \"Day\"\n"
            "  this object \"this\" \"\" 0 " + T(item_) + "\n"
            "  in enum \"day\" \"QVOpen.DateItemBuilder.DayOfMonth\" 0 4 \"Day05\"\n"
            "  arguments_end\n"
            "end 0\n"
            "call \"QVOpen.DateItemBuilder\" 2 \"Year\"\n"
            "  this object \"this\" \"\" 0 " + T(item_) + "\n"
            "  in string \"year\" \"\" 0 \"2024\"\n"
            "  arguments_end\n"
            "end 0\n"
            "call \"QVOpen.DateBuilder\" 1 \"DateItemList\"\n"
            "  javascript \"GetDateitemlist\"\n"
            "  this object \"this\" \"\" 0 " + T(date_) + "\n"
            "  result object \"dateitembuilderlist\" \"QVOpen.DateItemBuilderList\" 0 " + T(list) + "\n"
            "  arguments_end\n"
            "end 0\n"
            "call \"QVOpen.DateBuilder\" 1 \"FromDateItem\"\n"
            "  javascript \"GetFromdateitem\"\n"
            "  this object \"this\" \"\" 0 " + T(date_) + "\n"
            "  result object \"fromdateitembuilder\" \"QVOpen.DateItemBuilder\" 0 " + T(from) + "\n"
            "  arguments_end\n"
            "end 0\n");
  // The texts can match to the last tag, results included, because the getters hand out the
  // builder's existing list and item; a call that made a new object would journal a new tag.
  ExpectReplayReproducesJournal();
}

TEST_F(DateBindings, YearsAndTimesOutsideTheirFormsAreRefusedAndLeaveTheOldValue) {
  // Known starting values; each case below then starts from what the one before it left.
  ASSERT_EQ(XJA_DATE_ITEM_BUILDER_set_Year(item_, "2001"), 0);
  ASSERT_EQ(XJA_DATE_ITEM_BUILDER_set_Time(item_, "10:11:12"), 0);
  struct Case {
    bool year;
    const char* text;
    int code;
  };
  // Years are accepted at both ends, 1900 and 9999, and refused one step outside; " 999" and
  // "20a4" have four characters but not four digits. Times need two digits in each field and
  // colons between them, with the seconds optional. An empty text is accepted for both.
  const Case cases[] = {
      {true, "1900", 0},  {true, "9999", 0},     {true, "", 0},         {true, "1899", 3520089},
      {true, "10000", 3520089}, {true, "99", 3520089}, {true, " 999", 3520089}, {true, "20a4", 3520089},
      {false, "00:00", 0}, {false, "23:59", 0},  {false, "23:59:59", 0}, {false, "", 0},
      {false, "24:00", 3520091}, {false, "12:60", 3520091}, {false, "12:30:60", 3520091},
      {false, "1:30", 3520091},  {false, "12.30", 3520091}, {false, "12:3:45", 3520091},
      {false, "1230", 3520091},
  };
  for (const Case& c : cases) {
    // Read before the setter runs. After "" is accepted the old year is "", so the refused "1899"
    // must leave "" and not the 2001 set at the start.
    const std::string before = c.year ? Year() : Time();
    const int status = c.year ? XJA_DATE_ITEM_BUILDER_set_Year(item_, c.text) : XJA_DATE_ITEM_BUILDER_set_Time(item_, c.text);
    EXPECT_EQ(status, c.code) << c.text;
    // A refused call is journalled too, with its code as the status. This check comes before the
    // value is read back, since a getter called through an entry point can add a record of its
    // own.
    EXPECT_EQ(Journal::Records().back().status, c.code) << c.text;
    // An accepted text comes back exactly as given: "23:59" is not extended with seconds.
    EXPECT_EQ(c.year ? Year() : Time(), c.code == 0 ? std::string(c.text) : before) << c.text;
  }
}

TEST_F(DateBindings, DaysAndMonthsOutsideTheirEnumerationsAreRefused) {
  struct Case {
    bool day;
    int value;
    int code;
  };
  // The last accepted values are 31 for days and 12 for months. As counting starts at 0, that is
  // one value more than there are days or months; both enumerations also have a Blank member.
  const Case cases[] = {{true, 31, 0}, {true, 0, 0}, {true, 32, JA_ERR_INDEX_OUT_OF_RANGE}, {true, -1, JA_ERR_INDEX_OUT_OF_RANGE},
                        {false, 12, 0}, {false, 13, JA_ERR_INDEX_OUT_OF_RANGE}, {false, -1, JA_ERR_INDEX_OUT_OF_RANGE}};
  for (const Case& c : cases) {
    // Resetting both to 0 before each case makes the expected value after a refusal simply 0. Day
    // 32, for example, must read back 0 and not the 31 accepted earlier.
    ASSERT_EQ(XJA_DATE_ITEM_BUILDER_set_Day(item_, JA_DATE_ITEM_BUILDER_DayOfMonth_Day01), 0);
    ASSERT_EQ(XJA_DATE_ITEM_BUILDER_set_Month(item_, JA_DATE_ITEM_BUILDER_MonthOfYear_Jan), 0);
    const int status =
        c.day ? XJA_DATE_ITEM_BUILDER_set_Day(item_, static_cast<JA_DATE_ITEM_BUILDER_DayOfMonth>(c.value))
              : XJA_DATE_ITEM_BUILDER_set_Month(item_, static_cast<JA_DATE_ITEM_BUILDER_MonthOfYear>(c.value));
    EXPECT_EQ(status, c.code) << c.value;
    EXPECT_EQ(c.day ? item_->GetDay() : item_->GetMonth(), c.code == 0 ? c.value : 0) << c.value;
  }
  // No builder: refused before anything is read.
  JA_DATE_ITEM_BUILDER_DayOfMonth day{};
  EXPECT_EQ(XJA_DATE_ITEM_BUILDER_get_Day(nullptr, &day), JA_ERR_MISSING_OBJECT);
  EXPECT_EQ(XJA_DATE_ITEM_BUILDER_set_Year(nullptr, "2000"), JA_ERR_MISSING_OBJECT);
}

TEST_F(DateBindings, ANewItemIsTodayAtMidnightAndTheBuildersItemsAreItsOwn) {
  Kora::Vuvorov::DateItemBuilder* made = nullptr;
  ASSERT_EQ(XJA_DATE_BUILDER_CreateDateItemBuilder(date_, &made), 0);
  ASSERT_NE(made, nullptr);
  Kora::Vuvorov::DateItemBuilder* again = nullptr;
  ASSERT_EQ(XJA_DATE_BUILDER_CreateDateItemBuilder(date_, &again), 0);
  EXPECT_NE(again, made);
  // Points the Year and Time helpers at the new item instead of the builder's own.
  item_ = made;
  EXPECT_EQ(Time(), "00:00:00");
  const date_s today = CLOCK_ask_date_time();
  EXPECT_EQ(Year(), std::to_string(today.year));
  JA_DATE_ITEM_BUILDER_DayOfMonth day{};
  JA_DATE_ITEM_BUILDER_MonthOfYear month{};
  ASSERT_EQ(XJA_DATE_ITEM_BUILDER_get_Day(made, &day), 0);
  ASSERT_EQ(XJA_DATE_ITEM_BUILDER_get_Month(made, &month), 0);
  // The clock counts days from 1 and the enumeration from 0, so the 15th reads as 14. The month is
  // compared without a shift, as both sides count it alike.
  EXPECT_EQ(day, today.day - 1);
  EXPECT_EQ(month, today.month);

  // The three items and the list are the date builder's own, the same on every read and untouched
  // by the new items.
  Kora::Vuvorov::DateItemBuilder* items[2][3] = {};
  Kora::UICOMPJA_list* lists[2] = {};
  for (int read = 0; read < 2; ++read) {
    ASSERT_EQ(XJA_DATE_BUILDER_get_DateItem(date_, &items[read][0]), 0);
    ASSERT_EQ(XJA_DATE_BUILDER_get_FromDateItem(date_, &items[read][1]), 0);
    ASSERT_EQ(XJA_DATE_BUILDER_get_ToDateItem(date_, &items[read][2]), 0);
    ASSERT_EQ(XJA_DATE_BUILDER_get_DateItemList(date_, &lists[read]), 0);
  }
  EXPECT_EQ(items[0][0], date_->GetDateItem());
  EXPECT_EQ(items[0][1], date_->GetFromDateItem());
  EXPECT_EQ(items[0][2], date_->GetToDateItem());
  EXPECT_EQ(lists[0], date_->GetDateItemList());
  // Comparing the second round with the first shows that reading an item does not replace it.
  for (int k = 0; k < 3; ++k) EXPECT_EQ(items[1][k], items[0][k]);
  EXPECT_EQ(lists[1], lists[0]);
  EXPECT_NE(made, items[0][0]);
}

TEST_F(DateBindings, PropertyOwnersReadTheItemsAndWriteThroughTheJournal) {
  // Property names match regardless of case and underscores: "date_item_list" finds DateItemList,
  // and "DAY" below finds Day.
  auto list = Read(Kora::JAM::kDateBuilderClass, date_, "date_item_list");
  // The cast pointer is borrowed; list keeps the value alive while sub is in use.
  auto* sub = dynamic_cast<Kora::Property::Subobject*>(list.get());
  ASSERT_NE(sub, nullptr);
  EXPECT_STREQ(sub->GetClassName(), "QVOpen.DateItemBuilderList");
  EXPECT_EQ(sub->GetSubobject(), date_->GetDateItemList());
  auto from = Read(Kora::JAM::kDateBuilderClass, date_, "FromDateItem");
  EXPECT_EQ(from->GetSubobject(), date_->GetFromDateItem());
  // Reading through the owner leaves no record, unlike the getter entry points. It has to be
  // checked before the writes below, which do journal.
  EXPECT_TRUE(Journal::Records().empty());

  // Day, month, year and time by name: each write is the journalled setter.
  Kora::Property::Owner* owner = OwnerOf(Kora::JAM::kDateItemBuilderClass);
  // The current day value serves to parse the text, which gives a new value of the same property
  // type; the item itself changes only with the write that follows.
  auto day = Read(Kora::JAM::kDateItemBuilderClass, item_, "day")->FromText("Blank");
  ASSERT_EQ(owner->SetPropertyValue(item_, "DAY", day.get()), 0);
  EXPECT_EQ(item_->GetDay(), JA_DATE_ITEM_BUILDER_DayOfMonth_Blank);
  Kora::Property::String year;
  year.SetValue("1999");
  ASSERT_EQ(owner->SetPropertyValue(item_, "Year", &year), 0);
  EXPECT_EQ(item_->GetYear(), "1999");
  // Two writes, two records, under the setters' own names: the one asked for as "DAY" is recorded
  // as "Day".
  ASSERT_EQ(Journal::Records().size(), 2u);
  EXPECT_EQ(Journal::Records()[0].method, "Day");
  EXPECT_EQ(Journal::Records()[1].method, "Year");
  // A refused year raises the setter's code.
  year.SetValue("19");
  try {
    // The owner throws where the entry point would return the code, so reaching the next line is
    // itself a failure.
    owner->SetPropertyValue(item_, "year", &year);
    ADD_FAILURE() << "no error";
  } catch (const Kora::Error::Exception& error) {
    EXPECT_EQ(error.askCode(), 3520089);
  }
  // The refused "19" leaves the year from the earlier write in place.
  EXPECT_EQ(item_->GetYear(), "1999");
}

TEST_F(DateBindings, AnItemPrintsItsDateAndBothClassesTheirComponentInterface) {
  // A script prints what its calls gave it: the item comes from the date builder.
  ASSERT_EQ(XJA_DATE_BUILDER_get_DateItem(date_, &item_), 0);
  ASSERT_EQ(XJA_DATE_ITEM_BUILDER_set_Day(item_, static_cast<JA_DATE_ITEM_BUILDER_DayOfMonth>(2)), 0);
  ASSERT_EQ(XJA_DATE_ITEM_BUILDER_set_Month(item_, JA_DATE_ITEM_BUILDER_MonthOfYear_Blank), 0);
  ASSERT_EQ(XJA_DATE_ITEM_BUILDER_set_Year(item_, "2030"), 0);
  Kora::JAM::Autotest::EnableAPIPrint(Kora::JAM::kDateItemBuilderClass);
  Kora::JAM::Autotest::EnableAPIPrint(Kora::JAM::kDateBuilderClass);
  // Cleared after printing is enabled and before the first object, so the output compared below
  // holds just the two prints.
  Kora::JAM::Autotest::ClearOutput();
  Kora::JAM::Autotest::PrintObject(item_->askTag(), "d");
  Kora::JAM::Autotest::PrintObject(date_->askTag(), "b");
  Kora::JAM::Autotest::DisableAPIPrint();
  const std::string item = T(item_);
  const std::string date = T(date_);
  // Day 2 prints as Day03, and the time, which this test does not set, still shows midnight. The
  // date builder prints no values of its own, just its class lines. The names "d" and "b" are
  // those passed to PrintObject.
  EXPECT_EQ(Kora::JAM::Autotest::Output(),
            "<tag " + item + " d 0>\n"
            "  GetDay day = DayOfMonth.Day03\n"
            "  GetMonth month = MonthOfYear.Blank\n"
            "  GetYear year = \"2030\"\n"
            "  GetTime time = \"00:00:00\"\n"
            "  class QVOpen.TaggedObject " + item + "  0\n"
            "  class QVOpen.GeometricUtilities.IComponentBuilder " + item + "  0\n"
            "  custom QVOpen.DateItemBuilder d\n"
            "</tag>\n"
            "<tag " + date + " b 0>\n"
            "  class QVOpen.TaggedObject " + date + "  0\n"
            "  class QVOpen.GeometricUtilities.IComponentBuilder " + date + "  0\n"
            "  custom QVOpen.DateBuilder b\n"
            "</tag>\n");
}

}  // namespace
}  // namespace bindings_test
