// The attribute properties builder classes through their entry points: the journal records,
// defaults a new builder gets without a record, the attribute objects kept distinct and in order,
// no builder handed on for a tag of none, units by name, replay, and the property owners.
#include <ja_attribute_properties_builder.h>
#include <ja_attribute_templates_builder.h>
#include <ja_result_codes.h>
#include <ja_date_builders.h>
#include <ja_effectivity_builders.h>
#include <ja_pdm_attribute_properties_builders.h>
#include <kora/dm_effectivity.h>
#include <kora/part_attribute.h>
#include <kora/sm.h>

#include "builder_bindings_support.h"

namespace bindings_test {
namespace {

using namespace Kora::Automation;

using Kora::JAM::Journal;
using Kora::Vuvorov::AttributePropertiesBuilderFactory;
using B = Kora::Vuvorov::AttributePropertiesBuilder;

class AttributePropertiesBindings : public BindingFixture {
 protected:
  // A new builder as a creator method hands it out: initialised with its defaults.
  B* NewBuilder() {
    // Created with no objects; Create alone doesn't give the defaults, the initialising call below
    // does.
    B* b = AttributePropertiesBuilderFactory::Create(part(), 0, nullptr, 0);
    Kora::JAM::InitialiseBuilder(b->askTag(), true);
    return b;
  }
};

TEST_F(AttributePropertiesBindings, ANewBuilderHasItsDefaultsAndNoRecordOfThem) {
  B* b = NewBuilder();
  // This has to come before the getters, since they are journalled too and would leave records of
  // their own.
  EXPECT_TRUE(Journal::Records().empty());
  JA_DataTypeOptions type{};
  // The variables start with values other than the defaults, so a getter that wrote nothing would
  // be noticed.
  JA_BooleanValueOptions boolean = JA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_BooleanValueOptions_True;
  int integer = 5;
  double number = 5.0;
  ASSERT_EQ(XJA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_get_DataType(b, &type), 0);
  ASSERT_EQ(XJA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_get_BooleanValue(b, &boolean), 0);
  ASSERT_EQ(XJA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_get_IntegerValue(b, &integer), 0);
  ASSERT_EQ(XJA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_get_NumberValue(b, &number), 0);
  EXPECT_EQ(type, JA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_DataTypeOptions_String);
  EXPECT_EQ(boolean, JA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_BooleanValueOptions_False);
  EXPECT_EQ(integer, 0);
  EXPECT_EQ(number, 0.0);
  // The initialising state must be over, or later changes could be taken for part of the set-up.
  EXPECT_FALSE(b->IsInitialising());
}

TEST_F(AttributePropertiesBindings, MembersJournalTheirCalls) {
  B* b = NewBuilder();
  const tag_t tag = b->askTag();
  ASSERT_EQ(XJA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_set_Title(b, "Größe"), 0);
  ASSERT_EQ(XJA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_set_ObjectPicker(
                b, JA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_ObjectOptions_Feature),
            0);
  ASSERT_EQ(XJA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_set_LockOnSave(b, true), 0);
  const tag_t objects[] = {7, 3, 7};
  // The property calls take the builder itself and this method takes its tag, which is why the
  // journal has "this object" for the first and "this tag" for the second.
  ASSERT_EQ(XJA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_SetAttributeObjects(tag, 3, objects), 0);
  Kora::SELECT_OBJECT_list* list = nullptr;
  ASSERT_EQ(XJA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_get_SelectedObjects(b, &list), 0);
  // The number after the class name tells the kind of call: 2 for a property set, 1 for a property
  // read, 0 for a method. The objects are written as they were passed, 7 3 7, although the builder
  // keeps them as 3 and 7.
  EXPECT_EQ(Journal::WriteText(),
            "call \"QVOpen.AttributePropertiesBaseBuilder\" 2 \"Title\"\n"
            "  this object \"this\" \"\" 0 " + T(tag) + "\n"
            "  in string \"title\" \"\" 1 \"Größe\"\n"
            "  arguments_end\n"
            "end 0\n"
            "call \"QVOpen.AttributePropertiesBaseBuilder\" 2 \"ObjectPicker\"\n"
            "  javascript \"SetObjectpicker\"\n"
            "  attributes 1\n"
            "  this object \"this\" \"\" 0 " + T(tag) + "\n"
            "  in enum \"objectpicker\" \"QVOpen.AttributePropertiesBaseBuilder.ObjectOptions\" 0 1 \"Feature\"\n"
            "  arguments_end\n"
            "end 0\n"
            "call \"QVOpen.AttributePropertiesBaseBuilder\" 2 \"LockOnSave\"\n"
            "  javascript \"SetLockonsave\"\n"
            "  this object \"this\" \"\" 0 " + T(tag) + "\n"
            "  in logical \"lockonsave\" \"\" 0 1\n"
            "  arguments_end\n"
            "end 0\n"
            "call \"QVOpen.AttributePropertiesBaseBuilder\" 0 \"SetAttributeObjects\"\n"
            "  this tag \"this\" \"\" 0 " + T(tag) + "\n"
            "  in tag_array \"objects\" \"QVOpen.QVObject\" 0 3 3 7 3 7\n"
            "  arguments_end\n"
            "end 0\n"
            "call \"QVOpen.AttributePropertiesBaseBuilder\" 1 \"SelectedObjects\"\n"
            "  javascript \"GetSelectedobjects\"\n"
            "  this object \"this\" \"\" 0 " + T(tag) + "\n"
            "  result object \"selectedobjects\" \"QVOpen.SelectQVObjectList\" 0 " + T(list) + "\n"
            "  arguments_end\n"
            "end 0\n");
  // The getter hands out the builder's own list and not a copy, so the pointers are equal.
  EXPECT_EQ(list, b->GetSelectedObjects());
  // The journal text is compared before this, as replay runs the calls again.
  ExpectReplayReproducesJournal();
  EXPECT_EQ(b->GetTitle().str(), "Größe");
}

TEST_F(AttributePropertiesBindings, AttributeObjectsAreKeptDistinctAndAscending) {
  B* b = NewBuilder();
  const tag_t tag = b->askTag();
  const tag_t many[] = {9, 8, 1, 4};
  ASSERT_EQ(XJA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_SetAttributeObjects(tag, 4, many), 0);
  const tag_t objects[] = {7, 3, 7};
  // A second call replaces the objects of the first: 9, 8, 1 and 4 are gone, and 7, 3, 7 is sorted
  // and reduced to 3, 7.
  ASSERT_EQ(XJA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_SetAttributeObjects(tag, 3, objects), 0);
  EXPECT_EQ(b->GetAttributeObjectsRange(), (std::vector<tag_t>{3, 7}));
  // The count decides, not the pointer: 0 objects with a valid array clears the list.
  ASSERT_EQ(XJA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_SetAttributeObjects(tag, 0, objects), 0);
  EXPECT_EQ(b->GetNumAttributeObjects(), 0);
}

// A tag of no attribute properties builder reaches none of the builder's operations.
TEST_F(AttributePropertiesBindings, MethodsRefuseATagOfNoBuilder) {
  // A live object of another builder class. Its tag can be resolved, so a check that the tag
  // merely exists would let it through; the class has to match too.
  const tag_t other = Kora::Vuvorov::DateBuilderFactory::Create(part())->askTag();
  // Starts as true and must still be true after the loop: a refused call leaves its output alone.
  bool changed = true;
  const tag_t objects[] = {3};
  for (const tag_t tag : {NULL_TAG, other, static_cast<tag_t>(999999)}) {
    EXPECT_EQ(XJA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_Delete(tag, part_), JA_ERR_MISSING_OBJECT) << tag;
    EXPECT_EQ(XJA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_DeleteArray(tag, part_), JA_ERR_MISSING_OBJECT) << tag;
    EXPECT_EQ(XJA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_CreateAttribute(tag, &changed), JA_ERR_MISSING_OBJECT) << tag;
    EXPECT_EQ(XJA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_ApplyUnits(tag, &changed), JA_ERR_MISSING_OBJECT) << tag;
    EXPECT_EQ(XJA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_SetAttributeObjects(tag, 1, objects), JA_ERR_MISSING_OBJECT) << tag;
  }
  EXPECT_TRUE(changed);
  // Refused calls are journalled as well, with the error as their status.
  EXPECT_EQ(Journal::Records().back().status, JA_ERR_MISSING_OBJECT);
  char* title = nullptr;
  // Property calls take a pointer, so here null plays the part of the wrong tag, with the same
  // code as the answer.
  EXPECT_EQ(XJA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_get_Title(nullptr, &title), JA_ERR_MISSING_OBJECT);
  EXPECT_EQ(title, nullptr);
}

TEST_F(AttributePropertiesBindings, CreateAttributeAnswersTheBuildersCode) {
  B* b = NewBuilder();
  bool changed = false;
  // No title: the builder's validation refuses it, and the member answers that code.
  ASSERT_EQ(XJA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_set_StringValue(b, "x"), 0);
  // The order in which the two calls run isn't fixed by the language. That does no harm, because
  // both are refused for the missing title and give the same code.
  EXPECT_EQ(XJA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_CreateAttribute(b->askTag(), &changed), b->CreateAttribute(&changed));
  // Two successes would also be equal above; the status shows that the call really was refused.
  EXPECT_NE(Journal::Records().back().status, 0);
}

TEST_F(AttributePropertiesBindings, UnitsAreSetAndReadByName) {
  B* b = NewBuilder();
  // The short name is accepted, but the unit is read back under its full name, so what was set and
  // what is read may differ as texts.
  ASSERT_EQ(XJA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_set_Units(b, "mm"), 0);
  char* units = nullptr;
  ASSERT_EQ(XJA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_get_Units(b, &units), 0);
  EXPECT_EQ(builders_test::Owned(units), "MilliMeter");
  // A name no unit has is refused, and the unit stays.
  EXPECT_NE(XJA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_set_Units(b, "Furlongs"), 0);
  EXPECT_EQ(b->GetUnits().str(), "MilliMeter");
}

TEST_F(AttributePropertiesBindings, PropertyOwnersReadTheBuilderAndWriteThroughTheJournal) {
  B* b = NewBuilder();
  // Both spellings lead to the same property and the same date builder.
  for (const char* name : {"DateValue", "date_value"}) {
    auto value = Read(Kora::JAM::kAttributePropertiesBuilderClass, b, name);
    // The cast gives null for a value of another kind, which the check below stops at before it is
    // used.
    auto* sub = dynamic_cast<Kora::Property::Subobject*>(value.get());
    ASSERT_NE(sub, nullptr) << name;
    EXPECT_STREQ(sub->GetClassName(), "QVOpen.DateBuilder");
    EXPECT_EQ(sub->GetSubobject(), b->GetDateValue());
  }
  // The texts are read as UTF strings, whatever the locale.
  for (const char* name : {"Category", "Title", "Units", "StringValue", "value_alias"}) {
    auto value = Read(Kora::JAM::kAttributePropertiesBuilderClass, b, name);
    ASSERT_NE(value, nullptr) << name;
    EXPECT_EQ(value->GetKind(), Kora::Property::Kind::UtfString) << name;
  }
  Kora::Property::Owner* owner = OwnerOf(Kora::JAM::kAttributePropertiesBuilderClass);
  Kora::Property::Integer index;
  index.SetValue(4);
  ASSERT_EQ(owner->SetPropertyValue(b, "array_index", &index), 0);
  EXPECT_EQ(b->GetArrayIndex(), 4);
  // One record in all, the write of 4. The reads by name above went through no journalled call,
  // while the write goes through the setter's entry point.
  ASSERT_EQ(Journal::Records().size(), 1u);
  EXPECT_EQ(Journal::Records()[0].method, "ArrayIndex");
  // The objects are not set by name: the name goes on to the superclass owners, which do not know it.
  Kora::Property::Subobject none;
  EXPECT_NE(owner->SetPropertyValue(b, "DateValue", &none), 0);
  // Still one record: a write that finds no owner leaves no trace in the journal.
  EXPECT_EQ(Journal::Records().size(), 1u);
}

// A text property is journalled as a UTF-8 text both ways, on every builder that has one: the
// getter's result carries the attribute the setter's input does.
TEST_F(AttributePropertiesBindings, TextPropertiesAreJournalledAsUtf8TextsBothWays) {
  B* b = NewBuilder();
  Kora::Vuvorov::AttributeTemplatesBuilder* t = Kora::Vuvorov::AttributeTemplatesBuilderFactory::Create(part());
  // The effectivity builder is created on one object, the part's own attribute holder, so the
  // count passed with this array is 1.
  const tag_t holder[] = {PART_ask_part_attribute(part_)};
  Kora::PDM::EffectivityAttributePropertiesBuilder* e =
      Kora::PDM::EffectivityAttributePropertiesBuilderFactory::Create(part(), 1, holder);
  Kora::Assy::Core::CollaborativeDesign* design =
      Kora::Assy::Core::CreateCollaborativeDesign(part_, Kora::UString("unit=1-100"));
  Kora::GatewayJA::BasicEffectivityBuilder* basic = Kora::GatewayJA::BasicEffectivityBuilderFactory::Create(
      part(), design, Kora::UString("unit=1-100"), Kora::UString());
  Kora::GatewayJA::EffectivityConditionBuilder* condition = Kora::GatewayJA::EffectivityConditionBuilderFactory::Create(
      part(), design, Kora::UString("unit=1-100"), Kora::UString());
  char* text = nullptr;
  // The literal is split before the last letter because a hex escape takes all hex digits that
  // follow, and e is one: unsplit, it would be read as \x9Fe.
  const char* const kText = "Gr\xC3\xB6\xC3\x9F" "e";
  // The lambdas capture by reference, so the getters share the one text variable. The name beside
  // a call is the one the journal uses, which can differ from the property's:
  // ValidationBasisEffectivityFormula is journalled as effectivityformula.
  const struct {
    const char* journal;
    std::function<int()> call;
  } cases[] = {
      {"title", [&] { return XJA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_set_Title(b, kText); }},
      {"title", [&] { return XJA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_get_Title(b, &text); }},
      {"title", [&] { return XJA_ATTRIBUTE_TEMPLATES_BUILDER_set_Title(t, kText); }},
      {"title", [&] { return XJA_ATTRIBUTE_TEMPLATES_BUILDER_get_Title(t, &text); }},
      {"category", [&] { return XJA_EFFECTIVITY_ATTRIBUTE_PROPERTIES_BUILDER_set_Category(e, kText); }},
      {"category", [&] { return XJA_EFFECTIVITY_ATTRIBUTE_PROPERTIES_BUILDER_get_Category(e, &text); }},
      {"title", [&] { return XJA_EFFECTIVITY_ATTRIBUTE_PROPERTIES_BUILDER_set_Title(e, kText); }},
      {"title", [&] { return XJA_EFFECTIVITY_ATTRIBUTE_PROPERTIES_BUILDER_get_Title(e, &text); }},
      {"stringvalue", [&] { return XJA_EFFECTIVITY_ATTRIBUTE_PROPERTIES_BUILDER_get_StringValue(e, &text); }},
      {"displayvalue", [&] { return XJA_EFFECTIVITY_ATTRIBUTE_PROPERTIES_BUILDER_get_DisplayValue(e, &text); }},
      {"effectivityformula", [&] { return XJA_BASIC_EFFECTIVITY_BUILDER_get_EffectivityFormula(basic, &text); }},
      {"effectivityformula",
       [&] { return XJA_BASIC_EFFECTIVITY_BUILDER_get_ValidationBasisEffectivityFormula(basic, &text); }},
      {"effectivityformula",
       [&] { return XJA_EFFECTIVITY_CONDITION_BUILDER_get_EffectivityFormula(condition, &text); }},
  };
  for (const auto& c : cases) {
    // Drops the records of creating the builders and of the case before, so the single record
    // expected below belongs to this call.
    Journal::Clear();
    ASSERT_EQ(c.call(), 0) << c.journal;
    ASSERT_EQ(Journal::Records().size(), 1u);
    // The builder comes first among the operands, and the last one is the setter's input or the
    // getter's result, so one check serves both directions.
    const Kora::JAM::JournalOperand& operand = Journal::Records()[0].operands.back();
    EXPECT_EQ(operand.name, c.journal);
    EXPECT_EQ(operand.attribute, 1) << Journal::WriteText();
    // The caller frees a text it was handed. Setting the variable to null keeps the next case,
    // which may be a setter, from freeing the same text twice.
    SM_free(text);
    text = nullptr;
  }
  // The title set on this builder within the cases is still there, since the calls on it after
  // that were getters. This checks the bytes, where the loop checked the attribute alone.
  char* title = nullptr;
  ASSERT_EQ(XJA_EFFECTIVITY_ATTRIBUTE_PROPERTIES_BUILDER_get_Title(e, &title), 0);
  EXPECT_EQ(builders_test::Owned(title), kText);
}

}  // namespace
}  // namespace bindings_test
