// The binding unit of "QVOpen.ExternalFileReferenceAdapter": establishing an adapter's reference
// and setting its definition key, save candidacy and associated reference.
#include <ja_binding.h>
#include <ja_external_file_references.h>
#include <kora/jam.h>

namespace {

using namespace Kora::Automation;

constexpr const char* kClass = Kora::JAM::kExternalFileReferenceAdapterClass;

JAM_type_enum_s* g_type = nullptr;

void ja_external_file_reference_adapter_initialise_class();
void ja_external_file_reference_adapter_destroy_class() { JAM_destroy_class(kClass, "QVOpen.TaggedObject"); }

Binding g_binding{.class_name = kClass,
                  .superclass = "QVOpen.TaggedObject",
                  .unit = "ja_external_file_reference_adapter_jam",
                  .initialise = ja_external_file_reference_adapter_initialise_class};

#define JA_EXTERNAL_FILE_REFERENCE_ADAPTER_MEMBERS(X, P)                                                         \
  X(P, EstablishReference, 0, "EstablishReference",                                                              \
    Method("EstablishReference", {InEnum("referencetype", &g_type), InUtf8String("externalfilespec")}))           \
  X(P, GetFileSpec, 0, "GetFileSpec", Method("GetFileSpec", {ResultUtf8String("filespec")}))                     \
  X(P, SetExternalFileDefinitionKey, 0, "SetExternalFileDefinitionKey",                                          \
    Method("SetExternalFileDefinitionKey", {InUtf8String("externalfiledefkey")}))                                \
  X(P, SetCandidateForSave, 0, "SetCandidateForSave", Method("SetCandidateForSave", {InLogical("dosave")}))       \
  X(P, SetAssociatedFileReference, 0, "SetAssociatedFileReference", Method("SetAssociatedFileReference"))

JA_EXTERNAL_FILE_REFERENCE_ADAPTER_MEMBERS(JA_MEMBER_DEFINITION, EXTERNAL_FILE_REFERENCE_ADAPTER)

void ja_external_file_reference_adapter_print(const void* tag_address, const char* label, int flag) {
  PrintTestData(g_binding, tag_address, label, flag, nullptr);
}

void ja_external_file_reference_adapter_initialise_class() {
  if (!BeginClassInitialisation(g_binding)) return;
  g_type = JAM_lookup_or_create_enum("QVOpen.ExternalFileReferenceAdapter.Type", 4);
  g_binding.type = JAM_create_class(kClass, "QVOpen.TaggedObject");
  AddEnumMembers(g_type, {"Native", "Part", "KvanFile", "DatabaseObject"});
  JAM_test_register_print_fn(kClass, ja_external_file_reference_adapter_print);
}

using Kora::JAM::ExternalFileReferenceAdapter_Interface;
JA_INTERFACE_IMPLEMENTATIONS(ExternalFileReferenceAdapter, Kora::JAM::kExternalFileReferenceAdapterInterfaceCode,
                             JA_EXTERNAL_FILE_REFERENCE_ADAPTER_OPERATIONS, EXTERNAL_FILE_REFERENCE_ADAPTER)

BindingRegistration g_registration(
    kClass, &g_journalled, &g_unjournalled,
    {JA_EXTERNAL_FILE_REFERENCE_ADAPTER_MEMBERS(JA_MEMBER_REPLAY, EXTERNAL_FILE_REFERENCE_ADAPTER)},
    ja_external_file_reference_adapter_initialise_class, ja_external_file_reference_adapter_destroy_class);

}  // namespace

JA_EXTERNAL_FILE_REFERENCE_ADAPTER_OPERATIONS(JA_OP_ENTRY, EXTERNAL_FILE_REFERENCE_ADAPTER)
