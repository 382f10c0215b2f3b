// Part names chosen by a caller for JT files: a process-wide table, alive between its creation and
// its release, that the JT file type's name mapping consults before the host's own mapping.
#include <kora/error.h>
#include <kora/mach.h>
#include <kora/rdebug.h>
#include <jt_derived.h>

#include <map>
#include <memory>
#include <string>

namespace {

std::unique_ptr<std::map<std::string, std::string>>& Table() {
  static std::unique_ptr<std::map<std::string, std::string>> table;
  return table;
}

bool Empty(const char* text) { return text == nullptr || *text == '\0'; }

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
