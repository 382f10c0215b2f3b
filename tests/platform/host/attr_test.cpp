// User attributes: finding by category, title and type (type 100 any type), one attribute per
// title, units (of values and of descriptions) and cache marks, arrays by element, value aliases,
// driving expressions and reference marks, retitling, modified marks and transient
// modifications, undo, and filing with the part (holders that are never filed keep theirs out of
// the file).
#include <kora/attr.h>
#include <kora/exp.h>
#include <kora/part_attribute.h>
#include <kora/part_state.h>
#include <kora/rm_modified.h>

#include "mass_host_support.h"

namespace masstest {
namespace {

using Kora::Attr::Attr;
using Kora::Attr::Desc;
namespace Unit = Kora::Part::Unit;

// Attributes are written to a holder under a description (title, type, and optionally category,
// element and unit type) and read back by another description that may say less. A write returns
// what it changed, or throws with a code when it is refused, whereas a read or a removal that
// finds nothing answers false. Most tests use the holder of the fixture's part; those that file
// the part must ask the reopened part for its own holder, because the old tags belong to the part
// that was saved.
class AttrTest : public MassHostFixture {
 protected:
  tag_t holder() { return PART_ask_part_attribute(part_); }
};

TEST_F(AttrTest, DescriptionsFindByTitleCategoryAndType) {
  const Unit::TypeRef kg = Unit::GetTypeWithName(part_, "Kilogram");
  ASSERT_TRUE(Kora::Attr::SetUserAttribute(holder(), Desc("Mass Props", "QV_Mass", Kora::Attr::Number),
                                           Attr::MakeNumber(2.5, kg))
                  .created);
  // This title begins with the whole of the other one. Titles must match in full, so QV_Mass finds
  // only the mass, and the prefix QV_Mas finds nothing even with any type allowed.
  Kora::Attr::SetUserAttribute(holder(), Desc("QV_MassSource", Kora::Attr::String), Attr::MakeString("From Design"));

  struct Case {
    Desc desc;
    bool found;
  };
  // A description without a category matches an attribute of any category; one that names a
  // category must match it.
  const Case cases[] = {
      {Desc("QV_Mass", Kora::Attr::Number), true},
      {Desc("qv_mass", Kora::Attr::Number), true},                // titles ignore case
      {Desc("QV_Mass", Kora::Attr::AnyType), true},               // type 100: any type
      {Desc("Mass Props", "QV_Mass", Kora::Attr::Number), true},  // its own category
      {Desc("Other", "QV_Mass", Kora::Attr::Number), false},      // another category
      {Desc("QV_Mass", Kora::Attr::String), false},               // another type
      {Desc("QV_MassSource", Kora::Attr::String), true},
      {Desc("QV_Mas", Kora::Attr::AnyType), false},
  };
  for (const Case& c : cases) {
    Attr a;
    EXPECT_EQ(Kora::Attr::GetUserAttribute(holder(), c.desc, &a), c.found)
        << c.desc.GetCategory().str() << "/" << c.desc.GetTitle().str() << "/" << c.desc.GetType();
  }
  Attr mass;
  ASSERT_TRUE(Kora::Attr::GetUserAttribute(holder(), Desc("QV_Mass", Kora::Attr::AnyType), &mass));
  // Any type is only a way of asking: what comes back has the type it was stored with.
  EXPECT_EQ(mass.GetType(), Kora::Attr::Number);
  EXPECT_DOUBLE_EQ(mass.GetNumber(), 2.5);
  EXPECT_EQ(mass.GetUnitType(), kg);
  EXPECT_EQ(Kora::Attr::GetUserAttributeCount(holder()), 2);
  const auto listed = Kora::Attr::ListUserAttributes(holder());
  ASSERT_EQ(listed.size(), 2u);
  // The list keeps the order of creation, so the mass is first and its source second.
  EXPECT_EQ(listed[0].first.GetCategory().str(), "Mass Props");
  EXPECT_EQ(listed[1].second.GetString().str(), "From Design");
}

TEST_F(AttrTest, SettingAgainChangesInPlaceAndReportsWhatChanged) {
  const Desc desc("QV_Volume", Kora::Attr::Number);
  const Unit::TypeRef mm3 = Unit::GetTypeWithName(part_, "CubicMilliMeter");
  EXPECT_TRUE(Kora::Attr::SetUserAttribute(holder(), desc, Attr::MakeNumber(1.0, mm3)).created);
  // The same number in the same unit changes nothing, so none of the result's flags is set.
  EXPECT_FALSE(Kora::Attr::SetUserAttribute(holder(), desc, Attr::MakeNumber(1.0, mm3)).Changed());
  auto result = Kora::Attr::SetUserAttribute(holder(), desc, Attr::MakeNumber(3.0, mm3));
  EXPECT_TRUE(result.value_changed);
  EXPECT_FALSE(result.unit_changed || result.created);
  // The number stays at 3.0 while the unit and the cache mark change, so those two are reported
  // together.
  Attr cached = Attr::MakeNumber(3.0, Unit::GetTypeWithName(part_, "CubicMeter"));
  cached.SetCache(true);
  result = Kora::Attr::SetUserAttribute(holder(), desc, cached);
  EXPECT_TRUE(result.unit_changed);
  EXPECT_TRUE(result.marks_changed);
  // Four writes under one title leave one attribute.
  EXPECT_EQ(Kora::Attr::GetUserAttributeCount(holder()), 1);
  Attr read;
  ASSERT_TRUE(Kora::Attr::GetUserAttribute(holder(), desc, &read));
  EXPECT_TRUE(read.IsCache());
  // The number is kept as given: a change of unit from cubic millimetres to cubic metres does not
  // convert the 3.0.
  EXPECT_EQ(read, cached);
}

// A description of element `index` of the array `title`.
Desc Element(const char* title, int type, int index) {
  Desc desc(title, type);
  desc.SetArray(true);
  desc.SetElementIndex(index);
  return desc;
}

TEST_F(AttrTest, ArraysKeepOneValuePerElement) {
  const Desc colour0 = Element("Colour", Kora::Attr::String, 0);
  const Desc colour1 = Element("Colour", Kora::Attr::String, 1);
  EXPECT_TRUE(Kora::Attr::SetUserAttribute(holder(), colour0, Attr::MakeString("red")).created);
  EXPECT_TRUE(Kora::Attr::SetUserAttribute(holder(), colour1, Attr::MakeString("blue")).created);
  // Without an index in the description, the value's own element index names the element.
  Desc by_value("Colour", Kora::Attr::String);
  by_value.SetArray(true);
  Attr green = Attr::MakeString("green");
  // Element 3 is written while there is no element 2. Arrays may have gaps, so three attributes
  // are counted here, not four.
  green.SetElementIndex(3);
  Kora::Attr::SetUserAttribute(holder(), by_value, green);
  EXPECT_EQ(Kora::Attr::GetUserAttributeCount(holder()), 3);

  Attr a;
  ASSERT_TRUE(Kora::Attr::GetUserAttribute(holder(), colour1, &a));
  EXPECT_EQ(a.GetString().str(), "blue");
  EXPECT_EQ(a.GetElementIndex(), 1);
  ASSERT_TRUE(Kora::Attr::GetUserAttribute(holder(), Desc("colour", Kora::Attr::String), &a));
  EXPECT_EQ(a.GetString().str(), "red") << "the whole array reads as its lowest element";
  // The gap reads as not found, neither as an empty value nor as a neighbouring element.
  EXPECT_FALSE(Kora::Attr::GetUserAttribute(holder(), Element("Colour", Kora::Attr::String, 2), &a));
  Desc full;
  // The description asked with may leave the type open; the one filled in is that of the stored
  // element.
  ASSERT_TRUE(Kora::Attr::GetUserAttributeDesc(holder(), Element("Colour", Kora::Attr::AnyType, 3), &full));
  EXPECT_TRUE(full.IsArray());
  EXPECT_EQ(full.GetElementIndex(), 3);

  // A plain write to the array, an array write to a plain attribute and a negative element are refused.
  Kora::Attr::SetUserAttribute(holder(), Desc("Finish", Kora::Attr::String), Attr::MakeString("matt"));
  // Without the array flag the write names no element, so it is refused rather than put into the
  // lowest one, although a read with the same description is allowed.
  OM_EXPECT_CODE(Kora::Attr::SetUserAttribute(holder(), Desc("Colour", Kora::Attr::String), Attr::MakeString("x")),
                 ATTR_ERR_ARRAY_CONFLICT);
  OM_EXPECT_CODE(
      Kora::Attr::SetUserAttribute(holder(), Element("Finish", Kora::Attr::String, 1), Attr::MakeString("x")),
      ATTR_ERR_ARRAY_CONFLICT);
  Attr before_first = Attr::MakeString("x");
  // The index comes from the value here, as it did for green, so the range check has to cover that
  // way in too.
  before_first.SetElementIndex(-1);
  OM_EXPECT_CODE(Kora::Attr::SetUserAttribute(holder(), by_value, before_first), ATTR_ERR_BAD_ELEMENT);

  // Retitling takes every element along; removing by element takes one, removing the array all.
  EXPECT_TRUE(Kora::Attr::Restricted::EditUserAttributeTitle(holder(), colour1, "Paint"));
  EXPECT_TRUE(Kora::Attr::RemoveUserAttribute(holder(), Element("Paint", Kora::Attr::String, 1)));
  // Colour had elements 0, 1 and 3, which with Finish makes 4. Removing one element leaves 3, and
  // removing the rest of the array leaves only Finish.
  EXPECT_EQ(Kora::Attr::GetUserAttributeCount(holder()), 3);
  // The element index in this description does not narrow the removal: element 3 goes as well.
  EXPECT_TRUE(Kora::Attr::RemoveUserAttributeArray(holder(), Element("Paint", Kora::Attr::String, 0)));
  EXPECT_EQ(Kora::Attr::GetUserAttributeCount(holder()), 1);
}

TEST_F(AttrTest, ValuesKeepTheirAliasExpressionAndReferenceMark) {
  const Desc maker("Maker", Kora::Attr::String);
  Attr value = Attr::MakeString("ACME-7");
  value.SetValueAlias("Acme works");
  value.SetLocalizedValueAlias("Acme Werke");
  value.SetReference(true);
  Kora::Attr::SetUserAttribute(holder(), maker, value);
  Attr read;
  ASSERT_TRUE(Kora::Attr::GetUserAttribute(holder(), maker, &read));
  EXPECT_EQ(read, value);
  // Equality takes in the alias, the localized alias and the reference mark, so writing the same
  // value again is no change.
  EXPECT_FALSE(Kora::Attr::SetUserAttribute(holder(), maker, value).Changed());
  value.SetValueAlias("Acme");
  const auto result = Kora::Attr::SetUserAttribute(holder(), maker, value);
  EXPECT_TRUE(result.value_changed) << "a new alias is a new value as shown";

  // A value driven by an expression reads as the expression's value, in the part's base unit.
  const tag_t length = EXP_create_number_expression(part_, "len=2*3", Unit::GetTypeWithName(part_, "Meter"));
  // The 1.0 is stored beneath the expression. It stays hidden while the expression exists and is
  // read again once the expression is deleted.
  Attr driven = Attr::MakeNumber(1.0);
  driven.SetExpression(length);
  Kora::Attr::SetUserAttribute(holder(), Desc("Length", Kora::Attr::Number), driven);
  ASSERT_TRUE(Kora::Attr::GetUserAttribute(holder(), Desc("Length", Kora::Attr::Number), &read));
  EXPECT_EQ(read.GetExpression(), length);
  // The formula gives 2*3 = 6 metres, which reads as 6000 in millimetres.
  EXPECT_DOUBLE_EQ(read.GetNumber(), 6000.0);
  // The attribute is not written again. Its value is worked out when it is read, so the new
  // formula gives 4 metres, or 4000.
  EXP_set_formula(length, "4");
  ASSERT_TRUE(Kora::Attr::GetUserAttribute(holder(), Desc("Length", Kora::Attr::Number), &read));
  EXPECT_DOUBLE_EQ(read.GetNumber(), 4000.0);
  ASSERT_EQ(EXP_delete_expression(length), 0);
  ASSERT_TRUE(Kora::Attr::GetUserAttribute(holder(), Desc("Length", Kora::Attr::Number), &read));
  EXPECT_DOUBLE_EQ(read.GetNumber(), 1.0) << "without its expression the stored value stands";

  // All of it is filed with the part.
  Kora::Attr::SetUserAttribute(holder(), Element("Colour", Kora::Attr::String, 2), Attr::MakeString("blue"));
  const tag_t reopened = SaveAndReopen(part_);
  ASSERT_NE(reopened, NULL_TAG);
  // The filed attributes are on the reopened part's own holder, so holder() would ask the wrong
  // part.
  const tag_t filed = PART_ask_part_attribute(reopened);
  ASSERT_TRUE(Kora::Attr::GetUserAttribute(filed, maker, &read));
  // This is the second alias, the one written last.
  EXPECT_EQ(read.GetValueAlias().str(), "Acme");
  EXPECT_EQ(read.GetLocalizedValueAlias().str(), "Acme Werke");
  EXPECT_TRUE(read.IsReference());
  ASSERT_TRUE(Kora::Attr::GetUserAttribute(filed, Element("Colour", Kora::Attr::String, 2), &read));
  EXPECT_EQ(read.GetString().str(), "blue");
}

// A Number's unit type on its description: every element of the array has it, a write without
// one keeps it, a change of it is a unit change, and it is undone and filed with the part.
TEST_F(AttrTest, TheDescriptionCarriesTheNumbersUnitType) {
  const Unit::TypeRef metre = Unit::GetTypeWithName(part_, "Meter");
  const Unit::TypeRef inch = Unit::GetTypeWithName(part_, "Inch");
  Desc length = Element("Length", Kora::Attr::Number, 0);
  length.SetUnitType(metre);
  // The value carries no unit of its own; the unit comes from the description alone.
  ASSERT_TRUE(Kora::Attr::SetUserAttribute(holder(), length, Attr::MakeNumber(1000.0)).created);
  Kora::Attr::SetUserAttribute(holder(), Element("Length", Kora::Attr::Number, 1), Attr::MakeNumber(2000.0));
  // The holder is a parameter so that the reopened part can be asked as well. EXPECT is used
  // because a gtest ASSERT returns nothing and so cannot stand in a function that returns a value.
  auto unit_of = [](tag_t h, int element) {
    Desc found;
    EXPECT_TRUE(Kora::Attr::GetUserAttributeDesc(h, Element("Length", Kora::Attr::Number, element), &found));
    EXPECT_EQ(found.GetUnitType().GetContext(), h) << "read in the holder's context";
    return found.GetUnitType();
  };
  EXPECT_EQ(unit_of(holder(), 0), metre);
  EXPECT_EQ(unit_of(holder(), 1), metre) << "a new element takes the array's unit type";
  Attr value;
  ASSERT_TRUE(Kora::Attr::GetUserAttribute(holder(), Element("Length", Kora::Attr::Number, 0), &value));
  // The unit type of the description is not copied into the value, so code that reads only the
  // value sees no unit.
  EXPECT_FALSE(value.GetUnitType().IsValid()) << "the value keeps its own unit";

  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, "units");
  // The unit type is given through element 1, but it belongs to the array's description, so
  // element 0 follows.
  Desc in_inches = Element("Length", Kora::Attr::Number, 1);
  in_inches.SetUnitType(inch);
  const Kora::Attr::AttributeChangeResult result =
      Kora::Attr::SetUserAttribute(holder(), in_inches, Attr::MakeNumber(2000.0));
  EXPECT_TRUE(result.unit_changed);
  // The number 2000.0 is the same as before and is not converted, so only the unit counts as
  // changed.
  EXPECT_FALSE(result.value_changed);
  EXPECT_EQ(unit_of(holder(), 0), inch) << "the whole array";
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  EXPECT_EQ(unit_of(holder(), 0), metre);
  EXPECT_EQ(unit_of(holder(), 1), metre);

  Desc text("Finish", Kora::Attr::String);
  text.SetUnitType(metre);
  // A unit type belongs to a Number. A String is refused whether the unit is on its description,
  // as here, or on its value.
  OM_EXPECT_CODE(Kora::Attr::SetUserAttribute(holder(), text, Attr::MakeString("matt")), ATTR_ERR_BAD_UNIT);

  const tag_t reopened = SaveAndReopen(part_);
  ASSERT_NE(reopened, NULL_TAG);
  // The unit type compares equal to the one obtained before filing, although it is now read in
  // another holder's context.
  EXPECT_EQ(unit_of(PART_ask_part_attribute(reopened), 1), metre);
}

TEST_F(AttrTest, BadInputIsRefusedWithItsCode) {
  // This attribute fixes the title's type as String, so the Number that follows conflicts with it.
  Kora::Attr::SetUserAttribute(holder(), Desc("QV_ComponentGroup", Kora::Attr::String), Attr::MakeString("A"));
  OM_EXPECT_CODE(
      Kora::Attr::SetUserAttribute(holder(), Desc("QV_ComponentGroup", Kora::Attr::Number), Attr::MakeNumber(1.0)),
      ATTR_ERR_TYPE_CONFLICT);
  OM_EXPECT_CODE(Kora::Attr::SetUserAttribute(holder(), Desc("", Kora::Attr::String), Attr::MakeString("A")),
                 ATTR_ERR_BAD_TITLE);
  // No attribute T exists, so the title is free. The refusal comes from the value, a String given
  // for a Number.
  OM_EXPECT_CODE(Kora::Attr::SetUserAttribute(holder(), Desc("T", Kora::Attr::Number), Attr::MakeString("A")),
                 ATTR_ERR_BAD_TYPE);
  Attr with_unit = Attr::MakeString("A");
  with_unit.SetUnitType(Unit::GetTypeWithName(part_, "Kilogram"));
  OM_EXPECT_CODE(Kora::Attr::SetUserAttribute(holder(), Desc("T", Kora::Attr::String), with_unit), ATTR_ERR_BAD_UNIT);
  OM_EXPECT_CODE(Kora::Attr::SetUserAttribute(NULL_TAG, Desc("T", Kora::Attr::String), Attr::MakeString("A")),
                 ATTR_ERR_BAD_HOLDER);
  // A write without a holder throws, but a read without one just answers false, and with no output
  // pointer either.
  EXPECT_FALSE(Kora::Attr::GetUserAttribute(NULL_TAG, Desc("T", Kora::Attr::String), nullptr));
  // Still the one attribute written at the start: a refused write leaves no half-made attribute
  // behind.
  EXPECT_EQ(Kora::Attr::GetUserAttributeCount(holder()), 1);
}

TEST_F(AttrTest, RetitlingKeepsTheValueAndRefusesATitleInUse) {
  Kora::Attr::SetUserAttribute(holder(), Desc("MASS", Kora::Attr::Number), Attr::MakeNumber(4.0));
  Kora::Attr::SetUserAttribute(holder(), Desc("Other", Kora::Attr::Number), Attr::MakeNumber(1.0));
  // The attribute keeps its value and its place in the list and no longer answers to the old
  // title.
  EXPECT_TRUE(Kora::Attr::Restricted::EditUserAttributeTitle(holder(), Desc("MASS", Kora::Attr::AnyType), "QV_Mass"));
  Attr a;
  EXPECT_FALSE(Kora::Attr::GetUserAttribute(holder(), Desc("MASS", Kora::Attr::AnyType), &a));
  ASSERT_TRUE(Kora::Attr::GetUserAttribute(holder(), Desc("QV_Mass", Kora::Attr::Number), &a));
  EXPECT_DOUBLE_EQ(a.GetNumber(), 4.0);
  EXPECT_EQ(Kora::Attr::ListUserAttributes(holder())[0].first.GetTitle().str(), "QV_Mass") << "its place stays";
  // A title that is not there gives false, while a new title already in use throws. The clash is
  // found although qv_mass differs in case from QV_Mass.
  EXPECT_FALSE(Kora::Attr::Restricted::EditUserAttributeTitle(holder(), Desc("NONE", Kora::Attr::AnyType), "X"));
  OM_EXPECT_CODE(
      Kora::Attr::Restricted::EditUserAttributeTitle(holder(), Desc("Other", Kora::Attr::AnyType), "qv_mass"),
      ATTR_ERR_TITLE_IN_USE);
}

TEST_F(AttrTest, ChangesMarkThePartModifiedOutsideTransientModifications) {
  const Desc desc("QV_Area", Kora::Attr::Number);
  {
    // The scope ends at the closing brace, so the modified mark is read after it has closed.
    // Creating, removing and creating again are all covered.
    Kora::Part::ScopedTransientMod scope(part_);
    Kora::Attr::SetUserAttribute(holder(), desc, Attr::MakeNumber(1.0));
    Kora::Attr::RemoveUserAttribute(holder(), desc);
    Kora::Attr::SetUserAttribute(holder(), desc, Attr::MakeNumber(2.0));
  }
  EXPECT_FALSE(PART_ask_modified(part_));
  // This is the same exemption switched by hand. It must be switched off again, or the last write
  // of this test would not mark the part.
  PART_set_transient_modification(part_, true);
  Kora::Attr::SetUserAttribute(holder(), desc, Attr::MakeNumber(3.0));
  PART_set_transient_modification(part_, false);
  EXPECT_FALSE(PART_ask_modified(part_));
  // The value 3.0 was written during the transient modification. An equal write now finds it in
  // place, which shows that such a change is kept and only the mark is withheld.
  Kora::Attr::SetUserAttribute(holder(), desc, Attr::MakeNumber(3.0));
  EXPECT_FALSE(PART_ask_modified(part_)) << "an equal value is no change";
  Kora::Attr::SetUserAttribute(holder(), desc, Attr::MakeNumber(4.0));
  EXPECT_TRUE(PART_ask_modified(part_));
}

TEST_F(AttrTest, UndoRestoresAttributesAsTheyWere) {
  const Desc mass("QV_Mass", Kora::Attr::Number);
  const Desc source("QV_MassSource", Kora::Attr::String);
  // Written before the mark, so this value is what the undo must return to.
  Kora::Attr::SetUserAttribute(holder(), mass, Attr::MakeNumber(1.0));
  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, "attributes");
  Kora::Attr::SetUserAttribute(holder(), mass, Attr::MakeNumber(7.0));
  Kora::Attr::SetUserAttribute(holder(), source, Attr::MakeString("Asserted"));
  // One undo has to reverse a changed value, a new attribute and a new title, after which the mass
  // is found under its first title with 1.0.
  Kora::Attr::Restricted::EditUserAttributeTitle(holder(), mass, "QV_Weight");
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  Attr a;
  ASSERT_TRUE(Kora::Attr::GetUserAttribute(holder(), mass, &a));
  EXPECT_DOUBLE_EQ(a.GetNumber(), 1.0);
  EXPECT_FALSE(Kora::Attr::GetUserAttribute(holder(), source, &a));
  EXPECT_EQ(Kora::Attr::GetUserAttributeCount(holder()), 1);

  Kora::Attr::RemoveUserAttribute(holder(), mass);
  // The same mark is used a second time, so undoing to a mark does not use it up.
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  EXPECT_TRUE(Kora::Attr::GetUserAttribute(holder(), mass, &a)) << "a removed attribute comes back";
}

TEST_F(AttrTest, AttributesAreFiledWithThePartButNotThoseOfOccurrences) {
  tag_t assembly = NULL_TAG;
  tag_t child = NULL_TAG;
  // The call creates both parts and fills in their tags; the occurrence returned stands for the
  // child in the assembly.
  const tag_t occurrence = MakeAssemblyOccurrence(&assembly, &child);
  Kora::Attr::SetUserAttribute(PART_ask_part_attribute(assembly), Desc("Cat", "QV_Mass", Kora::Attr::Number),
                               Attr::MakeNumber(12.5, Unit::GetTypeWithName(assembly, "Kilogram")));
  Attr cached = Attr::MakeString("Derived");
  cached.SetCache(true);
  Kora::Attr::SetUserAttribute(PART_ask_part_attribute(assembly), Desc("QV_MassSource", Kora::Attr::String), cached);
  Kora::Attr::SetUserAttribute(occurrence, Desc("QV_Arrangement", Kora::Attr::String), Attr::MakeString("Open"));
  // The occurrence does hold its attribute in the session, so its absence from the file below is
  // not due to a failed write.
  EXPECT_EQ(Kora::Attr::GetUserAttributeCount(occurrence), 1);

  const tag_t reopened = SaveAndReopen(assembly);
  ASSERT_NE(reopened, NULL_TAG);
  // The holder is looked for among the reopened part's entities by its type, not asked for through
  // the part.
  const tag_t holder = RM_start_type_cycle_in_part(reopened, RM_part_attribute_type);
  EXPECT_EQ(RM_ask_entity_type(holder), RM_part_attribute_type);
  const auto listed = Kora::Attr::ListUserAttributes(holder);
  ASSERT_EQ(listed.size(), 2u);
  int filed = 0;
  for (Kora::OM::Object* o : OM_ask_objects_of_part(reopened)) {
    // Objects are counted by the namespace in their class name. The holder's list alone could not
    // show an attribute object that was filed without its holder; a count of 3 would.
    filed += std::string(OM_ask_class_name(o->askClassId())).starts_with("Kora::Attr::") ? 1 : 0;
  }
  EXPECT_EQ(filed, 2) << "the occurrence's attribute stays behind";
  EXPECT_EQ(listed[0].first.GetCategory().str(), "Cat");
  EXPECT_DOUBLE_EQ(listed[0].second.GetNumber(), 12.5);
  // The unit is compared by name, as read from the reopened part.
  EXPECT_EQ(Unit::GetName(listed[0].second.GetUnitType()).str(), "Kilogram");
  EXPECT_TRUE(listed[1].second.IsCache());
  EXPECT_EQ(listed[1].second.GetString().str(), "Derived");
  // Reading the attributes of a part that was just opened must not mark it as modified.
  EXPECT_FALSE(PART_ask_modified(reopened));
  EXPECT_NO_THROW(OM_check_world());
}

}  // namespace
}  // namespace masstest
