// External file references of parts: the files outside a part that its objects use. A part's root
// object group holds its references (file spec, type, definition key, and the time stamps and
// statuses the last checks recorded); an object that refers to files (a referencer) keeps one
// adapter per numbered reference, which names the reference it uses and how it is saved. File
// specs come in three forms: native paths, managed part specs ("@DB/..."), and managed external
// files ("@EXTREF/<number>/<revision>/<file type>/<named reference>").
#pragma once

#include <kora/om.h>
#include <kora/part.h>
#include <kora/ustring.h>

#include <map>
#include <memory>
#include <vector>

// Codes of the external-reference module (850001 on), and the status codes its checks record.
constexpr int EXTREF_ERR_BAD_TYPE = 850001;        // a type class name that names no reference type
constexpr int EXTREF_ERR_NO_PART = 850002;         // the object belongs to no loaded part
constexpr int EXTREF_STATUS_OK = 0;
constexpr int EXTREF_STATUS_FILE_MOVED = 850009;   // the file was found elsewhere than recorded
constexpr int EXTREF_STATUS_OUT_OF_DATE = 580165;  // the file changed since it was recorded
constexpr int EXTREF_STATUS_NOT_FOUND = 1020001;   // no file at the spec (the file channels' code)

namespace Kora::System {

class FileType {
 public:
  explicit FileType(UString value) : value_(std::move(value)) {}
  bool IsTypeValid() const { return !value_.empty(); }
  const UString& GetStringValue() const { return value_; }

 private:
  UString value_;
};

// A file spec of any of the three forms.
class FileSpec {
 public:
  explicit FileSpec(const UString& spec) : spec_(spec) {}
  // "QJINExtRef" (a managed external file), "QJINFull" (a managed part spec) or "Native";
  // "QJINDesignFeature" for a managed part spec whose part type is that (a design feature).
  static bool IsOfType(const UString& spec, const char* type);
  // The name a command line gives the file, a new SM text the caller frees: a managed spec as it
  // is, a native one expanded to a full path.
  char* GetCliName() const;
  // The file type field of a managed external file; invalid for the other forms.
  FileType GetFileType() const;

 private:
  UString spec_;
};

}  // namespace Kora::System

namespace Kora::PDM {

// The managed external file a spec names: number, revision, file type and named reference.
class ExternalFileIdentifier {
 public:
  ExternalFileIdentifier(const System::FileType& type, const UString& spec);
  ExternalFileIdentifier(UString number, UString revision, UString file_type, UString named_reference);
  const UString& GetNamedRefName() const { return named_reference_; }
  // "@EXTREF/<number>/<revision>/<file type>/<named reference>".
  UString ConstructFileSpec() const;

 private:
  UString number_, revision_, file_type_, named_reference_;
};

}  // namespace Kora::PDM

namespace Kora::DataManagement::Services {

// Resolves the external-file names a user gives ("@EXTREF:<item>") to the managed files they name.
class IExternalFileService {
 public:
  virtual ~IExternalFileService() = default;
  virtual void ResolveExternalFiles(const std::vector<UString>& specs,
                                    std::map<UString, std::shared_ptr<PDM::ExternalFileIdentifier>>& found) = 0;
};
class ServiceFactory {
 public:
  static IExternalFileService* GetExternalFileService();
};
// The files the stand-in's data management knows under their user names.
void RegisterExternalFile(const UString& name, const PDM::ExternalFileIdentifier& identifier);
void ForgetExternalFiles();

}  // namespace Kora::DataManagement::Services

namespace Kora::OM {

// "Kora::OM::ExternalFileReference": one external file of a part.
class ExternalFileReference : public TaggedObject {
 public:
  ExternalFileReference(ClassIdentifier class_id, void* argument) : TaggedObject(class_id, argument) {}
  UString GetFileSpec() const { return UString(m_fileSpec != nullptr ? m_fileSpec : ""); }
  // The spec the file is used at now: a relative native spec of a relative-path reference is taken
  // in the directory of its part's file.
  UString GetCurrentFileSpec() const;
  UString GetDefinitionKey() const { return UString(m_definitionKey != nullptr ? m_definitionKey : ""); }
  // The class name of the reference's type ("" when none is stored).
  const char* GetTypeName() const { return m_typeName != nullptr ? m_typeName : ""; }
  // What the checks recorded, newest first.
  void AskTimeStampsAndStatuses(std::vector<int>* time_stamps, std::vector<int>* statuses) const;
  // Records one check: the file's time (seconds since 1970, 0 for none) and its status code.
  void RecordCheck(int time_stamp, int status);
  void SetDefinitionKey(const UString& key);

  char* m_fileSpec = nullptr;
  char* m_typeName = nullptr;
  char* m_definitionKey = nullptr;
  IntVla m_timeStamps;
  IntVla m_statuses;
  static AttributeId m_fileSpecAttId, m_typeNameAttId, m_definitionKeyAttId, m_timeStampsAttId, m_statusesAttId;
};
extern ClassIdentifier ExternalFileReferenceClassId;

// "Kora::OM::RootObjectGroup": the objects a part holds for the whole file, here its references.
class RootObjectGroup : public TaggedObject {
 public:
  RootObjectGroup(ClassIdentifier class_id, void* argument) : TaggedObject(class_id, argument) {}
  // The references in the order they were made (`all` false: those some object still uses).
  std::vector<ExternalFileReference*> GetExternalFileReferences(bool all) const;
  // The reference of the spec and type, made when the group has none.
  ExternalFileReference* FindOrCreateReference(const UString& spec, const char* type_class_name);

  PointerVla m_references;
  static AttributeId m_referencesAttId;
};
extern ClassIdentifier RootObjectGroupClassId;
// The part's group (null when it has none), and the group made when it has none.
RootObjectGroup* AskRootObjectGroup(const PART_part* part);
RootObjectGroup* EnsureRootObjectGroup(PART_part* part);

// "Kora::OM::ManagedExternalFileReferenceAdapter": which reference an object uses, and how.
class ManagedExternalFileReferenceAdapter : public TaggedObject {
 public:
  ManagedExternalFileReferenceAdapter(ClassIdentifier class_id, void* argument) : TaggedObject(class_id, argument) {}
  ExternalFileReference* GetReference() const;
  // The spec of its reference ("" for none).
  UString GetExternalFileSpec() const;
  // Uses the reference of the spec and type in its part's root object group (an empty spec uses
  // none); EXTREF_ERR_BAD_TYPE for a name that is no reference type.
  void EstablishReference(const char* type_class_name, const UString& spec);
  void SetExternalFileDefinitionKey(const UString& key);
  UString GetExternalFileDefinitionKey() const;
  void SetCandidateForSave(bool candidate);
  bool IsCandidateForSave() const { return m_candidateForSave; }
  // The adapter's reference takes the adapter's definition key.
  void SetAssociatedFileReference();
  bool IsAssociated() const { return m_associated; }

  Object* m_reference = nullptr;
  char* m_definitionKey = nullptr;
  bool m_candidateForSave = false;
  bool m_associated = false;
  static AttributeId m_referenceAttId, m_definitionKeyAttId, m_candidateForSaveAttId, m_associatedAttId;
};
extern ClassIdentifier ManagedExternalFileReferenceAdapterClassId;
class ManagedExternalFileReferenceAdapterFactory {
 public:
  // A new adapter owned by `owner`, in its part.
  static ManagedExternalFileReferenceAdapter* Create(Object* owner);
};

// What an object that refers to files offers.
class IManagedExternalFileReferencer : public IBaseOMInterface {
 public:
  virtual Object* GetOwningObject() = 0;
  virtual UString GetExternalFileDefinitionKey(const ManagedExternalFileReferenceAdapter* adapter) const = 0;
  virtual ManagedExternalFileReferenceAdapter* GetExternalFileReferenceAdapter(int reference_id) const = 0;
  virtual void SetExternalFileReferenceAdapter(int reference_id, ManagedExternalFileReferenceAdapter* adapter) = 0;
};

// "Kora::OM::ExternalFileReferencer": a part object that uses files by numbered references (an
// image, a linked document), each with the definition key its kind of use gives.
class ExternalFileReferencer : public TaggedObject, public IManagedExternalFileReferencer {
 public:
  ExternalFileReferencer(ClassIdentifier class_id, void* argument) : TaggedObject(class_id, argument) {}
  void* GetInterfaceByTypeInfo(const std::type_info& type) override;
  Object* GetBaseOMObject() override { return this; }
  const Object* GetBaseOMObject() const override { return this; }
  Object* GetOwningObject() override { return this; }
  UString GetExternalFileDefinitionKey(const ManagedExternalFileReferenceAdapter* adapter) const override;
  ManagedExternalFileReferenceAdapter* GetExternalFileReferenceAdapter(int reference_id) const override;
  void SetExternalFileReferenceAdapter(int reference_id, ManagedExternalFileReferenceAdapter* adapter) override;
  // The definition key of a numbered reference ("" for none).
  void SetReferenceKey(int reference_id, const UString& key);

  IntVla m_ids;
  PointerVla m_adapters;
  StringVla m_keys;
  static AttributeId m_idsAttId, m_adaptersAttId, m_keysAttId;

 private:
  int IndexOf(int reference_id) const;
};
extern ClassIdentifier ExternalFileReferencerClassId;
ExternalFileReferencer* CreateExternalFileReferencer(tag_t part);

// "Kora::OM::ExternalFileReferenceHandle": an older object's direct hold on a reference, owned by
// the object that uses the file.
class ExternalFileReferenceHandle : public MethodicObject {
 public:
  ExternalFileReferenceHandle(ClassIdentifier class_id, void* argument) : MethodicObject(class_id, argument) {}
  Object* m_reference = nullptr;
  static AttributeId m_referenceAttId;
};
extern ClassIdentifier ExternalFileReferenceHandleClassId;
ExternalFileReferenceHandle* CreateExternalFileReferenceHandle(Object* user, ExternalFileReference* reference);

}  // namespace Kora::OM

namespace Kora::Part {
// The type classes of references (abstract classes of the object manager): a native file
// referenced relative to its part, another part, and the two managed kinds.
inline constexpr const char* kExternalFileReferenceTypeClass = "Kora::OM::ExternalFileReferenceType";
inline constexpr const char* kRelPathExternalFileReferenceTypeClass = "Kora::Part::RelPathExternalFileReferenceType";
inline constexpr const char* kPartExternalFileReferenceTypeClass = "Kora::Part::PartExternalFileReferenceType";
extern OM::ClassIdentifier RelPathExternalFileReferenceTypeClassId;
}  // namespace Kora::Part

namespace Kora::PDM {
inline constexpr const char* kKvanFileExternalFileReferenceTypeClass = "Kora::PDM::KvanFileExternalFileReferenceType";
inline constexpr const char* kDatabaseObjectExternalFileReferenceTypeClass =
    "Kora::PDM::DatabaseObjectExternalFileReferenceType";

// Adapter types: 0 native, 1 part, 2 a managed file ("KvanFile"), 3 a database object.
class ManagedExternalReferenceType {
 public:
  // The type class of an adapter type; null for a value that is none.
  static const char* GetExtFileRefTypeClassName(int type);
};

class ExternalFileReferenceManager {
 public:
  // Data management makes the vault objects of the adapters' managed files.
  static void EstablishVaultaraObjects(const std::vector<OM::ManagedExternalFileReferenceAdapter*>& adapters);
  // Whether it made them for the adapter.
  static bool HasVaultaraObjects(const OM::ManagedExternalFileReferenceAdapter* adapter);
};
}  // namespace Kora::PDM

// Records a check of each reference of the part: the file's change time and status 0, or status
// EXTREF_STATUS_NOT_FOUND for a file that is not there, EXTREF_STATUS_OUT_OF_DATE for one changed
// since the last check that found it.
void EXTREF_check_references(tag_t part);
