// Cached source information of links: originator sets made from the attribute sets a link cached
// for its sources (renamed source parts, the link's own part, managed mode, duplicates), and the
// cached or built-in attributes given to sets that have none.
#include <gtest/gtest.h>
#include <kora/error.h>
#include <kora/exp.h>
#include <kora/exp_interpart.h>
#include <kora/feature_parms.h>
#include <kora/features.h>
#include <kora/ip_links.h>
#include <kora/link_sources.h>
#include <kora/mach.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/sm.h>
#include <kora/syslog.h>
#include <links_prodint.h>
#include <links_query_relations.h>
#include <links_relation_records.h>

#include <map>
#include <string>
#include <vector>

namespace {

using namespace Kora::Assy::Linkra;
using Pairs = IP_cached_attribute_pairs_t;

// Built-in attributes of the test's product interfaces: the same two pairs for every object.
class TestInterfaces : public ProductInterfaceServices {
 public:
  void AskProdIntOutOfBoxAttributes(tag_t object, int* count, char*** titles, char*** values) const override {
    asked.push_back(object);
    *count = 2;
    *titles = static_cast<char**>(SM_alloc(2 * sizeof(char*)));
    *values = static_cast<char**>(SM_alloc(2 * sizeof(char*)));
    (*titles)[0] = SM_string_copy("Name");
    (*values)[0] = SM_string_copy("BUILT_IN");
    (*titles)[1] = SM_string_copy("Type");
    (*values)[1] = SM_string_copy("Body");
  }
  mutable std::vector<tag_t> asked;
};

class QueryCachedSourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    target_ = PART_create("target", PART_UNITS_MM);
    PART_set_filename_of_part(target_, "/work/parts/target.prt");
    source_part_ = PART_create("B_v2", PART_UNITS_MM);
    PART_set_filename_of_part(source_part_, "/work/parts/B_v2.prt");
    source_ = FREC_create_feature(source_part_, "BLOCK");
    link_ = FREC_create_feature(target_, "LINKED_BODY");
    FREC_link_facts_s facts;
    facts.interpart = true;
    FREC_set_link_facts(link_, facts);
    IP_set_link_sources(link_, {source_});
    relation_.SetRelationType("Linkra Link");
    relation_.SetPartEntityTag(link_);
    relation_.SetPartSpec("/work/parts/target.prt");
    RegisterProductInterfaceServices(&interfaces_);
    SYSLOG_clear();
  }
  void TearDown() override {
    RegisterProductInterfaceServices(nullptr);
    for (InfoRelationSet* set : sets_) delete set;
    RTENV_set_qkmanager_active(false);
    MACH__checking_level = 0;
    IP_reset();
    for (tag_t part : PART_ask_parts()) PART_close(part);
  }
  // The sets as "spec|handle|pio|attribute count".
  std::vector<std::string> Described() {
    std::vector<std::string> out;
    for (InfoRelationSet* set : sets_) {
      auto* entity_set = dynamic_cast<InfoPartEntityRelationSet*>(set);
      EXPECT_NE(entity_set, nullptr);
      if (entity_set == nullptr) continue;
      out.push_back(std::string(entity_set->GetSourcePartSpec()) + "|" + entity_set->GetSourceHandle() + "|" +
                    (entity_set->IsPIO() ? "pio" : "-") + "|" + std::to_string(entity_set->GetNumberOfAttributes()));
    }
    return out;
  }

  TestInterfaces interfaces_;
  InfoPartEntityRelation relation_;
  QueryRelations::SetVector sets_;
  tag_t target_ = NULL_TAG;
  tag_t source_part_ = NULL_TAG;
  tag_t source_ = NULL_TAG;
  tag_t link_ = NULL_TAG;
};

TEST_F(QueryCachedSourcesTest, RenamedSourcePartTakesItsPresentNameAndHidesTheOldSpec) {
  IP_cache_attribute_sets(link_, {
                                     {{"LK_Part_Spec", "/work/parts/B.prt"}, {"Handle", "h1"}, {"Parent_Part", "B"}},
                                     {},  // a null entry counts for nothing
                                     {{"Handle", "h2"}, {"LK_Part_Spec", "/WORK/Parts/b.PRT"}},
                                     {{"LK_Part_Spec", "/work/parts/target.prt"}, {"Handle", "h3"}},
                                     {{"LK_Part_Spec", "/work/parts/C.prt"}, {"Handle", "h4"}, {"PIO_Handle", "p4"}},
                                 });
  QueryRelations::GetCachedOriginators(&relation_, sets_);
  // The first spec names the part of the first present source, which is now B_v2: the set takes the
  // new leaf, and the second entry (the old spec in another case) is not used. The link's own part
  // never is. The fourth spec has no present source to compare with and stays.
  EXPECT_EQ(Described(), (std::vector<std::string>{"B_v2.prt|h1|-|3", "/work/parts/C.prt|h4|pio|3"}));
  EXPECT_STREQ(sets_[0]->GetAttributeValue("Parent_Part"), "B");
  EXPECT_STREQ(sets_[1]->GetAttributeValue("PIO_Handle"), "p4");
}

TEST_F(QueryCachedSourcesTest, CachedSpecsMeetThePresentSourcesInTheOrderTheyWereFiled) {
  const tag_t other_part = PART_create("C_v2", PART_UNITS_MM);
  PART_set_filename_of_part(other_part, "/work/parts/C_v2.prt");
  const tag_t other_source = FREC_create_feature(other_part, "BLOCK");
  // Filing the first source again gives it a later sub-file id than the second, against tag order.
  OM_set_owning_part(TAG_ask_pointer_of_tag(source_), other_part);
  OM_set_owning_part(TAG_ask_pointer_of_tag(source_), source_part_);
  IP_set_link_sources(link_, {source_, other_source});
  IP_cache_attribute_sets(link_, {
                                     {{"LK_Part_Spec", "/work/parts/C.prt"}, {"Handle", "hc"}},
                                     {{"LK_Part_Spec", "/work/parts/B.prt"}, {"Handle", "hb"}},
                                 });
  QueryRelations::GetCachedOriginators(&relation_, sets_);
  EXPECT_EQ(Described(), (std::vector<std::string>{"C_v2.prt|hc|-|2", "B_v2.prt|hb|-|2"}));
}

TEST_F(QueryCachedSourcesTest, SpecsAreKeptUnlessThePartWasRenamed) {
  struct Case {
    const char* what;
    const char* cached_spec;
    const char* file_name;
    bool managed;
    std::string expected;
  };
  const Case cases[] = {
      // The leaf agrees (in any case) with the present name: the whole cached spec stays.
      {"same leaf", "/work/parts/B.prt", "/elsewhere/b.prt", false, "/work/parts/B.prt|h1|-|2"},
      // A managed cached spec against a native present name is a rename.
      {"no longer managed", "@DB/B/A", "/work/parts/B_v2.prt", false, "B_v2.prt|h1|-|2"},
      // A present name that is managed is no present source: nothing to compare with.
      {"now managed", "/work/parts/B.prt", "@DB/B/A", false, "/work/parts/B.prt|h1|-|2"},
      // Managed mode never compares names.
      {"managed mode", "/work/parts/B.prt", "/work/parts/B_v2.prt", true, "/work/parts/B.prt|h1|-|2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PART_set_filename_of_part(source_part_, c.file_name);
    RTENV_set_qkmanager_active(c.managed);
    IP_cache_attribute_sets(link_, {{{"LK_Part_Spec", c.cached_spec}, {"Handle", "h1"}}});
    QueryRelations::GetCachedOriginators(&relation_, sets_);
    EXPECT_EQ(Described(), std::vector<std::string>{c.expected});
    for (InfoRelationSet* set : sets_) delete set;
    sets_.clear();
  }
}

TEST_F(QueryCachedSourcesTest, ManagedModeUsesProductInterfaceEntriesOnlyForValidSpecs) {
  RTENV_set_qkmanager_active(true);
  IP_cache_attribute_sets(link_, {
                                     {{"LK_Part_Spec", "/work/parts/N.prt"}, {"Handle", "h1"}, {"PIO_Handle", "p1"}},
                                     {{"LK_Part_Spec", "@DB/M/A"}, {"Handle", "h2"}, {"PIO_Handle", "p2"}},
                                     {{"LK_Part_Spec", "@DB/Q/A"}, {"Handle", "h3"}},
                                 });
  QueryRelations::GetCachedOriginators(&relation_, sets_);
  EXPECT_EQ(Described(), (std::vector<std::string>{"@DB/M/A|h2|pio|3", "@DB/Q/A|h3|-|2"}));
}

TEST_F(QueryCachedSourcesTest, SourcesAlreadyListedAndLinksWithoutTagAddNothing) {
  auto* listed = new InfoPartEntityRelationSet();
  listed->SetSourcePartSpec("/work/parts/C.prt");
  listed->SetSourceHandle("h4");
  sets_.push_back(listed);
  IP_cache_attribute_sets(link_, {
                                     {{"LK_Part_Spec", "/work/parts/C.prt"}, {"Handle", "h4"}},
                                     {{"LK_Part_Spec", "/work/parts/C.prt"}, {"Handle", "h5"}},
                                     {{"Handle", "h6"}},  // no part spec
                                 });
  QueryRelations::GetCachedOriginators(&relation_, sets_);
  ASSERT_EQ(sets_.size(), 2u);
  EXPECT_STREQ(static_cast<InfoPartEntityRelationSet*>(sets_[1])->GetSourceHandle(), "h5");

  InfoPartEntityRelation untagged;
  untagged.SetPartSpec("/work/parts/target.prt");
  QueryRelations::GetCachedOriginators(&untagged, sets_);
  QueryRelations::GetCachedOriginators(nullptr, sets_);
  EXPECT_EQ(sets_.size(), 2u);
}

TEST_F(QueryCachedSourcesTest, AnInterPartExpressionWithoutCachedEntriesNamesItsSourcePart) {
  const tag_t length = EXP_create_number_expression(source_part_, "length=12", {});
  const tag_t width = EXP_kf_create_interpart_exp(target_, "width", length);
  InfoPartEntityRelation relation;
  relation.SetRelationType("Inter-Part Expression");
  relation.SetPartEntityTag(width);
  relation.SetPartSpec("/work/parts/target.prt");
  QueryRelations::GetCachedOriginators(&relation, sets_);
  EXPECT_EQ(Described(), std::vector<std::string>{"B_v2.prt|B_v2.prt|-|2"});
  EXPECT_STREQ(sets_[0]->GetAttributeValue("LK_Part_Spec"), "B_v2.prt");
  EXPECT_STREQ(sets_[0]->GetAttributeValue("Handle"), "B_v2.prt");
}

TEST_F(QueryCachedSourcesTest, AFailingSourceQueryIsLoggedAndTheQueryGoesOn) {
  // With checking on, a link object that is not a methodic object (a stub) fails the source step.
  MACH__checking_level = 1;
  const tag_t plain = OM_ask_object_tag(OM_create_stub(target_));
  IP_cache_attribute_sets(plain, {{{"LK_Part_Spec", "/work/parts/B.prt"}, {"Handle", "h1"}}});
  InfoPartEntityRelation relation;
  relation.SetPartEntityTag(plain);
  relation.SetPartSpec("/work/parts/target.prt");
  QueryRelations::GetCachedOriginators(&relation, sets_);
  EXPECT_NE(SYSLOG_ask_contents().find("Error on querying source parent part name on the fly (error = "),
            std::string::npos);
  EXPECT_EQ(Described(), std::vector<std::string>{"/work/parts/B.prt|h1|-|2"});
}

TEST_F(QueryCachedSourcesTest, CachedAttributesComeFromTheEntryNamingHandleAndParentPart) {
  IP_cache_attribute_sets(link_, {
                                     // One matching "Handle" and no "Parent_Part" never matches.
                                     {{"Handle", "h1"}, {"Name", "A"}, {"Status", "x"}, {"Type", "y"}},
                                     // A different handle rejects the entry.
                                     {{"Handle", "h9"}, {"Parent_Part", "/work/parts/B.prt"}, {"Name", "B"}},
                                     {{"Name", "C"}, {"Parent_Part", "/work/parts/B.prt"}, {"Handle", "h1"}},
                                     {{"Handle", "h1"}, {"Parent_Part", "/work/parts/B.prt"}, {"Name", "D"}},
                                 });
  InfoPartEntityRelationSet set;
  set.SetSourceTag(source_);
  set.SetSourceHandle("h1");
  set.SetSourcePartSpec("/work/parts/B.prt");
  QueryRelations::AddCachedAttributes(&set, &relation_);
  EXPECT_EQ(set.GetNumberOfAttributes(), 3);
  EXPECT_STREQ(set.GetAttributeValue("Name"), "C");
  EXPECT_TRUE(interfaces_.asked.empty());

  // Without a relation, the relations of the set are examined.
  InfoPartEntityRelationSet other;
  other.SetSourceHandle("h9");
  other.SetSourcePartSpec("/work/parts/B.prt");
  auto* copy = new InfoPartEntityRelation();
  copy->SetPartEntityTag(link_);
  other.AddRelation(copy);
  QueryRelations::AddCachedAttributes(&other, nullptr);
  EXPECT_STREQ(other.GetAttributeValue("Name"), "B");
}

TEST_F(QueryCachedSourcesTest, BuiltInAttributesStandInOnlyForAFiledSourceOfASetWithoutAny) {
  InfoPartEntityRelationSet set;
  set.SetSourceHandle("h1");
  set.SetSourceTag(source_);
  QueryRelations::AddCachedAttributes(&set, &relation_);
  EXPECT_STREQ(set.GetAttributeValue("Name"), "BUILT_IN");
  EXPECT_EQ(interfaces_.asked, std::vector<tag_t>{source_});

  // A set that already carries one attribute receives nothing more.
  IP_cache_attribute_sets(link_, {{{"Handle", "h1"}, {"Parent_Part", ""}, {"Name", "CACHED"}}});
  InfoPartEntityRelationSet carrying;
  carrying.SetSourceTag(source_);
  carrying.SetSourceHandle("h1");
  carrying.AddAttribute("Status", "Up to Date");
  QueryRelations::AddCachedAttributes(&carrying, &relation_);
  EXPECT_EQ(carrying.GetNumberOfAttributes(), 1);

  // A source object filed in no part has no root object: no built-in attributes.
  interfaces_.asked.clear();
  OM_set_owning_part(TAG_ask_pointer_of_tag(source_), NULL_TAG);
  InfoPartEntityRelationSet unfiled;
  unfiled.SetSourceTag(source_);
  unfiled.SetSourceHandle("h7");
  QueryRelations::AddCachedAttributes(&unfiled, &relation_);
  EXPECT_EQ(unfiled.GetNumberOfAttributes(), 0);
  EXPECT_TRUE(interfaces_.asked.empty());
}

}  // namespace
