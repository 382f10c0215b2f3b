// Feature geometry and feature dependencies: the body a feature stands for, curve features and their
// curves, the dependency map of the linked features of a part and the source parts of a link.
#include <gtest/gtest.h>
#include <kora/bref.h>
#include <kora/curve_entities.h>
#include <kora/feature_groups.h>
#include <kora/feature_history.h>
#include <kora/feature_parms.h>
#include <kora/features.h>
#include <kora/link_sources.h>
#include <kora/part.h>
#include <kora/part_structure.h>
#include <links_query_utils.h>
#include <support/solids_fixture.h>

#include <cstdlib>

namespace {

using Kora::Assy::Linkra::FeatureDependencyMap;
using Kora::Assy::Linkra::FeatureTagSet;
using Kora::Assy::Linkra::QueryUtils;

FREC_link_facts_s LinkedFacts() {
  FREC_link_facts_s facts;
  facts.interpart = facts.parms_linked = true;
  return facts;
}

class QueryFeatureGeometryTest : public solids_fixture::SolidsTest {
 protected:
  void SetUp() override {
    SolidsTest::SetUp();
    PART_set_filename_of_part(part_, FileName("work.prt").c_str());
  }
  void TearDown() override {
    unsetenv("QKII_BROWSER_ALL_FEATURE_DEPENDENCY");
    IP_reset_link_sources();
    for (tag_t part : PART_ask_parts()) {
      if (part != part_) PART_close(part);
    }
    SolidsTest::TearDown();
  }
  tag_t Feature(const char* name, Kora::OM::ClassIdentifier parms_class = 0, bool linked = false) {
    const tag_t feature = FREC_create_feature(part_, name);
    if (parms_class != 0) FREC_create_parms_of_class(feature, parms_class);
    if (linked) FREC_set_link_facts(feature, LinkedFacts());
    return feature;
  }
  FeatureDependencyMap Dependencies() {
    return QueryUtils::GetFeatureDependencies(PART_ask_filename_of_part(part_), part_);
  }
};

TEST_F(QueryFeatureGeometryTest, BodyOfAFeatureByItsKind) {
  const solids_fixture::SolidEntities block = MakeSolids(MakeBlock(), 1);
  EXPECT_EQ(QueryUtils::GetBodyFromFeature(NULL_TAG), NULL_TAG);
  // Objects that are no feature answer for themselves.
  EXPECT_EQ(QueryUtils::GetBodyFromFeature(block.body), block.body);
  EXPECT_EQ(QueryUtils::GetBodyFromFeature(block.faces[0]), block.faces[0]);

  // A modelling feature: the body of its body reference.
  const tag_t modelled = Feature("BLOCK");
  BREF_create_bref(modelled, NULL_TAG, block.kernel_body);
  EXPECT_EQ(QueryUtils::GetBodyFromFeature(modelled), block.body);
  // An occurrence of it stands for its prototype.
  const tag_t occurrence = Feature("OCCURRENCE_HOLDER");
  OCC_set_prototype(occurrence, modelled);
  EXPECT_EQ(QueryUtils::GetBodyFromFeature(occurrence), block.body);

  // A datum feature: the body the record holds, not its references.
  const tag_t datum_body = Feature("DATUM_BODY");
  const tag_t datum = FREC_create_feature(part_, "DATUM_PLANE", {datum_body});
  FREC_create_parms_of_class(datum, Kora::DATUM_extract_parmsClassId);
  EXPECT_EQ(QueryUtils::GetBodyFromFeature(datum), datum_body);

  // Linked features: the first body reference of a modelling feature, the record's body otherwise.
  const tag_t linked = Feature("LINKED_BODY", Kora::EXTRBDY_feature_parmsClassId, true);
  EXPECT_EQ(QueryUtils::GetBodyFromFeature(linked), linked);  // no body: itself
  BREF_create_bref(linked, NULL_TAG, block.kernel_body);
  EXPECT_EQ(QueryUtils::GetBodyFromFeature(linked), block.body);
  const tag_t held = Feature("HELD");
  const tag_t set_record = FREC_create_feature(part_, "LINKED_SET", {held});
  FREC_create_parms_of_class(set_record, Kora::EXTRACT_parmsClassId);
  FREC_set_link_facts(set_record, LinkedFacts());
  FREC_history_facts_s not_proper;
  not_proper.feature_proper = false;
  FREC_set_history_facts(set_record, not_proper);
  BREF_create_bref(set_record, NULL_TAG, block.kernel_body);
  EXPECT_EQ(QueryUtils::GetBodyFromFeature(set_record), held);
}

TEST_F(QueryFeatureGeometryTest, CurvesOfCurveFeatures) {
  const double start[3] = {0, 0, 0};
  const double end[3] = {10, 0, 0};
  const tag_t line = CURVE_create_line(part_, start, end);
  const tag_t other = FREC_create_feature(part_, "NOT_A_CURVE");
  const tag_t curves = FREC_create_feature(part_, "LINKED_CURVES", {line, other});
  FREC_create_parms_of_class(curves, Kora::ModlCurve::ExtractCurvesParmsClassId);
  EXPECT_TRUE(QueryUtils::IsCurveFeature(curves));
  FeatureTagSet found{12345};
  QueryUtils::GetCurvesOfCurveFeature(curves, found);
  EXPECT_EQ(found, FeatureTagSet{line});

  EXPECT_FALSE(QueryUtils::IsCurveFeature(other));
  EXPECT_FALSE(QueryUtils::IsCurveFeature(line));
  EXPECT_FALSE(QueryUtils::IsCurveFeature(NULL_TAG));
  QueryUtils::GetCurvesOfCurveFeature(line, found);
  EXPECT_TRUE(found.empty());
}

TEST_F(QueryFeatureGeometryTest, DependenciesOfLinkedFeaturesCloseOverTheirDependants) {
  EXPECT_TRUE(Dependencies().empty());  // no linked feature
  const tag_t linked = Feature("LINKED_BODY", Kora::EXTRBDY_feature_parmsClassId, true);
  const tag_t first = Feature("FIRST");
  const tag_t second = Feature("SECOND");
  const tag_t apart = Feature("APART");
  PARTNAV_addFeatureDependency(first, linked);
  PARTNAV_addFeatureDependency(second, first);
  const FeatureDependencyMap expected{{linked, {first}}, {first, {second}}, {second, {}}};
  EXPECT_EQ(Dependencies(), expected);

  // With the variable set, every feature is a key.
  setenv("QKII_BROWSER_ALL_FEATURE_DEPENDENCY", "", 1);
  const FeatureDependencyMap all = Dependencies();
  EXPECT_EQ(all.size(), 4u);
  EXPECT_TRUE(all.at(apart).empty());
  unsetenv("QKII_BROWSER_ALL_FEATURE_DEPENDENCY");

  // A part that is not fully loaded, or a spec that names another part, gives nothing.
  const tag_t other = PART_create("other_part", PART_UNITS_MM);
  EXPECT_TRUE(QueryUtils::GetFeatureDependencies("", other).empty());
  PART_set_fully_loaded(part_, false);
  EXPECT_TRUE(Dependencies().empty());
  PART_set_fully_loaded(part_, true);
}

TEST_F(QueryFeatureGeometryTest, GroupMembersStandAsTheirGroup) {
  const tag_t linked = Feature("LINKED_BODY", Kora::EXTRBDY_feature_parmsClassId, true);
  const tag_t member1 = Feature("MEMBER1");
  const tag_t member2 = Feature("MEMBER2");
  const tag_t after = Feature("AFTER");
  PARTNAV_addFeatureDependency(member1, linked);
  PARTNAV_addFeatureDependency(member2, member1);
  PARTNAV_addFeatureDependency(after, member2);
  const tag_t group = FSET_create_feature_group(part_, "GROUP", {member1, member2});
  // Both members add to the group's entry; a member depending on another member puts the group in
  // its own set.
  const FeatureDependencyMap expected{{linked, {group}}, {group, {group, after}}, {after, {}}};
  EXPECT_EQ(Dependencies(), expected);
}

TEST_F(QueryFeatureGeometryTest, SourcePartsOfALinkedObject) {
  const tag_t first_part = PART_create("first_source", PART_UNITS_MM);
  const tag_t second_part = PART_create("second_source", PART_UNITS_MM);
  const tag_t feature = Feature("LINKED_BODY", Kora::EXTRBDY_feature_parmsClassId, true);
  IP_set_link_sources(feature, {FREC_create_feature(second_part, "A"), FREC_create_feature(first_part, "B"),
                                FREC_create_feature(second_part, "C")});
  EXPECT_EQ(QueryUtils::GetSourcePartOfLinkedFeature(feature), (FeatureTagSet{first_part, second_part}));
  EXPECT_TRUE(QueryUtils::GetSourcePartOfLinkedFeature(Feature("PLAIN")).empty());
  EXPECT_TRUE(QueryUtils::GetSourcePartOfLinkedFeature(NULL_TAG).empty());
}

}  // namespace
