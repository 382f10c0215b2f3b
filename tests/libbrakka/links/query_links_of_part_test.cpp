// The links a part holds and their counts: linked features (hidden members of a set as one link),
// broken links, PMI links, inter-part expressions and data management's links of an unloaded part.
#include <gtest/gtest.h>
#include <kora/annot.h>
#include <kora/annot_link_manager.h>
#include <kora/dm_effectivity.h>
#include <kora/dm_feature_query.h>
#include <kora/duc.h>
#include <kora/exp.h>
#include <kora/exp_interpart.h>
#include <kora/feature_groups.h>
#include <kora/feature_parms.h>
#include <kora/feature_sets.h>
#include <kora/features.h>
#include <kora/ip_links.h>
#include <kora/link_sources.h>
#include <kora/linked_features.h>
#include <kora/mach.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_structure.h>
#include <kora/rm.h>
#include <kora/sm.h>
#include <links_info_utils.h>
#include <links_prodint.h>
#include <links_query_relations.h>
#include <links_query_utils.h>
#include <links_relation_records.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace Kora::Assy::Linkra;
namespace DMS = Kora::DataManagement::Services;

// Product interfaces the test publishes objects under.
class Interfaces : public ProductInterfaceServices {
 public:
  tag_t GetProductInterfaceOfTag(tag_t object, bool) const override {
    auto it = interfaces_.find(object);
    return it == interfaces_.end() ? NULL_TAG : it->second;
  }
  std::map<tag_t, tag_t> interfaces_;
};

class LinksOfPartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PART_STRUCTURE_reset();
    IP_reset();
    IP_reset_link_sources();
    DUC_reset();
    Service()->Reset();
    RegisterProductInterfaceServices(&interfaces_);
    part_ = PART_create("housing", PART_UNITS_MM);
    PART_set_filename_of_part(part_, "/parts/housing.prt");
    other_ = PART_create("bracket", PART_UNITS_MM);
    PART_set_filename_of_part(other_, "/parts/bracket.prt");
  }
  void TearDown() override {
    ANNOT_stop_module();
    for (tag_t part : PART_ask_parts()) PART_close(part);
    RegisterProductInterfaceServices(nullptr);
    RTENV_set_qkmanager_active(false);
    Service()->Reset();
    IP_reset_link_sources();
    IP_reset();
    DUC_reset();
    PART_STRUCTURE_reset();
  }
  static DMS::RelationsBrowser::IFeatureQueryService* Service() {
    return DMS::ServiceFactory::GetFeatureQueryService();
  }
  // A linked body feature of the part (its body the first object it refers to).
  tag_t Linked(const char* name, int status = 0) {
    const tag_t body = FREC_create_feature(other_, "BODY");  // stands for what the link makes
    const tag_t link = FREC_create_feature(part_, name, {body});
    FREC_create_parms_of_class(link, Kora::EXTRBDY_feature_parmsClassId);
    FREC_link_facts_s facts;
    facts.interpart = true;
    facts.parms_linked = true;
    FREC_set_link_facts(link, facts);
    if (status != 0) IP_set_status_of_tag(link, status);
    return link;
  }
  // The tags of the links the part lists (0 for a link named by handle alone).
  std::vector<tag_t> Links(const char* spec, QueryRelations::LinkFilter filter = nullptr, bool broken_only = false) {
    QueryRelations::LinkVector links;
    QueryRelations::GetLinks({}, spec, links, filter, broken_only);
    std::vector<tag_t> tags;
    for (InfoRelation* link : links) {
      tags.push_back(link->GetRelationTag());
      delete link;
    }
    return tags;
  }
  struct Counts {
    int geometry = -1, expression = -1, pmi = -1, broken = -1;
    bool operator==(const Counts& o) const {
      return geometry == o.geometry && expression == o.expression && pmi == o.pmi && broken == o.broken;
    }
  };
  static Counts CountsOf(const char* spec, bool with_broken) {
    Counts c;
    if (with_broken) {
      QueryRelations::GetLinkCounts({}, spec, nullptr, c.geometry, c.expression, c.pmi, c.broken);
    } else {
      QueryRelations::GetLinkCounts({}, spec, nullptr, c.geometry, c.expression, c.pmi);
    }
    return c;
  }

  Interfaces interfaces_;
  tag_t part_ = NULL_TAG, other_ = NULL_TAG;
};

TEST_F(LinksOfPartTest, LinkedFeaturesInFeatureOrderLessFilteredAndExcludedOnes) {
  const tag_t first = Linked("LINKED_BODY(1)");
  FREC_create_feature(part_, "BLOCK(2)");  // no link
  const tag_t excluded = Linked("LINKED_BODY(3)");
  FREC_link_facts_s facts = FREC_ask_link_facts(excluded);
  facts.parms_internal = true;
  FREC_set_link_facts(excluded, facts);
  const tag_t third = Linked("LINKED_BODY(4)");
  EXPECT_EQ(Links("/parts/housing.prt"), (std::vector<tag_t>{first, third}));

  static tag_t s_filtered = NULL_TAG;
  s_filtered = third;
  EXPECT_EQ(Links("/parts/housing.prt", [](unsigned int tag) { return tag == s_filtered; }),
            (std::vector<tag_t>{first}));
  EXPECT_EQ(Links(""), std::vector<tag_t>{});
  EXPECT_EQ(Links(nullptr), std::vector<tag_t>{});
}

TEST_F(LinksOfPartTest, HiddenMembersOfAFeatureSetMakeOneLinkUnlessPublished) {
  const tag_t a = Linked("LINKED_BODY(1)"), b = Linked("LINKED_BODY(2)"), c = Linked("LINKED_BODY(3)");
  const tag_t set = FSET_create_feature_set(part_, "SET", {a, b, c}, {a, b, c});
  interfaces_.interfaces_[QueryUtils::GetBodyFromFeature(c)] = 9001;  // what c makes is published
  EXPECT_EQ(Links("/parts/housing.prt"), (std::vector<tag_t>{set, c}));
  EXPECT_EQ(CountsOf("/parts/housing.prt", false).geometry, 2);

  // Members of a plain feature group are links of their own.
  const tag_t d = Linked("LINKED_BODY(4)");
  FSET_create_feature_group(part_, "GROUP", {d});
  EXPECT_EQ(Links("/parts/housing.prt"), (std::vector<tag_t>{set, c, d}));
}

TEST_F(LinksOfPartTest, LinksThroughAProductInterfaceAreMarkedSo) {
  QueryRelations::RegisterClassificationCallback([](unsigned int) { return "Linkra Link"; });
  const tag_t plain = Linked("LINKED_BODY(1)");
  const tag_t through = Linked("LINKED_BODY(2)");
  IP_linked_feature_s link;
  link.product_interface = FREC_create_feature(other_, "INTERFACE");
  IP_set_linked_feature(through, link);
  QueryRelations::LinkVector links;
  QueryRelations::GetLinks({}, "/parts/housing.prt", links, nullptr, false);
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(links[0]->GetRelationTag(), plain);
  EXPECT_FALSE(links[0]->ReferencesAllProductInterfacesDirectly());
  EXPECT_TRUE(links[1]->ReferencesAllProductInterfacesDirectly());
  for (InfoRelation* relation : links) delete relation;
  QueryRelations::RegisterClassificationCallback(nullptr);
}

TEST_F(LinksOfPartTest, BrokenLinksAndTheirCounts) {
  Linked("LINKED_BODY(1)");
  const tag_t second = Linked("LINKED_BODY(2)");
  Linked("LINKED_BODY(3)", IP_LINK_STATUS_NEWLY_BROKEN);
  EXPECT_EQ(CountsOf("/parts/housing.prt", true), (Counts{2, 0, 0, 1}));
  EXPECT_EQ(CountsOf("/parts/housing.prt", false), (Counts{3, 0, 0, -1}));
  EXPECT_EQ(Links("/parts/housing.prt", nullptr, true), std::vector<tag_t>{});  // newly broken is not listed

  IP_set_status_of_tag(second, IP_LINK_STATUS_BROKEN);
  EXPECT_EQ(Links("/parts/housing.prt", nullptr, true), (std::vector<tag_t>{second}));
  EXPECT_EQ(CountsOf("/parts/housing.prt", true), (Counts{1, 0, 0, 2}));
}

TEST_F(LinksOfPartTest, PmiLinksCountAsTheAnnotationModuleReportsThem) {
  ANNOT_start_module();
  Kora::Annot::LinkManager* manager = ANNOT_ask_link_manager(ANNOT_ask_module_root());
  auto pmi = [&] {
    Kora::OM::Object* object = OM_create_object(Kora::RM_entityClassId);
    const tag_t tag = RM_init_entity(object, part_);
    OM_set_int(object, Kora::RM_entity::m_entityTypeAttId, 158);
    return tag;
  };
  const tag_t linked = Linked("LINKED_BODY(1)", IP_LINK_STATUS_NEWLY_BROKEN);
  const tag_t first = pmi(), second = pmi();
  const tag_t source = FREC_create_feature(other_, "SOURCE");
  ASSERT_TRUE(manager->CreateLink(second, source, "b"));
  ASSERT_TRUE(manager->CreateLink(first, source, "a"));
  EXPECT_EQ(Links("/parts/housing.prt"), (std::vector<tag_t>{linked, first, second}));
  // Broken only lists PMI links whatever their state.
  EXPECT_EQ(Links("/parts/housing.prt", nullptr, true), (std::vector<tag_t>{first, second}));
  EXPECT_EQ(CountsOf("/parts/housing.prt", true), (Counts{0, 0, 2, 1}));
}

TEST_F(LinksOfPartTest, InterPartExpressionsAreLinksWhenANameReadsFromAnotherPart) {
  const tag_t source = EXP_create_number_expression(other_, "length=25", {});
  EXP_create_number_expression(part_, "local=2", {});
  const tag_t linked = EXP_kf_create_interpart_exp(part_, "width", source);
  const tag_t twice = EXP_create_number_expression(part_, "twice = 2 * \"bracket\"::length", {});
  // A value held under a foreign name finds no source: no link.
  EXP_create_number_expression(part_, "\"far\"::depth = 3", {});
  EXP_create_number_expression(part_, "deeper = \"far\"::depth + 1", {});
  EXPECT_EQ(Links("/parts/housing.prt"), (std::vector<tag_t>{linked, twice}));
  EXPECT_EQ(CountsOf("/parts/housing.prt", true), (Counts{0, 2, 0, 0}));
  EXPECT_EQ(Links("/parts/housing.prt", nullptr, true), std::vector<tag_t>{});  // broken only: none

  // A source that is gone leaves its mark in the expression's state: still a link.
  EXP_delete_expression(source);
  EXPECT_EQ(Links("/parts/housing.prt"), (std::vector<tag_t>{linked, twice}));
}

TEST_F(LinksOfPartTest, DataManagementLinksOnlyForAPartNotFullyLoadedInManagedMode) {
  Service()->PublishFeature("@DB/300/A", "pil-2", QKMGR_EFM_PRODUCT_RELATION, {});
  Service()->PublishFeature("@DB/300/A", "pil-1", QKMGR_EFM_PRODUCT_RELATION, {});
  EXPECT_EQ(Links("@DB/300/A"), std::vector<tag_t>{});  // native mode
  EXPECT_EQ(CountsOf("@DB/300/A", true), (Counts{0, 0, 0, 0}));
  RTENV_set_qkmanager_active(true);
  QueryRelations::LinkVector links;
  QueryRelations::GetLinks({}, "@DB/300/A", links, nullptr, false);
  std::vector<std::string> handles;
  for (InfoRelation* link : links) {
    handles.push_back(static_cast<InfoPartEntityRelation*>(link)->GetPartEntitySpec());
    delete link;
  }
  EXPECT_EQ(handles, (std::vector<std::string>{"pil-1", "pil-2"}));
  QueryRelations::GetLinks({}, "@DB/300/A", links, nullptr, true);  // broken only asks no one
  EXPECT_TRUE(links.empty());
  EXPECT_EQ(CountsOf("@DB/300/A", true), (Counts{0, 0, 0, 0}));  // counting asks no one either

  // A fully loaded part is never looked up.
  PART_set_filename_of_part(part_, "@DB/400/A");
  Service()->PublishFeature("@DB/400/A", "pil-9", QKMGR_EFM_PRODUCT_RELATION, {});
  const tag_t linked = Linked("LINKED_BODY(1)");
  EXPECT_EQ(Links("@DB/400/A"), (std::vector<tag_t>{linked}));
}

}  // namespace
