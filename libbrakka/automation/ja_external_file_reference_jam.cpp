// The binding unit of "QVOpen.ExternalFileReference": a reference held by a script as a transient
// handle, its file, the objects that use it, its time stamp and status, and its Dispose.
#include <ja_binding.h>
#include <ja_external_file_references.h>
#include <kora/jam.h>

namespace {

using namespace Kora::Automation;

constexpr const char* kClass = Kora::JAM::kExternalFileReferenceClass;

JAM_type_class_s* g_object_type = nullptr;
JAM_type_enum_s* g_status = nullptr;

void ja_external_file_reference_initialise_class();
void ja_external_file_reference_destroy_class() { JAM_destroy_class(kClass, "QVOpen.TransientObject"); }

Binding g_binding{.class_name = kClass,
                  .superclass = "QVOpen.TransientObject",
                  .unit = "ja_external_file_reference_jam",
                  .initialise = ja_external_file_reference_initialise_class,
                  .object_kind = ObjectKind::Transient,
                  .short_name = "ExternalFileReference"};

#define JA_EXTERNAL_FILE_REFERENCE_MEMBERS(X, P)                                                                  \
  X(P, Dispose, 0, "Dispose", DisposeMember())                                                                  \
  X(P, GetExternalFileSpec, 0, "GetExternalFileSpec", Method("GetExternalFileSpec", {ResultUtf8String("filespec")})) \
  X(P, GetExternalFileName, 0, "GetExternalFileName", Method("GetExternalFileName", {ResultUtf8String("filename")})) \
  X(P, GetReferencingApplicationObjects, 0, "GetReferencingApplicationObjects",                                  \
    Method("GetReferencingApplicationObjects", {OutTagArray("objects", &g_object_type)}))                        \
  X(P, GetTimeStampWithStatus, 0, "GetTimeStampWithStatus",                                                      \
    Method("GetTimeStampWithStatus", {ResultUtf8String("timestampvalue"), OutEnum("status", &g_status)}))

JA_EXTERNAL_FILE_REFERENCE_MEMBERS(JA_MEMBER_DEFINITION, EXTERNAL_FILE_REFERENCE)

void ja_external_file_reference_print(const void* pointer_address, const char* label, int flag) {
  PrintTransientTestData(g_binding, pointer_address, label, flag, nullptr);
}

void ja_external_file_reference_initialise_class() {
  if (!BeginClassInitialisation(g_binding)) return;
  g_object_type = JAM_lookup_or_create_class("QVOpen.QVObject");
  g_status = JAM_lookup_or_create_enum("QVOpen.ExternalFileReference.Status", 4);
  g_binding.type = JAM_create_class(kClass, "QVOpen.TransientObject");
  AddEnumMembers(g_status, {"Ok", "FileMoved", "FileOutOfDate", "FileNotFound", "Invalid"});
  JAM_test_register_print_fn(kClass, ja_external_file_reference_print);
}

class ExternalFileReference_JournalledImpl : public Kora::JAM::ExternalFileReference_Interface {
 public:
  unsigned int GetInterfaceCode() const override { return Kora::JAM::kExternalFileReferenceInterfaceCode; }
  int Dispose(JA_EFR* handle) override { return member_Dispose::Forward(handle); }
  int (*Disposer())(JA_EFR*) override { return member_Dispose::DisposerOf<true>(); }
  JA_EXTERNAL_FILE_REFERENCE_OPERATIONS(JA_OP_JOURNALLED, EXTERNAL_FILE_REFERENCE)
};
class ExternalFileReference_UnjournalledImpl : public Kora::JAM::ExternalFileReference_Interface {
 public:
  unsigned int GetInterfaceCode() const override { return Kora::JAM::kExternalFileReferenceInterfaceCode; }
  int Dispose(JA_EFR* handle) override { return JAX_EXTERNAL_FILE_REFERENCE_Dispose(handle); }
  int (*Disposer())(JA_EFR*) override { return &JAX_EXTERNAL_FILE_REFERENCE_Dispose; }
  JA_EXTERNAL_FILE_REFERENCE_OPERATIONS(JA_OP_UNJOURNALLED, EXTERNAL_FILE_REFERENCE)
};
ExternalFileReference_JournalledImpl g_journalled;
ExternalFileReference_UnjournalledImpl g_unjournalled;

BindingRegistration g_registration(kClass, &g_journalled, &g_unjournalled,
                                   {JA_EXTERNAL_FILE_REFERENCE_MEMBERS(JA_MEMBER_REPLAY, EXTERNAL_FILE_REFERENCE)},
                                   ja_external_file_reference_initialise_class,
                                   ja_external_file_reference_destroy_class);

}  // namespace

extern "C" BRAKKA_EXPORT int XJA_EXTERNAL_FILE_REFERENCE_dispose(JA_EFR* handle) { return member_Dispose::Entry(handle); }
JA_EXTERNAL_FILE_REFERENCE_OPERATIONS(JA_OP_ENTRY, EXTERNAL_FILE_REFERENCE)
