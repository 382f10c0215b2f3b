// Originators of a link: in-session sources and their pruning, chains of links, unloaded sources
// from data management and the cache, the delayed mark, display names, and the merge over a part.
#include <gtest/gtest.h>
#include <kora/cm_modelling.h>
#include <kora/delete_stubs.h>
#include <kora/dm_effectivity.h>
#include <kora/dm_feature_query.h>
#include <kora/duc.h>
#include <kora/feature_parms.h>
#include <kora/feature_sets.h>
#include <kora/features.h>
#include <kora/ip_links.h>
#include <kora/link_sources.h>
#include <kora/mach.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_structure.h>
#include <kora/reference_entities.h>
#include <kora/sm.h>
#include <links_info_utils.h>
#include <links_prodint.h>
#include <links_query_relations.h>
#include <links_relation_records.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Kora::Assy::Linkra;

std::string Take(char* text) {
  std::string out = text == nullptr ? "<null>" : text;
  SM_free(text);
  return out;
}

// Product interfaces as the feature model records link sources; containers and published objects
// as the test sets them.
class Sources : public ProductInterfaceServices {
 public:
  void GetLinkedSource(tag_t linked, std::set<tag_t>& sources) const override {
    for (tag_t source : IP_ask_link_sources(linked, true)) sources.insert(source);
  }
  int AskDirectContainersOfObject(tag_t object, tag_t** containers) const override {
    *containers = nullptr;
    auto it = containers_.find(object);
    if (it == containers_.end() || it->second.empty()) return 0;
    *containers = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * it->second.size()));
    std::copy(it->second.begin(), it->second.end(), *containers);
    return static_cast<int>(it->second.size());
  }
  tag_t GetProductInterfaceOfTag(tag_t object, bool) const override {
    auto it = interfaces_.find(object);
    return it == interfaces_.end() ? NULL_TAG : it->second;
  }
  tag_t AskQvTag(tag_t interface_object) const override {
    auto it = published_.find(interface_object);
    return it == published_.end() ? NULL_TAG : it->second;
  }
  std::map<tag_t, std::vector<tag_t>> containers_;
  std::map<tag_t, tag_t> interfaces_;  // object -> interface publishing it
  std::map<tag_t, tag_t> published_;   // interface -> object it publishes
};

class OriginatorsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PART_STRUCTURE_reset();
    IP_reset();
    IP_reset_link_sources();
    DUC_reset();
    RegisterProductInterfaceServices(&sources_);
    source_part_ = PART_create("bracket", PART_UNITS_MM);
    PART_set_filename_of_part(source_part_, "/parts/bracket.prt");
    target_part_ = PART_create("housing", PART_UNITS_MM);
    PART_set_filename_of_part(target_part_, "/parts/housing.prt");
  }
  void TearDown() override {
    for (tag_t part : PART_ask_parts()) PART_close(part);
    RegisterProductInterfaceServices(nullptr);
    RTENV_set_qkmanager_active(false);
    IP_reset_link_sources();
    IP_reset();
    DUC_reset();
    PART_STRUCTURE_reset();
  }

  // A coordinate system of the part: a record-manager object without a feature of its own.
  static tag_t Csys(tag_t part) {
    const double origin[3] = {0, 0, 0};
    const double frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    return CSYS_create(part, origin, frame);
  }
  static FREC_link_facts_s LinkFacts() {
    FREC_link_facts_s facts;
    facts.interpart = true;
    facts.parms_linked = true;
    return facts;
  }
  // A linked body feature of the part taking data from the sources.
  static tag_t Link(tag_t part, const std::vector<tag_t>& sources, const char* name = "LINKED_BODY(1)",
                    Kora::OM::ClassIdentifier parms = Kora::EXTRBDY_feature_parmsClassId,
                    FREC_link_facts_s facts = LinkFacts()) {
    const tag_t link = FREC_create_feature(part, name);
    FREC_create_parms_of_class(link, parms);
    FREC_set_link_facts(link, facts);
    IP_set_link_sources(link, sources);
    return link;
  }

  // The source tags of the originator sets of the link (0 for a set of a source part), and the
  // number of sets of each class.
  struct Answer {
    std::vector<tag_t> sources;
    int part_sets = 0;
    ASSY_LINKRA_load_status_t queried = ASSY_LINKRA_FULLY_LOADED;
  };
  static Answer Originators(tag_t link) {
    InfoPartEntityRelation* relation = nullptr;
    QueryRelations::SetVector sets;
    QueryRelations::GetOriginators({}, QueryKey(link, nullptr, nullptr), &relation, sets);
    Answer answer;
    EXPECT_NE(relation, nullptr);
    if (relation != nullptr) answer.queried = relation->AskQueriedSourcePartsLoadStatus();
    for (InfoRelationSet* set : sets) {
      if (set->IsA(InfoPartRelationSet::GetClassName())) {
        ++answer.part_sets;
      } else {
        answer.sources.push_back(set->GetSourceTag());
      }
      delete set;
    }
    delete relation;
    return answer;
  }

  Sources sources_;
  tag_t source_part_ = NULL_TAG, target_part_ = NULL_TAG;
};

TEST_F(OriginatorsTest, EachLoadedSourceOfALinkGivesOneSet) {
  const tag_t first = Csys(source_part_), second = Csys(source_part_);
  const tag_t link = Link(target_part_, {second, first});
  const Answer answer = Originators(link);
  EXPECT_EQ(answer.sources, (std::vector<tag_t>{first, second}));  // as the product interfaces list them
  EXPECT_EQ(answer.part_sets, 0);
  EXPECT_EQ(answer.queried, ASSY_LINKRA_FULLY_LOADED);  // every source part is loaded

  // A relation that names nothing gives no sets; a null relation pointer makes no relation.
  QueryRelations::SetVector sets;
  QueryRelations::GetOriginators({}, static_cast<InfoPartEntityRelation*>(nullptr), sets);
  EXPECT_TRUE(sets.empty());
  QueryRelations::GetOriginators({}, QueryKey(link, nullptr, nullptr), nullptr, sets);
  EXPECT_TRUE(sets.empty());
}

TEST_F(OriginatorsTest, AChainOfLinksIsReportedAtTheNearestLinkedFeature) {
  // The coordinate system the link takes is itself made by a linked feature of its part.
  const tag_t csys = Csys(source_part_);
  const tag_t made_by = DATUM_CSYS_create_feature(source_part_, csys, nullptr);
  FREC_set_link_facts(made_by, LinkFacts());
  const tag_t plain = Csys(source_part_);
  DATUM_CSYS_create_feature(source_part_, plain, nullptr);  // made by a feature that is no link
  EXPECT_EQ(Originators(Link(target_part_, {csys, plain})).sources, (std::vector<tag_t>{made_by, plain}));

  // A source part that is not fully loaded is not looked into.
  PART_set_fully_loaded(source_part_, false);
  const Answer partial = Originators(Link(target_part_, {csys}));
  EXPECT_EQ(partial.sources, (std::vector<tag_t>{csys}));
  EXPECT_EQ(partial.queried, ASSY_LINKRA_PARTIALLY_LOADED);
}

TEST_F(OriginatorsTest, PruningKeepsWhatTheLinkReports) {
  const tag_t a = Csys(source_part_), b = Csys(source_part_), c = Csys(source_part_);

  // A container of another source goes, unless it is what that source's own interface publishes.
  sources_.containers_[a] = {b, c};
  sources_.interfaces_[a] = 9001;
  sources_.published_[9001] = c;
  EXPECT_EQ(Originators(Link(target_part_, {a, b, c})).sources, (std::vector<tag_t>{a, c}));
  sources_.containers_.clear();

  // A source the delete-stub feature of its part records as deleted goes, unless it is the only one.
  DELETE_CM_record_deleted_object(source_part_, b);
  EXPECT_EQ(Originators(Link(target_part_, {a, b})).sources, (std::vector<tag_t>{a}));
  EXPECT_EQ(Originators(Link(target_part_, {b})).sources, (std::vector<tag_t>{b}));
}

TEST_F(OriginatorsTest, AFeatureSetTakesTheSourcesOfItsMembers) {
  const tag_t a = Csys(source_part_), b = Csys(source_part_);
  const tag_t first = Link(target_part_, {b}, "LINKED_BODY(1)"), second = Link(target_part_, {a}, "LINKED_BODY(2)");
  const tag_t set = FSET_create_feature_set(target_part_, "SET", {first, second}, {first, second});
  EXPECT_EQ(Originators(set).sources, (std::vector<tag_t>{b, a}));  // member by member
  // A part-module feature is no plain set: its members are not looked into.
  FSET_set_part_module_feature(set, true);
  EXPECT_EQ(Originators(set).sources, std::vector<tag_t>{});
}

TEST_F(OriginatorsTest, ExtractedCurvesReportTheirEdgesRatherThanTheFeaturesThatMadeThem) {
  const tag_t edge = Csys(source_part_);
  const tag_t maker = FREC_create_feature(source_part_, "CURVE(1)", {edge});  // its result is the edge
  FREC_link_facts_s facts = LinkFacts();
  facts.parms_curves_keep_edges = true;
  facts.parms_curves_drop_features = true;
  const tag_t curves =
      Link(target_part_, {edge, maker}, "LINKED_CURVES(1)", Kora::ModlCurve::ExtractCurvesParmsClassId, facts);
  EXPECT_EQ(Originators(curves).sources, (std::vector<tag_t>{edge}));

  facts.parms_curves_drop_features = false;  // the two tests must both hold
  FREC_set_link_facts(curves, facts);
  EXPECT_EQ(Originators(curves).sources, (std::vector<tag_t>{edge, maker}));
}

TEST_F(OriginatorsTest, AnUnloadedSourceIsTakenFromTheCachedSourceInformation) {
  const tag_t stub = OM_ask_object_tag(OM_create_stub(NULL_TAG));
  OM_set_root_object_group_of_stub(stub, "/parts/far.prt");
  const tag_t link = Link(target_part_, {stub});
  IP_cache_attribute_sets(link, {{{"LK_Part_Spec", "/parts/far.prt"}, {"Handle", "far-1"}, {"Name", "FAR"}}});
  InfoPartEntityRelation* relation = nullptr;
  QueryRelations::SetVector sets;
  QueryRelations::GetOriginators({}, QueryKey(link, nullptr, nullptr), &relation, sets);
  ASSERT_EQ(sets.size(), 1u);
  ASSERT_TRUE(sets[0]->IsA(InfoPartEntityRelationSet::GetClassName()));
  EXPECT_STREQ(sets[0]->GetSourcePartSpec(), "/parts/far.prt");
  EXPECT_STREQ(static_cast<InfoPartEntityRelationSet*>(sets[0])->GetSourceHandle(), "far-1");
  EXPECT_STREQ(sets[0]->GetAttributeValue("Name"), "FAR");
  EXPECT_EQ(relation->AskQueriedSourcePartsLoadStatus(), ASSY_LINKRA_NOT_LOADED);
  delete sets[0];
  delete relation;
}

TEST_F(OriginatorsTest, ADelayedLinkWithoutOriginatorsLosesItsFirstDelayedMark) {
  const tag_t link = Link(target_part_, {});
  std::unique_ptr<InfoPartEntityRelation> relation(InfoUtils::AllocateRelation({}, link));
  relation->SetTransientStatus(ASSY_LINKRA_STATUS_DELAYED);
  relation->ReplaceAttributeValue("Status", "Out of Date, Delayed, Delayed");
  QueryRelations::SetVector sets;
  QueryRelations::GetOriginators({}, relation.get(), sets);
  EXPECT_STREQ(relation->GetAttributeValue("Status"), "Out of Date, Delayed");
  // Every answer has at least one set.
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_TRUE(sets[0]->IsA(InfoPartRelationSet::GetClassName()));
  EXPECT_EQ(sets[0]->GetNumberOfAttributes(), 0);
  delete sets[0];
}

TEST_F(OriginatorsTest, DataManagementNamesTheSourcesOfALinkThatIsNotLoaded) {
  namespace DMS = Kora::DataManagement::Services;
  DMS::RelationsBrowser::IFeatureQueryService* service = DMS::ServiceFactory::GetFeatureQueryService();
  service->Reset();
  RTENV_set_qkmanager_active(true);
  // Two sources of unloaded parts: both are told apart though neither has a tag in the session.
  service->FileLink("@DB/300/A", "link-1", "@DB/100/A", "src-1", "2026-01-01", {});
  service->FileLink("@DB/300/A", "link-1", "@DB/200/A", "src-2", "2026-01-01", {});
  InfoPartEntityRelation* relation = nullptr;
  QueryRelations::SetVector sets;
  QueryRelations::GetOriginators({}, QueryKey(NULL_TAG, "@DB/300/A", "link-1"), &relation, sets);
  ASSERT_NE(relation, nullptr);
  std::vector<std::string> found;
  for (InfoRelationSet* set : sets) {
    if (set->IsA(InfoPartEntityRelationSet::GetClassName())) {
      found.push_back(std::string(set->GetSourcePartSpec()) + "|" +
                      static_cast<InfoPartEntityRelationSet*>(set)->GetSourceHandle());
    }
    delete set;
  }
  EXPECT_EQ(found, (std::vector<std::string>{"@DB/100/A|src-1", "@DB/200/A|src-2"}));
  EXPECT_EQ(relation->AskQueriedSourcePartsLoadStatus(), ASSY_LINKRA_NOT_LOADED);
  delete relation;
  service->Reset();
}

TEST_F(OriginatorsTest, DisplayNamesOfPartSpecs) {
  struct Case {
    const char* spec;
    bool managed;
    const char* name;
  };
  const Case cases[] = {
      {"/parts/bracket.prt", false, "bracket"},
      {"@DB/200/A", true, "200"},
      {"", false, ""},
      {nullptr, false, ""},
  };
  for (const Case& c : cases) {
    RTENV_set_qkmanager_active(c.managed);
    EXPECT_EQ(Take(QueryRelations::GetPartSpecDisplayName(c.spec)), c.name) << (c.spec == nullptr ? "null" : c.spec);
  }
  RTENV_set_qkmanager_active(false);
  // Specs that give no name stay apart: each stands for itself.
  EXPECT_NE(Take(QueryRelations::GetPartSpecDisplayName("/parts/a/")),
            Take(QueryRelations::GetPartSpecDisplayName("/parts/b/")));
}

TEST_F(OriginatorsTest, SourcePartsOfUnloadedSourcesAreToldApartByDisplayName) {
  struct Case {
    std::vector<const char*> files;  // the part file of each unloaded source
    std::vector<std::string> parts;  // the source parts reported
  };
  const Case cases[] = {
      {{"/far/a/", "/far/b/"}, {"/far/a/", "/far/b/"}},  // no name derivable: each spec stands for itself
      {{"/far/a/", "/far/a/"}, {"/far/a/"}},             // two objects of one part
      {{"/far/shaft.prt", "/near/shaft.prt"}, {"/far/shaft.prt"}},  // one display name: one part
  };
  for (const Case& c : cases) {
    std::vector<tag_t> stubs;
    for (const char* file : c.files) {
      stubs.push_back(OM_ask_object_tag(OM_create_stub(NULL_TAG)));
      OM_set_root_object_group_of_stub(stubs.back(), file);
    }
    InfoPartEntityRelation* relation = nullptr;
    QueryRelations::SetVector sets;
    QueryRelations::GetOriginators({}, QueryKey(Link(target_part_, stubs), nullptr, nullptr), &relation, sets);
    std::vector<std::string> parts;
    for (InfoRelationSet* set : sets) {
      EXPECT_TRUE(set->IsA(InfoPartRelationSet::GetClassName()));
      parts.push_back(set->GetSourcePartSpec() == nullptr ? "<null>" : set->GetSourcePartSpec());
      delete set;
    }
    EXPECT_EQ(parts, c.parts) << c.files[0] << " " << c.files[1];
    delete relation;
  }
}

TEST_F(OriginatorsTest, ThePartFormMergesLinksThatShareASource) {
  const tag_t shared = Csys(source_part_), own = Csys(source_part_);
  Link(target_part_, {shared}, "LINKED_BODY(1)");
  Link(target_part_, {shared, own}, "LINKED_BODY(2)");
  const char* specs[] = {"/parts/housing.prt"};
  QueryRelations::SetVector sets;
  QueryRelations::GetOriginators({}, 1, specs, sets);
  // Links are taken from the last, each one's sets from the last.
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_EQ(sets[0]->GetSourceTag(), own);
  EXPECT_EQ(sets[0]->GetNumberOfRelations(), 1);
  EXPECT_EQ(sets[1]->GetSourceTag(), shared);
  EXPECT_EQ(sets[1]->GetNumberOfRelations(), 2);
  for (InfoRelationSet* set : sets) delete set;

  QueryRelations::GetOriginators({}, 0, specs, sets);
  EXPECT_TRUE(sets.empty());
}

}  // namespace
