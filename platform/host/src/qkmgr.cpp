// Decoding of the encoded data-management names of parts, and the dates data management records for assemblies.
#include <kora/part.h>
#include <kora/qkmgr.h>
#include <kora/sm.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Fields(const char* encoded) {
  std::vector<std::string> fields;
  if (!QKMGR_is_managed_file_name_string(encoded)) return fields;
  const std::string rest = encoded + 4;
  size_t begin = 0;
  while (fields.size() < 3) {
    const size_t slash = rest.find('/', begin);
    if (slash == std::string::npos) break;
    fields.push_back(rest.substr(begin, slash - begin));
    begin = slash + 1;
  }
  fields.push_back(rest.substr(begin));  // the part name may hold slashes
  fields.resize(4);
  return fields;
}

void Put(char* out, const std::string& value, int limit) {
  if (out == nullptr) return;
  const size_t n = std::min(value.size(), static_cast<size_t>(limit));
  std::memcpy(out, value.data(), n);
  out[n] = '\0';
}

}  // namespace

namespace {
bool& CrashRecovery() {
  static bool on = false;
  return on;
}
}  // namespace

bool QKMGR_is_crash_recovery_mode() { return CrashRecovery(); }
void QKMGR_set_crash_recovery_mode(bool on) { CrashRecovery() = on; }

bool QKMGR_is_managed_file_name_string(const char* text) {
  return text != nullptr && std::strncmp(text, "@DB/", 4) == 0;
}

char* QKMGR_generate_valid_string(const char* text, int size_kind) {
  if (text == nullptr) return nullptr;
  const int limit = size_kind == QKMGR_VALID_REVISION    ? QKMGR_MAX_REVISION
                    : size_kind == QKMGR_VALID_PART_TYPE ? QKMGR_MAX_PART_TYPE
                                                         : QKMGR_MAX_PART_NUMBER;
  std::string valid;
  for (const char* c = text; *c != '\0' && static_cast<int>(valid.size()) < limit; ++c) {
    const unsigned char u = static_cast<unsigned char>(*c);
    const bool kept = u < 0x80 && (std::isalnum(u) != 0 || u == '-' || u == '_' || u == '.');
    valid += kept ? *c : '_';
  }
  return SM_string_copy(valid.c_str());
}

char* QKMGR_legal_base_name(const char* file_name) {
  if (file_name == nullptr) return nullptr;
  std::string leaf = file_name;
  if (const size_t slash = leaf.find_last_of("/\\"); slash != std::string::npos) leaf.erase(0, slash + 1);
  if (const size_t dot = leaf.rfind('.'); dot != std::string::npos && dot > 0) leaf.resize(dot);
  return QKMGR_generate_valid_string(leaf.c_str(), QKMGR_VALID_PART_NUMBER);
}

char* QKMGR_decode_cli_part_file(const char* cli_name) {
  if (cli_name == nullptr) return nullptr;
  const std::vector<std::string> fields = Fields(cli_name);
  if (fields.empty() || fields[1].empty()) return SM_string_copy(cli_name);
  return SM_sprintf("@DB/%s/%s", fields[0].c_str(), fields[1].c_str());
}

bool QKMGR_decode_part_filename(const char* encoded, char* part_number, char* revision, char* part_type,
                                char* part_name) {
  std::vector<std::string> fields = Fields(encoded);
  const bool managed = !fields.empty();
  fields.resize(4);
  Put(part_number, fields[0], QKMGR_MAX_PART_NUMBER);
  Put(revision, fields[1], QKMGR_MAX_REVISION);
  Put(part_type, fields[2], QKMGR_MAX_PART_TYPE);
  Put(part_name, fields[3], QKMGR_MAX_PART_NAME);
  return managed;
}

namespace Kora::PDM {

FileIdentifier::FileIdentifier(const char* spec) {
  std::vector<std::string> fields = Fields(spec);
  managed_ = !fields.empty();
  if (!managed_) return;
  number_ = fields[0];
  revision_ = fields[1];
  type_ = fields[2];
  name_ = fields[3];
}

}  // namespace Kora::PDM

namespace {
std::map<std::string, std::string>& RenamedHandles() {
  static std::map<std::string, std::string> renamed;
  return renamed;
}
}  // namespace

char* QKMGR__check_for_renamed_handle(const char* part_spec, const char* handle) {
  if (!QKMGR_is_managed_file_name_string(part_spec) || handle == nullptr) return nullptr;
  auto it = RenamedHandles().find(handle);
  return it == RenamedHandles().end() ? nullptr : SM_string_copy(it->second.c_str());
}

void QKMGR_record_renamed_handle(const char* old_handle, const char* new_handle) {
  if (old_handle == nullptr || *old_handle == '\0' || new_handle == nullptr) return;
  if (*new_handle == '\0') {
    RenamedHandles().erase(old_handle);
  } else {
    RenamedHandles()[old_handle] = new_handle;
  }
}

void QKMGR_forget_renamed_handles() { RenamedHandles().clear(); }

namespace {
std::map<tag_t, std::string>& AssemblyDates() {
  static std::map<tag_t, std::string> dates;
  return dates;
}
}  // namespace

char* QKMGR_get_assembly_modified_date(tag_t part) {
  auto it = AssemblyDates().find(part);
  if (it == AssemblyDates().end()) return nullptr;
  if (!PART_is_part(part)) {
    AssemblyDates().erase(it);
    return nullptr;
  }
  return SM_string_copy(it->second.c_str());
}

void QKMGR_set_assembly_modified_date(tag_t part, const char* date) {
  if (date == nullptr || *date == '\0') {
    AssemblyDates().erase(part);
  } else {
    AssemblyDates()[part] = date;
  }
}

void QKMGR_forget_assembly_modified_dates() { AssemblyDates().clear(); }
