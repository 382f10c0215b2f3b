// The in-part file store: folders of a part kept as streams of one sub-storage of its private
// storage, so that they are filed, read back and forgotten with it; the folders of a part file that
// is not loaded are read from the file's own storage.
#include <kora/cfi.h>
#include <kora/cfi_storage.h>
#include <kora/part.h>
#include <kora/part_files.h>
#include <kora/qaf.h>
#include <kora/qkmgr.h>
#include <kora/replace.h>
#include <kora/sm.h>
#include <strings.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char* kStoreName = "InPartFileStore";

// The spec must match the loaded part's file name exactly, case included. NULL_TAG covers both an
// empty spec and a part that is not loaded; Store then tries the spec as a file.
tag_t PartOfSpec(const char* spec) {
  if (spec == nullptr || spec[0] == '\0') return NULL_TAG;
  for (tag_t part : PART_ask_parts()) {
    const char* file = PART_ask_filename_of_part(part);
    if (file != nullptr && std::strcmp(file, spec) == 0) return part;
  }
  return NULL_TAG;
}

// The private storage of a part file that is not loaded; a managed spec is read from the local copy
// data management gives, which is let go once read.
CFI_storage_t OpenPartFileStorage(const char* spec) {
  CFI_storage_t root = nullptr;
  if (spec == nullptr || spec[0] == '\0') return nullptr;
  if (QKMGR_is_managed_file_name_string(spec)) {
    char* local = nullptr;
    if (REPLACE_get_part_file(REPLACE_FETCH_FOR_READING, spec, &local) != 0) return nullptr;
    // The storage is opened while the local copy is still held, and the copy is released even when
    // the open fails, in which case root stays null.
    CFI_open_storage_file(local, "R", &root);
    SM_free(local);
    REPLACE_release_part_file(REPLACE_FETCH_FOR_READING, 0, spec);
    return root;
  }
  CFI_open_storage_file(spec, "R", &root);
  return root;
}

// The folder storage of a spec: of its loaded part (made when `create`), else of its part file,
// read only. `found` says whether the spec names a loaded part or a readable part file.
class Store {
 public:
  // Looks for a loaded part first, so its current folders win over those in the file on disk. The
  // sub-storage is opened only if it exists or may be made; otherwise store_ stays null while
  // found() is still true, which is how a part without folders differs from a missing part.
  Store(const char* spec, bool create) : part_(PartOfSpec(spec)) {
    root_ = part_ != NULL_TAG ? CFI_open_part_storage(part_, nullptr) : OpenPartFileStorage(spec);
    if (root_ == nullptr) return;
    bool exists = false;
    CFI_ask_if_storage_child_exists(root_, kStoreName, &exists);
    // "N" takes effect only for a loaded part with create set, because the condition below skips
    // the open when nothing exists and nothing may be made.
    const char* mode = part_ == NULL_TAG ? "R" : exists ? "W" : "N";
    if (exists || (create && part_ != NULL_TAG)) CFI_open_storage(root_, kStoreName, mode, &store_);
  }
  ~Store() {
    // The sub-storage was opened from the root, so it is closed before it.
    if (store_ != nullptr) CFI_close_storage(store_);
    if (root_ != nullptr) CFI_close_storage(root_);
  }
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;
  bool found() const { return root_ != nullptr; }
  bool loaded() const { return part_ != NULL_TAG; }
  CFI_storage_t get() const { return store_; }

  std::vector<std::string> Names() const {
    std::vector<CFI_storage_entry_s> entries;
    if (store_ != nullptr) CFI_ask_storage_contents(store_, &entries);
    std::vector<std::string> names;
    for (const CFI_storage_entry_s& e : entries) names.push_back(e.name);
    return names;
  }
  // A folder of that name, or one below it.
  bool Has(const char* name) const {
    if (store_ == nullptr) return false;
    bool exists = false;
    CFI_ask_if_storage_child_exists(store_, name, &exists);
    if (exists) return true;
    const size_t n = std::strlen(name);
    for (const std::string& other : Names()) {
      // With n = 5, "tools" matches "Tools/Log" because the character at index 5 is a slash, but
      // not "Toolset". The size test keeps that index inside the string. This prefix comparison
      // ignores case.
      if (other.size() > n && other[n] == '/' && strncasecmp(other.c_str(), name, n) == 0) return true;
    }
    return false;
  }
  std::vector<unsigned char> Read(const char* name) const {
    std::vector<unsigned char> bytes;
    CFI_stream_t stream = nullptr;
    // A stream that cannot be opened gives the same empty result as a folder without data, so
    // callers ask Has first to tell them apart.
    if (store_ == nullptr || CFI_open_stream(store_, name, "R", &stream) != 0) return bytes;
    int64_t size = 0;
    CFI_ask_stream_stats(stream, &size);
    bytes.resize(static_cast<size_t>(size));
    int64_t got = 0;
    CFI_read_from_stream(stream, size, bytes.data(), &got);
    CFI_close_stream(stream);
    return bytes;
  }
  // Needs an open store_, so callers construct the Store with create set and check that the part
  // is loaded. A length of 0 still makes the stream, which is how a new folder comes to exist
  // before it has data.
  void Write(const char* name, const void* bytes, int64_t length) const {
    CFI_stream_t stream = nullptr;
    CFI_open_stream(store_, name, "N", &stream);
    if (length > 0) CFI_write_to_stream(stream, length, bytes);
    CFI_close_stream(stream);
  }

 private:
  tag_t part_;
  CFI_storage_t root_ = nullptr;
  CFI_storage_t store_ = nullptr;
};

}  // namespace

// A folder open to change names its part's folder and reads it afresh; one open to read keeps
// the bytes it found, so that a part file is read once.
struct QAF_folder_s {
  // The spec is kept rather than a tag or an open storage, so each call finds the part again and a
  // part closed in between is noticed.
  std::string spec;
  std::string name;
  bool read_only = false;
  // Filled only for a read-only folder; it stays empty for the other modes.
  std::vector<unsigned char> bytes;
};

// The texts are string literals and must not be freed. A code not listed gives null, so the caller
// has to check before printing.
const char* QAF_decode_error(int code) {
  switch (code) {
    case QAF_ERR_NO_PART:
      return "No loaded part or part file has the file specification given";
    case QAF_ERR_NO_FOLDER:
      return "The part has no folder of that name";
    case QAF_ERR_BAD_MODE:
      return "The folder mode is not valid";
    case QAF_ERR_BAD_NAME:
      return "The folder name is not valid";
    case QAF_ERR_NOT_OPEN:
      return "The folder is not open";
    case QAF_ERR_READ_ONLY:
      return "The folder can only be read";
    default:
      return nullptr;
  }
}

// "NT" makes the folder, "WT" opens an existing one to change and "RT" opens one to read. Only
// "RT" works on a part that is not loaded. The handle is cleared first, so it is null after any
// error, and a successful one must go back through QAF_close_folder.
int QAF_open_folder(const char* part_spec, const char* name, const char* mode, QAF_folder_t* folder) {
  if (folder != nullptr) *folder = nullptr;
  if (folder == nullptr || name == nullptr || name[0] == '\0') return QAF_ERR_BAD_NAME;
  const std::string m = mode != nullptr ? mode : "";
  if (m != "NT" && m != "WT" && m != "RT") return QAF_ERR_BAD_MODE;
  Store store(part_spec, m == "NT");
  // A null part_spec ends here as well, before it would be turned into the handle's string.
  if (!store.found()) return QAF_ERR_NO_PART;
  if (m != "RT" && !store.loaded()) return QAF_ERR_READ_ONLY;
  if (m != "NT" && !store.Has(name)) return QAF_ERR_NO_FOLDER;
  // The empty stream makes the folder visible to Has at once; without it a later QAF_write_data
  // would answer QAF_ERR_NOT_OPEN.
  if (m == "NT") store.Write(name, nullptr, 0);
  *folder = new QAF_folder_s{part_spec, name, m == "RT", m == "RT" ? store.Read(name) : std::vector<unsigned char>{}};
  return 0;
}

int QAF_ask_data(QAF_folder_t folder, int64_t* length, unsigned char** bytes) {
  if (length != nullptr) *length = 0;
  if (bytes != nullptr) *bytes = nullptr;
  if (folder == nullptr || length == nullptr || bytes == nullptr) return QAF_ERR_BAD_NAME;
  std::vector<unsigned char> data;
  // A read-only folder answers from the bytes taken when it was opened, so later changes to the
  // part do not show.
  if (folder->read_only) {
    data = folder->bytes;
  } else {
    Store store(folder->spec.c_str(), false);
    if (!store.loaded() || !store.Has(folder->name.c_str())) return QAF_ERR_NOT_OPEN;
    data = store.Read(folder->name.c_str());
  }
  *length = static_cast<int64_t>(data.size());
  // An empty folder succeeds with length 0 and null bytes. Otherwise the caller receives its own
  // SM_alloc copy and has to free it.
  if (!data.empty()) {
    *bytes = static_cast<unsigned char*>(SM_alloc(data.size()));
    std::memcpy(*bytes, data.data(), data.size());
  }
  return 0;
}

int QAF_write_data(QAF_folder_t folder, int64_t length, const void* bytes) {
  // Null bytes are accepted only together with a length of 0.
  if (folder == nullptr || length < 0 || (length > 0 && bytes == nullptr)) return QAF_ERR_BAD_NAME;
  if (folder->read_only) return QAF_ERR_READ_ONLY;
  Store store(folder->spec.c_str(), true);
  // The folder may have been deleted, or its part closed, since the handle was opened.
  if (!store.loaded() || !store.Has(folder->name.c_str())) return QAF_ERR_NOT_OPEN;
  store.Write(folder->name.c_str(), bytes, length);
  return 0;
}

namespace {
int& FailingCloses() {
  static int count = 0;
  return count;
}
}  // namespace

void QAF__fail_next_closes(int count) { FailingCloses() = count; }

int QAF_close_folder(QAF_folder_t folder) {
  if (folder == nullptr) return QAF_ERR_BAD_NAME;
  // The handle is gone even when the close then reports an error, so the caller must not use or
  // close it again. After QAF__fail_next_closes(2) the next two closes return QAF_ERR_NOT_OPEN and
  // the third returns 0; a null handle does not use up the count.
  delete folder;
  if (FailingCloses() > 0) {
    --FailingCloses();
    return QAF_ERR_NOT_OPEN;
  }
  return 0;
}

int QAF_delete_folder(const char* part_spec, const char* name) {
  if (name == nullptr || name[0] == '\0') return QAF_ERR_BAD_NAME;
  Store store(part_spec, false);
  if (!store.found()) return QAF_ERR_NO_PART;
  if (!store.loaded()) return QAF_ERR_READ_ONLY;
  // A part that never had folders has no sub-storage, which is reported like an unknown name.
  if (store.get() == nullptr || CFI_delete_storage_child(store.get(), name) != 0) return QAF_ERR_NO_FOLDER;
  return 0;
}

int QAF_meta_ask_folders(const char* part_spec, int* count, char*** names) {
  if (count != nullptr) *count = 0;
  if (names != nullptr) *names = nullptr;
  if (count == nullptr || names == nullptr) return QAF_ERR_BAD_NAME;
  Store store(part_spec, false);
  if (!store.found()) return QAF_ERR_NO_PART;
  const std::vector<std::string> found = store.Names();
  // A part without folders is a success with count 0 and null names.
  if (found.empty()) return 0;
  *names = static_cast<char**>(SM_alloc(found.size() * sizeof(char*)));
  // The count doubles as the write index and started at 0 above. The array and each string are
  // separate allocations for the caller to free.
  for (const std::string& name : found) (*names)[(*count)++] = SM_string_copy(name.c_str());
  return 0;
}

// The size is found by reading the whole folder. The result comes from new, so it has to be
// released with QAF_meta_free_stats and not with SM_free.
int QAF_meta_ask_folder_stats(const char* part_spec, const char* name, QAF_folder_stats_s** stats) {
  if (stats != nullptr) *stats = nullptr;
  if (stats == nullptr || name == nullptr || name[0] == '\0') return QAF_ERR_BAD_NAME;
  Store store(part_spec, false);
  if (!store.found()) return QAF_ERR_NO_PART;
  if (!store.Has(name)) return QAF_ERR_NO_FOLDER;
  *stats = new QAF_folder_stats_s{static_cast<int64_t>(store.Read(name).size())};
  return 0;
}

void QAF_meta_free_stats(QAF_folder_stats_s* stats) { delete stats; }

int QAF_does_folder_exist(const char* part_spec, const char* name, bool* exists, bool* in_session) {
  if (exists != nullptr) *exists = false;
  if (in_session != nullptr) *in_session = false;
  if (exists == nullptr || name == nullptr || name[0] == '\0') return QAF_ERR_BAD_NAME;
  // Neither a missing part nor a missing folder is an error here: store_ is then null or lacks the
  // name, Has answers false and the call returns 0. Only in_session may be null.
  Store store(part_spec, false);
  if (in_session != nullptr) *in_session = store.loaded();
  *exists = store.Has(name);
  return 0;
}
