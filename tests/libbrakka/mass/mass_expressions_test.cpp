// Mass expressions: number and three-value expressions written into "Mass Group" and rewritten in
// place, the warning of a failed rewrite, deletion with the group and the refused deletion, the
// out-of-date marks of a group, the mass name set, and the presence and currency tests.
#include <gtest/gtest.h>
#include <kora/attr.h>
#include <kora/error.h>
#include <kora/exp.h>
#include <kora/part.h>
#include <kora/part_state.h>
#include <kora/part_unit.h>
#include <kora/pman.h>
#include <kora/sm.h>
#include <kora/ui_dialogs.h>
#include <mass_expressions.h>

#include <string>
#include <vector>

#include "mass_regime.h"
#include "mass_store_support.h"

namespace {

using mass_test::Regime;
using namespace Kora::Mass::ExpUtils;
namespace Unit = Kora::Part::Unit;

// Copies the tags into a vector before SM_free releases the host's array, so the result stays
// usable after the call. With n at 0 and tags null, the range is empty and so is the vector, which
// means a call that writes nothing reads as a group without members.
std::vector<tag_t> Members(tag_t group) {
  int n = 0;
  tag_t* tags = nullptr;
  EXP_GROUP_ask_expressions(group, &n, &tags);
  std::vector<tag_t> out(tags, tags + n);
  SM_free(tags);
  return out;
}

// Looks the group up by name on each call instead of keeping a tag, so a test can ask again after
// a deletion and compare with NULL_TAG to see whether the group still exists.
tag_t MassGroup(tag_t part) { return EXP_GROUP_find(part, "Mass Group"); }

// Reports a failed read but still returns v, which starts at 0. ASSERT_EQ cannot be used here,
// since it needs a function returning void.
double ValueOf(tag_t expression) {
  double v = 0;
  EXPECT_EQ(EXP_kf_ask_value_of_exp(expression, &v), 0);
  return v;
}

TEST(MassExpressions, ANumberExpressionIsMadeInTheGroupThenRewrittenInPlace) {
  // The body runs inside a lambda, so a failing ASSERT ends only that lambda, while a failing
  // EXPECT lets the remaining checks run.
  mass_test::InProcess(Regime::New, [] {
    const tag_t part = PART_create("exp_number", PART_UNITS_MM);
    const Unit::TypeRef kg = Unit::GetTypeWithName(part, "Kilogram");
    const tag_t made = CreateOrUpdateNumberExpression(part, "Mass_x", 1.5, kg);
    ASSERT_NE(made, NULL_TAG);
    ASSERT_NE(MassGroup(part), NULL_TAG);
    // Comparing the whole vector proves both that the new expression is in the group and that
    // nothing else is.
    EXPECT_EQ(Members(MassGroup(part)), std::vector<tag_t>{made});
    EXPECT_TRUE(EXP_ask_lock(made));
    EXPECT_EQ(ValueOf(made), 1.5);
    EXPECT_EQ(EXP_ask_unit(made), kg);

    // The second call asks for grams on an expression already made in kilograms. The number is
    // written as given, without conversion: 2.5e-7 reads back as 2.5e-7 while the unit remains kg.
    // The tiny value also guards precision, as six fixed decimals would turn it into 0.
    const tag_t again = CreateOrUpdateNumberExpression(part, "Mass_x", 2.5e-7, Unit::GetTypeWithName(part, "Gram"));
    EXPECT_EQ(again, made);
    EXPECT_EQ(ValueOf(made), 2.5e-7);
    EXPECT_EQ(EXP_ask_unit(made), kg) << "the first unit stays";
    EXPECT_TRUE(EXP_ask_lock(made));
    EXPECT_EQ(Members(MassGroup(part)).size(), 1u);

    EXPECT_EQ(CreateOrUpdateNumberExpression(NULL_TAG, "Mass_x", 1.0, kg), NULL_TAG);
    EXPECT_EQ(CreateOrUpdateNumberExpression(part, "", 1.0, kg), NULL_TAG);
    // The guard marks the part as closing until the end of the lambda, so this check has to come
    // last. It uses the new name Volume_x, so it covers the refusal to create, not a rewrite of
    // Mass_x.
    Kora::Part::ScopedPartClosing closing(part);
    EXPECT_EQ(CreateOrUpdateNumberExpression(part, "Volume_x", 1.0, kg), NULL_TAG);
  });
}

TEST(MassExpressions, ThreeValueKindsAndAnUnknownKind) {
  mass_test::InProcess(Regime::New, [] {
    const tag_t part = PART_create("exp_triple", PART_UNITS_MM);
    const tag_t other = PART_create("exp_triple_none", PART_UNITS_MM);
    // 7 is cast to the enum to get a value the function does not handle. A part of its own is used
    // because any successful creation would add the group and spoil the next check.
    EXPECT_EQ(CreateOrUpdateTripleExpression(other, "Odd_x", 1, 2, 3, static_cast<MassExpressionKind>(7)), NULL_TAG);
    EXPECT_EQ(MassGroup(other), NULL_TAG) << "an unknown kind touches nothing";

    CreateOrUpdatePointExpression(part, "Com_x", 0.5, -1.25, 3);
    CreateOrUpdateVectorExpression(part, "Axis_x", 0, 0, 1);
    CreateOrUpdateListExpression(part, "Moic_x", 1e-5, 2, 3);
    // One row per value kind: the name, the type name expected from the host and the three values
    // in order.
    struct Expect {
      const char* name;
      const char* type;
      std::vector<double> values;
    };
    // The return values of the three creations above were ignored, so each expression is found
    // again by name. The values are compared exactly, so 1e-5 must survive the writing without
    // rounding.
    for (const Expect& e : {Expect{"Com_x", "Point", {0.5, -1.25, 3}}, Expect{"Axis_x", "Vector", {0, 0, 1}},
                            Expect{"Moic_x", "List", {1e-5, 2, 3}}}) {
      const tag_t t = EXP_generic_ask_exp_of_var(part, e.name);
      ASSERT_NE(t, NULL_TAG) << e.name;
      EXPECT_STREQ(EXP_ask_type_name(t), e.type);
      std::vector<double> values;
      EXPECT_EQ(EXP_ask_values_of_exp(t, &values), 0);
      EXPECT_EQ(values, e.values);
      EXPECT_TRUE(EXP_ask_lock(t));
    }
    EXPECT_EQ(Members(MassGroup(part)).size(), 3u);
    const tag_t com = EXP_generic_ask_exp_of_var(part, "Com_x");
    // The same unknown kind, now against a name that exists. The answer is NULL_TAG and not the
    // tag of Com_x, unlike a failed rewrite with a known kind, which returns the existing tag.
    EXPECT_EQ(CreateOrUpdateTripleExpression(part, "Com_x", 1, 2, 3, static_cast<MassExpressionKind>(7)), NULL_TAG);
    EXPECT_EQ(EXP_ask_formula(com).str(), "point(0.5,-1.25,3)") << "an unknown kind leaves the expression alone";
    // A known kind rewrites in place: the tag stays com and only the formula changes, so
    // expressions that refer to it keep their target.
    EXPECT_EQ(CreateOrUpdateTripleExpression(part, "Com_x", 1, 2, 3, MassExpressionKind::Point), com);
    EXPECT_EQ(EXP_ask_formula(com).str(), "point(1,2,3)");
  });
}

TEST(MassExpressions, AFailedRewriteWarnsAndGoesOn) {
  mass_test::InProcess(Regime::New, [] {
    const tag_t part = PART_create("exp_warn", PART_UNITS_MM);
    // Com_x is first made as a number, directly through the host, so that the later point rewrite
    // meets an expression of the wrong type.
    const tag_t number = EXP_create_number_expression(part, "Com_x=1", {});
    // Empties the dialog record, so that the count of one below can come only from the next call.
    MT_clear_shown_dialogs();
    // The failed rewrite still returns the existing tag. A caller therefore cannot tell failure
    // from the result; the warning is the sign, and the old value 1 is kept.
    EXPECT_EQ(CreateOrUpdateTripleExpression(part, "Com_x", 1, 2, 3, MassExpressionKind::Point), number);
    ASSERT_EQ(MT_ask_shown_dialogs().size(), 1u);
    const MT_dialog_record_s& d = MT_ask_shown_dialogs()[0];
    EXPECT_EQ(d.kind, MT_DIALOG_WARNING);
    // The three-value path uses this title even for a point, whereas the number path has its own,
    // checked further down. The space after the name in the message is part of the expected text.
    EXPECT_EQ(d.title, "Cannot Create List Expression");
    EXPECT_EQ(d.message, "Unable to create or change expression: Com_x ");
    EXPECT_EQ(ValueOf(number), 1.0);

    // The opposite mismatch: a number written to a point. The record is not cleared in between, so
    // this warning is the second one, at index 1.
    const tag_t point = EXP_create_expression(part, "Point", "Spot=point(0,0,0)");
    EXPECT_EQ(CreateOrUpdateNumberExpression(part, "Spot", 4.0, {}), point);
    ASSERT_EQ(MT_ask_shown_dialogs().size(), 2u);
    EXPECT_EQ(MT_ask_shown_dialogs()[1].title, "Cannot Create Expression");
    EXPECT_EQ(MT_ask_shown_dialogs()[1].message, "Unable to create or change expression: Spot ");
  });
}

TEST(MassExpressions, DeletionTakesTheEmptyGroupAndRespectsReferences) {
  mass_test::InProcess(Regime::New, [] {
    const tag_t part = PART_create("exp_delete", PART_UNITS_MM);
    CreateOrUpdateNumberExpression(part, "Mass_x", 1.0, {});
    DeleteMassExpression(part, "Mass_x");
    EXPECT_EQ(EXP_generic_ask_exp_of_var(part, "Mass_x"), NULL_TAG);
    EXPECT_EQ(MassGroup(part), NULL_TAG) << "its last member took the group";

    // Named by another expression: the host refuses; it stays, out of date.
    const tag_t mass = CreateOrUpdateNumberExpression(part, "Mass_x", 2.0, {});
    CreateOrUpdateNumberExpression(part, "Volume_x", 3.0, {});
    // Made directly through the host, so it is not in the mass group; its formula alone is what
    // keeps Mass_x from being deleted.
    const tag_t twice = EXP_create_number_expression(part, "twice=Mass_x*2", {});
    DeleteMassExpression(part, "Mass_x");
    EXPECT_EQ(EXP_generic_ask_exp_of_var(part, "Mass_x"), mass);
    EXPECT_TRUE(EXP_kf_is_exp_out_of_date(mass));
    // 2.0 * 2 gives 4.0, so the refused deletion left the value of Mass_x intact and its dependent
    // still evaluates.
    EXPECT_EQ(ValueOf(twice), 4.0);

    // An expression in no group is no mass expression to delete.
    const tag_t loose = EXP_create_number_expression(part, "Area_x=5", {});
    // The mass group still exists here, with Volume_x in it, so what protects Area_x is that it is
    // not a member, not that the group is absent.
    DeleteMassExpression(part, "Area_x");
    EXPECT_EQ(EXP_generic_ask_exp_of_var(part, "Area_x"), loose);

    // An expression also in a group of the user's is deleted once, and both groups let it go.
    const tag_t volume = EXP_generic_ask_exp_of_var(part, "Volume_x");
    const tag_t mine = EXP_GROUP_create(part, "Mine");
    EXP_GROUP_add_expressions(mine, 1, &loose);
    EXP_GROUP_add_expressions(mine, 1, &volume);
    DeleteMassExpression(part, "Volume_x");
    EXPECT_EQ(EXP_generic_ask_exp_of_var(part, "Volume_x"), NULL_TAG);
    // Only Area_x is left in the user's group: the deleted tag must not linger there, and the
    // other member must not be touched.
    EXPECT_EQ(Members(mine), std::vector<tag_t>{loose});
  });
}

TEST(MassExpressions, ClearingTheGroupMarksOrDeletesOnlyMassExpressions) {
  mass_test::InProcess(Regime::New, [] {
    // The aliases decide which names count as mass expressions, so they are set before anything is
    // created or cleared.
    PMAN_set_builtin("QV_MassPartAttributeTitleAlias", "Mass_x");
    PMAN_set_builtin("QV_VolumePartAttributeTitleAlias", "Volume_x");
    const tag_t part = PART_create("exp_clear", PART_UNITS_MM);
    const tag_t mass = CreateOrUpdateNumberExpression(part, "MASS_X", 1.0, {});  // names match without case
    const tag_t volume = CreateOrUpdateNumberExpression(part, "Volume_x", 2.0, {});
    // Made by the same function and thus in the same group, but its name matches no alias. It
    // shows that clearing goes by name and not by membership alone.
    const tag_t user = CreateOrUpdateNumberExpression(part, "Mine", 3.0, {});
    const tag_t uses = EXP_create_number_expression(part, "uses=Volume_x", {});
    ClearMassExpressionGroup(part, false);
    EXPECT_TRUE(EXP_kf_is_exp_out_of_date(mass));
    EXPECT_TRUE(EXP_kf_is_exp_out_of_date(volume));
    EXPECT_FALSE(EXP_kf_is_exp_out_of_date(user));

    // Removes the mark left by the first pass; otherwise the check after the second pass would
    // succeed even if the refused deletion marked nothing.
    EXP_kf_set_exp_out_of_date(volume, false);
    ClearMassExpressionGroup(part, true);
    // The tag of a deleted expression can no longer be read for a value, so the test asks only
    // whether it is still valid.
    EXPECT_FALSE(EXP_is_exp_valid(mass));
    EXPECT_TRUE(EXP_is_exp_valid(volume)) << "named by another expression";
    EXPECT_TRUE(EXP_kf_is_exp_out_of_date(volume));
    EXPECT_TRUE(EXP_is_exp_valid(user));
    EXPECT_TRUE(EXP_is_exp_valid(uses));
    ClearMassExpressionGroup(NULL_TAG, true);  // reported, nothing else
  });
}

TEST(MassExpressions, TheMassNameSet) {
  mass_test::InProcess(Regime::New, [] {
    PMAN_set_builtin("QV_PrincipalAxesPartAttributeTitleAlias", "Axes");
    PMAN_set_builtin("QV_RadiusOfGyrationSphericalPartAttributeTitleAlias", "Rogs");
    PMAN_set_builtin("QV_RollupMassAttributeTitleAlias", "TotalMass");
    PMAN_set_builtin("QV_RollupPrincipalAxesAttributeTitleAlias", "TotalAxes");
    // A principal axes alias stands for three names, the alias plus X, Y or Z, while the other
    // aliases match whole. With "Axes" set, "axesz" matches as Axes + Z, ignoring case.
    for (const char* name : {"AxesX", "axesz", "Rogs", "TOTALMASS", "TotalAxesY"}) {
      EXPECT_TRUE(IsMassExpressionName(name)) << name;
    }
    // The bare axes aliases are not names themselves, and a longer name that merely begins with an
    // alias, such as "Rogs2", does not match.
    for (const char* name : {"Axes", "TotalAxes", "Mass", "", "Rogs2"})
      EXPECT_FALSE(IsMassExpressionName(name)) << name;
  });
}

TEST(MassExpressions, OutOfDateMarksOfBothLevels) {
  mass_test::InProcess(Regime::New, [] {
    PMAN_set_builtin("QV_DensityPartAttributeTitleAlias", "Density_x");
    PMAN_set_builtin("QV_PrincipalAxesPartAttributeTitleAlias", "Axes");
    PMAN_set_builtin("QV_RollupMassAttributeTitleAlias", "TotalMass");
    const tag_t part = PART_create("exp_marks", PART_UNITS_MM);
    const tag_t density = CreateOrUpdateNumberExpression(part, "Density_x", 1.0, {});
    // Created directly and never put in the mass group, yet marked below: marking finds
    // expressions by name, unlike deletion, which asks for group membership.
    const tag_t axis = EXP_create_expression(part, "Vector", "AxesY=vector(0,1,0)");
    const tag_t total = CreateOrUpdateNumberExpression(part, "TotalMass", 1.0, {});
    // This call covers the part level only and must leave TotalMass alone; the wider call after it
    // reaches both levels.
    MarkPartMassExpressionsOutOfDate(part, true);
    EXPECT_TRUE(EXP_kf_is_exp_out_of_date(density));
    EXPECT_TRUE(EXP_kf_is_exp_out_of_date(axis));
    EXPECT_FALSE(EXP_kf_is_exp_out_of_date(total));
    MarkMassExpressionsOutOfDate(part, true);
    EXPECT_TRUE(EXP_kf_is_exp_out_of_date(total));
    // TotalMass is marked at this point, but the rolled-up query counts an expression only when
    // its creation is switched on, and this test never sets that switch.
    EXPECT_FALSE(IsAnyRolledUpExpressionOutOfDate(part)) << "its switch is off";
    MarkMassExpressionsOutOfDate(part, false);
    EXPECT_FALSE(EXP_kf_is_exp_out_of_date(density));
    EXPECT_FALSE(EXP_kf_is_exp_out_of_date(total));
  });
}

TEST(MassExpressions, MissingAttributesAndExpressions) {
  mass_test::InProcess(Regime::New, [] {
    // The Create settings choose what is required, and the aliases give the expression names to
    // look for. Mass and centre of mass are required as attributes; mass and principal axes as
    // expressions.
    PMAN_set_builtin("QV_CreateMassPartAttribute", "1");
    PMAN_set_builtin("QV_CreateCenterOfMassPartAttribute", "1");
    PMAN_set_builtin("QV_CreateMassPartExpression", "1");
    PMAN_set_builtin("QV_MassPartAttributeTitleAlias", "Mass_x");
    PMAN_set_builtin("QV_CreatePrincipalAxesPartExpression", "1");
    PMAN_set_builtin("QV_PrincipalAxesPartAttributeTitleAlias", "Axes");
    const tag_t part = PART_create("exp_missing", PART_UNITS_MM);
    const tag_t holder = mass_store_test::Holder(part);
    EXPECT_FALSE(IsAnyMassAttributeMissing(part)) << "the check is off";
    EXPECT_FALSE(IsAnyMassExpressionMissing(part));
    // The switch takes no part, so it is not tied to this one; the test turns it off again at the
    // end.
    SetMissingMassCheckActive(true);
    EXPECT_TRUE(IsMissingMassCheckActive());
    EXPECT_TRUE(IsAnyMassAttributeMissing(part));
    // One value serves for all the attributes because the check looks at presence, not at numbers.
    const auto number = Kora::Attr::Attr::MakeNumber(1.0);
    Kora::Attr::SetUserAttribute(holder, {"QV_Mass", Kora::Attr::Number}, number);
    Kora::Attr::SetUserAttribute(holder, {"QV_MassPropCenterOfMassX", Kora::Attr::Number}, number);
    Kora::Attr::SetUserAttribute(holder, {"QV_MassPropCenterOfMassY", Kora::Attr::Number}, number);
    // The centre of mass is stored as three attributes, and with X and Y present the missing Z
    // alone keeps the answer true.
    EXPECT_TRUE(IsAnyMassAttributeMissing(part)) << "the centre's Z";
    Kora::Attr::SetUserAttribute(holder, {"QV_MassPropCenterOfMassZ", Kora::Attr::Number}, number);
    EXPECT_FALSE(IsAnyMassAttributeMissing(part));

    EXPECT_TRUE(IsAnyMassExpressionMissing(part));
    CreateOrUpdateNumberExpression(part, "Mass_x", 1.0, {});
    EXP_create_expression(part, "Vector", "Axes=vector(1,0,0)");  // the alias alone counts for nothing
    EXP_create_expression(part, "Vector", "AxesX=vector(1,0,0)");
    EXP_create_expression(part, "Vector", "AxesY=vector(0,1,0)");
    // Mass_x and two of the three axes exist, so one absent axis is enough to report a missing
    // expression.
    EXPECT_TRUE(IsAnyMassExpressionMissing(part));
    EXP_create_expression(part, "Vector", "AxesZ=vector(0,0,1)");
    EXPECT_FALSE(IsAnyMassExpressionMissing(part));

    const tag_t empty = PART_create("exp_missing_closing", PART_UNITS_MM);
    {
      Kora::Part::ScopedPartClosing closing(empty);
      EXPECT_FALSE(IsAnyMassAttributeMissing(empty)) << "a closing part counts as complete";
      EXPECT_FALSE(IsAnyMassExpressionMissing(empty));
    }
    EXPECT_TRUE(IsAnyMassAttributeMissing(empty));
    EXPECT_FALSE(HasMassUserAttribute(NULL_TAG, "QV_Mass"));
    EXPECT_FALSE(HasExpressionNamed(NULL_TAG, "Mass_x"));
    SetMissingMassCheckActive(false);
  });
}

TEST(MassExpressions, RolledUpAttributesAgainstAValueSet) {
  mass_test::InProcess(Regime::New, [] {
    PMAN_set_builtin("QV_CreateRollupMassAttribute", "1");
    PMAN_set_builtin("QV_CreateRollupProductOfInertiaCentroidalAttribute", "1");
    PMAN_set_builtin("QV_CreateRollupMassExpression", "1");
    PMAN_set_builtin("QV_RollupMassAttributeTitleAlias", "TotalMass");
    const tag_t part = PART_create("exp_rolled_up", PART_UNITS_INCH);
    const tag_t holder = mass_store_test::Holder(part);
    MASSPR_props_s set = mass_store_test::Block();
    // The switches are on but nothing is stored yet. Absence is left to the missing check; this
    // comparison looks only at attributes that exist.
    EXPECT_FALSE(RolledUpAttributesDiffer(part, set)) << "absent attributes are not compared";

    // The inch part keeps pounds and pound-inches squared.
    const auto base = [&](int measure, double kernel_value) {
      // Converts a kernel value to the part's own base unit for that measure, the form in which
      // the attributes are stored. For example, a mass of 0.78 kg becomes about 1.7196 lb in this
      // inch part.
      return Unit::ConvertToBaseType(part, Unit::GetGemkorType(Unit::MeasureRef(measure)), kernel_value);
    };
    EXPECT_NEAR(base(Unit::MEASURE_MASS, 0.78), 0.78 / 0.45359237, 1e-12);
    const Kora::Attr::Desc mass("Rolled-Up Mass Properties", "QV_MassPropRollupMass", Kora::Attr::Number);
    Kora::Attr::SetUserAttribute(holder, mass, Kora::Attr::Attr::MakeNumber(base(Unit::MEASURE_MASS, 0.78)));
    const char* suffixes[3] = {"YZ", "XZ", "XY"};
    // The order runs against the indices: YZ pairs with mofi[5], XZ with mofi[4] and XY with
    // mofi[3]. Each is negated, because the attribute holds the product with the opposite sign to
    // the set.
    const double products[3] = {-set.mofi[5], -set.mofi[4], -set.mofi[3]};
    for (int i = 0; i < 3; ++i) {
      const Kora::Attr::Desc d("Rolled-Up Mass Properties",
                               std::string("QV_MassPropRollupProductOfInertiaCentroidal") + suffixes[i],
                               Kora::Attr::Number);
      Kora::Attr::SetUserAttribute(holder, d,
                                   Kora::Attr::Attr::MakeNumber(base(Unit::MEASURE_MOMENT_OF_INERTIA, products[i])));
    }
    EXPECT_FALSE(RolledUpAttributesDiffer(part, set)) << "the negated products count as equal";
    // Flipping one product in the set, with the attributes untouched, must count as a difference.
    // So the comparison expects exactly the negated sign and does not merely compare magnitudes.
    set.mofi[5] = -set.mofi[5];
    EXPECT_TRUE(RolledUpAttributesDiffer(part, set));
    // Restores the products first, so that the changed mass is the only difference left to find.
    set = mass_store_test::Block();
    set.mass[0] = 0.79;
    EXPECT_TRUE(RolledUpAttributesDiffer(part, set));

    const tag_t total = CreateOrUpdateNumberExpression(part, "TotalMass", 1.0, {});
    // The expression exists and its switch is on, but it is fresh, so the answer changes only once
    // the mark is set.
    EXPECT_FALSE(IsAnyRolledUpExpressionOutOfDate(part));
    EXP_kf_set_exp_out_of_date(total, true);
    EXPECT_TRUE(IsAnyRolledUpExpressionOutOfDate(part));
  });
}

}  // namespace
