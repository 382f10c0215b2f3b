// The binding unit of the automation interface "QVOpen.IExternalFileReferencer": the adapters of
// an object's numbered references, their definition keys, and establishing a reference.
#include <ja_binding.h>
#include <ja_external_file_references.h>
#include <kora/jam.h>

namespace {

using namespace Kora::Automation;

constexpr const char* kInterface = Kora::JAM::kIExternalFileReferencerClass;

JAM_type_class_s* g_adapter_type = nullptr;
JAM_type_enum_s* g_type = nullptr;

void ja_iexternal_file_referencer_initialise_class();
void ja_iexternal_file_referencer_destroy_class() { JAM_destroy_interface(kInterface, "QVOpen.Object"); }

Binding g_binding{.class_name = kInterface,
                  .superclass = "QVOpen.Object",
                  .unit = "ja_iexternal_file_referencer_jam",
                  .initialise = ja_iexternal_file_referencer_initialise_class,
                  .object_kind = ObjectKind::Interface};

#define JA_IEXTERNAL_FILE_REFERENCER_MEMBERS(X, P)                                                                \
  X(P, GetExternalFileReferenceAdapter, 0, "GetExternalFileReferenceAdapter",                                     \
    Method("GetExternalFileReferenceAdapter", {InInt("referenceobjectid"), ResultTag("adapter", &g_adapter_type)})) \
  X(P, SetExternalFileReferenceAdapter, 0, "SetExternalFileReferenceAdapter",                                     \
    Method("SetExternalFileReferenceAdapter", {InInt("referenceobjectid"), InTag("adapter", &g_adapter_type)}))    \
  X(P, GetExternalFileDefinitionKey, 0, "GetExternalFileDefinitionKey",                                           \
    Method("GetExternalFileDefinitionKey",                                                                        \
           {InTag("adapter", &g_adapter_type), ResultUtf8String("externalfiledefinitionkey")}))                   \
  X(P, EstablishReference, 0, "EstablishReference",                                                               \
    Method("EstablishReference", {InInt("referenceobjectid"), InEnum("referencetype", &g_type),                   \
                                  InUtf8String("externalfilespec"), ResultTag("adapter", &g_adapter_type)}))

JA_IEXTERNAL_FILE_REFERENCER_MEMBERS(JA_MEMBER_DEFINITION, IEXTERNAL_FILE_REFERENCER)

void ja_iexternal_file_referencer_print(const void* tag_address, const char* label, int flag) {
  PrintTestData(g_binding, tag_address, label, flag, nullptr);
}

void ja_iexternal_file_referencer_initialise_class() {
  if (!BeginClassInitialisation(g_binding)) return;
  g_adapter_type = JAM_lookup_or_create_class(Kora::JAM::kExternalFileReferenceAdapterClass);
  Kora::JAM::FileInitializer::Initialize(Kora::JAM::kExternalFileReferenceAdapterClass);
  g_type = JAM_lookup_or_create_enum("QVOpen.ExternalFileReferenceAdapter.Type", 4);
  g_binding.type = JAM_create_interface(kInterface, "QVOpen.Object");
  JAM_test_register_print_fn(kInterface, ja_iexternal_file_referencer_print);
}

using Kora::JAM::IExternalFileReferencer_Interface;
JA_INTERFACE_IMPLEMENTATIONS(IExternalFileReferencer, Kora::JAM::kIExternalFileReferencerInterfaceCode,
                             JA_IEXTERNAL_FILE_REFERENCER_OPERATIONS, IEXTERNAL_FILE_REFERENCER)

BindingRegistration g_registration(kInterface, &g_journalled, &g_unjournalled,
                                   {JA_IEXTERNAL_FILE_REFERENCER_MEMBERS(JA_MEMBER_REPLAY, IEXTERNAL_FILE_REFERENCER)},
                                   ja_iexternal_file_referencer_initialise_class,
                                   ja_iexternal_file_referencer_destroy_class);

}  // namespace

JA_IEXTERNAL_FILE_REFERENCER_OPERATIONS(JA_OP_ENTRY, IEXTERNAL_FILE_REFERENCER)
