// The stand-in's data management for worksheet features: objects by identifiers, data sets and
// their files, the storage-management and file services over them, and part relations.
#include <kora/cfi.h>
#include <kora/dm_services.h>
#include <kora/part_close.h>

#include <algorithm>
#include <fstream>

namespace Kora::DataManagement {

namespace {

// A status of 0 lets Download write the bytes to disk. With any other status the file is only
// reported, without a path.
struct FileRecord {
  std::string named_reference, name, bytes;
  int status = 0;
};

// Shared by both services and the part relations. The DM_SERVICES functions fill it, the services
// read it, and both services are unavailable until DM_SERVICES_set_available turns them on.
struct State {
  bool storage = false;
  bool files = false;
  bool under_names = false;
  std::map<std::pair<UString, UString>, std::shared_ptr<IPlmObject>> objects;
  std::map<std::pair<UString, UString>, UString> data_sets;  // (key, value) -> reference
  std::map<UString, std::vector<FileRecord>> data_set_files;
  std::map<tag_t, std::vector<std::shared_ptr<IRelation>>> relations;
};

State& S() {
  static State state;
  return state;
}

// The close function that PART_create_relation registers; it drops the whole list of the part.
void ForgetPart(tag_t part) { S().relations.erase(part); }

class StorageService : public Services::ICAEStorageManagementService {
 public:
  std::shared_ptr<IPlmObject> GetObject(const UString& first, const UString& second) override {
    const auto it = S().objects.find({first, second});
    return it != S().objects.end() ? it->second : nullptr;
  }
  // Answers reference -> value for the pairs that are known and leaves out the others. With (k1,
  // v1) stored as R1, a request of k1 = v1 and k2 = v2 gives R1 = v1 and returns true, so true
  // means at least one match, not a full one. If two pairs lead to one reference, the later key's
  // value stays.
  bool Resolve(const std::map<UString, UString>& request, std::map<UString, UString>& answer) override {
    answer.clear();
    for (const auto& [key, value] : request) {
      const auto it = S().data_sets.find({key, value});
      if (it != S().data_sets.end()) answer[it->second] = value;
    }
    return !answer.empty();
  }
};

class FileService : public Services::IFileService {
 public:
  std::map<UString, std::vector<Services::DownloadedFile>> Download(
      const std::vector<std::pair<UString, UString>>& data_sets, const UString& directory) override {
    std::map<UString, std::vector<Services::DownloadedFile>> answer;
    for (const auto& [reference, named] : data_sets) {
      const auto it = S().data_set_files.find(reference);
      // An unknown reference gets no entry at all. A known one without files of the wanted named
      // reference gets an empty list, because its entry is made before the files are filtered.
      if (it == S().data_set_files.end()) continue;
      // Taken by reference from the answer, so a data set asked for under two named references
      // collects both groups of files in one list.
      std::vector<Services::DownloadedFile>& records = answer[reference];
      for (const FileRecord& f : it->second) {
        if (f.named_reference != named.str()) continue;
        Services::DownloadedFile record{UString(f.named_reference), UString(), UString(f.name), f.status};
        std::string unique, path;
        if (S().under_names) {
          // Keeps what follows the last slash: "x/y.jt" becomes "y.jt". A name that ends in a
          // slash leaves nothing, and a unique name is made below instead.
          const size_t slash = f.name.find_last_of('/');
          unique = slash == std::string::npos ? f.name : f.name.substr(slash + 1);
        }
        // The order of the tests matters: a file with a failed status creates no name, and a
        // unique name is made only where none was taken from the file. If either CFI call fails,
        // the record keeps its empty path.
        if (f.status == 0 && (!unique.empty() || CFI_create_unique_filename(&unique) == 0) &&
            CFI_merge_fspec(directory.c_str(), unique.c_str(), &path) == 0) {
          std::ofstream(path, std::ios::binary | std::ios::trunc) << f.bytes;
          record.path = UString(path);
        }
        // Added whether or not a file was written, so the caller learns of failed files from their
        // status or empty path.
        records.push_back(record);
      }
    }
    return answer;
  }
};

}  // namespace

namespace Services {

ICAEStorageManagementService* ServiceFactory::GetCAEStorageManagementService() {
  static StorageService service;
  return S().storage ? &service : nullptr;
}

IFileService* ServiceFactory::GetFileService() {
  static FileService service;
  return S().files ? &service : nullptr;
}

}  // namespace Services

// Objects are compared by pointer. This works because DM_SERVICES_add_object hands out one pointer
// for each pair of identifiers. The two flags play no part in the search.
std::shared_ptr<IRelation> PART_ask_relation(tag_t part, int kind, const std::shared_ptr<IPlmObject>& object, bool,
                                             bool) {
  for (const auto& r : S().relations[part]) {
    if (r->Kind() == kind && r->Object() == object) return r;
  }
  return nullptr;
}

std::shared_ptr<IRelation> PART_create_relation(tag_t part, int kind, const std::shared_ptr<IPlmObject>& object,
                                                bool flag1, bool flag2) {
  if (object == nullptr) return nullptr;
  // A relation of the same kind to the same object is reused, so a part does not hold it twice and
  // repeated calls return the same pointer.
  if (auto known = PART_ask_relation(part, kind, object, flag1, flag2)) return known;
  PART_register_close_fn(ForgetPart);
  auto relation = std::make_shared<IRelation>(kind, object);
  S().relations[part].push_back(relation);
  return relation;
}

void PART_remove_relation(tag_t part, const std::shared_ptr<IRelation>& relation) {
  auto& list = S().relations[part];
  // Removes by pointer. A relation that is not in the list leaves it unchanged.
  list.erase(std::remove(list.begin(), list.end(), relation), list.end());
}

}  // namespace Kora::DataManagement

void DM_SERVICES_set_available(bool storage_service, bool file_service) {
  Kora::DataManagement::S().storage = storage_service;
  Kora::DataManagement::S().files = file_service;
}

std::shared_ptr<Kora::DataManagement::IPlmObject> DM_SERVICES_add_object(const char* first, const char* second) {
  const std::pair<Kora::UString, Kora::UString> ids{Kora::UString(first), Kora::UString(second)};
  // Indexing makes an empty slot for a new pair, which the next line fills. Later calls with the
  // same pair get the same object, which the pointer comparisons elsewhere depend on.
  auto& object = Kora::DataManagement::S().objects[ids];
  if (!object) object = std::make_shared<Kora::DataManagement::IPlmObject>(ids.first, ids.second);
  return object;
}

void DM_SERVICES_add_data_set(const char* key, const char* value, const char* reference) {
  // Adding the same key and value again replaces the reference, while files added to a reference
  // accumulate.
  Kora::DataManagement::S().data_sets[{Kora::UString(key), Kora::UString(value)}] = Kora::UString(reference);
}

void DM_SERVICES_add_data_set_file(const char* reference, const char* named_reference, const char* name,
                                   const std::string& bytes, int status) {
  Kora::DataManagement::S().data_set_files[Kora::UString(reference)].push_back(
      {named_reference != nullptr ? named_reference : "", name != nullptr ? name : "", bytes, status});
}

void DM_SERVICES_set_download_under_names(bool on) { Kora::DataManagement::S().under_names = on; }

// Also turns both services off. Objects that callers still hold live on, but the same identifiers
// then give a new pointer.
void DM_SERVICES_reset() { Kora::DataManagement::S() = {}; }

std::shared_ptr<Kora::DataManagement::IPlmObject> DM_SERVICES_find_object(const char* first, const char* second) {
  const auto& objects = Kora::DataManagement::S().objects;
  // Unlike DM_SERVICES_add_object, this does not create an object for an unknown pair.
  auto it = objects.find({Kora::UString(first), Kora::UString(second)});
  return it != objects.end() ? it->second : nullptr;
}
