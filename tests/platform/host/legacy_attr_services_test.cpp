// The host services of the legacy attribute routines: character, tag and position records of
// work files, sort files, text formatting, the legacy clock, name normalisation and matching, the
// selection mask and its cycle, colour, font and width names, the listing line report, groups of
// objects, entity-store attribute values, layouts by name and attribute displays.
#include <groups.h>
#include <gtest/gtest.h>
#include <kora/appearance_names.h>
#include <kora/attr_display.h>
#include <kora/clock_dates.h>
#include <kora/es_attributes.h>
#include <kora/fm.h>
#include <kora/info_window.h>
#include <kora/legacy_commons.h>
#include <kora/legacy_errors.h>
#include <kora/legacy_names.h>
#include <kora/obj_names.h>
#include <kora/rm_object_display.h>
#include <kora/rm_records.h>
#include <kora/syslog.h>
#include <kora/text_format.h>
#include <kora/timer.h>
#include <kora/ui_dialogs.h>
#include <kora/view_names.h>
#include <kora/work_files.h>
#include <support/group_support.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/records_fixture.h"

namespace {

using records_test::ErrorCodeOf;

class LegacyAttrServices : public records_test::RecordsFixture {
 protected:
  void TearDown() override {
    int status = 0;
    for (int unit : units_) wf130(&unit, &status);
    for (const std::string& name : names_) {
      const int length = static_cast<int>(name.size());
      wf110(name.c_str(), &length, &status);
    }
    FM_fail_sort_call(nullptr, 0);
    ABORT_clear_abort();
    CLOCK_use_system_clocks();
    AT020__reset();
    RecordsFixture::TearDown();
  }
  int Open(const std::string& name) {
    const int length = static_cast<int>(name.size());
    int status = 0, unit = 0;
    wf100(name.c_str(), &length, &status);
    wf120(name.c_str(), &length, &unit, &status);
    units_.push_back(unit);
    names_.push_back(name);
    return unit;
  }
  std::vector<int> units_;
  std::vector<std::string> names_;
};

TEST_F(LegacyAttrServices, WorkFilesHoldCharactersTagsAndPositions) {
  const int unit = Open("chars");
  int status = -1;
  const int five = 5, one = 1;
  wf221(&unit, &five, "hello", &status);
  const unsigned int tag = 4000000000u;
  wf225(&unit, &one, &tag, &status);
  int position = -1;
  wf242(&unit, &position, &status);
  EXPECT_EQ(position, 2);
  const int start = 0, past = 3;
  wf241(&unit, &past, &status);
  EXPECT_EQ(status, WF_STATUS_end_of_file);
  wf241(&unit, &start, &status);
  char text[5];
  wf211(&unit, &five, text, &status);
  EXPECT_EQ(std::string(text, 5), "hello");
  int value = 0;
  wf212(&unit, &one, &value, &status);
  EXPECT_EQ(static_cast<unsigned int>(value), tag);
  wf241(&unit, &start, &status);
  wf212(&unit, &one, &value, &status);  // characters are no integers
  EXPECT_EQ(status, WF_STATUS_wrong_record);
}

TEST_F(LegacyAttrServices, SortFilesSortStablyOnTheirKey) {
  int unit = 0, status = -1;
  const int name_length = 4, layout_length = 3;
  fm2000("test", &name_length, "C2I", &layout_length, &unit, &status);
  ASSERT_EQ(status, 0);
  for (auto [text, a] : {std::pair{"pear", 1}, std::pair{"apple", 2}, std::pair{"pea", 3}}) {
    const FM_sort_record_s record{{text}, {a, a}, {}};
    fm2020(&unit, &record, &status);
    ASSERT_EQ(status, 0);
  }
  const FM_sort_record_s wrong{{"x"}, {1}, {}};
  fm2020(&unit, &wrong, &status);
  EXPECT_EQ(status, FM_SORT_ERR_BAD_RECORD);
  const int key[3] = {1, 1, 3}, bad_key[3] = {2, 1, 3};
  fm2040(&unit, bad_key, &status);
  EXPECT_EQ(status, FM_SORT_ERR_BAD_KEY);
  fm2040(&unit, key, &status);
  std::vector<int> order;
  FM_sort_record_s record;
  for (fm2010(&unit, &record, &status); status == 0; fm2010(&unit, &record, &status)) order.push_back(record.integers[0]);
  EXPECT_EQ(status, FM_SORT_END);
  EXPECT_EQ(order, (std::vector<int>{2, 1, 3}));  // "pea" and "pear" tie on three characters
  FM_fail_sort_call("fm2032", 1);
  fm2032(&unit, &status);
  EXPECT_EQ(status, FM_SORT_ERR_FAILED);
  fm2032(&unit, &status);
  EXPECT_EQ(status, 0);
  fm2050(&unit, &status);
  fm2010(&unit, &record, &status);
  EXPECT_EQ(status, FM_SORT_ERR_BAD_UNIT);
  const int bad_length = 2;
  fm2000("test", &name_length, "Cx", &bad_length, &unit, &status);
  EXPECT_EQ(status, FM_SORT_ERR_BAD_LAYOUT);
}

std::string Formatted(const char* format, const TEXT_s* text, double value) {
  TEXT_s out;
  TEXT_format_string(&out, format, text, value);
  std::string result(out.str, out.length);
  TEXT_free(&out);
  return result;
}

TEST_F(LegacyAttrServices, TextFormatsPadTextsAndNumbers) {
  TEXT_s title;
  TEXT_init_string(&title, "mass");
  EXPECT_EQ(Formatted("%10T = %f", &title, 2.5), "      mass = 2.500000");
  EXPECT_EQ(Formatted("%-10T = %f5.2 x", &title, 2.5), "mass       =  2.50 x");
  EXPECT_EQ(Formatted("%-T = %6f", &title, 1234.5), "mass = 1234.500000");
  EXPECT_EQ(Formatted("%T 100%% %.1f", &title, 0.25), "mass 100% 0.2");
  TEXT_free(&title);
  TEXT_s out;
  TEXT_format_string(&out, "%d|%5d|%-4u|%s", -3, 42, 7u, "x");
  EXPECT_STREQ(out.str, "-3|   42|7   |x");
  TEXT_free(&out);
}

TEST_F(LegacyAttrServices, TheLegacyClockChecksItsFields) {
  struct Case {
    int hour, minute, month, day, year;
    bool valid;
  };
  const Case cases[] = {{14, 5, 12, 28, 26, true},   {0, 0, 2, 29, 2028, true}, {0, 0, 2, 29, 2027, false},
                        {0, 0, 13, 1, 26, false},    {24, 0, 1, 1, 26, false},  {0, 60, 1, 1, 26, false},
                        {0, 0, 1, 1, 1969, false},   {0, 0, 1, 0, 26, false}};
  for (const Case& c : cases) {
    int date = -1, time = -1, status = -1;
    clkvm(&c.hour, &c.minute, &c.month, &c.day, &c.year, &date, &time, &status);
    EXPECT_EQ(status, c.valid ? 0 : 1) << c.month << "/" << c.day << "/" << c.year << " " << c.hour << ":" << c.minute;
    if (!c.valid) {
      EXPECT_EQ(date, -1);
    }
  }
  const int h = 14, m = 5, mo = 12, d = 28, y = 26;
  int date = 0, time = 0, status = 0;
  clkvm(&h, &m, &mo, &d, &y, &date, &time, &status);
  EXPECT_EQ(time, 14 * 3600 + 5 * 60);
  CLOCK_date_s local;
  CLOCK_qk_comp_to_date(CLOCK_legacy_to_comp(date, time), &local);
  EXPECT_EQ(local.year, 2026);
  EXPECT_EQ(local.month, 12);
  EXPECT_EQ(local.day, 28);
  EXPECT_EQ(local.hour, 14);
  CLOCK_set_fake(0.0, 0.0, CLOCK_legacy_to_comp(date, time));
  int now_date = 0, now_time = 0;
  clkrd(&now_date, &now_time);
  EXPECT_EQ(now_date, date);
  EXPECT_EQ(now_time, time);
}

TEST_F(LegacyAttrServices, NamesAreNormalisedAndMatched) {
  char out[8];
  int length = 0;
  const int capacity = 8, stored = 0, pattern = 3;
  const std::string text = "  ab**c*d  ";
  const int n = static_cast<int>(text.size());
  uu332(&stored, text.c_str(), &n, out, &capacity, &length);
  EXPECT_EQ(std::string(out, length), "AB**C*D");
  uu332(&pattern, text.c_str(), &n, out, &capacity, &length);
  EXPECT_EQ(std::string(out, length), "AB*C*D");
  const std::string wide = "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9";  // five two-byte letters
  const int wide_n = static_cast<int>(wide.size()), seven = 7;
  uu332(&stored, wide.c_str(), &wide_n, out, &seven, &length);
  EXPECT_EQ(length, 6);  // never half a letter

  struct Case {
    const char* pattern;
    const char* name;
    int option;
    int match;
  };
  const Case cases[] = {{"BRACKET", "bracket", 0, 1}, {"BRACK*", "bracket", 0, 0}, {"BRACK*", "bracket", 1, 1},
                        {"B?LT", "bolt", 1, 1},        {"B?LT", "belts", 1, 0},     {"*", "", 1, 1},
                        {"A*B*C", "axxbyyc", 1, 1},    {"A*B*C", "axxbyy", 1, 0}};
  for (const Case& c : cases) {
    const int pl = static_cast<int>(std::strlen(c.pattern)), nl = static_cast<int>(std::strlen(c.name));
    EXPECT_EQ(l1021a(c.pattern, &pl, c.name, &nl, &c.option), c.match) << c.pattern << " " << c.name;
  }
}

TEST_F(LegacyAttrServices, TheMaskCycleVisitsSelectedTypesAfterThePrevious) {
  const tag_t a = NewDisplayable();
  const tag_t b = NewDisplayable();
  const tag_t c = NewEntity();
  const tag_t asleep = NewDisplayable();
  RM_set_sleep_state(asleep, true);
  b121();
  int32_t mask[ACOM_SELECTION_MASK_WORDS];
  for (int w = 0; w < ACOM_SELECTION_MASK_WORDS; ++w) mask[w] = acom.word(ACOM_SELECTION_MASK + w);
  EXPECT_TRUE(SELECTION_mask_has_type(mask, records_test::kTestDisplayableType));
  int type = records_test::kTestEntityType;
  EXPECT_EQ(ES_cycle_by_type_and_mask(part_, &type, NULL_TAG, mask, -2), c);
  EXPECT_EQ(ES_cycle_by_type_and_mask(part_, &type, c, mask, -2), a);
  EXPECT_EQ(type, records_test::kTestDisplayableType);
  EXPECT_EQ(ES_cycle_by_type_and_mask(part_, &type, b, mask, -2), asleep);
  EXPECT_EQ(ES_cycle_by_type_and_mask(part_, &type, b, mask, 0), NULL_TAG);
  const int left_out = records_test::kTestEntityType;
  b123(&left_out);
  for (int w = 0; w < ACOM_SELECTION_MASK_WORDS; ++w) mask[w] = acom.word(ACOM_SELECTION_MASK + w);
  type = records_test::kTestEntityType;  // left out now: the cycle goes on with the next type
  EXPECT_EQ(ES_cycle_by_type_and_mask(part_, &type, NULL_TAG, mask, -2), a);
  b122(&left_out);
  EXPECT_TRUE(SELECTION_mask_has_type(&acom.word(ACOM_SELECTION_MASK), left_out));
}

TEST_F(LegacyAttrServices, ListingReportsStopWhenTheUserAsks) {
  LISTING_WINDOW_clear();
  int status = -1;
  const int four = 4;
  g512("Key: and more", &four, &status);
  EXPECT_EQ(status, 0);
  ABORT_request_abort();
  g512("next", &four, &status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(LISTING_WINDOW_ask_contents(), "Key:\nnext\n");
  LEGACY_ERROR_clear_events();
  const int code = -5, five = 5;
  qkerr(&code, &five, "at053");
  ASSERT_EQ(LEGACY_ERROR_ask_events().size(), 1u);
  EXPECT_EQ(LEGACY_ERROR_ask_events()[0].value, -5);
  EXPECT_EQ(LEGACY_ERROR_ask_events()[0].message, "at053");
}

TEST_F(LegacyAttrServices, TheGroupOfAnObjectIsItsOnlyOrItsUniqueGroup) {
  const tag_t object = NewDisplayable();
  tag_t group = 1;
  int found = 1;
  es1506(&object, &group, &found);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(group, NULL_TAG);
  const tag_t unique = MakeGroup(part_, "unique");
  ASSERT_EQ(GROUP_set_unique_membership(unique), 0);
  GROUP_add_member(unique, object);
  es1506(&object, &group, &found);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(group, unique);
  // Two groups, neither of unique membership: no one group to give.
  const tag_t shared = NewDisplayable();
  GROUP_add_member(MakeGroup(part_, "a"), shared);
  GROUP_add_member(MakeGroup(part_, "b"), shared);
  es1506(&shared, &group, &found);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(group, NULL_TAG);
}

TEST_F(LegacyAttrServices, TheFirstMemberOfAGroupDescendsAndSkipsAsAsked) {
  const tag_t inner_member = NewDisplayable(), asleep = NewDisplayable(), condemned = NewDisplayable();
  const tag_t awake = NewDisplayable(), sleeper = NewDisplayable();
  RM_set_sleep_state(asleep, true);
  RM_set_sleep_state(sleeper, true);
  RM_condemn_entity(condemned);
  auto group = [this](const char* name, std::vector<tag_t> members) {
    const tag_t g = MakeGroup(part_, name);
    for (tag_t m : members) GROUP_add_member(g, m);
    return g;
  };
  const tag_t inner = group("inner", {inner_member});
  const tag_t nested = group("nested", {inner, asleep, condemned, awake});
  const tag_t flat = group("flat", {asleep, condemned, awake});
  // A nested group whose only member is skipped gives nothing, and the walk goes on after it.
  const tag_t sleepy = group("sleepy", {group("only asleep", {sleeper}), awake});
  // A group met again on the way is not walked twice.
  const tag_t loop = group("loop", {});
  // Stored data may hold a cycle that the validated add refuses: the raw add makes it.
  GROUP_create_relationships(loop, group("back", {loop, inner_member}));
  struct Case {
    const char* what;
    tag_t group;
    bool descend, skip;
    tag_t first;
  } cases[] = {
      {"descends into the nested group", nested, true, false, inner_member},
      {"passes over the nested group", nested, false, false, asleep},
      {"passes over the nested group and skips", nested, false, true, awake},
      {"asleep member taken", flat, false, false, asleep},
      {"asleep and condemned members skipped", flat, true, true, awake},
      {"nothing found inside goes on", sleepy, true, true, awake},
      {"asleep member inside taken", sleepy, true, false, sleeper},
      {"a group met twice", loop, true, true, inner_member},
      {"an empty group", group("empty", {}), true, false, NULL_TAG},
      {"only groups, not descended", group("groups", {inner}), false, false, NULL_TAG},
      {"no group", awake, true, false, NULL_TAG},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GROUP_find_first_member(c.group, c.descend, c.skip), c.first) << c.what;
  }
}

TEST_F(LegacyAttrServices, EntityStoreValuesAreUserAttributes) {
  const tag_t object = NewDisplayable();
  TEXT_s title;
  TEXT_init_string(&title, "size");
  ES_attr_value_s value;
  value.type = 7;
  EXPECT_EQ(ErrorCodeOf([&] { ES_add_attribute(object, &title, &value); }), ES_ATTR_ERR_BAD_VALUE_TYPE);
  value.type = ES_ATTR_INTEGER;
  value.integer = 3;
  ES_add_attribute(object, &title, &value);
  TEXT_free(&title);
  ES_attr_value_s read;
  EXPECT_EQ(ES_read_attribute_value(object, ES_ATTR_INTEGER, 1, &read), 0);
  EXPECT_EQ(read.integer, 3);
  EXPECT_EQ(ES_read_attribute_value(object, ES_ATTR_INTEGER, 2, &read), 1);
  EXPECT_EQ(ES_read_attribute_value(object, ES_ATTR_REAL, 1, &read), 1);
  for (auto [legacy, host] : {std::pair{1, 3}, std::pair{2, 4}, std::pair{3, 6}, std::pair{4, 1}, std::pair{5, 5},
                              std::pair{6, -1}, std::pair{7, -1}}) {
    EXPECT_EQ(Kora::Attr::FtnToAttrType(legacy), host) << legacy;
  }
  LISTING_WINDOW_clear();
  EXPECT_TRUE(Kora::Attr::ListUserAttributes(object, Kora::Attr::Integer));
  EXPECT_FALSE(Kora::Attr::ListUserAttributes(object, Kora::Attr::String));
  EXPECT_EQ(LISTING_WINDOW_ask_contents(), "size = 3\n");
}

TEST_F(LegacyAttrServices, LayoutsNamedObjectsSectionsAndDisplays) {
  const tag_t layout = VIEW_create_view_set(part_, "Front");
  EXPECT_EQ(ES_find_layout_from_name(part_, "FRONT"), layout);
  EXPECT_EQ(ES_find_layout_from_name(part_, "BACK"), NULL_TAG);
  const tag_t named = NewDisplayable();
  OM_set_object_name(named, "RIB");
  Kora::Part::UserNameIterator ribs(part_, "RIB", records_test::kTestDisplayableType);
  EXPECT_EQ(ribs.Next(), named);
  EXPECT_EQ(ribs.Next(), NULL_TAG);
  Kora::Part::UserNameIterator none(part_, "RIB", records_test::kTestEntityType);
  EXPECT_EQ(none.Next(), NULL_TAG);

  Kora::Vuvorov::InfoWindow::Document* document = Kora::Vuvorov::InfoWindow::GetDocument();
  document->Clear();
  Kora::Vuvorov::InfoWindow::Section* section = document->GetSection("id", "caption");
  EXPECT_EQ(document->GetSection("id", "other"), section);
  EXPECT_EQ(section->GetCaption().str(), "caption");

  EXPECT_TRUE(ES_add_attribute_display(named, NULL_TAG));
  EXPECT_FALSE(ES_add_attribute_display(named, 5));
  const double at[3] = {1, 2, 3};
  ES_edit_att_display_location(named, at);
  ES_edit_att_display_view(named, 7);
  tag_t view = 0;
  double location[3];
  ASSERT_TRUE(ES_ask_att_display(named, &view, location));
  EXPECT_EQ(view, 7u);
  EXPECT_EQ(location[2], 3.0);
}

}  // namespace
