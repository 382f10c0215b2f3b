// Sources of a link target: the source sets of the target's link and, for a target in a managed
// part, whether data management finds the target in step with each source and with all of them.
#include <gtest/gtest.h>
#include <kora/assy_linkra_qv.h>
#include <kora/dm_effectivity.h>
#include <kora/dm_feature_query.h>
#include <kora/feature_parms.h>
#include <kora/features.h>
#include <kora/ip_links.h>
#include <kora/link_sources.h>
#include <kora/mach.h>
#include <kora/part.h>
#include <kora/reference_entities.h>
#include <kora/sm.h>
#include <links_graph.h>
#include <links_prodint.h>
#include <links_query_utils.h>
#include <links_relation_records.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace Kora::Assy::Linkra;
namespace DMS = Kora::DataManagement::Services;

char** Texts(const std::vector<std::string>& texts) {
  auto** array = static_cast<char**>(SM_alloc(sizeof(char*) * texts.size()));
  for (size_t i = 0; i < texts.size(); ++i) array[i] = SM_string_copy(texts[i].c_str());
  return array;
}

// Link sources as the feature model records them; published objects and the referenced entities
// that links record, as the test sets them.
class TestLinks : public ProductInterfaceServices {
 public:
  void GetLinkedSource(tag_t linked, std::set<tag_t>& sources) const override {
    for (tag_t source : IP_ask_link_sources(linked, true)) sources.insert(source);
  }
  tag_t GetProductInterfaceOfTag(tag_t object, bool) const override {
    auto it = interfaces.find(object);
    return it == interfaces.end() ? NULL_TAG : it->second;
  }
  uint32_t AskLinkedFeatureOutOfBoxAttributes(tag_t, int* count, char*** titles, char*** values) const override {
    *count = 2;
    *titles = Texts({"Referenced_Time_Stamps", "Referenced_Entities"});
    *values = Texts({stamps, entities});
    return 0;
  }
  std::map<tag_t, tag_t> interfaces;  // object -> interface publishing it
  std::string stamps = "t1";
  std::string entities = "e1";
};

class QueryLinkSourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    IP_reset();
    IP_reset_link_sources();
    service()->Reset();
    RegisterProductInterfaceServices(&links_);
    source_part_ = PART_create("bracket", PART_UNITS_MM);
    PART_set_filename_of_part(source_part_, "@DB/100/A");
    target_part_ = PART_create("housing", PART_UNITS_MM);
    PART_set_filename_of_part(target_part_, kTargetSpec);
    first_ = Source();
    second_ = Source();
    link_ = FREC_create_feature(target_part_, "LINKED_BODY(1)");
    FREC_create_parms_of_class(link_, Kora::EXTRBDY_feature_parmsClassId);
    FREC_link_facts_s facts;
    facts.interpart = facts.parms_linked = true;
    FREC_set_link_facts(link_, facts);
    IP_set_link_sources(link_, {first_, second_});
    RTENV_set_qkmanager_active(true);
  }
  void TearDown() override {
    RTENV_set_qkmanager_active(false);
    for (tag_t part : PART_ask_parts()) PART_close(part);
    RegisterProductInterfaceServices(nullptr);
    service()->Reset();
    IP_reset_link_sources();
    IP_reset();
  }
  static DMS::RelationsBrowser::IFeatureQueryService* service() {
    return DMS::ServiceFactory::GetFeatureQueryService();
  }
  // A published object of the source part.
  tag_t Source() {
    const double origin[3] = {0, 0, 0};
    const double frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const tag_t object = CSYS_create(source_part_, origin, frame);
    links_.interfaces[object] = FREC_create_feature(source_part_, "PI");
    return object;
  }
  // The target node of the link, of the kind and link type given.
  std::unique_ptr<QvTerminusObject> Target(ASSY_LINKRA_terminus_types_t type, bool broken = false) {
    std::unique_ptr<QvGeomTargetObject> node(broken ? new QvBrokenLink() : new QvGeomTargetObject());
    node->SetOwningPart(new QvPart(QvId(target_part_, kTargetSpec), NULL_TAG));
    node->SetQvId(QvId(link_, kTargetHandle));
    node->SetType(type);
    return node;
  }
  // The sources of the node; each set's source part spec and handle.
  std::vector<std::pair<std::string, std::string>> Sources(QvTerminusObject& node, bool* any = nullptr) {
    QueryUtils::SourceSetList sets;
    const bool found = QueryUtils::GetSources({}, node, sets);
    if (any != nullptr) *any = found;
    std::vector<std::pair<std::string, std::string>> keys;
    for (InfoRelationSet* set : sets) {
      if (set == nullptr) {
        keys.emplace_back("<cleared>", "");
        continue;
      }
      const char* handle = set->IsA(InfoPartEntityRelationSet::GetClassName())
                               ? static_cast<InfoPartEntityRelationSet*>(set)->GetSourceHandle()
                               : "";
      keys.emplace_back(set->GetSourcePartSpec(), handle);
      delete set;
    }
    return keys;
  }
  // Files the link to the source as in step with the entities' time stamps.
  void FileInStep(const std::pair<std::string, std::string>& source) {
    service()->FileLink(kTargetSpec, kTargetHandle, source.first.c_str(), source.second.c_str(), "", {{"e1", "t1"}},
                        QKMGR_EFM_LINKRA_LINK);
  }
  static bool OutOfDate(const QvTerminusObject& node, const std::pair<std::string, std::string>& source,
                        bool* found) {
    return node.IsQjOutOfDate(source.first.c_str(), source.second.c_str(), found);
  }

  static constexpr const char* kTargetSpec = "@DB/300/A";
  static constexpr const char* kTargetHandle = "link-1";
  TestLinks links_;
  tag_t source_part_ = NULL_TAG, target_part_ = NULL_TAG;
  tag_t first_ = NULL_TAG, second_ = NULL_TAG, link_ = NULL_TAG;
};

TEST_F(QueryLinkSourcesTest, OneSourceOutOfStepPutsTheTargetOutOfStepWhereverItComes) {
  std::unique_ptr<QvTerminusObject> node = Target(ASSY_LINKRA_TYPE_POSITION_INDEPENDENT);
  const auto sources = Sources(*node);
  ASSERT_EQ(sources.size(), 2u);
  // The first source was never filed with the link; the last is in step.
  FileInStep(sources[1]);
  node = Target(ASSY_LINKRA_TYPE_POSITION_INDEPENDENT);
  node->SetIsInSyncWithQJ(true);
  Sources(*node);
  EXPECT_FALSE(node->IsInSyncWithQJ());
  bool found = false;
  EXPECT_TRUE(OutOfDate(*node, sources[0], &found));
  EXPECT_TRUE(found);
  EXPECT_FALSE(OutOfDate(*node, sources[1], &found));
  EXPECT_TRUE(found);
  EXPECT_TRUE(node->IsQjOutOfDate("", "", nullptr));
  // With referenced entities data management decides by time stamps, not by checksum.
  EXPECT_FALSE(node->GetChecksumUsedForQjOutOfDate("", "", nullptr));
  EXPECT_EQ(service()->GetOutOfSyncQueryCount(), 2 + 2);

  // Both in step: the target is in step.
  FileInStep(sources[0]);
  node = Target(ASSY_LINKRA_TYPE_POSITION_INDEPENDENT);
  Sources(*node);
  EXPECT_TRUE(node->IsInSyncWithQJ());
  EXPECT_FALSE(node->IsQjOutOfDate("", "", nullptr));
}

TEST_F(QueryLinkSourcesTest, APositionDependentTargetInStepIsAskedOnceMoreWithoutEntities) {
  std::unique_ptr<QvTerminusObject> node = Target(ASSY_LINKRA_TYPE_POSITION_DEPENDENT);
  const auto sources = Sources(*node);
  for (const auto& source : sources) FileInStep(source);
  service()->Reset();
  for (const auto& source : sources) FileInStep(source);
  node = Target(ASSY_LINKRA_TYPE_POSITION_DEPENDENT);
  Sources(*node);
  EXPECT_EQ(service()->GetOutOfSyncQueryCount(), 3);
  EXPECT_TRUE(service()->GetLastOutOfSyncQuestion().referenced_entities.empty());
  // The sources' checksum flags were false, the last query's true: not all used the checksum.
  EXPECT_FALSE(node->GetChecksumUsedForQjOutOfDate("", "", nullptr));
}

TEST_F(QueryLinkSourcesTest, ReferencedEntitiesArePairedWithTheirTimeStamps) {
  struct Case {
    const char* stamps;
    const char* entities;
    size_t records;
  };
  // A shorter entity list pairs up to its length and costs no source.
  const Case cases[] = {{"t1, t2", "e1, e2, e3", 2}, {"t1, t2", "e1", 1}, {"t1", "", 0}, {"t1, t2", "e1, e2", 2}};
  for (const Case& c : cases) {
    links_.stamps = c.stamps;
    links_.entities = c.entities;
    service()->Reset();
    std::unique_ptr<QvTerminusObject> node = Target(ASSY_LINKRA_TYPE_POSITION_INDEPENDENT);
    const auto sources = Sources(*node);
    EXPECT_EQ(service()->GetLastOutOfSyncQuestion().referenced_entities.size(), c.records)
        << c.stamps << " / " << c.entities;
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_NE(sources[0].first, "<cleared>");
    EXPECT_NE(sources[1].first, "<cleared>");
  }
  const auto& entities = service()->GetLastOutOfSyncQuestion().referenced_entities;
  ASSERT_EQ(entities.size(), 2u);
  EXPECT_EQ(entities[1].entity, "e2");
  EXPECT_EQ(entities[1].time_stamp, "t2");
  EXPECT_EQ(entities[1].part_spec, "");
}

TEST_F(QueryLinkSourcesTest, DataManagementIsAskedOnlyForManagedLinksWithProductInterfaceSources) {
  // A broken link gets its sources but no data-management flags.
  std::unique_ptr<QvTerminusObject> broken = Target(ASSY_LINKRA_TYPE_POSITION_INDEPENDENT, true);
  bool any = false;
  EXPECT_EQ(Sources(*broken, &any).size(), 2u);
  EXPECT_TRUE(any);
  EXPECT_EQ(service()->GetOutOfSyncQueryCount(), 0);

  // A link of another type, native mode, or no product-interface source: the flags stay.
  std::unique_ptr<QvTerminusObject> pmi = Target(ASSY_LINKRA_TYPE_PMI);
  Sources(*pmi);
  RTENV_set_qkmanager_active(false);
  std::unique_ptr<QvTerminusObject> native = Target(ASSY_LINKRA_TYPE_POSITION_INDEPENDENT);
  native->SetIsInSyncWithQJ(true);
  Sources(*native);
  EXPECT_TRUE(native->IsInSyncWithQJ());
  RTENV_set_qkmanager_active(true);
  links_.interfaces.clear();
  Sources(*Target(ASSY_LINKRA_TYPE_POSITION_INDEPENDENT));
  EXPECT_EQ(service()->GetOutOfSyncQueryCount(), 0);

  // The list is emptied first.
  QueryUtils::SourceSetList sets(3, nullptr);
  EXPECT_TRUE(QueryUtils::GetSources({}, *Target(ASSY_LINKRA_TYPE_POSITION_INDEPENDENT), sets));
  EXPECT_EQ(sets.size(), 2u);
  for (InfoRelationSet* set : sets) delete set;
}

}  // namespace
