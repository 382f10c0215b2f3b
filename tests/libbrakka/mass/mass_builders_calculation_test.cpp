// The mass builder frame with the calculation and property options builders, and the mass
// collection's factory functions: the calculation commit end to end (migration, accuracy,
// component group, calculation, rolled-up attributes, update), the options builder's accuracy
// types, journal class names, the null part, and text properties.
#include <gtest/gtest.h>
#include <kora/assy.h>
#include <kora/masspr_record.h>
#include <kora/occ.h>
#include <kora/part_state.h>
#include <kora/attr.h>
#include <kora/part_attribute.h>
#include <kora/pman.h>
#include <kora/refset.h>
#include <kora/sm.h>
#include <kora/update_log.h>
#include <mass/mass_internal.h>
#include <mass_builders.h>
#include <mass_pman_utils.h>
#include <mass_utils.h>
#include <massprops.h>

#include <memory>
#include <string>

#include "mass_builders_support.h"
#include "mass_establish_support.h"
#include "mass_regime.h"
#include "mass_store_support.h"

namespace {

using Kora::MASSPR;
using Kora::Mass::Utils;
using mass_test::Regime;
using namespace mass_builders_test;

// A part with one block of 1 kg (10 cm of water) in its "MODEL" reference set.
tag_t BlockPart(const std::string& name) {
  const tag_t part = mass_est_test::NewPart(name);
  const int body = mass_est_test::KernelBlock(part, 0.1, 0.1, 0.1);
  mass_est_test::SetDensity(body, 4, 1000.0);
  const tag_t solid = mass_est_test::Solid(part, body);
  OCC_add_to_reference_set(OCC_create_ref_set(part, "MODEL"), solid, false);
  return part;
}

bool HasRolledUpMass(tag_t part) {
  Kora::Attr::Attr attr;
  return Kora::Attr::GetUserAttribute(
      PART_ask_part_attribute(part),
      Kora::Attr::Desc(Kora::UString("Rolled-Up Mass Properties"), Kora::Mass::PmanUtils::RollUpMassAttrTitle(),
                       Kora::Attr::Number),
      &attr);
}

// A record as the legacy regime wrote it: version 1, no value sources.
void WriteLegacyRecord(tag_t holder) {
  MASSPR* record = nullptr;
  ASSERT_EQ(MASSPR__create_record(holder, &record), MASSPR_fail_none);
  record = mass_store_test::WritableRecord(holder);
  OM_set_int(record, MASSPR::m_versionAttId, MASSPR_version_legacy);
  OM_set_real(record, MASSPR::accAttId, 0.99);
  OM_set_real_elem(record, MASSPR::massAttId, 0, 0.78);
  OM_set_int(record, MASSPR::ststatAttId, MASSPR_cached);
  OM_set_int(record, MASSPR::massstAttId, MASSPR_cached);
}

std::string Owned(char* text) {
  std::unique_ptr<char, void (*)(void*)> held(text, SM_free);
  return text != nullptr ? std::string(text) : std::string("(null)");
}

TEST(MassCalculationBuilder, CommitCalculatesTheSelectionAndRollsUpTheRoot) {
  mass_test::InProcess(Regime::New, [] {
    mass_est_test::StartKernel();
    PMAN_set_builtin("QV_CreateRollupMassAttribute", "1");
    const tag_t child = BlockPart("calc_builder_child");
    const tag_t assembly = BlockPart("calc_builder_root");
    ASSY_create_component(assembly, child, "C1", nullptr, "");
    ASSY_create_component(assembly, child, "C2", nullptr, "");
    ASSERT_EQ(Kora::Part::Context::GetCoreRootPartTag(), assembly);
    const std::vector<tag_t> occs = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(assembly));
    ASSERT_EQ(occs.size(), 2u);
    WriteLegacyRecord(PART_ask_part_attribute(assembly));
    ASSERT_FALSE(Utils::IsValueSourceUpToDate(assembly));
    Utils::SetAccuracyOption(0.999);

    CalculationBuilder* builder = NewCalculation(assembly, {occs[0], NULL_TAG, occs[1], assembly});
    ASSERT_NE(builder, nullptr);
    EXPECT_EQ(builder->GetObjects()->GetObjects(), (std::vector<tag_t>{occs[0], occs[1], assembly}))
        << "the null tag is left out, the order kept";
    ASSERT_EQ(JAX_MASS_CALCULATION_BUILDER_set_ComponentGroupName(builder, "HEAVY"), 0);
    const int updates = UPDATE_ask_n_updates();

    EXPECT_EQ(builder->commit(), 0u);
    EXPECT_TRUE(Utils::IsValueSourceUpToDate(assembly)) << "the old record was migrated first";
    EXPECT_EQ(MASSPR_ask_cset_name_of_part(assembly).str(), "HEAVY");
    EXPECT_EQ(MASSPR_ask_cache_state_of_part(child, MASSPR_value_computed), MASSPR_cached);
    EXPECT_EQ(MASSPR_ask_cache_state_of_part(assembly, MASSPR_value_computed), MASSPR_cached);
    MASSPR_props_s stored;
    MASSPR_init_properties(MASSPR_no_cache, &stored);
    stored.value_type = MASSPR_value_computed;
    MASSPR_ask_values(PART_ask_part_attribute(child), &stored);
    EXPECT_NEAR(stored.mass[0], 1.0, 1e-6);
    EXPECT_GE(stored.accuracy, 0.999 - 1e-12) << "the accuracy is the process-wide setting";
    const MASSPR* record = mass_store_test::Record(PART_ask_part_attribute(child));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->m_massOrigin, 0) << "the value sources name the computed set";
    EXPECT_TRUE(HasRolledUpMass(assembly));
    EXPECT_EQ(UPDATE_ask_n_updates(), updates + 1);
  });
}

TEST(MassCalculationBuilder, AnAssemblyWithoutBodiesOrReferenceSetsTotalsItsComponents) {
  mass_test::InProcess(Regime::New, [] {
    mass_est_test::StartKernel();
    PMAN_set_builtin("QV_CreateRollupMassAttribute", "1");
    const tag_t child = BlockPart("calc_bare_child");
    const tag_t assembly = mass_est_test::NewPart("calc_bare_root");
    ASSY_create_component(assembly, child, "C1", nullptr, "");
    ASSY_create_component(assembly, child, "C2", nullptr, "");
    const std::vector<tag_t> occs = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(assembly));
    ASSERT_EQ(occs.size(), 2u);
    Utils::SetAccuracyOption(0.999);

    // Nothing of the assembly's own qualifies: it stores the empty reference set and adds no bodies.
    CalculationBuilder* builder = NewCalculation(assembly, {occs[0], occs[1], assembly});
    ASSERT_NE(builder, nullptr);
    EXPECT_EQ(builder->commit(), 0u);
    EXPECT_EQ(MASSPR_ask_ref_set_name_of_part(assembly).str(), "Empty");
    EXPECT_EQ(MASSPR_ask_cache_state_of_part(assembly, MASSPR_value_computed), MASSPR_cached);
    Kora::Attr::Attr rolled;
    ASSERT_TRUE(Kora::Attr::GetUserAttribute(
        PART_ask_part_attribute(assembly),
        Kora::Attr::Desc(Kora::UString("Rolled-Up Mass Properties"), Kora::Mass::PmanUtils::RollUpMassAttrTitle(),
                         Kora::Attr::Number),
        &rolled));
    EXPECT_NEAR(rolled.GetNumber(), 2.0, 1e-6) << "the two components' mass, rolled up";
  });
}

TEST(MassCalculationBuilder, AnEmptySelectionStillNamesTheGroupAndUpdates) {
  mass_test::InProcess(Regime::New, [] {
    PMAN_set_builtin("QV_CreateRollupMassAttribute", "1");
    const tag_t root = mass_store_test::NewRootPart("calc_builder_empty");
    CalculationBuilder* builder = NewCalculation(root, {});
    ASSERT_NE(builder, nullptr);
    EXPECT_EQ(builder->GetObjects()->Size(), 0);
    const Kora::Attr::Desc rolled("Rolled-Up Mass Properties", Kora::Mass::PmanUtils::RollUpMassAttrTitle().c_str(),
                                  Kora::Attr::Number);
    Kora::Attr::SetUserAttribute(PART_ask_part_attribute(root), rolled, Kora::Attr::Attr::MakeNumber(1.0));
    builder->SetComponentGroupName("LIGHT");
    const int updates = UPDATE_ask_n_updates();
    EXPECT_EQ(builder->commit(), 0u);
    EXPECT_EQ(MASSPR_ask_cset_name_of_part(root).str(), "LIGHT");
    EXPECT_TRUE(HasRolledUpMass(root)) << "no rolled-up refresh without objects";
    EXPECT_EQ(UPDATE_ask_n_updates(), updates + 1);
    EXPECT_EQ(builder->validate_nothrow(), 0);
  });
}

TEST(MassCalculationBuilder, ASinglePartLosesItsRolledUpAttributes) {
  mass_test::InProcess(Regime::New, [] {
    mass_est_test::StartKernel();
    PMAN_set_builtin("QV_CreateRollupMassAttribute", "1");
    const tag_t part = BlockPart("calc_builder_single");
    ASSERT_EQ(Kora::Part::Context::GetCoreRootPartTag(), part);
    ASSERT_TRUE(Utils::IsInSinglePart());
    const Kora::Attr::Desc rolled("Rolled-Up Mass Properties", Kora::Mass::PmanUtils::RollUpMassAttrTitle().c_str(),
                                  Kora::Attr::Number);
    Kora::Attr::SetUserAttribute(PART_ask_part_attribute(part), rolled, Kora::Attr::Attr::MakeNumber(5.0));
    ASSERT_TRUE(HasRolledUpMass(part));
    CalculationBuilder* builder = NewCalculation(part, {part});
    EXPECT_EQ(builder->commit(), 0u);
    EXPECT_EQ(MASSPR_ask_cache_state_of_part(part, MASSPR_value_computed), MASSPR_cached);
    EXPECT_FALSE(HasRolledUpMass(part)) << "a part without components carries no rolled-up attributes";
  });
}

// A builder whose group name was never set (or set empty) commits the whole assembly instead of
// handing the store an empty name.
TEST(MassCalculationBuilder, AnUnsetGroupNameCommitsAsAllComponents) {
  mass_test::InProcess(Regime::New, [] {
    const tag_t root = mass_store_test::NewRootPart("calc_builder_unset_group");
    MASSPR_set_cset_name_of_part(root, Kora::UString("HEAVY"));
    CalculationBuilder* calculation = NewCalculation(root, {});
    EXPECT_EQ(calculation->commit(), 0u);
    EXPECT_EQ(MASSPR_ask_cset_name_of_part(root).str(), "AllComponents");

    MASSPR_set_cset_name_of_part(root, Kora::UString("HEAVY"));
    MassPropertyOptionsBuilder* options = Kora::MassJA::MassPropertyOptionsBuilderFactory::Create(
        Kora::OM::TagToTypedPointer<Kora::PART_part>(root, Kora::PART_partClassId));
    ASSERT_EQ(options->GetComponentGroupName().str(), "HEAVY");
    options->SetComponentGroupName("");
    EXPECT_EQ(options->commit(), 0u);
    EXPECT_EQ(MASSPR_ask_cset_name_of_part(root).str(), "AllComponents");
  });
}

TEST(MassCalculationBuilder, TextPropertiesAreCopiesAndEmptyWhenUnset) {
  mass_test::InProcess(Regime::New, [] {
    const tag_t root = mass_store_test::NewRootPart("calc_builder_texts");
    CalculationBuilder* builder = NewCalculation(root, {root});
    EXPECT_EQ(Owned([&] {
                char* text = nullptr;
                JAX_MASS_CALCULATION_BUILDER_get_ComponentGroupName(builder, &text);
                return text;
              }()),
              "")
        << "an allocated empty text when none was set";
    builder->SetComponentGroupName("A");
    builder->SetComponentGroupName("A");
    EXPECT_EQ(builder->GetComponentGroupName().str(), "A");
    // A text of the locale encoding (the test runs in the "C" locale) is kept as UTF-8.
    JAX_MASS_CALCULATION_BUILDER_set_ComponentGroupName(builder, "Gr\xFC"
                                                                 "n");
    EXPECT_EQ(builder->GetComponentGroupName().str(), "Gr\xC3\xBCn");
    builder->SetRootPartType(true);
    EXPECT_TRUE(builder->GetRootPartType());
  });
}

TEST(MassPropertyOptionsBuilder, TheAccuracyTypeIsTheMatchingOrNearestEntry) {
  mass_test::InProcess(Regime::New, [] {
    const tag_t root = mass_store_test::NewRootPart("options_accuracy");
    MASSPR_set_cset_name_of_part(root, Kora::UString("STEEL"));
    struct Case {
      double accuracy;
      int type;
    };
    // Accuracies between or beyond the entries take the nearest one: a setting or customer
    // default there must not make the builder impossible to create.
    const Case cases[] = {{0.999, 2},    {0.9990000000001, 2}, {0.9, 0},   {0.999999, 5},
                          {0.95, 1},     {0.5, 0},             {2.0, 5},   {0.99994, 3}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.accuracy);
      Utils::SetAccuracyOption(c.accuracy);
      tag_t made = NULL_TAG;
      ASSERT_EQ(JAX_MASS_COLLECTION_create_property_options_builder(root, &made), 0);
      auto* builder = BuilderOf<MassPropertyOptionsBuilder>(made);
      ASSERT_NE(builder, nullptr);
      EXPECT_EQ(builder->GetAccuracyType(), c.type);
      EXPECT_EQ(builder->GetComponentGroupName().str(), "STEEL");
      OM_delete_object(builder);
    }
  });
}

TEST(MassPropertyOptionsBuilder, CommitSetsTheAccuracyAndTheRootsGroupAndTellsTheChange) {
  mass_test::InProcess(Regime::New, [] {
    const tag_t root = mass_store_test::NewRootPart("options_commit");
    Utils::SetAccuracyOption(0.99);
    MassPropertyOptionsBuilder* builder = Kora::MassJA::MassPropertyOptionsBuilderFactory::Create(
        Kora::OM::TagToTypedPointer<Kora::PART_part>(root, Kora::PART_partClassId));
    ASSERT_EQ(JAX_MASS_PROPERTY_OPTIONS_BUILDER_set_AccuracyType(builder, JA_MASS_PROPERTY_OPTIONS_BUILDER_AccuracyTypesValue6),
              0);
    ASSERT_EQ(JAX_MASS_PROPERTY_OPTIONS_BUILDER_set_ComponentGroupName(builder, "ALU"), 0);
    mass_store_test::ReasonLog invalidated(MASSPR_REASON_CACHE_INVALIDATED);
    const int updates = UPDATE_ask_n_updates();
    EXPECT_EQ(builder->commit(), 0u);
    EXPECT_DOUBLE_EQ(Utils::GetAccuracyOption(), 0.999999);
    EXPECT_EQ(MASSPR_ask_cset_name_of_part(root).str(), "ALU");
    ASSERT_FALSE(invalidated.tags().empty());
    EXPECT_EQ(invalidated.tags().back(), root) << "the commit ends by telling the root's cached mass is out of date";
    EXPECT_EQ(UPDATE_ask_n_updates(), updates + 1);
  });
}

TEST(MassPropertyOptionsBuilder, AnAccuracyTypeWithoutAnEntryIsRefused) {
  mass_test::InProcess(Regime::New, [] {
    const tag_t root = mass_store_test::NewRootPart("options_refused");
    tag_t made = NULL_TAG;
    ASSERT_EQ(JAX_MASS_COLLECTION_create_property_options_builder(root, &made), 0);
    auto* builder = BuilderOf<MassPropertyOptionsBuilder>(made);
    builder->SetAccuracyType(3);
    for (int type : {6, -1, 100}) {
      SCOPED_TRACE(type);
      EXPECT_EQ(CodeOf([&] { builder->SetAccuracyType(type); }), OM_ERR_INDEX_OUT_OF_RANGE);
      EXPECT_EQ(builder->GetAccuracyType(), 3) << "the type is kept";
    }
    Utils::SetAccuracyOption(0.99);
    builder->commit();
    EXPECT_DOUBLE_EQ(Utils::GetAccuracyOption(), 0.9999);
  });
}

TEST(MassCollection, EachFactoryMakesItsBuilderAndANullPartMakesNone) {
  mass_test::InProcess(Regime::New, [] {
    const tag_t root = mass_store_test::NewRootPart("collection_all");
    using Create = int (*)(tag_t, tag_t, tag_t*);
    struct Case {
      Create create;
      const char* journal_class;
    };
    const Case cases[] = {
        {JAX_MASS_COLLECTION_create_assignment_builder, "QVOpen.Vuvorov.MassAssignmentBuilder"},
        {JAX_MASS_COLLECTION_create_limitation_builder, "QVOpen.Vuvorov.MassLimitationBuilder"},
        {JAX_MASS_COLLECTION_create_export_builder, "QVOpen.Vuvorov.MassExportBuilder"},
        {JAX_MASS_COLLECTION_create_import_builder, "QVOpen.Vuvorov.MassImportBuilder"},
        {JAX_MASS_COLLECTION_create_value_builder, "QVOpen.Vuvorov.MassValueBuilder"},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.journal_class);
      tag_t made = NULL_TAG;
      ASSERT_EQ(c.create(root, root, &made), 0);
      auto* builder = BuilderOf<Kora::JAX_BASE_BUILDER>(made);
      ASSERT_NE(builder, nullptr);
      EXPECT_EQ(builder->ask_owning_part_tag(), root);
      char* first = builder->ask_journal_class_name();
      char* second = builder->ask_journal_class_name();
      EXPECT_STREQ(first, c.journal_class);
      EXPECT_NE(first, second) << "each call answers a new copy";
      SM_free(first);
      SM_free(second);
      EXPECT_EQ(builder->validate_nothrow(), 0) << "a new builder may be committed";

      tag_t untouched = 77;
      EXPECT_EQ(CodeOf([&] { c.create(NULL_TAG, root, &untouched); }), MASS_ERR_PART_IS_NULL);
      EXPECT_EQ(untouched, 77u) << "the raise comes before the result is written";
    }
    tag_t untouched = 77;
    EXPECT_EQ(CodeOf([&] { JAX_MASS_COLLECTION_create_property_options_builder(NULL_TAG, &untouched); }),
              MASS_ERR_PART_IS_NULL);
    EXPECT_EQ(CodeOf([&] { JAX_MASS_COLLECTION_create_calculation_builder(NULL_TAG, 0, nullptr, &untouched); }),
              MASS_ERR_PART_IS_NULL);
    EXPECT_EQ(untouched, 77u);
    char* name = NewCalculation(root, {})->ask_journal_class_name();
    EXPECT_STREQ(name, "QVOpen.Vuvorov.MassCalculationBuilder");
    SM_free(name);
  });
}

}  // namespace
