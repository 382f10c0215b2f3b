// The binding unit of the automation interface "QVOpen.PDM.IAttributeGroupOwner": creating groups
// from descriptions, an owner's groups and available descriptions, and the revise builder.
#include <ja_binding.h>
#include <ja_pdm_attribute_groups.h>
#include <kora/jam.h>

namespace {

using namespace Kora::Automation;

constexpr const char* kInterface = Kora::JAM::kPdmIAttributeGroupOwnerClass;

JAM_type_class_s* g_group_type = nullptr;
JAM_type_class_s* g_description_type = nullptr;
JAM_type_class_s* g_builder_type = nullptr;
JAM_type_enum_s* g_save_as = nullptr;

void ja_pdm_iattribute_group_owner_initialise_class();
void ja_pdm_iattribute_group_owner_destroy_class() { JAM_destroy_interface(kInterface, "QVOpen.Object"); }

Binding g_binding{.class_name = kInterface,
                  .superclass = "QVOpen.Object",
                  .unit = "ja_pdm_iattribute_group_owner_jam",
                  .initialise = ja_pdm_iattribute_group_owner_initialise_class,
                  .object_kind = ObjectKind::Interface};

#define JA_PDM_IATTRIBUTE_GROUP_OWNER_MEMBERS(X, P)                                                               \
  X(P, Create, 0, "Create",                                                                                       \
    Method("Create", {InTag("attributegroupdescription", &g_description_type),                                    \
                      ResultTag("attributegroup", &g_group_type)}))                                               \
  X##_VS(P, 4, CreateAttributeGroupReviseBuilder, 0, "CreateAttributeGroupReviseBuilder",                          \
        Method("CreateAttributeGroupReviseBuilder",                                                               \
               {InTagArray("attributegroups", &g_group_type), InLogical("keeporiginal"),                          \
                InEnum("saveasactiontype", &g_save_as), ResultTag("attributegrouprevisebuilder", &g_builder_type)}, \
               "CreateAttributeGroupReviseBuilder1"))                                                             \
  X##_VS(P, 1, CreateAttributeGroupReviseBuilder, 0, "CreateAttributeGroupReviseBuilder",                          \
        Method("CreateAttributeGroupReviseBuilder", {InTagArray("attributegroups", &g_group_type),                \
                                                     ResultTag("attributegrouprevisebuilder", &g_builder_type)})) \
  X(P, GetAttributeGroups, 0, "GetAttributeGroups",                                                               \
    Method("GetAttributeGroups", {ResultTagArray("attributegroups", &g_group_type)}))                             \
  X(P, GetAttributeGroupDescriptions, 0, "GetAttributeGroupDescriptions",                                         \
    Method("GetAttributeGroupDescriptions", {ResultTagArray("attributegroups", &g_description_type)}))

JA_PDM_IATTRIBUTE_GROUP_OWNER_MEMBERS(JA_MEMBER_DEFINITION, PDM_IATTRIBUTE_GROUP_OWNER)

void ja_pdm_iattribute_group_owner_print(const void* tag_address, const char* label, int flag) {
  PrintTestData(g_binding, tag_address, label, flag, nullptr);
}

void ja_pdm_iattribute_group_owner_initialise_class() {
  if (!BeginClassInitialisation(g_binding)) return;
  g_group_type = JAM_lookup_or_create_class(Kora::JAM::kPdmAttributeGroupClass);
  g_description_type = JAM_lookup_or_create_class("QVOpen.PDM.AttributeGroupDescription");
  g_builder_type = JAM_lookup_or_create_class(Kora::JAM::kPdmAttributeGroupReviseBuilderClass);
  Kora::JAM::FileInitializer::Initialize(Kora::JAM::kPdmAttributeGroupReviseBuilderClass);
  g_save_as = JAM_lookup_or_create_enum("QVOpen.PDM.AttributeGroupReviseBuilder.SaveAsActionType", 4);
  g_binding.type = JAM_create_interface(kInterface, "QVOpen.Object");
  JAM_test_register_print_fn(kInterface, ja_pdm_iattribute_group_owner_print);
}

using Kora::JAM::PDM_IAttributeGroupOwner_Interface;
JA_INTERFACE_IMPLEMENTATIONS(PDM_IAttributeGroupOwner, Kora::JAM::kPdmIAttributeGroupOwnerInterfaceCode,
                             JA_PDM_IATTRIBUTE_GROUP_OWNER_OPERATIONS, PDM_IATTRIBUTE_GROUP_OWNER)

BindingRegistration g_registration(kInterface, &g_journalled, &g_unjournalled,
                                   {JA_PDM_IATTRIBUTE_GROUP_OWNER_MEMBERS(JA_MEMBER_REPLAY, PDM_IATTRIBUTE_GROUP_OWNER)},
                                   ja_pdm_iattribute_group_owner_initialise_class,
                                   ja_pdm_iattribute_group_owner_destroy_class);

}  // namespace

JA_PDM_IATTRIBUTE_GROUP_OWNER_OPERATIONS(JA_OP_ENTRY, PDM_IATTRIBUTE_GROUP_OWNER)
