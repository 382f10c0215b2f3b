// The object-manager class definitions of the stored attribute definitions, the builders and their
// auxiliary classes, and the automation selection list: what each class hands to its registrant,
// attribute by attribute.
#include <attr_definitions.h>
#include <attr_group_revise_builder.h>
#include <gtest/gtest.h>
#include <kora/error.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_unit.h>
#include <kora/undo.h>
#include <modl_utils_selection_list.h>
#include <vuvorov_attribute_properties.h>
#include <vuvorov_attribute_templates.h>
#include <vuvorov_commands.h>
#include <vuvorov_dates.h>
#include <vuvorov_effectivity.h>
#include <vuvorov_feature_general_properties.h>
#include <vuvorov_object_general_properties.h>
#include <vuvorov_pdm_attribute_properties.h>
#include <vuvorov_preview_properties.h>

#include <functional>
#include <string>
#include <vector>

#include "libbrakka/builders/builders_support.h"

namespace {

using builders_test::CodeOf;

// One expected row of an attribute table, compared member by member with what the object manager
// reports. A row without an element class holds an empty string, not null. The five arrays that
// the element setter test grows have the count 65535 in their rows, while fixed ones give their
// size, such as 3 for m_nameLocation.
struct Attribute {
  const char* name;
  unsigned number;
  uint16_t kind;
  uint16_t count;
  unsigned flags;
  const char* element_class;
};

// Everything expected of a class whose record differs from its neighbours in aliases, modules,
// version or checksum. The identifier is held by address and read when the case runs, so the table
// does not copy its value.
struct ClassCase {
  Kora::OM::ClassIdentifier* id;
  const char* name;
  std::vector<std::string> aliases;
  unsigned number;
  unsigned flags;
  const char* superclass;
  const char* module;
  std::vector<std::string> module_names;
  int version;
  unsigned checksum;
  // False for the abstract definition class, which has a create function yet no instance size.
  bool has_size;
  std::vector<Attribute> attributes;
};

// The class's own attributes in their order, each with the name, number, kind, element count,
// flags and element class wanted.
void ExpectAttributeTable(const std::vector<OM_attribute_facts_s>& attributes, const std::vector<Attribute>& wanted) {
  // Stops here on a length mismatch, since the loop indexes both lists with the same i. A fatal
  // failure returns from this helper alone; the calling test goes on with its next checks.
  ASSERT_EQ(attributes.size(), wanted.size());
  // Rows are matched by position and not looked up by name, so two swapped attributes fail even if
  // each is right in itself.
  for (size_t i = 0; i < attributes.size(); ++i) {
    const Attribute& want = wanted[i];
    const OM_attribute_facts_s& got = attributes[i];
    // Adds the attribute's name to the trace the caller has set for the class, so a failure names
    // both.
    SCOPED_TRACE(want.name);
    EXPECT_EQ(got.name, want.name);
    EXPECT_EQ(got.number, want.number);
    EXPECT_EQ(got.kind, want.kind);
    EXPECT_EQ(got.element_count, want.count);
    EXPECT_EQ(got.flags, want.flags);
    EXPECT_EQ(got.element_class, want.element_class);
  }
}

// The text rows of the builder classes use 0x10000201 instead, which is this value with the lowest
// bit set as well.
constexpr unsigned kText = 0x10000200;  // a text of a persistent class
// Used by the two references of the password and definition classes. The selection list in the
// same table is not persistent, so its reference row spells out other flags.
constexpr unsigned kRef = 0x01000000;   // a reference of a persistent class
// Shared by the seven stored attribute classes. The order counts, because the whole vector is
// compared.
const std::vector<std::string> kAttrModules = {"ATTR", "Kora::ATTR"};

// Checks the registration of the seven stored attribute classes and of the selection list. For
// stored classes these values are compared literally, so renumbering, reordering or retyping an
// attribute fails here, as does a changed module version or checksum.
TEST(OmClassDefinitions, RegistrantRecordsAndAttributeTables) {
  // A stored class has a round number and its own attributes count on from it: 2000 gives 2001 to
  // 2004. The selection list is numbered the other way, with its attribute at 0x80000000 and the
  // class number after it. The length and scalar definitions have the same checksum although their
  // numbers differ. The reference definition adds no attribute, so its list is empty.
  const ClassCase cases[] = {
      {&Kora::ATTR_definitionClassId,
       "Kora::ATTR_definition",
       {"ATTR_definition"},
       2000,
       1,
       "Kora::RM_entity",
       "Kora::ATTR",
       kAttrModules,
       5,
       0xA531B751,
       false,
       {{"title", 2001, 16, 0, kText, ""},
        {"description", 2002, 16, 0, kText, ""},
        {"password", 2003, 4, 0, kRef, "Kora::ATTR_password"},
        {"auto_delete", 2004, 0, 0, 0, ""}}},
      {&Kora::ATTR_int_definitionClassId,
       "Kora::ATTR_int_definition",
       {"ATTR_int_definition"},
       4000,
       0,
       "Kora::ATTR_definition",
       "Kora::ATTR",
       kAttrModules,
       5,
       0xE14B25B7,
       true,
       {{"default_value", 4001, 3, 0, 0, ""}, {"value_range", 4002, 3, 2, 0, ""}}},
      {&Kora::ATTR_length_definitionClassId,
       "Kora::ATTR_length_definition",
       {"ATTR_length_definition"},
       6000,
       0,
       "Kora::ATTR_definition",
       "Kora::ATTR",
       kAttrModules,
       5,
       0x767BD985,
       true,
       {{"default_value", 6001, 6, 0, 0, ""}, {"value_range", 6002, 6, 2, 0, ""}}},
      {&Kora::ATTR_passwordClassId,
       "Kora::ATTR_password",
       {"ATTR_password"},
       1000,
       0,
       "Kora::RM_entity",
       "Kora::ATTR",
       kAttrModules,
       5,
       0x4F2090E1,
       true,
       {{"password", 1001, 16, 0, kText, ""},
        {"member_definitions", 1002, 4, 0, kRef, "Kora::OM::Set"},
        {"hidden", 1003, 0, 0, 0, ""}}},
      {&Kora::ATTR_reference_definitionClassId,
       "Kora::ATTR_reference_definition",
       {"ATTR_reference_definition"},
       10000,
       0,
       "Kora::ATTR_definition",
       "Kora::ATTR",
       kAttrModules,
       5,
       0x02CC5D05,
       true,
       {}},
      {&Kora::ATTR_scalar_definitionClassId,
       "Kora::ATTR_scalar_definition",
       {"ATTR_scalar_definition"},
       5000,
       0,
       "Kora::ATTR_definition",
       "Kora::ATTR",
       kAttrModules,
       5,
       0x767BD985,
       true,
       {{"default_value", 5001, 6, 0, 0, ""}, {"value_range", 5002, 6, 2, 0, ""}}},
      {&Kora::ATTR_string_definitionClassId,
       "Kora::ATTR_string_definition",
       {"ATTR_string_definition"},
       3000,
       0,
       "Kora::ATTR_definition",
       "Kora::ATTR",
       kAttrModules,
       5,
       0xB52C113A,
       true,
       {{"default_value", 3001, 16, 0, kText, ""}, {"valid_values", 3002, 16, 65535, kText, ""}}},
      {&Kora::ModlUtilsJA::SelectionListClassId,
       "Kora::ModlUtilsJA::SelectionList",
       {},
       0x80000001,
       0x1000,
       "Kora::JAX_BASE_BUILDER",
       "Kora::ModlUtilsJA::SelectionList",
       {},
       0,
       0,
       true,
       {{"m_selectObjectList", 0x80000000, 4, 0, 0x00404001, "Kora::SELECT_OBJECT_list"}}},
  };
  for (const ClassCase& c : cases) {
    // Names the class in every failure of this round, including those reported from
    // ExpectAttributeTable.
    SCOPED_TRACE(c.name);
    OM_class_facts_s facts;
    // Must succeed before facts is read. A failure ends the whole test, so the classes after this
    // one are not checked in that run.
    ASSERT_TRUE(OM_ask_class_facts(*c.id, &facts));
    EXPECT_EQ(facts.name, c.name);
    EXPECT_EQ(facts.aliases, c.aliases);
    EXPECT_EQ(facts.number, c.number);
    // The lowest bit marks an abstract class: the definition class has 1 and the classes derived
    // from it 0. The selection list has 0x1000, like the concrete builder classes in the later
    // table.
    EXPECT_EQ(facts.flags, c.flags);
    EXPECT_EQ(facts.superclass, c.superclass);
    EXPECT_EQ(facts.schema_module, c.module);
    EXPECT_EQ(facts.module_names, c.module_names);
    EXPECT_EQ(facts.module_version, c.version);
    EXPECT_EQ(facts.checksum, c.checksum);
    // Holds for the abstract class too, so having a create function does not tell whether a class
    // can be instantiated; the size does.
    EXPECT_TRUE(facts.has_create);
    EXPECT_EQ(facts.has_size, c.has_size);
    // Inherited attributes are left out. The integer definition thus lists its default value and
    // range, and not the title, description, password and deletion flag of its superclass.
    const std::vector<OM_attribute_facts_s> attributes = OM_ask_class_own_attributes(*c.id);
    ExpectAttributeTable(attributes, c.attributes);
    // None of these attributes declares a default. The templates builder further down has one that
    // does.
    for (const OM_attribute_facts_s& got : attributes) EXPECT_FALSE(got.has_default) << got.name;
  }
  // The abstract definition class makes no object of its own.
  EXPECT_EQ(OM_ask_class_instance_size(Kora::ATTR_definitionClassId), 0u);
}

// A shorter row than ClassCase. What the builder classes have in common, such as no aliases, no
// module names, version 0 and checksum 0, is checked in the loop and not repeated in each row.
struct BuilderCase {
  Kora::OM::ClassIdentifier* id;
  const char* name;
  unsigned number;
  const char* superclass;
  std::vector<Attribute> attributes;
};

// Every class of the tables but the attribute properties group exports a reference to its class
// identifier beside the identifier itself.
TEST(OmClassDefinitions, EachClassExportsAReferenceToItsClassIdentifier) {
// The namespace and the class are separate arguments because pasting joins just the last name:
// Kora and ATTR_password give Kora::ATTR_passwordClassId and Kora::ATTR_password::ThisClassId. The
// text for failures is the class name without its namespace.
#define THIS_CLASS(ns, C) {&ns::C::ThisClassId, &ns::C##ClassId, #C}
  // Both members are addresses. Taking the address of a reference gives that of the object it
  // refers to, so the first one shows where ThisClassId leads.
  const struct {
    const Kora::OM::ClassIdentifier* reference;
    const Kora::OM::ClassIdentifier* id;
    const char* name;
  } cases[] = {
      THIS_CLASS(Kora, ATTR_definition),
      THIS_CLASS(Kora, ATTR_int_definition),
      THIS_CLASS(Kora, ATTR_length_definition),
      THIS_CLASS(Kora, ATTR_password),
      THIS_CLASS(Kora, ATTR_reference_definition),
      THIS_CLASS(Kora, ATTR_scalar_definition),
      THIS_CLASS(Kora, ATTR_string_definition),
      THIS_CLASS(Kora::GatewayJA, BasicEffectivityBuilder),
      THIS_CLASS(Kora::GatewayJA, EffectivityConditionBuilder),
      THIS_CLASS(Kora::Vuvorov, AttributePropertiesBaseBuilder),
      THIS_CLASS(Kora::Vuvorov, AttributePropertiesBuilder),
      THIS_CLASS(Kora::Vuvorov, AttributeTemplatesBuilder),
      THIS_CLASS(Kora::Vuvorov, Command),
      THIS_CLASS(Kora::Vuvorov, Input),
      THIS_CLASS(Kora::Vuvorov, DateBuilder),
      THIS_CLASS(Kora::Vuvorov, DateItemBuilder),
      THIS_CLASS(Kora::Vuvorov, FeatureGeneralPropertiesBuilder),
      THIS_CLASS(Kora::Vuvorov, IGenericFileNewApplicationBuilder),
      THIS_CLASS(Kora::Vuvorov, ObjectGeneralPropertiesBuilder),
      THIS_CLASS(Kora::Vuvorov, PreviewPropertiesBuilder),
      THIS_CLASS(Kora::Attr, AttributeGroupReviseBuilder),
      THIS_CLASS(Kora::ModlUtilsJA, SelectionList),
      THIS_CLASS(Kora::PDM, EffectivityAttributePropertiesBuilder),
      THIS_CLASS(Kora::PDM, PartCreationObjectAttributePropertiesBuilder),
  };
#undef THIS_CLASS
  for (const auto& c : cases) {
    // Compares addresses and not values, so a separate copy holding the same identifier would
    // fail.
    EXPECT_EQ(c.reference, c.id) << c.name;
    // Two equal addresses say nothing about the content, so this also requires that the identifier
    // has been assigned.
    EXPECT_NE(*c.id, 0) << c.name;
  }
}

// Builder and auxiliary classes: transient, in their own schema module, numbered from 0x80000000
// with the next free attribute number as the class number. Where the stand-in keeps a member
// otherwise, the row says so: the date list as an ordered set.
TEST(OmClassDefinitions, BuilderAndAuxiliaryClasses) {
  // The numbers can be checked by counting. BasicEffectivityBuilder has seven attributes,
  // 0x80000000 to 0x80000006, so its class number is 0x80000007. An om_non_undoable_atts row is
  // not counted: AttributePropertiesBaseBuilder has 24 others, giving 0x80000018, and its holder
  // is 0xC1000018 with the same low digits. Command does not fit the count, as it has the number
  // 0x80000003 and no attribute of its own. A new attribute therefore changes its row, the class
  // number and, where there is one, the holder's number.
  const BuilderCase cases[] = {
      {&Kora::GatewayJA::BasicEffectivityBuilderClassId,
       "Kora::GatewayJA::BasicEffectivityBuilder",
       0x80000007,
       "Kora::JAX_BASE_BUILDER",
       {
           {"m_unitEffectivityValue", 0x80000000, 3, 0, 0x00000001, ""},
           {"m_validationBasisEffectivityFormula", 0x80000001, 16, 0, 0x10000201, ""},
           {"m_effectivityFormula", 0x80000002, 16, 0, 0x10000201, ""},
           {"m_effectivityDisplayString", 0x80000003, 16, 0, 0x10000201, ""},
           {"m_maxUnitEffectivityValue", 0x80000004, 3, 0, 0x00000001, ""},
           {"m_minUnitEffectivityValue", 0x80000005, 3, 0, 0x00000001, ""},
           {"m_collaborativeDesign", 0x80000006, 4, 0, 0x00000001, "Kora::Assy::Core::CollaborativeDesign"},
       }},
      {&Kora::GatewayJA::EffectivityConditionBuilderClassId,
       "Kora::GatewayJA::EffectivityConditionBuilder",
       0x80000009,
       "Kora::JAX_BUILDER",
       {
           {"m_effectivityType", 0x80000000, 3, 0, 0x00000001, ""},
           {"m_listMap", 0x80000001, 4, 0, 0x00000001, "Kora::OM_int_map"},
           {"m_copyMapForValidation", 0x80000002, 4, 0, 0x00000001, "Kora::OM_int_map"},
           {"m_effectivityFormula", 0x80000003, 16, 0, 0x10000201, ""},
           {"m_validationBasisEffectivityFormula", 0x80000004, 16, 0, 0x10000201, ""},
           {"m_collaborativeDesign", 0x80000005, 4, 0, 0x00000001, "Kora::Assy::Core::CollaborativeDesign"},
           {"m_basicEffectivityBuilder", 0x80000006, 4, 0, 0x00000001, "Kora::GatewayJA::BasicEffectivityBuilder"},
           {"m_minUnitEffectivityValue", 0x80000007, 3, 0, 0x00000001, ""},
           {"m_maxUnitEffectivityValue", 0x80000008, 3, 0, 0x00000001, ""},
       }},
      {&Kora::Vuvorov::AttributePropertiesBaseBuilderClassId,
       "Kora::Vuvorov::AttributePropertiesBaseBuilder",
       0x80000018,
       "Kora::JAX_BUILDER",
       {
           {"m_selectedObjects", 0x80000000, 4, 0, 0x00804001, "Kora::SELECT_OBJECT_list"},
           {"m_objectPicker", 0x80000001, 3, 0, 0x00000001, ""},
           {"m_attributeObjects", 0x80000002, 9, 65535, 0x00000201, ""},
           {"m_templateAttribute", 0x80000003, 0, 0, 0x00000001, ""},
           {"m_category", 0x80000004, 16, 0, 0x10000201, ""},
           {"m_title", 0x80000005, 16, 0, 0x10000201, ""},
           {"m_dataType", 0x80000006, 3, 0, 0x00000001, ""},
           {"m_unitTypeRef", 0x80000007, 19, 0, 0x00000001, ""},
           {"m_stringValue", 0x80000008, 16, 0, 0x10000201, ""},
           {"m_valueAlias", 0x80000009, 16, 0, 0x10000201, ""},
           {"m_integerValue", 0x8000000A, 3, 0, 0x00000001, ""},
           {"m_numberValue", 0x8000000B, 6, 0, 0x00000001, ""},
           {"m_booleanValue", 0x8000000C, 3, 0, 0x00000001, ""},
           {"m_dateValue", 0x8000000D, 4, 0, 0x00804001, "Kora::Vuvorov::DateBuilder"},
           {"m_expression", 0x8000000E, 9, 0, 0x00000001, ""},
           {"m_referenceType", 0x8000000F, 0, 0, 0x00000001, ""},
           {"m_array", 0x80000010, 0, 0, 0x00000001, ""},
           {"m_lockOnSave", 0x80000011, 0, 0, 0x00000001, ""},
           {"m_arrayIndex", 0x80000012, 3, 0, 0x00000001, ""},
           {"m_workPartOnly", 0x80000013, 0, 0, 0x00000001, ""},
           {"m_attributePropertiesObjects", 0x80000014, 4, 65535, 0x00000201,
            "Kora::Vuvorov::AttributePropertiesObject"},
           {"m_currentObjectsIndex", 0x80000015, 3, 0, 0x00000001, ""},
           {"m_defaultCurrentObjectsIndex", 0x80000016, 3, 0, 0x00000001, ""},
           {"m_behaviorCustomizationKey", 0x80000017, 3, 0, 0x00000001, ""},
           {"om_non_undoable_atts", 0xC1000018, 15, 0, 0x00000001, ""},
       }},
      {&Kora::Vuvorov::AttributePropertiesBuilderClassId,
       "Kora::Vuvorov::AttributePropertiesBuilder",
       0x80000000,
       "Kora::Vuvorov::AttributePropertiesBaseBuilder",
       {

       }},
      {&Kora::Vuvorov::AttributePropertiesObjectClassId,
       "Kora::Vuvorov::AttributePropertiesObject",
       0x80000003,
       "Kora::OM::MethodicObject",
       {
           {"m_objects", 0x80000000, 9, 65535, 0x00000201, ""},
           {"m_identifier", 0x80000001, 16, 0, 0x10000201, ""},
           {"m_mixedObjects", 0x80000002, 0, 0, 0x00000001, ""},
       }},
      {&Kora::Vuvorov::AttributeTemplatesBuilderClassId,
       "Kora::Vuvorov::AttributeTemplatesBuilder",
       0x80000021,
       "Kora::JAX_BUILDER",
       {
           {"m_templates", 0x80000000, 3, 0, 0x00000001, ""},
           {"m_title", 0x80000001, 16, 0, 0x10000201, ""},
           {"m_dataType", 0x80000002, 3, 0, 0x00000001, ""},
           {"m_constraint", 0x80000003, 3, 0, 0x00000001, ""},
           {"m_dateConstraint", 0x80000004, 4, 0, 0x00804001, "Kora::Vuvorov::DateBuilder"},
           {"m_minInteger", 0x80000005, 3, 0, 0x00000001, ""},
           {"m_maxInteger", 0x80000006, 3, 0, 0x00000001, ""},
           {"m_minNumber", 0x80000007, 6, 0, 0x00000001, ""},
           {"m_maxNumber", 0x80000008, 6, 0, 0x00000001, ""},
           {"m_minString", 0x80000009, 16, 0, 0x10000201, ""},
           {"m_maxString", 0x8000000A, 16, 0, 0x10000201, ""},
           {"m_integerList", 0x8000000B, 16, 65535, 0x10000201, ""},
           {"m_numberList", 0x8000000C, 16, 65535, 0x10000201, ""},
           {"m_stringList", 0x8000000D, 16, 65535, 0x10000201, ""},
           {"m_dateList", 0x8000000E, 16, 65535, 0x10000201, ""},
           {"m_defaultNumber", 0x8000000F, 6, 0, 0x00000001, ""},
           {"m_units", 0x80000010, 15, 0, 0x00000001, ""},
           {"m_defaultInteger", 0x80000011, 3, 0, 0x00000001, ""},
           {"m_defaultBoolean", 0x80000012, 3, 0, 0x00000001, ""},
           {"m_defaultString", 0x80000013, 16, 0, 0x10000201, ""},
           {"m_defaultDate", 0x80000014, 4, 0, 0x00804001, "Kora::Vuvorov::DateBuilder"},
           {"m_category", 0x80000015, 16, 0, 0x10000201, ""},
           {"m_note", 0x80000016, 16, 65535, 0x10000201, ""},
           {"m_enforcedConstraints", 0x80000017, 0, 0, 0x00000001, ""},
           {"m_persistent", 0x80000018, 0, 0, 0x00000001, ""},
           {"m_copyAttributeOnObjectCopy", 0x80000019, 0, 0, 0x00000001, ""},
           {"m_catalogFilename", 0x8000001A, 16, 0, 0x10000201, ""},
           {"m_allowMultipleValues", 0x8000001B, 0, 0, 0x00000001, ""},
           {"m_lockOnSave", 0x8000001C, 0, 0, 0x00000001, ""},
           {"m_proxyAttributeForLocking", 0x8000001D, 16, 0, 0x10000201, ""},
           {"m_requiredDebug", 0x8000001E, 0, 0, 0x00000001, ""},
           {"m_alias", 0x8000001F, 16, 0, 0x10000201, ""},
           {"m_accessKeys", 0x80000020, 3, 65535, 0x00000201, ""},
       }},
      {&Kora::Vuvorov::CommandClassId,
       "Kora::Vuvorov::Command",
       0x80000003,
       "Kora::OM::TaggedObject",
       {

       }},
      {&Kora::Vuvorov::InputClassId,
       "Kora::Vuvorov::Input",
       0x80000004,
       "Kora::OM::TaggedObject",
       {
           {"m_subjects", 0x80000000, 4, 65535, 0x00404201, "Kora::OM::TaggedObject"},
           {"m_targets", 0x80000001, 4, 65535, 0x00404201, "Kora::OM::TaggedObject"},
           {"m_arguments", 0x80000002, 19, 0, 0x00000001, ""},
           {"om_non_undoable_atts", 0xC1000004, 15, 0, 0x00000001, ""},
       }},
      {&Kora::Vuvorov::DateBuilderClassId,
       "Kora::Vuvorov::DateBuilder",
       0x80000004,
       "Kora::JAX_BASE_BUILDER",
       {
           {"m_dateItemBuilder", 0x80000000, 4, 0, 0x00804001, "Kora::Vuvorov::DateItemBuilder"},
           {"m_fromDateItemBuilder", 0x80000001, 4, 0, 0x00804001, "Kora::Vuvorov::DateItemBuilder"},
           {"m_toDateItemBuilder", 0x80000002, 4, 0, 0x00804001, "Kora::Vuvorov::DateItemBuilder"},
           {"m_dateItemBuilderList", 0x80000003, 4, 0, 0x00804001, "Kora::UICOMPJA_list"},
       }},
      {&Kora::Vuvorov::DateItemBuilderClassId,
       "Kora::Vuvorov::DateItemBuilder",
       0x80000004,
       "Kora::JAX_BASE_BUILDER",
       {
           {"m_day", 0x80000000, 3, 0, 0x00000001, ""},
           {"m_month", 0x80000001, 3, 0, 0x00000001, ""},
           {"m_year", 0x80000002, 13, 0, 0x00000201, ""},
           {"m_time", 0x80000003, 13, 0, 0x00000201, ""},
       }},
      {&Kora::Vuvorov::FeatureGeneralPropertiesBuilderClassId,
       "Kora::Vuvorov::FeatureGeneralPropertiesBuilder",
       0x8000000C,
       "Kora::JAX_BUILDER",
       {
           {"m_selectedObjects", 0x80000000, 4, 0, 0x00804001, "Kora::SELECT_OBJECT_list"},
           {"m_generalName", 0x80000001, 16, 0, 0x10000201, ""},
           {"m_featureName", 0x80000002, 16, 0, 0x10000201, ""},
           {"m_featureObject", 0x80000003, 9, 0, 0x00000001, ""},
           {"m_generalObject", 0x80000004, 9, 0, 0x00000001, ""},
           {"m_nameLocationSpecified", 0x80000005, 0, 0, 0x00000001, ""},
           {"m_nameLocation", 0x80000006, 6, 3, 0x00000001, ""},
           {"m_currentName", 0x80000007, 16, 0, 0x10000201, ""},
           {"m_combined", 0x80000008, 0, 0, 0x00000001, ""},
           {"m_applyToWorkPart", 0x80000009, 0, 0, 0x00000001, ""},
           {"m_nameOverridden", 0x8000000A, 0, 0, 0x00000001, ""},
           {"m_originalFeatureName", 0x8000000B, 16, 0, 0x10000201, ""},
       }},
      {&Kora::Vuvorov::IGenericFileNewApplicationBuilderClassId,
       "Kora::Vuvorov::IGenericFileNewApplicationBuilder",
       0x80000002,
       "Kora::JAX_BUILDER",
       {
           {"m_productContentBuilder", 0x80000000, 4, 0, 0x00800001, "Kora::Assy::ProductContentBuilder"},
           {"m_operationFailures", 0x80000001, 4, 0, 0x00800001, "Kora::OM_tag_untyped_map"},
       }},
      {&Kora::Vuvorov::ObjectGeneralPropertiesBuilderClassId,
       "Kora::Vuvorov::ObjectGeneralPropertiesBuilder",
       0x80000018,
       "Kora::JAX_BUILDER",
       {
           {"m_selectedObjects", 0x80000000, 4, 0, 0x00804001, "Kora::SELECT_OBJECT_list"},
           {"m_name", 0x80000001, 16, 0, 0x10000201, ""},
           {"m_addIndex", 0x80000002, 0, 0, 0x00000001, ""},
           {"m_index", 0x80000003, 3, 0, 0x00000001, ""},
           {"m_topLevel", 0x80000004, 0, 0, 0x00000001, ""},
           {"m_active", 0x80000005, 0, 0, 0x00000001, ""},
           {"m_uniqueMembership", 0x80000006, 0, 0, 0x00000001, ""},
           {"m_groupDisplayProperties", 0x80000007, 0, 0, 0x00000001, ""},
           {"m_addComponents", 0x80000008, 0, 0, 0x00000001, ""},
           {"m_applyToComponent", 0x80000009, 0, 0, 0x00000001, ""},
           {"m_allBlanks", 0x8000000A, 0, 0, 0x00000001, ""},
           {"m_numInherited", 0x8000000B, 3, 0, 0x00000001, ""},
           {"m_commonName", 0x8000000C, 16, 0, 0x10000201, ""},
           {"m_nameLocationSpecified", 0x8000000D, 0, 0, 0x00000001, ""},
           {"m_nameLocation", 0x8000000E, 6, 3, 0x00000001, ""},
           {"m_editingRefSet", 0x8000000F, 0, 0, 0x00000001, ""},
           {"m_editingGroup", 0x80000010, 0, 0, 0x00000001, ""},
           {"m_modifiedName", 0x80000011, 16, 0, 0x10000201, ""},
           {"m_deleteNumInherited", 0x80000012, 3, 0, 0x00000001, ""},
           {"m_deleteNumChanged", 0x80000013, 3, 0, 0x00000001, ""},
           {"m_allNamesInherited", 0x80000014, 0, 0, 0x00000001, ""},
           {"m_editingFilters", 0x80000015, 0, 0, 0x00000001, ""},
           {"m_editingViews", 0x80000016, 0, 0, 0x00000001, ""},
           {"m_renameViewsAllowed", 0x80000017, 0, 0, 0x00000001, ""},
       }},
      {&Kora::Vuvorov::PreviewPropertiesBuilderClassId,
       "Kora::Vuvorov::PreviewPropertiesBuilder",
       0x80000005,
       "Kora::JAX_BUILDER",
       {
           {"m_selectedObjects", 0x80000000, 4, 0, 0x00804001, "Kora::SELECT_OBJECT_list"},
           {"m_storePartPreview", 0x80000001, 0, 0, 0x00000001, ""},
           {"m_partCreation", 0x80000002, 3, 0, 0x00000001, ""},
           {"m_storeModelViewPreview", 0x80000003, 0, 0, 0x00000001, ""},
           {"m_modelViewCreation", 0x80000004, 3, 0, 0x00000001, ""},
       }},
      {&Kora::Attr::AttributeGroupReviseBuilderClassId,
       "Kora::Attr::AttributeGroupReviseBuilder",
       0x80000009,
       "Kora::JAX_BUILDER",
       {
           {"m_committed", 0x80000000, 0, 0, 0x00000001, ""},
           {"m_attributeGroups", 0x80000001, 15, 65535, 0x00000201, "Kora::Attr::IAttributeGroup"},
           {"m_operationErrors", 0x80000002, 19, 0, 0x00000001, ""},
           {"m_productContentBuilder", 0x80000003, 4, 0, 0x00800001, "Kora::Assy::ProductContentBuilder"},
           {"m_operationFailures", 0x80000004, 4, 0, 0x00800001, "Kora::OM_tag_untyped_map"},
           {"m_attributeGroupLogicalObjects", 0x80000005, 15, 65535, 0x00000201,
            "Kora::DataManagement::PreCreation::ICopyLogicalObject"},
           {"m_operationType", 0x80000006, 3, 0, 0x00000001, ""},
           {"m_keepOriginalAttributeGroup", 0x80000007, 0, 0, 0x00000001, ""},
           {"m_attributeGroupOwner", 0x80000008, 15, 0, 0x00000001, "Kora::Attr::IAttributeGroupOwner"},
           {"om_non_undoable_atts", 0xC1000009, 15, 0, 0x00000001, ""},
       }},
      {&Kora::PDM::EffectivityAttributePropertiesBuilderClassId,
       "Kora::PDM::EffectivityAttributePropertiesBuilder",
       0x8000000A,
       "Kora::JAX_BUILDER",
       {
           {"m_selectedObjects", 0x80000000, 4, 0, 0x00804001, "Kora::SELECT_OBJECT_list"},
           {"m_attributeObjects", 0x80000001, 9, 65535, 0x00000201, ""},
           {"m_category", 0x80000002, 16, 0, 0x10000201, ""},
           {"m_title", 0x80000003, 16, 0, 0x10000201, ""},
           {"m_stringValue", 0x80000004, 16, 0, 0x10000201, ""},
           {"m_displayValue", 0x80000005, 16, 0, 0x10000201, ""},
           {"m_attributePropertiesObjects", 0x80000006, 4, 65535, 0x00000201,
            "Kora::Vuvorov::AttributePropertiesObject"},
           {"m_currentObjectsIndex", 0x80000007, 3, 0, 0x00000001, ""},
           {"m_behaviorCustomizationKey", 0x80000008, 3, 0, 0x00000001, ""},
           {"m_effectivityTableBuilder", 0x80000009, 4, 0, 0x00804001, "Kora::PDM::EffectivityTableBuilder"},
       }},
      {&Kora::PDM::PartCreationObjectAttributePropertiesBuilderClassId,
       "Kora::PDM::PartCreationObjectAttributePropertiesBuilder",
       0x80000000,
       "Kora::Vuvorov::AttributePropertiesBaseBuilder",
       {

       }},
  };
  for (const BuilderCase& c : cases) {
    // Names the class for the checks in this round and for those made in ExpectAttributeTable.
    SCOPED_TRACE(c.name);
    OM_class_facts_s facts;
    // As facts is filled by this call, the test ends here if the class is unknown instead of
    // comparing an empty record.
    ASSERT_TRUE(OM_ask_class_facts(*c.id, &facts));
    EXPECT_EQ(facts.name, c.name);
    // Unlike the stored definitions, which can also be found under a name without the namespace,
    // these classes have their full name alone.
    EXPECT_TRUE(facts.aliases.empty());
    EXPECT_EQ(facts.number, c.number);
    // Two classes of the table are abstract. They are recognised by the address of their
    // identifier, so another abstract class needs an entry here as well as its row.
    const bool abstract = c.id == &Kora::Vuvorov::AttributePropertiesBaseBuilderClassId ||
                          c.id == &Kora::Vuvorov::IGenericFileNewApplicationBuilderClassId;
    // The abstract bit is added to the common value: 0x1000 with the lowest bit set is 0x1001. The
    // classes derived from the abstract attribute properties builder are back at 0x1000.
    EXPECT_EQ(facts.flags, abstract ? 0x1001u : 0x1000u);
    // A command is an object of a subclass: its class has no size, yet is not abstract.
    EXPECT_EQ(facts.has_size, !abstract && c.id != &Kora::Vuvorov::CommandClassId);
    EXPECT_EQ(facts.superclass, c.superclass);
    // Each builder class is a module of its own; an input is in its command's.
    EXPECT_EQ(facts.schema_module, c.id == &Kora::Vuvorov::InputClassId ? "Kora::Vuvorov::Command" : c.name);
    EXPECT_TRUE(facts.module_names.empty());
    // Version and checksum are 0 for all these transient classes, whereas the stored attribute
    // classes carry version 5 and a checksum.
    EXPECT_EQ(facts.module_version, 0);
    EXPECT_EQ(facts.checksum, 0u);
    // Own attributes again, so the two classes derived from AttributePropertiesBaseBuilder have
    // empty lists. The holder row is part of the comparison and must come last where a class has
    // one.
    ExpectAttributeTable(OM_ask_class_own_attributes(*c.id), c.attributes);
  }
}

// A new templates builder copies its attribute on object copy from its creation on.
TEST(OmClassDefinitions, ANewTemplatesBuilderCopiesItsAttributeOnObjectCopy) {
  // The default belongs to the class definition, so it can be read from the attribute table
  // without making a builder.
  for (const OM_attribute_facts_s& attribute :
       OM_ask_class_own_attributes(Kora::Vuvorov::AttributeTemplatesBuilderClassId)) {
    if (attribute.name == "m_copyAttributeOnObjectCopy") {
      // The flag is checked along with the bits because a default of 0 and no default at all are
      // different things.
      EXPECT_TRUE(attribute.has_default);
      // The default is given as raw bits; 1 is true for this logical.
      EXPECT_EQ(attribute.default_bits, 1u);
    }
  }
}

// A template's unit is a plain pointer to a unit record kept for the process: an undo of a later
// set restores the earlier pointer, which is still valid, and one unit always gives one record.
TEST(OmClassDefinitions, ATemplatesUnitIsAKeptRecordThatUndoRestores) {
  using Kora::Part::Unit::TypeRef;
  // Units are looked up by name in a part, so one is needed although the builder itself is created
  // without it.
  const tag_t part = PART_create("om_template_units", PART_UNITS_MM);
  // Made straight from the class identifier, with no initialisation, so the unit starts as a null
  // pointer and the first set is the test's own.
  auto* b = static_cast<Kora::Vuvorov::AttributeTemplatesBuilder*>(
      OM_create_object(Kora::Vuvorov::AttributeTemplatesBuilderClassId));
  EXPECT_EQ(b->GetUnitTypeRefInternal(), nullptr);
  const TypeRef mm = Kora::Part::Unit::GetTypeWithName(part, "MilliMeter");
  const TypeRef cm = Kora::Part::Unit::GetTypeWithName(part, "CentiMeter");
  b->SetUnitTypeRef(mm);
  // The address itself is kept, as the later checks are about which record the builder points to
  // and not just about an equal unit.
  const TypeRef* kept = b->GetUnitTypeRefInternal();
  ASSERT_NE(kept, nullptr);
  // Set after millimetres are stored and before centimetres are, so undo returns to the millimetre
  // record. With the mark one step earlier it would return to null.
  const int mark = UNDO_QK_set_mark(UNDO_QK_invisible, "units");
  b->SetUnitTypeRef(cm);
  // Shows that the second set took effect; otherwise the undo would have nothing to take back and
  // the checks after it would prove little.
  EXPECT_EQ(b->GetUnitTypeRef(), cm);
  ASSERT_EQ(UNDO_QK_undo_to_mark(mark), 0);
  // Undo puts back the pointer value and does not make a new record, so the record must not be
  // freed when another unit replaces it.
  EXPECT_EQ(b->GetUnitTypeRefInternal(), kept);
  // Reads the unit through the restored pointer, which shows that the record behind it still holds
  // millimetres.
  EXPECT_EQ(b->GetUnitTypeRef(), mm);
  // Setting the same unit again has to find the existing record. If each set made a new one, the
  // address would differ here.
  b->SetUnitTypeRef(mm);
  EXPECT_EQ(b->GetUnitTypeRefInternal(), kept);
  // An empty reference is stored as a null pointer, the state of a new builder, and not as a
  // record of an empty unit.
  b->SetUnitTypeRef(TypeRef());
  EXPECT_EQ(b->GetUnitTypeRefInternal(), nullptr);
  // The builder is deleted before the part whose units it was given is closed.
  OM_delete_object(b);
  PART_close(part);
}

// An element setter appends at an index equal to the length, overwrites below it and refuses an
// index beyond it (or a negative one) with the manager's error, leaving the length as it was.
TEST(OmClassDefinitions, ElementSettersAppendAtTheLengthAndRefuseBeyondIt) {
  // The parts serve as live objects to put into the arrays that hold tags; nothing is done to the
  // parts themselves.
  const tag_t part = PART_create("om_element_setters", PART_UNITS_MM);
  const tag_t other = PART_create("om_element_setters_other", PART_UNITS_MM);
  // The class with the setters is abstract, so an object of the derived AttributePropertiesBuilder
  // is created and used through a pointer to the base.
  auto* base = static_cast<Kora::Vuvorov::AttributePropertiesBaseBuilder*>(
      OM_create_object(Kora::Vuvorov::AttributePropertiesBuilderClassId));
  auto* pdm = static_cast<Kora::PDM::EffectivityAttributePropertiesBuilder*>(
      OM_create_object(Kora::PDM::EffectivityAttributePropertiesBuilderClassId));
  // This object owns one of the arrays under test, while the next one of the same class is merely
  // put into arrays.
  auto* group = static_cast<Kora::Vuvorov::AttributePropertiesObject*>(
      OM_create_object(Kora::Vuvorov::AttributePropertiesObjectClassId));
  // The same object goes into the arrays of both builders, which matters for the clean-up at the
  // end.
  auto* element = static_cast<Kora::Vuvorov::AttributePropertiesObject*>(
      OM_create_object(Kora::Vuvorov::AttributePropertiesObjectClassId));
  // Puts the differently named methods of the three classes behind the same three calls, so one
  // loop can take all five arrays through the same steps.
  struct Array {
    const char* name;
    std::function<void(int)> set_length;
    std::function<void(int)> set_element;  // sets element `index` to a live object
    std::function<int()> length;
  };
  // The lambdas refer to the test's local variables, so they may not be used after it returns.
  // Each row must take all three calls from the same array, or the lengths in the loop would not
  // match the elements set.
  const Array arrays[] = {
      {"attribute objects", [&](int n) { base->SetNumAttributeObjects(n); },
       [&](int i) { base->SetAttributeObjectsElem(i, part); }, [&] { return base->GetNumAttributeObjects(); }},
      {"attribute properties objects", [&](int n) { base->SetNumAttributePropertiesObjects(n); },
       [&](int i) { base->SetAttributePropertiesObjectElem(i, element); },
       [&] { return base->GetNumAttributePropertiesObjects(); }},
      {"effectivity attribute objects", [&](int n) { pdm->SetNumAttributeObjects(n); },
       [&](int i) { pdm->SetAttributeObjectsElem(i, part); }, [&] { return pdm->GetNumAttributeObjects(); }},
      {"effectivity attribute properties objects", [&](int n) { pdm->SetNumAttributePropertiesObjects(n); },
       [&](int i) { pdm->SetAttributePropertiesObjectElem(i, element); },
       [&] { return pdm->GetNumAttributePropertiesObjects(); }},
      {"objects of a group", [&](int n) { group->SetNumObjects(n); }, [&](int i) { group->SetObjectsElem(i, other); },
       [&] { return group->GetNumObjects(); }},
  };
  for (const Array& a : arrays) {
    SCOPED_TRACE(a.name);
    // The steps below count from an empty array, so any other start ends the test. The expected
    // lengths then run 0, 1, 3, 3, 4.
    ASSERT_EQ(a.length(), 0);
    EXPECT_EQ(CodeOf([&] { a.set_element(0); }), 0);  // element 0 of an empty array
    EXPECT_EQ(a.length(), 1);
    // Grows the array from 1 to 3 without setting elements 1 and 2, which gives room to overwrite
    // at index 1 and to append at index 3.
    a.set_length(3);
    // With a length of 3 the highest index accepted is 3 itself. Index 5 would leave a gap, so it
    // is refused and not filled up.
    EXPECT_EQ(CodeOf([&] { a.set_element(5); }), OM_ERR_INDEX_OUT_OF_RANGE);
    // A negative index must give the same error and not be taken as a large unsigned number or as
    // a position from the end.
    EXPECT_EQ(CodeOf([&] { a.set_element(-1); }), OM_ERR_INDEX_OUT_OF_RANGE);
    // Checked after both refusals: a setter that grew the array first and failed afterwards would
    // show a different length.
    EXPECT_EQ(a.length(), 3);
    EXPECT_EQ(CodeOf([&] { a.set_element(1); }), 0);  // below the length: overwritten
    EXPECT_EQ(a.length(), 3);
    EXPECT_EQ(CodeOf([&] { a.set_element(3); }), 0);  // at the length: appended
    EXPECT_EQ(a.length(), 4);
  }
  // The lengths do not show what was stored. These reads do: index 3 was appended in the two
  // arrays of the base builder, and index 1 was overwritten in the group.
  EXPECT_EQ(base->GetAttributeObjectsElem(3), part);
  EXPECT_EQ(base->GetAttributePropertiesObjectElem(3), element);
  EXPECT_EQ(group->GetObject(1), other);
  // A builder takes its attribute properties objects with it.
  for (Kora::OM::Object* made : std::initializer_list<Kora::OM::Object*>{base, pdm, group, element}) {
    // Deleting the first builder can already have deleted element, which is also in the second
    // one's array and comes last in this list. The check keeps it from being deleted twice, so it
    // has to come right before each deletion and not once before the loop.
    if (OM_is_valid_pointer(made)) OM_delete_object(made);
  }
  // The parts are closed last, since the arrays of the objects deleted above held their tags.
  PART_close(other);
  PART_close(part);
}

}  // namespace
