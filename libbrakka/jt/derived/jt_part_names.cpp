// Part names chosen by a caller for JT files: a process-wide table, alive between its creation and
// its release, that the JT file type's name mapping consults before the host's own mapping; and
// the JT file a derived part name stands for.
#include <kora/cfi.h>
#include <kora/cfi_files.h>
#include <kora/error.h>
#include <kora/foreign_file_types.h>
#include <kora/mach.h>
#include <kora/rdebug.h>
#include <kora/sm.h>
#include <jt_derived.h>

#include <cstring>

#include <map>
#include <memory>
#include <string>

namespace {

std::unique_ptr<std::map<std::string, std::string>>& Table() {
  static std::unique_ptr<std::map<std::string, std::string>> table;
  return table;
}

bool Empty(const char* text) { return text == nullptr || *text == '\0'; }

// What a JT file's part is named after the JT file's stem (a.jt gives a_jt.prt).
constexpr const char kDerivedSuffix[] = "_jt.prt";

// The text after the last "/", else after the last "\\", else all of it.
std::string LeafOfDerivedName(const std::string& name) {
  size_t cut = name.rfind('/');
  if (cut == std::string::npos) cut = name.rfind('\\');
  return cut == std::string::npos ? name : name.substr(cut + 1);
}

void NeedTable() {
  if (MACH__checking_level != 0 && !Table()) {
    ERROR_report_assertion(__FILE__, __LINE__, "PART_foreign_jt_is_overridden_mapped_names_active()");
  }
}

}  // namespace

void PART_foreign_jt_init_overridden_mapped_names() {
  if (MACH__checking_level != 0 && Table()) {
    ERROR_report_assertion(__FILE__, __LINE__, "overriddenNamesMapPtr_g == NULL");
  }
  Table() = std::make_unique<std::map<std::string, std::string>>();
}

void PART_foreign_jt_free_overridden_mapped_names() {
  if (MACH__checking_level != 0 && !Table()) {
    ERROR_report_assertion(__FILE__, __LINE__, "overriddenNamesMapPtr_g != NULL");
  }
  Table().reset();
}

bool PART_foreign_jt_is_overridden_mapped_names_active() {
  const bool active = Table() != nullptr;
  if (RDEBUG_ask_flag("ToolDesignPackageImport", 1)) {
    ERROR_lprintf("ToolDesignPackageImport: PART_foreign_jt_is_overridden_mapped_names_active returns %s",
                  active ? "true" : "false");
  }
  return active;
}

bool PART_foreign_jt_add_overridden_mapped_name(const char* jt_file, const char* part_name) {
  NeedTable();
  if (!Table() || Empty(jt_file) || Empty(part_name)) return false;
  return Table()->emplace(jt_file, part_name).second;
}

bool PART_foreign_jt_remove_overridden_mapped_name(const char* jt_file) {
  NeedTable();
  if (!Table() || Empty(jt_file)) return false;
  return Table()->erase(jt_file) != 0;
}

const char* PART_foreign_jt_lookup_overridden_mapped_name(const char* jt_file) {
  if (!Table() || Empty(jt_file)) return nullptr;
  const auto it = Table()->find(jt_file);
  return it != Table()->end() ? it->second.c_str() : nullptr;
}

char* PART_foreign_jt_get_foreign_name_from_derived_name(const char* part_file, const char* derived_name) {
  if (derived_name == nullptr) return nullptr;
  // A managed part's name is the integration's, not one made from a JT file's.
  if (RTENV_ask_qkmanager_active()) return SM_string_copy(derived_name);
  std::string directory, part_leaf;
  if (part_file == nullptr || CFI_split_filespec(part_file, CFI_PART_FILE_TYPE, &directory, &part_leaf) != 0) {
    return SM_string_copy(derived_name);
  }
  const std::string leaf = LeafOfDerivedName(derived_name);
  const size_t suffix = std::strlen(kDerivedSuffix);
  if (leaf.size() < suffix || leaf.compare(leaf.size() - suffix, suffix, kDerivedSuffix) != 0) {
    return SM_string_copy(derived_name);
  }
  std::string jt_file;
  if (CFI_merge_filespec(directory.c_str(), leaf.substr(0, leaf.size() - suffix).c_str(), CFI_FILE_TYPE_JT,
                         &jt_file) != 0) {
    return SM_string_copy(derived_name);
  }
  return SM_string_copy(jt_file.c_str());
}
