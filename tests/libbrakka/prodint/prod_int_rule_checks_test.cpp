// The rule that other parts may link to, or mate with, only the product interfaces of a part:
// single objects and sets of objects, under each setting, and the interfaces that count.
#include <gtest/gtest.h>
#include <kora/exp.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_load.h>
#include <kora/part_structure.h>
#include <kora/reference_entities.h>
#include <prod_int_messages.h>
#include <prod_int_objects.h>
#include <prod_int_switches.h>

#include <vector>

#include "libbrakka/prodint/rule_test_support.h"

namespace {

using prodint_test::InterfaceParts;

class ProdIntRuleChecksTest : public InterfaceParts {};

TEST_F(ProdIntRuleChecksTest, AnObjectNoInterfacePublishesGetsTheResponseOfItsPartsSetting) {
  const tag_t published = Point(source_);
  const tag_t unpublished = Point(source_);
  const tag_t removed = Point(source_);
  const tag_t suppressed = Point(source_);
  Publish(published);
  Publish(removed)->SetProdIntStatus(PROD_INT_PIO_REMOVED);
  Publish(suppressed)->SetProdIntStatus(PROD_INT_SUPPRESSED);
  struct Case {
    int setting;
    tag_t object;
    PROD_INT_response_t response;
  };
  const Case cases[] = {
      {0, unpublished, PROD_INT_RESPONSE_ALLOWED},  {1, unpublished, PROD_INT_RESPONSE_WARN},
      {2, unpublished, PROD_INT_RESPONSE_PREVENT},  {2, published, PROD_INT_RESPONSE_ALLOWED},
      {2, removed, PROD_INT_RESPONSE_PREVENT},      {1, removed, PROD_INT_RESPONSE_WARN},
      {2, suppressed, PROD_INT_RESPONSE_ALLOWED},
  };
  for (const Case& c : cases) {
    // The linking setting answers for links, the mating setting for matings; the other stays at 0.
    Settings(c.setting, 0);
    EXPECT_EQ(PROD_INT_check_tag_rule_violation(c.object, false, false), c.response) << c.setting;
    EXPECT_EQ(PROD_INT_check_tag_rule_violation(c.object, true, false), PROD_INT_RESPONSE_ALLOWED) << c.setting;
    Settings(0, c.setting);
    EXPECT_EQ(PROD_INT_check_tag_rule_violation(c.object, true, false), c.response) << c.setting;
    EXPECT_EQ(PROD_INT_check_tag_rule_violation(c.object, false, false), PROD_INT_RESPONSE_ALLOWED) << c.setting;
  }
}

TEST_F(ProdIntRuleChecksTest, NothingIsCheckedWithoutASettingToCheck) {
  Settings(2, 2);
  const tag_t unpublished = Point(source_);
  PROD_INT_set_prod_int_rule_bypass_flag(true);
  EXPECT_EQ(PROD_INT_check_tag_rule_violation(unpublished, false, false), PROD_INT_RESPONSE_ALLOWED);
  EXPECT_EQ(PROD_INT_check_rule_violation({unpublished}, false, nullptr), PROD_INT_RESPONSE_ALLOWED);
  PROD_INT_set_prod_int_rule_bypass_flag(false);
  EXPECT_EQ(PROD_INT_check_tag_rule_violation(NULL_TAG, false, false), PROD_INT_RESPONSE_ALLOWED);
  EXPECT_EQ(PROD_INT_check_tag_rule_violation(Point(other_), false, false), PROD_INT_RESPONSE_ALLOWED)
      << "a part without an interface set has no rule";
}

TEST_F(ProdIntRuleChecksTest, ASourcePartLoadedOnlyPartiallyIsLoadedWhenAsked) {
  Settings(2, 0);
  const tag_t unpublished = Point(source_);
  PART_set_fully_loaded(source_, false);
  EXPECT_EQ(PROD_INT_check_tag_rule_violation(unpublished, false, false), PROD_INT_RESPONSE_ALLOWED)
      << "the set of a part not fully loaded is not read, so it sets no rule";
  EXPECT_TRUE(PART_partially_loaded(source_));
  EXPECT_EQ(PROD_INT_check_tag_rule_violation(unpublished, false, true), PROD_INT_RESPONSE_PREVENT);
  EXPECT_TRUE(PART_is_part_fully_loaded(source_));

  // A set always loads the part of its first member.
  PART_set_fully_loaded(source_, false);
  EXPECT_EQ(PROD_INT_check_rule_violation({unpublished}, false, nullptr), PROD_INT_RESPONSE_PREVENT);
  EXPECT_TRUE(PART_is_part_fully_loaded(source_));
}

TEST_F(ProdIntRuleChecksTest, EachMemberOfASetIsLookedUpInItsOwnPart) {
  Settings(2, 0);
  const tag_t here = Point(source_);
  Publish(here);
  const tag_t there = Point(other_);
  Kora::ProdInt::InterfaceSetFactory::FromPartTag(other_)->AddQvTag(there);
  std::vector<tag_t> found;
  EXPECT_EQ(PROD_INT_check_rule_violation({here, there}, true, &found), PROD_INT_RESPONSE_ALLOWED);
  EXPECT_TRUE(found.empty());
  const tag_t unpublished_there = Point(other_);
  EXPECT_EQ(PROD_INT_check_rule_violation({here, there, unpublished_there}, true, &found), PROD_INT_RESPONSE_PREVENT);
  EXPECT_EQ(found, std::vector<tag_t>{unpublished_there});
}

TEST_F(ProdIntRuleChecksTest, ASetIsJudgedByThePartOfItsFirstMember) {
  Settings(1, 0);
  const tag_t published = Point(source_);
  Publish(published);
  const tag_t first_unpublished = Point(source_);
  const tag_t second_unpublished = Point(source_);
  const tag_t elsewhere = Point(other_);

  std::vector<tag_t> found;
  EXPECT_EQ(PROD_INT_check_rule_violation({published, first_unpublished, second_unpublished}, false, &found),
            PROD_INT_RESPONSE_WARN);
  EXPECT_TRUE(found.empty()) << "without collecting nothing is handed back";
  EXPECT_EQ(PROD_INT_check_rule_violation({published, first_unpublished, second_unpublished, first_unpublished}, true,
                                          &found),
            PROD_INT_RESPONSE_WARN);
  EXPECT_EQ(found, (std::vector<tag_t>{first_unpublished, second_unpublished}));

  found.clear();
  EXPECT_EQ(PROD_INT_check_rule_violation({published, NULL_TAG, first_unpublished}, true, &found),
            PROD_INT_RESPONSE_ALLOWED)
      << "a null member ends the walk";
  EXPECT_EQ(PROD_INT_check_rule_violation({elsewhere, first_unpublished}, true, &found), PROD_INT_RESPONSE_ALLOWED)
      << "the first member's part has no rule";
  EXPECT_EQ(PROD_INT_check_rule_violation({}, true, &found), PROD_INT_RESPONSE_ALLOWED);
  EXPECT_TRUE(found.empty());

  // A member that is a set stands for its members, in their place.
  auto* nested = static_cast<Kora::OM::Set*>(OM_create_object(Kora::OM::SetClassId));
  nested->Insert(published);
  nested->Insert(second_unpublished);
  EXPECT_EQ(PROD_INT_check_rule_violation({nested->askTag()}, true, &found), PROD_INT_RESPONSE_WARN);
  EXPECT_EQ(found, std::vector<tag_t>{second_unpublished});

  Settings(2, 0);
  EXPECT_EQ(PROD_INT_check_rule_violation({second_unpublished}, false, nullptr), PROD_INT_RESPONSE_PREVENT);
  Settings(0, 2);
  EXPECT_EQ(PROD_INT_check_rule_violation({second_unpublished}, false, nullptr), PROD_INT_RESPONSE_ALLOWED)
      << "sets are checked against the linking setting";
}

}  // namespace
