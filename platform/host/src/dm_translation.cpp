// The stand-in's translation service: translations of data-management objects, filed through
// handles into the JT datasets of the objects' item revisions; and the objects of parts and of
// the design elements that own augmented data parts.
#include <kora/checksum_stream.h>
#include <kora/dm_translation.h>
#include <kora/mach.h>
#include <kora/model_element_revisions.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/qkmgr.h>
#include <kora/qkmgr_jt.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace Kora::Assy::Core {

// Searches the revisions one by one and returns the first whose override part is this one, or
// null. NULL_TAG is turned away first, as it would match a revision that has no override part.
ModelElementRevision* GetOwningDesignElementOfAugmentedDataPart(tag_t part) {
  if (part == NULL_TAG) return nullptr;
  for (OM::Object* object : OM_ask_objects_of_class(ModelElementRevisionClassId, true)) {
    auto* revision = dynamic_cast<ModelElementRevision*>(object);
    if (revision != nullptr && revision->m_overridePart == part) return revision;
  }
  return nullptr;
}

}  // namespace Kora::Assy::Core

namespace Kora::DataManagement {

// Gives null unless the part's file name is managed and has a revision. The object is created on
// first request, so repeated calls for the same part number and revision return one pointer until
// DM_SERVICES_reset.
std::shared_ptr<IPlmObject> QKMGR_ask_plm_object_of_part(tag_t part) {
  if (!PART_is_part(part)) return nullptr;
  const PDM::FileIdentifier file(PART_ask_filename_of_part(part));
  if (!file.IsManaged() || !file.HasRevision()) return nullptr;
  return DM_SERVICES_add_object(file.GetPartNumber().c_str(), file.GetRevision().c_str());
}

std::shared_ptr<IPlmObject> QKMGR_ask_plm_object_of_model_element(const Assy::Core::ModelElementRevision* element) {
  if (element == nullptr) return nullptr;
  const tag_t part = PART_ask_part_of_object(element->GetTag());
  // Stays null if the element does not lie in a part, which the next test treats like an unmanaged
  // file.
  const char* spec = PART_is_part(part) ? PART_ask_filename_of_part(part) : nullptr;
  if (spec == nullptr || !PDM::FileIdentifier(spec).IsManaged()) return nullptr;
  // The object is named by the whole file name of the part and the element's sub-file id: id 42
  // gives the second identifier "ME42". Elements of one part therefore get separate objects.
  return DM_SERVICES_add_object(spec, ("ME" + std::to_string(TAG_ask_sub_file_id_of_tag(element->GetTag()))).c_str());
}

namespace Services::Translation {

// For example "100/A" for the identifiers 100 and A, and empty without an object.
UString TranslationHandle::GetName() const {
  return object_ != nullptr ? UString(object_->FirstIdentifier().str() + "/" + object_->SecondIdentifier().str())
                            : UString();
}

// The state behind the service and the DM_TRANSLATION functions. A translation passes through it
// in steps: it is created in the list of its object, upload reads local files into its memory, and
// commit writes those bytes to the JT dataset and empties them.
class TranslationStore {
 public:
  // By the object's identifiers, so that a translation outlives the pointer it was asked through.
  std::map<std::pair<std::string, std::string>, std::vector<TranslationObjectDataPtr>> translations;
  // Creates an empty list for an object seen for the first time. The reference stays valid while
  // lists of other objects are added, because a map does not move its entries.
  std::vector<TranslationObjectDataPtr>& Of(const IPlmObject& object) {
    return translations[{object.FirstIdentifier().str(), object.SecondIdentifier().str()}];
  }
  std::map<std::string, int> pending_errors;  // operation -> severity

  static TranslationStore& Get() {
    static TranslationStore store;
    return store;
  }

  // The pending error of the operation, reported; whether the operation must stop.
  bool Report(const char* operation, OperationError* error) {
    const auto it = pending_errors.find(operation);
    if (it == pending_errors.end()) return false;
    // Copied before the erase, which invalidates the iterator. Erasing makes the error count once:
    // the next call of the operation runs normally.
    const int severity = it->second;
    pending_errors.erase(it);
    Note(error, severity, std::string(operation) + " reported an error");
    // From 3 upwards the operation stops; an error of severity 2 is noted and the operation still
    // does its work.
    return severity >= 3;
  }
  static void Note(OperationError* error, int severity, const std::string& message) {
    if (error == nullptr) return;
    // The severity only rises: a 2 after a 3 leaves 3. The messages are all kept.
    error->severity = std::max(error->severity, severity);
    error->messages.push_back(message);
  }
  static std::map<UString, std::string>& Uploaded(TranslationObjectData& data) { return data.uploaded_; }
  static void SetTarget(TranslationObjectData& data) { data.has_target_ = true; }
};

namespace {

// Its properties use the same two keys that CreatePDMTranslationObjectHandle reads, so a handle
// can be rebuilt from them while its object is still registered.
class ObjectHandle : public IPDMTranslationObjectHandle {
 public:
  explicit ObjectHandle(std::shared_ptr<IPlmObject> object) : object_(std::move(object)) {}
  std::map<std::string, std::string> GetProperties() const override {
    return {{"item", object_->FirstIdentifier().utf8_str()}, {"revision", object_->SecondIdentifier().utf8_str()}};
  }
  std::shared_ptr<IPlmObject> GetObject() const override { return object_; }

 private:
  std::shared_ptr<IPlmObject> object_;
};

class Service : public ITranslationService {
 public:
  // Handles are not stored. Two handles for one object reach the same translations, since the
  // store goes by the object's identifiers.
  TranslationHandlePtr GetTranslationHandle(const std::shared_ptr<IPlmObject>& object, const UString&) override {
    return object != nullptr ? std::make_shared<TranslationHandle>(object) : nullptr;
  }

  std::vector<TranslationObjectDataPtr> GetTranslationStatus(const TranslationHandlePtr& handle,
                                                             OperationError* error) override {
    // The pending error is looked up before the handle is tested, so a call with a null handle
    // uses it up as well. The other operations keep this order too.
    if (Store().Report("GetTranslationStatus", error) || handle == nullptr) return {};
    // The list is a copy but its pointers are shared, so upload options or file mappings set
    // through them take effect in later uploads.
    return Store().Of(*handle->Object());
  }

  TranslationObjectDataPtr CreateObjectDataForTranslationHandle(const TranslationHandlePtr& handle,
                                                                OperationError* error) override {
    if (Store().Report("CreateObjectDataForTranslationHandle", error) || handle == nullptr) return nullptr;
    // Made for this handle, so it is the translation a later upload through the handle matches.
    auto data = std::make_shared<TranslationObjectData>(JT_TRANSLATION_TYPE, true);
    // Listed at once, before any upload, so GetTranslationStatus already shows it.
    Store().Of(*handle->Object()).push_back(data);
    return data;
  }

  void CreateTranslationMetadata(const TranslationHandlePtr& handle, const std::vector<TranslationObjectDataPtr>&,
                                 OperationError* error) override {
    // The result is not needed, as there is no further work to stop: the call does no more than
    // pass on a pending error.
    Store().Report("CreateTranslationMetadata", error);
    (void)handle;
  }

  // Reads the mapped local files into memory only. CommitTranslation must follow through a handle
  // for the same object before the dataset changes.
  void UploadTranslationData(const TranslationHandlePtr& handle, OperationError* error) override {
    if (Store().Report("UploadTranslationData", error) || handle == nullptr) return;
    for (const TranslationObjectDataPtr& data : Store().Of(*handle->Object())) {
      // Only translations whose upload option is 1 take part, and a commit sets it to 0. To upload
      // one again, the option has to be set back to 1.
      if (data->GetUploadOptions().upload != 1) continue;
      for (const auto& [name, local] : data->GetFileMapping()) {
        std::ifstream in(local.str(), std::ios::binary);
        if (!in) {
          // One unreadable file raises the severity to 3, but the remaining files are still read.
          TranslationStore::Note(error, 3, "Cannot read " + local.str());
          continue;
        }
        // Replaces the bytes of an earlier upload under the same name instead of adding to them.
        TranslationStore::Uploaded(*data)[name].assign(std::istreambuf_iterator<char>(in),
                                                       std::istreambuf_iterator<char>());
      }
    }
  }

  // Commits what was uploaded for all translations of the object, not just the latest one.
  void CommitTranslation(const TranslationHandlePtr& handle, OperationError* error) override {
    if (Store().Report("CommitTranslation", error) || handle == nullptr) return;
    const IPlmObject& object = *handle->Object();
    bool committed = false;
    for (const TranslationObjectDataPtr& data : Store().Of(object)) {
      auto& uploaded = TranslationStore::Uploaded(*data);
      for (const auto& [name, bytes] : uploaded) {
        if (QKMGR__commit_jt_dataset(object.FirstIdentifier().str(), object.SecondIdentifier().str(), name.str(),
                                     bytes)) {
          committed = true;
        } else {
          // A refused name is only a 2 here, because other files may still be committed.
          TranslationStore::Note(error, 2, "Not a JT dataset file name: " + name.str());
        }
      }
      // What is committed is not uploaded again by a later upload of another translation.
      if (!uploaded.empty()) {
        TranslationStore::SetTarget(*data);
        data->GetUploadOptions().upload = 0;
      }
      // Emptied after the names were tried, so a second commit without a new upload finds nothing
      // and reports severity 3.
      uploaded.clear();
    }
    // Also reached when files were uploaded but each name was refused; the severity then goes from
    // 2 to 3.
    if (!committed) TranslationStore::Note(error, 3, "Nothing was uploaded to commit for " + handle->GetName().str());
  }

  PDMTranslationObjectHandlePtr GetPDMTranslationObjectHandle(const std::shared_ptr<IPlmObject>& object) override {
    if (object == nullptr) return nullptr;
    return std::make_shared<ObjectHandle>(object);
  }

  // Finds a known object and never creates one. "item" must be present and not empty. Without
  // "revision" the object with an empty second identifier is looked up, and an unknown object
  // gives null.
  PDMTranslationObjectHandlePtr CreatePDMTranslationObjectHandle(
      const std::map<std::string, std::string>& properties) override {
    const auto item = properties.find("item");
    if (item == properties.end() || item->second.empty()) return nullptr;
    const auto revision = properties.find("revision");
    const std::string second = revision != properties.end() ? revision->second : "";
    return GetPDMTranslationObjectHandle(DM_SERVICES_find_object(item->second.c_str(), second.c_str()));
  }

 private:
  static TranslationStore& Store() { return TranslationStore::Get(); }
};

}  // namespace

}  // namespace Services::Translation

Services::Translation::ITranslationService* Services::ServiceFactory::GetTranslationService() {
  static Translation::Service service;
  // Asked at each call, so a caller can get null later although it got the service before.
  return RTENV_ask_qkmanager_active() ? &service : nullptr;
}

}  // namespace Kora::DataManagement

// Arranges an error for the next call of the service method with exactly this name, such as
// "CommitTranslation". An operation has one pending error at a time, and a second call replaces
// its severity.
void DM_TRANSLATION_report_error(const char* operation, int severity) {
  if (operation == nullptr) return;
  Kora::DataManagement::Services::Translation::TranslationStore::Get().pending_errors[operation] = severity;
}

// Puts a translation in the store directly, without a handle and without using up a pending error.
// A null type means JT_TRANSLATION_TYPE.
Kora::DataManagement::Services::Translation::TranslationObjectDataPtr DM_TRANSLATION_add_translation(
    const std::shared_ptr<Kora::DataManagement::IPlmObject>& object, const char* type, bool matching, bool has_target) {
  using namespace Kora::DataManagement::Services::Translation;
  if (object == nullptr) return nullptr;
  auto data = std::make_shared<TranslationObjectData>(type != nullptr ? type : JT_TRANSLATION_TYPE, matching);
  if (has_target) TranslationStore::SetTarget(*data);
  TranslationStore::Get().Of(*object).push_back(data);
  return data;
}

// Translations that callers still hold live on, but the service no longer finds them. The objects
// themselves belong to DM_SERVICES and remain.
void DM_TRANSLATION_reset() {
  auto& store = Kora::DataManagement::Services::Translation::TranslationStore::Get();
  store.translations.clear();
  store.pending_errors.clear();
}
