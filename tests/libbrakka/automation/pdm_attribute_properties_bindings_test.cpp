// The PDM attribute-properties builder classes through their entry points: the journal records
// and their replay, the attribute objects kept distinct and in order, no builder handed on for a
// tag of none, the builder's codes as the members' results, the property owners, and the part
// creation object builder's defaults.
#include <ja_attribute_properties_builder.h>
#include <ja_pdm_attribute_properties_builders.h>
#include <ja_result_codes.h>
#include <kora/attr.h>
#include <kora/attr_templates.h>
#include <kora/dm_precreation.h>
#include <kora/jax_builder.h>
#include <kora/part_attribute.h>

#include <algorithm>

#include "builder_bindings_support.h"

extern "C" int XJA_BUILDER_Commit(Kora::JAX_BASE_BUILDER* builder, tag_t* object);

namespace bindings_test {
namespace {

using namespace Kora::Automation;

using Kora::Attr::Desc;
using Kora::JAM::Journal;
using Kora::JAM::kPdmEffectivityAttributePropertiesBuilderClass;
using Kora::JAM::kPdmPartCreationObjectAttributePropertiesBuilderClass;
using E = Kora::PDM::EffectivityAttributePropertiesBuilder;
using PartCreation = Kora::PDM::PartCreationObjectAttributePropertiesBuilder;

class PdmAttributePropertiesBindings : public BindingFixture {
 protected:
  tag_t holder() const { return PART_ask_part_attribute(part_); }
  // A part still to be made, which a part creation object builder edits.
  static tag_t ToMake() { return Kora::DataManagement::PreCreation::CreatePartCreationObject("PRT-1")->askTag(); }
  // A new builder as the creator method hands it out: on the part's attribute holder, initialised.
  E* NewBuilder() {
    const tag_t tags[] = {holder()};
    E* b = Kora::PDM::EffectivityAttributePropertiesBuilderFactory::Create(part(), 1, tags);
    Kora::JAM::InitialiseBuilder(b->askTag(), true);
    return b;
  }
};

TEST_F(PdmAttributePropertiesBindings, MembersJournalTheirCallsAndReplayTheSame) {
  E* b = NewBuilder();
  const tag_t tag = b->askTag();
  ASSERT_EQ(XJA_EFFECTIVITY_ATTRIBUTE_PROPERTIES_BUILDER_set_Category(b, "PDM"), 0);
  ASSERT_EQ(XJA_EFFECTIVITY_ATTRIBUTE_PROPERTIES_BUILDER_set_StringValue(b, "Unit 1-15"), 0);
  // Two live objects, given out of order and one twice.
  const tag_t low = std::min(part_, holder()), high = std::max(part_, holder());
  const tag_t objects[] = {high, low, high};
  ASSERT_EQ(XJA_EFFECTIVITY_ATTRIBUTE_PROPERTIES_BUILDER_SetAttributeObjects(tag, 3, objects), 0);
  EXPECT_EQ(b->GetAttributeObjectsRange(), (std::vector<tag_t>{low, high}));
  Kora::PDM::EffectivityTableBuilder* table = nullptr;
  ASSERT_EQ(XJA_EFFECTIVITY_ATTRIBUTE_PROPERTIES_BUILDER_get_EffectivityTableBuilder(b, &table), 0);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table, b->GetEffectivityTableBuilder());
  EXPECT_EQ(Journal::WriteText(),
            "call \"QVOpen.PDM.EffectivityAttributePropertiesBuilder\" 2 \"Category\"\n"
            "  this object \"this\" \"\" 0 " +
                T(tag) +
                "\n"
                "  in string \"category\" \"\" 1 \"PDM\"\n"
                "  arguments_end\n"
                "end 0\n"
                "call \"QVOpen.PDM.EffectivityAttributePropertiesBuilder\" 2 \"StringValue\"\n"
                "  javascript \"SetStringvalue\"\n"
                "  this object \"this\" \"\" 0 " +
                T(tag) +
                "\n"
                "  in string \"stringvalue\" \"\" 1 \"Unit 1-15\"\n"
                "  arguments_end\n"
                "end 0\n"
                "call \"QVOpen.PDM.EffectivityAttributePropertiesBuilder\" 0 \"SetAttributeObjects\"\n"
                "  this tag \"this\" \"\" 0 " +
                T(tag) +
                "\n"
                "  in tag_array \"objects\" \"QVOpen.QVObject\" 0 3 3 " +
                T(high) + " " + T(low) + " " + T(high) +
                "\n"
                "  arguments_end\n"
                "end 0\n"
                "call \"QVOpen.PDM.EffectivityAttributePropertiesBuilder\" 1 \"EffectivityTableBuilder\"\n"
                "  javascript \"GetEffectivitytablebuilder\"\n"
                "  this object \"this\" \"\" 0 " +
                T(tag) +
                "\n"
                "  result object \"effectivitytable\" \"QVOpen.PDM.EffectivityTableBuilder\" 0 " +
                T(table) +
                "\n"
                "  arguments_end\n"
                "end 0\n");
  b->SetCategory("other");
  ExpectReplayReproducesJournal();
  EXPECT_EQ(b->GetCategory().str(), "PDM");
}

// A tag of no effectivity attribute properties builder reaches none of the builder's operations.
TEST_F(PdmAttributePropertiesBindings, MethodsRefuseATagOfNoBuilder) {
  const tag_t other = Kora::Vuvorov::AttributePropertiesBuilderFactory::Create(part(), 0, nullptr, 0)->askTag();
  bool changed = true;
  const tag_t objects[] = {3};
  for (const tag_t tag : {NULL_TAG, other, static_cast<tag_t>(999999)}) {
    EXPECT_EQ(XJA_EFFECTIVITY_ATTRIBUTE_PROPERTIES_BUILDER_Delete(tag, holder()), JA_ERR_MISSING_OBJECT) << tag;
    EXPECT_EQ(XJA_EFFECTIVITY_ATTRIBUTE_PROPERTIES_BUILDER_CreateAttribute(tag, &changed), JA_ERR_MISSING_OBJECT)
        << tag;
    EXPECT_EQ(XJA_EFFECTIVITY_ATTRIBUTE_PROPERTIES_BUILDER_SetAttributeObjects(tag, 1, objects), JA_ERR_MISSING_OBJECT)
        << tag;
  }
  EXPECT_TRUE(changed);
  EXPECT_EQ(Journal::Records().back().status, JA_ERR_MISSING_OBJECT);
  char* title = nullptr;
  EXPECT_EQ(XJA_EFFECTIVITY_ATTRIBUTE_PROPERTIES_BUILDER_get_Title(nullptr, &title), JA_ERR_MISSING_OBJECT);
  EXPECT_EQ(title, nullptr);
}

// The builder's codes are the members' results, and a locked attribute fails the commit with the
// builder's code rather than a success; nothing is written then.
TEST_F(PdmAttributePropertiesBindings, CreateAttributeAndCommitAnswerTheBuildersCode) {
  E* b = NewBuilder();
  const tag_t tag = b->askTag();
  ASSERT_EQ(XJA_EFFECTIVITY_ATTRIBUTE_PROPERTIES_BUILDER_set_Title(b, "Effectivity"), 0);
  ASSERT_EQ(XJA_EFFECTIVITY_ATTRIBUTE_PROPERTIES_BUILDER_set_StringValue(b, "Unit 1-15"), 0);
  bool changed = false;
  ASSERT_EQ(XJA_EFFECTIVITY_ATTRIBUTE_PROPERTIES_BUILDER_CreateAttribute(tag, &changed), 0);
  EXPECT_TRUE(changed);
  const Desc desc("Effectivity", Kora::Attr::String);
  Kora::Attr::SetUserAttributeLocked(holder(), desc, true);
  ASSERT_EQ(XJA_EFFECTIVITY_ATTRIBUTE_PROPERTIES_BUILDER_set_StringValue(b, "Unit 2-15"), 0);
  changed = false;
  EXPECT_EQ(XJA_EFFECTIVITY_ATTRIBUTE_PROPERTIES_BUILDER_CreateAttribute(tag, &changed), ATTR_ERR_LOCKED);
  EXPECT_FALSE(changed);
  tag_t made = NULL_TAG;
  EXPECT_EQ(XJA_BUILDER_Commit(b, &made), ATTR_ERR_LOCKED);
  EXPECT_EQ(XJA_EFFECTIVITY_ATTRIBUTE_PROPERTIES_BUILDER_Delete(tag, holder()), VUVOROV_ERR_DELETE_LOCKED);
  Kora::Attr::Attr value;
  ASSERT_TRUE(Kora::Attr::GetUserAttribute(holder(), desc, &value));
  EXPECT_EQ(value.GetString().str(), "Unit 1-15");
}

TEST_F(PdmAttributePropertiesBindings, PropertyOwnerReadsAndWritesThroughTheJournal) {
  E* b = NewBuilder();
  Kora::Property::Owner* owner = OwnerOf(kPdmEffectivityAttributePropertiesBuilderClass);
  Kora::Property::String category;
  category.SetValue("PDM");
  ASSERT_EQ(owner->SetPropertyValue(b, "category", &category), 0);
  EXPECT_EQ(b->GetCategory().str(), "PDM");
  ASSERT_EQ(Journal::Records().size(), 1u);
  EXPECT_EQ(Journal::Records()[0].method, "Category");
  EXPECT_EQ(Journal::Records()[0].method_type, 2);
  // The four texts are read as UTF strings, whatever the locale.
  for (const char* name : {"Category", "Title", "string_value", "DisplayValue"}) {
    auto value = Read(kPdmEffectivityAttributePropertiesBuilderClass, b, name);
    ASSERT_NE(value, nullptr) << name;
    EXPECT_EQ(value->GetKind(), Kora::Property::Kind::UtfString) << name;
  }
  EXPECT_EQ(Read(kPdmEffectivityAttributePropertiesBuilderClass, b, "Category")->GetString(), std::string("PDM"));

  for (const char* name : {"EffectivityTableBuilder", "effectivity_table_builder"}) {
    auto value = Read(kPdmEffectivityAttributePropertiesBuilderClass, b, name);
    ASSERT_NE(value, nullptr) << name;
    EXPECT_EQ(value->GetTag(), b->GetEffectivityTableBuilder()->askTag()) << name;
  }
  // Writing the table builder is accepted and changes nothing.
  Kora::Property::Tag elsewhere;
  elsewhere.SetValue(holder());
  Kora::PDM::EffectivityTableBuilder* table = b->GetEffectivityTableBuilder();
  EXPECT_EQ(owner->SetPropertyValue(b, "effectivity_table_builder", &elsewhere), 0);
  EXPECT_EQ(b->GetEffectivityTableBuilder(), table);
  EXPECT_EQ(Journal::Records().size(), 1u);

  Kora::Property::List all;
  owner->GetPropertyValues(b, all);
  ASSERT_GE(all.Count(), 6);
  const char* const names[] = {"SelectedObjects", "EffectivityTableBuilder", "Category", "Title", "StringValue",
                               "DisplayValue"};
  for (int i = 0; i < 6; ++i) EXPECT_STREQ(all.NameAt(i), names[i]);
}

// The part creation object builder has its own defaults, set without a record, and answers its
// superclass's members and properties.
TEST_F(PdmAttributePropertiesBindings, APartCreationObjectBuilderHasItsDefaultsWithoutARecord) {
  PartCreation* b = Kora::PDM::PartCreationObjectAttributePropertiesBuilderFactory::Create(ToMake());
  b->SetDataType(JA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_DataTypeOptions_Number);
  b->SetIntegerValue(5);
  Kora::JAM::InitialiseBuilder(b->askTag(), true);
  EXPECT_TRUE(Journal::Records().empty());
  EXPECT_EQ(b->GetDataType(), JA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_DataTypeOptions_String);
  EXPECT_EQ(b->GetIntegerValue(), 0);
  EXPECT_EQ(b->GetBooleanValue(), JA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_BooleanValueOptions_False);
  EXPECT_EQ(b->GetNumberValue(), 0.0);
  // Once they are applied, a builder that does not ask for them again is left as it is.
  b->SetIntegerValue(5);
  Kora::JAM::InitialiseBuilder(b->askTag(), false);
  EXPECT_EQ(b->GetIntegerValue(), 5);

  auto value = Read(kPdmPartCreationObjectAttributePropertiesBuilderClass, b, "data_type");
  auto* type = dynamic_cast<Kora::Property::Enum*>(value.get());
  ASSERT_NE(type, nullptr);
  EXPECT_STREQ(type->GetName(), "String");
  char* title = nullptr;
  ASSERT_EQ(XJA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_set_Title(b, "Project"), 0);
  ASSERT_EQ(XJA_ATTRIBUTE_PROPERTIES_BASE_BUILDER_get_Title(b, &title), 0);
  EXPECT_EQ(builders_test::Owned(title), "Project");
}

// The effectivity builder prints its table builder and its four texts before the builder part;
// the part creation object builder prints nothing of its own before its superclass's part.
TEST_F(PdmAttributePropertiesBindings, PrintsListTheirOwnPropertiesBeforeTheSuperclassPart) {
  E* b = NewBuilder();
  b->SetTitle("Effectivity");
  b->SetDisplayValue("Units 1 to 15");
  PartCreation* p = Kora::PDM::PartCreationObjectAttributePropertiesBuilderFactory::Create(ToMake());
  Kora::JAM::InitialiseBuilder(p->askTag(), true);
  Kora::JAM::Autotest::EnableAPIPrint(kPdmEffectivityAttributePropertiesBuilderClass);
  Kora::JAM::Autotest::EnableAPIPrint(kPdmPartCreationObjectAttributePropertiesBuilderClass);
  Kora::JAM::Autotest::ClearOutput();
  Kora::JAM::Autotest::PrintObject(b->askTag(), "e");
  Kora::JAM::Autotest::PrintObject(p->askTag(), "c");
  Kora::JAM::Autotest::DisableAPIPrint();
  EXPECT_EQ(Kora::JAM::Autotest::Output(),
            "<tag " + T(b) +
                " e 0>\n"
                "  <method GetEffectivityTableBuilder>\n"
                "    param effectivityTable ptr QVOpen.PDM.EffectivityTableBuilder set 0\n"
                "  </method GetEffectivityTableBuilder>\n"
                "  GetCategory category = \"\"\n"
                "  GetTitle title = \"Effectivity\"\n"
                "  GetStringValue stringValue = \"\"\n"
                "  GetDisplayValue displayValue = \"Units 1 to 15\"\n"
                "  class QVOpen.Builder " +
                T(b) +
                "  0\n"
                "  custom QVOpen.PDM.EffectivityAttributePropertiesBuilder e\n"
                "</tag>\n"
                "<tag " +
                T(p) +
                " c 0>\n"
                "  class QVOpen.AttributePropertiesBaseBuilder " +
                T(p) +
                "  0\n"
                "  custom QVOpen.PDM.PartCreationObjectAttributePropertiesBuilder c\n"
                "</tag>\n");
}

}  // namespace
}  // namespace bindings_test
