// The record writers: the attributes, value sources and expressions the new weight management
// publishes on a part (titles, aliases, units in millimetre and inch parts), cache flags, zero
// magnitudes, slots that publish nothing, the computed set of an occurrence, a part being closed,
// transient writes, retitled alias attributes, arrangements and configurations, notifications,
// and the legacy writer's attributes and units.
#include <gtest/gtest.h>
#include <kora/attr.h>
#include <kora/confg.h>
#include <kora/exp.h>
#include <kora/legacy_commons.h>
#include <kora/masspr_record.h>
#include <kora/part_state.h>
#include <kora/part_unit.h>
#include <kora/pman.h>
#include <kora/rm_modified.h>
#include <mass/mass_internal.h>
#include <mass_utils.h>
#include <massprops.h>

#include <string>
#include <vector>

#include "mass_regime.h"
#include "mass_store_support.h"

namespace {

using Kora::MASSPR;
using Kora::Mass::Utils;
using mass_test::Regime;
using namespace mass_store_test;
namespace Unit = Kora::Part::Unit;

// Asks for any type, so an attribute of an unexpected type is still found. The output is
// overwritten even when nothing is found, in which case it receives a default attribute; the
// return value tells the two apart.
bool Find(tag_t holder, const char* title, Kora::Attr::Attr* attr = nullptr) {
  Kora::Attr::Attr found;
  const bool has = Kora::Attr::GetUserAttribute(holder, Kora::Attr::Desc(title, Kora::Attr::AnyType), &found);
  if (attr != nullptr) *attr = found;
  return has;
}

// The number comes in the part's base units, whatever unit UnitOf reports for the same attribute.
// A missing attribute is recorded as a failure with its title, and the test goes on.
double Number(tag_t holder, const char* title) {
  Kora::Attr::Attr a;
  EXPECT_TRUE(Find(holder, title, &a)) << title;
  return a.GetNumber();
}

std::string Text(tag_t holder, const char* title) {
  Kora::Attr::Attr a;
  EXPECT_TRUE(Find(holder, title, &a)) << title;
  return a.GetString().str();
}

// Gives the unit an attribute is shown in, which need not be the one its number is held in. The
// unit type is tested for validity before its name is asked.
std::string UnitOf(tag_t holder, const char* title) {
  Kora::Attr::Attr a;
  EXPECT_TRUE(Find(holder, title, &a)) << title;
  return a.GetUnitType().IsValid() ? Unit::GetName(a.GetUnitType()).str() : "";
}

// Looks the expression up by name in the part, not in the holder as the attribute helpers do. The
// value is in the unit chosen for display, so it can differ from the attribute's number for the
// same quantity.
double Expression(tag_t part, const char* name) {
  const tag_t e = EXP_generic_ask_exp_of_var(part, name);
  EXPECT_NE(e, NULL_TAG) << name;
  double v = 0;
  EXP_kf_ask_value_of_exp(e, &v);
  return v;
}

// For expressions that hold several numbers, such as a point with its three coordinates; the
// caller relies on their order.
std::vector<double> Values(tag_t part, const char* name) {
  std::vector<double> v;
  const tag_t e = EXP_generic_ask_exp_of_var(part, name);
  EXPECT_NE(e, NULL_TAG) << name;
  EXP_ask_values_of_exp(e, &v);
  return v;
}

// Origins that name the computed slot, as the value-source logic leaves a computed part.
void ComputedOrigins(tag_t holder) {
  // The result of the creation can be ignored, because an existing record is handed out as well.
  // The origins need to be written before the store, which reads them to name the value sources.
  MASSPR* r = nullptr;
  MASSPR__create_record(holder, &r);
  OM_set_int(r, MASSPR::m_massOriginAttId, 0);
  OM_set_int(r, MASSPR::m_densityOriginAttId, 0);
  OM_set_int(r, MASSPR::m_volumeOriginAttId, 0);
  OM_set_int(r, MASSPR::m_areaOriginAttId, 0);
  // The centre has an origin for each of its three coordinates and the inertia one for each of its
  // six terms, so all of them have to be set for a quantity to count as computed throughout.
  for (int i = 0; i < 3; ++i) OM_set_int_elem(r, MASSPR::m_gravityCenterOriginAttId, i, 0);
  for (int i = 0; i < 6; ++i) OM_set_int_elem(r, MASSPR::m_inertiaOriginAttId, i, 0);
}

// Follows a single set through all that is published from it: attributes with units and sources,
// derived properties, and expressions. The set is in metres and kilograms, the part in
// millimetres.
TEST(MassRecordWriters, APartPublishesEveryQuantityInItsUnits) {
  mass_test::InProcess(Regime::New, [] {
    PublishEverything();
    const tag_t part = NewRootPart("publish_mm");
    const tag_t holder = Holder(part);
    ComputedOrigins(holder);
    MASSPR_props_s set = Block();
    ASSERT_TRUE(MASSPR_store_values(holder, &set, true));

    // Attributes hold the part's base units (mm, kg, mN) and show the default units (the unit
    // choices' value 0 when the customer defaults name none).
    EXPECT_NEAR(Number(holder, "QV_Density"), 7.8e-6, 1e-15);
    EXPECT_EQ(UnitOf(holder, "QV_Density"), "KilogramPerCubicMeter");
    // The volume of 1e-4 cubic metres is held as 1e5 cubic millimetres, although the unit shown is
    // the cubic metre. The number and the displayed unit have to be read separately.
    EXPECT_NEAR(Number(holder, "QV_Volume"), 1e5, 1e-6);
    EXPECT_EQ(UnitOf(holder, "QV_Volume"), "CubicMeter");
    EXPECT_NEAR(Number(holder, "QV_Mass"), 0.78, 1e-12);
    EXPECT_EQ(UnitOf(holder, "QV_Mass"), "Kilogram");
    // 0.78 kg times 9.80665 gives about 7.64919 N, held as 7649.19 mN. The record has no weight of
    // its own; it follows from the mass.
    EXPECT_NEAR(Number(holder, "QV_Weight"), 0.78 * 9.80665 * 1000, 1e-6);
    EXPECT_EQ(UnitOf(holder, "QV_Weight"), "MilliNewton");
    EXPECT_NEAR(Number(holder, "QV_Area"), 17000, 1e-6);
    EXPECT_EQ(UnitOf(holder, "QV_Area"), "SquareMeter");
    EXPECT_NEAR(Number(holder, "QV_MassPropCenterOfMassY"), 25, 1e-9);
    EXPECT_EQ(UnitOf(holder, "QV_MassPropCenterOfMassY"), "Meter");
    // Turning square metres into square millimetres multiplies by 1e6. The products also change
    // sign when published: mofi[5] = 3e-5 becomes 30 and then -30, mofi[3] = 1e-5 becomes -10.
    EXPECT_NEAR(Number(holder, "QV_MassPropMomentOfInertiaCentroidalZZ"), set.mofi[2] * 1e6, 1e-9);
    EXPECT_NEAR(Number(holder, "QV_MassPropProductOfInertiaCentroidalYZ"), -30, 1e-9) << "-Iyz";
    EXPECT_NEAR(Number(holder, "QV_MassPropProductOfInertiaCentroidalXY"), -10, 1e-9) << "-Ixy";
    for (const char* title :
         {"QV_DensitySource", "QV_MassSource", "QV_WeightSource", "QV_VolumeSource", "QV_AreaSource",
          "QV_MassPropCenterOfMassSource", "QV_MassPropMomentOfInertiaCentroidalSource",
          "QV_MassPropProductOfInertiaCentroidalSource"}) {
      EXPECT_EQ(Text(holder, title), "From Design") << title;
    }
    Kora::Attr::Attr mass;
    Find(holder, "QV_Mass", &mass);
    EXPECT_FALSE(mass.IsCache());
    // The derived properties: first moments, moments, products, principal values, radii.
    EXPECT_NEAR(Number(holder, "QV_MassPropFirstMomentX"), 0.78 * 0.05 * 1000, 1e-9);
    EXPECT_TRUE(Find(holder, "QV_MassPropMomentOfInertiaXX"));
    EXPECT_TRUE(Find(holder, "QV_MassPropMomentOfInertiaSpherical"));
    EXPECT_TRUE(Find(holder, "QV_MassPropProductOfInertiaXY"));
    EXPECT_TRUE(Find(holder, "QV_MassPropPrincipalMomentZ"));
    EXPECT_TRUE(Find(holder, "QV_MassPropRadiiOfGyrationX"));
    EXPECT_TRUE(Find(holder, "QV_MassPropRadiiOfGyrationCentroidalY"));
    EXPECT_TRUE(Find(holder, "QV_MassPropRadiusOfGyrationSpherical"));
    // The principal axes are published as nine separate numbers, one attribute for each pair of
    // letters.
    for (const char* s : {"XX", "XY", "XZ", "YX", "YY", "YZ", "ZX", "ZY", "ZZ"}) {
      EXPECT_TRUE(Find(holder, ("QV_MassPropPrincipalAxis" + std::string(s)).c_str())) << s;
    }
    EXPECT_FALSE(Find(holder, "QV_MassPropFirstMomentSource")) << "derived values carry no source";
    EXPECT_EQ(Text(holder, "QV_ReferenceSet"), "Entire Part");
    EXPECT_EQ(Text(holder, "QV_ComponentGroup"), "AllComponents") << "the root part's component group";

    // Expressions in the default units (the root part's), rounded to the display's places.
    EXPECT_DOUBLE_EQ(Expression(part, "Mass_x"), 0.78);
    // Formulas carry the rounded value as "%g" writes it: six significant digits.
    EXPECT_DOUBLE_EQ(Expression(part, "Weight_x"), 7649.19);
    // The expression shows 0.017 square metres where the attribute holds 17000 square millimetres:
    // expressions take the display unit, attributes the base unit.
    EXPECT_DOUBLE_EQ(Expression(part, "Area_x"), 0.017);
    EXPECT_DOUBLE_EQ(Expression(part, "Density_x"), 7800);
    EXPECT_EQ(Values(part, "Com_x"), (std::vector<double>{0.05, 0.025, 0.01}));
    EXPECT_STREQ(EXP_ask_type_name(EXP_generic_ask_exp_of_var(part, "Com_x")), "Point");
    EXPECT_STREQ(EXP_ask_type_name(EXP_generic_ask_exp_of_var(part, "Moic_x")), "List");
    // The list starts with the yz product, -30, and not with xy, which would be -10. The expected
    // number goes through the same rounding as the published one.
    EXPECT_EQ(Values(part, "Poic_x")[0], Utils::RoundUpValue(-30.0));
    for (const char* n : {"Fmoi_x", "Moi_x", "Mois_x", "Poi_x", "Pmc_x", "Rog_x", "Rogc_x", "Rogs_x"}) {
      EXPECT_NE(EXP_generic_ask_exp_of_var(part, n), NULL_TAG) << n;
    }
    // The three axes do not fit into one expression, so the alias gets a suffix for each of them
    // and no expression bears the plain alias.
    for (const char* n : {"PAxes_xX", "PAxes_xY", "PAxes_xZ"}) {
      EXPECT_STREQ(EXP_ask_type_name(EXP_generic_ask_exp_of_var(part, n)), "Vector") << n;
    }
    EXPECT_EQ(EXP_generic_ask_exp_of_var(part, "PAxes_x"), NULL_TAG);
  });
}

// Keeps the stored number and the displayed unit apart for an inch part: numbers are held in
// pounds and inches, while the customer defaults pick the units shown. For the area the two
// differ.
TEST(MassRecordWriters, AnInchPartKeepsPoundsAndInchesAndShowsTheChosenUnits) {
  mass_test::InProcess(Regime::New, [] {
    PublishEverything();
    PMAN_set_builtin("QV_MassAttributeUnitsMassUnit", "5");     // PoundMass
    PMAN_set_builtin("QV_MassAttributeUnitsLengthUnit", "2");   // Inch
    PMAN_set_builtin("QV_MassAttributeUnitsDensityUnit", "6");  // PoundMassperCubicInch
    PMAN_set_builtin("QV_MassAttributeUnitsForceUnit", "2");    // PoundForce
    PMAN_set_builtin("QV_MassAttributeUnitsAreaUnit", "7");     // out of range: SquareMilliMeter
    const tag_t part = NewRootPart("publish_inch", PART_UNITS_INCH);
    const tag_t holder = Holder(part);
    MASSPR_props_s set = Block();
    ASSERT_TRUE(MASSPR_store_values(holder, &set, true));
    const double lb = 0.45359237;
    const double in = 0.0254;
    // 0.78 kg divided by 0.45359237 is about 1.7196 pounds, and the centre's x of 0.05 m is about
    // 1.9685 inches.
    EXPECT_NEAR(Number(holder, "QV_Mass"), 0.78 / lb, 1e-12);
    EXPECT_EQ(UnitOf(holder, "QV_Mass"), "PoundMass");
    EXPECT_NEAR(Number(holder, "QV_MassPropCenterOfMassX"), 0.05 / in, 1e-12);
    EXPECT_EQ(UnitOf(holder, "QV_MassPropCenterOfMassX"), "Inch");
    // Density needs both factors: the inch cubed to get from cubic metres to cubic inches, then
    // the pound. 7800 becomes about 0.2818.
    EXPECT_NEAR(Number(holder, "QV_Density"), 7800 * in * in * in / lb, 1e-12);
    EXPECT_EQ(UnitOf(holder, "QV_Density"), "PoundMassperCubicInch");
    EXPECT_EQ(UnitOf(holder, "QV_Weight"), "PoundForce");
    EXPECT_NEAR(Number(holder, "QV_Weight"), 0.78 / lb, 1e-9) << "a pound mass weighs a pound force";
    EXPECT_EQ(UnitOf(holder, "QV_Area"), "SquareMilliMeter");
    // Held as about 26.35 square inches although shown in square millimetres. The expression
    // further down takes the shown unit and gives 17000.
    EXPECT_NEAR(Number(holder, "QV_Area"), 0.017 / (in * in), 1e-9);
    EXPECT_DOUBLE_EQ(Expression(part, "Mass_x"), Utils::RoundUpValue(0.78 / lb));
    // No rounding helper is needed here, as 0.017 square metres is a whole number of square
    // millimetres.
    EXPECT_DOUBLE_EQ(Expression(part, "Area_x"), 17000);
    EXPECT_EQ(Values(part, "Com_x")[0], Utils::RoundUpValue(0.05 / in));
  });
}

// The source text comes from two places: the origin in the record names the slot, or the state of
// the quantity speaks for itself. The cache flag of an attribute follows from the state too.
TEST(MassRecordWriters, CacheFlagsAndValueSources) {
  mass_test::InProcess(Regime::New, [] {
    PublishEverything();
    // A customer's title for a user-defined value type becomes the source text of quantities that
    // come from this type, here the volume.
    PMAN_set_builtin("QV_MassUserDefinedType2Title", "Weighed");
    const tag_t part = NewRootPart("sources");
    const tag_t holder = Holder(part);
    MASSPR* r = nullptr;
    MASSPR__create_record(holder, &r);
    OM_set_int(r, MASSPR::m_massOriginAttId, MASSPR_value_asserted);
    OM_set_int(r, MASSPR::m_volumeOriginAttId, MASSPR_value_user_defined_2);
    MASSPR_props_s set = Block(MASSPR_asserted);
    // No origin is set for the density, so its text "Derived" comes from the implied state.
    set.density_state = MASSPR_implied;
    // An inherited area marks its attribute as a cache, while the asserted mass beside it must not
    // be marked.
    set.area_state = MASSPR_inherited;
    ASSERT_TRUE(MASSPR_store_values(holder, &set, true));
    EXPECT_EQ(Text(holder, "QV_MassSource"), "Asserted");
    EXPECT_EQ(Text(holder, "QV_WeightSource"), "Asserted") << "the weight's source is the mass's";
    EXPECT_EQ(Text(holder, "QV_VolumeSource"), "Weighed");
    EXPECT_EQ(Text(holder, "QV_DensitySource"), "Derived");
    Kora::Attr::Attr a;
    Find(holder, "QV_Area", &a);
    EXPECT_TRUE(a.IsCache()) << "an inherited quantity";
    Find(holder, "QV_Mass", &a);
    EXPECT_FALSE(a.IsCache());

    // Removing a cache attribute first marks it out of date; it is gone afterwards.
    MASSPR__remove_part_attribute(holder, "QV_Area", Kora::Attr::Number);
    EXPECT_FALSE(Find(holder, "QV_Area"));
  });
}

TEST(MassRecordWriters, AZeroMassRemovesWhatItPublished) {
  mass_test::InProcess(Regime::New, [] {
    PublishEverything();
    const tag_t part = NewRootPart("zero");
    const tag_t holder = Holder(part);
    MASSPR_props_s set = Block();
    ASSERT_TRUE(MASSPR_store_values(holder, &set, true));
    // This expression refers to Mass_x and so keeps it from being deleted later. Nothing refers to
    // the other published expressions, and those can go.
    const tag_t uses = EXP_create_number_expression(part, "twice=Mass_x*2", {});
    ASSERT_TRUE(Find(holder, "QV_Mass"));
    // The mass is tiny but not exactly zero. The writer treats it as zero and puts a clean 0.0 in
    // the record, which then removes what depends on the mass: the weight, the centre, the inertia
    // and their sources.
    set.mass[0] = 1e-20;
    ASSERT_TRUE(MASSPR_store_values(holder, &set, true));
    EXPECT_EQ(OM_ask_real_elem(Record(holder), MASSPR::massAttId, 0), 0.0);
    for (const char* t : {"QV_Mass", "QV_MassSource", "QV_Weight", "QV_WeightSource", "QV_MassPropCenterOfMassX",
                          "QV_MassPropCenterOfMassSource", "QV_MassPropMomentOfInertiaCentroidalXX",
                          "QV_MassPropFirstMomentX", "QV_MassPropPrincipalAxisXX"}) {
      EXPECT_FALSE(Find(holder, t)) << t;
    }
    EXPECT_TRUE(Find(holder, "QV_Volume")) << "the volume is not zero";
    EXPECT_EQ(EXP_generic_ask_exp_of_var(part, "Weight_x"), NULL_TAG);
    EXPECT_EQ(EXP_generic_ask_exp_of_var(part, "Com_x"), NULL_TAG);
    EXPECT_EQ(EXP_generic_ask_exp_of_var(part, "PAxes_xY"), NULL_TAG);
    // The mass expression is named by another one: the host refuses its deletion.
    const tag_t mass = EXP_generic_ask_exp_of_var(part, "Mass_x");
    ASSERT_NE(mass, NULL_TAG);
    // An expression that cannot be deleted is marked out of date, so its old number is not taken
    // for a current one. The expression that uses it stays valid.
    EXPECT_TRUE(EXP_kf_is_exp_out_of_date(mass));
    EXPECT_TRUE(EXP_is_exp_valid(uses));

    // Writing again rewrites the surviving expression in place.
    set.mass[0] = 1.25;
    ASSERT_TRUE(MASSPR_store_values(holder, &set, true));
    // The same tag proves that the expression was rewritten and not replaced; a new one would
    // leave the reference in the other expression behind. That one now gives 1.25 * 2 = 2.5.
    EXPECT_EQ(EXP_generic_ask_exp_of_var(part, "Mass_x"), mass);
    EXPECT_FALSE(EXP_kf_is_exp_out_of_date(mass));
    EXPECT_DOUBLE_EQ(Expression(part, "twice"), 2.5);
  });
}

// Publishing follows the legacy set and not the slots. No origin names the asserted slot here, so
// the store succeeds, the legacy set stays empty and the holder gets no attribute.
TEST(MassRecordWriters, SlotsOtherThanTheLegacySetPublishNothing) {
  mass_test::InProcess(Regime::New, [] {
    PublishEverything();
    const tag_t holder = Holder(NewRootPart("slot_quiet"));
    MASSPR_props_s set = Block();
    set.value_type = MASSPR_value_asserted;
    ASSERT_TRUE(MASSPR_store_values(holder, &set, true));
    EXPECT_EQ(Kora::Attr::GetUserAttributeCount(holder), 0);
    EXPECT_EQ(OM_ask_real_elem(Record(holder), MASSPR::massAttId, 0), 0.0);
    EXPECT_EQ(OM_ask_int(Record(holder), MASSPR::massstAttId), MASSPR_no_cache);
  });
}

// A computed set stored on an occurrence used to leave its state cached over zero values.
TEST(MassRecordWriters, AComputedSetOnAnOccurrenceKeepsItsValuesWithItsState) {
  mass_test::InProcess(Regime::New, [] {
    ReasonLog updated(MASSPR_REASON_CACHE_UPDATED);
    const tag_t child = NewRootPart("occ_child");
    const tag_t assembly = NewRootPart("occ_assembly");
    const tag_t occ = AddComponents(assembly, child, {{}}).at(0);
    MASSPR_props_s set = Block();
    set.value_type = MASSPR_value_computed;
    // State and values have to travel together into the computed slot. The read below therefore
    // checks the mass, centre and inertia as well as the state, and asks for that slot by its
    // value type.
    ASSERT_TRUE(MASSPR_store_values(occ, &set, true));
    MASSPR_props_s read;
    MASSPR_init_properties(MASSPR_no_cache, &read);
    read.value_type = MASSPR_value_computed;
    ASSERT_EQ(MASSPR_ask_values(occ, &read), MASSPR_fail_none);
    EXPECT_EQ(read.cache_state, MASSPR_cached);
    EXPECT_EQ(read.mass[0], 0.78);
    EXPECT_EQ(read.cofm[1], 0.025);
    EXPECT_EQ(read.mofi[0], set.mofi[0]);
    EXPECT_EQ(read.mass_state, MASSPR_cached);
    // The occurrence store raises a single notice, for the occurrence itself.
    EXPECT_EQ(updated.count(occ), 1);
    EXPECT_EQ(Kora::Attr::GetUserAttributeCount(Holder(child)), 0) << "an occurrence publishes on no part";
  });
}

TEST(MassRecordWriters, APartBeingClosedKeepsItsRecordButNoAttributeChanges) {
  mass_test::InBothRegimes([](Regime) {
    PublishEverything();
    const tag_t part = NewRootPart("closing");
    const tag_t holder = Holder(part);
    MASSPR_props_s set = Block();
    ASSERT_TRUE(MASSPR_store_values(holder, &set, true));
    const int attributes = Kora::Attr::GetUserAttributeCount(holder);
    // Without any published attribute the later comparison of counts would hold trivially.
    ASSERT_GT(attributes, 0);
    const double published = Number(holder, "QV_Mass");
    // The part counts as closing until this object leaves its scope at the end of the body, so
    // everything below runs under that condition.
    Kora::Part::ScopedPartClosing closing(part);
    set.mass[0] = 2.0;
    set.volume[0] = 0.0;  // a removal that must not happen
    ASSERT_TRUE(MASSPR_store_values(holder, &set, true));
    // The record takes the new mass of 2.0 while the attribute keeps the old 0.78. During closing
    // the two may differ, so the record is the one to rely on.
    EXPECT_EQ(OM_ask_real_elem(Record(holder), MASSPR::massAttId, 0), 2.0);
    EXPECT_EQ(Kora::Attr::GetUserAttributeCount(holder), attributes);
    EXPECT_EQ(Number(holder, "QV_Mass"), published);
    // The direct writer obeys the same rule and reports the refusal with false.
    EXPECT_FALSE(MASSPR__set_user_attribute(holder, "QV_Mass", Kora::Attr::Attr::MakeNumber(5.0), Kora::Attr::Number));
  });
}

// Checks that publishing leaves no trace in the part's modified state, first through a store and
// then through the attribute writers one by one, and that the transient mark is put back to what
// it was before.
TEST(MassRecordWriters, PublishingDoesNotMarkThePartModified) {
  mass_test::InBothRegimes([](Regime) {
    PublishEverything();
    const tag_t part = NewRootPart("transient");
    const tag_t holder = Holder(part);
    MASSPR_props_s set = Block();
    ASSERT_TRUE(MASSPR_store_values(holder, &set, true));
    // Forgets the first store, which created the record and the attributes, so that the list below
    // shows the second store alone.
    RM_clear_modified(part);
    set.mass[0] = 0.5;
    // A volume of zero makes the store remove attributes as well, so removals are covered along
    // with rewrites.
    set.volume[0] = 0.0;
    ASSERT_TRUE(MASSPR_store_values(holder, &set, true));
    // The record is the holder's own change; the attributes, expressions and group are no change.
    EXPECT_EQ(RM_ask_modified_entities(part), std::vector<tag_t>{holder});
    EXPECT_FALSE(PART_ask_transient_modification(part));
    RM_clear_modified(part);
    EXPECT_TRUE(MASSPR__set_user_attribute(holder, "QV_Mass", Kora::Attr::Attr::MakeNumber(5.0), Kora::Attr::Number));
    MASSPR__remove_part_attribute(holder, "QV_Area", Kora::Attr::Number);
    MASSPR__set_measure_attribute(holder, "QV_Other", "kg", Unit::MEASURE_MASS, MASSPR_cached, 1.0);
    EXPECT_FALSE(PART_ask_modified(part));
    EXPECT_FALSE(PART_ask_transient_modification(part));
    // A write inside the caller's own transient modification leaves it in place.
    PART_set_transient_modification(part, true);
    // The writer must restore the earlier state of the mark and not simply clear it, or it would
    // end the caller's transient modification too soon.
    MASSPR__set_user_attribute(holder, "QV_Mass", Kora::Attr::Attr::MakeNumber(6.0), Kora::Attr::Number);
    EXPECT_TRUE(PART_ask_transient_modification(part));
    PART_set_transient_modification(part, false);
  });
}

// An attribute that already bears the alias as its title is renamed to the standard title during a
// store. The holder and the occurrence start with one each, of different types.
TEST(MassRecordWriters, AttributesTitledByAnAliasTakeTheTitle) {
  mass_test::InBothRegimes([](Regime) {
    PMAN_set_builtin("QV_MassPartAttributeTitleAlias", "Mass_x");
    PMAN_set_builtin("QV_CreateMassPartAttribute", "1");
    const tag_t child = NewRootPart("retitle_child");
    const tag_t assembly = NewRootPart("retitle_assembly");
    const tag_t occ = AddComponents(assembly, child, {{}}).at(0);
    const tag_t holder = Holder(assembly);
    Kora::Attr::SetUserAttribute(holder, {"Mass_x", Kora::Attr::Number}, Kora::Attr::Attr::MakeNumber(3.0));
    Kora::Attr::SetUserAttribute(occ, {"Mass_x", Kora::Attr::String}, Kora::Attr::Attr::MakeString("old"));
    MASSPR_props_s set = Block();
    ASSERT_TRUE(MASSPR_store_values(holder, &set, true));
    ASSERT_TRUE(MASSPR_store_values(occ, &set, true));
    EXPECT_FALSE(Find(holder, "Mass_x"));
    // On the holder the renamed attribute is then written with the new mass, so 3.0 becomes 0.78.
    EXPECT_NEAR(Number(holder, "QV_Mass"), 0.78, 1e-12);
    EXPECT_FALSE(Find(occ, "Mass_x")) << "every object's alias attributes are retitled";
    // On the occurrence the renaming is all that happens: its text stays "old", because an
    // occurrence store publishes no mass attribute to overwrite it.
    EXPECT_EQ(Text(occ, "QV_Mass"), "old");
  });
}

TEST(MassRecordWriters, ArrangementsAndConfigurations) {
  mass_test::InProcess(Regime::New, [] {
    const tag_t child = NewRootPart("arrangement_child");
    const tag_t assembly = NewRootPart("arrangement_assembly");
    const tag_t occ = AddComponents(assembly, child, {{}}).at(0);
    // The same description serves for arrangements and configurations, so a reader finds either
    // name under one title.
    const Kora::Attr::Desc arrangement("Mass Properties Configuration Context", "QV_Arrangement", Kora::Attr::String);
    MASSPR_props_s set = Block();
    ASSERT_TRUE(MASSPR_store_values(occ, &set, true));
    Kora::Attr::Attr a;
    EXPECT_FALSE(Kora::Attr::GetUserAttribute(occ, arrangement, &a)) << "no arrangement";
    // The arrangement belongs to the child, yet its name is written on the occurrence: the
    // occurrence's store asks the child for its active arrangement. The name appears with the next
    // store.
    CONFG_set_active_arrangement(child, CONFG_create_arrangement(child, "Folded"));
    ASSERT_TRUE(MASSPR_store_values(occ, &set, true));
    ASSERT_TRUE(Kora::Attr::GetUserAttribute(occ, arrangement, &a));
    EXPECT_EQ(a.GetString().str(), "Folded");

    // A configuration works the same way for a part: it is active on the assembly, and its name
    // goes on the assembly's holder.
    CONFG_set_active_configuration(assembly, CONFG_create_configuration(assembly, "Heavy"));
    ASSERT_TRUE(MASSPR_store_values(Holder(assembly), &set, true));
    ASSERT_TRUE(Kora::Attr::GetUserAttribute(Holder(assembly), arrangement, &a));
    EXPECT_EQ(a.GetString().str(), "Heavy");
  });
}

TEST(MassRecordWriters, BothWritersTellTheCacheIsUpdated) {
  mass_test::InBothRegimes([](Regime) {
    ReasonLog updated(MASSPR_REASON_CACHE_UPDATED);
    const tag_t child = NewRootPart("updated_child");
    const tag_t assembly = NewRootPart("updated_assembly");
    const tag_t occ = AddComponents(assembly, child, {{}}).at(0);
    MASSPR_props_s set = Block();
    MASSPR_store_values(Holder(assembly), &set, true);
    MASSPR_store_values(occ, &set, true);
    // Comparing the whole list checks the order and the number of notices together: one for each
    // store, the holder first and the occurrence second, with nothing added for parts around them.
    EXPECT_EQ(updated.tags(), (std::vector<tag_t>{Holder(assembly), occ}));
  });
}

TEST(MassRecordWriters, TheLegacyWriterUsesTheLegacyUnitDefaults) {
  mass_test::InProcess(Regime::Legacy, [] {
    PMAN_set_builtin("QV_CreateWeightPartAttribute", "1");
    PMAN_set_builtin("QV_CreateMassPartAttribute", "0");
    PMAN_set_builtin("QV_CreateDensityPartAttribute", "1");
    PMAN_set_builtin("QV_CreateVolumePartAttribute", "1");
    // The blanks around the N are deliberate. The weight is still shown in Newton below, so the
    // unit text has to be trimmed before it is looked up.
    PMAN_set_builtin("QV_WeightPartAttributeUnits", " N ");
    PMAN_set_builtin("QV_VolumePartAttributeUnits", "no such unit");
    PMAN_set_builtin("QV_DensityPartAttributeUnits", "kg/m^3");
    const tag_t part = NewRootPart("legacy_units");
    const tag_t holder = Holder(part);
    // An attribute that is there keeps its unit.
    Kora::Attr::SetUserAttribute(
        holder, {"QV_Density", Kora::Attr::Number},
        Kora::Attr::Attr::MakeNumber(1.0, Unit::GetTypeWithName(part, "GramPerCubicCentiMeter")));
    // The density attribute exists already in grams per cubic centimetre, so the customer default
    // of kg/m^3 has no effect on it. Its unit stays, but its number 1.0 is replaced by 7.8e-6, in
    // the part's base units of kilograms and cubic millimetres.
    MASSPR_props_s set = Block();
    ASSERT_TRUE(MASSPR_store_values(holder, &set, true));
    EXPECT_EQ(MASSPR_ask_version(part), MASSPR_version_legacy);
    EXPECT_FALSE(Find(holder, "QV_Mass")) << "the mass switch is off";
    EXPECT_NEAR(Number(holder, "QV_Weight"), 0.78 * 9.80665 * 1000, 1e-9) << "base unit of a millimetre part: mN";
    EXPECT_EQ(UnitOf(holder, "QV_Weight"), "Newton");
    EXPECT_EQ(UnitOf(holder, "QV_Volume"), "CubicMilliMeter") << "an unknown unit falls back to the base unit";
    EXPECT_NEAR(Number(holder, "QV_Volume"), 1e5, 1e-6);
    EXPECT_EQ(UnitOf(holder, "QV_Density"), "GramPerCubicCentiMeter");
    EXPECT_NEAR(Number(holder, "QV_Density"), 7.8e-6, 1e-15);
    EXPECT_FALSE(Find(holder, "QV_MassSource")) << "the legacy regime writes no sources";
    EXPECT_EQ(EXP_GROUP_find(part, "Mass Group"), NULL_TAG) << "nor expressions";

    // An out-of-date set keeps no density, area, volume or mass; centre and inertia stay.
    set.cache_state = MASSPR_out_of_date;
    ASSERT_TRUE(MASSPR_store_values(holder, &set, true));
    // With the mass and volume cleared in the record, the attributes published from them go too.
    // The centre and the inertia have states of their own, which are still cached, and keep their
    // values.
    EXPECT_FALSE(Find(holder, "QV_Weight"));
    EXPECT_FALSE(Find(holder, "QV_Volume"));
    EXPECT_EQ(OM_ask_real_elem(Record(holder), MASSPR::massAttId, 0), 0.0);
    EXPECT_EQ(OM_ask_real_elem(Record(holder), MASSPR::cofmAttId, 0), 0.05);
    EXPECT_EQ(OM_ask_int(Record(holder), MASSPR::cofmstAttId), MASSPR_cached);
  });
}

}  // namespace
