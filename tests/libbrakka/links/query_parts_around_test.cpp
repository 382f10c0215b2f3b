// The parts around a part: parents and children, the parts and occurrences of the assembly in
// context, known link counts, related parts from data management, product interfaces of a part
// and its preview image.
#include <gtest/gtest.h>
#include <kora/assy.h>
#include <kora/assy_linkra_qv.h>
#include <kora/context.h>
#include <kora/dm_effectivity.h>
#include <kora/dm_feature_query.h>
#include <kora/feature_parms.h>
#include <kora/features.h>
#include <kora/ip_links.h>
#include <kora/link_sources.h>
#include <kora/mach.h>
#include <kora/occ.h>
#include <kora/part.h>
#include <kora/part_previews.h>
#include <kora/part_structure.h>
#include <kora/sm.h>
#include <links_graph.h>
#include <links_prodint.h>
#include <links_query_utils.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Kora::Assy::Linkra;
namespace DMS = Kora::DataManagement::Services;
using Context = Kora::Memory::SharedPtr<Kora::DataManagement::Model::RelationsBrowser::IFeatureQueryContext>;

constexpr double kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
constexpr const char* kCapability = "Internal-Cad-2013-05-DataManagement.queryPartRelatedFeatures";

// A data-management context whose product-interface answer the test sets.
class TestContext : public Kora::DataManagement::Model::RelationsBrowser::IFeatureQueryContext {
 public:
  Kora::UString LookupPartFileName(const char*) const override { return Kora::UString(); }
  Kora::UString LookupPartSpec(const char*) const override { return Kora::UString(); }
  int QueryProductInterfaces(int, const char*) const override { return answer; }
  int answer = 0;
};

// Interfaces of one part, each publishing an object.
class TestInterfaces : public ProductInterfaceServices {
 public:
  void AskProductInterfaceTags(tag_t part, int, int, int* count, tag_t** interfaces) const override {
    *count = 0;
    *interfaces = nullptr;
    if (part != part_ || published.empty()) return;
    *interfaces = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * published.size()));
    for (const auto& [interface_object, object] : published) (*interfaces)[(*count)++] = interface_object;
  }
  bool IsInterfaceObject(tag_t tag) const override {
    for (const auto& entry : published) {
      if (entry.first == tag) return true;
    }
    return false;
  }
  tag_t AskQvTag(tag_t interface_object) const override {
    for (const auto& [tag, object] : published) {
      if (tag == interface_object) return object;
    }
    return NULL_TAG;
  }
  tag_t part_ = NULL_TAG;
  std::vector<std::pair<tag_t, tag_t>> published;
};

class PartsAroundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PART_STRUCTURE_reset();
    IP_reset();
    Service()->Reset();
    DMS::ServiceFactory::GetSessionService()->Reset();
    RegisterProductInterfaceServices(&services_);
    assembly_ = PART_create("assembly", PART_UNITS_MM);
    wheel_ = PART_create("wheel", PART_UNITS_MM);
    PART_set_filename_of_part(assembly_, "/parts/assembly.prt");
    PART_set_filename_of_part(wheel_, "/parts/wheel.prt");
    ASSY_create_component(assembly_, wheel_, "LEFT", kIdentity, nullptr);
    ASSY_create_component(assembly_, wheel_, "RIGHT", kIdentity, nullptr);
    CONTEXT_set_root_part_quiet(assembly_);
  }
  void TearDown() override {
    for (tag_t part : PART_ask_parts()) PART_close(part);
    RegisterProductInterfaceServices(nullptr);
    RTENV_set_qkmanager_active(false);
    DMS::ServiceFactory::GetSessionService()->Reset();
    Service()->Reset();
    IP_reset();
    PART_STRUCTURE_reset();
  }
  static DMS::RelationsBrowser::IFeatureQueryService* Service() {
    return DMS::ServiceFactory::GetFeatureQueryService();
  }
  static std::vector<std::string> Specs(const PartIDList& parts) {
    std::vector<std::string> specs;
    for (const PartID& part : parts) specs.emplace_back(part.spec == nullptr ? "<null>" : part.spec);
    return specs;
  }
  // The source part is filed as linked to the target part, by geometry or an expression.
  static void File(const char* target, const char* source, int category = QKMGR_EFM_PRODUCT_RELATION) {
    Service()->FileLink(target, "1:00000007:12:t", source, "1:00000003:12:s", "d1", {}, category);
  }
  struct Counts {
    bool has[3] = {true, true, true};
    int count[3] = {7, 7, 7};
  };
  static Counts KnownCounts(const Context& context, tag_t part, const char* spec) {
    Counts c;
    QueryUtils::GetKnownLinkCounts(context, part, spec, &c.has[0], &c.count[0], &c.has[1], &c.count[1], &c.has[2],
                                   &c.count[2]);
    return c;
  }

  TestInterfaces services_;
  tag_t assembly_ = NULL_TAG, wheel_ = NULL_TAG;
};

TEST_F(PartsAroundTest, ParentsAndChildrenComeWithTheirRelations) {
  PartIDList parts;
  QvPartRelationList relations;
  QvPart assembly(QvId(assembly_, "/parts/assembly.prt"), NULL_TAG);
  QueryUtils::GetChildParts({}, &assembly, parts, relations);
  ASSERT_EQ(parts.size(), 1u);
  ASSERT_EQ(relations.size(), 1u);
  EXPECT_EQ(parts[0].tag, wheel_);
  EXPECT_EQ(parts[0].occurrence, relations[0]->GetChildPart()->GetPartOccTag());

  // The lists are appended to.
  QvPart wheel(QvId(wheel_, "/parts/wheel.prt"), NULL_TAG);
  QueryUtils::GetParentParts({}, &wheel, parts, relations);
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[1].tag, assembly_);
  EXPECT_EQ(relations[1]->GetParentPart()->GetQvId().GetTag(), assembly_);

  QueryUtils::GetParentParts({}, nullptr, parts, relations);
  EXPECT_EQ(parts.size(), 2u);
  for (QvPartRelation* relation : relations) delete relation;
}

TEST_F(PartsAroundTest, ContextAssemblyListsEachPartOnceInWalkOrder) {
  PartIDList parts;
  parts.emplace_back(NULL_TAG, "stale", NULL_TAG);
  QueryUtils::GetPartsInContextAssembly({}, parts, false);
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[0].tag, assembly_);
  EXPECT_EQ(parts[1].tag, wheel_);
  EXPECT_EQ(Specs(parts), (std::vector<std::string>{"/parts/assembly.prt", "/parts/wheel.prt"}));
  // The first occurrence of the wheel is the one listed.
  QueryTagSet occurrences;
  QueryUtils::GetPartOccsOfPart("/parts/wheel.prt", wheel_, occurrences);
  ASSERT_EQ(occurrences.size(), 2u);
  EXPECT_EQ(parts[1].occurrence, OCC_ask_part_occs_in_part(wheel_, assembly_).front());

  // Only the wheel has a link of its own.
  const tag_t linked = FREC_create_feature(wheel_, "LINKED_BODY(1)");
  FREC_link_facts_s facts;
  facts.interpart = true;
  FREC_set_link_facts(linked, facts);
  QueryUtils::GetPartsInContextAssembly({}, parts, true);
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(parts[0].tag, wheel_);
}

TEST_F(PartsAroundTest, PiecePartInContextIsTheOnlyPartWithoutAnOccurrence) {
  const tag_t piece = PART_create("piece", PART_UNITS_MM);
  PART_set_filename_of_part(piece, "/parts/piece.prt");
  CONTEXT_set_root_part_quiet(piece);
  PartIDList parts;
  QueryUtils::GetPartsInContextAssembly({}, parts, false);
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(parts[0].tag, piece);
  EXPECT_EQ(parts[0].occurrence, NULL_TAG);
  EXPECT_EQ(Specs(parts), std::vector<std::string>{"/parts/piece.prt"});
  // Without an assembly there are no occurrences to find.
  QueryTagSet occurrences{42};
  QueryUtils::GetPartOccsOfPart("/parts/piece.prt", piece, occurrences);
  EXPECT_TRUE(occurrences.empty());

  // With no part in context the earlier answers are emptied out.
  CONTEXT_set_display_part(NULL_TAG);
  QueryUtils::GetPartsInContextAssembly({}, parts, false);
  EXPECT_TRUE(parts.empty());
  occurrences.insert(42);
  QueryUtils::GetPartOccsOfPart("/parts/wheel.prt", wheel_, occurrences);
  EXPECT_TRUE(occurrences.empty());
}

TEST_F(PartsAroundTest, OccurrencesOfAPartAreFoundByTagOrBySpec) {
  const std::vector<tag_t> expected = OCC_ask_part_occs_in_part(wheel_, assembly_);
  QueryTagSet occurrences;
  QueryUtils::GetPartOccsOfPart("/parts/wheel.prt", NULL_TAG, occurrences);
  EXPECT_EQ(std::vector<tag_t>(occurrences.begin(), occurrences.end()), expected);
  QueryUtils::GetPartOccsOfPart("", wheel_, occurrences);
  EXPECT_TRUE(occurrences.empty());
  QueryUtils::GetPartOccsOfPart("/parts/elsewhere.prt", NULL_TAG, occurrences);
  EXPECT_TRUE(occurrences.empty());
}

// A part that is not loaded (unloaded after its components were made) is still in the assembly:
// listed once under the file its components name, with no tag, and its occurrences found by that
// spec.
TEST_F(PartsAroundTest, APartThatIsNotLoadedIsListedByTheFileItsComponentsName) {
  const tag_t axle = PART_create("axle", PART_UNITS_MM);
  PART_set_filename_of_part(axle, "/parts/axle.prt");
  ASSY_create_component(assembly_, axle, "FRONT", kIdentity, nullptr);
  ASSY_create_component(assembly_, axle, "BACK", kIdentity, nullptr);
  const std::vector<tag_t> axles = OCC_ask_part_occs_in_part(axle, assembly_);
  ASSERT_EQ(axles.size(), 2u);
  PART_unload(axle);
  PartIDList parts;
  QueryUtils::GetPartsInContextAssembly({}, parts, false);
  EXPECT_EQ(Specs(parts), (std::vector<std::string>{"/parts/assembly.prt", "/parts/wheel.prt", "/parts/axle.prt"}));
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[2].tag, NULL_TAG);
  EXPECT_EQ(parts[2].occurrence, axles[0]);
  QueryTagSet occurrences;
  QueryUtils::GetPartOccsOfPart("/parts/axle.prt", NULL_TAG, occurrences);
  EXPECT_EQ(std::vector<tag_t>(occurrences.begin(), occurrences.end()), axles);
}

TEST_F(PartsAroundTest, KnownLinkCountsComeFromTheSessionOrFromDataManagement) {
  const tag_t linked = FREC_create_feature(wheel_, "LINKED_BODY(1)");
  FREC_link_facts_s facts;
  facts.interpart = true;
  FREC_set_link_facts(linked, facts);
  Counts loaded = KnownCounts({}, wheel_, "/parts/wheel.prt");
  EXPECT_TRUE(loaded.has[0]);
  EXPECT_EQ(loaded.count[0], 1);
  EXPECT_FALSE(loaded.has[1]);
  EXPECT_EQ(loaded.count[1], 0);

  // A partially loaded native part tells nothing.
  PART_set_fully_loaded(wheel_, false);
  Counts partial = KnownCounts({}, wheel_, "/parts/wheel.prt");
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(partial.has[i]);
    EXPECT_EQ(partial.count[i], -1);
  }

  // A managed part that is not loaded: data management tells which kinds of link it has, not how many.
  RTENV_set_qkmanager_active(true);
  DMS::ServiceFactory::GetSessionService()->SetCapability(kCapability, true);
  File("@DB/300/A", "@DB/100/A");
  Counts managed = KnownCounts({}, NULL_TAG, "@DB/300/A");
  EXPECT_TRUE(managed.has[0]);
  EXPECT_EQ(managed.count[0], -1);
  EXPECT_FALSE(managed.has[1]);
  EXPECT_EQ(managed.count[1], 0);
  EXPECT_FALSE(managed.has[2]);
  EXPECT_EQ(managed.count[2], -1);
}

TEST_F(PartsAroundTest, RelatedPartsInContextUnderAnotherRevisionAreLeftOut) {
  RTENV_set_qkmanager_active(true);
  PART_set_filename_of_part(assembly_, "@DB/900/A");
  PART_set_filename_of_part(wheel_, "@DB/100/B");
  File("@DB/300/A", "@DB/100/A");
  File("@DB/300/A", "@DB/200/A", QKMGR_EFM_INTERPART_EXPRESSION);
  QueryStringList names;
  QueryBoolList geometry;
  QueryBoolList expressions;

  // Without the capability the part must exist in data management first.
  QueryUtils::GetUniqueRelatedPartNamesForPartFromVaultara({}, "@DB/300/A", ASSY_LINKRAQUERYUTILS_SOURCE_PARTS, names,
                                                           geometry, expressions);
  EXPECT_TRUE(names.empty());

  DMS::ServiceFactory::GetSessionService()->SetCapability(kCapability, true);
  QueryUtils::GetUniqueRelatedPartNamesForPartFromVaultara({}, "@DB/300/A", ASSY_LINKRAQUERYUTILS_SOURCE_PARTS, names,
                                                           geometry, expressions);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_STREQ(names[0].c_str(), "@DB/200/A");
  EXPECT_EQ(geometry, QueryBoolList{false});
  EXPECT_EQ(expressions, QueryBoolList{true});

  // The other direction: the parts that take data from the part.
  QueryUtils::GetUniqueRelatedPartNamesForPartFromVaultara({}, "@DB/200/A", ASSY_LINKRAQUERYUTILS_REFERENCING_PARTS,
                                                           names, geometry, expressions);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_STREQ(names[0].c_str(), "@DB/300/A");

  // Native names and native mode ask nothing.
  QueryUtils::GetUniqueRelatedPartNamesForPartFromVaultara(
      {}, "/parts/wheel.prt", ASSY_LINKRAQUERYUTILS_REFERENCING_PARTS, names, geometry, expressions);
  EXPECT_TRUE(names.empty() && geometry.empty() && expressions.empty());
}

TEST_F(PartsAroundTest, WhetherAPartHasProductInterfaces) {
  services_.part_ = wheel_;
  QvPart wheel(QvId(wheel_, "/parts/wheel.prt"), NULL_TAG);
  EXPECT_EQ(QueryUtils::DoesPartHaveProductInterfaces({}, wheel), ASSY_LINKRA_PROD_INTS_NONE);
  services_.published.emplace_back(assembly_, wheel_);
  EXPECT_EQ(QueryUtils::DoesPartHaveProductInterfaces({}, wheel), ASSY_LINKRA_PROD_INTS_EXIST);

  QvPart native(QvId(NULL_TAG, "/parts/closed.prt"), NULL_TAG);
  EXPECT_EQ(QueryUtils::DoesPartHaveProductInterfaces({}, native), ASSY_LINKRA_PROD_INTS_UNKNOWN);

  RTENV_set_qkmanager_active(true);
  QvPart managed(QvId(NULL_TAG, "@DB/400/A", "ph-400"), NULL_TAG);
  auto context = std::make_shared<TestContext>();
  struct Case {
    int answer;
    bool filed;
    ASSY_LINKRA_prod_ints_exist expected;
  };
  const Case cases[] = {
      {1, true, ASSY_LINKRA_PROD_INTS_NONE},    // the context knows it has none
      {5, false, ASSY_LINKRA_PROD_INTS_EXIST},  // the context knows it has some
      {0, false, ASSY_LINKRA_PROD_INTS_NONE},   // undecided: data management files none
      {0, true, ASSY_LINKRA_PROD_INTS_EXIST},   // undecided: data management files one
  };
  for (const Case& c : cases) {
    Service()->Reset();
    // Data management files the interfaces of the part under its published handle.
    if (c.filed) Service()->PublishFeature("ph-400", "h-interface", QKMGR_EFM_PRODUCT_INTERFACE, {});
    context->answer = c.answer;
    EXPECT_EQ(QueryUtils::DoesPartHaveProductInterfaces(context, managed), c.expected) << c.answer << c.filed;
    // Whenever data management is asked, the answer agrees with the interface nodes it gives.
    if (c.answer == 0) {
      QvProductInterfaceList nodes;
      QueryUtils::GetProductInterfacesOfPart(context, managed, nodes, nullptr);
      EXPECT_EQ(nodes.empty(), c.expected == ASSY_LINKRA_PROD_INTS_NONE);
      for (QvProductInterface* node : nodes) delete node;
    }
  }
}

TEST_F(PartsAroundTest, ProductInterfaceNodesOfALoadedOrAManagedPart) {
  QvProductInterfaceList interfaces;
  QvTerminusObjectList sources;
  services_.part_ = wheel_;
  services_.published.emplace_back(assembly_, wheel_);
  QvPart wheel(QvId(wheel_, "/parts/wheel.prt"), NULL_TAG);
  QueryUtils::GetProductInterfacesOfPart({}, wheel, interfaces, &sources);
  EXPECT_EQ(interfaces.size(), 1u);
  EXPECT_EQ(sources.size(), interfaces.size());
  for (QvProductInterface* node : interfaces) delete node;
  for (QvTerminusObject* node : sources) delete node;
  sources.clear();

  // A managed part that is not loaded: one node per interface data management files.
  RTENV_set_qkmanager_active(true);
  Service()->PublishFeature("ph-400", "h-one", QKMGR_EFM_PRODUCT_INTERFACE, {});
  Service()->PublishFeature("ph-400", "h-two", QKMGR_EFM_PRODUCT_INTERFACE, {});
  QvPart managed(QvId(NULL_TAG, "@DB/400/A", "ph-400"), NULL_TAG);
  QueryUtils::GetProductInterfacesOfPart({}, managed, interfaces, &sources);
  EXPECT_EQ(interfaces.size(), 2u);
  EXPECT_TRUE(sources.empty());
  for (QvProductInterface* node : interfaces) delete node;

  // A native part that is not loaded has none.
  RTENV_set_qkmanager_active(false);
  QueryUtils::GetProductInterfacesOfPart({}, managed, interfaces, nullptr);
  EXPECT_TRUE(interfaces.empty());
}

TEST_F(PartsAroundTest, PreviewImageComesAsTheHostKeepsIt) {
  PART_set_preview_image(wheel_, 2, 1, {7, -3});
  int width = -1;
  int height = -1;
  QueryIntList image{99};
  QueryUtils::GetPartPreviewImage(wheel_, width, height, image);
  EXPECT_EQ(width, 2);
  EXPECT_EQ(height, 1);
  EXPECT_EQ(image, (QueryIntList{7, -3}));

  // No part, or a tag that is no part (the host's error is reported), gives no image.
  QueryUtils::GetPartPreviewImage(NULL_TAG, width, height, image);
  EXPECT_TRUE(width == 0 && height == 0 && image.empty());
  const tag_t not_a_part = FREC_create_feature(wheel_, "BLOCK(1)");
  image.push_back(1);
  QueryUtils::GetPartPreviewImage(not_a_part, width, height, image);
  EXPECT_TRUE(width == 0 && height == 0 && image.empty());
}

}  // namespace
