// States of feature records that dumps read: the inactive flag of body-copy parameters (undone with
// the part), the record manager's out-of-date state, suppress texts, and the bodies a feature
// refers to being replaced.
#include <kora/error.h>
#include <kora/extract_features.h>
#include <kora/feature_parms.h>
#include <kora/feature_states.h>
#include <kora/features.h>
#include <kora/undo.h>

#include <vector>

#include "om_test_support.h"
#include <support/records_fixture.h>

namespace {

using FeatureStatesTest = omtest::OmFixture;

TEST_F(FeatureStatesTest, TheBodyCopyInactiveFlagIsUndoneWithThePart) {
  const tag_t copy = FREC_create_feature(part_, "COPY");
  FREC_create_parms_of_class(copy, Kora::COPY_BODY_feature_parmsClassId);
  EXPECT_FALSE(COPY_BODY_parms_ask_inactive_flag(copy));
  // The mark comes after the parameters are created, so undo takes back the flag alone and the
  // parameters can still be asked.
  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, "inactive");
  COPY_BODY_parms_set_inactive_flag(copy, true);
  EXPECT_TRUE(COPY_BODY_parms_ask_inactive_flag(copy));
  // The general question about a feature's parameters must agree with the one made for body
  // copies.
  EXPECT_TRUE(FREC_parms_ask_inactive(copy));
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  EXPECT_FALSE(COPY_BODY_parms_ask_inactive_flag(copy));

  // Other parameters carry no such flag.
  const tag_t other = FREC_create_feature(part_, "OTHER");
  FREC_create_parms_of_class(other, Kora::EXTRACT_parmsClassId);
  // Setting the flag on parameters of another class raises an error, while asking is lenient and
  // answers false, even for a null tag.
  EXPECT_EQ(records_test::ErrorCodeOf([&] { COPY_BODY_parms_set_inactive_flag(other, true); }), FREC_ERR_NO_PARMS);
  EXPECT_FALSE(FREC_parms_ask_inactive(other));
  EXPECT_FALSE(FREC_parms_ask_inactive(NULL_TAG));
  EXPECT_FALSE(FREC_parms_ask_non_associative(other));  // not an extract
}

TEST_F(FeatureStatesTest, OutOfDateAndSuppressTextsFollowTheFeature) {
  const tag_t feature = FREC_create_feature(part_, "F");
  EXPECT_FALSE(RM_ask_out_of_date(feature));
  RM_set_out_of_date(feature, true);
  EXPECT_TRUE(RM_ask_out_of_date(feature));
  RM_set_out_of_date(feature, false);
  EXPECT_FALSE(RM_ask_out_of_date(feature));

  EXPECT_EQ(SUP_ask_suppress_text(feature), "Unsuppressed");
  // The reason number given here is carried into the text, so 106 comes back as "(reason 106)".
  SUP_suppress_feature(feature, 106);
  EXPECT_EQ(SUP_ask_suppress_text(feature), "Suppressed (reason 106)");
  EXPECT_EQ(SUP_ask_suppress_text(NULL_TAG), "Unsuppressed");

  // A deleted entity is no longer out of date.
  RM_set_out_of_date(feature, true);
  OM_delete_object_of_tag(feature);
  EXPECT_FALSE(RM_ask_out_of_date(feature));
}

TEST_F(FeatureStatesTest, ABodyListIsReplacedAndUndone) {
  const tag_t a = FREC_create_feature(part_, "A");
  const tag_t b = FREC_create_feature(part_, "B");
  // The feature's body list takes tags, and two other features serve as its bodies here.
  const tag_t feature = FREC_create_feature(part_, "F", {a, b});
  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, "bodies");
  // The new list takes the place of the old one and is not merged with it: {a, b} becomes {b}, and
  // then an empty list. One undo goes back over both changes and restores the order too.
  FREC_set_bodies(feature, {b});
  EXPECT_EQ(FREC_ask_bodies(feature), (std::vector<tag_t>{b}));
  FREC_set_bodies(feature, {});
  EXPECT_TRUE(FREC_ask_bodies(feature).empty());
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  EXPECT_EQ(FREC_ask_bodies(feature), (std::vector<tag_t>{a, b}));
  // A part's tag is not a feature, so it is refused with an error even though the list is empty.
  EXPECT_EQ(records_test::ErrorCodeOf([&] { FREC_set_bodies(part_, {}); }), FREC_ERR_NOT_FEATURE);
}

}  // namespace
