// The multi-update test's update methods with their undo marks, the detection of recomputed
// browseable features, and the failure listing, result table and summary it writes to the log.
#include <compare/qy_update_methods.h>
#include <gtest/gtest.h>
#include <kora/context.h>
#include <kora/error.h>
#include <kora/part.h>
#include <kora/undo.h>
#include <links_prodint.h>
#include <part_compare_update.h>
#include <qy_report.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace {

using Kora::ModlUtils::FeatureRecordSet;
using Kora::QY::MsgList;

// Publishes the one object it is given.
class Publisher : public Kora::Assy::Linkra::ProductInterfaceServices {
 public:
  tag_t GetProductInterfaceOfTag(tag_t object, bool) const override { return object == published ? 77 : NULL_TAG; }
  tag_t published = NULL_TAG;
};

class CompareUpdateMethodsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UNDO_QK_delete_all_marks();
    CM_UPDATE__reset();
    // A multi-update run of another test leaves its part as the one under test.
    Kora::QY::SetPartUnderTest(NULL_TAG);
    static int n = 0;
    part_ =
        PART_create(("update_methods_" + std::to_string(getpid()) + "_" + std::to_string(++n)).c_str(), PART_UNITS_MM);
    CONTEXT_set_work_part_quiet(part_);
    log_ = (std::filesystem::temp_directory_path() / ("update_methods_" + std::to_string(getpid()) + ".log")).string();
    MsgList::getInstance()->setFileName(log_.c_str());
    Kora::Assy::Linkra::RegisterProductInterfaceServices(&publisher_);
  }
  void TearDown() override {
    Kora::Assy::Linkra::RegisterProductInterfaceServices(nullptr);
    MsgList::getInstance()->setFileName(nullptr);
    std::filesystem::remove(log_);
    Kora::QY::SetPartUnderTest(NULL_TAG);
    CONTEXT_set_work_part_quiet(NULL_TAG);
    UNDO_QK_delete_all_marks();
    CM_UPDATE__reset();
    for (tag_t part : PART_ask_parts()) PART_close(part);
  }
  std::string Log() const {
    std::ifstream in(log_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  tag_t part_ = NULL_TAG;
  std::string log_;
  Publisher publisher_;
};

TEST_F(CompareUpdateMethodsTest, RegistrationStoresTheFunction) {
  PART_COMPARE_register_update_method(&Kora::QY::UpdateByRegeneratingAllFeatures);
  EXPECT_EQ(Kora::QY::RegisteredUpdateMethod(), &Kora::QY::UpdateByRegeneratingAllFeatures);
  const tag_t f = FREC_create_feature(part_, "EXTRUDE");
  EXPECT_EQ(Kora::QY::RegisteredUpdateMethod()(), 0);
  EXPECT_GT(FREC_ask_update_time(f), 0);
  EXPECT_EQ(UNDO_QK_ask_mark_count(), 0);  // regenerating sets no mark
}

TEST_F(CompareUpdateMethodsTest, UpdateWithUndoMarkKeepsTheMarkOnlyWhenTheUpdateFails) {
  struct Case {
    const char* name;
    std::function<int(tag_t)> recompute;
    int result;
    bool markStays;
  };
  const Case cases[] = {
      {"passes", [](tag_t) { return 0; }, 0, false},
      {"fails", [](tag_t) { return 672001; }, 672001, true},
      {"raises", [](tag_t) -> int { ERROR_raise(__FILE__, __LINE__, 672002, "broken"); }, 672002, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UNDO_QK_delete_all_marks();
    const tag_t f = FREC_create_feature(part_, "EXTRUDE");
    FREC_set_recompute_fn(f, c.recompute);
    EXPECT_EQ(Kora::QY::UpdateAllFeaturesWithUndoMark(), c.result);
    EXPECT_EQ(UNDO_QK_ask_mark_count(), c.markStays ? 1 : 0);
    if (c.markStays) {
      const int mark = UNDO_QK_ask_last_mark();
      EXPECT_STREQ(UNDO_QK_ask_mark_name(mark), "Update all features");
      EXPECT_EQ(UNDO_QK_ask_mark_visibility(mark), UNDO_QK_invisible);
    }
    FREC_set_recompute_fn(f, nullptr);
    SUP_set_suppress_flag(f, 1);
  }
}

TEST_F(CompareUpdateMethodsTest, UpdateWithUndoMarkFallsBackToThePartUnderTest) {
  const tag_t f = FREC_create_feature(part_, "EXTRUDE");
  CONTEXT_set_work_part_quiet(NULL_TAG);
  EXPECT_EQ(Kora::QY::UpdateAllFeaturesWithUndoMark(), Kora::QY::kNoPartToUpdate);
  EXPECT_EQ(UNDO_QK_ask_mark_count(), 0);
  Kora::QY::SetPartUnderTest(part_);
  EXPECT_EQ(Kora::QY::UpdateAllFeaturesWithUndoMark(), 0);
  EXPECT_GT(FREC_ask_update_time(f), 0);
}

TEST_F(CompareUpdateMethodsTest, RecomputedFeaturesAreTellableFromSuppressedAndUntouchedOnes) {
  UPDATE_set_def_edu_option(UPDATE_EDU_OPTION_CONTINUE);
  const tag_t recomputed = FREC_create_feature(part_, "EXTRUDE");
  const tag_t suppressedByUpdate = FREC_create_feature(part_, "BLEND");
  const tag_t suppressor = FREC_create_feature(part_, "PATTERN");
  const tag_t failing = FREC_create_feature(part_, "CHAMFER");
  const tag_t published = FREC_create_feature(part_, "EXTRACT");
  const tag_t hidden = FREC_create_feature(part_, "SKETCH");
  const tag_t alreadySuppressed = FREC_create_feature(part_, "HOLE");
  publisher_.published = published;
  FREC_set_history_facts(hidden, {false, true});
  SUP_set_suppress_flag(alreadySuppressed, 1);
  // The blend recomputes, then the pattern suppresses it.
  FREC_set_recompute_fn(suppressor, [&](tag_t) {
    SUP_set_suppress_flag(suppressedByUpdate, 1);
    return 0;
  });
  FREC_set_recompute_fn(failing, [](tag_t) { return 672003; });

  std::vector<tag_t> marked;
  Kora::PART_COMPARE_MarkBrowseableFeaturesPreUpdateToDetectRecalculation(part_, marked);
  EXPECT_EQ(marked, (std::vector<tag_t>{recomputed, suppressedByUpdate, suppressor, failing}));
  EXPECT_EQ(FREC_ask_update_time(failing), Kora::QY::kMarkerUpdateTime);
  EXPECT_NE(FREC_ask_update_time(published), Kora::QY::kMarkerUpdateTime);

  CM_update_all_features(part_);
  EXPECT_NE(FREC_ask_update_time(suppressedByUpdate), Kora::QY::kMarkerUpdateTime);
  FeatureRecordSet recreated, inactive;
  Kora::PART_COMPARE_DetectRecalculationPostUpdateForBrowseableFeatures(part_, marked, recreated, inactive);
  EXPECT_EQ(std::vector<tag_t>(recreated.begin(), recreated.end()), (std::vector<tag_t>{recomputed, suppressor}));
  EXPECT_EQ(std::vector<tag_t>(inactive.begin(), inactive.end()), std::vector<tag_t>{suppressedByUpdate});
}

TEST_F(CompareUpdateMethodsTest, MarkingIsUndoneWithTheUpdate) {
  const tag_t f = FREC_create_feature(part_, "EXTRUDE");
  CM_update_all_features(part_);
  const int before = FREC_ask_update_time(f);
  const int mark = UNDO_QK_set_mark(UNDO_QK_invisible, "m");
  std::vector<tag_t> marked;
  Kora::PART_COMPARE_MarkBrowseableFeaturesPreUpdateToDetectRecalculation(part_, marked);
  ASSERT_EQ(marked.size(), 1u);
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  EXPECT_EQ(FREC_ask_update_time(f), before);
}

TEST_F(CompareUpdateMethodsTest, WithoutAModellingPartNothingIsMarked) {
  CONTEXT_set_work_part_quiet(NULL_TAG);
  std::vector<tag_t> marked;
  Kora::PART_COMPARE_MarkBrowseableFeaturesPreUpdateToDetectRecalculation(NULL_TAG, marked);
  EXPECT_TRUE(marked.empty());
  FeatureRecordSet recreated, inactive;
  Kora::PART_COMPARE_DetectRecalculationPostUpdateForBrowseableFeatures(NULL_TAG, {}, recreated, inactive);
  EXPECT_TRUE(recreated.empty() && inactive.empty());
}

TEST_F(CompareUpdateMethodsTest, NewFailuresAreListedWithNameAndMessage) {
  UPDATE_set_def_edu_option(UPDATE_EDU_OPTION_CONTINUE);
  const tag_t a = FREC_create_feature(part_, "EXTRUDE");
  const tag_t b = FREC_create_feature(part_, "BLEND");
  FREC_set_recompute_fn(a, [](tag_t) { return 672004; });
  FREC_set_recompute_fn(b, [](tag_t) { return 672005; });
  CM_update_all_features(part_);
  FeatureRecordSet failing;
  CM_update_get_failing_features_set(failing);
  Kora::QY::LogNewFeatureFailures(failing);
  EXPECT_EQ(Log(), "\nNew features failed this update: 2\n  EXTRUDE(1) : " + ERROR_ask_fail_message(672004) +
                       "\n  BLEND(2) : " + ERROR_ask_fail_message(672005) + "\n");
}

TEST_F(CompareUpdateMethodsTest, ResultTableRows) {
  Kora::QY::LogMultiUpdateResultHeader();
  Kora::QY::LogMultiUpdateResultRow(1, true, false, 6, 1, 12, 0.5, -2.25, 0.123456789);
  Kora::QY::LogMultiUpdateResultRow(2, false, false, 0, 6, 40, 100.0, 100.0, 100.0);
  const std::string log = Log();
  const std::string rule(105, '=');
  EXPECT_EQ(log.substr(0, 2), "\n\n");
  EXPECT_NE(log.find("================================== Multi-Update Fidelity Test Results "
                     "===================================\n" +
                     rule + "\n"),
            std::string::npos);
  EXPECT_NE(log.find(" Iteration   Passed?   Passed?    post-update    Fidelity   Fidelity   in Area      in Volume   "
                     "Deviation\n" +
                     rule + "\n"),
            std::string::npos);
  EXPECT_NE(log.find(" [1  ]       [YES]     [NO ]      [6    ]        [1   ]     [12    ]   [0.500000]   [-2.250000]  "
                     "[0.123457]\n"),
            std::string::npos);
  // A failed update shows only its number and the two verdicts.
  const std::string failedRow = " [2  ]       [NO ]     [N/A]\n";
  EXPECT_EQ(log.substr(log.size() - failedRow.size()), failedRow);
}

TEST_F(CompareUpdateMethodsTest, SummaryNamesWobbleAndDeviation) {
  struct Case {
    bool updateWobble, fidelityFailure, shapeWobble, unstable;
    int updates, failed, deviations;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {false,
       false,
       false,
       false,
       3,
       0,
       0,
       {"============= Updates: 3, Passed: 3, Failed: 0, Deviation Pass: 3, Deviation Failed: 0 ===============",
        "================================= UAF passed consistently in ALL updates ================================",
        "================== Fidelity Checking PASSED for updates with successful UAF ============================="}},
      {true,
       true,
       true,
       false,
       3,
       1,
       1,
       {"=============================== Updates with feature failures : 1  ======================================",
        "=========================== UAF Wobble: UAF failed in some updates but not ALL ==========================",
        "================= Shape Wobble : Fidelity Checking FAILED in some updates but not ALL ===================",
        "======= Constant Deviation : Number of objects with deviation and maximum deviation stable =============="}},
      {false,
       true,
       false,
       true,
       2,
       0,
       2,
       {"================================ Fidelity Checking FAILED for all updates ===============================",
        "======= Unstable Deviation : Number of objects with deviation, or maximum deviation changes ============="}},
      {false,
       false,
       false,
       false,
       2,
       2,
       0,
       {"================================= UAF failed consistently in ALL updates ================================",
        "=============== Fidelity NOT checked because of consistent UAF failure in ALL updates ==================="}},
  };
  for (const Case& c : cases) {
    MsgList::getInstance()->setFileName(log_.c_str());
    Kora::QY::LogMultiUpdateSummary(c.updateWobble, c.fidelityFailure, c.shapeWobble, c.unstable, c.updates, c.failed,
                                    c.deviations);
    const std::string log = Log();
    SCOPED_TRACE(log);
    const std::string rule(105, '=');
    EXPECT_EQ(log.substr(0, 106), rule + "\n");
    EXPECT_EQ(log.substr(log.size() - 106), rule + "\n");
    EXPECT_NE(log.find("=============================================== Total updates : " + std::to_string(c.updates) +
                       "  ======================================\n"),
              std::string::npos);
    for (const std::string& line : c.lines) EXPECT_NE(log.find(line + "\n"), std::string::npos) << line;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), c.fidelityFailure ? 9 : 8);
  }
}

}  // namespace
