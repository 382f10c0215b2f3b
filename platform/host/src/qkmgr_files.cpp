// The part files data management holds (by managed spec, each with the contents checked in), their
// leaf names and full specs, file-string decoding, existence checks, ".jt" name toggling, and the
// local copies fetched for reading and released again.
#include <kora/dm_feature_query.h>
#include <kora/dm_services.h>
#include <kora/mach.h>
#include <kora/part.h>
#include <kora/qkmgr.h>
#include <kora/qkmgr_files.h>
#include <kora/replace.h>
#include <kora/sm.h>
#include <strings.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <system_error>

namespace {

// What data management keeps of a file: its bytes and the extension of the file checked in (a file
// known by name only holds nothing).
struct HeldFile {
  std::string contents;
  std::string extension;
  date_s modified = CLOCK_ask_date_time();
  // The object data management answers for the file when it was given none under that name.
  std::shared_ptr<Kora::DataManagement::IPlmObject> object;
};

std::map<std::string, HeldFile>& HeldFiles() {
  static std::map<std::string, HeldFile> files;
  return files;
}

// Local copies handed out for reading, by managed spec: where, and how many fetches hold it.
struct Fetched {
  std::string path;
  int holders = 0;
};

std::map<std::string, Fetched>& FetchedFiles() {
  static std::map<std::string, Fetched> files;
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
  if (id.IsManaged() && id.HasRevision()) HeldFiles().try_emplace(spec);
}

int QKMGR_check_in_database_file(const char* spec, const char* local_file) {
  if (spec == nullptr || !QKMGR_is_managed_file_name_string(spec) || !Kora::PDM::FileIdentifier(spec).HasRevision()) {
    return QKMGR_ERR_NOT_MANAGED_STRING;
  }
  if (local_file == nullptr) return QKMGR_ERR_FILE_NOT_FOUND;
  std::ifstream in(local_file, std::ios::binary);
  if (!in) return QKMGR_ERR_FILE_NOT_FOUND;
  HeldFile held;
  held.contents.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) return QKMGR_ERR_FILE_NOT_FOUND;
  held.extension = std::filesystem::path(local_file).extension().string();
  HeldFiles()[spec] = std::move(held);
  return 0;
}

std::string QKMGR__ask_held_file_extension(const char* spec) {
  if (spec == nullptr) return {};
  const auto held = HeldFiles().find(spec);
  return held != HeldFiles().end() ? held->second.extension : std::string();
}

bool QKMGR_is_qkmanager_part_spec(const char* text) { return text != nullptr && QKMGR_is_hookup_full_name(text); }

bool QKMGR_is_jt_file_string(const char* spec) {
  if (spec == nullptr) return false;
  const auto held = HeldFiles().find(spec);
  return held != HeldFiles().end() && strcasecmp(held->second.extension.c_str(), ".jt") == 0;
}

namespace {
int g_load_operations = 0;
}  // namespace

bool QKMGR__during_load_operation() { return g_load_operations > 0; }
Kora::PDM::LoadOperation::LoadOperation() { ++g_load_operations; }
Kora::PDM::LoadOperation::~LoadOperation() { --g_load_operations; }

namespace {

using namespace Kora::DataManagement::Services;

class BasicPartService : public IBasicPartService {
 public:
  Kora::DataManagement::PartIdentifier GetPartIdentifier(const Kora::UString& file_name) override {
    return Kora::DataManagement::PartIdentifier(file_name);
  }
};

}  // namespace

// A part's object is the one data management was given under its file name; a held file's carries
// the date it was added or last checked in. A file data management no longer holds has none unless
// it was given one.
std::shared_ptr<Kora::DataManagement::IPlmObject> Kora::DataManagement::PartIdentifier::GetPartObject() const {
  const std::string name = file_name_.utf8_str();
  auto object = DM_SERVICES_find_object(name.c_str(), "");
  const auto held = HeldFiles().find(name);
  if (held == HeldFiles().end()) return object;
  if (object == nullptr) {
    if (!held->second.object) held->second.object = std::make_shared<IPlmObject>(file_name_, Kora::UString());
    object = held->second.object;
  }
  object->SetLastModifiedDate(held->second.modified);
  return object;
}

IBasicPartService* ServiceFactory::GetBasicPartService() {
  static BasicPartService service;
  return &service;
}

tag_t Kora::DataManagement::PART_find_loaded_part_of_object(const std::shared_ptr<IPlmObject>& object) {
  if (object == nullptr) return NULL_TAG;
  for (const tag_t part : PART_ask_parts()) {
    const char* file = PART_ask_filename_of_part(part);
    if (file == nullptr || *file == '\0') continue;
    if (ServiceFactory::GetBasicPartService()->GetPartIdentifier(Kora::UString(file)).GetPartObject() == object) {
      return part;
    }
  }
  return NULL_TAG;
}

void QKMGR_remove_database_file(const char* spec) {
  if (spec != nullptr) HeldFiles().erase(spec);
}

void QKMGR_forget_database_files() { HeldFiles().clear(); }

bool QKMGR__ask_held_file_date(const char* spec, date_s* date) {
  *date = null_date;
  if (spec == nullptr) return false;
  const auto held = HeldFiles().find(spec);
  if (held == HeldFiles().end()) return false;
  *date = held->second.modified;
  return true;
}

std::vector<std::string> QKMGR_ask_database_files() {
  std::vector<std::string> specs;
  for (const auto& held : HeldFiles()) specs.push_back(held.first);
  return specs;
}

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
  for (const auto& [held, file] : HeldFiles()) {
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
  for (const auto& [held, file] : HeldFiles()) {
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

int REPLACE_get_part_file(int mode, const char* spec, char** local_name) {
  if (local_name != nullptr) *local_name = nullptr;
  if (mode != REPLACE_FETCH_FOR_READING || local_name == nullptr) return REPLACE_ERR_BAD_REQUEST;
  if (!RTENV_ask_qkmanager_active()) return REPLACE_ERR_NOT_ACTIVE;
  if (!QKMGR_is_hookup_full_name(spec)) return QKMGR_ERR_NOT_MANAGED_STRING;
  const auto held = HeldFiles().find(spec);
  if (held == HeldFiles().end()) return QKMGR_ERR_FILE_NOT_FOUND;
  Fetched& fetched = FetchedFiles()[spec];
  if (fetched.holders == 0) {
    // Each process fetches into a folder of its own, so that sessions never share a copy.
    std::error_code error;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path(error) / ("qkmgr_fetch_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder, error);
    const std::filesystem::path path = folder / (LeafOf(spec) + held->second.extension);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(held->second.contents.data(), static_cast<std::streamsize>(held->second.contents.size()));
    out.close();
    if (error || !out) {
      FetchedFiles().erase(spec);
      std::filesystem::remove(path, error);
      return REPLACE_ERR_FETCH_FAILED;
    }
    fetched.path = path.string();
  }
  ++fetched.holders;
  *local_name = SM_string_copy(fetched.path.c_str());
  return 0;
}

int REPLACE_release_part_file(int mode, int flags, const char* spec) {
  if (mode != REPLACE_FETCH_FOR_READING || flags != 0 || spec == nullptr) return REPLACE_ERR_BAD_REQUEST;
  const auto fetched = FetchedFiles().find(spec);
  if (fetched == FetchedFiles().end()) return REPLACE_ERR_NOT_FETCHED;
  if (--fetched->second.holders == 0) {
    std::error_code error;
    std::filesystem::remove(fetched->second.path, error);
    FetchedFiles().erase(fetched);
  }
  return 0;
}

int Kora::PDM::BasicPartService::ResolvePartFiles(const std::vector<PartFileInformation>& files,
                                                  std::vector<ResolvedPartFileInformation>* resolved) {
  if (resolved != nullptr) resolved->clear();
  if (!RTENV_ask_qkmanager_active()) return REPLACE_ERR_NOT_ACTIVE;
  for (const PartFileInformation& file : files) {
    const FileIdentifier id(file.part_file.c_str());
    if (!id.IsManaged()) continue;
    for (const auto& [held, contents] : HeldFiles()) {
      const FileIdentifier other(held.c_str());
      if (held == file.part_file || (!id.HasRevision() && other.GetPartNumber() == id.GetPartNumber())) {
        if (resolved != nullptr) resolved->push_back({file.part_file, held, !contents.contents.empty()});
        break;
      }
    }
  }
  return 0;
}
