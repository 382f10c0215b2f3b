// The binding unit of "QVOpen.PDM.EffectivityAttributePropertiesBuilder": the effectivity
// attribute of the selected objects (title, category, effectivity text and its display text), the
// objects it goes to, its creation and deletion, and the effectivity table builder that composes
// the text.
#include <ja_binding.h>
#include <ja_pdm_attribute_properties_builders.h>
#include <kora/jam.h>

namespace {

using namespace Kora::Automation;

constexpr const char* kClass = "QVOpen.PDM.EffectivityAttributePropertiesBuilder";
constexpr const char* kTableClass = "QVOpen.PDM.EffectivityTableBuilder";

JAM_type_class_s* g_object_type = nullptr;
JAM_type_class_s* g_table_type = nullptr;
JAM_type_class_s* g_list_type = nullptr;

void ja_pdm_effectivity_attribute_properties_builder_initialise_class();
void ja_pdm_effectivity_attribute_properties_builder_destroy_class() { JAM_destroy_class(kClass, "QVOpen.Builder"); }

Binding g_binding{.class_name = kClass,
                  .superclass = "QVOpen.Builder",
                  .unit = "ja_pdm_effectivity_attribute_properties_builder_jam",
                  .initialise = ja_pdm_effectivity_attribute_properties_builder_initialise_class};

// (P, operation, method type, journal name, description) in interface order.
#define JA_EFFECTIVITY_ATTRIBUTE_PROPERTIES_BUILDER_MEMBERS(X, P)                                    \
  X(P, get_SelectedObjects, 1, "SelectedObjects",                                                    \
    Getter("SelectedObjects", ResultTemplateList("selectedobjects", &g_list_type)))                  \
  X(P, get_EffectivityTableBuilder, 1, "EffectivityTableBuilder",                                    \
    Getter("EffectivityTableBuilder", ResultPtr("effectivitytable", &g_table_type)))                 \
  JA_BIND_UTF8(X, P, Category, "category")                                                                \
  JA_BIND_UTF8(X, P, Title, "title")                                                                      \
  JA_BIND_UTF8(X, P, StringValue, "stringvalue")                                                          \
  JA_BIND_UTF8(X, P, DisplayValue, "displayvalue")                                                        \
  X(P, Delete, 0, "Delete", Method("Delete", {InTag("object", &g_object_type)}))                     \
  X(P, CreateAttribute, 0, "CreateAttribute", Method("CreateAttribute", {ResultLogical("changed")})) \
  X(P, SetAttributeObjects, 0, "SetAttributeObjects",                                                \
    Method("SetAttributeObjects", {InTagArray("objects", &g_object_type)}))

JA_EFFECTIVITY_ATTRIBUTE_PROPERTIES_BUILDER_MEMBERS(JA_MEMBER_DEFINITION, EFFECTIVITY_ATTRIBUTE_PROPERTIES_BUILDER)

void ja_pdm_effectivity_attribute_properties_builder_print(const void* tag_address, const char* label, int flag) {
  PrintTestData(g_binding, tag_address, label, flag, [](tag_t tag) {
    PrintObjectMethod(g_binding, "GetEffectivityTableBuilder", tag,
                      JAX_EFFECTIVITY_ATTRIBUTE_PROPERTIES_BUILDER_get_EffectivityTableBuilder, "effectivityTable",
                      kTableClass, __LINE__);
#define JA_PRINT(Property, value) \
  JAM_test_print_string_prop("Get" #Property, tag, JAX_EFFECTIVITY_ATTRIBUTE_PROPERTIES_BUILDER_get_##Property, value);
    JA_PRINT(Category, "category")
    JA_PRINT(Title, "title")
    JA_PRINT(StringValue, "stringValue")
    JA_PRINT(DisplayValue, "displayValue")
#undef JA_PRINT
  });
}

// A builder of this class gets no defaults of its own.
void ja_pdm_effectivity_attribute_properties_builder_initialise_builder(tag_t builder, bool defaults) {
  InitialiseBuilder(g_binding, builder, defaults, __LINE__);
}

void ja_pdm_effectivity_attribute_properties_builder_initialise_class() {
  if (!BeginClassInitialisation(g_binding)) return;
  JAM_lookup_or_create_class("QVOpen.Builder");
  g_object_type = JAM_lookup_or_create_class("QVOpen.QVObject");
  g_table_type = JAM_lookup_or_create_class(kTableClass);
  g_list_type =
      JAM_lookup_or_create_template_class("QVOpen.SelectQVObjectList", "QVOpen.SelectObjectList", "QVOpen.QVObject");
  g_binding.type = JAM_create_class(kClass, "QVOpen.Builder");
  JAM_test_register_print_fn(kClass, ja_pdm_effectivity_attribute_properties_builder_print);
  JAM_register_initialisation_function(kClass, ja_pdm_effectivity_attribute_properties_builder_initialise_builder);
  JAM_declare_ptr_property_accessor(g_binding.type, "EffectivityTableBuilder",
                                    member_get_EffectivityTableBuilder::Replay, 0, false);
  JAM_declare_ptr_property_accessor(g_binding.type, "SelectedObjects", member_get_SelectedObjects::Replay, 0, true);
}

using Kora::JAM::PDM_EffectivityAttributePropertiesBuilder_Interface;
JA_INTERFACE_IMPLEMENTATIONS(PDM_EffectivityAttributePropertiesBuilder,
                             Kora::JAM::kPdmEffectivityAttributePropertiesBuilderInterfaceCode,
                             JA_EFFECTIVITY_ATTRIBUTE_PROPERTIES_BUILDER_OPERATIONS,
                             EFFECTIVITY_ATTRIBUTE_PROPERTIES_BUILDER)

BindingRegistration g_registration(
    kClass, &g_journalled, &g_unjournalled,
    {JA_EFFECTIVITY_ATTRIBUTE_PROPERTIES_BUILDER_MEMBERS(JA_MEMBER_REPLAY, EFFECTIVITY_ATTRIBUTE_PROPERTIES_BUILDER)},
    ja_pdm_effectivity_attribute_properties_builder_initialise_class,
    ja_pdm_effectivity_attribute_properties_builder_destroy_class, "QVOpen.PDM.ConfigurationManager",
    "CreateEffectivityAttributePropertiesBuilder");

}  // namespace

JA_EFFECTIVITY_ATTRIBUTE_PROPERTIES_BUILDER_OPERATIONS(JA_OP_ENTRY, EFFECTIVITY_ATTRIBUTE_PROPERTIES_BUILDER)
