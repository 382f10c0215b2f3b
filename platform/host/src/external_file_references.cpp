// External file references of parts, their adapters and referencers, file specs of the three
// forms, and what the stand-in's data management keeps of managed external files.
#include <kora/cfi.h>
#include <kora/error.h>
#include <kora/external_file_references.h>
#include <kora/qkmgr.h>
#include <kora/sm.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace Kora::OM {

ClassIdentifier ExternalFileReferenceClassId = 0;
ClassIdentifier RootObjectGroupClassId = 0;
ClassIdentifier ManagedExternalFileReferenceAdapterClassId = 0;
ClassIdentifier ExternalFileReferencerClassId = 0;
ClassIdentifier ExternalFileReferenceHandleClassId = 0;
AttributeId ExternalFileReference::m_fileSpecAttId, ExternalFileReference::m_typeNameAttId,
    ExternalFileReference::m_definitionKeyAttId, ExternalFileReference::m_timeStampsAttId,
    ExternalFileReference::m_statusesAttId;
AttributeId RootObjectGroup::m_referencesAttId;
AttributeId ManagedExternalFileReferenceAdapter::m_referenceAttId,
    ManagedExternalFileReferenceAdapter::m_definitionKeyAttId,
    ManagedExternalFileReferenceAdapter::m_candidateForSaveAttId, ManagedExternalFileReferenceAdapter::m_associatedAttId;
AttributeId ExternalFileReferencer::m_idsAttId, ExternalFileReferencer::m_adaptersAttId, ExternalFileReferencer::m_keysAttId;
AttributeId ExternalFileReferenceHandle::m_referenceAttId;

}  // namespace Kora::OM

namespace Kora::Part {
OM::ClassIdentifier RelPathExternalFileReferenceTypeClassId = 0;
}

namespace {

using namespace Kora;
using namespace Kora::OM;

const char* const kModule = "Kora::OM::ExternalFileReferences";
const char* const kReferenceClass = "Kora::OM::ExternalFileReference";
const char* const kAdapterClass = "Kora::OM::ManagedExternalFileReferenceAdapter";

const AttributeDescriptor kReferenceAttributes[] = {
    {&ExternalFileReferenceClassId, &ExternalFileReference::m_fileSpecAttId, "m_fileSpec", nullptr, nullptr, 1,
     OM_ATT_TEXT, OM_ELEMENTS_ONE, 0, 0, AccessMember<&ExternalFileReference::m_fileSpec>},
    {&ExternalFileReferenceClassId, &ExternalFileReference::m_typeNameAttId, "m_typeName", nullptr, nullptr, 2,
     OM_ATT_STRING, OM_ELEMENTS_ONE, 0, 0, AccessMember<&ExternalFileReference::m_typeName>},
    {&ExternalFileReferenceClassId, &ExternalFileReference::m_definitionKeyAttId, "m_definitionKey", nullptr, nullptr,
     3, OM_ATT_TEXT, OM_ELEMENTS_ONE, 0, 0, AccessMember<&ExternalFileReference::m_definitionKey>},
    {&ExternalFileReferenceClassId, &ExternalFileReference::m_timeStampsAttId, "m_timeStamps", nullptr, nullptr, 4,
     OM_ATT_INT, OM_ELEMENTS_VARIABLE, 0, 0, AccessMember<&ExternalFileReference::m_timeStamps>},
    {&ExternalFileReferenceClassId, &ExternalFileReference::m_statusesAttId, "m_statuses", nullptr, nullptr, 5,
     OM_ATT_INT, OM_ELEMENTS_VARIABLE, 0, 0, AccessMember<&ExternalFileReference::m_statuses>},
};
const AttributeDescriptor kGroupAttributes[] = {
    {&RootObjectGroupClassId, &RootObjectGroup::m_referencesAttId, "m_references", nullptr, &kReferenceClass, 1,
     OM_ATT_REFERENCE, OM_ELEMENTS_VARIABLE, OM_ATT_FLAG_OWNED, 0, AccessMember<&RootObjectGroup::m_references>},
};
const AttributeDescriptor kAdapterAttributes[] = {
    {&ManagedExternalFileReferenceAdapterClassId, &ManagedExternalFileReferenceAdapter::m_referenceAttId,
     "m_reference", nullptr, &kReferenceClass, 1, OM_ATT_REFERENCE, OM_ELEMENTS_ONE, 0, 0,
     AccessMember<&ManagedExternalFileReferenceAdapter::m_reference>},
    {&ManagedExternalFileReferenceAdapterClassId, &ManagedExternalFileReferenceAdapter::m_definitionKeyAttId,
     "m_definitionKey", nullptr, nullptr, 2, OM_ATT_TEXT, OM_ELEMENTS_ONE, 0, 0,
     AccessMember<&ManagedExternalFileReferenceAdapter::m_definitionKey>},
    {&ManagedExternalFileReferenceAdapterClassId, &ManagedExternalFileReferenceAdapter::m_candidateForSaveAttId,
     "m_candidateForSave", nullptr, nullptr, 3, OM_ATT_LOGICAL, OM_ELEMENTS_ONE, 0, 0,
     AccessMember<&ManagedExternalFileReferenceAdapter::m_candidateForSave>},
    {&ManagedExternalFileReferenceAdapterClassId, &ManagedExternalFileReferenceAdapter::m_associatedAttId,
     "m_associated", nullptr, nullptr, 4, OM_ATT_LOGICAL, OM_ELEMENTS_ONE, 0, 0,
     AccessMember<&ManagedExternalFileReferenceAdapter::m_associated>},
};
const AttributeDescriptor kReferencerAttributes[] = {
    {&ExternalFileReferencerClassId, &ExternalFileReferencer::m_idsAttId, "m_ids", nullptr, nullptr, 1, OM_ATT_INT,
     OM_ELEMENTS_VARIABLE, 0, 0, AccessMember<&ExternalFileReferencer::m_ids>},
    {&ExternalFileReferencerClassId, &ExternalFileReferencer::m_adaptersAttId, "m_adapters", nullptr, &kAdapterClass, 2,
     OM_ATT_REFERENCE, OM_ELEMENTS_VARIABLE, 0, 0, AccessMember<&ExternalFileReferencer::m_adapters>},
    {&ExternalFileReferencerClassId, &ExternalFileReferencer::m_keysAttId, "m_keys", nullptr, nullptr, 3, OM_ATT_TEXT,
     OM_ELEMENTS_VARIABLE, 0, 0, AccessMember<&ExternalFileReferencer::m_keys>},
};
const AttributeDescriptor kHandleAttributes[] = {
    {&ExternalFileReferenceHandleClassId, &ExternalFileReferenceHandle::m_referenceAttId, "m_reference", nullptr,
     &kReferenceClass, 1, OM_ATT_REFERENCE, OM_ELEMENTS_ONE, 0, 0, AccessMember<&ExternalFileReferenceHandle::m_reference>},
};

template <class T>
ClassRegistration Concrete(const char* name, ClassIdentifier* id, const char* superclass, int count,
                           const AttributeDescriptor* attributes) {
  return SchemaClassRegistration(kModule, name, id, superclass, 0, count, attributes,
                                 Object::CustomConstructObjectFunction<T>, Object::SizeOfObjectFunction<T>);
}
ClassRegistration Abstract(const char* name, ClassIdentifier* id, const char* superclass) {
  return SchemaClassRegistration(kModule, name, id, superclass, 0, 0, nullptr, nullptr, nullptr);
}

ClassIdentifier g_type_base = 0, g_part_type = 0, g_kvan_type = 0, g_database_type = 0;
ClassRegistrant g_reference(Concrete<ExternalFileReference>(kReferenceClass, &ExternalFileReferenceClassId,
                                                            "Kora::OM::TaggedObject", 5, kReferenceAttributes));
ClassRegistrant g_group(Concrete<RootObjectGroup>("Kora::OM::RootObjectGroup", &RootObjectGroupClassId,
                                                  "Kora::OM::TaggedObject", 1, kGroupAttributes));
ClassRegistrant g_adapter(Concrete<ManagedExternalFileReferenceAdapter>(
    kAdapterClass, &ManagedExternalFileReferenceAdapterClassId, "Kora::OM::TaggedObject", 4, kAdapterAttributes));
ClassRegistrant g_referencer(Concrete<ExternalFileReferencer>("Kora::OM::ExternalFileReferencer",
                                                              &ExternalFileReferencerClassId, "Kora::OM::TaggedObject",
                                                              3, kReferencerAttributes));
ClassRegistrant g_handle(Concrete<ExternalFileReferenceHandle>("Kora::OM::ExternalFileReferenceHandle",
                                                               &ExternalFileReferenceHandleClassId,
                                                               "Kora::OM::MethodicObject", 1, kHandleAttributes));
ClassRegistrant g_type_base_class(Abstract(Part::kExternalFileReferenceTypeClass, &g_type_base, "Kora::OM::Object"));
ClassRegistrant g_rel_path_type(Abstract(Part::kRelPathExternalFileReferenceTypeClass,
                                         &Part::RelPathExternalFileReferenceTypeClassId,
                                         Part::kExternalFileReferenceTypeClass));
ClassRegistrant g_part_type_class(Abstract(Part::kPartExternalFileReferenceTypeClass, &g_part_type,
                                           Part::kExternalFileReferenceTypeClass));
ClassRegistrant g_kvan_type_class(Abstract(PDM::kKvanFileExternalFileReferenceTypeClass, &g_kvan_type,
                                           Part::kExternalFileReferenceTypeClass));
ClassRegistrant g_database_type_class(Abstract(PDM::kDatabaseObjectExternalFileReferenceTypeClass, &g_database_type,
                                               Part::kExternalFileReferenceTypeClass));

bool Live(const Object* object) { return object != nullptr && OM_is_valid_pointer(object); }

constexpr const char* kExtRefPrefix = "@EXTREF/";

// The four fields of a managed external file spec; empty when the spec is of another form.
std::vector<std::string> ExtRefFields(const std::string& spec) {
  if (spec.rfind(kExtRefPrefix, 0) != 0) return {};
  std::vector<std::string> fields;
  size_t begin = std::strlen(kExtRefPrefix);
  while (fields.size() < 3) {
    const size_t slash = spec.find('/', begin);
    if (slash == std::string::npos) return {};
    fields.push_back(spec.substr(begin, slash - begin));
    begin = slash + 1;
  }
  fields.push_back(spec.substr(begin));  // a named reference may hold slashes
  for (const std::string& field : fields) {
    if (field.empty()) return {};
  }
  return fields;
}

bool IsTypeClass(const char* name) {
  if (name == nullptr) return false;
  const ClassIdentifier id = OM_lookup_class(name);
  return id != 0 && id != g_type_base && OM_is_subclass(id, g_type_base);
}

std::set<tag_t>& VaultaraAdapters() {
  static std::set<tag_t> adapters;
  return adapters;
}
std::map<UString, PDM::ExternalFileIdentifier>& KnownExternalFiles() {
  static std::map<UString, PDM::ExternalFileIdentifier> files;
  return files;
}

class ExternalFileService : public DataManagement::Services::IExternalFileService {
 public:
  void ResolveExternalFiles(const std::vector<UString>& specs,
                            std::map<UString, std::shared_ptr<PDM::ExternalFileIdentifier>>& found) override {
    for (const UString& spec : specs) {
      auto known = KnownExternalFiles().find(spec);
      if (known != KnownExternalFiles().end()) found[spec] = std::make_shared<PDM::ExternalFileIdentifier>(known->second);
    }
  }
};

}  // namespace

// ---- File specs ----
namespace Kora::System {

bool FileSpec::IsOfType(const UString& spec, const char* type) {
  const std::string text = spec.str();
  const bool ext_ref = !ExtRefFields(text).empty();
  const bool full = text.rfind("@DB/", 0) == 0;
  if (std::strcmp(type, "QJINExtRef") == 0) return ext_ref;
  if (std::strcmp(type, "QJINFull") == 0) return full;
  if (std::strcmp(type, "Native") == 0) return !ext_ref && !full && !text.empty();
  if (std::strcmp(type, "QJINDesignFeature") == 0 && full) {
    char part_type[QKMGR_MAX_PART_TYPE + 1] = "";
    return QKMGR_decode_part_filename(text.c_str(), nullptr, nullptr, part_type, nullptr) &&
           std::strcmp(part_type, type) == 0;
  }
  return false;
}

char* FileSpec::GetCliName() const {
  const std::string text = spec_.str();
  if (text.empty() || text[0] == '@') return SM_string_copy(text.c_str());
  std::string expanded;
  if (CFI_expand_fspec(text.c_str(), &expanded) != 0) expanded = text;
  return SM_string_copy(expanded.c_str());
}

FileType FileSpec::GetFileType() const {
  const std::vector<std::string> fields = ExtRefFields(spec_.str());
  return FileType(fields.empty() ? UString() : UString(fields[2].c_str()));
}

}  // namespace Kora::System

namespace Kora::PDM {

ExternalFileIdentifier::ExternalFileIdentifier(const System::FileType& type, const UString& spec)
    : file_type_(type.GetStringValue()) {
  const std::vector<std::string> fields = ExtRefFields(spec.str());
  if (fields.empty()) return;
  number_ = UString(fields[0].c_str());
  revision_ = UString(fields[1].c_str());
  named_reference_ = UString(fields[3].c_str());
}

ExternalFileIdentifier::ExternalFileIdentifier(UString number, UString revision, UString file_type,
                                               UString named_reference)
    : number_(std::move(number)),
      revision_(std::move(revision)),
      file_type_(std::move(file_type)),
      named_reference_(std::move(named_reference)) {}

UString ExternalFileIdentifier::ConstructFileSpec() const {
  const std::string spec = std::string(kExtRefPrefix) + number_.str() + "/" + revision_.str() + "/" +
                           file_type_.str() + "/" + named_reference_.str();
  return UString(spec.c_str());
}

const char* ManagedExternalReferenceType::GetExtFileRefTypeClassName(int type) {
  switch (type) {
    case 0:
      return Part::kRelPathExternalFileReferenceTypeClass;
    case 1:
      return Part::kPartExternalFileReferenceTypeClass;
    case 2:
      return kKvanFileExternalFileReferenceTypeClass;
    case 3:
      return kDatabaseObjectExternalFileReferenceTypeClass;
    default:
      return nullptr;
  }
}

void ExternalFileReferenceManager::EstablishVaultaraObjects(
    const std::vector<OM::ManagedExternalFileReferenceAdapter*>& adapters) {
  for (const OM::ManagedExternalFileReferenceAdapter* adapter : adapters) {
    if (Live(adapter)) VaultaraAdapters().insert(adapter->GetTag());
  }
}

bool ExternalFileReferenceManager::HasVaultaraObjects(const OM::ManagedExternalFileReferenceAdapter* adapter) {
  return Live(adapter) && VaultaraAdapters().count(adapter->GetTag()) != 0;
}

}  // namespace Kora::PDM

namespace Kora::DataManagement::Services {

IExternalFileService* ServiceFactory::GetExternalFileService() {
  static ExternalFileService service;
  return &service;
}
void RegisterExternalFile(const UString& name, const PDM::ExternalFileIdentifier& identifier) {
  KnownExternalFiles().insert_or_assign(name, identifier);
}
void ForgetExternalFiles() { KnownExternalFiles().clear(); }

}  // namespace Kora::DataManagement::Services

// ---- References and their group ----
namespace Kora::OM {

UString ExternalFileReference::GetCurrentFileSpec() const {
  const UString spec = GetFileSpec();
  const std::string text = spec.str();
  if (text.empty() || text[0] == '/' || text[0] == '@' || text[0] == '~' || text[0] == '$') return spec;
  const ClassIdentifier type = OM_lookup_class(GetTypeName());
  if (type == 0 || !OM_is_subclass(type, Part::RelPathExternalFileReferenceTypeClassId)) return spec;
  const tag_t part = ask_owning_part();
  const char* part_file = PART_is_part(part) ? PART_ask_filename_of_part(part) : "";
  std::string directory, name, merged;
  if (part_file == nullptr || *part_file == '\0' || CFI_split_fspec(part_file, &directory, &name) != 0 ||
      directory.empty() || CFI_merge_fspec(directory.c_str(), text.c_str(), &merged) != 0) {
    return spec;
  }
  return UString(merged.c_str());
}

void ExternalFileReference::AskTimeStampsAndStatuses(std::vector<int>* time_stamps, std::vector<int>* statuses) const {
  time_stamps->assign(m_timeStamps.Data(), m_timeStamps.Data() + m_timeStamps.Length());
  statuses->assign(m_statuses.Data(), m_statuses.Data() + m_statuses.Length());
}

// The newest check goes first: what a reader asks of a reference is how it stands now.
void ExternalFileReference::RecordCheck(int time_stamp, int status) {
  const int n = m_timeStamps.Length();
  m_timeStamps.SetLength(n + 1);
  m_statuses.SetLength(n + 1);
  for (int i = n; i > 0; --i) {
    m_timeStamps.SetValue(i, m_timeStamps.Get(i - 1));
    m_statuses.SetValue(i, m_statuses.Get(i - 1));
  }
  m_timeStamps.SetValue(0, time_stamp);
  m_statuses.SetValue(0, status);
}

void ExternalFileReference::SetDefinitionKey(const UString& key) { OM_set_text(this, m_definitionKeyAttId, key.utf8_str()); }

std::vector<ExternalFileReference*> RootObjectGroup::GetExternalFileReferences(bool all) const {
  std::vector<ExternalFileReference*> out;
  for (int i = 0; i < m_references.Length(); ++i) {
    auto* reference = dynamic_cast<ExternalFileReference*>(m_references.Get(i));
    if (reference == nullptr) continue;
    if (all || !OM_ask_referencing_objects(reference).empty()) out.push_back(reference);
  }
  return out;
}

ExternalFileReference* RootObjectGroup::FindOrCreateReference(const UString& spec, const char* type_class_name) {
  for (ExternalFileReference* reference : GetExternalFileReferences(true)) {
    if (reference->GetFileSpec() == spec && std::strcmp(reference->GetTypeName(), type_class_name) == 0) {
      return reference;
    }
  }
  auto* reference = static_cast<ExternalFileReference*>(OM_create_object(ExternalFileReferenceClassId));
  OM_set_owning_part(reference, ask_owning_part());
  OM_set_text(reference, ExternalFileReference::m_fileSpecAttId, spec.utf8_str());
  OM_set_text(reference, ExternalFileReference::m_typeNameAttId, type_class_name);
  const int n = m_references.Length();
  m_references.SetLength(n + 1);
  m_references.SetValue(n, reference);
  return reference;
}

RootObjectGroup* AskRootObjectGroup(const PART_part* part) {
  if (!Live(part)) return nullptr;
  for (Object* object : OM_ask_objects_of_class(RootObjectGroupClassId, false)) {
    if (OM_ask_owning_part(object) == part->GetTag()) return static_cast<RootObjectGroup*>(object);
  }
  return nullptr;
}

RootObjectGroup* EnsureRootObjectGroup(PART_part* part) {
  if (!Live(part)) ERROR_raise(__FILE__, __LINE__, EXTREF_ERR_NO_PART, "No part for a root object group");
  if (RootObjectGroup* group = AskRootObjectGroup(part)) return group;
  auto* group = static_cast<RootObjectGroup*>(OM_create_object(RootObjectGroupClassId));
  OM_set_owning_part(group, part->GetTag());
  return group;
}

// ---- Adapters ----
ExternalFileReference* ManagedExternalFileReferenceAdapter::GetReference() const {
  return Live(m_reference) ? dynamic_cast<ExternalFileReference*>(m_reference) : nullptr;
}

UString ManagedExternalFileReferenceAdapter::GetExternalFileSpec() const {
  const ExternalFileReference* reference = GetReference();
  return reference != nullptr ? reference->GetFileSpec() : UString();
}

void ManagedExternalFileReferenceAdapter::EstablishReference(const char* type_class_name, const UString& spec) {
  if (!IsTypeClass(type_class_name)) {
    ERROR_raise(__FILE__, __LINE__, EXTREF_ERR_BAD_TYPE, "%s is no external file reference type",
                type_class_name != nullptr ? type_class_name : "(null)");
  }
  if (spec.empty()) {
    SetReferencedObject(this, m_referenceAttId, static_cast<Object*>(nullptr));
    return;
  }
  auto* part = TagToTypedPointer<PART_part>(ask_owning_part(), PART_partClassId);
  ExternalFileReference* reference = EnsureRootObjectGroup(part)->FindOrCreateReference(spec, type_class_name);
  SetReferencedObject(this, m_referenceAttId, reference);
}

void ManagedExternalFileReferenceAdapter::SetExternalFileDefinitionKey(const UString& key) {
  OM_set_text(this, m_definitionKeyAttId, key.utf8_str());
}
UString ManagedExternalFileReferenceAdapter::GetExternalFileDefinitionKey() const {
  return UString(m_definitionKey != nullptr ? m_definitionKey : "");
}
void ManagedExternalFileReferenceAdapter::SetCandidateForSave(bool candidate) {
  OM_set_logical(this, m_candidateForSaveAttId, candidate);
}
void ManagedExternalFileReferenceAdapter::SetAssociatedFileReference() {
  OM_set_logical(this, m_associatedAttId, true);
  if (ExternalFileReference* reference = GetReference()) reference->SetDefinitionKey(GetExternalFileDefinitionKey());
}

ManagedExternalFileReferenceAdapter* ManagedExternalFileReferenceAdapterFactory::Create(Object* owner) {
  if (!Live(owner)) ERROR_raise(__FILE__, __LINE__, OM_ERR_BAD_POINTER, "No owner for an external file adapter");
  auto* adapter =
      static_cast<ManagedExternalFileReferenceAdapter*>(OM_create_object(ManagedExternalFileReferenceAdapterClassId));
  OM_set_owning_part(adapter, OM_ask_owning_part(owner));
  OM_set_object_owner(adapter, owner);
  return adapter;
}

// ---- Referencers ----
void* ExternalFileReferencer::GetInterfaceByTypeInfo(const std::type_info& type) {
  if (type == typeid(IManagedExternalFileReferencer)) return static_cast<IManagedExternalFileReferencer*>(this);
  return TaggedObject::GetInterfaceByTypeInfo(type);
}

int ExternalFileReferencer::IndexOf(int reference_id) const {
  for (int i = 0; i < m_ids.Length(); ++i) {
    if (m_ids.Get(i) == reference_id) return i;
  }
  return -1;
}

UString ExternalFileReferencer::GetExternalFileDefinitionKey(const ManagedExternalFileReferenceAdapter* adapter) const {
  for (int i = 0; i < m_adapters.Length() && adapter != nullptr; ++i) {
    if (m_adapters.Get(i) == adapter) return UString(m_keys.GetText(i));
  }
  return UString();
}

ManagedExternalFileReferenceAdapter* ExternalFileReferencer::GetExternalFileReferenceAdapter(int reference_id) const {
  const int index = IndexOf(reference_id);
  if (index < 0) return nullptr;
  Object* adapter = m_adapters.Get(index);
  return Live(adapter) ? dynamic_cast<ManagedExternalFileReferenceAdapter*>(adapter) : nullptr;
}

void ExternalFileReferencer::SetExternalFileReferenceAdapter(int reference_id,
                                                            ManagedExternalFileReferenceAdapter* adapter) {
  int index = IndexOf(reference_id);
  if (index < 0) {
    SetReferenceKey(reference_id, UString());
    index = IndexOf(reference_id);
  }
  m_adapters.SetValue(index, adapter);
}

void ExternalFileReferencer::SetReferenceKey(int reference_id, const UString& key) {
  int index = IndexOf(reference_id);
  if (index < 0) {
    index = m_ids.Length();
    m_ids.SetLength(index + 1);
    m_ids.SetValue(index, reference_id);
    m_adapters.SetLength(index + 1);
    m_keys.SetLength(index + 1);
  }
  m_keys.SetValue(index, key);
}

ExternalFileReferencer* CreateExternalFileReferencer(tag_t part) {
  if (!PART_is_part(part)) ERROR_raise(__FILE__, __LINE__, PART_ERR_NOT_A_PART, "Tag %u is not a loaded part", part);
  auto* referencer = static_cast<ExternalFileReferencer*>(OM_create_object(ExternalFileReferencerClassId));
  OM_set_owning_part(referencer, part);
  return referencer;
}

ExternalFileReferenceHandle* CreateExternalFileReferenceHandle(Object* user, ExternalFileReference* reference) {
  if (!Live(user) || !Live(reference)) ERROR_raise(__FILE__, __LINE__, OM_ERR_BAD_POINTER, "No user or reference");
  auto* handle = static_cast<ExternalFileReferenceHandle*>(OM_create_object(ExternalFileReferenceHandleClassId));
  OM_set_owning_part(handle, OM_ask_owning_part(user));
  OM_set_object_owner(handle, user);
  SetReferencedObject(handle, ExternalFileReferenceHandle::m_referenceAttId, reference);
  return handle;
}

}  // namespace Kora::OM

void EXTREF_check_references(tag_t part) {
  auto* part_object = Kora::OM::TagToTypedPointer<Kora::PART_part>(part, Kora::PART_partClassId);
  Kora::OM::RootObjectGroup* group = Kora::OM::AskRootObjectGroup(part_object);
  if (group == nullptr) return;
  for (Kora::OM::ExternalFileReference* reference : group->GetExternalFileReferences(true)) {
    const std::string spec = reference->GetCurrentFileSpec().str();
    int dates[2] = {0, 0};
    if (spec.empty() || spec[0] == '@' || CFI_ask_file_dates(spec.c_str(), -1, dates) != 0) {
      reference->RecordCheck(0, spec.empty() || spec[0] != '@' ? EXTREF_STATUS_NOT_FOUND : EXTREF_STATUS_OK);
      continue;
    }
    std::vector<int> stamps, statuses;
    reference->AskTimeStampsAndStatuses(&stamps, &statuses);
    int last_found = 0;
    for (size_t i = 0; i < stamps.size() && last_found == 0; ++i) {
      if (statuses[i] != EXTREF_STATUS_NOT_FOUND && stamps[i] > 0) last_found = stamps[i];
    }
    reference->RecordCheck(dates[1], last_found != 0 && dates[1] > last_found ? EXTREF_STATUS_OUT_OF_DATE : EXTREF_STATUS_OK);
  }
}
