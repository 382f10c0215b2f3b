// Feature body references: the first reference to a body, the feature's top references and the
// trees below them; a parent of another feature is refused.
#include <kora/bref.h>
#include <kora/error.h>

#include "om_test_support.h"

namespace {

class BrefTest : public omtest::OmFixture {};

TEST_F(BrefTest, TreesOfReferencesAnswerTheirFeatureTopsAndEverythingBelow) {
  const tag_t feature = 9001;
  const tag_t other_feature = 9002;
  const tag_t top1 = BREF_create_bref(feature, NULL_TAG, 41);
  const tag_t child = BREF_create_bref(feature, top1, 42);
  const tag_t grandchild = BREF_create_bref(feature, child, 43);
  const tag_t top2 = BREF_create_bref(feature, NULL_TAG, 42);
  const tag_t elsewhere = BREF_create_bref(other_feature, NULL_TAG, 44);

  EXPECT_EQ(BREF_ask_bref_of_target(42), child);  // the first made
  EXPECT_EQ(BREF_ask_bref_of_target(99), NULL_TAG);
  EXPECT_EQ(BREF_ask_bref_of_target(0), NULL_TAG);
  EXPECT_EQ(BREF_ask_target(grandchild), 43);
  EXPECT_EQ(BREF_ask_root_feature(grandchild), feature);
  EXPECT_EQ(BREF_ask_root_feature(elsewhere), other_feature);
  EXPECT_EQ(BREF_ask_root_feature(part_), NULL_TAG);
  EXPECT_EQ(BREF_ask_top_brefs(feature), (std::vector<tag_t>{top1, top2}));
  EXPECT_EQ(BREF_ask_all_brefs_of_bref(top1), (std::vector<tag_t>{child, grandchild}));
  EXPECT_TRUE(BREF_ask_all_brefs_of_bref(top2).empty());

  try {
    BREF_create_bref(other_feature, child, 45);
    ADD_FAILURE() << "a parent of another feature was taken";
  } catch (const Kora::Error::Exception& e) {
    EXPECT_EQ(e.askCode(), BREF_ERR_BAD_PARENT);
  }
}

}  // namespace
