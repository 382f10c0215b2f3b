// The data-management integration's JT data: save settings, server capabilities, model types,
// the start-up folder, and the JT datasets of item revisions, one store for every way of filing.
#include <kora/cfi_files.h>
#include <kora/checksum_stream.h>
#include <kora/mach.h>
#include <kora/occ.h>
#include <kora/part.h>
#include <kora/part_close.h>
#include <kora/pman.h>
#include <kora/qkmgr.h>
#include <kora/qkmgr_files.h>
#include <kora/qkmgr_jt.h>
#include <kora/part_name_generator.h>
#include <kora/sm.h>
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>

namespace {

using RevisionKey = std::pair<std::string, std::string>;  // number, revision

struct State {
  std::optional<bool> save_lumivue;
  std::set<std::string> capabilities;
  std::string startup_directory;
  std::string answered_directory;
  bool jt_editing = false;
  int deferred_import = 0;
  // Per revision: datasets by name (own) and by component (overrides).
  std::map<RevisionKey, std::map<std::string, QKMGR_jt_dataset_s>> own;
  std::map<RevisionKey, std::map<uint32_t, QKMGR_jt_dataset_s>> overrides;
  std::set<tag_t> sheets;
  bool qj_v10 = true;
  bool configurable_app_name = false;
  std::string deployed_app_name;
  bool post_qj2007 = false;
};

State& S() {
  static State state;
  return state;
}

std::optional<RevisionKey> RevisionOf(const char* part_file) {
  const Kora::PDM::FileIdentifier file(part_file != nullptr ? part_file : "");
  if (!file.IsManaged() || !file.HasRevision()) return std::nullopt;
  return RevisionKey{file.GetPartNumber(), file.GetRevision()};
}

std::string DatasetName(const RevisionKey& revision, bool primary, const char* name) {
  std::string dataset = revision.first + "_" + revision.second;
  if (!primary && name != nullptr && *name != '\0') dataset += std::string("_") + name;
  return dataset;
}

bool ReadFile(const char* file, std::string* bytes) {
  std::ifstream in(file != nullptr ? file : "", std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// The component an override stands for, by its sub-file id (stable across save and reopen).
uint32_t ComponentKey(tag_t part_occ) {
  const tag_t component = part_occ != NULL_TAG ? OCC_ask_component_of_part_occ(part_occ) : NULL_TAG;
  return component != NULL_TAG ? TAG_ask_sub_file_id_of_tag(component) : 0;
}

void ForgetSheet(tag_t part) { S().sheets.erase(part); }

// One revision has one primary JT.
void FileOwnDataset(const RevisionKey& revision, const QKMGR_jt_dataset_s& dataset) {
  auto& datasets = S().own[revision];
  if (dataset.primary) {
    for (auto& [name, other] : datasets) other.primary = false;
  }
  datasets[dataset.name] = dataset;
}

}  // namespace

bool ASSY_ask_save_lumivue() {
  if (S().save_lumivue) return *S().save_lumivue;
  bool on = false;
  return PMAN_ask_logical("Assemblies_SaveLumivueData", &on) == 0 && on;
}
void ASSY_set_save_lumivue(bool on) { S().save_lumivue = on; }
void ASSY_forget_save_lumivue() { S().save_lumivue.reset(); }
bool ASSY_ask_session_save_lumivue(bool* on) {
  if (!S().save_lumivue) return false;
  if (on != nullptr) *on = *S().save_lumivue;
  return true;
}

bool QKMGR_ask_save_lumivue_dataset(tag_t part) {
  if (!PART_is_part(part) || !RevisionOf(PART_ask_filename_of_part(part))) return false;
  bool on = true;
  PMAN_ask_logical("QKMGR_SaveLumivueDataset", &on);
  return on;
}

char* QKMGR_ask_qk_dataset_id(tag_t part) {
  if (!PART_is_part(part)) return nullptr;
  const auto revision = RevisionOf(PART_ask_filename_of_part(part));
  return revision ? SM_string_copy((revision->first + "/" + revision->second).c_str()) : nullptr;
}

bool QKMGR_ask_capability(const char* name) { return name != nullptr && S().capabilities.count(name) != 0; }
void QKMGR_set_capability(const char* name, bool on) {
  if (name == nullptr) return;
  if (on) {
    S().capabilities.insert(name);
  } else {
    S().capabilities.erase(name);
  }
}

const char* QKMGR_startup_directory() {
  State& s = S();
  s.answered_directory = s.startup_directory;
  if (s.answered_directory.empty()) CFI_get_default_directory(1, &s.answered_directory);
  return s.answered_directory.c_str();
}
void QKMGR_set_startup_directory(const char* folder) { S().startup_directory = folder != nullptr ? folder : ""; }

std::string QKMGR_get_model_type(const Kora::PDM::FileIdentifier& file) {
  return file.GetPartType().empty() ? QKMGR_ask_master_model_type() : file.GetPartType();
}
const char* QKMGR_ask_master_model_type() { return "master"; }
const char* QKMGR_ask_spec_model_type() { return "specification"; }

bool RTENV_ask_jt_editing_active() { return S().jt_editing; }
void RTENV_set_jt_editing_active(bool active) { S().jt_editing = active; }

int QKMGR_foreign_is_deferred_data_import_active() { return RTENV_ask_qkmanager_active() ? S().deferred_import : 0; }
void QKMGR_set_deferred_data_import(int kind) { S().deferred_import = kind; }

int QKMGR_import_jt_file(const char* part_file, bool primary, const char* name, const char* jt_file,
                         std::string* dataset_name) {
  const auto revision = RevisionOf(part_file);
  if (!revision) return QKMGR_ERR_NOT_MANAGED_STRING;
  QKMGR_jt_dataset_s dataset;
  if (!ReadFile(jt_file, &dataset.bytes)) return QKMGR_ERR_JT_FILE_UNREADABLE;
  dataset.name = DatasetName(*revision, primary, name);
  dataset.jt_name = name != nullptr ? name : "";
  dataset.has_file = true;
  dataset.primary = primary;
  FileOwnDataset(*revision, dataset);
  if (dataset_name != nullptr) *dataset_name = dataset.name;
  return 0;
}

int QKMGR_import_override_jt_file(const char* part_file, bool primary, const char* name, const char* jt_file,
                                  tag_t part_occ) {
  const auto revision = RevisionOf(part_file);
  if (!revision) return QKMGR_ERR_NOT_MANAGED_STRING;
  QKMGR_jt_dataset_s dataset;
  if (jt_file != nullptr) {
    if (!ReadFile(jt_file, &dataset.bytes)) return QKMGR_ERR_JT_FILE_UNREADABLE;
    dataset.has_file = true;
  }
  dataset.name = DatasetName(*revision, primary, name);
  dataset.jt_name = name != nullptr ? name : "";
  dataset.primary = primary;
  dataset.component = ComponentKey(part_occ);
  S().overrides[*revision][dataset.component] = dataset;
  return 0;
}

int QKMGR_delete_jt_file(const char* part_file, bool primary, const char* name, const char* /*jt_file*/) {
  const auto revision = RevisionOf(part_file);
  if (!revision) return QKMGR_ERR_NOT_MANAGED_STRING;
  auto& datasets = S().own[*revision];
  return datasets.erase(DatasetName(*revision, primary, name)) != 0 ? 0 : QKMGR_ERR_NO_JT_DATASET;
}

int QKMGR_analyze_override_jt_datasets(const char* part_file, int count, const tag_t* part_occs) {
  const auto revision = RevisionOf(part_file);
  if (!revision) return QKMGR_ERR_NOT_MANAGED_STRING;
  std::set<uint32_t> kept;
  for (int i = 0; i < count; ++i) kept.insert(ComponentKey(part_occs[i]));
  auto& overrides = S().overrides[*revision];
  for (auto it = overrides.begin(); it != overrides.end();) {
    it = kept.count(it->first) != 0 ? std::next(it) : overrides.erase(it);
  }
  return 0;
}

std::vector<QKMGR_jt_dataset_s> QKMGR_ask_jt_datasets_of_revision(const std::string& number,
                                                                  const std::string& revision) {
  std::vector<QKMGR_jt_dataset_s> out;
  const RevisionKey key{number, revision};
  if (const auto it = S().own.find(key); it != S().own.end()) {
    for (const auto& [name, dataset] : it->second) out.push_back(dataset);
  }
  if (const auto it = S().overrides.find(key); it != S().overrides.end()) {
    std::vector<QKMGR_jt_dataset_s> overrides;
    for (const auto& [component, dataset] : it->second) overrides.push_back(dataset);
    std::sort(overrides.begin(), overrides.end(),
              [](const QKMGR_jt_dataset_s& a, const QKMGR_jt_dataset_s& b) { return a.name < b.name; });
    out.insert(out.end(), overrides.begin(), overrides.end());
  }
  return out;
}

std::vector<QKMGR_jt_dataset_s> QKMGR_ask_jt_datasets(const char* part_file) {
  const auto revision = RevisionOf(part_file);
  return revision ? QKMGR_ask_jt_datasets_of_revision(revision->first, revision->second)
                  : std::vector<QKMGR_jt_dataset_s>();
}

bool QKMGR__commit_jt_dataset(const std::string& number, const std::string& revision, const std::string& file_name,
                              const std::string& bytes) {
  const auto ends = [&](const char* tail) {
    const size_t n = std::strlen(tail);
    return file_name.size() > n && file_name.compare(file_name.size() - n, n, tail) == 0;
  };
  const bool primary = ends("$.jt");
  if (!primary && !ends(".jt")) return false;
  const std::string jt_name = file_name.substr(0, file_name.size() - (primary ? 4 : 3));
  const RevisionKey key{number, revision};
  QKMGR_jt_dataset_s dataset;
  dataset.name = DatasetName(key, primary, jt_name.c_str());
  dataset.jt_name = jt_name;
  dataset.bytes = bytes;
  dataset.has_file = true;
  dataset.primary = primary;
  FileOwnDataset(key, dataset);
  return true;
}

int QKMGR_ask_jt_id(const char* part_file, const char* ref_set, int* kind, std::string* dataset_name) {
  if (kind != nullptr) *kind = QKMGR_JT_ID_NONE;
  if (dataset_name != nullptr) dataset_name->clear();
  const auto revision = RevisionOf(part_file);
  if (!revision) return QKMGR_ERR_NOT_MANAGED_STRING;
  const auto own = S().own.find(*revision);
  if (own == S().own.end() || own->second.empty()) return 0;
  const std::map<std::string, QKMGR_jt_dataset_s>& datasets = own->second;
  int found = QKMGR_JT_ID_OTHER_INSTEAD;
  std::string name = datasets.begin()->first;
  const std::string wanted = DatasetName(*revision, false, ref_set);
  if (ref_set != nullptr && *ref_set != '\0' && datasets.count(wanted) != 0) {
    found = QKMGR_JT_ID_FOUND;
    name = wanted;
  } else {
    for (const auto& [dataset, record] : datasets) {
      if (!record.primary) continue;
      found = QKMGR_JT_ID_PRIMARY_INSTEAD;
      name = dataset;
      break;
    }
  }
  if (kind != nullptr) *kind = found;
  if (dataset_name != nullptr) *dataset_name = name;
  return 0;
}

bool QKMGR_ask_qj_is_v10() { return S().qj_v10; }
void QKMGR_set_qj_is_v10(bool v10) { S().qj_v10 = v10; }

std::string QKMGR_ask_base_name_of_file(const char* part_file) {
  const std::string spec = part_file != nullptr ? part_file : "";
  const auto names = Kora::Part::PartNameGenerator::GenerateBaseFileNames({Kora::UString(spec)});
  const auto found = names.find(spec);
  return found != names.end() ? found->second.utf8_str() : "";
}

bool QKMGR_ask_qj_has_configurable_app_name() { return S().configurable_app_name; }
void QKMGR_set_qj_has_configurable_app_name(bool configurable) { S().configurable_app_name = configurable; }
std::string QKMGR_ask_qj_pref_deployed_app_name() { return S().deployed_app_name; }
void QKMGR_set_qj_pref_deployed_app_name(const char* name) { S().deployed_app_name = name != nullptr ? name : ""; }
bool QKMGR_is_post_qj2007() { return S().post_qj2007; }
void QKMGR_set_post_qj2007(bool post) { S().post_qj2007 = post; }

void QKMGR_forget_jt_datasets() { S() = State(); }

namespace Kora::Part::SheetUtils {

bool IsSheet(tag_t part) { return S().sheets.count(part) != 0; }

void SetSheet(tag_t part, bool sheet) {
  if (!sheet) {
    S().sheets.erase(part);
    return;
  }
  PART_register_close_fn(ForgetSheet);
  S().sheets.insert(part);
}

}  // namespace Kora::Part::SheetUtils
