// The feature update: recomputation in time-stamp order with update times and failures, the
// failure option, undo of an update, failing-feature sets and the update-time range.
#include <kora/feature_update.h>
#include <kora/update_log.h>

#include <string>
#include <vector>

#include "om_test_support.h"

namespace {

// Gives each test a reset updater and makes the test part the work part. The updater's state is
// reset on both sides of a test, so that the failure option set by one does not change how the
// next update ends.
class FeatureUpdateTest : public omtest::OmFixture {
 protected:
  void SetUp() override {
    OmFixture::SetUp();
    CM_UPDATE__reset();
    // Regeneration takes no part argument and works on the work part, so it has to be set here.
    CONTEXT_set_work_part_quiet(part_);
  }
  void TearDown() override {
    CM_UPDATE__reset();
    OmFixture::TearDown();
  }
  // Features recompute in this order; each appends its name.
  tag_t Feature(const char* name, int code = 0) {
    // The order of creation gives the order of the stamps, so tests rely on calling this in the
    // order they expect.
    const tag_t f = FREC_create_feature(part_, name);
    // A code of 0 means that the feature recomputed, and another value is its failure. The
    // function keeps the fixture and the name pointer, so the feature must not be updated after
    // the fixture is gone, and the name must last as a string literal does.
    FREC_set_recompute_fn(f, [this, name, code](tag_t) {
      order_.push_back(name);
      return code;
    });
    return f;
  }
  // Filled only by the recompute functions, so a name missing here means that the update did not
  // run that feature.
  std::vector<std::string> order_;
};

TEST_F(FeatureUpdateTest, FeaturesRecomputeInStampOrderAndAFailureEndsTheUpdateUnlessAccepted) {
  for (const int option : {0, UPDATE_EDU_OPTION_CONTINUE}) {
    SCOPED_TRACE(option);
    // Both rounds share one fixture, so the names from the first must be cleared before the second
    // is compared.
    order_.clear();
    CM_UPDATE__reset();
    UPDATE_set_def_edu_option(option);
    const tag_t a = Feature("A");
    const tag_t b = Feature("B", 672001);
    const tag_t c = Feature("C");
    const tag_t s = Feature("S");
    SUP_set_suppress_flag(s, 1);

    // The failure code is returned under either option: going on after a failure does not turn the
    // update into a success.
    EXPECT_EQ(CM_update_all_features(part_), 672001);
    const int time = FREC_ask_update_time((a));
    EXPECT_GT(time, 0);
    EXPECT_EQ(FREC_ask_failure_code(b), 672001);
    EXPECT_EQ(FREC_ask_update_time((b)), 0);  // a failed feature was not recomputed
    EXPECT_EQ(FREC_ask_update_time((s)), 0);  // suppressed features are left alone
    // Continuing reaches C, which gets the same time as A because one update stamps its features
    // alike. Otherwise the update ends at B, and C keeps 0.
    if (option == UPDATE_EDU_OPTION_CONTINUE) {
      EXPECT_EQ(order_, (std::vector<std::string>{"A", "B", "C"}));
      EXPECT_EQ(FREC_ask_update_time((c)), time);
    } else {
      EXPECT_EQ(order_, (std::vector<std::string>{"A", "B"}));
      EXPECT_EQ(FREC_ask_update_time((c)), 0);
    }

    // Once it recomputes, the failure goes and the feature gets the new update time.
    FREC_set_recompute_fn(b, nullptr);
    EXPECT_EQ(CM_update_all_features(part_), 0);
    EXPECT_EQ(FREC_ask_failure_code(b), 0);
    EXPECT_GT(FREC_ask_update_time((b)), time);
    // The features are deleted so that the whole-part update of the next round meets only its own
    // four.
    for (tag_t f : {a, b, c, s}) OM_delete_object(TAG_ask_pointer_of_tag(f));
  }
}

// A feature logged for update is recomputed by the update that processes the logs, as the
// whole-part update recomputes it; a counting update counts its failure, and a suppressed feature
// is left alone.
TEST_F(FeatureUpdateTest, ALoggedFeatureIsRecomputedByTheUpdate) {
  const tag_t a = Feature("A");
  const tag_t b = Feature("B", 672006);
  const tag_t s = Feature("S");
  SUP_set_suppress_flag(s, 1);
  // This feature would recompute without trouble, so its time staying 0 shows that only logged
  // features are taken up.
  const tag_t unlogged = Feature("U");
  for (tag_t f : {a, b, s}) UPDATE_log_entity_to_update(f);
  const int mark = UNDO_QK_set_mark(UNDO_QK_invisible, "logged");
  int errors = 0;
  // The result is the failure's code and the count comes back through the pointer: B alone fails,
  // giving 672006 and 1.
  EXPECT_EQ(UPDATE_do_update_counting(mark, &errors), 672006);
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(order_, (std::vector<std::string>{"A", "B"}));
  EXPECT_GT(FREC_ask_update_time(a), 0);
  EXPECT_EQ(FREC_ask_failure_code(b), 672006);
  EXPECT_EQ(FREC_ask_update_time(s), 0);
  EXPECT_EQ(FREC_ask_update_time(unlogged), 0);
}

TEST_F(FeatureUpdateTest, UndoToAMarkTakesBackUpdateTimesAndFailures) {
  const tag_t a = Feature("A");
  ASSERT_EQ(CM_update_all_features(part_), 0);
  const int before = FREC_ask_update_time((a));
  // The mark is set after a good update, so undo has a real update time to return to and not just
  // the initial 0.
  const int mark = UNDO_QK_set_mark(UNDO_QK_invisible, "m");
  FREC_set_recompute_fn(a, [](tag_t) { return 672002; });
  UPDATE_set_def_edu_option(UPDATE_EDU_OPTION_CONTINUE);
  EXPECT_EQ(CM_update_all_features(part_), 672002);
  EXPECT_EQ(FREC_ask_failure_code(a), 672002);
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  EXPECT_EQ(FREC_ask_failure_code(a), 0);
  EXPECT_EQ(FREC_ask_update_time((a)), before);
}

TEST_F(FeatureUpdateTest, FailingSetsGiveNewFailuresAndNewPassesInStampOrder) {
  UPDATE_set_def_edu_option(UPDATE_EDU_OPTION_CONTINUE);
  // A and C fail at first and B passes, so the first failing set is {A, C}.
  const tag_t a = Feature("A", 1);
  const tag_t b = Feature("B");
  const tag_t c = Feature("C", 2);
  CM_update_all_features(part_);
  Kora::ModlUtils::FeatureRecordSet before;
  CM_update_get_failing_features_set(before);
  EXPECT_EQ(before.size(), 2u);

  FREC_set_recompute_fn(a, nullptr);
  FREC_set_recompute_fn(b, [](tag_t) { return 3; });
  FREC_set_recompute_fn(c, nullptr);
  // C would now pass if it ran, but a suppressed feature is skipped and its old failure stands.
  SUP_set_suppress_flag(c, 1);  // keeps its failure: it was not recomputed
  CM_update_all_features(part_);
  Kora::ModlUtils::FeatureRecordSet after, failures, passes;
  CM_update_get_failing_features_set(after);
  // With {A, C} before and {B, C} after, B is only in the second set and so is a new failure, and
  // A is only in the first and so is a new pass. C is in both and appears in neither result.
  CM_update_check_new_failures_and_new_passes(before, after, failures, passes);
  EXPECT_EQ(std::vector<tag_t>(failures.begin(), failures.end()), std::vector<tag_t>{b});
  EXPECT_EQ(std::vector<tag_t>(passes.begin(), passes.end()), std::vector<tag_t>{a});
  EXPECT_EQ(std::vector<tag_t>(after.begin(), after.end()), (std::vector<tag_t>{b, c}));
}

TEST_F(FeatureUpdateTest, RegenerationUpdatesTheWorkPartAndNeedsOne) {
  const tag_t a = Feature("A");
  EXPECT_EQ(CM_update_regenerate_all_features(1), 0);
  EXPECT_EQ(CM_update_ask_last_mode(), 1);
  EXPECT_GT(FREC_ask_update_time((a)), 0);
  // With no work part the regeneration has nothing to act on and returns the same error as an
  // update given a null part.
  CONTEXT_set_work_part_quiet(NULL_TAG);
  EXPECT_EQ(CM_update_regenerate_all_features(1), CM_UPDATE_ERR_NO_PART);
  EXPECT_EQ(CM_update_all_features(NULL_TAG), CM_UPDATE_ERR_NO_PART);
}

TEST_F(FeatureUpdateTest, UpdateTimesAreThirtyBit) {
  const tag_t a = Feature("A");
  FREC_set_update_time(a, FREC_MAX_UPDATE_TIME);
  EXPECT_EQ(FREC_ask_update_time(a), FREC_MAX_UPDATE_TIME);
  // These two values lie just outside the range at either end. The failure inside the try block
  // catches the case where no error is raised at all.
  for (const int bad : {-1, FREC_MAX_UPDATE_TIME + 1}) {
    try {
      FREC_set_update_time(a, bad);
      ADD_FAILURE() << bad;
    } catch (const Kora::Error::Exception& e) {
      EXPECT_EQ(e.askCode(), FREC_ERR_UPDATE_TIME_RANGE);
    }
  }
  // A refused value leaves the stored time as it was. Asking about something that is no feature,
  // such as the part, gives 0 and raises no error.
  EXPECT_EQ(FREC_ask_update_time(a), FREC_MAX_UPDATE_TIME);
  EXPECT_EQ(FREC_ask_failure_code(part_), 0);
  EXPECT_EQ(FREC_ask_update_time(part_), 0);
}

}  // namespace
