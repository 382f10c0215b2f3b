// The part files data management holds, their leaf names and full specs, file-string decoding,
// existence checks and ".jt" name toggling.
#include <kora/part.h>
#include <kora/qkmgr.h>
#include <kora/qkmgr_files.h>
#include <kora/sm.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>

namespace {

std::set<std::string>& HeldFiles() {
  static std::set<std::string> files;
  return files;
}

std::string LeafOf(const char* spec) {
  const Kora::PDM::FileIdentifier id(spec);
  if (id.IsManaged()) {
    return id.HasRevision() ? id.GetPartNumber() + "_" + id.GetRevision() : id.GetPartNumber();
  }
  const std::string text(spec);
  const size_t cut = text.find_last_of("/\\");
  return cut == std::string::npos ? text : text.substr(cut + 1);
}

bool EndsWith(const std::string& text, const char* tail) {
  const size_t n = std::strlen(tail);
  return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
}

}  // namespace

void QKMGR_add_database_file(const char* spec) {
  if (spec == nullptr) return;
  const Kora::PDM::FileIdentifier id(spec);
  if (id.IsManaged() && id.HasRevision()) HeldFiles().insert(spec);
}

void QKMGR_remove_database_file(const char* spec) {
  if (spec != nullptr) HeldFiles().erase(spec);
}

void QKMGR_forget_database_files() { HeldFiles().clear(); }

char* QKMGR__generate_leaf_name(const char* spec) {
  if (spec == nullptr) return nullptr;
  return SM_string_copy(LeafOf(spec).c_str());
}

const char* QKMGR_get_full_file_spec(const char* leaf, int* spec_type) {
  if (spec_type != nullptr) *spec_type = QKMGR_SPEC_TYPE_UNKNOWN;
  if (leaf == nullptr) return nullptr;
  if (QKMGR_is_managed_file_name_string(leaf)) {
    if (spec_type != nullptr) *spec_type = QKMGR_SPEC_TYPE_FULL;
    return leaf;
  }
  for (const std::string& held : HeldFiles()) {
    if (LeafOf(held.c_str()) == leaf) {
      if (spec_type != nullptr) *spec_type = QKMGR_SPEC_TYPE_LEAF;
      return held.c_str();
    }
  }
  for (tag_t part : PART_ask_parts()) {
    const char* file = PART_ask_filename_of_part(part);
    if (QKMGR_is_managed_file_name_string(file) && LeafOf(file) == leaf) {
      if (spec_type != nullptr) *spec_type = QKMGR_SPEC_TYPE_LEAF;
      return file;
    }
  }
  return leaf;
}

int QKMGR_decode_file_string_for_part_number_and_rev_name(const char* file_string, char* part_number, char* revision) {
  const bool managed = QKMGR_decode_part_filename(file_string, part_number, revision, nullptr, nullptr);
  return managed ? 0 : QKMGR_ERR_NOT_MANAGED_STRING;
}

void QKMGR_check_file_existence(const char* spec, int* status) {
  if (status == nullptr) return;
  *status = QKMGR_ERR_FILE_NOT_FOUND;
  if (spec == nullptr || *spec == '\0') return;
  const Kora::PDM::FileIdentifier id(spec);
  if (!id.IsManaged()) {
    std::error_code error;
    if (std::filesystem::is_regular_file(spec, error)) *status = 0;
    return;
  }
  for (const std::string& held : HeldFiles()) {
    const Kora::PDM::FileIdentifier other(held.c_str());
    if (held == spec || (!id.HasRevision() && other.GetPartNumber() == id.GetPartNumber())) {
      *status = 0;
      return;
    }
  }
}

char* QKMGR_toggle_JT_filename(const char* name, bool to_jt) {
  if (name == nullptr) return nullptr;
  std::string text(name);
  if (!to_jt && EndsWith(text, ".jt")) {
    text.replace(text.size() - 3, 3, ".prt");
  } else if (to_jt && EndsWith(text, ".prt")) {
    text.replace(text.size() - 4, 4, ".jt");
  }
  return SM_string_copy(text.c_str());
}
