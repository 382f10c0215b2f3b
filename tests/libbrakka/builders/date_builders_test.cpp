// The date builders: the grammar of date, year and time texts, days per month, formatting of an
// item's date, the codes of bad texts with nothing changed, a new item's date, blank parts that
// are no calendar date, undo of the properties, and the date builder's items, list and parts.
#include <kora/legacy_errors.h>
#include <kora/mach.h>
#include <kora/timer.h>
#include <vuvorov_dates.h>

#include <ctime>
#include <utility>

#include "builders_support.h"

namespace builders_test {
namespace {

using Kora::Vuvorov::DateBuilder;
using Kora::Vuvorov::DateBuilderFactory;
using Kora::Vuvorov::DateItemBuilder;
using Kora::Vuvorov::DateItemBuilderFactory;
// Day and month options count from 0, so option 4 is the 5th and option 0 is January. Blank is the
// option of a part that the text leaves out.
constexpr int kBlankDay = JA_DATE_ITEM_BUILDER_DayOfMonth_Blank;
constexpr int kBlankMonth = JA_DATE_ITEM_BUILDER_MonthOfYear_Blank;

// Several tests set translations or a fake clock, which are not part of the items under test. Both
// are reset after each test so that no later test matches a foreign month name or reads a frozen
// date.
class DateBuilders : public BuilderFixture {
 protected:
  void TearDown() override {
    NAT_clear_translations();
    CLOCK_use_system_clocks();
    BuilderFixture::TearDown();
  }
  // Writes the two options straight to the item's attributes, without going through a date text.
  // That way the formatting can be tested apart from the parser.
  static void SetDayMonth(DateItemBuilder* item, int day, int month) {
    OM_set_int(item, DateItemBuilder::m_dayAttId, day);
    OM_set_int(item, DateItemBuilder::m_monthAttId, month);
  }
};

TEST_F(DateBuilders, DateTextGrammar) {
  // The day and month are the options expected, not calendar numbers. In rows with valid false the
  // last three fields are fillers and are not compared.
  struct Case {
    const char* text;
    bool valid;
    int day, month;
    const char* year;
  };
  // The parts are read from the right: one part is a year, two are month and year, three are day,
  // month and year. So "-Jan-2020" has an empty day and is taken, while "-2020" has an empty month
  // and is refused. Month names must match in case as well, hence "jan" and "JAN" fail.
  const Case cases[] = {
      {"", true, kBlankDay, kBlankMonth, ""},
      {"29-Feb-2000", true, 28, 1, "2000"},  // divisible by 400: a leap year
      {"29-Feb-1900", false, 0, 0, ""},      // divisible by 100, not by 400
      {"29-Feb-2024", true, 28, 1, "2024"},
      {"28-Feb-1900", true, 27, 1, "1900"},
      {"31-Apr-2021", false, 0, 0, ""},
      {"31-Dec-9999", true, 30, 11, "9999"},
      {"0-Jan-2020", false, 0, 0, ""},
      {"Jan-2020", true, kBlankDay, 0, "2020"},
      {"-Jan-2020", true, kBlankDay, 0, "2020"},  // an empty day is Blank
      {"2020", true, kBlankDay, kBlankMonth, "2020"},
      {"1899", false, 0, 0, ""},
      {"5-Jan-", true, 4, 0, ""},  // the empty year is valid
      {"jan-2020", false, 0, 0, ""},
      {"JAN-2020", false, 0, 0, ""},
      {"Foo-2020", false, 0, 0, ""},
      {"-2020", false, 0, 0, ""},
      {"1-2-Jan-2020", false, 0, 0, ""},  // three "-"
      {"5-Jan-20", false, 0, 0, ""},
  };
  for (const Case& c : cases) {
    // These start values are expected by no row, so a conversion that returned true without
    // writing its results would be noticed.
    int day = -1, month = -1;
    std::string year = "x";
    const bool valid = DateItemBuilder::ConvertDateStringToOptions(Kora::UString(c.text), &day, &month, &year);
    EXPECT_EQ(valid, c.valid) << c.text;
    // The results are compared only when the text was both expected to be valid and taken. If the
    // two disagree, the check above has already reported it, and comparing fillers would only add
    // noise.
    if (!valid || !c.valid) continue;
    EXPECT_EQ(day, c.day) << c.text;
    EXPECT_EQ(month, c.month) << c.text;
    EXPECT_EQ(year, c.year) << c.text;
  }
}

TEST_F(DateBuilders, MonthNamesMatchTheirTranslationToo) {
  // The translation is the lower-case text that the grammar test sees refused. With it set, "jan"
  // is matched as the translated name and "Jan" must still match as the untranslated one.
  NAT_set_translation("Jan", "jan");
  int day = 0, month = 0;
  std::string year;
  EXPECT_TRUE(DateItemBuilder::ConvertDateStringToOptions(Kora::UString("jan-2020"), &day, &month, &year));
  EXPECT_EQ(month, 0);
  EXPECT_TRUE(DateItemBuilder::ConvertDateStringToOptions(Kora::UString("Jan-2020"), &day, &month, &year));
}

TEST_F(DateBuilders, YearAndTimeTexts) {
  struct YearCase {
    const char* text;
    bool valid;
    int value;
  };
  // The value is checked for refused texts too. "1899" is four digits, so it is converted and then
  // refused as below 1900, leaving 1899 in the result; texts that are not a four-digit year, such
  // as "12345", "20a0" and "020", leave 0.
  for (const YearCase& c : {YearCase{"", true, 0}, YearCase{"1900", true, 1900}, YearCase{"9999", true, 9999},
                            YearCase{"1899", false, 1899}, YearCase{"12345", false, 0}, YearCase{"20a0", false, 0},
                            YearCase{"020", false, 0}}) {
    // Starting from -1 shows that the 0 expected of an empty or malformed text was really written.
    int value = -1;
    EXPECT_EQ(DateItemBuilder::ConvertYearStringToInteger(c.text, &value), c.valid) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
  struct TimeCase {
    const char* text;
    bool valid;
    int hour, minute, second;
  };
  // Hour and minute need two digits each, so "7:30" is refused. Seconds may be left out and then
  // count as 0: "23:59" gives 23, 59, 0. The upper limits are 23, 59 and 59. An empty text is
  // refused here, although SetTime takes one to clear the time.
  for (const TimeCase& c : {TimeCase{"23:59", true, 23, 59, 0}, TimeCase{"23:59:59", true, 23, 59, 59},
                            TimeCase{"00:00:00", true, 0, 0, 0}, TimeCase{"24:00", false, 0, 0, 0},
                            TimeCase{"7:30", false, 0, 0, 0}, TimeCase{"12:60", false, 0, 0, 0},
                            TimeCase{"12:30:60", false, 0, 0, 0}, TimeCase{"", false, 0, 0, 0},
                            TimeCase{"12-30", false, 0, 0, 0}, TimeCase{"1a:30", false, 0, 0, 0}}) {
    int hour = -1, minute = -1, second = -1;
    EXPECT_EQ(DateItemBuilder::ConvertTimeStringToIntegers(c.text, &hour, &minute, &second), c.valid) << c.text;
    if (c.valid) {
      // The three numbers are packed into one for a single comparison: 23, 59, 59 becomes 235959.
      // In the expected values minute and second stay below 100, so the fields do not run into
      // each other.
      EXPECT_EQ(hour * 10000 + minute * 100 + second, c.hour * 10000 + c.minute * 100 + c.second) << c.text;
    }
  }
}

TEST_F(DateBuilders, DaysPerMonthAndFormatting) {
  // The month argument counts from 0: 1 is February and, further down, 3 is April. The four years
  // cover both century cases and an ordinary leap and common year.
  EXPECT_EQ(DateItemBuilder::GetDaysPerMonth(1, 2000), 29);
  EXPECT_EQ(DateItemBuilder::GetDaysPerMonth(1, 1900), 28);
  EXPECT_EQ(DateItemBuilder::GetDaysPerMonth(1, 2024), 29);
  EXPECT_EQ(DateItemBuilder::GetDaysPerMonth(1, 2023), 28);
  EXPECT_EQ(DateItemBuilder::GetDaysPerMonth(3, 2021), 30);
  date_s date;
  date.year = 2020;
  // Unlike the item's day option, the record's day is the calendar day: 5 is printed as 5, while
  // the text "5-Jan-" converts to option 4.
  date.day = 5;
  date.hour = 7;
  date.minute = 5;
  date.second = 3;
  // The record's months run from 0 (January) to 11 (December); with checking on, an index outside
  // the month names would raise the host's assertion.
  const int saved = MACH__checking_level;
  // The level is global to the process, so the old value is kept and put back after the loop. A
  // fatal check added inside the loop would return early and leave checking on for the tests that
  // follow.
  MACH__checking_level = 1;
  for (const auto& [month, text] :
       {std::pair{0, "5-Jan-2020"}, std::pair{1, "5-Feb-2020"}, std::pair{11, "5-Dec-2020"}}) {
    date.month = month;
    // The comparison runs inside CodeOf so that an assertion raised for one month is reported as a
    // nonzero code for that month.
    EXPECT_EQ(CodeOf([&] { EXPECT_EQ(DateItemBuilder::CreateDateUString(date, false).str(), text); }), 0) << month;
  }
  MACH__checking_level = saved;
  date.month = 0;
  // Times are padded to two digits, 7, 5, 3 giving "07:05:03", whereas the day in a date is not:
  // "5-Jan-2020".
  EXPECT_EQ(DateItemBuilder::CreateTimeString(date), "07:05:03");
  NAT_set_translation("Jan", "Janv");
  // The second argument asks for the translated month name. The loop above passes false and gets
  // the untranslated one.
  EXPECT_EQ(DateItemBuilder::CreateDateUString(date, true).str(), "5-Janv-2020");
  int count = 0;
  const char* const* names = DateItemBuilder::GetMonthStrings(&count);
  // Twelve names plus an empty one at index 12. The count is a fatal check because the next lines
  // index up to 12.
  ASSERT_EQ(count, 13);
  EXPECT_STREQ(names[11], "Dec");
  EXPECT_STREQ(names[12], "");
  // Index 12 is treated differently by the two calls: the array holds an empty text there, while
  // this one gives "Jan".
  EXPECT_STREQ(DateItemBuilder::GetMonthString(12), "Jan");
}

TEST_F(DateBuilders, ItemDateTextsByTheirBlankParts) {
  DateItemBuilder* item = DateItemBuilderFactory::Create(part());
  struct Case {
    int day, month;
    const char* year;
    const char* text;
  };
  // Blank leading parts are dropped together with their hyphen, so a blank day gives "Jan-2020".
  // An empty year keeps its hyphen, "31-Dec-", because without it the last part would be read as
  // the year.
  for (const Case& c : {Case{4, 0, "2020", "5-Jan-2020"}, Case{kBlankDay, 0, "2020", "Jan-2020"},
                        Case{kBlankDay, kBlankMonth, "2021", "2021"}, Case{kBlankDay, kBlankMonth, "", ""},
                        Case{30, 11, "", "31-Dec-"}}) {
    // Each round sets all three parts, so nothing is left over from the row before.
    SetDayMonth(item, c.day, c.month);
    item->SetYear(c.year);
    EXPECT_EQ(item->GetDate().str(), c.text);
  }
  // The item still holds the last row, 31 December without a year. Only the localized text follows
  // the translation; GetDate must stay in the form that the parser reads under any language.
  NAT_set_translation("Dec", "Dez");
  EXPECT_EQ(item->GetLocalizedDate().str(), "31-Dez-");
  EXPECT_EQ(item->GetDate().str(), "31-Dec-");
}

TEST_F(DateBuilders, BadTextsRaiseTheirCodesAndChangeNothing) {
  DateItemBuilder* item = DateItemBuilderFactory::Create(part());
  // Known good values, so that the checks after the refused calls can tell an unchanged item from
  // a cleared one.
  item->SetDate(Kora::UString("5-Jan-2020"));
  item->SetTime("10:20");
  EXPECT_EQ(CodeOf([&] { item->SetDate(Kora::UString("29-Feb-1900")); }), VUVOROV_ERR_BAD_DATE);
  EXPECT_EQ(CodeOf([&] { item->SetYear("1899"); }), VUVOROV_ERR_BAD_DATE);
  EXPECT_EQ(CodeOf([&] { item->SetTime("24:00"); }), VUVOROV_ERR_BAD_TIME);
  EXPECT_EQ(item->GetDate().str(), "5-Jan-2020");
  // The time comes back as it was entered, with no seconds added.
  EXPECT_EQ(item->GetTime(), "10:20");
  date_s bad_time;
  bad_time.year = 2021;
  bad_time.month = 3;
  bad_time.day = 1;
  // Only the hour is out of range; 1 April 2021 is a good date. Had the date been stored before
  // the time was checked, it would show up in the next GetDate.
  bad_time.hour = 25;
  EXPECT_EQ(CodeOf([&] { item->SetDateAndTime(bad_time); }), VUVOROV_ERR_BAD_TIME);
  EXPECT_EQ(item->GetDate().str(), "5-Jan-2020");  // the date waits for a valid time
  // An empty text clears the time instead of raising the bad time code.
  item->SetTime("");
  EXPECT_EQ(item->GetTime(), "");
}

TEST_F(DateBuilders, NewItemHoldsTodayAtMidnight) {
  std::tm local{};
  // The C structure counts years from 1900 and months from 0, so 124, 1 and 29 mean 29 February
  // 2024. The hour of 15 is there to show that the new item does not take over the time of day.
  local.tm_year = 2024 - 1900;
  local.tm_mon = 1;
  local.tm_mday = 29;
  local.tm_hour = 15;
  // A negative value lets mktime work out whether daylight saving applies, so the hour stays 15
  // local time in any zone.
  local.tm_isdst = -1;
  CLOCK_set_fake(0.0, 0.0, std::mktime(&local));
  // The clock must be set before this call, since the item takes its date when it is made.
  DateItemBuilder* item = DateItemBuilderFactory::Create();
  EXPECT_EQ(item->GetDate().str(), "29-Feb-2024");
  EXPECT_EQ(item->GetTime(), "00:00:00");
  EXPECT_TRUE(item->HasNoOwningPart());
  EXPECT_EQ(Owned(item->ask_journal_class_name()), "QVOpen.DateItemBuilder");
  const date_s date = item->GetDateAndTime();
  EXPECT_EQ(date.year, 2024);
  EXPECT_EQ(date.month, 1);  // February
  EXPECT_EQ(date.day, 29);
  EXPECT_EQ(date.hour, 0);
}

TEST_F(DateBuilders, RecordOfAnItemAndOfBlankParts) {
  DateItemBuilder* item = DateItemBuilderFactory::Create(part());
  date_s date;
  date.year = 2019;
  date.month = 11;  // December
  date.day = 31;
  date.hour = 23;
  date.minute = 58;
  date.second = 7;
  item->SetDateAndTime(date);
  EXPECT_EQ(item->GetDate().str(), "31-Dec-2019");
  const date_s back = item->GetDateAndTime();
  // The month in the record counts from 0, so 31 December 2019 packs to 20191131 and not 20191231.
  // The time below packs in the same way: 23:58:07 is 235807.
  EXPECT_EQ(back.year * 10000 + back.month * 100 + back.day, 20191131);
  EXPECT_EQ(back.hour * 10000 + back.minute * 100 + back.second, 235807);
  // A blank day or month makes no calendar date: no day 32 and no thirteenth month.
  for (const char* text : {"Jan-2020", "2020", ""}) {
    // The item starts with a full date, so each text must also blank the parts it does not name:
    // "Jan-2020" drops the day, "2020" the month as well, and the empty text the year too.
    item->SetDate(Kora::UString(text));
    EXPECT_FALSE(item->IsCalendarDate()) << text;
    EXPECT_TRUE(DATE_is_null_date(item->GetDateAndTime())) << text;
  }
}

TEST_F(DateBuilders, UndoRestoresTheItemsProperties) {
  DateItemBuilder* item = DateItemBuilderFactory::Create(part());
  // Set outside ChangeThenUndo, so these are the values the undo has to come back to.
  item->SetDate(Kora::UString("5-Jan-2020"));
  item->SetTime("10:20");
  ChangeThenUndo([&] {
    item->SetDate(Kora::UString("Mar-2021"));
    item->SetTime("11:30:15");
    // Shows that the change took effect before it was undone. Without this, setters that did
    // nothing would pass the test.
    EXPECT_EQ(item->GetDate().str(), "Mar-2021");
  });
  EXPECT_EQ(item->GetDate().str(), "5-Jan-2020");
  EXPECT_EQ(item->GetTime(), "10:20");
}

TEST_F(DateBuilders, DateBuilderOwnsItsItemsAndList) {
  // With another part at work, what is made for the builder's part is seen to be that part's.
  CONTEXT_set_work_part_quiet(NewPart());
  DateBuilder* builder = DateBuilderFactory::Create(part());
  EXPECT_EQ(Owned(builder->ask_journal_class_name()), "QVOpen.DateBuilder");
  // These checks are fatal because the items are dereferenced below.
  ASSERT_NE(builder->GetDateItem(), nullptr);
  ASSERT_NE(builder->GetFromDateItem(), nullptr);
  ASSERT_NE(builder->GetToDateItem(), nullptr);
  EXPECT_NE(builder->GetDateItem(), builder->GetFromDateItem());
  // The work part is a different part by now, so an item made for the work part instead of the
  // builder's part would fail here.
  EXPECT_EQ(builder->GetDateItem()->ask_owning_part_tag(), part_);
  // The list is the host's component list, of the builder's part.
  ASSERT_NE(builder->m_dateItemBuilderList, nullptr);
  EXPECT_TRUE(builder->m_dateItemBuilderList->IsOfClass(Kora::UICOMPJA_listClassId));
  ASSERT_NE(builder->GetDateItemList(), nullptr);
  EXPECT_EQ(OM_ask_owning_part(builder->GetDateItemList()), part_);
  // The three items the builder makes for itself are not listed; the list holds only what is put
  // into it.
  EXPECT_TRUE(builder->GetListedItems().empty());

  DateItemBuilder* extra = builder->CreateDateItemBuilder();
  EXPECT_EQ(extra->ask_owning_part_tag(), part_);
  builder->GetDateItemList()->Insert(extra);
  ASSERT_EQ(builder->GetListedItems().size(), 1u);

  // The tags are collected while the builder is alive, because none of these pointers may be used
  // once it is deleted. They cover its own items, the item inserted into the list and the list
  // itself.
  const tag_t items[] = {builder->GetDateItem()->askTag(), builder->GetToDateItem()->askTag(), extra->askTag(),
                         builder->GetDateItemList()->askTag()};
  OM_delete_object(builder);
  for (tag_t tag : items) EXPECT_EQ(TAG_ask_pointer_of_tag(tag), nullptr) << tag;
}

// The list is an object of the part: what is put into it, and the list made with a builder, go
// with the undo as the builder's own attributes do.
TEST_F(DateBuilders, UndoTakesBackWhatTheListGotAndTheListMadeWithABuilder) {
  // Made before the change starts, so the undo takes away only the listed item and the builder can
  // still be asked afterwards.
  DateBuilder* builder = DateBuilderFactory::Create(part());
  ChangeThenUndo([&] {
    builder->GetDateItemList()->Insert(builder->CreateDateItemBuilder());
    EXPECT_EQ(builder->GetListedItems().size(), 1u);
  });
  EXPECT_TRUE(builder->GetListedItems().empty());

  tag_t list = NULL_TAG;
  ChangeThenUndo([&] { list = DateBuilderFactory::Create(part())->GetDateItemList()->askTag(); });
  // The list must really have been made, or the lookup below would be of a null tag and prove
  // nothing about the undo.
  EXPECT_NE(list, NULL_TAG);
  EXPECT_EQ(TAG_ask_pointer_of_tag(list), nullptr);
}

TEST_F(DateBuilders, PartlessDateBuilderMakesPartlessItems) {
  // Having no part passes on to what the builder makes, both the items it starts with and those
  // asked for later.
  DateBuilder* builder = DateBuilderFactory::Create();
  EXPECT_TRUE(builder->HasNoOwningPart());
  EXPECT_TRUE(builder->GetFromDateItem()->HasNoOwningPart());
  EXPECT_TRUE(builder->CreateDateItemBuilder()->HasNoOwningPart());
  EXPECT_FALSE(DateBuilderFactory::Create(part())->HasNoOwningPart());
  // A builder of no part, or of a null part, has a list made for no part, which is kept in the
  // work part as every object made for none.
  for (DateBuilder* partless : {builder, DateBuilderFactory::Create(nullptr)}) {
    ASSERT_NE(partless->GetDateItemList(), nullptr);
    // The list's owner is compared with the current work part, since a list made for no part still
    // needs a part to live in.
    EXPECT_EQ(OM_ask_owning_part(partless->GetDateItemList()), CONTEXT_ask_work_part());
  }
}

}  // namespace
}  // namespace builders_test
