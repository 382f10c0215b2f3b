// The binding unit of "QVOpen.CollaborativeContentManager": the session's maker of builders of
// collaborative design content.
#include <ja_binding.h>
#include <ja_collaborative_content.h>
#include <kora/jam.h>

namespace {

using namespace Kora::Automation;

constexpr const char* kClass = Kora::JAM::kCollaborativeContentManagerClass;

JAM_type_class_s* g_absolute_position_builder = nullptr;
JAM_type_class_s* g_copy_design_element_builder = nullptr;
JAM_type_class_s* g_create_override_builder = nullptr;
JAM_type_class_s* g_delete_override_builder = nullptr;
JAM_type_class_s* g_design_element_builder = nullptr;
JAM_type_class_s* g_positioning_group = nullptr;
JAM_type_class_s* g_positioning_group_builder = nullptr;
JAM_type_class_s* g_update_position_builder = nullptr;
JAM_type_class_s* g_collaborative_designs = nullptr;
JAM_type_class_s* g_part = nullptr;
JAM_type_enum_s* g_operation = nullptr;

void ja_collaborative_content_manager_initialise_class();
void ja_collaborative_content_manager_destroy_class() { JAM_destroy_class(kClass, "QVOpen.Object"); }

Binding g_binding{.class_name = kClass,
                  .superclass = "QVOpen.Object",
                  .unit = "ja_collaborative_content_manager_jam",
                  .initialise = ja_collaborative_content_manager_initialise_class,
                  .object_kind = ObjectKind::Implicit};

JA_COLLABORATIVE_CONTENT_MEMBERS(JA_SOP_DEFINITION, COLLABORATIVE_CONTENT, COLLABORATIVE_CONTENT)

void ja_collaborative_content_manager_print(const void*, const char* label, int flag) {
  PrintImplicitTestData(g_binding, label, flag, {});
}

void ja_collaborative_content_manager_initialise_class() {
  if (!BeginClassInitialisation(g_binding)) return;
  Kora::JAM::FileInitializer::Initialize("QVOpen.Session");
  g_absolute_position_builder = JAM_lookup_or_create_class("QVOpen.Assemblies.AbsolutePositionBuilder");
  g_copy_design_element_builder = JAM_lookup_or_create_class("QVOpen.Assemblies.CopyDesignElementBuilder");
  g_create_override_builder = JAM_lookup_or_create_class("QVOpen.Assemblies.CreateOverridePartBuilder");
  g_delete_override_builder = JAM_lookup_or_create_class("QVOpen.Assemblies.DeleteOverridePartBuilder");
  g_design_element_builder = JAM_lookup_or_create_class("QVOpen.Assemblies.DesignElementBuilder");
  g_positioning_group = JAM_lookup_or_create_class("QVOpen.Assemblies.PositioningGroup");
  g_positioning_group_builder = JAM_lookup_or_create_class("QVOpen.Assemblies.PositioningGroupBuilder");
  g_update_position_builder = JAM_lookup_or_create_class("QVOpen.Assemblies.UpdateDesignElementPositionBuilder");
  g_collaborative_designs = JAM_lookup_or_create_class("QVOpen.CollaborativeDesignCollection");
  g_part = JAM_lookup_or_create_class("QVOpen.Part");
  JAM_lookup_or_create_class("QVOpen.Session");
  Kora::JAM::FileInitializer::Initialize("QVOpen.Assemblies.DesignElementBuilder");
  g_operation = JAM_lookup_or_create_enum("QVOpen.Assemblies.DesignElementBuilder.OperationType", 4);
  g_binding.type = JAM_create_class(kClass, "QVOpen.Object");
  JAM_test_register_print_fn(kClass, ja_collaborative_content_manager_print);
  JAM_declare_ownership(g_binding.type, g_collaborative_designs, "CollaborativeDesigns");
}

using Kora::JAM::CollaborativeContentManager_Interface;
JA_IMPLICIT_INTERFACE_IMPLEMENTATIONS(CollaborativeContentManager, Kora::JAM::kCollaborativeContentManagerInterfaceCode,
                                      JA_COLLABORATIVE_CONTENT_MEMBERS, COLLABORATIVE_CONTENT, COLLABORATIVE_CONTENT)

BindingRegistration g_registration(kClass, &g_journalled, &g_unjournalled,
                                   {JA_COLLABORATIVE_CONTENT_MEMBERS(JA_SOP_REPLAY, COLLABORATIVE_CONTENT,
                                                                     COLLABORATIVE_CONTENT)},
                                   ja_collaborative_content_manager_initialise_class,
                                   ja_collaborative_content_manager_destroy_class);

}  // namespace

JA_COLLABORATIVE_CONTENT_MEMBERS(JA_SOP_ENTRY, COLLABORATIVE_CONTENT, COLLABORATIVE_CONTENT)
