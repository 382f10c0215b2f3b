// Worksheet features and their embedded worksheets, the expressions that name embedded files, and
// the functions run around whole-part updates.
#include <gtest/gtest.h>
#include <kora/exp.h>
#include <kora/feature_update.h>
#include <kora/features.h>
#include <kora/part.h>
#include <kora/undo.h>
#include <kora/worksheet_features.h>

#include <string>
#include <vector>

namespace {

using Kora::UString;
using Kora::ModlFeature::BodyByEquation;
using Kora::ModlFeature::MapleParms;

// Covers worksheet features, the expressions that refer to embedded files, and the callbacks
// around a whole-part update. Features and expressions are made in one part, changed through calls
// that take an embedded file's key or name, and asked again afterwards. The key decides which of
// them a call touches, so many steps check that a near miss changes nothing. TearDown resets the
// update state and closes every part that is open.
class WorksheetFeatures : public ::testing::Test {
 protected:
  void SetUp() override { part_ = PART_create("worksheets", PART_UNITS_MM); }
  void TearDown() override {
    CM_UPDATE__reset();
    for (tag_t part : PART_ask_parts()) PART_close(part);
  }
  tag_t part_ = NULL_TAG;
};

TEST_F(WorksheetFeatures, EachKindAnswersForItsOwnFeaturesByWorksheetName) {
  // The two worksheet names differ only in case, so the key BRACKET below has to match without
  // regard to it.
  const tag_t maple = MAPLE_create_feature(part_, "maple", "bracket");
  const tag_t body = BODY_BY_EQUATION_create_feature(part_, "body", "Bracket");
  const tag_t plain = FREC_create_feature(part_, "plain");
  EXPECT_TRUE(MapleParms::IsMapleFeature(maple));
  EXPECT_FALSE(MapleParms::IsMapleFeature(body));
  EXPECT_TRUE(BodyByEquation::IsBodyByEquationFeature(body));
  EXPECT_FALSE(BodyByEquation::IsBodyByEquationFeature(plain));
  EXPECT_EQ(BodyByEquation::GetEmbeddedWorksheetName(maple).str(), "") << "not its kind";

  // A key of the worksheet folder names a worksheet by its last part, ignoring case; a key of
  // another folder with the same last part is another store.
  MapleParms::ReplaceEmbeddedWorksheet(maple, "/mathworksheet/BRACKET", "/mathworksheet/arm");
  // Neither call may change body: the first key names a worksheet it does not use, the second lies
  // outside the worksheet folder. Its name stays "Bracket", in its original case.
  BodyByEquation::ReplaceEmbeddedWorksheet(body, "/mathworksheet/other", "/mathworksheet/arm");
  BodyByEquation::ReplaceEmbeddedWorksheet(body, "/General/bracket", "/General/arm");
  EXPECT_EQ(MapleParms::GetEmbeddedWorksheetName(maple).str(), "arm");
  EXPECT_EQ(BodyByEquation::GetEmbeddedWorksheetName(body).str(), "Bracket");
  BodyByEquation::LogEmbeddedWorksheet(body, "/mathworksheet/arm");
  BodyByEquation::LogEmbeddedWorksheet(body, "/General/bracket");
  // Both logs above missed, one by name and one by folder; only the matching key below marks the
  // feature.
  EXPECT_FALSE(WORKSHEET_FEATURE_is_update_logged(body));
  BodyByEquation::LogEmbeddedWorksheet(body, "/mathworksheet/bracket");
  EXPECT_TRUE(WORKSHEET_FEATURE_is_update_logged(body));
  // The feature itself stays and now answers an empty worksheet name.
  MapleParms::DeleteEmbeddedWorksheet(maple);
  EXPECT_EQ(MapleParms::GetEmbeddedWorksheetName(maple).str(), "");

  WORKSHEET_FEATURE_set_location(maple, 1, "/W1/B");
  const auto* parms = static_cast<const MapleParms*>(FREC_ask_parms_of_frec(maple));
  EXPECT_EQ(parms->WorksheetLocation(), 1);
  EXPECT_EQ(MapleParms::GetFileBrowser(parms).str(), "/W1/B");
}

TEST_F(WorksheetFeatures, ExpressionsFollowARenameAndAreUnboundByNewContent) {
  const tag_t uses = EXP_create_expression(part_, "String", "sheet=\"@EMBEDREF@General@notes\"");
  // This name begins with the other one, so a rename that replaced part of the text would turn
  // notes2 into memo2.
  const tag_t other = EXP_create_expression(part_, "String", "other=\"@EMBEDREF@General@notes2\"");
  EXP_EmbeddedFileRenamed(part_, false, "@EMBEDREF@General@notes", "@EMBEDREF@General@memo");
  EXPECT_EQ(EXP_ask_formula(uses).str(), "\"@EMBEDREF@General@memo\"");
  EXPECT_EQ(EXP_ask_formula(other).str(), "\"@EMBEDREF@General@notes2\"") << "another file's name is kept";
  // Uses the new name, because the rename above already changed the formula.
  EXP_UnbindReferencingExpressions(part_, false, "@EMBEDREF@General@memo");
  EXPECT_TRUE(EXP_kf_is_exp_out_of_date(uses));
  EXPECT_FALSE(EXP_kf_is_exp_out_of_date(other));
}

// The callbacks below capture nothing, so they record their calls in this shared list.
std::vector<std::string> g_calls;

TEST_F(WorksheetFeatures, UpdateCallbacksRunAroundEveryUpdateEvenWhenItFails) {
  g_calls.clear();
  // The data pointer given at registration comes back in the call, which makes the entry "start
  // a".
  UPDATE_add_start_initially_cb([](void* data) { g_calls.push_back(std::string("start ") + static_cast<char*>(data)); },
                                const_cast<char*>("a"));
  UPDATE_add_end_finally_cb([](void*) { g_calls.push_back("end"); }, nullptr);
  const tag_t feature = FREC_create_feature(part_, "raising");
  FREC_set_recompute_fn(feature, [](tag_t) -> int {
    g_calls.push_back("recompute");
    throw std::runtime_error("recompute failed");
  });
  // The recompute's exception reaches the caller with its own type, yet "end" was recorded, so the
  // closing callback ran before the exception left the update.
  EXPECT_THROW(CM_update_all_features(part_), std::runtime_error);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"start a", "recompute", "end"}));
}

}  // namespace
