// The data-management feature query service (published features, attribute names, out-of-step
// answers), session capabilities, managed full names, and the attributes the link model caches for
// linked objects.
#include <gtest/gtest.h>
#include <kora/annot.h>
#include <kora/dm_effectivity.h>
#include <kora/dm_feature_query.h>
#include <kora/error.h>
#include <kora/exp.h>
#include <kora/features.h>
#include <kora/ip_links.h>
#include <kora/part.h>
#include <kora/part_structure.h>
#include <kora/sm.h>

#include <string>
#include <vector>

namespace {

namespace DMS = Kora::DataManagement::Services;
using Question = DMS::RelationsBrowser::IFeatureQueryService::FeatureOutOfSyncDataInRelationToSource;

class FeatureQueryServiceTest : public ::testing::Test {
 protected:
  void SetUp() override { service_->Reset(); }
  void TearDown() override {
    service_->Reset();
    DMS::ServiceFactory::GetSessionService()->Reset();
    for (tag_t part : PART_ask_parts()) PART_close(part);
    IP_reset();
    PART_STRUCTURE_reset();
  }
  DMS::RelationsBrowser::IFeatureQueryService* service_ = DMS::ServiceFactory::GetFeatureQueryService();
};

TEST_F(FeatureQueryServiceTest, PublishedFeaturesAnswerByCategory) {
  service_->PublishFeature("@DB/1/A", "h1", QKMGR_EFM_PRODUCT_INTERFACE, {{"Name", "FACE"}});
  EXPECT_TRUE(service_->IsFeaturePublished({}, QKMGR_EFM_PRODUCT_INTERFACE, "@DB/1/A", "h1"));
  EXPECT_FALSE(service_->IsFeaturePublished({}, QKMGR_EFM_PRODUCT_RELATION, "@DB/1/A", "h1"));
  EXPECT_FALSE(service_->IsFeaturePublished({}, QKMGR_EFM_PRODUCT_INTERFACE, "@DB/1/A", "h2"));
  DMS::RelationsBrowser::IFeatureQueryService::AttributePairs pairs;
  service_->AskPublishedFeatureAttributes({}, "@DB/1/A", "h1", QKMGR_EFM_PRODUCT_INTERFACE, pairs);
  ASSERT_EQ(pairs.size(), 1u);
  EXPECT_EQ(pairs[0].second, "FACE");
  service_->AskPublishedFeatureAttributes({}, "@DB/1/A", "h1", QKMGR_EFM_PRODUCT_RELATION, pairs);
  EXPECT_TRUE(pairs.empty());

  int count = -1;
  char** names = reinterpret_cast<char**>(1);
  EXPECT_EQ(service_->AskFeatureAttributeNames({}, QKMGR_EFM_LINKRA_LINK, &count, &names),
            QKMGR_ERR_NO_ATTRIBUTE_NAMES);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(names, nullptr);
  service_->SetAttributeNames(QKMGR_EFM_LINKRA_LINK, {"Name", "Status"});
  ASSERT_EQ(service_->AskFeatureAttributeNames({}, QKMGR_EFM_LINKRA_LINK, &count, &names), 0);
  ASSERT_EQ(count, 2);
  EXPECT_STREQ(names[1], "Status");
  for (int i = 0; i < count; ++i) SM_free(names[i]);
  SM_free(names);
}

TEST_F(FeatureQueryServiceTest, OutOfStepByTimeStampsOrBySourceChecksum) {
  const char* handles[] = {"target"};
  QKMGR__qj_feature_query_input_s input;
  input.part_spec = "@DB/2/A";
  input.count = 1;
  input.handles = handles;
  Question question;
  question.source_part_spec = "@DB/1/A";
  question.source_handle = "source";
  question.source_modified_date = "d1";
  question.referenced_entities = {{"P::E1", "T1", "", ""}};
  bool checksum = true;
  EXPECT_TRUE(service_->IsFeatureOutOfSyncWithSource({}, question, input, checksum));  // never filed
  EXPECT_FALSE(checksum);

  service_->FileLink("@DB/2/A", "target", "@DB/1/A", "source", "d0", {{"P::E1", "T1"}});
  EXPECT_FALSE(service_->IsFeatureOutOfSyncWithSource({}, question, input, checksum));
  question.referenced_entities = {{"P::E1", "T2", "", ""}};
  EXPECT_TRUE(service_->IsFeatureOutOfSyncWithSource({}, question, input, checksum));
  question.referenced_entities = {{"P::E9", "T1", "", ""}};
  EXPECT_TRUE(service_->IsFeatureOutOfSyncWithSource({}, question, input, checksum));

  question.referenced_entities.clear();  // the source's date decides, by checksum
  EXPECT_TRUE(service_->IsFeatureOutOfSyncWithSource({}, question, input, checksum));
  EXPECT_TRUE(checksum);
  question.source_modified_date = "d0";
  EXPECT_FALSE(service_->IsFeatureOutOfSyncWithSource({}, question, input, checksum));
  EXPECT_EQ(service_->GetOutOfSyncQueryCount(), 6);
  EXPECT_EQ(service_->GetLastOutOfSyncQuestion().source_modified_date, "d0");
}

TEST_F(FeatureQueryServiceTest, SessionCapabilitiesAndFullNames) {
  auto* session = DMS::ServiceFactory::GetSessionService();
  EXPECT_FALSE(session->SupportsCapability("x"));
  session->SetCapability("x", true);
  session->SetCapability("x", true);
  EXPECT_TRUE(session->SupportsCapability("x"));
  session->SetCapability("x", false);
  EXPECT_FALSE(session->SupportsCapability("x"));
  EXPECT_FALSE(session->SupportsCapability(nullptr));

  EXPECT_TRUE(QKMGR_is_hookup_full_name("@DB/100/A"));
  EXPECT_TRUE(QKMGR_is_hookup_full_name("@DB/100/A/model/name"));
  EXPECT_FALSE(QKMGR_is_hookup_full_name("@DB/100"));
  EXPECT_FALSE(QKMGR_is_hookup_full_name("/parts/a.prt"));
  EXPECT_FALSE(QKMGR_is_hookup_full_name(nullptr));
}

TEST_F(FeatureQueryServiceTest, LinkedObjectsKeepTheirCachedAttributesWhileTheyLive) {
  const tag_t part = PART_create("linked", PART_UNITS_MM);
  const tag_t feature = FREC_create_feature(part, "LINKED(1)");
  IP_cached_attribute_s* cached = reinterpret_cast<IP_cached_attribute_s*>(1);
  EXPECT_EQ(IP_ask_cached_attributes(feature, &cached), 0);
  EXPECT_EQ(cached, nullptr);
  IP_cache_attributes(feature, {{"Name", "LINKED(1)"}, {"Status", "Up to Date"}});
  const int count = IP_ask_cached_attributes(feature, &cached);
  ASSERT_EQ(count, 2);
  EXPECT_STREQ(cached[1].title, "Status");
  EXPECT_STREQ(cached[1].value, "Up to Date");
  IP_free_cached_attributes(count, cached);
  EXPECT_THROW(IP_cache_attributes(NULL_TAG, {{"a", "b"}}), Kora::Error::Exception);

  IP_cache_attributes(feature, {});
  EXPECT_EQ(IP_ask_cached_attributes(feature, nullptr), 0);
  IP_cache_attributes(feature, {{"Name", "x"}});
  OM_delete_object_of_tag(feature);
  EXPECT_EQ(IP_ask_cached_attributes(feature, &cached), 0);

  // A feature is no PMI object that other parts link to.
  EXPECT_FALSE(Kora::Annot::Link::DoesObjectSupportLinking(FREC_create_feature(part, "F")));
  EXPECT_FALSE(Kora::Annot::Link::DoesObjectSupportLinking(EXP_create_number_expression(part, "a=1", {})));
  EXPECT_FALSE(Kora::Annot::Link::DoesObjectSupportLinking(NULL_TAG));
}

}  // namespace
