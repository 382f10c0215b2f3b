// Implementation functions of the external file reference classes: the references of a part as
// transient handles, what a reference tells of its file, and the adapters through which objects
// use references.
#include <ja_external_file_references.h>
#include <ja_result_codes.h>
#include <kora/cfi.h>
#include <kora/clock_dates.h>
#include <kora/error.h>
#include <kora/mach.h>
#include <kora/qkmgr.h>
#include <kora/sm.h>
#include <kora/update_log.h>

#include <map>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace Kora::Automation;
using Kora::UString;
using Kora::OM::ExternalFileReference;
using Kora::OM::ManagedExternalFileReferenceAdapter;

namespace {

// The handles handed out and not disposed of, each with the tag of its reference. A script may keep
// a handle after Dispose, or hand in one that was never given out: only the cells listed here are
// ever read or freed. The tag tells a reference still there from another object made since at the
// same place: tags are never given out twice.
std::map<const JA_EFR*, tag_t>& LiveHandles() {
  static std::map<const JA_EFR*, tag_t> handles;
  return handles;
}

JA_EFR* NewHandle(ExternalFileReference* reference) {
  auto* handle = static_cast<JA_EFR*>(SM_alloc_persistent(sizeof(JA_EFR)));
  handle->reference = reference;
  LiveHandles()[handle] = reference != nullptr ? OM_ask_object_tag(reference) : NULL_TAG;
  // The place may be that of a cell disposed of before: the runtime must not take it for that one.
  JAM_new_ptr(handle);
  return handle;
}

// 0 with the reference of a live handle, else the member's code.
int ReferenceOf(const JA_EFR* handle, ExternalFileReference** reference) {
  if (handle == nullptr) return JA_ERR_MISSING_OBJECT;
  const auto live = LiveHandles().find(handle);
  if (live == LiveHandles().end() || live->second == NULL_TAG ||
      TAG_ask_pointer_of_tag(live->second) != handle->reference) {
    return JA_ERR_STALE_REFERENCE;
  }
  *reference = handle->reference;
  return 0;
}

char* Copy(const UString& text) { return text.empty() ? nullptr : SM_string_copy(text.utf8_str()); }

// The file name a command line uses for the spec, as a new text.
char* CliName(const UString& spec) { return Kora::System::FileSpec(spec).GetCliName(); }

int StatusOf(int code) {
  switch (code) {
    case EXTREF_STATUS_OK:
      return JA_EXTERNAL_FILE_REFERENCE_StatusOk;
    case EXTREF_STATUS_FILE_MOVED:
      return JA_EXTERNAL_FILE_REFERENCE_StatusFileMoved;
    case EXTREF_STATUS_OUT_OF_DATE:
      return JA_EXTERNAL_FILE_REFERENCE_StatusFileOutOfDate;
    case EXTREF_STATUS_NOT_FOUND:
      return JA_EXTERNAL_FILE_REFERENCE_StatusFileNotFound;
    default:
      return JA_EXTERNAL_FILE_REFERENCE_StatusInvalid;
  }
}

ManagedExternalFileReferenceAdapter* AdapterOf(tag_t tag) {
  return Kora::OM::TagToTypedPointer<ManagedExternalFileReferenceAdapter>(
      tag, Kora::OM::ManagedExternalFileReferenceAdapterClassId);
}

ManagedExternalFileReferenceAdapter* RequiredAdapter(tag_t tag, int line) {
  ManagedExternalFileReferenceAdapter* adapter = tag != NULL_TAG ? AdapterOf(tag) : nullptr;
  if (adapter == nullptr) ERROR_raise_(__FILE__, line, JA_ERR_WRONG_KIND);
  return adapter;
}

// The type class an adapter type stands for; null for a value outside the enumeration.
const char* TypeClassOf(JA_EFR_Type type) {
  return Kora::PDM::ManagedExternalReferenceType::GetExtFileRefTypeClassName(static_cast<int>(type));
}

// The spec a user gives, as data management resolves it: a managed part's command-line name to
// its file spec, an "@EXTREF" name to the managed file it names; anything else as given.
UString ResolveExternalFileSpec(const char* given) {
  UString spec(given != nullptr ? given : "");
  if (!RTENV_ask_qkmanager_active()) return spec;
  const std::string& text = spec.str();
  if (text.rfind("@DB", 0) == 0) {
    char* decoded = QKMGR_decode_cli_part_file(text.c_str());
    UString file(decoded != nullptr ? decoded : "");
    SM_free(decoded);
    return file;
  }
  if (text.rfind("@EXTREF", 0) == 0) {
    std::map<UString, std::shared_ptr<Kora::PDM::ExternalFileIdentifier>> found;
    Kora::DataManagement::Services::ServiceFactory::GetExternalFileService()->ResolveExternalFiles({spec}, found);
    auto identifier = found.find(spec);
    if (identifier != found.end() && identifier->second != nullptr) return identifier->second->ConstructFileSpec();
  }
  return spec;
}

}  // namespace

// ---- The manager ----
int JAX_EXTERNAL_FILE_REFERENCE_MANAGER_GetExternalFileReferences(tag_t part, int* count, JA_EFR*** references) {
  if (part == NULL_TAG) return JA_ERR_MISSING_OBJECT;
  if (const int status = CheckArrayOutputs(count, references)) return status;
  auto* part_object = Kora::OM::TagToTypedPointer<Kora::PART_part>(part, Kora::PART_partClassId);
  if (part_object == nullptr) return JA_ERR_MISSING_OBJECT;
  const Kora::OM::RootObjectGroup* group = Kora::OM::AskRootObjectGroup(part_object);
  if (group == nullptr) return 0;
  const std::vector<ExternalFileReference*> found = group->GetExternalFileReferences(true);
  if (found.empty()) return 0;
  auto** array = static_cast<JA_EFR**>(SM_alloc(found.size() * sizeof(JA_EFR*)));
  for (size_t i = 0; i < found.size(); ++i) array[i] = NewHandle(found[i]);
  *count = static_cast<int>(found.size());
  *references = array;
  return 0;
}

// ---- A reference ----
int JAX_EXTERNAL_FILE_REFERENCE_Dispose(JA_EFR* handle) {
  if (handle == nullptr) return 0;
  // A cell disposed of already, or never handed out, is not the library's to free.
  if (LiveHandles().erase(handle) == 0) return JA_ERR_STALE_REFERENCE;
  handle->reference = nullptr;
  SM_free(handle);
  return 0;
}

int JAX_EXTERNAL_FILE_REFERENCE_GetExternalFileName(JA_EFR* handle, char** name) {
  ExternalFileReference* reference = nullptr;
  if (const int status = ReferenceOf(handle, &reference)) return status;
  if (name == nullptr) return JA_ERR_NULL_POINTER;
  *name = nullptr;
  const UString spec = reference->GetFileSpec();
  if (spec.empty()) return 0;
  if (Kora::System::FileSpec::IsOfType(spec, "QJINExtRef")) {
    const Kora::PDM::ExternalFileIdentifier identifier(Kora::System::FileSpec(spec).GetFileType(), spec);
    *name = Copy(identifier.GetNamedRefName());
  } else if (Kora::System::FileSpec::IsOfType(spec, "QJINFull")) {
    *name = CliName(spec);
  } else {
    std::string directory, leaf;
    if (CFI_split_fspec(spec.utf8_str(), &directory, &leaf) == 0) *name = Copy(UString(leaf.c_str()));
  }
  return 0;
}

int JAX_EXTERNAL_FILE_REFERENCE_GetExternalFileSpec(JA_EFR* handle, char** spec) {
  ExternalFileReference* reference = nullptr;
  if (const int status = ReferenceOf(handle, &reference)) return status;
  if (spec == nullptr) return JA_ERR_NULL_POINTER;
  *spec = nullptr;
  const UString current = reference->GetCurrentFileSpec();
  if (!current.empty()) *spec = CliName(current);
  return 0;
}

int JAX_EXTERNAL_FILE_REFERENCE_GetReferencingApplicationObjects(JA_EFR* handle, int* count, tag_t** objects) {
  ExternalFileReference* reference = nullptr;
  if (const int status = ReferenceOf(handle, &reference)) return status;
  if (const int status = CheckArrayOutputs(count, objects)) return status;
  std::vector<Kora::OM::Object*> users;
  std::vector<Kora::OM::Object*> adapters;
  for (Kora::OM::Object* referencing : OM_ask_referencing_objects(reference)) {
    if (referencing->IsOfClass(Kora::OM::ManagedExternalFileReferenceAdapterClassId)) adapters.push_back(referencing);
  }
  if (adapters.empty()) {
    for (Kora::OM::Object* referencing : OM_ask_referencing_objects(reference)) {
      if (!referencing->IsOfClass(Kora::OM::ExternalFileReferenceHandleClassId)) continue;
      Kora::OM::Object* top = OM_ask_top_object(referencing);
      if (top != nullptr && top->IsOfClass(Kora::OM::TaggedObjectClassId)) users.push_back(top);
    }
  } else {
    for (Kora::OM::Object* adapter : adapters) {
      for (Kora::OM::Object* user : OM_ask_referencing_top_objects(adapter, Kora::OM::TaggedObjectClassId)) {
        users.push_back(user);
      }
    }
  }
  *count = static_cast<int>(users.size());
  *objects = static_cast<tag_t*>(SM_alloc(users.size() * sizeof(tag_t)));
  for (size_t i = 0; i < users.size(); ++i) (*objects)[i] = OM_ask_object_tag(users[i]);
  return 0;
}

int JAX_EXTERNAL_FILE_REFERENCE_GetTimeStampWithStatus(JA_EFR* handle, char** time_stamp, JA_EFR_Status* status) {
  ExternalFileReference* reference = nullptr;
  if (const int code = ReferenceOf(handle, &reference)) return code;
  if (time_stamp == nullptr || status == nullptr) return JA_ERR_NULL_POINTER;
  *time_stamp = nullptr;
  *status = JA_EXTERNAL_FILE_REFERENCE_StatusOk;
  std::vector<int> stamps, codes;
  reference->AskTimeStampsAndStatuses(&stamps, &codes);
  int time = 0;
  if (!stamps.empty()) {
    time = stamps.front();
  } else {
    const Kora::OM::ClassIdentifier type = OM_lookup_class(reference->GetTypeName());
    if (type != 0 && OM_is_subclass(type, Kora::Part::RelPathExternalFileReferenceTypeClassId)) {
      int dates[2] = {0, 0};
      time = CFI_ask_file_dates(reference->GetCurrentFileSpec().utf8_str(), -1, dates) == 0 ? dates[1] : 0;
    }
  }
  if (time > 0) {
    CLOCK_date_s date;
    CLOCK_qk_comp_to_date(time, &date);
    *time_stamp = CLOCK_format_date_time(&date, CLOCK_DATE_DMY, CLOCK_TIME_HMS);
  }
  if (!codes.empty()) *status = static_cast<JA_EFR_Status>(StatusOf(codes.front()));
  return 0;
}

// ---- An adapter ----
int JAX_EXTERNAL_FILE_REFERENCE_ADAPTER_EstablishReference(tag_t adapter_tag, JA_EFR_Type type, const char* spec) {
  ManagedExternalFileReferenceAdapter* adapter = RequiredAdapter(adapter_tag, __LINE__);
  const char* type_class = TypeClassOf(type);
  if (type_class == nullptr) return JA_ERR_INDEX_OUT_OF_RANGE;
  adapter->EstablishReference(type_class, ResolveExternalFileSpec(spec));
  return 0;
}

int JAX_EXTERNAL_FILE_REFERENCE_ADAPTER_GetFileSpec(tag_t adapter_tag, char** spec) {
  const ManagedExternalFileReferenceAdapter* adapter = RequiredAdapter(adapter_tag, __LINE__);
  if (spec == nullptr) return JA_ERR_NULL_POINTER;
  UString file = adapter->GetExternalFileSpec();
  if (Kora::System::FileSpec::IsOfType(file, "QJINExtRef")) {
    char* cli = CliName(file);
    file = UString(cli);
    SM_free(cli);
  }
  *spec = SM_string_copy(file.utf8_str());
  return 0;
}

int JAX_EXTERNAL_FILE_REFERENCE_ADAPTER_SetExternalFileDefinitionKey(tag_t adapter_tag, const char* key) {
  RequiredAdapter(adapter_tag, __LINE__)->SetExternalFileDefinitionKey(UString(key != nullptr ? key : ""));
  return 0;
}

int JAX_EXTERNAL_FILE_REFERENCE_ADAPTER_SetCandidateForSave(tag_t adapter_tag, bool save) {
  RequiredAdapter(adapter_tag, __LINE__)->SetCandidateForSave(save);
  return 0;
}

int JAX_EXTERNAL_FILE_REFERENCE_ADAPTER_SetAssociatedFileReference(tag_t adapter_tag) {
  RequiredAdapter(adapter_tag, __LINE__)->SetAssociatedFileReference();
  return 0;
}

// ---- A referencer ----
namespace {

Kora::OM::IManagedExternalFileReferencer* ReferencerOf(tag_t tag) {
  Kora::OM::Object* object = tag != NULL_TAG ? TAG_ask_pointer_of_tag(tag) : nullptr;
  if (object == nullptr) return nullptr;
  return static_cast<Kora::OM::IManagedExternalFileReferencer*>(
      object->GetInterfaceByTypeInfo(typeid(Kora::OM::IManagedExternalFileReferencer)));
}

Kora::OM::IManagedExternalFileReferencer* RequiredReferencer(tag_t tag, int line) {
  Kora::OM::IManagedExternalFileReferencer* referencer = ReferencerOf(tag);
  if (referencer == nullptr) ERROR_raise_(__FILE__, line, JA_ERR_WRONG_KIND);
  return referencer;
}

}  // namespace

int JAX_IEXTERNAL_FILE_REFERENCER_GetExternalFileReferenceAdapter(tag_t referencer_tag, int id, tag_t* adapter) {
  Kora::OM::IManagedExternalFileReferencer* referencer = RequiredReferencer(referencer_tag, __LINE__);
  if (adapter == nullptr) return JA_ERR_NULL_POINTER;
  *adapter = NULL_TAG;
  if (const ManagedExternalFileReferenceAdapter* found = referencer->GetExternalFileReferenceAdapter(id)) {
    *adapter = found->GetTag();
  }
  return 0;
}

int JAX_IEXTERNAL_FILE_REFERENCER_SetExternalFileReferenceAdapter(tag_t referencer_tag, int id, tag_t adapter) {
  Kora::OM::IManagedExternalFileReferencer* referencer = RequiredReferencer(referencer_tag, __LINE__);
  // Tag 0 clears the reference's adapter; a tag of anything else is refused, so that a wrong tag
  // never drops the adapter in place.
  referencer->SetExternalFileReferenceAdapter(id, adapter != NULL_TAG ? RequiredAdapter(adapter, __LINE__) : nullptr);
  return 0;
}

int JAX_IEXTERNAL_FILE_REFERENCER_GetExternalFileDefinitionKey(tag_t referencer_tag, tag_t adapter, char** key) {
  const Kora::OM::IManagedExternalFileReferencer* referencer = RequiredReferencer(referencer_tag, __LINE__);
  if (key == nullptr) return JA_ERR_NULL_POINTER;
  *key = SM_string_copy(referencer->GetExternalFileDefinitionKey(AdapterOf(adapter)).utf8_str());
  return 0;
}

int JAX_IEXTERNAL_FILE_REFERENCER_EstablishReference(tag_t referencer_tag, int id, JA_EFR_Type type,
                                                    const char* given_spec, tag_t* adapter_out) {
  if (adapter_out != nullptr) *adapter_out = NULL_TAG;
  Kora::OM::IManagedExternalFileReferencer* referencer = RequiredReferencer(referencer_tag, __LINE__);
  const char* type_class = TypeClassOf(type);
  if (type_class == nullptr) return JA_ERR_INDEX_OUT_OF_RANGE;
  const UString spec = ResolveExternalFileSpec(given_spec);
  ManagedExternalFileReferenceAdapter* current = referencer->GetExternalFileReferenceAdapter(id);
  // The reference is in place already: the caller gets the adapter that holds it, as it would a
  // new one.
  if (current != nullptr && current->GetExternalFileSpec() == spec) {
    if (adapter_out != nullptr) *adapter_out = current->GetTag();
    return 0;
  }
  if (spec.empty()) {
    if (current != nullptr) current->EstablishReference(type_class, spec);
    return 0;
  }
  ManagedExternalFileReferenceAdapter* adapter =
      Kora::OM::ManagedExternalFileReferenceAdapterFactory::Create(referencer->GetOwningObject());
  referencer->SetExternalFileReferenceAdapter(id, adapter);
  if (current != nullptr) UPDATE_log_object_to_delete(current->GetTag());
  adapter->EstablishReference(type_class, spec);
  if (Kora::System::FileSpec::IsOfType(spec, "QJINExtRef")) {
    const Kora::System::FileType file_type = Kora::System::FileSpec(spec).GetFileType();
    if (file_type.IsTypeValid()) adapter->SetExternalFileDefinitionKey(file_type.GetStringValue());
  } else if (type != JA_EXTERNAL_FILE_REFERENCE_ADAPTER_TypeKvanFile) {
    adapter->SetExternalFileDefinitionKey(referencer->GetExternalFileDefinitionKey(adapter));
  }
  if (type != JA_EXTERNAL_FILE_REFERENCE_ADAPTER_TypeNative) {
    Kora::PDM::ExternalFileReferenceManager::EstablishVaultaraObjects({adapter});
  }
  if (adapter_out != nullptr) *adapter_out = adapter->GetTag();
  return 0;
}
