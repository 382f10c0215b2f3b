// The migration private data: the streams of each loaded part's "MigrationReport" sub-storage in
// temporary files, their zlib compression, and the part read, save and delete callbacks that move
// them between the part file and those files.
#include <kora/callback.h>
#include <kora/cfi.h>
#include <kora/cfi_files.h>
#include <kora/cfi_storage.h>
#include <kora/error.h>
#include <kora/part.h>
#include <kora/part_files.h>
#include <kora/qaf.h>
#include <kora/sm.h>
#include <kora/zlib_entries.h>
#include <frustrum.h>
#include <migration_report.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>

#include "embedded/embed_internal.h"
#include "embedded/migration_internal.h"

namespace QV::Migration {

using Kora::UString;

namespace {

// Holds the compressed report streams of each part as temporary files while the session runs, in
// one object made on first use. When a part is read, its known streams are copied from the part's
// storage into such files; when it is saved, the files are copied back; when it is deleted, its
// files go too. The object also remembers which streams the session removed, so that readers do
// not fetch them again from the part file on disk. Compress and Decompress work on memory alone.
// RegisterCallbacks has to run first: it makes and enables the object, without which the read
// callback does nothing.
CMMPrivateDataImp*& Instance() {
  static CMMPrivateDataImp* instance = nullptr;
  return instance;
}

void ReleasePrivateData() {
  delete Instance();
  Instance() = nullptr;
}

// Size of the output buffer that Compress and Decompress fill again and again: 2500 bytes of
// output arrive as 1023, 1023 and 454.
constexpr uInt kWindow = 1023;

// One factor is widened before the multiplication, so the product is not cut to the 32 bits of
// uInt.
voidpf ZAlloc(voidpf, uInt items, uInt size) { return SM_alloc(static_cast<size_t>(items) * size); }

z_stream NewStream() {
  // The braces zero every field, so both init calls start with no pending input or message.
  z_stream zs{};
  zs.zalloc = ZAlloc;
  zs.zfree = frust_zlib_free;
  zs.opaque = Z_NULL;
  return zs;
}

bool WriteFile(const std::string& path, const unsigned char* bytes, size_t length) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(length));
  // Closing flushes what is still buffered, so the state is tested only afterwards; a disk that
  // fills up at the last moment then counts as a failed write.
  out.close();
  return static_cast<bool>(out);
}

void DeleteIfThere(const UString& path) {
  // CFI_ask_file_exist answers 0 when the file is there.
  if (!path.empty() && CFI_ask_file_exist(path.c_str()) == 0) CFI_delete_file(path.c_str(), -1);
}

// A stream file and the report text written beside it (GetReportFile) go together.
void DeleteStreamFiles(const UString& path) {
  DeleteIfThere(path);
  if (!path.empty()) DeleteIfThere(ReportTextFileOf(path));
}

void DeletePartStream(tag_t part, const UString& name) {
  if (!PART_is_part(part)) return;
  CFI_storage_t root = CFI_open_part_storage(part, nullptr);
  bool exists = false;
  CFI_storage_t report = nullptr;
  // The sub-storage is opened for writing only once it is known to exist, so a part without a
  // report is not given one by a removal.
  if (CFI_ask_if_storage_child_exists(root, CMM_REPORT_STORAGE, &exists) == 0 && exists &&
      CFI_open_storage(root, CMM_REPORT_STORAGE, "W", &report) == 0) {
    bool has_stream = false;
    if (CFI_ask_if_storage_child_exists(report, name.c_str(), &has_stream) == 0 && has_stream) {
      CFI_delete_storage_child(report, name.c_str());
    }
    CFI_close_storage(report);
  }
  CFI_close_storage(root);
}

}  // namespace

// The name is derived from the stream file and stored nowhere, so whoever deletes or replaces a
// stream file can find the text beside it: "a.tmp" gives "a.tmp.xml".
UString ReportTextFileOf(const UString& stream_file) { return stream_file + ".xml"; }

bool ReadBinaryFile(const std::string& path, Bytes* bytes) {
  return Kora::Embed::Utils::ReadWholeFile(path, bytes) == 0;
}

CMMPrivateDataImp::CMMPrivateDataImp() : temporary_directory_(CFI_ask_temporary_directory()) {}

CMMPrivateDataImp::~CMMPrivateDataImp() {
  for (const auto& [part, streams] : parts_) {
    for (const auto& [name, path] : streams) DeleteStreamFiles(path);
  }
}

// Lists only streams that have a file. False means that there are none, whether the part is
// unknown or its entries have no path.
bool CMMPrivateDataImp::GetStreamNames(tag_t part, std::vector<UString>& names) const {
  names.clear();
  const auto it = parts_.find(part);
  if (it == parts_.end()) return false;
  for (const auto& [name, path] : it->second) {
    if (!path.empty()) names.push_back(name);
  }
  return !names.empty();
}

// A null path makes this a plain test for existence. On false, *path keeps its old value.
bool CMMPrivateDataImp::GetStreamFile(tag_t part, const UString& name, UString* path) const {
  const auto it = parts_.find(part);
  if (it == parts_.end()) return false;
  const auto stream = it->second.find(name);
  if (stream == it->second.end() || stream->second.empty()) return false;
  if (path != nullptr) *path = stream->second;
  return true;
}

// Returns a free path but does not create the file; an empty result means that no name could be
// made, which callers treat as failure.
UString CMMPrivateDataImp::NewStreamFile() const {
  if (temporary_directory_.empty()) return UString();
  // The unique name is unique where it was made, not in the temporary directory: a name already
  // there is passed over.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string unique, path;
    if (CFI_create_unique_filename_nouser(&unique) != 0 ||
        CFI_merge_filespec(temporary_directory_.c_str(), unique.c_str(), CFI_FILE_TYPE_TEMPORARY, &path) != 0) {
      return UString();
    }
    if (CFI_ask_file_exist(path.c_str()) != 0) return UString(path);
  }
  return UString();
}

bool CMMPrivateDataImp::AddStreamData(tag_t part, const UString& name, const unsigned char* bytes, size_t length) {
  // Empty data is refused, so a stream is never replaced by nothing through this call;
  // RemoveStream is the way to drop one.
  if (bytes == nullptr || length == 0) return false;
  // The bytes go to a file of their own first: a write that fails part-way leaves the stream's
  // earlier file, and the stream as the part holds it, as they were.
  const UString written = NewStreamFile();
  if (written.empty() || !WriteFile(written.str(), bytes, length)) {
    DeleteIfThere(written);
    return false;
  }
  UString current;
  if (GetStreamFile(part, name, &current)) {
    // The new bytes take over the path the stream already had, so parts_ needs no change and paths
    // handed out earlier still name the stream's file.
    if (CFI_rename_file(written.c_str(), current.c_str(), -1) != 0) {
      DeleteIfThere(written);
      return false;
    }
    // The text beside the stream was made from the old bytes; GetReportFile writes it anew when
    // asked.
    DeleteIfThere(ReportTextFileOf(current));
  } else {
    parts_[part][name] = written;
  }
  // A stream stored again is no longer a removed one. Without this, WasRemoved would go on hiding
  // the part file's copy from ReadFromPrivateStorage.
  Unremove(part, name);
  return true;
}

bool CMMPrivateDataImp::AdoptStreamFile(tag_t part, const UString& name, const UString& file) {
  UString current;
  // The file is already the stream's own, and renaming it onto itself would gain nothing.
  if (GetStreamFile(part, name, &current) && current == file) return true;
  // A stream without file gets a file of its own, never the temporary directory itself; a failed
  // adoption keeps the stream's earlier file.
  const UString path = current.empty() ? NewStreamFile() : current;
  // The file is moved, not copied: after success it is gone from the path the caller passed. The
  // map is changed only after the rename has worked.
  if (path.empty() || CFI_rename_file(file.c_str(), path.c_str(), -1) != 0) return false;
  parts_[part][name] = path;
  Unremove(part, name);
  return true;
}

void CMMPrivateDataImp::Unremove(tag_t part, const UString& name) {
  const auto it = removed_.find(part);
  if (it == removed_.end()) return;
  it->second.erase(name);
  // A set that has become empty is dropped, so removed_ keeps entries just for parts that still
  // have a removed name.
  if (it->second.empty()) removed_.erase(it);
}

bool CMMPrivateDataImp::WasRemoved(tag_t part, const UString& name) const {
  const auto it = removed_.find(part);
  return it != removed_.end() && it->second.count(name) != 0;
}

bool CMMPrivateDataImp::RemoveStream(tag_t part, const UString& name) {
  // The stream also leaves the part's own storage, so that no save writes back what the session
  // removed, whether or not the stream was ever loaded into a file. Streams the session did not
  // remove stay in the part as they were read.
  DeletePartStream(part, name);
  // Remembered before the early returns below, so that a stream which was never loaded is marked
  // as removed too.
  removed_[part].insert(name);
  const auto it = parts_.find(part);
  if (it == parts_.end()) return true;
  const auto stream = it->second.find(name);
  if (stream == it->second.end()) return true;
  // Forgotten whether or not its file is still there.
  DeleteStreamFiles(stream->second);
  it->second.erase(stream);
  return true;
}

void CMMPrivateDataImp::RemovePart(tag_t part) {
  // The notes on removed streams go with the part, even when it has no stream files; a later part
  // with the same tag must not inherit them.
  removed_.erase(part);
  const auto it = parts_.find(part);
  if (it == parts_.end()) return;
  for (const auto& [name, path] : it->second) DeleteStreamFiles(path);
  parts_.erase(it);
}

// Unlike GetStreamFile, this also counts an entry whose path is empty.
bool CMMPrivateDataImp::HasStream(tag_t part, const UString& name) const {
  const auto it = parts_.find(part);
  return it != parts_.end() && it->second.count(name) != 0;
}

bool CMMPrivateDataImp::HasPart(tag_t part) const { return parts_.count(part) != 0; }

// Deflates the whole input at the highest level. On failure out is empty; on success it holds one
// complete zlib stream, which is not empty even when the input was.
bool CMMPrivateDataImp::Compress(Bytes& out, const Bytes& in) const {
  out.clear();
  z_stream zs = NewStream();
  if (Z_deflateInit_(&zs, 9, ZLIB_VERSION, static_cast<int>(sizeof(z_stream))) != Z_OK) {
    ERROR_note(kSourceKey, __LINE__, "Migration data could not be compressed: %s", zs.msg != nullptr ? zs.msg : "");
    return false;
  }
  zs.next_in = const_cast<Bytef*>(in.data());
  zs.avail_in = static_cast<uInt>(in.size());
  unsigned char window[kWindow];
  int rc = Z_OK;
  do {
    zs.next_out = window;
    zs.avail_out = kWindow;
    // All the input is there from the start, hence Z_FINISH in every round. Z_OK then means only
    // that the window was full and more output is waiting; Z_STREAM_END ends the loop.
    rc = Z_deflate(&zs, Z_FINISH);
    // avail_out is what is left of the window: with 569 bytes left, 1023 - 569 = 454 bytes are
    // appended.
    out.insert(out.end(), window, window + (kWindow - zs.avail_out));
  } while (rc == Z_OK);
  Z_deflateEnd(&zs);
  if (rc != Z_STREAM_END) {
    ERROR_note(kSourceKey, __LINE__, "Migration data could not be compressed (zlib %d)", rc);
    out.clear();
    return false;
  }
  return true;
}

// Inflates until the stream's own end mark. The limit guards memory, since a small input can
// inflate to a very large output; on failure out is empty.
bool CMMPrivateDataImp::Decompress(Bytes& out, const Bytes& in, size_t limit) const {
  out.clear();
  z_stream zs = NewStream();
  // The input is set before the init call because inflateInit may look at next_in and avail_in.
  zs.next_in = const_cast<Bytef*>(in.data());
  zs.avail_in = static_cast<uInt>(in.size());
  if (Z_inflateInit_(&zs, ZLIB_VERSION, static_cast<int>(sizeof(z_stream))) != Z_OK) {
    ERROR_note(kSourceKey, __LINE__, "Migration data could not be decompressed: %s", zs.msg != nullptr ? zs.msg : "");
    return false;
  }
  unsigned char window[kWindow];
  int rc = Z_OK;
  bool too_long = false;
  do {
    zs.next_out = window;
    zs.avail_out = kWindow;
    // When the input ends too early, zlib can make no progress and answers Z_BUF_ERROR, so a
    // cut-off stream leaves the loop and is reported as damaged.
    rc = Z_inflate(&zs, Z_NO_FLUSH);
    const size_t produced = kWindow - zs.avail_out;
    // Checked before appending, so out never grows past the limit, while exactly limit bytes are
    // accepted. With a limit of 2000, the first 1023 bytes are kept and a second full window,
    // making 2046, is refused.
    if (out.size() + produced > limit) {
      too_long = true;
      break;
    }
    out.insert(out.end(), window, window + produced);
  } while (rc == Z_OK);
  Z_inflateEnd(&zs);
  // What a damaged stream gave up to the damage is no report: the caller gets nothing.
  if (too_long || rc != Z_STREAM_END) {
    if (too_long) {
      ERROR_note(kSourceKey, __LINE__, "Migration data inflate to more than %zu bytes and are refused", limit);
    } else {
      ERROR_note(kSourceKey, __LINE__, "Migration data are damaged and could not be decompressed (zlib %d)", rc);
    }
    out.clear();
    return false;
  }
  return true;
}

CMMPrivateDataImp* GetMigrationPrivateData() {
  if (Instance() == nullptr) {
    Instance() = new CMMPrivateDataImp();
    // Registered whenever an object is made, so that its destructor deletes the temporary files
    // when the session ends.
    SYS_register_termination_fn(ReleasePrivateData);
  }
  return Instance();
}

// Does not create the object, so the result may be null; the callbacks use it to avoid making one
// just to find it empty.
CMMPrivateDataImp* FindMigrationPrivateData() { return Instance(); }

void MIGRATION__reset_private_data() { ReleasePrivateData(); }

// ---- Callbacks ------------------------------------------------------------------------------------

namespace {

// The streams that are loaded from a part; others in the sub-storage are passed over.
constexpr const char* kStreamNames[] = {CMM_PRIVATE_DATA, CMM_RT_DATA, CMM_QV_START_PART};
constexpr const char* kReadCb = "ContentMigrationReadPrivateDataCb";
constexpr const char* kWriteCb = "ContentMigrationWritePrivateDataCb";

// Closes the storage on every way out of a scope, exceptions included; a null storage means that
// nothing was opened.
struct StorageCloser {
  CFI_storage_t storage = nullptr;
  ~StorageCloser() {
    if (storage != nullptr) CFI_close_storage(storage);
  }
};

bool IsStorageFileOnDisk(CFI_storage_t node) {
  char* name = CFI_ask_storage_name(node);
  const bool ok = name != nullptr && CFI_is_file(name) && CFI_is_storage_file(name);
  // The name is allocated for the caller, so it is freed here after the last test that uses it.
  SM_free(name);
  return ok;
}

void ReadStreams(tag_t part, CFI_storage_t node) {
  std::vector<CFI_storage_entry_s> entries;
  CFI_ask_storage_contents(node, &entries);
  const bool has_report = std::any_of(entries.begin(), entries.end(), [](const CFI_storage_entry_s& e) {
    return e.kind == CFI_STORAGE_CHILD_STORAGE && UString(e.name).equal_i(CMM_REPORT_STORAGE);
  });
  if (!has_report) {
    ERROR_note(kSourceKey, __LINE__, "%s: %s folder does not exist.\n", kReadCb, CMM_REPORT_STORAGE);
    return;
  }
  StorageCloser report;
  if (CFI_open_storage(node, CMM_REPORT_STORAGE, "R", &report.storage) != 0) {
    ERROR_note(kSourceKey, __LINE__, "%s: Failed to open %s folder in private storage\n", kReadCb, CMM_REPORT_STORAGE);
    return;
  }
  CFI_ask_storage_contents(report.storage, &entries);
  for (const CFI_storage_entry_s& entry : entries) {
    for (const char* name : kStreamNames) {
      // The stored name may differ in case; the stream is tracked under the spelling of
      // kStreamNames, which is what later lookups use.
      if (!UString(entry.name).equal_i(name)) continue;
      CFI_stream_t stream = nullptr;
      if (CFI_open_stream(report.storage, name, "R", &stream) != 0) {
        ERROR_note(kSourceKey, __LINE__, "%s: Failed to open \"%s\" in private storage\n", kReadCb, name);
        continue;
      }
      int64_t size = 0;
      CFI_ask_stream_stats(stream, &size);
      // An empty stream is not tracked, but it is still closed below.
      if (size != 0) {
        Bytes bytes(static_cast<size_t>(size));
        int64_t got = 0;
        CFI_read_from_stream(stream, size, bytes.data(), &got);
        // Only the bytes really read are kept. When none were, AddStreamData refuses them and the
        // failure is noted. The bytes stay compressed, just as the part holds them.
        if (GetMigrationPrivateData()->AddStreamData(part, name, bytes.data(), static_cast<size_t>(got))) {
          ERROR_note(kSourceKey, __LINE__, "%s: %d bytes are added to \"%s\"\n", kReadCb, static_cast<int>(got), name);
        } else {
          ERROR_note(kSourceKey, __LINE__, "%s: Failed to add to \"%s\"\n", kReadCb, name);
        }
      }
      CFI_close_stream(stream);
    }
  }
}

}  // namespace

void ContentMigrationReadPrivateDataCb(int reason, const void* data, void*) {
  if (reason != PART_read_extra_migration_data_reason) return;
  if (FindMigrationPrivateData() == nullptr || data == nullptr) return;
  const auto* read = static_cast<const PART_extra_migration_read_s*>(data);
  try {
    if (read->storage == nullptr || !IsStorageFileOnDisk(read->storage)) {
      ERROR_note(kSourceKey, __LINE__, "%s: Storage file not found on disk or is invalid.\n", kReadCb);
      return;
    }
    ReadStreams(read->part, read->storage);
  } catch (...) {
    ERROR_note(kSourceKey, __LINE__, "%s: Unable to open Migration private storage.\n", kReadCb);
  }
}

namespace {

void WriteStreams(const PART_extra_migration_save_s& save) {
  CMMPrivateDataImp* data = FindMigrationPrivateData();
  if (!save.file_spec.empty()) {
    bool exists = false, in_session = false;
    if (QAF_does_folder_exist(save.file_spec.c_str(), CMM_REPORT_STORAGE, &exists, &in_session) == 0 && exists &&
        QAF_delete_folder(save.file_spec.c_str(), CMM_REPORT_STORAGE) == 0) {
      ERROR_note(kSourceKey, __LINE__, "%s: Deleted %s folder in private storage.\n", kWriteCb, CMM_REPORT_STORAGE);
    }
  }
  std::vector<UString> names;
  // Without private data names stays empty, so the loop that uses data does not run.
  if (data != nullptr) data->GetStreamNames(save.part, names);
  // The sub-storage is opened with "N" when the target has none yet and with "W" when it already
  // exists.
  const char* mode = "N";
  bool has_child = false;
  CFI_ask_if_storage_child_exists(save.storage, CMM_REPORT_STORAGE, &has_child);
  if (has_child) {
    ERROR_note(kSourceKey, __LINE__, "%s: Delete %s folder in private storage.\n", kWriteCb, CMM_REPORT_STORAGE);
    mode = "W";
  }
  StorageCloser report;
  for (const UString& name : names) {
    UString path;
    if (!data->GetStreamFile(save.part, name, &path)) {
      ERROR_note(kSourceKey, __LINE__, "%s: Private data not found: %s\n", kWriteCb, name.c_str());
      continue;
    }
    Bytes bytes;
    ReadBinaryFile(path.str(), &bytes);
    // A file that is missing, unreadable or empty is skipped, and the other streams are still
    // written.
    if (bytes.empty()) continue;
    // Opened at the first stream that has bytes, so a part with nothing to store gets no empty
    // sub-storage; later streams reuse the open handle.
    if (report.storage == nullptr && CFI_open_storage(save.storage, CMM_REPORT_STORAGE, mode, &report.storage) != 0) {
      ERROR_note(kSourceKey, __LINE__, "%s: Failed to open private storage for %s.\n", kWriteCb, CMM_REPORT_STORAGE);
      return;
    }
    CFI_stream_t stream = nullptr;
    if (CFI_open_stream(report.storage, name.c_str(), "N", &stream) == 0) {
      // The file already holds compressed data, so it is written as it is; compressing again would
      // make it unreadable for ReadFromPrivateStorage.
      CFI_write_to_stream(stream, static_cast<int64_t>(bytes.size()), bytes.data());
      CFI_close_stream(stream);
    }
  }
}

}  // namespace

void ContentMigrationWritePrivateDataCb(int reason, const void* data, void*) {
  if (reason != PART_save_extra_migration_data_reason || data == nullptr) return;
  const auto* save = static_cast<const PART_extra_migration_save_s*>(data);
  try {
    if (save->storage == nullptr) {
      ERROR_note(kSourceKey, __LINE__, "%s: Storage file not defined.\n", kWriteCb);
      return;
    }
    char* name = CFI_ask_storage_name(save->storage);
    const bool on_disk = name != nullptr && CFI_is_file(name);
    SM_free(name);
    if (!on_disk) {
      ERROR_note(kSourceKey, __LINE__, "%s: Storage file not found on disk or is invalid.\n", kWriteCb);
      return;
    }
    WriteStreams(*save);
  } catch (const std::exception& e) {
    ERROR_note(kSourceKey, __LINE__, "%s: Unable to create private storage. %s\n", kWriteCb, e.what());
  } catch (...) {
    ERROR_note(kSourceKey, __LINE__, "%s: Unable to create private storage.\n", kWriteCb);
  }
}

void ContentMigrationDeletePartCb(int reason, const void* data, void*) {
  if (reason != PART_delete_part_reason || data == nullptr) return;
  CMMPrivateDataImp* private_data = FindMigrationPrivateData();
  // For this reason code the data is a pointer to the part's tag itself, not to a struct as in the
  // read and save callbacks.
  const tag_t part = *static_cast<const tag_t*>(data);
  if (private_data != nullptr && private_data->HasPart(part)) private_data->RemovePart(part);
}

void CMMMigrationReport::RegisterCallbacks() {
  static bool done = false;
  // A second call must not add the callbacks again, or each read and save would handle the streams
  // twice.
  if (done) return;
  done = true;
  CALLBACK_add_function(PART_read_extra_migration_data_reason, ContentMigrationReadPrivateDataCb, nullptr);
  CALLBACK_add_function(PART_save_extra_migration_data_reason, ContentMigrationWritePrivateDataCb, nullptr);
  CALLBACK_add_function(PART_delete_part_reason, ContentMigrationDeletePartCb, nullptr);
  // This also makes the object if there is none, which the read callback needs. Until it is
  // enabled, WriteToPrivateStorage refuses to store.
  GetMigrationPrivateData()->SetEnabled(true);
}

}  // namespace QV::Migration
