// The JT data of one reference set of a part being saved: the JT file's folder and leaf, the
// objects to translate, the translation, and under data management the filing of the JT file as a
// dataset of the part (or its collection for a bulk upload) and of the promotion JT files of
// components as overrides.
#include <kora/assy.h>
#include <kora/cfi.h>
#include <kora/cfi_files.h>
#include <kora/checksum_stream.h>
#include <kora/display_part.h>
#include <kora/env.h>
#include <kora/error.h>
#include <kora/mach.h>
#include <kora/occ.h>
#include <kora/part.h>
#include <kora/part_state.h>
#include <kora/part_structure.h>
#include <kora/qkmgr.h>
#include <kora/qkmgr_jt.h>
#include <kora/rdebug.h>
#include <kora/refset.h>
#include <kora/refset_defaults.h>
#include <kora/refset_names.h>
#include <kora/sm.h>
#include <lvtrans.h>
#include <lvtrans_save.h>
#include <qkinterop.h>
#include <strings.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "translate/lvtrans_contents_internal.h"
#include "translate/lvtrans_names_internal.h"
#include "translate/lvtrans_save_internal.h"

// Writes the JT data of one reference set by running a RefsetSave object through a fixed sequence.
// SetUp settles the modes, folder and leaf name, Run collects the contents, SaveOwnJt translates
// the part's own objects and passes the file to FileOwnJt, and SavePromotionJts then writes a JT
// file per component. The steps share leaf_, which SaveOwnJt may change and the promotion names
// are built from, so the order matters. A filing save, one that hands its files to data
// management, works in a staging folder named after the process, which the destructor removes
// unless a bulk upload still has to read it.
static_assert(offsetof(QKTOLV::qktolv_jt_names_s, leaf) == 72 && offsetof(QKTOLV::qktolv_jt_names_s, jt_file) == 80);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(QKTOLV::qktolv_data_s, jt_names) == 416 && offsetof(QKTOLV::qktolv_data_s, bulk) == 456 &&
              offsetof(QKTOLV::qktolv_data_s, staging_folder) == 464 &&
              offsetof(QKTOLV::qktolv_data_s, up_to_date) == 532 &&
              offsetof(QKTOLV::qktolv_data_s, nothing_translated) == 552);
#pragma GCC diagnostic pop

namespace {

constexpr const char* kDeleteJtCapability = "Delete_JT_File_Support";
constexpr const char* kArrangementsCapability = "Assembly_Arrangements";

// Process-wide switches, read through environment-variable objects made on first use.
struct Switches {
  Kora::System::EnvironmentVariable async_kpd{"QKII_LV_ASYNCHRONOUS_KPD_DF_TRANSLATION"};
  Kora::System::EnvironmentVariable old_override_jt{"QKII_LV_OLD_OVERRIDE_JT"};
  Kora::System::EnvironmentVariable retain_tool_body{"QKII_LV_RETAIN_TOOL_BODY"};
  Kora::System::EnvironmentVariable lcxml_on_save{"QKII_LV_GENERATE_LCXML_IN_FILE_SAVE_OLD"};
  Kora::System::EnvironmentVariable pdi_upload{"QKII_LV_ENABLE_PDI_CALL_TO_UPLOAD_JT"};
};

const Switches& Env() {
  static const Switches switches;
  return switches;
}

// Handed out by reference so that ResetSaveState can clear the same value OldPromotion fills.
std::optional<bool>& OldPromotionFlag() {
  static std::optional<bool> flag;
  return flag;
}

bool OldPromotion() {
  std::optional<bool>& flag = OldPromotionFlag();
  // Being set is what counts, whatever the value: "0" turns the flag on as well. The answer is
  // kept, so a later change of the environment has no effect until ResetSaveState.
  if (!flag) flag = std::getenv("QKII_TRANSLATE_OLD_PROMOTION") != nullptr;
  return *flag;
}

bool Traced() { return RDEBUG_ask_flag("LVTRANS_jt", 1) != 0; }

// A null second name matches nothing, so a model type the host does not give compares as
// different.
bool SameNoCase(const std::string& a, const char* b) { return b != nullptr && strcasecmp(a.c_str(), b) == 0; }

std::string JtFile(const std::string& folder, const std::string& leaf) {
  std::string file;
  // When the host cannot merge the parts, the path is joined by hand: folder "/tmp/a" and leaf
  // "MODEL" give "/tmp/a/MODEL.jt".
  if (CFI_merge_fspec(folder.c_str(), (leaf + ".jt").c_str(), &file) != 0) file = folder + "/" + leaf + ".jt";
  return file;
}

// The JT folder and leaf that the JT names give for a part file and reference set (host memory).
void DirAndLeaf(const char* part_file, const char* refset_name, std::string* folder, std::string* leaf) {
  char* f = nullptr;
  char* l = nullptr;
  // The folder is asked for only when the caller wants it. Both texts are host memory, so they are
  // copied into strings before being freed below.
  LVTRANS_QK_ask_jt_dir_and_leaf(part_file, refset_name, folder != nullptr ? &f : nullptr, &l);
  if (folder != nullptr) *folder = f != nullptr ? f : "";
  *leaf = l != nullptr ? l : "";
  SM_free(f);
  SM_free(l);
}

// A host-memory copy into a field of the bulk record (replacing what it held).
void SetHostText(char** field, const std::string& text) {
  SM_free(*field);
  *field = SM_string_copy(text.c_str());
}

// The folder the JT files of a filing save are written in: made under the data-management
// start-up folder (reused by a bulk upload, made afresh otherwise), else placed under
// QKII_TMP_DIR without being made. Empty when neither gives one.
std::string MakeStagingFolder(bool bulk) {
  // The process id keeps sessions that share a start-up folder apart: process 4711 uses
  // "qvjt_4711", or "qvjt_bulkjtupload_4711" for a bulk upload. All bulk saves of one process
  // therefore arrive at the same folder.
  const std::string name = (bulk ? "qvjt_bulkjtupload_" : "qvjt_") + std::to_string(getpid());
  const std::string startup = QKMGR_startup_directory();
  std::string folder;
  CFI_merge_fspec(startup.c_str(), name.c_str(), &folder);
  // ok carries the first failure through the next steps, so nothing is deleted or created under a
  // start-up folder that is missing or not writable.
  bool ok = !startup.empty() && CFI_directory_exists(startup.c_str()) && access(startup.c_str(), W_OK) == 0;
  // A leftover folder is emptied by deleting it, so old JT files cannot be mistaken for new ones.
  // In a bulk upload it may hold files of reference sets saved earlier, so it stays.
  if (ok && CFI_directory_exists(folder.c_str()) && !bulk) ok = CFI_delete_directory_recursively(folder.c_str()) == 0;
  if (ok && !CFI_directory_exists(folder.c_str())) ok = CFI_create_directory_path(folder.c_str()) == 0;
  if (ok) return folder;
  const char* tmp = std::getenv("QKII_TMP_DIR");
  if (tmp == nullptr) {
    // The folder that could not be made is what the user needs to look at.
    ERROR_lprintf("+++ Failed to create directory for JT Write at: %s\n", folder.c_str());
    return "";
  }
  // The translator makes this one as it writes into it.
  std::string fallback;
  CFI_merge_fspec(tmp, name.c_str(), &fallback);
  return fallback;
}

// The leaf of a filing save's JT file: the reference-set name, or under a merged translation the
// name useRefsets gives it.
std::string FilingLeaf(tag_t part, const char* part_file, const Kora::UString& refset_name, bool vismerge,
                       const std::string& use_refsets) {
  // Outside a merged translation each reference set has its own file and keeps its own name.
  if (!vismerge || use_refsets.empty()) return refset_name.str();
  const std::string customer_default = cdUIaskModelReferenceSet();
  const tag_t model = REFSET_ask_model(part);
  const std::string model_name = model != NULL_TAG ? OCC_ask_ref_set_name(model) : "";
  if (use_refsets == "DEFAULT") {
    // For "DEFAULT" the customer default goes first, then the part's model set. With no customer
    // default and a model set called "BODY" the leaf is "BODY"; with neither it is the name asked
    // for.
    if (!customer_default.empty()) return customer_default;
    if (model != NULL_TAG) return !model_name.empty() ? model_name : refset_name.str();
    return refset_name.str();
  }
  if (use_refsets == "ALL" || use_refsets == "ALL_NAMED") {
    // Here the order is reversed: the part's model set goes before the customer default, and
    // "MODEL" is the last resort.
    if (model != NULL_TAG) return model_name;
    return !customer_default.empty() ? customer_default : "MODEL";
  }
  std::string leaf;
  DirAndLeaf(part_file, refset_name.utf8_str(), nullptr, &leaf);
  return leaf;
}

using Collected = Kora::Lvtrans::SortedContents;

// The contents of the translation: own objects and, unless flat, the components with their objects.
Collected Collect(tag_t part, tag_t refset, bool flat) {
  // A flat collection fills own alone. With components and promoted left empty, no promotion JT
  // files follow from it.
  if (!flat) return Kora::Lvtrans::CategorizeContents(refset, part);
  Collected c;
  int n = 0;
  tag_t* own = nullptr;
  LVTRANS_QK_determine_refset_contents(refset, part, &n, &own);
  if (own != nullptr) c.own.assign(own, own + n);
  SM_free(own);
  return c;
}

bool AnyPromoted(const Collected& c) {
  for (const auto& component : c.components) {
    // One component of flag 1 is enough to keep a save going that has no objects of its own.
    if (component.flag == 1) return true;
  }
  return false;
}

// One save's state, so that every way out cleans up the same.
class RefsetSave {
 public:
  // The configuration file name, dataset id and record are kept as bare pointers, so they must
  // outlive the object. A null JT folder becomes an empty string, which Folder() reads as "none
  // given".
  RefsetSave(tag_t part, const Kora::UString& refset_name, bool primary, const char* config_file, bool keep_existing,
             const char* dataset_id, const char* jt_folder, QKTOLV::qktolv_data_s* data)
      : part_(part),
        refset_name_(refset_name),
        primary_(primary),
        config_file_(config_file),
        keep_existing_(keep_existing),
        dataset_id_(dataset_id),
        jt_folder_(jt_folder != nullptr ? jt_folder : ""),
        data_(data) {}
  ~RefsetSave() {
    // A staging folder of a single save holds only what it filed, whoever made it; a bulk upload
    // reads it later.
    if (!staging_.empty() && !bulk_ && CFI_directory_exists(staging_.c_str())) {
      // Being in the destructor, this also runs when an exception unwinds through Run, or when Run
      // returns early.
      CFI_delete_directory_recursively(staging_.c_str());
    }
  }
  // A copy would name the same staging folder, and the first of the two destroyed would delete it
  // under the other.
  RefsetSave(const RefsetSave&) = delete;
  RefsetSave& operator=(const RefsetSave&) = delete;

  bool Run();

 private:
  bool SetUp();
  void SaveOwnJt(const Collected& collected);
  void FileOwnJt(int result);
  void SavePromotionJts(const Collected& collected);
  void AnalyzeOverrides(const Collected& collected);
  void CleanUp();
  void GenerateLcxml();
  // A folder given by the caller wins over the staging folder too. The JT file of a filing save
  // then lies outside what the destructor removes.
  std::string Folder() const { return !jt_folder_.empty() ? jt_folder_ : folder_; }
  void DeleteJtDataset(const std::string& jt_file) {
    if (filing_ && QKMGR_ask_capability(kDeleteJtCapability)) {
      QKMGR_delete_jt_file(part_file_.c_str(), primary_, refset_name_.utf8_str(), jt_file.c_str());
    }
  }

  tag_t part_;
  Kora::UString refset_name_;
  bool primary_;
  const char* config_file_;
  bool keep_existing_;
  const char* dataset_id_;
  std::string jt_folder_;
  QKTOLV::qktolv_data_s* data_;

  std::string part_file_;
  // dm_ and filing_ are separate: dm_ says that data management is active, filing_ that this save
  // hands its files over, which takes a dataset id or active JT editing.
  bool dm_ = false, filing_ = false, master_ = true, bulk_ = false, vismerge_ = false, named_config_ = false;
  std::string use_refsets_;
  std::string staging_;
  std::string folder_, leaf_, jt_file_;
  // Set by a successful translation of the own objects or of any one component; a failed filing
  // afterwards does not take it back.
  bool succeeded_ = false;
};

// Returns false when there is nothing to go on with: an unsupported part, no staging folder, or an
// existing file that is to be kept. Run then stops before anything is translated.
bool RefsetSave::SetUp() {
  const char* file = PART_ask_filename_of_part(part_);
  part_file_ = file != nullptr ? file : "";
  dm_ = RTENV_ask_qkmanager_active();
  filing_ = dataset_id_ != nullptr || RTENV_ask_jt_editing_active();
  const Kora::PDM::FileIdentifier identifier(part_file_.c_str());
  const std::string model_type = QKMGR_get_model_type(identifier);
  // Without data management there are no model types to compare, so the part counts as a master.
  master_ = !dm_ || SameNoCase(model_type, QKMGR_ask_master_model_type());
  bulk_ = data_ != nullptr && data_->bulk;
  vismerge_ = LVTRANS_QK_check_for_Vismerge();

  if (filing_) {
    if (dm_ && SameNoCase(model_type, QKMGR_ask_spec_model_type())) {
      ERROR_lprintf("**** QV_JT translation not supported for drawing specifcations \n");
      return false;
    }
    // Whether the part is a sheet is asked only once it is fully loaded; a partly loaded part
    // passes this check.
    if (PART_is_fully_loaded(part_) && Kora::Part::SheetUtils::IsSheet(part_)) {
      ERROR_lprintf("**** QV_JT translation not supported for P&ID sheets \n");
      return false;
    }
    staging_ = MakeStagingFolder(bulk_);
    if (staging_.empty()) return false;
    // Must come before the options below are asked for, as they are taken from the configuration.
    // With a configuration file or a record from the caller nothing is read here.
    if (config_file_ == nullptr && data_ == nullptr) LVTRANS_QK_read_config_file(nullptr, nullptr, 1);
    use_refsets_ = Kora::Lvtrans::ConfigOption("useRefsets");
    const std::string named = Kora::Lvtrans::ConfigOption("configureFileName");
    // Just these two spellings count; "True" leaves the option off.
    named_config_ = named == "true" || named == "TRUE";
    leaf_ = FilingLeaf(part_, part_file_.c_str(), refset_name_, vismerge_, use_refsets_);
    folder_ = staging_;
  } else {
    DirAndLeaf(part_file_.c_str(), refset_name_.utf8_str(), &folder_, &leaf_);
    // A merged save picks its promotion geometries by useRefsets: without it they would all go.
    use_refsets_ = Kora::Lvtrans::ConfigOption("useRefsets");
  }
  // A first value. The path is formed again wherever leaf_ changes, since it does not follow by
  // itself.
  jt_file_ = JtFile(Folder(), leaf_);
  if (filing_) {
    // An old file is deleted first, so that FileOwnJt finding one afterwards means this save wrote
    // it. The host's existence check answers 0 for a file that exists, and keep_existing_ plays no
    // part in a filing save.
    if (CFI_ask_file_exist(jt_file_.c_str()) == 0) CFI_delete_file(jt_file_.c_str(), 0);
  } else if (keep_existing_ && CFI_ask_file_exist(jt_file_.c_str()) == 0) {
    ERROR_lprintf("Did not regenerate jt file %s - as requested\n", jt_file_.c_str());
    return false;
  }
  return true;
}

bool RefsetSave::Run() {
  if (!SetUp()) return false;
  const char* name = refset_name_.utf8_str();
  // An "Empty" save ends without touching the JT dataset, in contrast to a reference set that is
  // not found.
  if (std::strcmp(name, "Empty") == 0) {
    CleanUp();
    return false;
  }
  tag_t refset = NULL_TAG;
  // "None" leaves the tag null, which stands for the whole part in the collection below.
  if (std::strcmp(name, "None") != 0) {
    refset = OCC_find_ref_set_by_name(part_, name);
    if (refset == NULL_TAG) {
      ERROR_lprintf(
          "**** save_lumivue_data_for_ref_set: Asked to translate refset %s which could not be found in part %u\n",
          name, part_);
      // With the reference set gone, a dataset filed for it earlier would show outdated contents.
      DeleteJtDataset(jt_file_);
      CleanUp();
      return false;
    }
  }
  // Components are left out under the old promotion handling, and in a filing save when data
  // management lacks the arrangements capability their overrides depend on.
  const bool flat = OldPromotion() || (filing_ && !QKMGR_ask_capability(kArrangementsCapability));
  const Collected collected = Collect(part_, refset, flat);
  // A merged translation goes on even with no own objects; any other save has no own JT file to
  // write then.
  if (!vismerge_ && collected.own.empty()) {
    ERROR_lprintf("**** save_lumivue_data_for_ref_set: Nothing to translate for Lumivue - no data generated\n");
    DeleteJtDataset(jt_file_);
    // Promoted components still need their JT files although the part has nothing of its own, so
    // the save carries on past SaveOwnJt with leaf_ as SetUp left it.
    if (!AnyPromoted(collected)) {
      CleanUp();
      AnalyzeOverrides(collected);
      if (data_ != nullptr) data_->nothing_translated = true;
      return false;
    }
  } else {
    SaveOwnJt(collected);
  }
  // Has to follow SaveOwnJt, because the promotion names use the leaf under which the own file was
  // written.
  if (!flat) SavePromotionJts(collected);
  AnalyzeOverrides(collected);
  CleanUp();
  GenerateLcxml();
  return succeeded_;
}

void RefsetSave::SaveOwnJt(const Collected& collected) {
  // A merged default translation names its file after the reference set that holds what it shows
  // when the part lacks the customer default's set.
  if (filing_ && vismerge_ && use_refsets_ == "DEFAULT" && !collected.own.empty() &&
      OCC_find_ref_set_by_name(part_, cdUIaskModelReferenceSet().c_str()) == NULL_TAG) {
    for (const tag_t refset : OCC_ask_ref_sets_of_part(part_)) {
      // The loop does not stop at a match, so of several sets holding the first object the last
      // one gives the name. With no match leaf_ stays as it was.
      if (OCC_ref_set_member(refset, collected.own.front())) leaf_ = OCC_ask_ref_set_name(refset);
    }
    jt_file_ = JtFile(Folder(), leaf_);
  }
  if (bulk_ && !named_config_) {
    // The reference-set leaf goes into the record before leaf_ is replaced by the generated file
    // name below; the other way round the record would lose it.
    if (data_->jt_names != nullptr) SetHostText(&data_->jt_names->leaf, leaf_);
    // One character more than the host's limits, for the terminating null.
    char number[QKMGR_MAX_PART_NUMBER + 1] = "", revision[QKMGR_MAX_REVISION + 1] = "";
    QKMGR_decode_part_filename(part_file_.c_str(), number, revision, nullptr, nullptr);
    const Kora::UString identifier(number);
    char* generated =
        LVTRANS_QK_generate_OSFileName(&identifier, part_file_.c_str(), 0, revision, nullptr, true, false);
    // When no name is generated the reference-set leaf stays in use.
    if (generated != nullptr) leaf_ = generated;
    SM_free(generated);
  }
  Kora::UString jt_name(leaf_);
  // A design feature's JT file takes the part's display name instead of the leaf, provided the
  // host gives one.
  if (LVTRANS_QK_is_part_df(part_)) {
    char* quiet = PART_name_for_display_quiet(0, part_);
    if (quiet != nullptr) jt_name = Kora::UString(quiet);
    SM_free(quiet);
  }
  // A KCE part is translated without promotions; when its JT data go into data management with a
  // record, its design features are exported in place of the translation (in a bulk upload only
  // when they are translated asynchronously).
  const bool kce = LVTRANS_QK_is_part_kce(part_);
  // Zero is success and 1 is a failure that gets reported. Any other value ends the filing without
  // a message.
  int result = 1;
  if (kce && Kora::Lvtrans::ConfigOption("importIntoVaultara") == "true" && data_ != nullptr &&
      (!bulk_ || Env().async_kpd.IsEnabled())) {
    result = LVTRANS_QK_KPD_export_designfeatures(part_, data_);
  } else {
    // A merged save may arrive with no own objects, in which case a null array goes with the count
    // of zero. The last argument turns promotions off for a KCE part.
    result = LVTRANS_QK_translate_refset(part_, refset_name_, static_cast<int>(collected.own.size()),
                                         collected.own.empty() ? nullptr : collected.own.data(), nullptr,
                                         Folder().c_str(), &jt_name, config_file_, data_, !kce);
  }
  if (result == 0) {
    succeeded_ = true;
    // jt_name is passed by pointer and may come back changed, so the leaf is taken from it;
    // FileOwnJt would otherwise look for a file under the wrong name.
    leaf_ = jt_name.str();
  }
  if (filing_) FileOwnJt(result);
}

void RefsetSave::FileOwnJt(int result) {
  const auto failed = [&](const std::string& file) {
    ERROR_lprintf("++++ Failed to import JT file in Vaultara Integration for reference set %s\n",
                  refset_name_.utf8_str());
    ERROR_lprintf("++++ Failed to import JT file [%s] in Vaultara Integration\n", file.c_str());
  };
  // Asked before the result, because a record marked up to date needs no new file whatever the
  // translation returned.
  if (data_ != nullptr && data_->up_to_date) {
    ERROR_lprintf("++++ File is already up to date... using the version stored in Vaultara\n");
    return;
  }
  if (result == 1) {
    failed(jt_file_);
    return;
  }
  if (result != 0) return;
  // leaf_ may have changed since SetUp formed the path, so it is formed again before the file is
  // looked for.
  jt_file_ = JtFile(Folder(), leaf_);
  if (CFI_ask_file_exist(jt_file_.c_str()) != 0) {
    ERROR_lprintf("++++ JT File was not found for Vaultara Integration processing.\n");
    return;
  }
  ERROR_lprintf("++++ JT File [%s] found for Vaultara Integration processing \n", jt_file_.c_str());
  if (bulk_) {
    Kora::UString& staged = data_->staging_folder;
    // The record has room for one staging folder. The first save sets it; a later save with a
    // different folder is logged and leaves it unchanged.
    if (staged.str().empty()) {
      staged = Kora::UString(Folder());
    } else if (staged.str() != Folder()) {
      ERROR_lprintf(
          "+++ The staging directory for JTs is not common. The existing one is: %s, and the new one is: %s\n",
          staged.utf8_str(), Folder().c_str());
    }
    if (data_->jt_names != nullptr) {
      SetHostText(&data_->jt_names->jt_file, jt_file_);
      // With configureFileName on, SaveOwnJt skipped its bulk naming and recorded no leaf, so the
      // translated one is recorded here.
      if (named_config_) SetHostText(&data_->jt_names->leaf, leaf_);
    }
    return;
  }
  std::string name = refset_name_.str();
  bool primary = primary_;
  // A merged file stands for several reference sets, so it is filed under its leaf instead of the
  // name asked for, and as the primary one unless configureFileName is on.
  if (vismerge_) {
    name = leaf_;
    primary = !named_config_;
  }
  bool filed = false;
  if (!Env().pdi_upload.IsSet() && data_ != nullptr) {
    filed = LVTRANS_QK_upload_jt_file(part_, primary, Kora::UString(name), Kora::UString(jt_file_));
  } else {
    std::string dataset;
    filed = QKMGR_import_jt_file(part_file_.c_str(), primary, name.c_str(), jt_file_.c_str(), &dataset) == 0;
    // The part's record is set only after the import succeeded, with the dataset name the import
    // returned.
    if (filed) QKINTEROP_set_lvdset_record(part_, dataset.c_str(), dataset_id_);
  }
  if (filed) {
    ERROR_lprintf("++++ Saved JT file [%s] in Vaultara Integration\n", jt_file_.c_str());
  } else {
    failed(jt_file_);
  }
}

// Each component is handled on its own: a failed one is reported in a filing save and the loop
// goes on to the next.
void RefsetSave::SavePromotionJts(const Collected& collected) {
  for (size_t i = 0; i < collected.components.size(); ++i) {
    if (collected.components[i].flag == 2) continue;
    const tag_t part_occ = collected.components[i].part_occ;
    std::string name;
    if (filing_) {
      // A bulk upload reads the own JT file later from the same folder, so the suffix keeps the
      // promotion file from taking its name. A single save has filed its own file by now and can
      // use the leaf again.
      name = bulk_ ? leaf_ + "_PROMOTION" : leaf_;
    } else {
      const tag_t component_part = OCC_ask_part_of_part_occ(part_occ);
      const tag_t component = OCC_ask_component_of_part_occ(part_occ);
      const char* component_refset = component != NULL_TAG ? ASSY_ask_component_ref_set(component) : nullptr;
      // A component that shows its entire part (no reference set: "" in this host) is named as one
      // showing "None".
      const bool whole =
          component_refset == nullptr || *component_refset == '\0' || std::strcmp(component_refset, "None") == 0;
      std::string own_leaf;
      const char* component_file = component_part != NULL_TAG ? PART_ask_filename_of_part(component_part) : "";
      DirAndLeaf(component_file, whole ? refset_name_.utf8_str() : component_refset, nullptr, &own_leaf);
      const uint32_t sub_file = component != NULL_TAG ? TAG_ask_sub_file_id_of_tag(component) : 0;
      // Component leaf "bolt", sub-file id 12 and own leaf "asm" give "bolt_12_PROM_asm"; without
      // an id it is "bolt_PROM_asm". The id tells apart components of the same part.
      name = sub_file != 0 ? own_leaf + "_" + std::to_string(sub_file) + "_PROM_" + leaf_ : own_leaf + "_PROM_" + leaf_;
    }
    const std::vector<tag_t>& objects = collected.components[i].objects;
    if (objects.empty() && !vismerge_) {
      if (filing_) {
        if (Traced()) {
          ERROR_lprintf("save_lumivue_data_for_ref_set create empty overide i=%d part_occ_tags[i]=%d", int(i),
                        part_occ);
        }
        // A null file name files an empty override, so the component is on record as having no
        // promotion geometry. Without filing there is nothing to write.
        QKMGR_import_override_jt_file(part_file_.c_str(), primary_, name.c_str(), nullptr, part_occ);
      }
      continue;
    }
    if (Traced())
      ERROR_lprintf("save_lumivue_data_for_ref_set create overide i=%d part_occ_tags[i]=%d", int(i), part_occ);
    std::vector<tag_t> translated = objects;
    std::vector<int> flags = collected.components[i].object_flags;
    // The objects collected are those of one reference set, while a merged file covers all that
    // useRefsets names, so the list is built anew from the component's part.
    if (vismerge_ && !Env().old_override_jt.IsEnabled()) {
      LVTRANS_refset_list_t all;
      LVTRANS_QK_get_all_promotion_part_occ_geometries(part_occ, objects.data(), static_cast<int>(objects.size()),
                                                       use_refsets_.c_str(), all);
      translated.assign(all.begin(), all.end());
      // The geometries added show the component's own bodies, as those of flag 2 do.
      flags.resize(translated.size(), 2);
    }
    // Passed by pointer like the own JT name: the file is looked for under what the translator
    // leaves in it, while the override is filed under name.
    Kora::UString promotion_name(name);
    const int result =
        LVTRANS_QK_translate_refset(part_, refset_name_, static_cast<int>(translated.size()), translated.data(),
                                    flags.data(), Folder().c_str(), &promotion_name, config_file_, data_, true);
    if (result == 0) succeeded_ = true;
    // Without filing, the file written in the folder is the final result.
    if (!filing_) continue;
    if (result == 1) {
      ERROR_lprintf("++++ Failed to import Promotion JT file in Vaultara Engineering\n");
      continue;
    }
    if (result != 0) continue;
    const std::string file = JtFile(Folder(), promotion_name.str());
    if (CFI_ask_file_exist(file.c_str()) == 0) {
      if (Traced()) {
        ERROR_lprintf(
            "save_JT_data_for_refset ++++ Promotion JT File [%s] found for Vaultara Integration processing \n",
            file.c_str());
      }
      QKMGR_import_override_jt_file(part_file_.c_str(), primary_, name.c_str(), file.c_str(), part_occ);
    } else if (vismerge_) {
      // A merged translation that reports success is expected to leave a file, so a missing one is
      // an assertion. Otherwise a missing file means an empty override, unless tool bodies are
      // retained, when nothing is filed.
      ERROR_report_assertion(__FILE__, __LINE__,
                             "Promotion JT File was not found for Vaultara Integration processing.");
    } else if (!Env().retain_tool_body.IsEnabled()) {
      if (Traced()) {
        ERROR_lprintf("save_JT_data_for_refset +++ create empty overide i=%d part_occ_tags[i]=%d", int(i), part_occ);
      }
      QKMGR_import_override_jt_file(part_file_.c_str(), primary_, name.c_str(), nullptr, part_occ);
    }
  }
}

// Applies to filing saves of master assemblies with the arrangements capability, outside the old
// promotion handling; piece parts have no components to override.
void RefsetSave::AnalyzeOverrides(const Collected& collected) {
  if (OldPromotion() || !filing_ || !QKMGR_ask_capability(kArrangementsCapability) || !master_ || ASSY_is_piece_part(part_)) {
    return;
  }
  // The call is made with an empty list as well, so that data management learns that no component
  // is promoted any more.
  QKMGR_analyze_override_jt_datasets(part_file_.c_str(), static_cast<int>(collected.promoted.size()),
                                     collected.promoted.empty() ? nullptr : collected.promoted.data());
}

// Called on each return of Run once SetUp has succeeded.
void RefsetSave::CleanUp() { LVTRANS_QK_delete_polycad_object(); }

void RefsetSave::GenerateLcxml() {
  // True when the part is at the top of its own occurrence tree, not a component under another
  // root.
  const bool root = OCC_ask_root_part_of_part_occ(OCC_ask_root_part_occ(part_)) == part_;
  if (!Env().lcxml_on_save.IsEnabled() || dm_ || data_ != nullptr || !root ||
      !Kora::Display::PartApi::IsActiveDisplayedPart(part_)) {
    return;
  }
  if (config_file_ == nullptr) LVTRANS_QK_read_config_file(nullptr, nullptr, 1);
  const int option = LVTRANS_QK_get_polycad_and_lcxml_option();
  // Option 0 asks for no LCXML. Of the others, 1 passes true to the generator and the rest pass
  // false.
  if (option == 0) return;
  std::string folder, leaf;
  // The LCXML goes beside the part file, whatever folder the JT files were given.
  CFI_split_fspec(part_file_.c_str(), &folder, &leaf);
  LVTRANS_QK_generate_lcxml(part_, nullptr, 0, option == 1, folder.c_str(), false, nullptr);
}

}  // namespace

namespace Kora::Lvtrans {

bool SaveRefsetJtData(tag_t part, const Kora::UString& refset_name, bool primary, const char* config_file,
                      bool keep_existing, const char* dataset_id, const char* jt_folder, QKTOLV::qktolv_data_s* data) {
  // The object lives for this one call, so its staging folder is cleaned up before the caller gets
  // the result.
  RefsetSave save(part, refset_name, primary, config_file, keep_existing, dataset_id, jt_folder, data);
  return save.Run();
}

void ResetSaveState() { OldPromotionFlag().reset(); }

}  // namespace Kora::Lvtrans
