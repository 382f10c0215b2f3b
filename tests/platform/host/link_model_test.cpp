// The inter-part link model of the host: link states, cached part specs, delayed updates, PMI links
// of the annotation module and inter-part expressions.
#include <gtest/gtest.h>
#include <kora/annot.h>
#include <kora/duc.h>
#include <kora/error.h>
#include <kora/exp.h>
#include <kora/exp_interpart.h>
#include <kora/ip_links.h>
#include <kora/mach.h>
#include <kora/part.h>
#include <kora/part_structure.h>
#include <kora/qkmgr.h>

#include <string>

namespace {

class LinkModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PART_STRUCTURE_reset();
    IP_reset();
    DUC_reset();
    ANNOT_stop_module();
  }
  void TearDown() override {
    for (tag_t part : PART_ask_parts()) PART_close(part);
    RTENV_set_qkmanager_active(false);
    IP_reset();
    DUC_reset();
    ANNOT_stop_module();
    PART_STRUCTURE_reset();
  }
};

TEST_F(LinkModelTest, LinkStatusIsKeptPerLiveObject) {
  const tag_t part = PART_create("linked", PART_UNITS_MM);
  const tag_t object = EXP_create_number_expression(part, "a=1", {});
  EXPECT_EQ(IP_ask_status_of_tag(object), IP_LINK_STATUS_OK);
  IP_set_status_of_tag(object, IP_LINK_STATUS_NEWLY_BROKEN);
  EXPECT_EQ(IP_ask_status_of_tag(object), IP_LINK_STATUS_NEWLY_BROKEN);
  EXP_delete_expression(object);
  EXPECT_EQ(IP_ask_status_of_tag(object), IP_LINK_STATUS_OK);
  try {
    IP_set_status_of_tag(object, IP_LINK_STATUS_BROKEN);
    FAIL() << "a dead object took a link status";
  } catch (const Kora::Error::Exception& e) {
    EXPECT_EQ(e.askCode(), IP_ERR_NOT_LINKED_OBJECT);
  }
}

TEST_F(LinkModelTest, CachedPartSpecsResolveByFileNameThenName) {
  const tag_t named = PART_create("bracket", PART_UNITS_MM);
  const tag_t filed = PART_create("other", PART_UNITS_MM);
  PART_set_filename_of_part(filed, "bracket");
  EXPECT_EQ(IP_ask_part_tag_of_broken_cached_part_spec("bracket"), filed);
  EXPECT_EQ(IP_ask_part_tag_of_broken_cached_part_spec("other"), filed);
  EXPECT_NE(named, filed);
  EXPECT_EQ(IP_ask_part_tag_of_broken_cached_part_spec(""), NULL_TAG);
  EXPECT_EQ(IP_ask_part_tag_of_broken_cached_part_spec(nullptr), NULL_TAG);

  EXPECT_TRUE(IP_ask_broken_cached_part_spec_valid_for_runtime_mode("/p/a.prt"));
  EXPECT_FALSE(IP_ask_broken_cached_part_spec_valid_for_runtime_mode("@DB/a/A"));
  RTENV_set_qkmanager_active(true);
  EXPECT_TRUE(IP_ask_broken_cached_part_spec_valid_for_runtime_mode("@DB/a/A"));
  EXPECT_FALSE(IP_ask_broken_cached_part_spec_valid_for_runtime_mode(nullptr));

  EXPECT_STREQ(IP_ask_broken_cached_part_spec_file_name("@DB/a/A"), "@DB/a/A");
  IP_cache_part_spec_file_name("@DB/a/A", "a_A.prt");
  EXPECT_STREQ(IP_ask_broken_cached_part_spec_file_name("@DB/a/A"), "a_A.prt");
  IP_cache_part_spec_file_name("@DB/a/A", "");
  EXPECT_STREQ(IP_ask_broken_cached_part_spec_file_name("@DB/a/A"), "@DB/a/A");
}

TEST_F(LinkModelTest, DelayedUpdatesAndOutOfDateObjects) {
  const tag_t part = PART_create("delayed", PART_UNITS_MM);
  DUC_set_geometry_and_expressions_delayed(part, true, /*pending=*/true);
  EXPECT_FALSE(DUC_are_geometry_and_expressions_delayed(false, part));
  EXPECT_TRUE(DUC_are_geometry_and_expressions_delayed(true, part));
  DUC_set_geometry_and_expressions_delayed(part, true);
  EXPECT_TRUE(DUC_are_geometry_and_expressions_delayed(false, part));
  DUC_set_geometry_and_expressions_delayed(part, false);
  EXPECT_FALSE(DUC_are_geometry_and_expressions_delayed(true, part));

  const tag_t object = EXP_create_number_expression(part, "a=1", {});
  DUC_set_object_out_of_date(object, true);
  EXPECT_TRUE(DUC_is_object_out_of_date(object));
  EXP_delete_expression(object);
  EXPECT_FALSE(DUC_is_object_out_of_date(object));
}

TEST_F(LinkModelTest, AnnotationModuleTracksPmiLinksOfLiveObjects) {
  EXPECT_EQ(ANNOT_ask_module_root(), nullptr);
  ANNOT_start_module();
  Kora::Annot::ModuleRoot* root = ANNOT_ask_module_root();
  ASSERT_NE(root, nullptr);
  const tag_t part = PART_create("pmi", PART_UNITS_MM);
  const tag_t pmi = EXP_create_number_expression(part, "a=1", {});
  root->TrackPmiLink(pmi, true, false);
  EXPECT_TRUE(root->IsPmiLink(pmi));
  EXPECT_TRUE(root->IsPmiLinkOutOfDate(pmi));
  EXPECT_FALSE(root->IsPmiLinkInactive(pmi));
  EXP_delete_expression(pmi);
  EXPECT_FALSE(root->IsPmiLink(pmi));
  root->TrackPmiLink(NULL_TAG, true, true);
  EXPECT_FALSE(root->IsPmiLink(NULL_TAG));
}

TEST_F(LinkModelTest, InterpartExpressionsTakeValuesThroughCachedExpressions) {
  const tag_t source_part = PART_create("source", PART_UNITS_MM);
  const tag_t target_part = PART_create("target", PART_UNITS_MM);
  const tag_t source = EXP_create_number_expression(source_part, "length=25", {});
  const tag_t linked = EXP_kf_create_interpart_exp(target_part, "width", source);
  double value = 0;
  ASSERT_EQ(EXP_kf_ask_value_of_exp(linked, &value), 0);
  EXPECT_DOUBLE_EQ(value, 25);
  EXPECT_TRUE(EXP_kf_is_rhs_interpart_exp(linked));
  EXPECT_FALSE(EXP_kf_is_rhs_interpart_exp(source));
  EXPECT_FALSE(EXP_kf_uses_own_up_to_date_state(linked));
  const auto cached = EXP_kf_ask_cached_exps_of_exp(linked);
  ASSERT_EQ(cached.size(), 1u);
  EXPECT_TRUE(EXP_kf_is_lhs_interpart_exp(cached[0]));
  EXPECT_EQ(EXP_kf_ask_source_of_cached_exp(cached[0]), source);
  EXPECT_EQ(EXP_kf_ask_interpart_parents(linked), std::vector<tag_t>{source});
  EXPECT_EQ(EXP_ask_formula(linked).str(), "\"source\"::length") << "the formula names the source by part";
  EXPECT_EQ(EXP_ask_formula(cached[0]).str(), "25");
  const tag_t twice = EXP_kf_create_interpart_exp(target_part, "width2", source);
  EXPECT_EQ(EXP_kf_ask_cached_exps_of_exp(twice), cached) << "links to one source share its reference";
  try {
    EXP_kf_create_interpart_exp(source_part, "back", cached[0]);
    ADD_FAILURE() << "a reference cannot be linked to again";
  } catch (const Kora::Error::Exception& error) {
    EXPECT_EQ(error.askCode(), EXP_ERR_BAD_NAME);
  }

  EXP_set_formula(source, "30");
  ASSERT_TRUE(EXP_kf_refresh_cached_exp(cached[0]));
  ASSERT_EQ(EXP_kf_ask_value_of_exp(linked, &value), 0);
  EXPECT_DOUBLE_EQ(value, 30);
  // The resolve call answers for the part the cached expression is of.
  EXP_set_formula(source, "35");
  EXPECT_FALSE(EXP_invokeResolveSourceExpCb(cached[0], source_part));
  EXPECT_FALSE(EXP_invokeResolveSourceExpCb(source, target_part));
  ASSERT_TRUE(EXP_invokeResolveSourceExpCb(cached[0], target_part));
  ASSERT_EQ(EXP_kf_ask_value_of_exp(linked, &value), 0);
  EXPECT_DOUBLE_EQ(value, 35);

  EXPECT_EQ(EXP_kf_ask_up_to_date_state(linked), 0u);
  PART_unload(source_part);
  EXPECT_TRUE(EXP_kf_has_unloaded_ipe_parents(linked));
  EXPECT_TRUE(EXP_kf_ask_interpart_parents(linked).empty());
  EXPECT_EQ(EXP_kf_ask_up_to_date_state(linked) & EXP_UP_TO_DATE_IPE_BROKEN, 0u) << "unloaded is not broken";
  EXPECT_FALSE(EXP_kf_refresh_cached_exp(cached[0]));

  const tag_t again = PART_create("second", PART_UNITS_MM);
  const tag_t gone = EXP_create_number_expression(again, "depth=3", {});
  const tag_t other = EXP_kf_create_interpart_exp(target_part, "height", gone);
  EXP_delete_expression(gone);
  EXPECT_FALSE(EXP_kf_has_unloaded_ipe_parents(other));
  EXPECT_NE(EXP_kf_ask_up_to_date_state(other) & EXP_UP_TO_DATE_IPE_BROKEN, 0u);

  EXPECT_THROW(EXP_kf_create_interpart_exp(target_part, "self", other), Kora::Error::Exception);
}

TEST(ManagedNamesTest, EncodedNamesDecodeIntoTheirFields) {
  char number[QKMGR_MAX_PART_NUMBER + 1], revision[QKMGR_MAX_REVISION + 1];
  char type[QKMGR_MAX_PART_TYPE + 1], name[QKMGR_MAX_PART_NAME + 1];
  ASSERT_TRUE(QKMGR_decode_part_filename("@DB/100-7/B/master/top/left", number, revision, type, name));
  EXPECT_STREQ(number, "100-7");
  EXPECT_STREQ(revision, "B");
  EXPECT_STREQ(type, "master");
  EXPECT_STREQ(name, "top/left");  // the name may hold slashes
  EXPECT_FALSE(QKMGR_decode_part_filename("/native/a.prt", number, revision, type, name));
  EXPECT_STREQ(number, "");
  const std::string long_number = "@DB/" + std::string(QKMGR_MAX_PART_NUMBER + 5, '9') + "/A";
  ASSERT_TRUE(QKMGR_decode_part_filename(long_number.c_str(), number, revision, nullptr, nullptr));
  EXPECT_EQ(std::string(number).size(), static_cast<size_t>(QKMGR_MAX_PART_NUMBER));
  EXPECT_STREQ(revision, "A");

  const Kora::PDM::FileIdentifier managed("@DB/100/C");
  EXPECT_TRUE(managed.IsManaged());
  EXPECT_TRUE(managed.HasRevision());
  EXPECT_EQ(managed.GetPartNumber(), "100");
  EXPECT_EQ(managed.GetRevision(), "C");
  EXPECT_FALSE(Kora::PDM::FileIdentifier("@DB/100").HasRevision());
  EXPECT_FALSE(Kora::PDM::FileIdentifier(nullptr).IsManaged());
}

}  // namespace
