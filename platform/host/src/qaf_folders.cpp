// The in-part file store: folders of a part kept as streams of one sub-storage of its private
// storage, so that they are filed, read back and forgotten with it.
#include <kora/cfi.h>
#include <kora/cfi_storage.h>
#include <kora/part.h>
#include <kora/qaf.h>
#include <kora/sm.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Keeps named folders of bytes inside a loaded part, one stream per folder in a single sub-storage
// of the part's storage. The public calls check their arguments, find the part by its file name
// and then work through a short-lived Store that opens the storages and closes them on leaving
// scope. A folder handle holds only the two names, so each call looks up part and folder afresh. A
// handle must come from QAF_open_folder before data is read or written, and goes back through
// QAF_close_folder.
constexpr const char* kStoreName = "InPartFileStore";

// Compares names byte for byte with strcmp, so another spelling of the same path doesn't match.
// Null, empty and unmatched names all give NULL_TAG.
tag_t PartOfSpec(const char* spec) {
  if (spec == nullptr || spec[0] == '\0') return NULL_TAG;
  for (tag_t part : PART_ask_parts()) {
    const char* file = PART_ask_filename_of_part(part);
    if (file != nullptr && std::strcmp(file, spec) == 0) return part;
  }
  return NULL_TAG;
}

// The part's folder storage, opened to change (made when `create`); null when it has none.
class Store {
 public:
  Store(tag_t part, bool create) {
    root_ = CFI_open_part_storage(part, nullptr);
    bool exists = false;
    CFI_ask_if_storage_child_exists(root_, kStoreName, &exists);
    // An existing child is opened with "W", and "N" is used only to make a new one. With neither,
    // store_ stays null, which callers must test through get().
    if (exists || create) CFI_open_storage(root_, kStoreName, exists ? "W" : "N", &store_);
  }
  ~Store() {
    // The child storage is closed before the root it was opened from.
    if (store_ != nullptr) CFI_close_storage(store_);
    CFI_close_storage(root_);
  }
  // A copy would close the same two storages a second time.
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;
  CFI_storage_t get() const { return store_; }

 private:
  CFI_storage_t root_ = nullptr;
  CFI_storage_t store_ = nullptr;
};

bool HasFolder(tag_t part, const char* name) {
  // Passing false means that merely asking about a folder doesn't create the store in the part.
  Store store(part, false);
  bool exists = false;
  if (store.get() != nullptr) CFI_ask_if_storage_child_exists(store.get(), name, &exists);
  return exists;
}

// A missing store, a missing folder and an empty folder all give an empty vector, so callers that
// must tell them apart ask HasFolder first.
std::vector<unsigned char> ReadFolder(tag_t part, const char* name) {
  Store store(part, false);
  std::vector<unsigned char> bytes;
  CFI_stream_t stream = nullptr;
  if (store.get() == nullptr || CFI_open_stream(store.get(), name, "R", &stream) != 0) return bytes;
  int64_t size = 0;
  CFI_ask_stream_stats(stream, &size);
  bytes.resize(static_cast<size_t>(size));
  int64_t got = 0;
  CFI_read_from_stream(stream, size, bytes.data(), &got);
  CFI_close_stream(stream);
  return bytes;
}

void WriteFolder(tag_t part, const char* name, const void* bytes, int64_t length) {
  Store store(part, true);
  CFI_stream_t stream = nullptr;
  CFI_open_stream(store.get(), name, "N", &stream);
  // With length 0 the stream is still opened and closed, which is how QAF_open_folder makes an
  // empty folder.
  if (length > 0) CFI_write_to_stream(stream, length, bytes);
  CFI_close_stream(stream);
}

}  // namespace

// Holds its own copies of both names and no open storage, so a handle can outlive its part or
// folder; later reads and writes then return QAF_ERR_NOT_OPEN.
struct QAF_folder_s {
  std::string spec;
  std::string name;
};

// Gives null for codes it doesn't know, 0 included.
const char* QAF_decode_error(int code) {
  switch (code) {
    case QAF_ERR_NO_PART:
      return "No loaded part has the file specification given";
    case QAF_ERR_NO_FOLDER:
      return "The part has no folder of that name";
    case QAF_ERR_BAD_MODE:
      return "The folder mode is not valid";
    case QAF_ERR_BAD_NAME:
      return "The folder name is not valid";
    case QAF_ERR_NOT_OPEN:
      return "The folder is not open";
    default:
      return nullptr;
  }
}

// "NT" makes the folder and "WT" requires it to exist; other modes are refused. On each error
// return *folder is null.
int QAF_open_folder(const char* part_spec, const char* name, const char* mode, QAF_folder_t* folder) {
  if (folder != nullptr) *folder = nullptr;
  if (folder == nullptr || name == nullptr || name[0] == '\0') return QAF_ERR_BAD_NAME;
  const std::string m = mode != nullptr ? mode : "";
  if (m != "NT" && m != "WT") return QAF_ERR_BAD_MODE;
  const tag_t part = PartOfSpec(part_spec);
  if (part == NULL_TAG) return QAF_ERR_NO_PART;
  if (m == "WT" && !HasFolder(part, name)) return QAF_ERR_NO_FOLDER;
  if (m == "NT") WriteFolder(part, name, nullptr, 0);
  *folder = new QAF_folder_s{part_spec, name};
  return 0;
}

// An empty folder succeeds with length 0 and null bytes. Otherwise the buffer comes from SM_alloc
// and passes to the caller.
int QAF_ask_data(QAF_folder_t folder, int64_t* length, unsigned char** bytes) {
  if (length != nullptr) *length = 0;
  if (bytes != nullptr) *bytes = nullptr;
  if (folder == nullptr || length == nullptr || bytes == nullptr) return QAF_ERR_BAD_NAME;
  const tag_t part = PartOfSpec(folder->spec.c_str());
  if (part == NULL_TAG || !HasFolder(part, folder->name.c_str())) return QAF_ERR_NOT_OPEN;
  const std::vector<unsigned char> data = ReadFolder(part, folder->name.c_str());
  *length = static_cast<int64_t>(data.size());
  if (!data.empty()) {
    *bytes = static_cast<unsigned char*>(SM_alloc(data.size()));
    std::memcpy(*bytes, data.data(), data.size());
  }
  return 0;
}

int QAF_write_data(QAF_folder_t folder, int64_t length, const void* bytes) {
  if (folder == nullptr || length < 0 || (length > 0 && bytes == nullptr)) return QAF_ERR_BAD_NAME;
  const tag_t part = PartOfSpec(folder->spec.c_str());
  // WriteFolder creates what is missing, so without this check a write through an old handle would
  // bring a deleted folder back.
  if (part == NULL_TAG || !HasFolder(part, folder->name.c_str())) return QAF_ERR_NOT_OPEN;
  WriteFolder(part, folder->name.c_str(), bytes, length);
  return 0;
}

// Only the handle is freed; there is nothing to flush, because QAF_write_data has already written
// to the storage.
int QAF_close_folder(QAF_folder_t folder) {
  if (folder == nullptr) return QAF_ERR_BAD_NAME;
  delete folder;
  return 0;
}

int QAF_delete_folder(const char* part_spec, const char* name) {
  if (name == nullptr || name[0] == '\0') return QAF_ERR_BAD_NAME;
  const tag_t part = PartOfSpec(part_spec);
  if (part == NULL_TAG) return QAF_ERR_NO_PART;
  Store store(part, false);
  if (store.get() == nullptr || CFI_delete_storage_child(store.get(), name) != 0) return QAF_ERR_NO_FOLDER;
  return 0;
}

int QAF_meta_ask_folders(const char* part_spec, int* count, char*** names) {
  if (count != nullptr) *count = 0;
  if (names != nullptr) *names = nullptr;
  if (count == nullptr || names == nullptr) return QAF_ERR_BAD_NAME;
  const tag_t part = PartOfSpec(part_spec);
  if (part == NULL_TAG) return QAF_ERR_NO_PART;
  Store store(part, false);
  std::vector<CFI_storage_entry_s> entries;
  if (store.get() != nullptr) CFI_ask_storage_contents(store.get(), &entries);
  if (entries.empty()) return 0;
  *names = static_cast<char**>(SM_alloc(entries.size() * sizeof(char*)));
  // *count serves as the write index and ends as the number of names. The array and each string
  // are separate allocations.
  for (const CFI_storage_entry_s& e : entries) (*names)[(*count)++] = SM_string_copy(e.name.c_str());
  return 0;
}

// The size is found by reading the whole folder. The result is made with new, so it must go back
// through QAF_meta_free_stats.
int QAF_meta_ask_folder_stats(const char* part_spec, const char* name, QAF_folder_stats_s** stats) {
  if (stats != nullptr) *stats = nullptr;
  if (stats == nullptr || name == nullptr || name[0] == '\0') return QAF_ERR_BAD_NAME;
  const tag_t part = PartOfSpec(part_spec);
  if (part == NULL_TAG) return QAF_ERR_NO_PART;
  if (!HasFolder(part, name)) return QAF_ERR_NO_FOLDER;
  *stats = new QAF_folder_stats_s{static_cast<int64_t>(ReadFolder(part, name).size())};
  return 0;
}

void QAF_meta_free_stats(QAF_folder_stats_s* stats) { delete stats; }

int QAF_does_folder_exist(const char* part_spec, const char* name, bool* exists, bool* in_session) {
  if (exists != nullptr) *exists = false;
  if (in_session != nullptr) *in_session = false;
  if (exists == nullptr || name == nullptr || name[0] == '\0') return QAF_ERR_BAD_NAME;
  const tag_t part = PartOfSpec(part_spec);
  // A part that isn't loaded is an answer here, not an error: 0 is returned with both flags false.
  if (part == NULL_TAG) return 0;
  if (in_session != nullptr) *in_session = true;
  *exists = HasFolder(part, name);
  return 0;
}
