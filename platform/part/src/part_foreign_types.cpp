// Opening a file through a foreign file type of the host's registry, and the names, parts and
// callbacks the types' load functions use.
#include <kora/error.h>
#include <kora/foreign_file_types.h>
#include <kora/mach.h>
#include <kora/part.h>
#include <kora/part_files.h>
#include <kora/part_foreign.h>
#include <kora/part_foreign_types.h>
#include <kora/part_state.h>
#include <kora/qkmgr_files.h>
#include <kora/rm_modified.h>
#include <kora/sm.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

namespace {

std::vector<std::string>& TypesBeingLoaded() {
  static std::vector<std::string> names;
  return names;
}

std::set<tag_t>& LoadSyncDone() {
  static std::set<tag_t> parts;
  return parts;
}

struct SiteSettings {
  std::string templates[2];
  bool native_polycad = false;
};
SiteSettings& Site() {
  static SiteSettings site;
  return site;
}

std::set<tag_t>& Elevated() {
  static std::set<tag_t> parts;
  return parts;
}

// The integration's table of parts made from foreign files: the file and its part file name.
std::map<std::string, std::string>& QvPartTable() {
  static std::map<std::string, std::string> table;
  return table;
}

std::map<tag_t, std::string>& OsFilesToUse() {
  static std::map<tag_t, std::string> files;
  return files;
}

void SetMember(std::set<tag_t>& set, tag_t part, bool member) {
  if (member) {
    set.insert(part);
  } else {
    set.erase(part);
  }
}

// Keeps the type as the one being loaded for the scope.
class LoadingScope {
 public:
  explicit LoadingScope(const std::string& name) { TypesBeingLoaded().push_back(name); }
  ~LoadingScope() { TypesBeingLoaded().pop_back(); }
  LoadingScope(const LoadingScope&) = delete;
  LoadingScope& operator=(const LoadingScope&) = delete;
};

size_t LeafStart(const std::string& file) {
  const size_t cut = file.find_last_of("/\\");
  return cut == std::string::npos ? 0 : cut + 1;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The leaf of the file without its extension.
std::string StemOf(const std::string& file) {
  std::string name = file.substr(LeafStart(file));
  if (const size_t dot = name.find_last_of('.'); dot != std::string::npos && dot != 0) name.resize(dot);
  return name;
}

void MarkMadeFromForeign(tag_t part) {
  if (!TypesBeingLoaded().empty()) PART_set_derived_from_foreign(part, true, TypesBeingLoaded().back().c_str());
}

}  // namespace

const char* PART_ask_foreign_type_being_loaded() {
  return TypesBeingLoaded().empty() ? nullptr : TypesBeingLoaded().back().c_str();
}

void PART_reset_foreign_file_types() {
  QY_clear_foreign_file_types();
  TypesBeingLoaded().clear();
  LoadSyncDone().clear();
  Elevated().clear();
  OsFilesToUse().clear();
  QvPartTable().clear();
  Site() = SiteSettings();
}

int PART_open_foreign(const char* file, const char* type_name, int options, QF_PART_load_status_s* status,
                      tag_t* part) {
  *part = NULL_TAG;
  const PART_foreign_file_type_fns_s* type = PART_ask_foreign_file_type_fns(type_name);
  if (type == nullptr) return PART_FOREIGN_TYPE_ERR_UNKNOWN;
  if (file == nullptr || type->is_file == nullptr || !type->is_file(file)) return PART_FOREIGN_TYPE_ERR_NOT_OF_TYPE;
  // The table is copied: a load may register types.
  const PART_foreign_file_type_fns_s fns = *type;
  LoadingScope scope(type_name);
  // The integration loads what it manages: what the type reads meanwhile sees its load running.
  std::optional<Kora::PDM::LoadOperation> managed_load;
  if (RTENV_ask_qkmanager_active()) managed_load.emplace();
  try {
    if (options == PART_LOAD_ANONYMOUS) {
      *part = fns.load_anonymous != nullptr ? fns.load_anonymous(file, status) : NULL_TAG;
    } else {
      *part = fns.load_part != nullptr ? fns.load_part(file, options, nullptr, status) : NULL_TAG;
    }
  } catch (Kora::Error::Exception& e) {
    e.AddSourcePlace(__FILE__, __LINE__, 0);
    if (e.ShouldRethrow()) throw;
    *part = NULL_TAG;
    PART_add_error_to_load_status(status, file, e.askCode());
    e.EndCatch(0);
    return e.askCode();
  }
  return *part != NULL_TAG ? 0 : PART_FOREIGN_TYPE_ERR_NO_PART;
}

bool PART__map_typed_foreign_name(const char* file, bool (*type_test)(const char*), char** part_name) {
  if (part_name == nullptr) return false;
  *part_name = nullptr;
  if (file == nullptr || *file == '\0' || type_test == nullptr || !type_test(file)) return false;
  std::string name = file;
  const size_t dot = name.find_last_of('.');
  if (dot == std::string::npos || dot < LeafStart(name)) return false;
  name = name.substr(0, dot) + "_" + name.substr(dot + 1) + ".prt";
  *part_name = SM_string_copy(name.c_str());
  return true;
}

char* PART_get_leaf(const char* file) {
  const std::string text = file != nullptr ? file : "";
  return SM_string_copy(text.substr(LeafStart(text)).c_str());
}

namespace {
constexpr const char* kAnonymousMark = "~anon";
}

char* PART_create_anonymous_name(const char* leaf) {
  static int count = 0;
  const std::string name = std::string(leaf != nullptr ? leaf : "") + kAnonymousMark + std::to_string(++count);
  return SM_string_copy(name.c_str());
}

bool PART_is_anonymous_name(const char* name) { return name != nullptr && std::strstr(name, kAnonymousMark) != nullptr; }

bool STR_compare_leaf_i(const char* a, const char* b) {
  if (a == nullptr || b == nullptr) return false;
  const std::string x = a, y = b;
  return Lower(x.substr(LeafStart(x))) == Lower(y.substr(LeafStart(y)));
}

char* PART_ask_path_of_leaf(tag_t part, const char* leaf) {
  const std::string file = PART_is_part(part) ? PART_ask_filename_of_part(part) : "";
  const size_t start = LeafStart(file);
  return SM_string_copy((file.substr(0, start) + (leaf != nullptr ? leaf : "")).c_str());
}

bool PART_foreign_check_qv_part_existence(const char* part_name) {
  return part_name != nullptr && *part_name != '\0' && CFI_is_tarnel_file(part_name);
}

tag_t PART_create_part_with_check(const char* part_name, int /*application_type*/, int units, const void* /*values*/,
                                  bool check) {
  if (part_name == nullptr || *part_name == '\0') {
    ERROR_raise(__FILE__, __LINE__, PART_ERR_BAD_NAME, "A part needs a name");
  }
  if (check && PART_is_part_loaded_tol(part_name)) {
    ERROR_raise(__FILE__, __LINE__, PART_ERR_NAME_IN_USE, "A loaded part has the file name %s", part_name);
  }
  // An anonymous part is named by its whole made-up name and has no file.
  const bool anonymous = PART_is_anonymous_name(part_name);
  const tag_t part = PART_create(anonymous ? part_name : StemOf(part_name).c_str(),
                                 units == PART_units_inches ? PART_UNITS_INCH : PART_UNITS_MM);
  if (!anonymous) PART_set_filename_of_part(part, part_name);
  MarkMadeFromForeign(part);
  return part;
}

namespace Kora::Part {

tag_t EstablishTransientBasePart(const char* part_name, const char* template_file, int units) {
  if (template_file == nullptr || *template_file == '\0') {
    return PART_create_part_with_check(part_name, -1, units, nullptr, false);
  }
  if (part_name == nullptr || *part_name == '\0') {
    ERROR_raise(__FILE__, __LINE__, PART_ERR_BAD_NAME, "A part needs a name");
  }
  tag_t part = NULL_TAG;
  if (const int code = PART_open(template_file, &part); code != 0) {
    ERROR_raise(__FILE__, __LINE__, code, "Cannot open the template part %s", template_file);
  }
  const bool anonymous = PART_is_anonymous_name(part_name);
  OM_set_text(OM_ask_object_of_tag(part), PART_part::m_nameAttId, anonymous ? part_name : StemOf(part_name).c_str());
  PART_set_filename_of_part(part, anonymous ? "" : part_name);
  PART__set_new_part(part, true);
  MarkMadeFromForeign(part);
  return part;
}

const char* GetJtTemplateFile(int units) {
  const std::string& file = Site().templates[units == PART_units_inches ? 1 : 0];
  return file.empty() ? nullptr : file.c_str();
}

void SetJtTemplateFile(int units, const char* file) {
  Site().templates[units == PART_units_inches ? 1 : 0] = file != nullptr ? file : "";
}

bool IsNativePolycadEnabled() { return Site().native_polycad; }
void SetNativePolycadEnabled(bool enabled) { Site().native_polycad = enabled; }

}  // namespace Kora::Part

void PART_set_load_sync_done(tag_t part, bool done) { SetMember(LoadSyncDone(), part, done); }

bool PART_is_load_sync_done(tag_t part) { return LoadSyncDone().count(part) != 0; }

void PART_set_foreign_elevated_state(tag_t part, bool elevated) { SetMember(Elevated(), part, elevated); }
bool PART_is_foreign_in_elevated_state(tag_t part) { return Elevated().count(part) != 0; }

void PART_set_os_file_to_use(tag_t part, const char* file) {
  if (file == nullptr) {
    OsFilesToUse().erase(part);
  } else {
    OsFilesToUse()[part] = file;
  }
}

const char* PART_ask_os_file_to_use(tag_t part) {
  const auto it = OsFilesToUse().find(part);
  return it != OsFilesToUse().end() ? it->second.c_str() : nullptr;
}

void PART_clear_modified(tag_t part) { RM_clear_modified(part); }

void QKMGR_fill_qvpart_table_with_jt_info(const char* jt_file) {
  if (!RTENV_ask_qkmanager_active() || jt_file == nullptr) return;
  char* part_file = nullptr;
  if (PART_map_foreign_name(jt_file, &part_file)) QvPartTable()[jt_file] = part_file;
  SM_free(part_file);
}

const char* QKMGR_ask_qvpart_table_part_name(const char* jt_file) {
  if (jt_file == nullptr) return nullptr;
  const auto it = QvPartTable().find(jt_file);
  return it != QvPartTable().end() ? it->second.c_str() : nullptr;
}

tag_t QKMGR_foreign_make_tmp_part(const char* foreign_file, const char* part_name,
                                  Kora::Part::IForeignInformation* /*foreign_information*/, int units) {
  if (!RTENV_ask_qkmanager_active() || foreign_file == nullptr) return NULL_TAG;
  const tag_t part = PART_create_part_with_check(part_name, -1, units, nullptr, false);
  PART_set_transient_object(part, true);
  // The part stands for the managed dataset until its data are imported.
  if (part != NULL_TAG) Kora::Part::EstablishForeignData(part)->SetDmDatasetId(foreign_file);
  QvPartTable()[foreign_file] = part_name != nullptr ? part_name : "";
  return part;
}

bool QKMGR_IsNativePolycadEnabledForImport() {
  return RTENV_ask_qkmanager_active() && Kora::Part::IsNativePolycadEnabled();
}

void PART_set_foreign_source_exists(tag_t part, bool exists) {
  Kora::Part::EstablishForeignData(part)->SetForeignSourceExists(exists);
}

bool PART_does_foreign_source_exist(tag_t part) {
  const Kora::Part::ForeignData* data = Kora::Part::AskForeignData(part);
  return data == nullptr || data->DoesForeignSourceExist();
}

CALLBACK_registered_fn_s PART_add_start_save_cb(CALLBACK_fn_t fn, void* client_data) {
  return CALLBACK_add_function(PART_start_save_reason, fn, client_data);
}

CALLBACK_registered_fn_s PART_add_start_saveas_cb(CALLBACK_fn_t fn, void* client_data) {
  return CALLBACK_add_function(PART_start_save_as_reason, fn, client_data);
}
