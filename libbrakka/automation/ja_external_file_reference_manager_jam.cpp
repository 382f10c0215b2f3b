// The binding unit of "QVOpen.ExternalFileReferenceManager": the external file references of a
// part, handed out as reference handles.
#include <ja_binding.h>
#include <ja_external_file_references.h>
#include <kora/jam.h>

namespace {

using namespace Kora::Automation;

constexpr const char* kClass = Kora::JAM::kExternalFileReferenceManagerClass;

JAM_type_class_s* g_reference_type = nullptr;

void ja_external_file_reference_manager_initialise_class();
void ja_external_file_reference_manager_destroy_class() { JAM_destroy_class(kClass, "QVOpen.Object"); }

Binding g_binding{.class_name = kClass,
                  .superclass = "QVOpen.Object",
                  .unit = "ja_external_file_reference_manager_jam",
                  .initialise = ja_external_file_reference_manager_initialise_class};

#define JA_EXTERNAL_FILE_REFERENCE_MANAGER_MEMBERS(X, P)                             \
  X(P, GetExternalFileReferences, 0, "GetExternalFileReferences",                    \
    Method("GetExternalFileReferences", {OutPtrArray("extrefs", &g_reference_type)}))

JA_EXTERNAL_FILE_REFERENCE_MANAGER_MEMBERS(JA_MEMBER_DEFINITION, EXTERNAL_FILE_REFERENCE_MANAGER)

void ja_external_file_reference_manager_print(const void* tag_address, const char* label, int flag) {
  PrintTestData(g_binding, tag_address, label, flag, nullptr);
}

void ja_external_file_reference_manager_initialise_class() {
  if (!BeginClassInitialisation(g_binding)) return;
  Kora::JAM::FileInitializer::Initialize("QVOpen.BasePart");
  JAM_lookup_or_create_class("QVOpen.BasePart");
  g_reference_type = JAM_lookup_or_create_class(Kora::JAM::kExternalFileReferenceClass);
  g_binding.type = JAM_create_class(kClass, "QVOpen.Object");
  JAM_test_register_print_fn(kClass, ja_external_file_reference_manager_print);
}

using Kora::JAM::ExternalFileReferenceManager_Interface;
JA_INTERFACE_IMPLEMENTATIONS(ExternalFileReferenceManager, Kora::JAM::kExternalFileReferenceManagerInterfaceCode,
                             JA_EXTERNAL_FILE_REFERENCE_MANAGER_OPERATIONS, EXTERNAL_FILE_REFERENCE_MANAGER)

BindingRegistration g_registration(
    kClass, &g_journalled, &g_unjournalled,
    {JA_EXTERNAL_FILE_REFERENCE_MANAGER_MEMBERS(JA_MEMBER_REPLAY, EXTERNAL_FILE_REFERENCE_MANAGER)},
    ja_external_file_reference_manager_initialise_class, ja_external_file_reference_manager_destroy_class);

}  // namespace

JA_EXTERNAL_FILE_REFERENCE_MANAGER_OPERATIONS(JA_OP_ENTRY, EXTERNAL_FILE_REFERENCE_MANAGER)
