// The binding unit of the automation interface "QVOpen.IAttributeSourceObjectBuilder": assigning
// attributes to new objects, with or without naming-pattern maps, and making such maps.
#include <ja_attribute_source_object_builder.h>
#include <ja_binding.h>
#include <kora/jam.h>

namespace {

using namespace Kora::Automation;

constexpr const char* kInterface = Kora::JAM::kAttributeSourceObjectBuilderInterface;

JAM_type_class_s* g_error_list_type = nullptr;
JAM_type_class_s* g_object_type = nullptr;

void ja_iattribute_source_object_builder_initialise_class();
void ja_iattribute_source_object_builder_destroy_class() { JAM_destroy_interface(kInterface, "QVOpen.Object"); }

Binding g_binding{.class_name = kInterface,
                  .superclass = "QVOpen.Object",
                  .unit = "ja_iattribute_source_object_builder_jam",
                  .initialise = ja_iattribute_source_object_builder_initialise_class,
                  .object_kind = ObjectKind::Interface};

#define JA_IATTRIBUTE_SOURCE_OBJECT_BUILDER_MEMBERS(X, P)                                                        \
  X(P, auto_assign_attributes, 0, "AutoAssignAttributes",                                                       \
    Method("AutoAssignAttributes", {InTagArray("objects", &g_object_type),                                      \
                                    ResultPtr("failedobjectserrorinfo", &g_error_list_type)}))                   \
  X(P, AutoAssignAttributesWithNamingPattern, 0, "AutoAssignAttributesWithNamingPattern",                       \
    Method("AutoAssignAttributesWithNamingPattern",                                                             \
           {InTagArray("objects", &g_object_type), WithSameCount(InTagArray("properties", &g_object_type)),     \
            ResultPtr("failedobjectserrorinfo", &g_error_list_type)}))                                          \
  X(P, CreateAttributeTitleToNamingPatternMap, 0, "CreateAttributeTitleToNamingPatternMap",                     \
    Method("CreateAttributeTitleToNamingPatternMap",                                                            \
           {InStringArray("attributetitles"), WithSameCount(InStringArray("titlepatterns")),                    \
            ResultTag("attributetitletonamingpatternmap", &g_object_type)}))

JA_IATTRIBUTE_SOURCE_OBJECT_BUILDER_MEMBERS(JA_MEMBER_DEFINITION, IATTRIBUTE_SOURCE_OBJECT_BUILDER)

// An interface prints nothing of its own: the builder's sub-objects and its tag as an object.
void ja_iattribute_source_object_builder_print(const void* tag_address, const char* label, int flag) {
  PrintTestData(g_binding, tag_address, label, flag, nullptr);
}

void ja_iattribute_source_object_builder_initialise_class() {
  if (!BeginClassInitialisation(g_binding)) return;
  g_error_list_type = JAM_lookup_or_create_class("QVOpen.ErrorList");
  g_object_type = JAM_lookup_or_create_class("QVOpen.QVObject");
  g_binding.type = JAM_create_interface(kInterface, "QVOpen.Object");
  JAM_test_register_print_fn(kInterface, ja_iattribute_source_object_builder_print);
}

using Kora::JAM::IAttributeSourceObjectBuilder_Interface;
JA_INTERFACE_IMPLEMENTATIONS(IAttributeSourceObjectBuilder,
                             Kora::JAM::kAttributeSourceObjectBuilderInterfaceCode,
                             JA_IATTRIBUTE_SOURCE_OBJECT_BUILDER_OPERATIONS, IATTRIBUTE_SOURCE_OBJECT_BUILDER)

BindingRegistration g_registration(
    kInterface, &g_journalled, &g_unjournalled,
    {JA_IATTRIBUTE_SOURCE_OBJECT_BUILDER_MEMBERS(JA_MEMBER_REPLAY, IATTRIBUTE_SOURCE_OBJECT_BUILDER)},
    ja_iattribute_source_object_builder_initialise_class, ja_iattribute_source_object_builder_destroy_class);

}  // namespace

JA_IATTRIBUTE_SOURCE_OBJECT_BUILDER_OPERATIONS(JA_OP_ENTRY, IATTRIBUTE_SOURCE_OBJECT_BUILDER)
