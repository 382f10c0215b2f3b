// The binding unit of "QVOpen.PDM.AttributeGroupReviseBuilder": what a committed revise builder
// reports: the revised groups, the errors and failures, and the logical objects it made.
#include <ja_binding.h>
#include <ja_pdm_attribute_groups.h>
#include <kora/jam.h>

namespace {

using namespace Kora::Automation;

constexpr const char* kClass = Kora::JAM::kPdmAttributeGroupReviseBuilderClass;

JAM_type_class_s* g_group_type = nullptr;
JAM_type_class_s* g_errors_type = nullptr;
JAM_type_class_s* g_error_list_type = nullptr;
JAM_type_class_s* g_logical_type = nullptr;
JAM_type_enum_s* g_save_as = nullptr;

void ja_pdm_attribute_group_revise_builder_initialise_class();
void ja_pdm_attribute_group_revise_builder_destroy_class() { JAM_destroy_class(kClass, "QVOpen.Builder"); }

Binding g_binding{.class_name = kClass,
                  .superclass = "QVOpen.Builder",
                  .unit = "ja_pdm_attribute_group_revise_builder_jam",
                  .initialise = ja_pdm_attribute_group_revise_builder_initialise_class};

#define JA_PDM_ATTRIBUTE_GROUP_REVISE_BUILDER_MEMBERS(X, P)                                                 \
  X(P, GetRevisedAttributeGroups, 0, "GetRevisedAttributeGroups",                                           \
    Method("GetRevisedAttributeGroups", {ResultTagArray("attributegroups", &g_group_type)}))                 \
  X(P, GetOperationErrors, 0, "GetOperationErrors",                                                         \
    Method("GetOperationErrors", {ResultPtr("operationerrors", &g_errors_type)}))                           \
  X(P, GetOperationFailures, 0, "GetOperationFailures",                                                     \
    Method("GetOperationFailures", {ResultPtr("operationfailures", &g_error_list_type)}))                   \
  X(P, GetLogicalObjects, 0, "GetLogicalObjects",                                                           \
    Method("GetLogicalObjects", {ResultTagArray("logicalobjects", &g_logical_type)}))

JA_PDM_ATTRIBUTE_GROUP_REVISE_BUILDER_MEMBERS(JA_MEMBER_DEFINITION, PDM_ATTRIBUTE_GROUP_REVISE_BUILDER)

void ja_pdm_attribute_group_revise_builder_print(const void* tag_address, const char* label, int flag) {
  PrintTestData(g_binding, tag_address, label, flag, nullptr);
}

// A new builder records no defaults.
void ja_pdm_attribute_group_revise_builder_initialise_builder(tag_t builder, bool defaults) {
  InitialiseBuilder(g_binding, builder, defaults, __LINE__);
}

void ja_pdm_attribute_group_revise_builder_initialise_class() {
  if (!BeginClassInitialisation(g_binding)) return;
  JAM_lookup_or_create_class("QVOpen.Builder");
  g_error_list_type = JAM_lookup_or_create_class("QVOpen.ErrorList");
  g_group_type = JAM_lookup_or_create_class(Kora::JAM::kPdmAttributeGroupClass);
  g_logical_type = JAM_lookup_or_create_class("QVOpen.PDM.LogicalObject");
  g_errors_type = JAM_lookup_or_create_class("QVOpen.PDM.OperationErrors");
  g_save_as = JAM_lookup_or_create_enum("QVOpen.PDM.AttributeGroupReviseBuilder.SaveAsActionType", 4);
  g_binding.type = JAM_create_class(kClass, "QVOpen.Builder");
  AddEnumMembers(g_save_as, {"NewRevision", "NewAttributeGroup"});
  JAM_test_register_print_fn(kClass, ja_pdm_attribute_group_revise_builder_print);
  JAM_register_initialisation_function(kClass, ja_pdm_attribute_group_revise_builder_initialise_builder);
}

using Kora::JAM::PDM_AttributeGroupReviseBuilder_Interface;
JA_INTERFACE_IMPLEMENTATIONS(PDM_AttributeGroupReviseBuilder, Kora::JAM::kPdmAttributeGroupReviseBuilderInterfaceCode,
                             JA_PDM_ATTRIBUTE_GROUP_REVISE_BUILDER_OPERATIONS, PDM_ATTRIBUTE_GROUP_REVISE_BUILDER)

BindingRegistration g_registration(
    kClass, &g_journalled, &g_unjournalled,
    {JA_PDM_ATTRIBUTE_GROUP_REVISE_BUILDER_MEMBERS(JA_MEMBER_REPLAY, PDM_ATTRIBUTE_GROUP_REVISE_BUILDER)},
    ja_pdm_attribute_group_revise_builder_initialise_class, ja_pdm_attribute_group_revise_builder_destroy_class);

}  // namespace

JA_PDM_ATTRIBUTE_GROUP_REVISE_BUILDER_OPERATIONS(JA_OP_ENTRY, PDM_ATTRIBUTE_GROUP_REVISE_BUILDER)
