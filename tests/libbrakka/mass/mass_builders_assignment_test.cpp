// The mass assignment builder: its validation codes and their order, the value set a commit
// hands to the assignment (products of inertia with the user's sign, inertia only with a centre
// of mass, the value-type slot), loading a stored assignment, and the expressions it owns.
#include <gtest/gtest.h>
#include <kora/exp.h>
#include <kora/part_state.h>
#include <kora/update_log.h>
#include <mass_builders.h>
#include <mass_error.h>
#include <mass_utils.h>
#include <massprops.h>

#include <string>

#include "mass_builders_support.h"
#include "mass_regime.h"
#include "mass_store_support.h"

namespace {

using Kora::Mass::Utils;
using mass_test::Regime;
using namespace mass_builders_test;

AssignmentBuilder* NewAssignment(tag_t part) {
  return NewBuilder<AssignmentBuilder>(JAX_MASS_COLLECTION_create_assignment_builder, part, part);
}

// Builders of a part whose default mass units are kilograms and metres, so that expressions and
// stored sets agree.
tag_t MetrePart(const char* name) {
  KilogramMetreUnits();
  return mass_store_test::NewRootPart(name, PART_UNITS_MM);
}

MASSPR_props_s StoredAssignment(tag_t part, MASSPR_value_type_s type) {
  MASSPR_props_s set;
  MASSPR_init_properties(MASSPR_no_cache, &set);
  set.value_type = type;
  Utils::GetAssignment(part, &set, false);
  return set;
}

TEST(MassAssignmentBuilder, ValidationCodesFollowTheQuantitiesInOrder) {
  mass_test::InProcess(Regime::New, [] {
    const tag_t part = MetrePart("assign_validate");
    struct Case {
      const char* name;
      bool mass, density, volume, area, cofm, inertia;
      const char *mass_value, *density_value, *volume_value, *area_value;
      int code;
    };
    const Case cases[] = {
        {"nothing set", false, false, false, false, false, false, "-1", "-1", "-1", "-1", 0},
        {"negative mass", true, false, false, false, false, false, "-0.5", "0", "0", "0", MASS_ERR_MASS_IS_NEGATIVE},
        {"zero mass is accepted", true, false, false, false, false, false, "0", "0", "0", "0", 0},
        {"zero density", false, true, false, false, false, false, "0", "0", "1", "1", MASS_ERR_DENSITY_IS_ZERO},
        {"negative density", false, true, false, false, false, false, "0", "-2", "1", "1", MASS_ERR_DENSITY_IS_NEGATIVE},
        {"density 1e-20 is zero", false, true, false, false, false, false, "0", "1e-20", "1", "1",
         MASS_ERR_DENSITY_IS_ZERO},
        {"density -1e-20 is zero", false, true, false, false, false, false, "0", "-1e-20", "1", "1",
         MASS_ERR_DENSITY_IS_ZERO},
        {"zero volume", false, false, true, false, false, false, "0", "0", "0", "1", MASS_ERR_VOLUME_IS_ZERO},
        {"the volume comes last and wins", false, true, true, false, false, false, "0", "0", "-1", "1",
         MASS_ERR_VOLUME_IS_NEGATIVE},
        {"mass before area", true, false, false, true, false, false, "-1", "0", "0", "0", MASS_ERR_MASS_IS_NEGATIVE},
        {"zero area", false, false, false, true, false, false, "0", "0", "0", "0", MASS_ERR_AREA_IS_ZERO},
        {"negative area", false, false, false, true, false, false, "0", "0", "0", "-3", MASS_ERR_AREA_IS_NEGATIVE},
        {"inertia needs the centre", false, false, false, false, false, true, "0", "0", "0", "0",
         MASS_ERR_NEED_TO_ASSERT_CENTER_OF_MASS},
        {"inertia with the centre", false, false, false, false, true, true, "0", "0", "0", "0", 0},
        {"unset values are not read", false, false, false, false, false, false, "-7", "0", "-7", "-7", 0},
    };
    AssignmentBuilder* b = NewAssignment(part);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      b->SetMassStatus(c.mass);
      b->SetDensityStatus(c.density);
      b->SetVolumeStatus(c.volume);
      b->SetAreaStatus(c.area);
      b->SetGravityCenterStatus(c.cofm);
      b->SetInertiaStatus(c.inertia);
      SetFormula(b->GetMass(), c.mass_value);
      SetFormula(b->GetDensity(), c.density_value);
      SetFormula(b->GetVolume(), c.volume_value);
      SetFormula(b->GetArea(), c.area_value);
      EXPECT_EQ(b->validate_nothrow(), c.code);
    }
    b->SetMassStatus(true);
    SetFormula(b->GetMass(), "-1");
    EXPECT_EQ(CodeOf([&] { b->validate(); }), MASS_ERR_MASS_IS_NEGATIVE) << "the host framework raises the code";
  });
}

TEST(MassAssignmentBuilder, CommitStoresTheSetInTheChosenSlot) {
  mass_test::InProcess(Regime::New, [] {
    const tag_t part = MetrePart("assign_commit");
    AssignmentBuilder* b = NewAssignment(part);
    ASSERT_EQ(JAX_MASS_ASSIGNMENT_BUILDER_set_ValueType(b, JA_MASS_ASSIGNMENT_BUILDER_ValueTypesUserDefined2), 0);
    b->SetDeriveOption(3);
    b->SetMassStatus(true);
    b->SetAreaStatus(true);
    b->SetGravityCenterStatus(true);
    b->SetInertiaStatus(true);
    SetValue(b->GetMass(), 4.5);
    SetValue(b->GetArea(), 0.25);
    SetValue(b->GetGravityCenterX(), 0.1);
    SetValue(b->GetGravityCenterY(), 0.2);
    SetValue(b->GetGravityCenterZ(), 0.3);
    SetValue(b->GetMomentsInertiaXX(), 1.0);
    SetValue(b->GetMomentsInertiaYY(), 2.0);
    SetValue(b->GetMomentsInertiaZZ(), 3.0);
    SetValue(b->GetProductsInertiaXY(), 2.5);
    SetValue(b->GetProductsInertiaXZ(), -0.5);
    SetValue(b->GetProductsInertiaYZ(), 0.75);
    const int updates = UPDATE_ask_n_updates();
    EXPECT_EQ(b->commit(), 0u);
    EXPECT_EQ(UPDATE_ask_n_updates(), updates + 1);

    const MASSPR_props_s set = StoredAssignment(part, MASSPR_value_user_defined_2);
    EXPECT_EQ(set.cache_state, MASSPR_asserted);
    EXPECT_DOUBLE_EQ(set.mass[0], 4.5);
    EXPECT_EQ(set.density_state, MASSPR_unknown);
    EXPECT_DOUBLE_EQ(set.area[0], 0.25);
    EXPECT_DOUBLE_EQ(set.cofm[2], 0.3);
    EXPECT_EQ(set.mofi_state, MASSPR_asserted);
    EXPECT_DOUBLE_EQ(set.mofi[0], 1.0);
    EXPECT_DOUBLE_EQ(set.mofi[3], -2.5) << "the value set keeps products with the opposite sign";
    EXPECT_DOUBLE_EQ(set.mofi[4], 0.5);
    EXPECT_DOUBLE_EQ(set.mofi[5], -0.75);
    EXPECT_EQ(set.derive_option, 3);
    EXPECT_EQ(StoredAssignment(part, MASSPR_value_asserted).cache_state, MASSPR_no_cache) << "only the chosen slot";

    // Loading it back shows the user's signs again.
    AssignmentBuilder* loaded = NewAssignment(part);
    loaded->SetValueType(JA_MASS_ASSIGNMENT_BUILDER_ValueTypesUserDefined2);
    ASSERT_EQ(JAX_MASS_ASSIGNMENT_BUILDER_GetAssignmentValues(loaded), 0);
    EXPECT_DOUBLE_EQ(ValueOf(loaded->GetProductsInertiaXY()), 2.5);
    EXPECT_DOUBLE_EQ(ValueOf(loaded->GetProductsInertiaYZ()), 0.75);
    EXPECT_DOUBLE_EQ(ValueOf(loaded->GetMass()), 4.5);
    EXPECT_TRUE(loaded->GetInertiaStatus());
    EXPECT_TRUE(loaded->GetAreaStatus());
    EXPECT_FALSE(loaded->GetDensityStatus());
    EXPECT_EQ(loaded->GetMassType(), JA_MASS_ASSIGNMENT_BUILDER_MassTypesMassOnly);
    EXPECT_EQ(loaded->GetDeriveOption(), 3);
  });
}

TEST(MassAssignmentBuilder, InertiaWithoutTheCentreStaysUnknown) {
  mass_test::InProcess(Regime::New, [] {
    const tag_t part = MetrePart("assign_inertia");
    AssignmentBuilder* b = NewAssignment(part);
    b->SetMassStatus(true);
    b->SetInertiaStatus(true);
    SetValue(b->GetMass(), 2.0);
    SetValue(b->GetMomentsInertiaXX(), 5.0);
    MASSPR_props_s set;
    MASSPR_init_properties(MASSPR_no_cache, &set);
    b->PropsToRecord(&set);
    EXPECT_EQ(set.mofi_state, MASSPR_unknown);
    EXPECT_EQ(set.mofi[0], 0.0);
    EXPECT_EQ(set.cofm_state, MASSPR_unknown);
    EXPECT_EQ(set.cache_state, MASSPR_asserted);
    EXPECT_EQ(set.accuracy, 1.0);
    EXPECT_EQ(set.value_type, MASSPR_value_asserted);
  });
}

TEST(MassAssignmentBuilder, NoStatusHandsOnAnEmptySetAndAnUnknownValueTypeTheLegacySlot) {
  mass_test::InProcess(Regime::New, [] {
    const tag_t part = MetrePart("assign_empty");
    AssignmentBuilder* b = NewAssignment(part);
    b->SetValueType(static_cast<JA_MASS_ASSIGNMENT_BUILDER_ValueTypes>(7));
    b->SetDeriveOption(2);
    MASSPR_props_s set;
    MASSPR_init_properties(MASSPR_no_cache, &set);
    b->PropsToRecord(&set);
    EXPECT_EQ(set.value_type, MASSPR_value_legacy);
    EXPECT_EQ(set.derive_option, 2);
    EXPECT_EQ(set.cache_state, MASSPR_no_cache);
    EXPECT_EQ(set.mass_state, MASSPR_no_cache);
    EXPECT_EQ(set.mofi_state, MASSPR_no_cache);
  });
}

TEST(MassAssignmentBuilder, LoadingAMassOnlyAssignmentLeavesDensityAndVolumeAlone) {
  mass_test::InProcess(Regime::New, [] {
    const tag_t part = MetrePart("assign_load_mass_only");
    MASSPR_props_s given;
    MASSPR_init_properties(MASSPR_unknown, &given);
    given.value_type = MASSPR_value_asserted;
    given.cache_state = MASSPR_asserted;
    given.mass_state = MASSPR_asserted;
    given.mass[0] = 3.0;
    unsigned int t = part;
    Utils::SetAssignment(1, &t, &given);

    AssignmentBuilder* b = NewAssignment(part);
    SetFormula(b->GetDensity(), "42");
    SetFormula(b->GetVolume(), "43");
    b->FromRecord();
    EXPECT_EQ(b->GetMassType(), JA_MASS_ASSIGNMENT_BUILDER_MassTypesMassOnly);
    EXPECT_DOUBLE_EQ(ValueOf(b->GetMass()), 3.0);
    EXPECT_EQ(FormulaOf(b->GetDensity()), "42");
    EXPECT_EQ(FormulaOf(b->GetVolume()), "43");
    EXPECT_TRUE(b->GetMassStatus());
    EXPECT_FALSE(b->GetVolumeStatus());

    // Another slot holds no assignment: nothing changes.
    b->SetValueType(JA_MASS_ASSIGNMENT_BUILDER_ValueTypesUserDefined4);
    SetFormula(b->GetMass(), "9");
    b->FromRecord();
    EXPECT_EQ(FormulaOf(b->GetMass()), "9");
  });
}

TEST(MassAssignmentBuilder, ItsExpressionsGoWithIt) {
  mass_test::InProcess(Regime::New, [] {
    const tag_t part = MetrePart("assign_destroy");
    const size_t before = EXP_ask_exps_of_part(part).size();
    AssignmentBuilder* b = NewAssignment(part);
    EXPECT_EQ(EXP_ask_exps_of_part(part).size(), before + 13);
    EXPECT_EQ(FormulaOf(b->GetProductsInertiaYZ()), "0");
    EXPECT_EQ(EXP_ask_unit(b->GetMass()->askTag()), Utils::GetDefaultMassUnit(part));
    EXPECT_EQ(EXP_ask_unit(b->GetMomentsInertiaXX()->askTag()), Utils::GetDefaultInertiaUnit(part));
    const tag_t list = b->GetObjects()->askTag();
    EXPECT_EQ(b->GetObjects()->GetObjects(), std::vector<tag_t>{part});
    OM_delete_object(b);
    EXPECT_EQ(EXP_ask_exps_of_part(part).size(), before);
    UPDATE_do_update();
    EXPECT_EQ(TAG_ask_pointer_of_tag(list), nullptr);
  });
}

}  // namespace
