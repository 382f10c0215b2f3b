// Visualization data on part save: whether a save writes JT data at all, for which reference sets
// useRefsets chooses, each written by the per-reference-set save with file-name character checks
// off; and the part-save hook that asks for it on every save of a part.
#include <kora/assy.h>
#include <kora/callback.h>
#include <kora/cfi.h>
#include <kora/error.h>
#include <kora/foreign_file_types.h>
#include <kora/l10n.h>
#include <kora/mach.h>
#include <kora/part.h>
#include <kora/part_state.h>
#include <kora/qkmgr_jt.h>
#include <kora/refset.h>
#include <kora/refset_names.h>
#include <kora/sm.h>
#include <kora/ui_dialogs.h>
#include <lvtrans.h>
#include <lvtrans_save.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "translate/lvtrans_names_internal.h"
#include "translate/lvtrans_save_internal.h"

namespace {

// The per-reference-set save with the host's file-name character checks off, since reference-set
// names may hold characters a file name check refuses; the checks and the translator's
// configuration are put right whatever happens.
bool SaveForRefset(tag_t part, const Kora::UString& name, bool primary, const char* config_file, bool keep_existing,
                   const char* dataset_id, const char* jt_folder, QKTOLV::qktolv_data_s* data) {
  const bool checking = CFI_set_char_checking(false);
  const auto restore = [&](bool result) {
    CFI_set_char_checking(checking);
    if (!result && data == nullptr) LVTRANS_QK_delete_config_object();
  };
  bool result = false;
  try {
    result =
        Kora::Lvtrans::SaveRefsetJtData(part, name, primary, config_file, keep_existing, dataset_id, jt_folder, data);
  } catch (Kora::Error::Exception& e) {
    e.AddSourcePlace(__FILE__, __LINE__);
    const std::unique_ptr<Kora::Error::Exception> copy = e.Clone();
    restore(false);
    copy->Rethrow();
  }
  restore(result);
  return result;
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

class SaveLumivue {
 public:
  SaveLumivue(tag_t part, const char* config_file, bool keep_existing, const char* jt_folder,
              QKTOLV::qktolv_data_s* data)
      : part_(part), config_file_(config_file), keep_existing_(keep_existing), jt_folder_(jt_folder), data_(data) {}
  ~SaveLumivue() { SM_free(dataset_id_); }
  SaveLumivue(const SaveLumivue&) = delete;
  SaveLumivue& operator=(const SaveLumivue&) = delete;

  void AskDatasetId() { dataset_id_ = QKMGR_ask_qk_dataset_id(part_); }
  bool Save(const std::string& name, bool primary) {
    return SaveForRefset(part_, Kora::UString(name), primary, config_file_, keep_existing_, dataset_id_, jt_folder_,
                         data_);
  }
  // A name of the list the part has no reference set of: its JT dataset goes, where data
  // management can delete one.
  void DeleteMissing(const std::string& name) {
    if (dataset_id_ == nullptr || !QKMGR_ask_capability("Delete_JT_File_Support")) return;
    const std::string folder = jt_folder_ != nullptr ? jt_folder_ : QKMGR_startup_directory();
    std::string file;
    CFI_merge_fspec(folder.c_str(), (name + ".jt").c_str(), &file);
    QKMGR_delete_jt_file(PART_ask_filename_of_part(part_), false, name.c_str(), file.c_str());
  }
  // Each name: saved when the part has its reference set, else its dataset deleted.
  bool SaveNamed(const std::vector<std::string>& names) {
    bool result = false;
    for (const std::string& name : names) {
      if (OCC_find_ref_set_by_name(part_, name.c_str()) != NULL_TAG) {
        result = Save(name, false) || result;
      } else {
        DeleteMissing(name);
      }
    }
    return result;
  }

 private:
  tag_t part_;
  const char* config_file_;
  bool keep_existing_;
  const char* jt_folder_;
  QKTOLV::qktolv_data_s* data_;
  char* dataset_id_ = nullptr;
};

bool RunSave(tag_t part, tag_t refset, const std::vector<Kora::UString>& names, bool has_record, SaveLumivue* save,
             bool* leave_status) {
  const std::string use_refsets = Kora::Lvtrans::ConfigOption("useRefsets");
  const bool specific = refset != NULL_TAG || (!names.empty() && names.front().str() == "None");
  if (LVTRANS_QK_check_for_Vismerge()) {
    if (LVTRANS_QK_check_config_options() != 0) {
      *leave_status = true;
      return true;
    }
    return save->Save("None", false);
  }
  if (use_refsets.empty()) return false;
  if (use_refsets == "DEFAULT") {
    std::string name;
    if (refset != NULL_TAG) {
      name = ASSY_get_name_of_ref_set(refset).str();
    } else if (!names.empty()) {
      name = names.front().str();
    }
    bool result = save->Save(specific ? name : "None", specific);
    std::vector<std::string> further;
    for (size_t i = 1; i < names.size(); ++i) further.push_back(names[i].str());
    return save->SaveNamed(further) || result;
  }
  if (use_refsets == "ALL" || use_refsets == "ALL_NAMED") {
    const std::vector<tag_t> refsets = OCC_ask_ref_sets_of_part(part);
    if (refsets.empty()) return save->Save("None", false);
    bool result = !specific && save->Save("None", false);
    for (const tag_t each : refsets) {
      // The set is found by its own name; the primary JT is the one of the first model name, which
      // names the set in capitals.
      const std::string name = OCC_ask_ref_set_name(each);
      const bool primary = names.empty() || names.front().str() == Upper(name);
      result = save->Save(name, primary) || result;
    }
    return result;
  }
  const bool result = save->SaveNamed(Kora::Lvtrans::SplitRefsetNames(use_refsets.c_str()));
  if (!result && !has_record) LVTRANS_QK_delete_config_object();
  return result;
}

}  // namespace

bool LVTRANS_QK_save_lumivue_data(tag_t part, tag_t refset, const std::vector<Kora::UString>& refset_names,
                                  const char* config_file, bool keep_existing, bool dataset, const char* jt_folder,
                                  QKTOLV::qktolv_data_s* data) {
  const bool dm = RTENV_ask_qkmanager_active();
  if (!ASSY_ask_save_lumivue() || (dm && !QKMGR_ask_save_lumivue_dataset(part))) return false;
  if (CFI_get_file_type_(PART_ask_filename_of_part(part)) == CFI_PART_FILE_TYPE) {
    char* shown = PART_name_for_display(1, part);
    const Kora::UString format = Kora::System::L10N::Localize("lvtrans", "SavingJtData", "Saving JT data for part %s");
    mtStatusAreaImmediate(Kora::UString::Format(format.utf8_str(), shown != nullptr ? shown : ""));
    SM_free(shown);
  }
  if (config_file == nullptr && data == nullptr) LVTRANS_QK_read_config_file(nullptr, nullptr, 1);
  SaveLumivue save(part, config_file, keep_existing, jt_folder, data);
  if (dataset && dm) save.AskDatasetId();
  bool leave_status = false;
  bool result = false;
  try {
    result = RunSave(part, refset, refset_names, data != nullptr, &save, &leave_status);
  } catch (Kora::Error::Exception&) {
    mtClearStatusArea();
    throw;
  }
  if (!leave_status) mtClearStatusArea();
  return result;
}

namespace {

// Every save of a part writes its visualization data, as the host's save of additional data does:
// the part's model reference set and the model reference-set names, with the dataset on.
void OnSave(tag_t part) {
  if (part == NULL_TAG || !ASSY_ask_save_lumivue()) return;
  std::vector<Kora::UString> names;
  for (const std::string& name : ASSY_ask_model_reference_sets()) names.emplace_back(name);
  try {
    LVTRANS_QK_save_lumivue_data(part, REFSET_ask_model(part), names, nullptr, false, true, nullptr, nullptr);
  } catch (Kora::Error::Exception& e) {
    // The part file is written already and stays so: its visualization data come with the next save.
    ERROR_lprintf("**** LVTRANS: JT data of part %u were not saved: error %d\n", part, e.askCode());
  }
}

// Raised once the part file is written, when the part carries the file it was saved to: a save
// under another name writes the JT data beside (or, managed, into the revision of) the new file,
// never over those of the file it came from.
void OnSaveComplete(int /*reason*/, const void* call_data, void* /*client*/) {
  if (call_data != nullptr) OnSave(*static_cast<const tag_t*>(call_data));
}

[[maybe_unused]] const bool registered = [] {
  CALLBACK_add_function(PART_save_complete_reason, OnSaveComplete, nullptr);
  return true;
}();

}  // namespace
