// Link contexts, feature groups and the PMI link manager of the host: what the facts refuse, how
// they follow the life of the objects they are kept for, the group and dependant answers, and the
// expression store's inter-part references.
#include <gtest/gtest.h>
#include <kora/annot.h>
#include <kora/annot_link_manager.h>
#include <kora/error.h>
#include <kora/exp_interpart.h>
#include <kora/feature_groups.h>
#include <kora/features.h>
#include <kora/link_contexts.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/rm.h>
#include <kora/sm.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Runs link facts, feature groups, annotation links and inter-part expressions through their life:
// set, read, refused, and gone once the object or module behind them is gone. Refusals arrive as
// exceptions, which are reduced to their code, with 0 for a call that went through. Much of this
// state is kept beside the parts, so the fixture stops the module and resets the contexts before
// it closes the parts. Arrays handed out by the group and dependant queries belong to the caller.
int CodeOf(const std::function<void()>& body) {
  try {
    body();
  } catch (const Kora::Error::Exception& error) {
    return error.askCode();
  }
  return 0;
}

// The array ends at NULL_TAG and has no count. It is copied first and then released with SM_free.
// A feature that is not a group gives an array with the terminator alone, hence an empty result.
std::vector<tag_t> Members(tag_t group) {
  tag_t* members = FSET_ask_group_members(group);
  std::vector<tag_t> out;
  for (int i = 0; members[i] != NULL_TAG; ++i) out.push_back(members[i]);
  SM_free(members);
  return out;
}

class LinkContextsTest : public ::testing::Test {
 protected:
  void SetUp() override { part_ = PART_create("contexts", PART_UNITS_MM); }
  // Links and contexts refer to objects inside the parts, so they are cleared while those objects
  // still exist.
  void TearDown() override {
    ANNOT_stop_module();
    LINK_CONTEXTS_reset();
    for (tag_t part : PART_ask_parts()) PART_close(part);
  }
  tag_t part_ = NULL_TAG;
};

TEST_F(LinkContextsTest, FactsAreRefusedForNonFeaturesAndForgottenWithTheirFeature) {
  const tag_t feature = FREC_create_feature(part_, "LINK");
  const tag_t assembly = PART_create("assembly", PART_UNITS_MM);
  // A part has a valid tag but is not a feature, and it is refused with the same code as NULL_TAG.
  EXPECT_EQ(CodeOf([&] { IP_set_configuration(part_, assembly); }), FREC_ERR_NOT_FEATURE);
  EXPECT_EQ(CodeOf([&] { EXTRACT_set_broken_link_data(NULL_TAG, {"a.prt"}); }), FREC_ERR_NOT_FEATURE);
  IP_set_configuration(feature, assembly);
  EXTRACT_CURVES_set_timestamp_list(feature, {feature});
  EXPECT_EQ(IP_ask_configuration(feature), assembly);
  OM_delete_object_of_tag(feature);
  EXPECT_EQ(IP_ask_configuration(feature), NULL_TAG);
  // Filled beforehand, so an empty list at the end shows that the query clears what the caller
  // passed in.
  std::vector<tag_t> stamps{1, 2};
  EXTRACT_CURVES_ask_timestamp_list(feature, stamps);
  EXPECT_TRUE(stamps.empty());
}

TEST_F(LinkContextsTest, GroupsHoldLiveMembersWithOneOwnerEach) {
  const tag_t first = FREC_create_feature(part_, "FIRST");
  const tag_t second = FREC_create_feature(part_, "SECOND");
  const tag_t group = FSET_create_feature_group(part_, "GROUP", {first, second});
  EXPECT_TRUE(FSET_is_feature_group(group));
  EXPECT_FALSE(FSET_is_feature_group(first));
  EXPECT_EQ(FREC_ask_owner(second), group);
  // The feature already belongs to the first group, and a second owner is refused.
  EXPECT_EQ(CodeOf([&] { FSET_create_feature_group(part_, "AGAIN", {first}); }), FREC_ERR_BAD_PARENT);
  // A live feature of another part does not count as a feature of this one, which explains the
  // code expected below.
  const tag_t elsewhere = FREC_create_feature(PART_create("elsewhere", PART_UNITS_MM), "ELSEWHERE");
  EXPECT_EQ(CodeOf([&] { FSET_create_feature_group(part_, "FOREIGN", {elsewhere}); }), FREC_ERR_NOT_FEATURE);
  // Deleting a member takes it out of the group, and the group goes on with the rest.
  OM_delete_object_of_tag(first);
  EXPECT_EQ(Members(group), std::vector<tag_t>{second});
  EXPECT_TRUE(Members(second).empty());
}

TEST_F(LinkContextsTest, ChildrenAreTheDirectDependants) {
  const tag_t base = FREC_create_feature(part_, "BASE");
  const tag_t child = FREC_create_feature(part_, "CHILD");
  const tag_t grandchild = FREC_create_feature(part_, "GRANDCHILD");
  // The dependant comes first and the feature it depends on second.
  PARTNAV_addFeatureDependency(child, base);
  PARTNAV_addFeatureDependency(grandchild, child);
  int count = 0;
  tag_t* children = nullptr;
  PARTNAV_ask_children_features_of_feature(base, &count, &children);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(children[0], child);
  SM_free(children);
  // Without dependants the count is 0 and the pointer is set to null, so the array freed above is
  // no longer referred to and there is nothing to release.
  PARTNAV_ask_children_features_of_feature(grandchild, &count, &children);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(children, nullptr);
}

TEST_F(LinkContextsTest, PmiLinksLastAsLongAsTheRootTracksThem) {
  EXPECT_EQ(ANNOT_ask_link_manager(ANNOT_ask_module_root()), nullptr);
  ANNOT_start_module();
  Kora::Annot::LinkManager* manager = ANNOT_ask_link_manager(ANNOT_ask_module_root());
  Kora::OM::Object* object = OM_create_object(Kora::RM_entityClassId);
  const tag_t pmi = RM_init_entity(object, part_);
  const tag_t source = FREC_create_feature(part_, "SOURCE");
  EXPECT_FALSE(manager->CreateLink(pmi, source, "note"));  // not a PMI entity yet
  // The entity type decides whether a link is accepted: the same call fails before this line and
  // succeeds after it.
  OM_set_int(object, Kora::RM_entity::m_entityTypeAttId, 158);
  EXPECT_TRUE(manager->CreateLink(pmi, source, "note"));
  EXPECT_TRUE(ANNOT_ask_module_root()->IsPmiLink(pmi));
  EXPECT_EQ(manager->AskLinkSource(pmi), source);
  EXPECT_EQ(manager->AskName(pmi, 1), nullptr);  // no other form kept

  // The entity itself lives on in its part, so what ends here is the link. The manager is asked
  // for again after the restart, since the old pointer belonged to the stopped module.
  ANNOT_stop_module();
  ANNOT_start_module();
  manager = ANNOT_ask_link_manager(ANNOT_ask_module_root());
  EXPECT_FALSE(manager->IsLinked(pmi));
  EXPECT_EQ(manager->AskName(pmi, 0), nullptr);
}

TEST_F(LinkContextsTest, TemporaryNamesSurviveFifteenLaterOnes) {
  const char* first = Kora::TemporaryNameString("first");
  // With the first name, sixteen results must be intact at once. The caller gets a plain pointer
  // and frees nothing.
  for (int i = 0; i < 15; ++i) Kora::TemporaryNameString(std::to_string(i));
  EXPECT_STREQ(first, "first");
}

TEST_F(LinkContextsTest, ExpressionStoreFindsTheReferenceAWholeRightHandSideNames) {
  const tag_t source_part = PART_create("bracket", PART_UNITS_MM);
  const tag_t source = EXP_create_number_expression(source_part, "width=12", {});
  const tag_t local = EXP_create_number_expression(part_, "depth=3", {});
  const tag_t linked = EXP_kf_create_interpart_exp(part_, "w", source);
  // The linked expression does not point at the source directly. It uses a cached reference, a
  // separate expression in its own part.
  const std::vector<tag_t> cached = EXP_kf_ask_cached_exps_of_exp(linked);
  ASSERT_EQ(cached.size(), 1u);

  EXPECT_EQ(EXP__ask_exp_part_of_part(NULL_TAG), nullptr);
  EXPECT_EQ(EXP__ask_exp_part_of_part(local), nullptr) << "an expression is no part";
  const Kora::ESS_part* store = EXP__ask_exp_part_of_part(part_);
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->AskPart(), part_);
  // The list holds the two expressions proper. The cached reference is left out and appears in its
  // own list instead.
  EXPECT_EQ(store->AskExpressions(), (std::vector<tag_t>{local, linked}));
  EXPECT_EQ(store->AskInterpartReferences(), cached);
  EXPECT_TRUE(store->UsesInterpartReferences());

  // A reference is named by the quoted part name, two colons and the name of the expression.
  EXPECT_EQ(store->AskInterpartReference("\"bracket\"::width"), cached[0]);
  EXPECT_EQ(store->AskInterpartReference("\"bracket\"::width + 1"), NULL_TAG) << "the whole text must name it";
  EXPECT_EQ(store->AskInterpartReference("depth"), NULL_TAG) << "an expression proper is no reference";
  EXPECT_STREQ(store->AskInterpartReferencePartName("\"bracket\"::width"), "bracket");
  EXPECT_EQ(store->AskInterpartReferencePartName("depth"), nullptr);

  // The reference reports the loaded part its value comes from, also once the source is gone.
  EXPECT_EQ(EXP_kf_ask_source_part_of_cached_exp(cached[0]), source_part);
  // The linked expression uses a reference but is none itself, so it has no source part to report.
  EXPECT_EQ(EXP_kf_ask_source_part_of_cached_exp(linked), NULL_TAG);
  // Deleting the source expression does not change the answer, which depends on its part being
  // loaded. Closing that part ends it.
  ASSERT_EQ(EXP_delete_expression(source), 0);
  EXPECT_EQ(EXP_kf_ask_source_part_of_cached_exp(cached[0]), source_part);
  PART_close(source_part);
  EXPECT_EQ(EXP_kf_ask_source_part_of_cached_exp(cached[0]), NULL_TAG);

  EXP__set_uses_interpart_references(part_, false);
  EXPECT_FALSE(EXP__ask_exp_part_of_part(part_)->UsesInterpartReferences());
  // The flag is true unless set otherwise, and the reset brings that default back.
  LINK_CONTEXTS_reset();
  EXPECT_TRUE(EXP__ask_exp_part_of_part(part_)->UsesInterpartReferences());
}

}  // namespace
