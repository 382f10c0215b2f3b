// The data-management translation service: the translations (JT data) that data management keeps
// for its objects, found through a translation handle, and the steps that file a new translation:
// object data for it, its metadata, the upload of its files and the commit, after which the files
// are datasets of the object's item revision (kora/qkmgr_jt.h). Also the data-management objects
// of parts and of the design elements that own augmented data parts.
#pragma once

#include <kora/dm_services.h>
#include <kora/tag.h>
#include <kora/ustring.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kora::Assy::Core {
class ModelElementRevision;
// The design element whose augmented data (override part) the part is; null when none is.
ModelElementRevision* GetOwningDesignElementOfAugmentedDataPart(tag_t part);
}  // namespace Kora::Assy::Core

namespace Kora::DataManagement {

// The object data management keeps for a part: that of its item revision (identifiers number and
// revision of its managed spec); null for a part whose file is no managed spec with a revision.
std::shared_ptr<IPlmObject> QKMGR_ask_plm_object_of_part(tag_t part);
// The object of a design element: identified by its part's managed spec and the element's sub-file
// id; null when the element's part is not managed.
std::shared_ptr<IPlmObject> QKMGR_ask_plm_object_of_model_element(const Assy::Core::ModelElementRevision* element);

namespace Services::Translation {

// What an operation of the service reports instead of raising: severity 3 is a failure of the
// operation (it did nothing), lower ones are warnings of work that was done.
struct OperationError {
  int severity = 0;
  std::vector<std::string> messages;
  bool HasErrors() const { return !messages.empty(); }
};

constexpr const char* JT_TRANSLATION_TYPE = "JT";

// The translation of an object: its files are uploaded only with the upload switch set to 1.
class TranslationObjectData {
 public:
  struct UploadOptions {
    int upload = 0;
  };
  explicit TranslationObjectData(std::string type, bool matching = false)
      : type_(std::move(type)), matching_(matching) {}
  const std::string& GetTranslationType() const { return type_; }
  // Whether the translation has a target (a committed dataset) already.
  bool HasTarget() const { return has_target_; }
  // Whether the service marks the translation as matching the object it was asked for (augmented
  // data parts: the translation of the augmented data rather than of the design element's source).
  bool IsMatching() const { return matching_; }
  void SetDatasetFileName(const UString& name) { dataset_file_name_ = name; }
  const UString& GetDatasetFileName() const { return dataset_file_name_; }
  // Dataset file name -> local file.
  void SetFileMapping(const std::map<UString, UString>& files) { files_ = files; }
  const std::map<UString, UString>& GetFileMapping() const { return files_; }
  UploadOptions& GetUploadOptions() { return upload_options_; }

 private:
  friend class TranslationStore;
  std::string type_;
  bool matching_ = false;
  bool has_target_ = false;
  UString dataset_file_name_;
  std::map<UString, UString> files_;
  UploadOptions upload_options_;
  std::map<UString, std::string> uploaded_;  // dataset file name -> bytes, until committed
};
using TranslationObjectDataPtr = std::shared_ptr<TranslationObjectData>;

// The handle of an object's translations.
class TranslationHandle {
 public:
  explicit TranslationHandle(std::shared_ptr<IPlmObject> object) : object_(std::move(object)) {}
  const std::shared_ptr<IPlmObject>& Object() const { return object_; }
  // "<first identifier>/<second identifier>".
  UString GetName() const;

 private:
  std::shared_ptr<IPlmObject> object_;
};
using TranslationHandlePtr = std::shared_ptr<TranslationHandle>;

// An object of a translation request as data management names it: its properties travel as name
// and value pairs (UTF-8), from which the service builds the handle again. The stand-in's handles
// are those of the objects data management holds, with the properties "item" (first identifier)
// and "revision" (second identifier).
class IPDMTranslationObjectHandle {
 public:
  virtual ~IPDMTranslationObjectHandle() = default;
  virtual std::map<std::string, std::string> GetProperties() const = 0;
  // The object the handle stands for (null when data management holds none).
  virtual std::shared_ptr<IPlmObject> GetObject() const = 0;
};
using PDMTranslationObjectHandlePtr = std::shared_ptr<IPDMTranslationObjectHandle>;

class ITranslationService {
 public:
  virtual ~ITranslationService() = default;
  // Null for a null object.
  virtual TranslationHandlePtr GetTranslationHandle(const std::shared_ptr<IPlmObject>& object,
                                                    const UString& context) = 0;
  // The object's translations, in the order they were made.
  virtual std::vector<TranslationObjectDataPtr> GetTranslationStatus(const TranslationHandlePtr& handle,
                                                                     OperationError* error) = 0;
  // A new JT translation of the object, without target, matching the handle it was made for.
  virtual TranslationObjectDataPtr CreateObjectDataForTranslationHandle(const TranslationHandlePtr& handle,
                                                                        OperationError* error) = 0;
  // Records the metadata of a new translation beside the targets it replaces.
  virtual void CreateTranslationMetadata(const TranslationHandlePtr& handle,
                                         const std::vector<TranslationObjectDataPtr>& existing_targets,
                                         OperationError* error) = 0;
  // Reads the mapped files of every translation whose upload switch is 1 (severity 3 for a file that
  // cannot be read).
  virtual void UploadTranslationData(const TranslationHandlePtr& handle, OperationError* error) = 0;
  // Makes the uploaded files datasets of the object's revision (severity 3 when nothing was uploaded)
  // and clears the upload switch of each translation committed.
  virtual void CommitTranslation(const TranslationHandlePtr& handle, OperationError* error) = 0;
  // The handle of a data-management object (null for a null object).
  virtual PDMTranslationObjectHandlePtr GetPDMTranslationObjectHandle(const std::shared_ptr<IPlmObject>& object) = 0;
  // The handle the properties name; null when they name no object data management holds.
  virtual PDMTranslationObjectHandlePtr CreatePDMTranslationObjectHandle(
      const std::map<std::string, std::string>& properties) = 0;
};

}  // namespace Services::Translation

}  // namespace Kora::DataManagement

// ---- The stand-in's translation service ---------------------------------------------------------
// The next call of the operation ("GetTranslationStatus", "CreateObjectDataForTranslationHandle",
// "CreateTranslationMetadata", "UploadTranslationData", "CommitTranslation") reports an error of the
// severity: at 3 it does nothing else, below 3 it does its work as well (a server's warnings).
void DM_TRANSLATION_report_error(const char* operation, int severity);
// A translation data management keeps already (made by another session or site).
Kora::DataManagement::Services::Translation::TranslationObjectDataPtr DM_TRANSLATION_add_translation(
    const std::shared_ptr<Kora::DataManagement::IPlmObject>& object, const char* type, bool matching, bool has_target);
// Forgets every translation and pending error.
void DM_TRANSLATION_reset();
