// Foreign links of the data-management integration: dataset replacements, link redefinition, the
// foreign table, the relinks of the session and the native multi-CAD mode.
#include <kora/dm_feature_query.h>
#include <kora/part.h>
#include <kora/part_foreign.h>
#include <kora/qkmgr.h>
#include <kora/qkmgr_files.h>
#include <kora/qkmgr_foreign_links.h>
#include <kora/sm.h>

#include <map>
#include <set>
#include <string>

namespace {

struct Links {
  std::map<std::string, std::string> replaced_by;
  std::map<std::string, std::string> table;
  std::map<std::string, std::string> relinked_from;
  bool autorelink = false;
  bool native_mode = false;
  bool native_mode_ever = false;
  bool native_polycad_allowed = false;
};

Links& State() {
  static Links links;
  return links;
}

bool IsHeld(const std::string& spec) {
  int status = 0;
  QKMGR_check_file_existence(spec.c_str(), &status);
  return status == 0;
}

std::string Text(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

void QKMGR_record_dataset_replacement(const char* old_spec, const char* new_spec) {
  if (!QKMGR_is_hookup_full_name(old_spec) || !QKMGR_is_hookup_full_name(new_spec)) return;
  if (std::string(old_spec) == new_spec) return;
  State().replaced_by[old_spec] = new_spec;
  QKMGR_remove_database_file(old_spec);
  QKMGR_add_database_file(new_spec);
}

bool QKMGR_ask_foreign_autorelink() { return State().autorelink; }
void QKMGR_set_foreign_autorelink(bool on) { State().autorelink = on; }

bool QKMGR_do_update_link_redefinition(const char* /*part_file*/, const char* jt_name, char** new_name) {
  if (new_name != nullptr) *new_name = nullptr;
  if (jt_name == nullptr || IsHeld(jt_name)) return false;
  // Follow the replacements to the dataset held now; a chain that loops ends where it repeats.
  std::string current = jt_name;
  std::set<std::string> seen{current};
  for (auto it = State().replaced_by.find(current); it != State().replaced_by.end();
       it = State().replaced_by.find(current)) {
    if (!seen.insert(it->second).second) break;
    current = it->second;
  }
  if (current != jt_name && IsHeld(current) && new_name != nullptr) *new_name = SM_string_copy(current.c_str());
  return true;
}

char* QKMGR_find_jt_dataset_in_qv_item_rev(const char* jt_name) {
  if (!QKMGR_is_hookup_full_name(jt_name)) return nullptr;
  const Kora::PDM::FileIdentifier wanted(jt_name);
  for (const std::string& spec : QKMGR_ask_database_files()) {
    if (spec == jt_name || !CFI_is_jt_file(spec.c_str())) continue;
    const Kora::PDM::FileIdentifier id(spec.c_str());
    if (id.GetPartNumber() == wanted.GetPartNumber() && id.GetRevision() == wanted.GetRevision()) {
      return SM_string_copy(spec.c_str());
    }
  }
  return nullptr;
}

void QKMGR_update_foreign_table_entry(const char* jt_name, const char* part_file) {
  if (jt_name == nullptr) return;
  State().table[jt_name] = Text(part_file);
}

const char* QKMGR_ask_foreign_table_part_file(const char* jt_name) {
  if (jt_name == nullptr) return "";
  const auto it = State().table.find(jt_name);
  return it != State().table.end() ? it->second.c_str() : "";
}

void QKMGR_set_foreign_relinked(const char* part_file, const char* old_name) {
  if (part_file == nullptr) return;
  // A relink naming no dataset left (the read of the dataset the file is linked to) leaves a
  // pending relink away from another dataset as it is: only bringing the part up to date ends it.
  std::string& from = State().relinked_from[part_file];
  if (old_name != nullptr && *old_name != '\0') from = old_name;
}

bool QKMGR_ask_foreign_relinked(const char* part_file) {
  return part_file != nullptr && State().relinked_from.count(part_file) != 0;
}

const char* QKMGR_ask_foreign_relinked_from(const char* part_file) {
  if (part_file == nullptr) return "";
  const auto it = State().relinked_from.find(part_file);
  return it != State().relinked_from.end() ? it->second.c_str() : "";
}

void QKMGR_clear_foreign_relinked(const char* part_file) {
  if (part_file != nullptr) State().relinked_from.erase(part_file);
}

void QKMGR_set_native_mode(bool on) {
  State().native_mode = on;
  if (on) State().native_mode_ever = true;
}

bool QKMGR_has_native_mode_ever_been_set_in_session() { return State().native_mode_ever; }

void QKMGR_set_native_polycad_import_allowed(bool allowed) { State().native_polycad_allowed = allowed; }

bool QKMGR_allows_native_polycad_import(tag_t part) {
  return State().native_polycad_allowed && PART_is_part(part);
}

void QKMGR__reset_foreign_links() { State() = Links(); }
