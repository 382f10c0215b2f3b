// The binding unit of "QVOpen.PDM.AttributeGroup": a group's display name, the owners that refer
// to it, and detaching it from an owner; a group is an owner of groups in its turn.
#include <ja_binding.h>
#include <ja_pdm_attribute_groups.h>
#include <kora/jam.h>

namespace {

using namespace Kora::Automation;

constexpr const char* kClass = Kora::JAM::kPdmAttributeGroupClass;
constexpr const char* kOwnerInterface = Kora::JAM::kPdmIAttributeGroupOwnerClass;

JAM_type_class_s* g_owner_type = nullptr;

void ja_pdm_attribute_group_initialise_class();
void ja_pdm_attribute_group_destroy_class() { JAM_destroy_class(kClass, "QVOpen.QVObject"); }

Binding g_binding{.class_name = kClass,
                  .superclass = "QVOpen.QVObject",
                  .unit = "ja_pdm_attribute_group_jam",
                  .initialise = ja_pdm_attribute_group_initialise_class,
                  .added_interface = kOwnerInterface};

#define JA_PDM_ATTRIBUTE_GROUP_MEMBERS(X, P)                                                                  \
  X(P, get_DisplayName, 1, "DisplayName", Getter("DisplayName", ResultUtf8String("name")))                    \
  X(P, GetReferencingAttributeGroupOwners, 0, "GetReferencingAttributeGroupOwners",                           \
    Method("GetReferencingAttributeGroupOwners", {ResultTagArray("attributegroupowners", &g_owner_type)}))    \
  X(P, DetachAttributeGroup, 0, "DetachAttributeGroup",                                                       \
    Method("DetachAttributeGroup", {InTag("attributegroupowner", &g_owner_type)}))

JA_PDM_ATTRIBUTE_GROUP_MEMBERS(JA_MEMBER_DEFINITION, PDM_ATTRIBUTE_GROUP)

void ja_pdm_attribute_group_print(const void* tag_address, const char* label, int flag) {
  PrintTestData(g_binding, tag_address, label, flag,
                [](tag_t tag) { JA_BIND_PRINT(PDM_ATTRIBUTE_GROUP, string, DisplayName, "name") });
}

void ja_pdm_attribute_group_initialise_class() {
  if (!BeginClassInitialisation(g_binding)) return;
  JAM_lookup_or_create_class("QVOpen.QVObject");
  JAM_lookup_or_create_class("QVOpen.PDM.AttributeGroupDescription");
  JAM_lookup_or_create_class(Kora::JAM::kPdmAttributeGroupReviseBuilderClass);
  g_owner_type = JAM_lookup_or_create_class(kOwnerInterface);
  Kora::JAM::FileInitializer::Initialize(Kora::JAM::kPdmAttributeGroupReviseBuilderClass);
  JAM_lookup_or_create_enum("QVOpen.PDM.AttributeGroupReviseBuilder.SaveAsActionType", 4);
  g_binding.type = JAM_create_class(kClass, "QVOpen.QVObject");
  JAM_test_register_print_fn(kClass, ja_pdm_attribute_group_print);
  JAM_add_interface(g_binding.type, kOwnerInterface);
}

using Kora::JAM::PDM_AttributeGroup_Interface;
JA_INTERFACE_IMPLEMENTATIONS(PDM_AttributeGroup, Kora::JAM::kPdmAttributeGroupInterfaceCode,
                             JA_PDM_ATTRIBUTE_GROUP_OPERATIONS, PDM_ATTRIBUTE_GROUP)

BindingRegistration g_registration(kClass, &g_journalled, &g_unjournalled,
                                   {JA_PDM_ATTRIBUTE_GROUP_MEMBERS(JA_MEMBER_REPLAY, PDM_ATTRIBUTE_GROUP)},
                                   ja_pdm_attribute_group_initialise_class, ja_pdm_attribute_group_destroy_class);

}  // namespace

JA_PDM_ATTRIBUTE_GROUP_OPERATIONS(JA_OP_ENTRY, PDM_ATTRIBUTE_GROUP)
