// Choosing the bodies of a comparison: reference sets (named, model, "Entire Part"), layer lists,
// the qualifying test and the display names logged, the filter of bodies no parametric feature
// computes, the feature listings, and the release text of a part's previous save.
#include <es_solids.h>
#include <kora/bref.h>
#include <kora/context.h>
#include <kora/error.h>
#include <kora/es_entity_display.h>
#include <kora/feature_history.h>
#include <kora/feature_parms.h>
#include <kora/features.h>
#include <kora/ip_links.h>
#include <kora/obj_names.h>
#include <kora/part_history.h>
#include <kora/refset.h>
#include <kora/sm.h>
#include <part_compare.h>
#include <qy_report.h>
#include <support/solids_fixture.h>

#include <fstream>
#include <sstream>

#include "compare/qy_body_selection.h"

namespace {

using Kora::QY::BodyTagList;
using Kora::QY::MsgList;

class CompareBodySelectionTest : public solids_fixture::SolidsTest {
 protected:
  void SetUp() override {
    SolidsTest::SetUp();
    CONTEXT_set_work_part_quiet(part_);
    block_ = MakeSolids(MakeBlock(), 1);
    cylinder_ = MakeSolids(MakeCylinder(), 2);
    OM_set_object_name(block_.body, "BLOCK");
    OM_set_object_name(cylinder_.body, "CYLINDER");
    MsgList::getInstance()->setFileName(FileName("compare.log").c_str());
  }
  void TearDown() override {
    MsgList::getInstance()->setFileName(nullptr);
    IP_reset();
    SolidsTest::TearDown();
  }
  std::string Logged() {
    std::ifstream in(FileName("compare.log"));
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // A feature of the part that made the body, with a top reference to its kernel body.
  tag_t FeatureOf(const solids_fixture::SolidEntities& body, const char* name, tag_t* bref = nullptr) {
    const tag_t feature = FREC_create_feature(part_, name, {body.body});
    const tag_t made = BREF_create_bref(feature, NULL_TAG, body.kernel_body);
    if (bref != nullptr) *bref = made;
    return feature;
  }

  solids_fixture::SolidEntities block_, cylinder_;
};

TEST(CompareLayerList, ItemsRangesAndBlanksGiveTheDistinctNumbersAscending) {
  const struct {
    const char* text;
    std::vector<int> layers;
  } cases[] = {
      {" 3 , 10-8, ,0 , 300", {0, 3, 8, 9, 10, 300}},
      {"2-4,3,4", {2, 3, 4}},
      {"", {}},
      {"5-, -7, 9", {9}},  // a range needs both its bounds
      {"254-258", {254, 255, 256, 257, 258}},
      // Absurd input: a range of far more numbers than there are layers keeps those that can name
      // one, and a number beyond int is held to int.
      {"250-2000000000, 300", {250, 251, 252, 253, 254, 255, 256, 300}},
      {"99999999999", {2147483647}},
  };
  for (const auto& c : cases) {
    std::vector<int> layers{-1};
    Kora::QY::ParseLayerList(c.text, layers);
    std::vector<int> expected{-1};
    expected.insert(expected.end(), c.layers.begin(), c.layers.end());
    EXPECT_EQ(layers, expected) << c.text;
  }
}

TEST_F(CompareBodySelectionTest, ReferenceSetsPickTheirBodiesByNameOrAsTheModelSet) {
  const tag_t model = OCC_create_ref_set(part_, "MODEL");
  OCC_add_to_reference_set(model, cylinder_.body, false);
  OCC_add_to_reference_set(model, cylinder_.faces[0], false);       // not a body
  OCC_add_to_reference_set(model, Occurrence(block_.body), false);  // stands for its prototype
  const tag_t other = OCC_create_ref_set(part_, "OTHER");
  OCC_add_to_reference_set(other, block_.body, false);

  BodyTagList bodies{77};
  EXPECT_EQ(Kora::QY::CollectBodiesOfReferenceSet(part_, nullptr, bodies), 3);
  EXPECT_EQ(bodies, (BodyTagList{77, cylinder_.body, block_.body}));
  bodies.clear();
  EXPECT_EQ(Kora::QY::CollectBodiesOfReferenceSet(part_, "OTHER", bodies), 1);
  EXPECT_EQ(bodies, BodyTagList{block_.body});
  bodies.clear();
  EXPECT_EQ(Kora::QY::CollectBodiesOfReferenceSet(part_, "eNTIRE pART", bodies), 2);
  EXPECT_EQ(bodies, (BodyTagList{block_.body, cylinder_.body}));
  bodies.clear();
  EXPECT_EQ(Kora::QY::CollectBodiesOfReferenceSet(part_, "NOPE", bodies), 0);
  EXPECT_EQ(Logged(), " Body: CYLINDER\n Body: BLOCK\n Body: BLOCK\n Body: BLOCK\n Body: CYLINDER\n");

  // Without a model reference set, no name selects nothing.
  OCC_delete_ref_set(model);
  EXPECT_EQ(Kora::QY::CollectBodiesOfReferenceSet(part_, "", bodies), 0);
}

TEST_F(CompareBodySelectionTest, LayerListsPickTheBodiesOnTheirLayersOnce) {
  ASSERT_EQ(ES_set_layer(block_.body, 3), 0);
  ASSERT_EQ(ES_set_layer(cylinder_.body, 9), 0);
  ASSERT_EQ(ES_set_layer(block_.faces[0], 3), 0);  // a face on a listed layer
  BodyTagList bodies;
  EXPECT_EQ(Kora::QY::CollectBodiesOnLayers(part_, " 3 , 10-8, ,0 , 300", bodies), 2);
  EXPECT_EQ(bodies, (BodyTagList{block_.body, cylinder_.body}));
  EXPECT_EQ(Kora::QY::CollectBodiesOnLayers(part_, "4,300", bodies), 2);
  EXPECT_EQ(Kora::QY::CollectBodiesOnLayers(part_, "", bodies), 0);
  EXPECT_EQ(Kora::QY::CollectBodiesOnLayers(part_, nullptr, bodies), 0);

  // The same body found by the reference set and by the layers is compared once.
  Kora::QY::CollectBodiesOfReferenceSet(part_, "Entire Part", bodies);
  EXPECT_EQ(Kora::QY::SortAndUniquifyTags(bodies), 2);
  EXPECT_EQ(bodies, (BodyTagList{block_.body, cylinder_.body}));
}

TEST_F(CompareBodySelectionTest, BodiesNoParametricFeatureComputesAreOfNoConsequence) {
  // An imported body that nothing modifies.
  tag_t block_ref = NULL_TAG;
  const tag_t brep = FeatureOf(block_, "BREP", &block_ref);
  EXPECT_TRUE(Kora::PART_COMPARE_IsBodyOfNoConsequence(block_.body));
  // A parametric feature's body counts, and so does a brep body a later feature modifies.
  FeatureOf(cylinder_, "EXTRUDE");
  EXPECT_FALSE(Kora::PART_COMPARE_IsBodyOfNoConsequence(cylinder_.body));
  const tag_t blend = FREC_create_feature(part_, "BLEND", {block_.body});
  // A feature modifies only the references of earlier features.
  for (const auto& [feature, bref] : {std::pair{brep, block_ref}, {FREC_create_feature(part_, "X"), NULL_TAG}}) {
    try {
      FREC_add_modified_bref(feature, bref);
      ADD_FAILURE() << feature;
    } catch (const Kora::Error::Exception& e) {
      EXPECT_EQ(e.askCode(), bref == NULL_TAG ? BREF_ERR_NOT_BREF : FREC_ERR_BAD_MODIFICATION);
    }
  }
  EXPECT_TRUE(Kora::PART_COMPARE_IsBodyOfNoConsequence(block_.body));
  FREC_add_modified_bref(blend, block_ref);
  EXPECT_FALSE(Kora::PART_COMPARE_IsBodyOfNoConsequence(block_.body));
  // While that feature is suppressed it still modifies the body's feature.
  SUP_set_suppress_flag(blend, 1);
  EXPECT_FALSE(Kora::PART_COMPARE_IsBodyOfNoConsequence(block_.body));
  EXPECT_EQ(BREF_ask_latest_unsuppressed_frec_of_bref(block_ref), brep);
  SUP_set_suppress_flag(blend, 0);
  EXPECT_EQ(BREF_ask_latest_unsuppressed_frec_of_bref(block_ref), blend);

  // A linked extracted body counts only when its link status is 1 or 2.
  const int kernel = MakeBlock();
  const solids_fixture::SolidEntities linked = MakeSolids(kernel, 3);
  const tag_t extract = FeatureOf(linked, "EXTRACT_BODY");
  FREC_create_parms_of_class(extract, Kora::EXTRBDY_feature_parmsClassId);
  FREC_link_facts_s facts;
  facts.interpart = true;
  FREC_set_link_facts(extract, facts);
  for (const auto& [status, no_consequence] : {std::pair{0, false}, {1, true}, {2, true}}) {
    IP_set_status_of_tag(extract, status);
    EXPECT_EQ(Kora::PART_COMPARE_IsBodyOfNoConsequence(linked.body), no_consequence) << status;
  }
  EXPECT_FALSE(Kora::PART_COMPARE_IsBodyOfNoConsequence(NULL_TAG));
}

TEST_F(CompareBodySelectionTest, BuildingKeepsBodiesWithKernelGeometryAndFiltersOnRequest) {
  FeatureOf(block_, "BREP");
  FeatureOf(cylinder_, "EXTRUDE");
  auto* bare = static_cast<Kora::Solid::Topol*>(OM_create_object(Kora::Solid::BodyClassId));
  const tag_t no_geometry = RM_init_entity_with_subtype(bare, part_, ES_SOLID_SUBTYPE_BODY);
  const BodyTagList tags{block_.body, no_geometry, cylinder_.body};

  std::vector<Kora::QY::Body> all;
  EXPECT_EQ(Kora::QY::BuildBodiesForComparison(0.02, tags, all, false, false), 2);
  EXPECT_EQ(all[0].BodyEntity(), block_.body);
  EXPECT_EQ(all[0].KernelBody(), block_.kernel_body);
  EXPECT_DOUBLE_EQ(all[0].Tolerance(), 0.02);
  EXPECT_NEAR(all[0].Volume(), 100.0 * 50.0 * 20.0, 1e-6);  // mm^3
  std::vector<Kora::QY::Body> skipped;
  Kora::QY::BuildBodiesForComparison(0.02, tags, skipped, true, false);
  EXPECT_EQ(skipped[0].Volume(), 0.0);
  std::vector<Kora::QY::Body> filtered;
  EXPECT_EQ(Kora::QY::BuildBodiesForComparison(-0.03, tags, filtered, false, true), 1);
  EXPECT_EQ(filtered[0].BodyEntity(), cylinder_.body);
  EXPECT_DOUBLE_EQ(filtered[0].Tolerance(), 0.03);
}

TEST_F(CompareBodySelectionTest, DisplayNamesComeFromTheUserNameTheFeatureOrTheBody) {
  EXPECT_EQ(std::string(Kora::QY::AskBodyDisplayName(block_.body).utf8_str()), "BLOCK");
  OM_set_object_name(block_.body, "");
  const tag_t sketch = FREC_create_feature(part_, "SKETCH");
  FeatureOf(block_, "EXTRUDE");
  // The number is the one the feature was given when made, not its place in today's feature order.
  OM_delete_object_of_tag(sketch);
  EXPECT_EQ(std::string(Kora::QY::AskBodyDisplayName(block_.body).utf8_str()), "EXTRUDE (2)");
  OM_set_object_name(cylinder_.body, "");
  EXPECT_EQ(std::string(Kora::QY::AskBodyDisplayName(cylinder_.body).utf8_str()),
            "Solid Body " + std::to_string(cylinder_.body));
}

TEST_F(CompareBodySelectionTest, FeaturesOverTheFidelityToleranceAreListed) {
  const struct {
    const char* name;
    double tolerance;  // < 0: parameters without one
    bool browseable;
  } features[] = {{"EXTRUDE", 0.05, true}, {"SEW", 0.01 + 5e-11, true}, {"BLEND", 0.2, false},
                  {"OFFSET", 0.5, true},   {"SKETCH", -1.0, true},      {"TRIM", 0.001, true}};
  for (const auto& f : features) {
    const tag_t feature = FREC_create_feature(part_, f.name);
    if (f.tolerance >= 0.0) FREC_create_toleranced_parms(feature, f.tolerance);
    FREC_set_history_facts(feature, FREC_history_facts_s{f.browseable, true});
  }
  const std::string listing =
      "\nFeatures with Tolerance greater than Fidelity Tolerance: 2\n"
      "Highest feature Tolerance value: 0.5\n"
      "  EXTRUDE(1) : 0.05\n"
      "  OFFSET(4) : 0.5\n\n";
  Kora::QY::ReportFeaturesOverFidelityTolerance(part_, 0.01);
  EXPECT_EQ(Logged(), listing);
  // Without a work part the part's own modelling part is walked.
  CONTEXT_set_work_part_quiet(NULL_TAG);
  Kora::QY::ReportFeaturesOverFidelityTolerance(part_, 0.01);
  EXPECT_EQ(Logged(), listing + listing);
  Kora::QY::ReportFeaturesOverFidelityTolerance(part_, 1.0);
  EXPECT_EQ(Logged(), listing + listing + "\nFeatures with Tolerance greater than Fidelity Tolerance: 0\n\n");
}

TEST_F(CompareBodySelectionTest, BodyBasedParametricFeaturesAreListedInTimeStampOrder) {
  FeatureOf(block_, "BREP");
  const tag_t bare = FREC_create_feature(part_, "NO_PARMS");
  const tag_t extrude = FREC_create_feature(part_, "EXTRUDE");
  const tag_t linked = FREC_create_feature(part_, "LINKED");
  const tag_t set = FREC_create_feature(part_, "SET");
  const tag_t blend = FREC_create_feature(part_, "BLEND");
  for (tag_t f : {extrude, linked, set, blend}) FREC_create_toleranced_parms(f, 0.0);
  FREC_link_facts_s facts;
  facts.parms_interpart_link = true;
  FREC_set_link_facts(linked, facts);
  FREC_set_history_facts(set, FREC_history_facts_s{true, false});
  (void)bare;

  std::set<tag_t, Kora::ModlUtils::FeatureTimestampComparator> listed;
  Kora::PART_COMPARE_GenerateListOfBodyBasedParametericFeatures(part_, listed);
  EXPECT_EQ(std::vector<tag_t>(listed.begin(), listed.end()), (std::vector<tag_t>{extrude, blend}));
}

TEST_F(CompareBodySelectionTest, TheVersionIsThatOfTheSaveBeforeTheNewest) {
  EXPECT_EQ(PART_GetPartSaveQVVersion(part_), nullptr);
  PART_add_history(part_, "QV 1700", "m1", "u1");
  EXPECT_EQ(PART_GetPartSaveQVVersion(part_), nullptr);
  PART_add_history(part_, "QV 1872", "m2", "u2");
  char* version = PART_GetPartSaveQVVersion(part_);
  ASSERT_NE(version, nullptr);
  EXPECT_STREQ(version, "QV 1700");
  SM_free(version);
}

}  // namespace
