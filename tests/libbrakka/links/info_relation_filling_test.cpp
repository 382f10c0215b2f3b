// Where a new part-entity relation takes its facts from (the session, data management or the link
// attributes cached in a partly loaded part), and the data-management questions it asks.
#include <gtest/gtest.h>
#include <kora/dm_effectivity.h>
#include <kora/dm_feature_query.h>
#include <kora/duc.h>
#include <kora/feature_parms.h>
#include <kora/features.h>
#include <kora/ip_links.h>
#include <kora/mach.h>
#include <kora/part.h>
#include <kora/part_structure.h>
#include <kora/sm.h>
#include <links_info_utils.h>
#include <links_prodint.h>
#include <links_relation_records.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Kora::Assy::Linkra;
namespace DMS = Kora::DataManagement::Services;

// Copies the text before freeing it, so a returned SM string can be compared within a single
// expression without leaking. Null becomes "<null>", which keeps a null result apart from an empty
// text in an expectation. The argument must be an SM allocation that nothing else frees.
std::string Take(char* text) {
  std::string out = text == nullptr ? "<null>" : text;
  SM_free(text);
  return out;
}

// Features described from the session carry their own name.
class SessionNames : public ProductInterfaceServices {
 public:
  // Reports exactly one attribute, the feature's name in the session. Both arrays and both texts
  // are separate SM allocations, and this class keeps no pointer to them.
  uint32_t AskLinkedFeatureOutOfBoxAttributes(tag_t feature, int* count, char*** titles,
                                              char*** values) const override {
    *count = 1;
    *titles = static_cast<char**>(SM_alloc(sizeof(char*)));
    *values = static_cast<char**>(SM_alloc(sizeof(char*)));
    (*titles)[0] = SM_string_copy("Name");
    (*values)[0] = SM_string_copy(FREC_ask_name(feature));
    return ASSY_LINKRA_STATUS_UP_TO_DATE;
  }
};

// Each source gives the same feature a different name: the session its feature name, data
// management "FILED", the cache "CACHED". The Name attribute of a relation therefore tells which
// source filled it.
class RelationFillingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PART_STRUCTURE_reset();
    IP_reset();
    DUC_reset();
    Service()->Reset();
    RegisterProductInterfaceServices(&names_);
    part_ = PART_create("housing", PART_UNITS_MM);
    PART_set_filename_of_part(part_, "@DB/200/A");
    linked_ = FREC_create_feature(part_, "LINKED_BODY(2)");
    // The parameter class and the linked mark are given to linked_ alone. plain_ gets the same
    // cached attributes below, so a test can show that cached facts are passed over for a feature
    // that is no link.
    FREC_create_parms_of_class(linked_, Kora::EXTRBDY_feature_parmsClassId);
    FREC_link_facts_s facts;
    facts.parms_linked = true;
    FREC_set_link_facts(linked_, facts);
    plain_ = FREC_create_feature(part_, "BLOCK(1)");
    IP_cache_attributes(linked_, {{"Name", "CACHED"}});
    IP_cache_attributes(plain_, {{"Name", "CACHED"}});
  }
  void TearDown() override {
    for (tag_t part : PART_ask_parts()) PART_close(part);
    // names_ is a member of the fixture and was registered by address, so the registration has to
    // go before the fixture is destroyed.
    RegisterProductInterfaceServices(nullptr);
    RTENV_set_qkmanager_active(false);
    Service()->Reset();
    IP_reset();
    DUC_reset();
    PART_STRUCTURE_reset();
  }
  static DMS::RelationsBrowser::IFeatureQueryService* Service() {
    return DMS::ServiceFactory::GetFeatureQueryService();
  }
  // The attribute text is copied into the returned string before the relation that supplied it is
  // destroyed.
  static std::string NameOf(tag_t target) {
    std::unique_ptr<InfoPartEntityRelation> relation(InfoUtils::AllocateRelation({}, target));
    return relation->GetAttributeValue("Name");
  }
  // Data management files the feature as a link to a published object.
  static void File(tag_t feature, const char* description) {
    // The handle is computed from the feature itself and the spec repeats the file name given in
    // SetUp. Both must match what a relation to this feature looks up, or the filed facts would
    // not be found.
    const std::string handle = Take(InfoUtils::GetObjectHandle(feature));
    Service()->PublishFeature("@DB/200/A", handle.c_str(), QKMGR_EFM_PRODUCT_RELATION,
                              {{"Name", "FILED"}, {"Description", description}});
  }

  SessionNames names_;
  tag_t part_ = NULL_TAG, linked_ = NULL_TAG, plain_ = NULL_TAG;
};

TEST_F(RelationFillingTest, LoadedPartsAndTargetsThatAreNoLinksAreDescribedFromTheSession) {
  RTENV_set_qkmanager_active(true);
  File(linked_, "LINKRA Link");
  File(plain_, "LINKRA Link");
  EXPECT_EQ(NameOf(linked_), "LINKED_BODY(2)");  // fully loaded, though data management knows it

  // Nothing but the load state changes here. The filing made above was passed over for linked_
  // while the part was fully loaded and now supplies its name.
  PART_set_fully_loaded(part_, false);
  EXPECT_EQ(NameOf(plain_), "BLOCK(1)");  // no inter-part feature: neither filed nor cached facts
  EXPECT_EQ(NameOf(linked_), "FILED");
}

TEST_F(RelationFillingTest, PartlyLoadedLinksInManagedModeTakeTheFiledFactsAndType) {
  RTENV_set_qkmanager_active(true);
  PART_set_fully_loaded(part_, false);
  // The description decides the type: the feature is still the one named LINKED_BODY(2), yet its
  // relation is reported as an inter-part expression.
  File(linked_, "Expression of the housing");
  std::unique_ptr<InfoPartEntityRelation> relation(InfoUtils::AllocateRelation({}, linked_));
  EXPECT_EQ(relation->GetLoadStatus(), ASSY_LINKRA_PARTIALLY_LOADED);
  EXPECT_STREQ(relation->GetAttributeValue("Name"), "FILED");
  EXPECT_STREQ(relation->GetRelationType(), "Inter-Part Expression");
  EXPECT_FALSE(relation->IsOutOfSync());  // filed facts are not the cached ones
}

TEST_F(RelationFillingTest, PartlyLoadedLinksInNativeModeTakeTheCachedFactsOrTheSession) {
  // Managed mode stays off throughout, so the order tried for a link is the cache first and then
  // the session.
  PART_set_fully_loaded(part_, false);
  EXPECT_EQ(NameOf(linked_), "CACHED");
  IP_cache_attributes(linked_, {});
  EXPECT_EQ(NameOf(linked_), "LINKED_BODY(2)");  // nothing cached: the session answers
  EXPECT_EQ(NameOf(plain_), "BLOCK(1)");
}

TEST_F(RelationFillingTest, WhenDataManagementCountsAFeatureAsPublished) {
  const std::string linked = Take(InfoUtils::GetObjectHandle(linked_));
  const std::string plain = Take(InfoUtils::GetObjectHandle(plain_));
  // Only the plain feature is filed, and only as a product interface. linked_ is never filed, so a
  // yes for it can come only from the state of its part.
  Service()->PublishFeature("@DB/200/A", plain.c_str(), QKMGR_EFM_PRODUCT_INTERFACE, {});
  auto published = [&](QKMGR_efm_eng_feature_category_e category, const char* spec, const std::string& handle) {
    return InfoUtils::IsFeaturePublishedToQj({}, category, spec, handle.c_str());
  };
  EXPECT_FALSE(published(QKMGR_EFM_PRODUCT_INTERFACE, "@DB/200/A", plain));  // native mode
  RTENV_set_qkmanager_active(true);
  EXPECT_TRUE(published(QKMGR_EFM_PRODUCT_INTERFACE, "@DB/200/A", plain));
  EXPECT_FALSE(published(QKMGR_EFM_PRODUCT_RELATION, "@DB/200/A", linked));
  EXPECT_TRUE(published(QKMGR_EFM_PRODUCT_RELATION, "@DB/900/A", linked));  // its part is not in the session
  PART_set_fully_loaded(part_, false);
  EXPECT_TRUE(published(QKMGR_EFM_PRODUCT_RELATION, "@DB/200/A", linked));  // only partly loaded
  // A partly loaded part turns the answer to yes for the relation category only; as an interface,
  // the unfiled feature stays unpublished.
  EXPECT_FALSE(published(QKMGR_EFM_PRODUCT_INTERFACE, "@DB/200/A", linked));
}

TEST_F(RelationFillingTest, FiledAttributesAndAttributeNamesInManagedModeOnly) {
  Service()->PublishFeature("@DB/200/A", "h1", QKMGR_EFM_PRODUCT_RELATION, {{"Name", "FILED"}, {"Type", "Body"}});
  // The same handle is filed under a plain file path too, so the refusal of that path further down
  // cannot be put down to a missing record.
  Service()->PublishFeature("/parts/housing.prt", "h1", QKMGR_EFM_PRODUCT_RELATION, {{"Name", "FILED"}});
  Service()->SetAttributeNames(QKMGR_EFM_LINKRA_LINK, {"Name", "Status"});
  InfoPartEntityRelation set;
  EXPECT_FALSE(InfoUtils::AddVaultaraAttributesToSet({}, "@DB/200/A", "h1", QKMGR_EFM_PRODUCT_RELATION, &set));
  // Starts at a value no count can have, which shows that the refused call leaves the output
  // alone.
  int count = -1;
  char** names = nullptr;
  EXPECT_EQ(InfoUtils::AskQjFeatureAttributeNames({}, QKMGR_EFM_LINKRA_LINK, &count, &names), 941002);
  EXPECT_EQ(count, -1);  // untouched

  RTENV_set_qkmanager_active(true);
  EXPECT_FALSE(InfoUtils::AddVaultaraAttributesToSet({}, "/parts/housing.prt", "h1", QKMGR_EFM_PRODUCT_RELATION,
                                                     &set));  // no managed spec with a revision
  // A handle that was never filed adds nothing. The attribute count checked next covers this
  // refusal and the two before it, as all three were given the same set.
  EXPECT_FALSE(InfoUtils::AddVaultaraAttributesToSet({}, "@DB/200/A", "h2", QKMGR_EFM_PRODUCT_RELATION, &set));
  EXPECT_EQ(set.GetNumberOfAttributes(), 0);
  EXPECT_TRUE(InfoUtils::AddVaultaraAttributesToSet({}, "@DB/200/A", "h1", QKMGR_EFM_PRODUCT_RELATION, &set));
  EXPECT_STREQ(set.GetAttributeValue("Name"), "FILED");
  EXPECT_STREQ(set.GetAttributeValue("Type"), "Body");

  // These two checks must stop the test on failure, because the lines below index names[0] and
  // names[1].
  ASSERT_EQ(InfoUtils::AskQjFeatureAttributeNames({}, QKMGR_EFM_LINKRA_LINK, &count, &names), 0);
  ASSERT_EQ(count, 2);
  // The caller owns each name as well as the array: Take frees the two texts, and the array goes
  // last.
  EXPECT_EQ(Take(names[0]), "Name");
  EXPECT_EQ(Take(names[1]), "Status");
  SM_free(names);
}

}  // namespace
