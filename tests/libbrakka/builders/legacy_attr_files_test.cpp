// The legacy attribute work files: opening and deleting them, adding their entries to objects,
// sorting them by title and counting attribute values.
#include "legacy_attr_support.h"

#include <kora/attr.h>
#include <kora/error.h>
#include <kora/es_attributes.h>

#include <tuple>

namespace legacy_attr_test {
namespace {

using Kora::Attr::Attr;
using Kora::Attr::Desc;

// StringFile and ReadStrings share the scratch name "sortme": a test writes entries, lets at053
// sort and close the file, then opens it again by name and compares. The reader must follow the
// writer's layout exactly, since nothing in the file marks where an entry starts.
class LegacyAttrFiles : public LegacyAttrFixture {
 protected:
  using Strings = std::vector<std::pair<std::string, std::string>>;
  // A mode 1 file of string entries: the count, then the entries.
  int StringFile(const Strings& entries) {
    const int unit = OpenScratch("sortme");
    // The count stands ahead of the entries, which is what mode 1 tells at053 to expect.
    PutInts(unit, {static_cast<int>(entries.size())});
    for (const auto& [title, text] : entries) PutEntry(unit, 5, TextEntry(title, text));
    return unit;
  }
  Strings ReadStrings(int n) {
    const int unit = OpenScratch("sortme");
    Strings out;
    EXPECT_EQ(GetInt(unit), n);
    for (int i = 0; i < n; ++i) {
      // The title is read in a statement of its own. Two reads as arguments of one call could run
      // in either order, which would swap title and text.
      std::string title = GetText(unit);
      out.emplace_back(title, GetText(unit));
    }
    return out;
  }
};

// Creates the files for type 7, which stands for all five types, and writes a different number
// into each. Opening them one type at a time then shows by that number that the units came back in
// type order, not just that five files exist.
TEST_F(LegacyAttrFiles, AllTypesCreateOpenAndDeleteTheFiveFilesInTypeOrder) {
  int units[5] = {0, 0, 0, 0, 0};
  const int create = 1, all = 7;
  at033(&create, &all, units);
  for (int t = 0; t < 5; ++t) {
    ASSERT_GT(units[t], 0) << "type " << t + 1;
    PutInts(units[t], {t + 1});  // marks the file behind the unit
    int status = 0;
    wf130(&units[t], &status);
  }
  // Each unit was the file of its own type.
  for (int t = 1; t <= 5; ++t) {
    // Keeps room for five units although one type is asked for, so a stray write to the second
    // slot can be seen as a value other than 0.
    int single[5] = {0, 0, 0, 0, 0};
    const int open = 0;
    at033(&open, &t, single);
    EXPECT_EQ(GetInt(single[0]), t);
    EXPECT_EQ(single[1], 0);  // a single type fills the first unit only
    int status = 0;
    wf130(&single[0], &status);
  }
  const int erase = 2;
  // Deleting hands back no units, so a null array is accepted here.
  at033(&erase, &all, nullptr);
  // The name is passed with its length, six characters for ATTFEI. Opening it must now fail, which
  // shows that the delete really removed the file.
  const int length = 6;
  int status = 0, unit = 0;
  wf120("ATTFEI", &length, &unit, &status);
  EXPECT_EQ(status, WF_STATUS_no_file);
}

// Puts one entry in each type's file, with a second one in the integer file, and lets at041x turn
// them into attributes. The count passed in limits what is read: "spare" is the second integer
// entry and must not reach the object.
TEST_F(LegacyAttrFiles, EntriesBecomeAttributesOfTheirType) {
  const tag_t object = NewDisplayable();
  int when[2];
  // Month, day, year, hour and minute are packed into two integers, here 28 December 2026 at
  // 14:05.
  Words(12, 28, 26, 14, 5, when);
  MakeWorkFile(1, {IntEntry("count", 7), IntEntry("spare", 9)});
  MakeWorkFile(2, {RealEntry("length", 2.5)});
  MakeWorkFile(3, {DateEntry("made", when)});
  MakeWorkFile(4, {NullEntry("flag")});
  MakeWorkFile(5, {TextEntry("maker", "shop 4")});
  for (int type : {1, 2, 3, 4, 5}) {
    const int one = 1;
    at041x(&object, &type, &one);  // only the first entry of each file
  }
  Attr attr;
  ASSERT_TRUE(Kora::Attr::GetUserAttribute(object, Desc("count", Kora::Attr::Integer), &attr));
  EXPECT_EQ(attr.GetInteger(), 7);
  // Looks for any type, so the entry would also be found if it had been added under a wrong one.
  EXPECT_FALSE(Kora::Attr::GetUserAttribute(object, Desc("spare", Kora::Attr::AnyType), &attr));
  ASSERT_TRUE(Kora::Attr::GetUserAttribute(object, Desc("length", Kora::Attr::Number), &attr));
  EXPECT_DOUBLE_EQ(attr.GetNumber(), 2.5);
  ASSERT_TRUE(Kora::Attr::GetUserAttribute(object, Desc("made", Kora::Attr::Date), &attr));
  // Only checks that some text is there; the exact date and time are compared further down through
  // the packed words.
  EXPECT_FALSE(attr.GetString().empty());
  EXPECT_TRUE(Kora::Attr::GetUserAttribute(object, Desc("flag", Kora::Attr::Null), &attr));
  ASSERT_TRUE(Kora::Attr::GetUserAttribute(object, Desc("maker", Kora::Attr::String), &attr));
  EXPECT_EQ(attr.GetString().str(), "shop 4");

  // The date comes back as the words it was written from.
  ES_attr_value_s value;
  ASSERT_EQ(ES_read_attribute_value(object, ES_ATTR_DATE, 1, &value), 0);
  EXPECT_EQ(value.date[0], when[0]);
  EXPECT_EQ(value.date[1], when[1]);
}

// An unknown type raises an error only while the checking level is raised; at level 0 the same
// call returns quietly. In both cases the object gets no attribute.
TEST_F(LegacyAttrFiles, AnUnknownTypeStopsWithAnInternalErrorWhenChecking) {
  const tag_t object = NewDisplayable();
  const int type = 6, count = 1;
  // The level is a global, so it is saved and put back at the end. The checks in between are
  // EXPECT and not ASSERT, which would leave the function early and skip the restoring line.
  const int saved = MACH__checking_level;
  MACH__checking_level = 1;
  EXPECT_THROW(at041x(&object, &type, &count), Kora::Error::Exception);
  MACH__checking_level = 0;
  EXPECT_NO_THROW(at041x(&object, &type, &count));
  MACH__checking_level = saved;
  EXPECT_EQ(Kora::Attr::GetUserAttributeCount(object), 0);
}

TEST_F(LegacyAttrFiles, AShortFileAddsOnlyWholeEntries) {
  const tag_t object = NewDisplayable();
  MakeWorkFile(1, {IntEntry("first", 1)});
  const int type = 1, count = 3;
  // Three entries are asked for but the file ends after one. The call adds that one and stops,
  // without an attribute made from a partial read.
  at041x(&object, &type, &count);
  EXPECT_EQ(Kora::Attr::GetUserAttributeCount(object), 1);
}

// ---- Sorting --------------------------------------------------------------------------------------

TEST_F(LegacyAttrFiles, SortOrdersEntriesByTheFirstTenCharactersOfTheirTitles) {
  // The sort keys are "zeta", "alpha" and twice "materials_", the first ten characters of both
  // long titles. Equal keys keep their file order, so "materials_b" stays ahead of "materials_a";
  // a comparison of full titles would swap them.
  const int unit = StringFile({{"zeta", "z"}, {"alpha", "a"}, {"materials_b", "2"}, {"materials_a", "1"}});
  const int type = 5, mode = 1, count = 4;
  at053(&unit, &type, &mode, &count);
  EXPECT_EQ(WF_ask_n_records(unit), -1);  // closed
  // "materials_a" and "materials_b" share their first ten characters and keep their order.
  const Strings expected = {
      {"alpha", "a"}, {"materials_b", "2"}, {"materials_a", "1"}, {"zeta", "z"}};
  EXPECT_EQ(ReadStrings(4), expected);
  // The sort uses files of its own, and none may be left open once it is done.
  EXPECT_EQ(FM_ask_open_sort_files(), 0);
}

TEST_F(LegacyAttrFiles, SortOfTwoValueEntriesKeepsBothValues) {
  const int unit = OpenScratch("pairs");
  for (auto [title, a, b] : {std::tuple{"b", 1.5, 2.5}, std::tuple{"a", 3.5, 4.5}}) {
    PutText(unit, title);
    PutReal(unit, a);
    PutReal(unit, b);
  }
  const int type = 2, mode = 0, count = 2;
  at053(&unit, &type, &mode, &count);
  const int again = OpenScratch("pairs");
  EXPECT_EQ(GetText(again), "a");
  EXPECT_EQ(GetReal(again), 3.5);
  EXPECT_EQ(GetReal(again), 4.5);
  EXPECT_EQ(GetText(again), "b");
}

// Makes the sort fail at three different steps and expects the file to be unchanged, the error
// reported, and both the sort files and the work file closed.
TEST_F(LegacyAttrFiles, AFailedSortLeavesTheWorkFileAsItWas) {
  const Strings original = {{"c", "3"}, {"b", "2"}, {"a", "1"}};
  for (const char* step : {"fm2010", "fm2040", "fm2020"}) {
    SCOPED_TRACE(step);
    // Drops the events of the previous round, so the last event checked below belongs to this one.
    LEGACY_ERROR_clear_events();
    const int unit = StringFile(original);
    // The third record read back fails: the first two used to be written over the file already.
    FM_fail_sort_call(step, std::string(step) == "fm2040" ? 1 : 3);
    const int type = 5, mode = 1, count = 3;
    at053(&unit, &type, &mode, &count);
    EXPECT_EQ(ReadStrings(3), original);
    ASSERT_FALSE(LEGACY_ERROR_ask_events().empty());
    EXPECT_EQ(LEGACY_ERROR_ask_events().back().routine, "qkerr");
    EXPECT_EQ(LEGACY_ERROR_ask_events().back().value, FM_SORT_ERR_FAILED);
    EXPECT_EQ(FM_ask_open_sort_files(), 0);
    EXPECT_EQ(WF_ask_n_records(unit), -1);
    // Switches the planned failure off, so it cannot strike in the next round or in a later test.
    FM_fail_sort_call(nullptr, 0);
  }
}

TEST_F(LegacyAttrFiles, SortRefusesTitlesLongerThanItsRecords) {
  // One character longer than the longest title a sort record can hold. A single such title makes
  // at053 refuse the whole file, the short entry included.
  const std::string long_title(LEGACY_ATTR_MAX_TITLE + 1, 'x');
  const Strings original = {{"b", "2"}, {long_title, "1"}};
  const int unit = StringFile(original);
  const int type = 5, mode = 1, count = 2;
  at053(&unit, &type, &mode, &count);
  EXPECT_EQ(ReadStrings(2), original);  // not cut, not moved
  ASSERT_FALSE(LEGACY_ERROR_ask_events().empty());
  EXPECT_EQ(LEGACY_ERROR_ask_events().back().value, LEGACY_ATTR_SORT_TITLE_TOO_LONG);
}

// ---- Value statistics -------------------------------------------------------------------------------

// A Date attribute as the attribute service keeps it (UTC text).
Attr DateValue(const char* utc) {
  Attr value(Kora::Attr::Date);
  value.SetString(utc);
  return value;
}

// at060x keeps a file of distinct values with a count for each. Every case feeds values a, b, a:
// equal values give one entry counted 3 times, different ones give two entries, the first counted
// twice. Reals 1e-11 apart are equal, 0.001 apart are not, and strings are told apart even when
// only the 200th character differs.
TEST_F(LegacyAttrFiles, EqualValuesShareOneStatisticsEntry) {
  struct Case {
    int type;
    Attr first, second;
    bool same;
  };
  const Case cases[] = {
      {1, Attr::MakeInteger(4), Attr::MakeInteger(4), true},
      {1, Attr::MakeInteger(4), Attr::MakeInteger(5), false},
      {2, Attr::MakeNumber(1.0), Attr::MakeNumber(1.00000000001), true},
      {2, Attr::MakeNumber(1.0), Attr::MakeNumber(1.001), false},
      {3, DateValue("2026-12-28T14:05:00Z"), DateValue("2026-12-28T14:05:00Z"), true},
      {3, DateValue("2026-12-28T14:05:00Z"), DateValue("2026-12-29T14:05:00Z"), false},  // another day
      {3, DateValue("2026-12-28T14:05:00Z"), DateValue("2026-12-28T15:05:00Z"), false},  // another hour
      {5, Attr::MakeString("steel"), Attr::MakeString("steel"), true},
      {5, Attr::MakeString(std::string(200, 's')), Attr::MakeString(std::string(199, 's')), false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(++n);
    const tag_t a = NewDisplayable();
    const tag_t b = NewDisplayable();
    // The work files number the types 1 to 5, while the attribute service has its own type codes,
    // so the number is translated before the attribute is set.
    const int host_type = Kora::Attr::FtnToAttrType(c.type);
    Kora::Attr::SetUserAttribute(a, Desc("v", host_type), c.first);
    Kora::Attr::SetUserAttribute(b, Desc("v", host_type), c.second);
    // A name of its own for every case keeps the entries of earlier cases out of this one's
    // counts.
    const int unit = OpenScratch("stats" + std::to_string(n));
    // at060x reads and updates this number. It must start at 0 for an empty file and be handed on
    // unchanged between the calls.
    int distinct = 0;
    const int index = 1;
    at060x(&a, &c.type, &unit, &index, &distinct);
    at060x(&b, &c.type, &unit, &index, &distinct);
    at060x(&a, &c.type, &unit, &index, &distinct);
    ASSERT_EQ(distinct, c.same ? 1 : 2);
    int status = 0;
    // Goes back to the start of the file, so the reads below meet the first entry: its value, then
    // its count. The value is read only to get past it, and how that is done depends on the type.
    wf243(&unit, &status);
    if (c.type == 1) GetInt(unit);
    if (c.type == 2) GetReal(unit);
    if (c.type == 3) {
      int words[2];
      // A date takes two integers in the file, so both must be read before the count comes up.
      const int two = 2;
      wf212(&unit, &two, words, &status);
    }
    if (c.type == 5) GetText(unit);
    EXPECT_EQ(GetInt(unit), c.same ? 3 : 2);
  }
}

// Null attributes have no value to compare, so the call raises the number without looking for an
// equal entry. Starting from 2 shows that it adds one and does not simply set 1. The file stays
// open with no records, as 0 and not -1 is reported.
TEST_F(LegacyAttrFiles, NullValuesOnlyCount) {
  const tag_t object = NewDisplayable();
  const int unit = OpenScratch("nulls");
  const int type = 4, index = 1;
  int distinct = 2;
  at060x(&object, &type, &unit, &index, &distinct);
  EXPECT_EQ(distinct, 3);
  EXPECT_EQ(WF_ask_n_records(unit), 0);
}

}  // namespace
}  // namespace legacy_attr_test
