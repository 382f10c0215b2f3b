// Rolled-up mass attributes: the quantities written on a part with their units, signs and source
// texts, what a stale or partly empty value set leaves behind, and the walks over an occurrence
// with its children and over an occurrence with its parents.
#include <gtest/gtest.h>
#include <kora/assy.h>
#include <kora/attr.h>
#include <kora/exp.h>
#include <kora/occ.h>
#include <kora/part_unit.h>
#include <kora/pman.h>
#include <mass_pman_utils.h>
#include <mass_utils.h>
#include <massprops.h>

#include <string>
#include <vector>

#include "mass_regime.h"
#include "mass_store_support.h"

namespace {

using Kora::Mass::PmanUtils;
using Kora::Mass::Utils;
using mass_test::Regime;
using namespace mass_store_test;
namespace U = Kora::Part::Unit;

const Kora::UString kCategory("Rolled-Up Mass Properties");

// Every rolled-up quantity published as attribute and expression, with the aliases "RU<stem>".
void RollUpEverything() {
  const char* const stems[] = {"Density",
                               "Mass",
                               "Volume",
                               "Area",
                               "CenterOfMass",
                               "FirstMomentsOfInertia",
                               "MomentOfInertia",
                               "MomentOfInertiaCentroidal",
                               "MomentOfInertiaSpherical",
                               "ProductOfInertia",
                               "ProductOfInertiaCentroidal",
                               "PrincipalAxes",
                               "PrincipalMoment",
                               "RadiiOfGyration",
                               "RadiiOfGyrationCentroidal",
                               "RadiusOfGyrationSpherical",
                               "Weight"};
  for (const char* stem : stems) {
    const std::string s = stem;
    PMAN_set_builtin(("QV_Rollup" + s + "AttributeTitleAlias").c_str(), ("RU" + s).c_str());
    PMAN_set_builtin(("QV_CreateRollup" + s + "Attribute").c_str(), "1");
    PMAN_set_builtin(("QV_CreateRollup" + s + "Expression").c_str(), "1");
  }
  PMAN_set_builtin("QV_CreateRollupWeightPartAttribute", "1");
}

// The object's assertion made the value in use of every quantity.
void Assign(tag_t object, MASSPR_props_s set) {
  unsigned int tag = object;
  set.value_type = MASSPR_value_asserted;
  Utils::SetAssignment(1, &tag, &set);
  MASSPR_value_source_s sources{1, 1, 1, 1, {1, 1, 1}, {1, 1, 1, 1, 1, 1}, 0};
  Utils::SetValueSources(1, &tag, &sources);
}

// The rolled-up attribute of a holder, or nothing.
bool Get(tag_t holder, const Kora::UString& title, int type, Kora::Attr::Attr* attr) {
  return Kora::Attr::GetUserAttribute(holder, Kora::Attr::Desc(kCategory, title, type), attr);
}
double Number(tag_t holder, const Kora::UString& title) {
  Kora::Attr::Attr attr;
  EXPECT_TRUE(Get(holder, title, Kora::Attr::Number, &attr)) << title.str();
  return attr.GetNumber();
}
bool HasMass(tag_t holder) {
  Kora::Attr::Attr attr;
  return Get(holder, PmanUtils::RollUpMassAttrTitle(), Kora::Attr::Number, &attr);
}

std::vector<double> Values(tag_t part, const char* name) {
  std::vector<double> values;
  const tag_t expression = EXP_generic_ask_exp_of_var(part, name);
  EXPECT_NE(expression, NULL_TAG) << name;
  if (expression != NULL_TAG) {
    EXPECT_EQ(EXP_ask_values_of_exp(expression, &values), 0) << name;
  }
  return values;
}

// A part in millimetres: lengths in the attributes are in mm, inertia in kg mm^2.
double Base(tag_t part, int measure, double kernel_value) {
  return U::ConvertToBaseType(part, U::GetGemkorType(U::MeasureRef(measure)), kernel_value);
}

TEST(MassRolledUp, APartGetsEveryQuantityWithItsUnitSignAndSource) {
  mass_test::InProcess(Regime::New, [] {
    RollUpEverything();
    const tag_t part = NewRootPart("rolled_part");
    const MASSPR_props_s set = Block(MASSPR_asserted);
    Assign(part, set);
    Utils::AssignRolledUpAttributes(part);
    const tag_t holder = Holder(part);

    EXPECT_DOUBLE_EQ(Number(holder, PmanUtils::RollUpMassAttrTitle()), 0.78);
    EXPECT_DOUBLE_EQ(Number(holder, PmanUtils::RollUpComAttrTitle() + Kora::UString("Y")), 25.0) << "in mm";
    Kora::Attr::Attr source;
    ASSERT_TRUE(Get(holder, PmanUtils::RollUpMassAttrTitle() + Kora::UString("Source"), Kora::Attr::String, &source));
    EXPECT_EQ(source.GetString().str(), "Asserted");
    ASSERT_TRUE(Get(holder, PmanUtils::RollUpWeightAttrTitle() + Kora::UString("Source"), Kora::Attr::String, &source));
    EXPECT_EQ(source.GetString().str(), "Asserted") << "the weight's source is the mass's";

    // Centroidal products are the stored products negated, in the order YZ, XZ, XY; the products
    // about the work axes are the derived values as they are.
    double derived[MASSPR_N_OTHER_PROPS];
    double bounds[MASSPR_N_OTHER_BOUNDS];
    MASSPR_calculate_other_props(&set, derived, bounds);
    const int inertia = U::MEASURE_MOMENT_OF_INERTIA;
    EXPECT_DOUBLE_EQ(Number(holder, PmanUtils::RollUpPoicAttrTitle() + Kora::UString("YZ")),
                     Base(part, inertia, -set.mofi[5]));
    EXPECT_DOUBLE_EQ(Number(holder, PmanUtils::RollUpPoicAttrTitle() + Kora::UString("XY")),
                     Base(part, inertia, -set.mofi[3]));
    EXPECT_DOUBLE_EQ(Number(holder, PmanUtils::RollUpPoiAttrTitle() + Kora::UString("YZ")),
                     Base(part, inertia, derived[16]));
    EXPECT_NE(Base(part, inertia, 1.0), 1.0) << "the inertia values are converted";

    // The principal axes are raw direction components without a unit.
    Kora::Attr::Attr axis;
    ASSERT_TRUE(Get(holder, PmanUtils::RollUpPAxesAttrTitle() + Kora::UString("YZ"), Kora::Attr::Number, &axis));
    EXPECT_EQ(axis.GetNumber(), derived[27]);
    EXPECT_FALSE(axis.GetUnitType().IsValid());
    Kora::Attr::Attr moment;
    ASSERT_TRUE(Get(holder, PmanUtils::RollUpMoisAttrTitle(), Kora::Attr::Number, &moment));
    EXPECT_EQ(moment.GetUnitType(), Utils::GetDefaultInertiaUnit(part));

    // Expressions: the vector of the Y axis holds derived values 25 to 27, rounded; the spherical moment
    // carries the inertia unit and the inertia conversion.
    const std::vector<double> y_axis = Values(part, "RUPrincipalAxesY");
    ASSERT_EQ(y_axis.size(), 3u);
    for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(y_axis[k], Utils::RoundUpValue(derived[25 + k])) << k;
    const tag_t mois = EXP_generic_ask_exp_of_var(part, "RUMomentOfInertiaSpherical");
    ASSERT_NE(mois, NULL_TAG);
    EXPECT_EQ(EXP_ask_unit(mois), Utils::GetDefaultInertiaUnit(part));
    double value = 0.0;
    EXPECT_EQ(EXP_kf_ask_value_of_exp(mois, &value), 0);
    EXPECT_DOUBLE_EQ(value, Utils::RoundUpValue(Utils::ConvertInertiaUnit(derived[15], true)));
    const std::vector<double> products = Values(part, "RUProductOfInertiaCentroidal");
    ASSERT_EQ(products.size(), 3u);
    EXPECT_DOUBLE_EQ(products[0], Utils::RoundUpValue(Utils::ConvertInertiaUnit(-set.mofi[5], true)));
  });
}

TEST(MassRolledUp, StaleOrMissingValuesLeaveTheirQuantitiesOut) {
  mass_test::InProcess(Regime::New, [] {
    RollUpEverything();
    const tag_t part = NewRootPart("rolled_stale");
    const tag_t holder = Holder(part);
    // No mass: neither mass nor weight is written, the density expression is.
    MASSPR_props_s set = Block(MASSPR_asserted);
    set.mass_state = MASSPR_no_cache;
    Assign(part, set);
    Utils::AssignRolledUpAttributes(part);
    EXPECT_FALSE(HasMass(holder));
    Kora::Attr::Attr attr;
    EXPECT_FALSE(Get(holder, PmanUtils::RollUpWeightAttrTitle(), Kora::Attr::Number, &attr));
    EXPECT_EQ(EXP_generic_ask_exp_of_var(part, "RUMass"), NULL_TAG);
    EXPECT_EQ(EXP_generic_ask_exp_of_var(part, "RUWeight"), NULL_TAG);
    EXPECT_NE(EXP_generic_ask_exp_of_var(part, "RUDensity"), NULL_TAG);
    EXPECT_TRUE(Get(holder, PmanUtils::RollUpDensityAttrTitle(), Kora::Attr::Number, &attr));

    // An out-of-date set: everything written before goes, nothing comes back.
    Assign(part, Block(MASSPR_asserted));
    Utils::AssignRolledUpAttributes(part);
    ASSERT_TRUE(HasMass(holder));
    MASSPR_set_cache_state_only(holder, MASSPR_value_legacy, MASSPR_out_of_date);
    Utils::AssignRolledUpAttributes(part);
    EXPECT_FALSE(HasMass(holder));
    EXPECT_FALSE(Get(holder, PmanUtils::RollUpDensityAttrTitle(), Kora::Attr::Number, &attr));
    EXPECT_EQ(EXP_generic_ask_exp_of_var(part, "RUDensity"), NULL_TAG);
    EXPECT_EQ(EXP_generic_ask_exp_of_var(part, "RUPrincipalAxesX"), NULL_TAG);
  });
}

TEST(MassRolledUp, WithEverySwitchOffAnAssignmentOnlyRemoves) {
  mass_test::InProcess(Regime::New, [] {
    const tag_t part = NewRootPart("rolled_off");
    Assign(part, Block(MASSPR_asserted));
    const Kora::Attr::Desc planted(kCategory, PmanUtils::RollUpMassAttrTitle(), Kora::Attr::Number);
    Kora::Attr::SetUserAttribute(Holder(part), planted, Kora::Attr::Attr::MakeNumber(1.0));
    Utils::AssignRolledUpAttributes(part);
    EXPECT_FALSE(HasMass(Holder(part)));
  });
}

// top ── "S" (sub: "A", "B" of leaf) ── and "Side" (leaf): each occurrence holds its own values.
struct Tree {
  Tree() {
    leaf = PART_create("rolled_leaf", PART_UNITS_MM);
    sub = PART_create("rolled_sub", PART_UNITS_MM);
    ASSY_create_component(sub, leaf, "A", nullptr, "");
    ASSY_create_component(sub, leaf, "B", nullptr, "");
    top = NewRootPart("rolled_top");
    ASSY_create_component(top, sub, "S", nullptr, "");
    ASSY_create_component(top, leaf, "Side", nullptr, "");
    root = OCC_ask_root_part_occ(top);
    const std::vector<tag_t> first = OCC_ask_children_of_part_occ(root);
    s = first.at(0);
    side = first.at(1);
    const std::vector<tag_t> second = OCC_ask_children_of_part_occ(s);
    a = second.at(0);
    b = second.at(1);
    for (tag_t object : {top, root, s, side, a, b}) Assign(object, Block(MASSPR_asserted));
  }
  // Which of the occurrences and the top part carry the rolled-up mass.
  std::vector<bool> Carrying() const {
    std::vector<bool> out;
    for (tag_t holder : {root, s, a, b, side, Holder(top)}) out.push_back(HasMass(holder));
    return out;
  }
  void Clear() const {
    for (tag_t object : {root, s, a, b, side, top}) Utils::RemoveRolledUpAttributes(object, true);
  }
  tag_t leaf, sub, top, root, s, side, a, b;
};

TEST(MassRolledUp, TheWalksGoDownFromAnOccurrenceOrUpToTheTop) {
  mass_test::InProcess(Regime::New, [] {
    PMAN_set_builtin("QV_CreateRollupMassAttribute", "1");
    const Tree t;
    ASSERT_EQ(PART_ask_part_of_object(t.a), t.top) << "the occurrences are the top part's";
    using Row = std::vector<bool>;  // root, S, A, B, Side, top part

    // Two levels below the top: the occurrence, its parent, the top occurrence and the part.
    Utils::AssignRolledUpAttributesToPartOccAndParents(t.a);
    EXPECT_EQ(t.Carrying(), (Row{true, true, true, false, false, true}));
    t.Clear();
    Utils::AssignRolledUpAttributesToPartOccAndParents(t.side);
    EXPECT_EQ(t.Carrying(), (Row{true, false, false, false, true, true}));
    t.Clear();

    // From the sub-assembly down: it and everything below it, and the part.
    Utils::AssignRolledUpAttributesToPartOccAndChildren(t.s);
    EXPECT_EQ(t.Carrying(), (Row{false, true, true, true, false, true}));
    t.Clear();
    // A part stands for its root occurrence: the whole tree.
    Utils::AssignRolledUpAttributesToPartOccAndChildren(t.top);
    EXPECT_EQ(t.Carrying(), (Row{true, true, true, true, true, true}));
    t.Clear();
    Utils::AssignRolledUpAttributesToPartOccAndParents(t.top);
    EXPECT_EQ(t.Carrying(), (Row{true, false, false, false, false, true}));
    t.Clear();

    // Nothing for a null tag or an object that stands for no occurrence.
    Utils::AssignRolledUpAttributesToPartOccAndChildren(NULL_TAG);
    Utils::AssignRolledUpAttributesToPartOccAndParents(NULL_TAG);
    Utils::AssignRolledUpAttributesToPartOccAndChildren(Holder(t.top));
    Utils::AssignRolledUpAttributesToPartOccAndParents(Holder(t.top));
    EXPECT_EQ(t.Carrying(), (Row{false, false, false, false, false, false}));
  });
}

}  // namespace
