// Filing a JT file the translator wrote as the translation of a managed part, through the
// data-management translation service: its translation handle, the translation to fill (an
// existing one or a new one), metadata, upload and commit.
#include <kora/dm_translation.h>
#include <kora/error.h>
#include <kora/model_element_revisions.h>
#include <kora/part_state.h>
#include <lvtrans_save.h>

#include <map>
#include <memory>
#include <vector>

namespace {

namespace Translation = Kora::DataManagement::Services::Translation;

// The object the JT data belong to: an augmented data part's are its design element's.
std::shared_ptr<Kora::DataManagement::IPlmObject> ObjectForUpload(tag_t part, bool augmented) {
  if (!augmented) return Kora::DataManagement::QKMGR_ask_plm_object_of_part(part);
  const Kora::Assy::Core::ModelElementRevision* element =
      Kora::Assy::Core::GetOwningDesignElementOfAugmentedDataPart(part);
  // A missing design element raises an assertion report and yields a null object, which the upload
  // routine treats as nothing to upload to and turns into a false return.
  if (element == nullptr) {
    ERROR_report_assertion(__FILE__, __LINE__, "Always condition false: %s", "owningDesignElement != NULL");
    return nullptr;
  }
  return Kora::DataManagement::QKMGR_ask_plm_object_of_model_element(element);
}

// The translation to fill among those data management keeps for the handle.
Translation::TranslationObjectDataPtr ChooseTranslation(
    const std::vector<Translation::TranslationObjectDataPtr>& entries, bool augmented) {
  Translation::TranslationObjectDataPtr chosen;
  // For augmented data the service's own match decides, whatever the translation type. The loop
  // does not stop at a hit, so the last matching entry wins; with none, the null result makes the
  // caller create a new one.
  if (augmented) {
    for (const auto& entry : entries) {
      if (entry->IsMatching()) chosen = entry;
    }
    return chosen;
  }
  // For other parts the first JT entry wins and later ones are only counted. With entries of types
  // other, JT, JT the second entry is chosen, the count ends at 2 and the assertion is reported,
  // yet the chosen entry is still returned.
  int jt_entries = 0;
  for (const auto& entry : entries) {
    if (entry->GetTranslationType() != Translation::JT_TRANSLATION_TYPE) continue;
    if (++jt_entries == 1) chosen = entry;
  }
  if (jt_entries > 1) {
    ERROR_report_assertion(__FILE__, __LINE__, "More than one translation data found of JT translation type");
  }
  return chosen;
}

}  // namespace

// Returns false when there is no service or object, when no translation data can be found or
// created, or when the commit fails with severity 3 or more. Errors the service reports in the
// other steps are logged and the sequence goes on.
bool LVTRANS_QK_upload_jt_file(tag_t part, bool dataset_name_flag, Kora::UString jt_name,
                               const Kora::UString& local_jt_file) {
  Translation::ITranslationService* service = Kora::DataManagement::Services::ServiceFactory::GetTranslationService();
  const bool augmented = PART_is_augmented_data_part(part);
  // A missing service skips the lookup and leaves the object null, so the one check below covers
  // both cases.
  const auto object = service != nullptr ? ObjectForUpload(part, augmented) : nullptr;
  if (object == nullptr) {
    ERROR_report_assertion(__FILE__, __LINE__, "Plm object not found for upload of JT file");
    return false;
  }
  // The handle ties the steps together: status, creation, metadata, upload and commit are all
  // called with it.
  const Translation::TranslationHandlePtr handle = service->GetTranslationHandle(object, Kora::UString());
  const std::string name_text = handle->GetName().str();

  Translation::OperationError status_error;
  const std::vector<Translation::TranslationObjectDataPtr> entries =
      service->GetTranslationStatus(handle, &status_error);
  if (status_error.HasErrors()) {
    ERROR_lprintf(" LVTRANS_QK_upload_jt_file: *** Error encountered in GetTranslationStatus\n");
  }
  // Collects every entry that already has a target, whatever its type. This list is separate from
  // the entry chosen below and is passed on when the metadata are created.
  std::vector<Translation::TranslationObjectDataPtr> existing_targets;
  for (const auto& entry : entries) {
    if (!entry->HasTarget()) continue;
    ERROR_lprintf(" LVTRANS_QK_upload_jt_file: *** Found existing target JT for Handle: %s.\n", name_text.c_str());
    existing_targets.push_back(entry);
  }

  // An entry can be chosen here even if it has no target yet, since the choice looks only at
  // matching or type.
  Translation::TranslationObjectDataPtr data = ChooseTranslation(entries, augmented);
  if (data == nullptr) {
    ERROR_lprintf(" LVTRANS_QK_upload_jt_file: *** Did not find  existing target JT for Handle: %s.\n",
                  name_text.c_str());
    // Success is judged by the returned pointer alone; the error object is filled but not
    // consulted.
    Translation::OperationError create_error;
    data = service->CreateObjectDataForTranslationHandle(handle, &create_error);
    if (data == nullptr) {
      ERROR_lprintf(
          " LVTRANS_QK_upload_jt_file: *** CreateObjectDataForTranslationHandle did not create transaltion object "
          "data for Handle: %s.\n",
          name_text.c_str());
      return false;
    }
  }

  // The flag only changes the ending: the name "bracket" gives "bracket$.jt" with it and
  // "bracket.jt" without.
  const Kora::UString dataset_file(jt_name.str() + (dataset_name_flag ? "$.jt" : ".jt"));
  data->SetDatasetFileName(dataset_file);
  // The mapping's key must be the same string as the dataset file name set above; its value is the
  // path of the file on disk. All of this has to be set before the upload, which is given the
  // handle and not this entry.
  data->SetFileMapping({{dataset_file, local_jt_file}});
  data->GetUploadOptions().upload = 1;

  Translation::OperationError metadata_error;
  service->CreateTranslationMetadata(handle, existing_targets, &metadata_error);
  if (metadata_error.HasErrors()) {
    ERROR_lprintf(" LVTRANS_QK_upload_jt_file: *** Error encountered in CreateTranslationMetadata\n");
  }
  Translation::OperationError upload_error;
  service->UploadTranslationData(handle, &upload_error);
  if (upload_error.HasErrors()) {
    ERROR_lprintf(" LVTRANS_QK_upload_jt_file: *** Error encountered in UploadTranslationData\n");
  }
  Translation::OperationError commit_error;
  service->CommitTranslation(handle, &commit_error);
  // A commit that reports errors below severity 3 still counts as done, and is not logged.
  if (commit_error.HasErrors() && commit_error.severity >= 3) {
    ERROR_lprintf(" LVTRANS_QK_upload_jt_file: *** Error encountered in CommitTranslation\n");
    return false;
  }
  return true;
}
