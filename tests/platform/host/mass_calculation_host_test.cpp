// Host services the establishing of mass properties calls: feature records with their
// dependencies, suppression and assembly cuts, promotion objects with their record, booleaned
// bodies and transforms, augmented-data prototypes and the collaborative-design load status of
// occurrences, weight-calculation overrides, sorted reference-set names, and the weight-data
// accuracy of the assembly defaults.
#include <kora/error.h>
#include <kora/features.h>
#include <kora/masspr_record.h>
#include <kora/occ_parts.h>
#include <kora/pman.h>
#include <kora/prom.h>
#include <kora/refset.h>
#include <kora/refset_names.h>
#include <kora/rm_records.h>

#include <functional>

#include "mass_host_support.h"

namespace masstest {
namespace {

// Runs the call and hands back the code of the Kora exception it throws, or 0 when it returns
// normally. A comparison with a non-zero error constant therefore also fails if the call quietly
// succeeds. Exceptions of other types are not caught here and end the test.
int CodeOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const Kora::Error::Exception& e) {
    return e.askCode();
  }
  return 0;
}

using MassCalculationHost = MassHostFixture;

TEST_F(MassCalculationHost, FeaturesDependOnTheirParentsAndCanBeSuppressed) {
  const tag_t sketch = FREC_create_feature(part_, "Sketch");
  const tag_t extrude = FREC_create_feature(part_, "Extrude");
  const tag_t blend = FREC_create_feature(part_, "Blend");
  PARTNAV_addFeatureDependency(extrude, sketch);
  PARTNAV_addFeatureDependency(blend, extrude);
  // Repeats the dependency above. Blend reaches extrude directly and sketch through extrude, so
  // the query must give {extrude, sketch}, not extrude twice.
  PARTNAV_addFeatureDependency(blend, extrude);
  EXPECT_EQ(PARTNAV_askFeatureDependency(blend), (std::vector<tag_t>{extrude, sketch})) << "nearest first, once";
  // Sketch is already an indirect parent of blend; accepting this would close the loop sketch,
  // blend, extrude, sketch.
  EXPECT_EQ(CodeOf([&] { PARTNAV_addFeatureDependency(sketch, blend); }), FREC_ERR_BAD_PARENT) << "a cycle";
  EXPECT_EQ(CodeOf([&] { PARTNAV_addFeatureDependency(sketch, sketch); }), FREC_ERR_BAD_PARENT);
  // A parent in another part is refused with the same code as a cycle, so the code alone does not
  // tell the two apart.
  const tag_t other = FREC_create_feature(PART_create("frec_other", PART_UNITS_MM), "Elsewhere");
  EXPECT_EQ(CodeOf([&] { PARTNAV_addFeatureDependency(blend, other); }), FREC_ERR_BAD_PARENT);
  EXPECT_EQ(SUP_ask_suppress_flag(sketch), 0);
  // 3 goes in and 1 comes out: the flag reads back as plain on or off, so it cannot carry a count
  // or bit mask.
  SUP_set_suppress_flag(sketch, 3);
  EXPECT_EQ(SUP_ask_suppress_flag(sketch), 1);
  // Asking about the null tag answers 0, whereas setting the flag on something that is no feature,
  // here a part, raises.
  EXPECT_EQ(SUP_ask_suppress_flag(NULL_TAG), 0);
  EXPECT_EQ(CodeOf([&] { SUP_set_suppress_flag(part_, 1); }), FREC_ERR_NOT_FEATURE);
  EXPECT_STREQ(FREC_ask_name(extrude), "Extrude");
  EXPECT_TRUE(FREC_is_frec(extrude));
  EXPECT_FALSE(ACUT_is_acut_frec(extrude));
}

TEST_F(MassCalculationHost, AnAssemblyCutKnowsItsToolBodiesAndTheyKnowIt) {
  const tag_t target = FREC_create_feature(part_, "Target body");
  const tag_t tool = FREC_create_feature(part_, "Tool body");
  // Targets come first and tools second. The two reads below tell them apart: ask_tool_bodies
  // gives the tool, FREC_ask_bodies the target.
  const tag_t cut = ACUT_create_feature(part_, {target}, {tool});
  EXPECT_TRUE(ACUT_is_acut_frec(cut));
  EXPECT_EQ(Kora::ACUT_parms(cut).ask_tool_bodies(), std::vector<tag_t>{tool});
  EXPECT_EQ(FREC_ask_bodies(cut), std::vector<tag_t>{target});
  // Looks from the tool back to the features that refer to it. This needs the live object's
  // pointer, so it has to run before the tool is deleted below.
  const auto referencing = OM_ask_referencing_top_objects(TAG_ask_pointer_of_tag(tool), Kora::FREC_featureClassId);
  ASSERT_EQ(referencing.size(), 1u);
  EXPECT_EQ(referencing[0]->askTag(), cut);
  OM_delete_object_of_tag(tool);
  EXPECT_TRUE(Kora::ACUT_parms(cut).ask_tool_bodies().empty()) << "a deleted tool leaves the cut";
  // The constructor itself raises for a feature that is no assembly cut, so no accessor has to be
  // called to get the error.
  EXPECT_EQ(CodeOf([&] { Kora::ACUT_parms parms(target); }), FREC_ERR_NOT_FEATURE);
}

TEST_F(MassCalculationHost, APromotionObjectWritesThePromotionRecord) {
  tag_t assembly = NULL_TAG, child = NULL_TAG;
  const tag_t occ = MakeAssemblyOccurrence(&assembly, &child);
  const tag_t base = FREC_create_feature(child, "Base body");
  const tag_t promoted = FREC_create_feature(assembly, "Promoted body");
  const tag_t feature = FREC_create_feature(assembly, "Promotion");
  // Order matters: a body takes a promotion object only after PROM_make_promotion has given it a
  // base, and that call alone leaves the promotion object null.
  EXPECT_EQ(CodeOf([&] { PROM_set_promotion_object(promoted, feature); }), PROM_ERR_NOT_PROMOTION);
  PROM_make_promotion(promoted, base);
  EXPECT_EQ(PROM__ask_promotion_of_object(promoted), NULL_TAG);
  EXPECT_EQ(CodeOf([&] { PROM_set_promotion_object(promoted, base); }), PROM_ERR_BAD_PROMOTION_OBJECT);
  PROM_set_promotion_object(promoted, feature);
  // Setting the same object again must not write a second record; the count from rm503 below stays
  // at 1.
  PROM_set_promotion_object(promoted, feature);
  EXPECT_EQ(PROM__ask_promotion_of_object(promoted), feature);
  const int companion = RM__record_type_codes[PROM_RECORD_TYPE][1];
  EXPECT_EQ(rm503(&promoted, &companion), 1) << "the body carries the record's back reference, once";

  // Booleaned bodies must be promotions; the transform defaults to the base part's occurrence.
  EXPECT_EQ(CodeOf([&] { PROM_set_booleaned_bodies(promoted, {feature}); }), PROM_ERR_NOT_PROMOTION);
  // A promotion may stand in its own list of booleaned bodies.
  PROM_set_booleaned_bodies(promoted, {promoted});
  EXPECT_EQ(PROM_ask_booleaned_bodies(promoted), std::vector<tag_t>{promoted});
  double matrix[16], expected[16];
  // No transform has been set yet, so this reads the default; it must stay ahead of the
  // PROM_set_transform_of_object call below.
  PROM_ask_transform_of_object(promoted, matrix);
  OCC_ask_transform_of_occurrence(occ, expected);
  for (int i = 0; i < 16; ++i) EXPECT_DOUBLE_EQ(matrix[i], expected[i]) << i;
  // The translation 5, 6, 7 sits at indexes 3, 7 and 11, and the last element is 2 instead of the
  // usual 1. Reading 2.0 back shows that the matrix is not normalised on the way.
  const double given[16] = {1, 0, 0, 5, 0, 1, 0, 6, 0, 0, 1, 7, 0, 0, 0, 2};
  PROM_set_transform_of_object(promoted, given);
  PROM_ask_transform_of_object(promoted, matrix);
  EXPECT_EQ(matrix[15], 2.0);
  // The buffer still holds the given matrix, with 5 at index 3, so reading 0 there proves that the
  // call really wrote the identity.
  PROM_ask_transform_of_object(feature, matrix);
  EXPECT_EQ(matrix[0], 1.0);
  EXPECT_EQ(matrix[3], 0.0) << "the identity for an object that is no promotion";
}

TEST_F(MassCalculationHost, OccurrencesCarryAugmentedDataAndACollaborativeLoadStatus) {
  tag_t assembly = NULL_TAG, child = NULL_TAG;
  const tag_t occ = MakeAssemblyOccurrence(&assembly, &child);
  EXPECT_FALSE(Kora::OCC_part_occurrence::HasAugmentedDataPrototype(occ));
  const tag_t extra = PART_create("augmenting", PART_UNITS_MM);
  Kora::OCC_part_occurrence::SetAugmentedDataPrototype(occ, extra);
  EXPECT_TRUE(Kora::OCC_part_occurrence::HasAugmentedDataPrototype(occ));
  EXPECT_EQ(Kora::OCC_part_occurrence::GetAugmentedDataPart(occ), extra);
  EXPECT_EQ(Kora::OCC_part_occurrence::GetAugmentedDataOccPart(occ), PART_ask_occ_part_of_part(extra));
  EXPECT_EQ(CodeOf([&] { Kora::OCC_part_occurrence::SetAugmentedDataPrototype(occ, occ); }), PART_ERR_NOT_A_PART);
  // The null tag is accepted where an occurrence was refused: it removes the prototype.
  Kora::OCC_part_occurrence::SetAugmentedDataPrototype(occ, NULL_TAG);
  EXPECT_FALSE(Kora::OCC_part_occurrence::HasAugmentedDataPrototype(occ));

  EXPECT_EQ(OCC_ask_cpd_load_status(occ), 0);
  OCC_set_cpd_load_status(occ, OCC_CPD_STATUS_OUTSIDE_SUBSET);
  EXPECT_EQ(OCC_ask_cpd_load_status(occ), OCC_CPD_STATUS_OUTSIDE_SUBSET);
  // With both leading tags null there is nothing to override, and the occurrence comes back
  // unchanged.
  EXPECT_EQ(Kora::Assy::Core::OverrideUtilities::GetPartOccToUseForWeightCalculation(NULL_TAG, NULL_TAG, occ), occ);
}

TEST_F(MassCalculationHost, ReferenceSetNamesComeSortedWithOrWithoutTheBuiltInOnes) {
  // The names are created out of order, so the sorted result below cannot come from the order of
  // creation.
  OCC_create_ref_set(part_, "lightweight");
  OCC_create_ref_set(part_, "MODEL");
  const tag_t other = PART_create("refset_names_other", PART_UNITS_MM);
  OCC_create_ref_set(other, "MODEL");
  OCC_create_ref_set(other, "BODY");
  using Kora::UString;
  // MODEL exists in both parts but is listed once. Capitals sort before small letters, which puts
  // "MODEL" ahead of "lightweight".
  EXPECT_EQ(Kora::Assy::GetSortedRefsetNamesInParts({part_, other}, Kora::Assy::REFSET_NAMES_STORED),
            (std::vector<UString>{UString("BODY"), UString("MODEL"), UString("lightweight")}));
  EXPECT_EQ(Kora::Assy::GetSortedRefsetNamesInParts({part_}, Kora::Assy::REFSET_NAMES_WITH_BUILT_IN),
            (std::vector<UString>{UString("Empty"), UString("Entire Part"), UString("MODEL"), UString("lightweight")}));
  // A mode of 7 yields an empty list, not an error.
  EXPECT_TRUE(Kora::Assy::GetSortedRefsetNamesInParts({part_}, 7).empty());
  EXPECT_TRUE(REFSET_is_name_model_refset_name(part_, "MODEL"));
  EXPECT_FALSE(REFSET_is_name_model_refset_name(part_, "model")) << "the part has no set of that name";
  EXPECT_FALSE(REFSET_is_name_model_refset_name(part_, "lightweight"));
  // The name alone is not enough: a part without a set called MODEL answers false.
  EXPECT_FALSE(REFSET_is_name_model_refset_name(PART_create("no_sets", PART_UNITS_MM), "MODEL"));
}

TEST_F(MassCalculationHost, TheAssemblyDefaultsCarryTheWeightDataAccuracy) {
  CD_assembly_values_s values;
  cdUIgetAssemblyCDvalues(&values);
  EXPECT_EQ(values.weight_data_accuracy, 0.99);
  // The default is given as text and read as a number. The struct is a snapshot, so it has to be
  // filled again to show the new value.
  PMAN_set_builtin("Assemblies_WeightDataAccuracy", "0.995");
  cdUIgetAssemblyCDvalues(&values);
  EXPECT_EQ(values.weight_data_accuracy, 0.995);
  // Puts back the value expected at the start, so that the change does not reach later tests in
  // the same process.
  PMAN_set_builtin("Assemblies_WeightDataAccuracy", "0.99");
}

}  // namespace
}  // namespace masstest
