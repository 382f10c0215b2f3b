// JT data of parts in the data-management integration: the settings that decide whether a save
// writes visualization data, the integration's capabilities, model types and start-up folder, and
// the JT datasets an item revision holds (its own, by name, and the override JT files of its
// components), which the translation service (kora/dm_translation.h) files into as well.
#pragma once

#include <kora/tag.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Kora::PDM {
class FileIdentifier;
}

constexpr int QKMGR_ERR_NO_JT_DATASET = 941030;       // the item revision holds no JT dataset of that name
constexpr int QKMGR_ERR_JT_FILE_UNREADABLE = 941031;  // the JT file to file cannot be read

// ---- Settings ---------------------------------------------------------------------------------------
// The host's save-visualization setting: what the session set, else the customer default
// "Assemblies_SaveLumivueData" (off when it has no value). ASSY_forget_save_lumivue drops the
// session's choice again.
bool ASSY_ask_save_lumivue();
void ASSY_set_save_lumivue(bool on);
void ASSY_forget_save_lumivue();
// Whether the session made its own choice (then in *on), so that a caller that switches the
// setting for a while can put back exactly what was there.
bool ASSY_ask_session_save_lumivue(bool* on);
// Whether a save of the part files a JT dataset: the customer default "QKMGR_SaveLumivueDataset"
// (on when it has no value) for a part whose file is a managed spec with a revision; false otherwise.
bool QKMGR_ask_save_lumivue_dataset(tag_t part);
// The identifier of the part's item revision, "<number>/<revision>", as a new SM text the caller
// frees; null for a part whose file is no managed spec with a revision.
char* QKMGR_ask_qk_dataset_id(tag_t part);
// What the data-management server supports ("Delete_JT_File_Support", "Assembly_Arrangements", ...):
// nothing until the server reports it.
bool QKMGR_ask_capability(const char* name);
void QKMGR_set_capability(const char* name, bool on);
// The folder the integration works in: the one it was started in, else the process's default
// directory. The text is the host's, valid until the next call.
const char* QKMGR_startup_directory();
void QKMGR_set_startup_directory(const char* folder);
// Model types: a managed file's type is its part-type field, the master type when it has none.
std::string QKMGR_get_model_type(const Kora::PDM::FileIdentifier& file);
const char* QKMGR_ask_master_model_type();  // "master"
const char* QKMGR_ask_spec_model_type();    // "specification" (drawings)
// JT editing in the integration (off at load).
bool RTENV_ask_jt_editing_active();
void RTENV_set_jt_editing_active(bool active);
// Deferred data import of the integration's loads: 0 none (at load), 1 or 2 for the two kinds in
// which the PMI of JT parts is brought in later. Only an active integration defers: 0 otherwise.
int QKMGR_foreign_is_deferred_data_import_active();
void QKMGR_set_deferred_data_import(int kind);

// ---- JT datasets ------------------------------------------------------------------------------------
// A JT dataset of an item revision: its name, the JT name it was filed with, the bytes of the JT
// file filed (none for an empty override), whether it is the revision's primary JT, and for an
// override the sub-file id of the component it stands for (0 for the revision's own datasets).
// Every way of filing names a revision's own datasets by one rule: "<number>_<revision>" for the
// primary JT, "<number>_<revision>_<JT name>" for the others.
struct QKMGR_jt_dataset_s {
  std::string name;
  std::string jt_name;
  std::string bytes;
  bool has_file = false;
  bool primary = false;
  uint32_t component = 0;
};
// Files the JT file as the dataset "<number>_<revision>" (the primary JT) or
// "<number>_<revision>_<name>" of the part file's item revision, replacing one of that name; the
// dataset name comes back when asked. 0, QKMGR_ERR_NOT_MANAGED_STRING for a part file that is no
// managed spec with a revision, QKMGR_ERR_JT_FILE_UNREADABLE when the file cannot be read.
int QKMGR_import_jt_file(const char* part_file, bool primary, const char* name, const char* jt_file,
                         std::string* dataset_name);
// Files the JT file (null: an empty override, which shows nothing of the component) as the override
// of the component of the part occurrence, named as above; replaces the component's override.
int QKMGR_import_override_jt_file(const char* part_file, bool primary, const char* name, const char* jt_file,
                                  tag_t part_occ);
// Deletes the dataset of that name (primary: the primary JT); the JT file named stays on disk.
// 0, QKMGR_ERR_NOT_MANAGED_STRING, or QKMGR_ERR_NO_JT_DATASET.
int QKMGR_delete_jt_file(const char* part_file, bool primary, const char* name, const char* jt_file);
// Deletes the overrides of components that are not among the part occurrences' components.
int QKMGR_analyze_override_jt_datasets(const char* part_file, int count, const tag_t* part_occs);
// The datasets of the item revision of (number, revision), overrides after the revision's own, each
// in name order; and the same for a part file (none for one that is no managed spec).
std::vector<QKMGR_jt_dataset_s> QKMGR_ask_jt_datasets_of_revision(const std::string& number,
                                                                  const std::string& revision);
std::vector<QKMGR_jt_dataset_s> QKMGR_ask_jt_datasets(const char* part_file);
// Files the bytes the translation service commits under a dataset file name into the revision's
// datasets: "<JT name>$.jt" is the primary JT, "<JT name>.jt" another one, named by the rule above
// (replacing one of the name). False for a file name that is neither.
bool QKMGR__commit_jt_dataset(const std::string& number, const std::string& revision, const std::string& file_name,
                              const std::string& bytes);
// Which JT dataset of the part file's item revision shows the reference set: status 0 and a kind
// with the dataset's name; QKMGR_ERR_NOT_MANAGED_STRING for a part file that is no managed spec
// with a revision. Kinds: 0 the revision has no JT dataset; 2 none of the reference set, the
// primary JT named instead; 3 none of the reference set and no primary JT, the first other dataset
// named instead; 4 the reference set's own dataset ("<number>_<revision>_<reference set>").
constexpr int QKMGR_JT_ID_NONE = 0;
constexpr int QKMGR_JT_ID_PRIMARY_INSTEAD = 2;
constexpr int QKMGR_JT_ID_OTHER_INSTEAD = 3;
constexpr int QKMGR_JT_ID_FOUND = 4;
int QKMGR_ask_jt_id(const char* part_file, const char* ref_set, int* kind, std::string* dataset_name);
// Whether the data-management system is of version 10 (true unless set otherwise; a setting).
bool QKMGR_ask_qj_is_v10();
void QKMGR_set_qj_is_v10(bool v10);
// The base file name of a part file or managed spec, as the integration names its files: the leaf
// without its extension, "<number>_<revision>" for a managed spec (as the part name generator).
std::string QKMGR_ask_base_name_of_file(const char* part_file);
// The web server of the data-management system: whether its application name is configurable (off
// unless set), the application name its preferences deploy ("" for none) and whether the system is
// of a release after 2007, which serves JT files itself (off unless set). Settings of the stand-in.
bool QKMGR_ask_qj_has_configurable_app_name();
void QKMGR_set_qj_has_configurable_app_name(bool configurable);
std::string QKMGR_ask_qj_pref_deployed_app_name();
void QKMGR_set_qj_pref_deployed_app_name(const char* name);
bool QKMGR_is_post_qj2007();
void QKMGR_set_post_qj2007(bool post);
// Forgets every dataset, capability, start-up folder and setting above (tests).
void QKMGR_forget_jt_datasets();

namespace Kora::Part::SheetUtils {
// Whether the part is a sheet of a piping and instrumentation diagram (set by the diagram
// application that makes it; forgotten when the part closes).
bool IsSheet(tag_t part);
void SetSheet(tag_t part, bool sheet);
}  // namespace Kora::Part::SheetUtils
