// The line width table: names, tokens and view numbers, the legacy width maps read from customer
// defaults and environment variables with their corrections and report, the width titles, and the
// mappings through a part's conversion record. The maps and titles are read once per process; each
// test starts from dropped caches and no defaults, variables or callback of its own.
#include <gtest/gtest.h>
#include <kora/error.h>
#include <kora/pman.h>
#include <kora/rm_type_chains.h>
#include <kora/part_attribute.h>
#include <kora/syslog.h>
#include <kora/undo.h>
#include <line_width_table.h>
#include <stdlib.h>

#include <string>

#include "support/records_fixture.h"

namespace {

using Kora::Part::LegacyLineWidthConversion;
using Kora::Part::LineWidthTable;

// Checks how width values turn into names, tokens, view numbers and automation widths, and how a
// map from legacy Thin, Normal and Thick to three new widths is read, corrected, reported and
// stored. The legacy values are 2, 0 and 1; new widths run from 5 to 13. The first query fixes a
// map for later ones, so a test sets its defaults or variables first, clears the log if it reads
// it, and only then asks. The last fixture stores maps through an entity and reads them back
// through that entity or the work part.
RM_object_width_e_t W(int value) { return static_cast<RM_object_width_e_t>(value); }

// The tests search the log for whole report blocks, so the length of this rule has to match
// exactly.
const std::string kDashes(54, '-');

// The map block of the system log report with the given error lines and mapped titles.
std::string Report(const std::vector<std::string>& errors, const char* thin, const char* normal, const char* thick) {
  std::string text;
  // The error block comes first and is left out entirely when there are no errors. Its lines are
  // numbered from 1 in the order the problems were found.
  if (!errors.empty()) {
    text += "\nErrors in Legacy Line Width Map\n" + kDashes + "\n";
    for (size_t i = 0; i < errors.size(); ++i) text += std::to_string(i + 1) + ") " + errors[i] + "\n";
    text += kDashes + "\n";
  }
  text += "\nLegacy Line Width Map\n" + kDashes + "\n";
  text += std::string("Thin       - ") + thin + "\nNormal     - " + normal + "\nThick      - " + thick + "\n";
  return text + kDashes + "\n";
}

// The strings hold width values, 5 to 13, unlike the environment variables, which hold numbers 1
// to 9.
void SetDefaultMap(const char* thin, const char* normal, const char* thick) {
  PMAN_set_builtin("QK_thinLineWidthToNewLineWidth", thin);
  PMAN_set_builtin("QK_normalLineWidthToNewLineWidth", normal);
  PMAN_set_builtin("QK_thickLineWidthToNewLineWidth", thick);
}

constexpr const char* kEnvNames[] = {"QKII_CONVERT_LEGACY_THIN_LINEWIDTH_TO_NEW_LINEWIDTH",
                                     "QKII_CONVERT_LEGACY_NORMAL_LINEWIDTH_TO_NEW_LINEWIDTH",
                                     "QKII_CONVERT_LEGACY_THICK_LINEWIDTH_TO_NEW_LINEWIDTH"};

// Drops what an earlier test in the same process left: the cached maps and titles, the defaults
// and variables they are read from, and the error callback.
void ForgetLineWidthSettings() {
  // Clearing the defaults and variables alone would not be enough, because a map or title already
  // cached would still answer.
  Kora::Part::LINE_WIDTH__reset_module_for_tests();
  for (const char* name : {"QK_thinLineWidthToNewLineWidth", "QK_normalLineWidthToNewLineWidth",
                           "QK_thickLineWidthToNewLineWidth"}) {
    PMAN_clear_builtin(name);
  }
  // Title n belongs to width n + 4, so title 2 names width 6 and title 7 names width 11.
  for (int n = 1; n <= 9; ++n) PMAN_clear_builtin(("QK_lineWidth" + std::to_string(n) + "Name").c_str());
  for (const char* name : kEnvNames) unsetenv(name);
}

// The callback receives nothing but the message, so what it records has to live in globals.
std::vector<Kora::UString> g_callback_messages;
void RecordMessage(const Kora::UString& message) { g_callback_messages.push_back(message); }
// A callback that also reads the environment map it is told about.
std::vector<LegacyLineWidthConversion> g_maps_seen;
// Asks for source 50 while the query for that same map is still running, which tests that the
// query can be re-entered.
void RecordMessageAndMap(const Kora::UString& message) {
  RecordMessage(message);
  g_maps_seen.push_back(LineWidthTable::GetLegacyLineWidthConversion(50));
}

// Clears on both sides of a test: before, against what other fixtures left in the process, and
// after, so that nothing set here reaches them.
class FreshLineWidthTable : public ::testing::Test {
 protected:
  void SetUp() override { ForgetLineWidthSettings(); }
  void TearDown() override { ForgetLineWidthSettings(); }
};
class LineWidthMapFromCustomerDefaults : public FreshLineWidthTable {};
class LineWidthMapFromEnvironment : public FreshLineWidthTable {
 protected:
  void SetUp() override {
    FreshLineWidthTable::SetUp();
    // Messages outlive a test because they are global, and the tests count them exactly.
    g_callback_messages.clear();
  }
};
class LineWidthTitles : public FreshLineWidthTable {};

// Slots 0, 1 and 2 are Thin, Normal and Thick. This is not the order of the legacy values, where
// Normal is 0, Thick 1 and Thin 2.
void ExpectMap(const LegacyLineWidthConversion& map, int thin, int normal, int thick) {
  EXPECT_EQ(map.newLineWidths[0], thin);
  EXPECT_EQ(map.newLineWidths[1], normal);
  EXPECT_EQ(map.newLineWidths[2], thick);
}

class LineWidthNames : public FreshLineWidthTable {
 protected:
  void SetUp() override {
    FreshLineWidthTable::SetUp();
    // The level is global to the process, so TearDown sets it back to 0.
    MACH__checking_level = 1;
  }
  void TearDown() override {
    MACH__checking_level = 0;
    FreshLineWidthTable::TearDown();
  }
};

TEST_F(LineWidthNames, EveryValueHasItsNameAndToken) {
  struct Case {
    int width;
    const char* name;
    const char* token;
    bool noted;
  };
  // Value 3 reads as invalid without a log note, while 4, 14 and -2 are noted. The nine new widths
  // 5 to 13 carry the tokens Width_1 to Width_9.
  const Case cases[] = {
      {-1, "Null Width", "Width_Null", false},   {0, "Normal", "Normal", false},
      {1, "Thick", "Thick", false},              {2, "Thin", "Thin", false},
      {3, "Invalid Width", "Width_Invalid", false}, {4, "Invalid Width", "Width_Invalid", true},
      {5, "0.13 mm", "Width_1", false},          {9, "0.50 mm", "Width_5", false},
      {13, "2.00 mm", "Width_9", false},         {14, "Invalid Width", "Width_Invalid", true},
      {-2, "Invalid Width", "Width_Invalid", true}, {2147483647, "Default", "Width_Default", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    // Without this, a note logged for an earlier case would still be in the text searched for this
    // one.
    SYSLOG_clear();
    EXPECT_EQ(LineWidthTable::GetLineWidthName(W(c.width)).str(), c.name);
    EXPECT_EQ(LineWidthTable::GetLineWidthToken(W(c.width)), c.token);
    // The note prints the value as unsigned, so -2 is looked for as 4294967294.
    const std::string note = "Line width " + std::to_string(static_cast<unsigned>(c.width)) + " is invalid.";
    const std::string log = SYSLOG_ask_contents();
    EXPECT_EQ(log.find(note) != std::string::npos, c.noted) << log;
  }
}

TEST_F(LineWidthNames, ViewNumbersNameThePartWidthsTheyStandFor) {
  struct Case {
    int view;
    int part_width;
    const char* name;
    const char* token;
  };
  // View numbers order the legacy widths as 1 Thin, 2 Normal, 3 Thick, against part values 2, 0
  // and 1. New widths such as 7 are the same in both, and an unassigned number such as 4 becomes
  // part width 0, Normal.
  const Case cases[] = {
      {0, -1, "Original", "Width_Original"}, {1, 2, "Thin", "Thin"},   {2, 0, "Normal", "Normal"},
      {3, 1, "Thick", "Thick"},              {7, 7, "0.25 mm", "Width_3"}, {4, 0, "Not Assigned", "Width_NotAssigned"},
      {14, 0, "Not Assigned", "Width_NotAssigned"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view);
    EXPECT_EQ(LineWidthTable::GetViewLineWidthName(c.view).str(), c.name);
    EXPECT_EQ(LineWidthTable::GetViewLineWidthToken(c.view), c.token);
    EXPECT_EQ(LineWidthTable::MapViewWidthToPartWidth(false, c.view), c.part_width);
  }
  // Back from part widths; the default width has no view number and reads as Normal.
  for (auto [width, view] : {std::pair{-1, 0}, std::pair{2, 1}, std::pair{0, 2}, std::pair{1, 3}, std::pair{13, 13},
                             std::pair{2147483647, 2}, std::pair{3, 2}}) {
    // The invalid value 3 also reads as Normal, so the way back does not restore each value.
    EXPECT_EQ(LineWidthTable::MapPartWidthToViewWidth(false, W(width)), view) << width;
  }
}

TEST_F(LineWidthNames, AutomationWidthsCarryTheirOption) {
  struct Case {
    int width;
    bool ok;
    int ja_width;
    int option;
  };
  // Option 2 marks the null width and 1 the default width, both with width 0. Option 0 means that
  // the width itself counts.
  const Case cases[] = {{-1, true, 0, 2}, {2147483647, true, 0, 1}, {2, true, 2, 0},
                        {11, true, 11, 0}, {3, false, 0, 0},        {14, false, 0, 0}};
  for (const Case& c : cases) {
    JA_DISPLAYABLE_OBJECT_object_width ja = JA_DISPLAYABLE_OBJECT_WIDTH_THICK;
    JA_LINE_WIDTH_LineWidthOption option = JA_LINE_WIDTH_LineWidthOptionOriginal;
    EXPECT_EQ(LineWidthTable::MapPartWidthToJa(W(c.width), ja, option), c.ok) << c.width;
    // A refused width still has both outputs written, as 0 and 0, so the return value has to be
    // checked to tell it from a result.
    EXPECT_EQ(ja, c.ja_width) << c.width;
    EXPECT_EQ(option, c.option) << c.width;
  }
}

TEST_F(LineWidthMapFromCustomerDefaults, NoDefaultsGiveTheDefaultMapReportedAsCorrected) {
  SYSLOG_clear();
  Kora::UString message("left over");
  // This is the first query after the reset, so it is the one that reads the map and writes the
  // report. The text left in the message is replaced.
  EXPECT_FALSE(LineWidthTable::CheckLegacyLineWidthMap(message));
  EXPECT_EQ(message.str(),
            "User defined legacy to new line width mapping is not correct. It has been corrected.\nSee system log file "
            "for Legacy Line Width Map report.");
  ExpectMap(LineWidthTable::GetLegacyLineWidthConversion(0), 5, 6, 7);
  const std::string log = SYSLOG_ask_contents();
  EXPECT_NE(log.find(Report({"QK_thinLineWidthToNewLineWidth maps to invalid line width. It has been ignored.",
                             "QK_normalLineWidthToNewLineWidth maps to invalid line width. It has been ignored.",
                             "QK_thickLineWidthToNewLineWidth maps to invalid line width. It has been ignored."},
                            "0.13 mm", "0.18 mm", "0.25 mm")),
            std::string::npos)
      << log;
}

TEST_F(LineWidthMapFromCustomerDefaults, AnEntryNotAboveThePreviousIsLiftedToTheNextWidth) {
  // An equal entry counts as not above the one before: Normal 5 follows Thin 5 and is lifted to 6.
  // Thick 7 is already above 6 and stays.
  SetDefaultMap("5", "5", "7");
  SYSLOG_clear();
  ExpectMap(LineWidthTable::GetLegacyLineWidthConversion(0), 5, 6, 7);
  Kora::UString message;
  EXPECT_FALSE(LineWidthTable::CheckLegacyLineWidthMap(message));
  EXPECT_NE(SYSLOG_ask_contents().find(Report({"QK_normalLineWidthToNewLineWidth maps to a smaller line width compared "
                                               "to QK_thinLineWidthToNewLineWidth. It has been corrected to map to line "
                                               "width : 0.18 mm."},
                                              "0.13 mm", "0.18 mm", "0.25 mm")),
            std::string::npos)
      << SYSLOG_ask_contents();
}

TEST_F(LineWidthMapFromCustomerDefaults, AMapThatCannotBeCorrectedFallsBackToTheDefaultMap) {
  // 13 is the last width, so lifting cannot go past it and both later entries stay at 13. The map
  // is still not rising, which adds the third error line and brings in 5, 6 and 7.
  SetDefaultMap("13", "13", "13");
  SYSLOG_clear();
  ExpectMap(LineWidthTable::GetLegacyLineWidthConversion(0), 5, 6, 7);
  const std::string lifted = " It has been corrected to map to line width : 2.00 mm.";
  EXPECT_NE(SYSLOG_ask_contents().find(Report(
                {"QK_normalLineWidthToNewLineWidth maps to a smaller line width compared to "
                 "QK_thinLineWidthToNewLineWidth." + lifted,
                 "QK_thickLineWidthToNewLineWidth maps to a smaller line width compared to "
                 "QK_normalLineWidthToNewLineWidth." + lifted,
                 "Legacy to new line width map is invalid. Default map is being used."},
                "0.13 mm", "0.18 mm", "0.25 mm")),
            std::string::npos)
      << SYSLOG_ask_contents();
}

TEST_F(LineWidthMapFromCustomerDefaults, AGoodMapIsTakenAsItIsAndReportedWithoutErrors) {
  SetDefaultMap("6", "8", "12");
  SYSLOG_clear();
  ExpectMap(LineWidthTable::GetLegacyLineWidthConversion(49), 6, 8, 12);
  Kora::UString message("left over");
  EXPECT_TRUE(LineWidthTable::CheckLegacyLineWidthMap(message));
  // A good map empties the message rather than leaving the caller's text in place.
  EXPECT_TRUE(message.empty());
  const std::string log = SYSLOG_ask_contents();
  EXPECT_NE(log.find(Report({}, "0.18 mm", "0.35 mm", "1.40 mm")), std::string::npos) << log;
  // Needed beside the search above, because the plain map block would also be found in a log that
  // had an error block before it.
  EXPECT_EQ(log.find("Errors in Legacy Line Width Map"), std::string::npos);
}

// Environment variables name the new width by number (1 to 9).

TEST_F(LineWidthMapFromEnvironment, NumbersOutsideOneToNineAreIgnoredAndTheCallbackIsTold) {
  // Zero and a word are both ignored, which leaves 5 and 6, while number 9 becomes width 9 + 4 =
  // 13.
  setenv("QKII_CONVERT_LEGACY_THIN_LINEWIDTH_TO_NEW_LINEWIDTH", "0", 1);
  setenv("QKII_CONVERT_LEGACY_NORMAL_LINEWIDTH_TO_NEW_LINEWIDTH", "ten", 1);
  setenv("QKII_CONVERT_LEGACY_THICK_LINEWIDTH_TO_NEW_LINEWIDTH", "9", 1);
  // Setting a callback returns the one it replaces, which is null here after the reset.
  EXPECT_EQ(LineWidthTable::SetPartLineWidthConversionErrorCb(RecordMessageAndMap), nullptr);
  g_maps_seen.clear();
  ExpectMap(LineWidthTable::GetLegacyLineWidthConversion(50), 5, 6, 13);
  ASSERT_EQ(g_maps_seen.size(), 1u) << "the callback may ask for the map it is told about";
  // The nested query already sees the corrected map, so the map has to be complete before the
  // callback is called.
  ExpectMap(g_maps_seen[0], 5, 6, 13);
  ASSERT_EQ(g_callback_messages.size(), 1u);
  EXPECT_EQ(g_callback_messages[0].str(),
            "User defined legacy to new line width mapping defined by environment variables (e.g. "
            "QKII_CONVERT_LEGACY_THIN_LINEWIDTH_TO_NEW_LINEWIDTH) is not correct. It has been corrected.\nSee system "
            "log file for Legacy Line Width Map report.");
  // The map is read once: the callback is not told again.
  ExpectMap(LineWidthTable::GetLegacyLineWidthConversion(51), 5, 6, 13);
  // Source 51 shares the map already read for 50, hence still one message.
  EXPECT_EQ(g_callback_messages.size(), 1u);
  EXPECT_EQ(LineWidthTable::SetPartLineWidthConversionErrorCb(nullptr), RecordMessageAndMap);
}

TEST_F(LineWidthMapFromEnvironment, TenAndAnEmptyValueAreNoWidthEither) {
  setenv("QKII_CONVERT_LEGACY_THIN_LINEWIDTH_TO_NEW_LINEWIDTH", "10", 1);
  setenv("QKII_CONVERT_LEGACY_NORMAL_LINEWIDTH_TO_NEW_LINEWIDTH", "", 1);
  unsetenv("QKII_CONVERT_LEGACY_THICK_LINEWIDTH_TO_NEW_LINEWIDTH");
  LineWidthTable::SetPartLineWidthConversionErrorCb(RecordMessage);
  SYSLOG_clear();
  ExpectMap(LineWidthTable::GetLegacyLineWidthConversion(50), 5, 6, 7);
  EXPECT_EQ(g_callback_messages.size(), 1u);
  const std::string log = SYSLOG_ask_contents();
  // The unset Thick variable is reported like the other two: once one of the variables is set, a
  // missing one counts as an invalid entry.
  for (const char* name : {"QKII_CONVERT_LEGACY_THIN_LINEWIDTH_TO_NEW_LINEWIDTH",
                           "QKII_CONVERT_LEGACY_NORMAL_LINEWIDTH_TO_NEW_LINEWIDTH",
                           "QKII_CONVERT_LEGACY_THICK_LINEWIDTH_TO_NEW_LINEWIDTH"}) {
    EXPECT_NE(log.find(std::string(name) + " maps to invalid line width. It has been ignored."), std::string::npos) << log;
  }
  LineWidthTable::SetPartLineWidthConversionErrorCb(nullptr);
}

TEST_F(LineWidthMapFromEnvironment, ANumberPastTheIntRangeIsNoWidth) {
  // The first number fits an int, but adding the offset of 4 to it would overflow, so it must be
  // rejected by range before it is turned into a width. The second does not fit 64 bits either.
  setenv("QKII_CONVERT_LEGACY_THIN_LINEWIDTH_TO_NEW_LINEWIDTH", "2147483647", 1);
  setenv("QKII_CONVERT_LEGACY_NORMAL_LINEWIDTH_TO_NEW_LINEWIDTH", "99999999999999999999", 1);
  unsetenv("QKII_CONVERT_LEGACY_THICK_LINEWIDTH_TO_NEW_LINEWIDTH");
  LineWidthTable::SetPartLineWidthConversionErrorCb(RecordMessage);
  SYSLOG_clear();
  ExpectMap(LineWidthTable::GetLegacyLineWidthConversion(50), 5, 6, 7);
  EXPECT_EQ(g_callback_messages.size(), 1u);
  const std::string log = SYSLOG_ask_contents();
  for (const char* name : {"QKII_CONVERT_LEGACY_THIN_LINEWIDTH_TO_NEW_LINEWIDTH",
                           "QKII_CONVERT_LEGACY_NORMAL_LINEWIDTH_TO_NEW_LINEWIDTH"}) {
    EXPECT_NE(log.find(std::string(name) + " maps to invalid line width. It has been ignored."), std::string::npos) << log;
  }
  LineWidthTable::SetPartLineWidthConversionErrorCb(nullptr);
}

TEST_F(LineWidthMapFromEnvironment, NoVariableSetGivesTheDefaultMapWithoutComplaint) {
  for (const char* name : {"QKII_CONVERT_LEGACY_THIN_LINEWIDTH_TO_NEW_LINEWIDTH",
                           "QKII_CONVERT_LEGACY_NORMAL_LINEWIDTH_TO_NEW_LINEWIDTH",
                           "QKII_CONVERT_LEGACY_THICK_LINEWIDTH_TO_NEW_LINEWIDTH"}) {
    unsetenv(name);
  }
  LineWidthTable::SetPartLineWidthConversionErrorCb(RecordMessage);
  // With none of the variables set, the same map 5, 6, 7 comes back as in the ignored cases, but
  // this time no message is sent.
  ExpectMap(LineWidthTable::GetLegacyLineWidthConversion(51), 5, 6, 7);
  EXPECT_TRUE(g_callback_messages.empty());
  LineWidthTable::SetPartLineWidthConversionErrorCb(nullptr);
}

TEST_F(LineWidthMapFromEnvironment, OnlySources50And51AskForTheEnvironmentMap) {
  // Numbers 2 and 4 become widths 6 and 8. The ignored Thick then takes the next width after
  // Normal, 9.
  setenv("QKII_CONVERT_LEGACY_THIN_LINEWIDTH_TO_NEW_LINEWIDTH", "2", 1);
  setenv("QKII_CONVERT_LEGACY_NORMAL_LINEWIDTH_TO_NEW_LINEWIDTH", "4", 1);
  setenv("QKII_CONVERT_LEGACY_THICK_LINEWIDTH_TO_NEW_LINEWIDTH", "0", 1);  // no width: lifted past Normal
  // Differs from the environment map in each slot, so the loops below can tell which map answered.
  SetDefaultMap("5", "6", "7");
  for (int source : {50, 51}) ExpectMap(LineWidthTable::GetLegacyLineWidthConversion(source), 6, 8, 9);
  // 49 and 52 are the neighbours of the two environment sources and show where the range ends.
  for (int source : {0, 49, 52}) ExpectMap(LineWidthTable::GetLegacyLineWidthConversion(source), 5, 6, 7);
  Kora::UString message;
  // The environment map did need a correction, yet the check passes because the customer defaults
  // are good.
  EXPECT_TRUE(LineWidthTable::CheckLegacyLineWidthMap(message)) << "only the customer defaults' map is checked";
}

TEST_F(LineWidthTitles, RepeatedTitlesAreReportedAndStillUsed) {
  PMAN_set_builtin("QK_lineWidth2Name", "fine");
  PMAN_set_builtin("QK_lineWidth7Name", "fine");
  Kora::UString message;
  // A repeated title fails the check but does not change the look-up: widths 6 and 11 both answer
  // with it, and width 5 without a title of its own keeps its size.
  EXPECT_FALSE(LineWidthTable::CheckLineWidthTitles(message));
  EXPECT_EQ(message.str(),
            "Line width titles are not unique. Check line width customer defaults under Vuvorov->Line Widths.");
  EXPECT_EQ(LineWidthTable::GetLineWidthName(W(6)).str(), "fine");
  EXPECT_EQ(LineWidthTable::GetLineWidthName(W(11)).str(), "fine");
  EXPECT_EQ(LineWidthTable::GetLineWidthName(W(5)).str(), "0.13 mm");
}

// ---- Mappings through a part's record --------------------------------------------------------------
class PartLineWidthMap : public records_test::RecordsFixture {
 protected:
  void SetUp() override {
    RecordsFixture::SetUp();
    ForgetLineWidthSettings();
    // Has to come after the settings are dropped, as that step clears these same defaults.
    SetDefaultMap("5", "6", "7");
    object_ = TAG_ask_pointer_of_tag(NewEntity());
  }
  void Store(int thin, int normal, int thick) {
    LegacyLineWidthConversion map;
    map.newLineWidths[0] = thin;
    map.newLineWidths[1] = normal;
    map.newLineWidths[2] = thick;
    ASSERT_TRUE(LineWidthTable::SetLegacyLineWidthConversion(object_, map));
  }
  const Kora::OM::Object* object_ = nullptr;
};

TEST_F(PartLineWidthMap, APartKeepsItsRecordUnderUndoAndWithoutOneReadsTheDefaults) {
  LegacyLineWidthConversion read;
  ASSERT_TRUE(LineWidthTable::GetLegacyLineWidthConversion(object_, read));
  // Reading the record of a part that stored none succeeds with -1 in each slot. The defaults are
  // not filled in here but when a width is mapped.
  ExpectMap(read, -1, -1, -1);
  // The mark is set before the map is stored, so undoing to it takes the stored map away again.
  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, "store");
  Store(8, 9, 12);
  ASSERT_TRUE(LineWidthTable::GetLegacyLineWidthConversion(object_, read));
  ExpectMap(read, 8, 9, 12);
  EXPECT_EQ(LineWidthTable::MapLegacyToNewLineWidth(object_, RM_OBJECT_WIDTH_THIN), 8);
  EXPECT_EQ(LineWidthTable::MapLegacyToNewLineWidth(RM_OBJECT_WIDTH_THICK), 12);  // the work part
  UNDO_QK_undo_to_mark(mark);
  ASSERT_TRUE(LineWidthTable::GetLegacyLineWidthConversion(object_, read));
  ExpectMap(read, -1, -1, -1);
  // No object: the customer-default map.
  ASSERT_TRUE(LineWidthTable::GetLegacyLineWidthConversion(nullptr, read));
  ExpectMap(read, 5, 6, 7);
  EXPECT_FALSE(LineWidthTable::HasLegacyLineWidthsMigrated(object_));
}

TEST_F(PartLineWidthMap, NewWidthsMapBackToLegacyWidthsAlsoWhenThePartStoredNoMap) {
  // The part never stored a map: its entries come from the customer-default map {5, 6, 7}.
  struct Case {
    int width;
    int legacy;
  };
  // Thick is open upwards, so 13 maps back to it although the map says 7. Values that are no new
  // width, 3, -1 and the default, come back unchanged.
  const Case cases[] = {{5, 2}, {6, 0}, {7, 1}, {13, 1}, {3, 3}, {-1, -1}, {2147483647, 2147483647}};
  for (const Case& c : cases) EXPECT_EQ(LineWidthTable::MapNewToLegacyLineWidth(object_, W(c.width)), c.legacy) << c.width;
  Store(7, 9, 11);
  // With 7, 9, 11 stored, widths up to 7 read as Thin (2) and from 11 on as Thick (1). Width 8
  // lies between and reads as Normal (0), though it is below the Normal entry.
  for (auto [width, legacy] : {std::pair{6, 2}, std::pair{7, 2}, std::pair{8, 0}, std::pair{11, 1}, std::pair{12, 1}}) {
    EXPECT_EQ(LineWidthTable::MapNewToLegacyLineWidth(W(width)), legacy) << width;
  }
}

TEST_F(PartLineWidthMap, LegacyWidthsMapEntryByEntryFallingBackToTheDefaults) {
  // Storing does not check the entries. Slot by slot, -1 and 4 are no new widths and give way to
  // the defaults 5 and 7, while 10 is used, so the mapped Thick ends up below Normal.
  Store(-1, 10, 4);
  EXPECT_EQ(LineWidthTable::MapLegacyToNewLineWidth(object_, RM_OBJECT_WIDTH_THIN), 5);
  EXPECT_EQ(LineWidthTable::MapLegacyToNewLineWidth(object_, RM_OBJECT_WIDTH_NORMAL), 10);
  EXPECT_EQ(LineWidthTable::MapLegacyToNewLineWidth(object_, RM_OBJECT_WIDTH_THICK), 7);
  for (int other : {-1, 3, 9, 2147483647}) EXPECT_EQ(LineWidthTable::MapLegacyToNewLineWidth(object_, W(other)), other);
  // A record handed over as it is: an entry that is no new width gives 6 with an assertion report.
  LegacyLineWidthConversion record;
  // Thin is left unset. A bare record has no part or defaults behind it, so the answer is 6 and
  // not the default map's 5.
  record.newLineWidths[1] = 11;
  const int reports = ERROR_ask_reported_assertions();
  EXPECT_EQ(LineWidthTable::MapLegacyToNewLineWidth(record, RM_OBJECT_WIDTH_NORMAL), 11);
  EXPECT_EQ(LineWidthTable::MapLegacyToNewLineWidth(record, RM_OBJECT_WIDTH_THIN), 6);
  EXPECT_EQ(ERROR_ask_reported_assertions(), reports + 1);
  // With migration, view and part widths go through the part's map.
  EXPECT_EQ(LineWidthTable::MapViewWidthToPartWidth(true, 2, object_), 10);
  EXPECT_EQ(LineWidthTable::MapPartWidthToViewWidth(true, object_, RM_OBJECT_WIDTH_NORMAL), 10);
}

TEST_F(PartLineWidthMap, ConversionValidity) {
  const struct {
    LegacyLineWidthConversion map;
    // A valid map rises strictly and stays within 5 to 13. Gaps are allowed, as in 5, 12, 13,
    // while an equal or falling pair and the values 4 and 14 are refused.
    bool valid;
  } cases[] = {{{{5, 6, 7}}, true}, {{{5, 12, 13}}, true}, {{{5, 5, 7}}, false},
               {{{7, 6, 8}}, false}, {{{4, 6, 7}}, false}, {{{5, 6, 14}}, false}};
  for (const auto& c : cases) EXPECT_EQ(LineWidthTable::IsLegacyLineWidthConversionValid(c.map), c.valid);
}

TEST_F(PartLineWidthMap, APartAnswersForItselfAndSettingNeedsAnObject) {
  MACH__checking_level = 1;
  const int reports = ERROR_ask_reported_assertions();
  LegacyLineWidthConversion read;
  read.newLineWidths[0] = 9;
  const Kora::OM::Object* part_object = TAG_ask_pointer_of_tag(part_);
  EXPECT_TRUE(LineWidthTable::GetLegacyLineWidthConversion(part_object, read));
  // Reading without an object falls back to the defaults, but a write has nowhere to go, so it
  // returns false and reports an assertion.
  EXPECT_FALSE(LineWidthTable::SetLegacyLineWidthConversion(nullptr, read));
  EXPECT_GT(ERROR_ask_reported_assertions(), reports);
  // This fixture has no TearDown to put the level back. The checks above are all EXPECTs, which do
  // not leave the test early, so this line is reached even when one fails.
  MACH__checking_level = 0;
}

}  // namespace
