// The binding unit of "QVOpen.PDM.ModelElement": an element's owning collaborative design and the
// partitions that hold it; an element owns attribute groups.
#include <ja_binding.h>
#include <ja_pdm_attribute_groups.h>
#include <ja_pdm_model_elements.h>
#include <kora/jam.h>

namespace {

using namespace Kora::Automation;

constexpr const char* kClass = Kora::JAM::kPdmModelElementClass;
constexpr const char* kSuperclass = "QVOpen.QVObject";
constexpr const char* kOwnerInterface = Kora::JAM::kPdmIAttributeGroupOwnerClass;

JAM_type_class_s* g_partition_type = nullptr;
JAM_type_class_s* g_design_type = nullptr;

void ja_pdm_model_element_initialise_class();
void ja_pdm_model_element_destroy_class() { JAM_destroy_class(kClass, kSuperclass); }

Binding g_binding{.class_name = kClass,
                  .superclass = kSuperclass,
                  .unit = "ja_pdm_model_element_jam",
                  .initialise = ja_pdm_model_element_initialise_class,
                  .added_interface = kOwnerInterface};

#define JA_MODEL_ELEMENT_MEMBERS(X, P)                                                                         \
  X(P, get_OwningCollaborativeDesign, 1, "OwningCollaborativeDesign",                                          \
    Getter("OwningCollaborativeDesign", ResultPtr("collabdesign", &g_design_type)))                            \
  X(P, GetMemberPartitions, 0, "GetMemberPartitions",                                                          \
    Method("GetMemberPartitions", {ResultPtrArray("partitions", &g_partition_type)}))

JA_MODEL_ELEMENT_MEMBERS(JA_MEMBER_DEFINITION, MODEL_ELEMENT)

void ja_pdm_model_element_print(const void* tag_address, const char* label, int flag) {
  PrintTestData(g_binding, tag_address, label, flag, [](tag_t tag) {
    PrintObjectMethod(g_binding, "GetOwningCollaborativeDesign", tag, &JAX_MODEL_ELEMENT_get_OwningCollaborativeDesign,
                      "collabDesign", "QVOpen.CollaborativeDesign", __LINE__);
  });
}

void ja_pdm_model_element_initialise_class() {
  if (!BeginClassInitialisation(g_binding)) return;
  g_partition_type = JAM_lookup_or_create_class("QVOpen.Assemblies.Partition");
  g_design_type = JAM_lookup_or_create_class("QVOpen.CollaborativeDesign");
  Kora::JAM::LookUpAttributeGroupOwnerClasses();
  Kora::JAM::InitialiseAttributeGroupReviseBuilderFile();
  g_binding.type = JAM_create_class(kClass, kSuperclass);
  JAM_test_register_print_fn(kClass, ja_pdm_model_element_print);
  JAM_declare_ptr_property_accessor(g_binding.type, "OwningCollaborativeDesign",
                                    member_get_OwningCollaborativeDesign::Replay, 0, false);
  JAM_add_interface(g_binding.type, kOwnerInterface);
}

using Kora::JAM::PDM_ModelElement_Interface;
JA_INTERFACE_IMPLEMENTATIONS(PDM_ModelElement, Kora::JAM::kPdmModelElementInterfaceCode, JA_MODEL_ELEMENT_OPERATIONS,
                             MODEL_ELEMENT)

BindingRegistration g_registration(kClass, &g_journalled, &g_unjournalled,
                                   {JA_MODEL_ELEMENT_MEMBERS(JA_MEMBER_REPLAY, MODEL_ELEMENT)},
                                   ja_pdm_model_element_initialise_class, ja_pdm_model_element_destroy_class);

}  // namespace

namespace Kora::JAM {

void LookUpAttributeGroupOwnerClasses() {
  JAM_lookup_or_create_class("QVOpen.QVObject");
  JAM_lookup_or_create_class(kPdmAttributeGroupClass);
  JAM_lookup_or_create_class("QVOpen.PDM.AttributeGroupDescription");
  JAM_lookup_or_create_class(kPdmAttributeGroupReviseBuilderClass);
  JAM_lookup_or_create_class(kPdmIAttributeGroupOwnerClass);
}

void InitialiseAttributeGroupReviseBuilderFile() {
  FileInitializer::Initialize(kPdmAttributeGroupReviseBuilderClass);
  JAM_lookup_or_create_enum("QVOpen.PDM.AttributeGroupReviseBuilder.SaveAsActionType", 4);
}

}  // namespace Kora::JAM

JA_MODEL_ELEMENT_OPERATIONS(JA_OP_ENTRY, MODEL_ELEMENT)
