// The facet library's JT partitions: a table of open partitions by handle, each the part and the
// JT file it was opened for. A JT file data management holds is read from the local copy fetched
// for the partition, given back when the partition closes.
#include <facet/facet_jt_partition.h>
#include <facet/facet_jt_test_file.h>
#include <kora/mach.h>
#include <kora/qkmgr_files.h>
#include <kora/replace.h>
#include <kora/sm.h>

#include <map>

namespace Kora::Facet::JT {

namespace {

struct Partition {
  tag_t part = NULL_TAG;
  std::string spec;  // the file name the partition was opened for
  std::string file;  // what is read: that file, or the local copy of a managed JT file
  bool fetched = false;
};

std::map<unsigned, Partition>& Open() {
  static std::map<unsigned, Partition> open;
  return open;
}

unsigned OpenPartition(tag_t part, const char* jt_file, Kora::Part::IForeignInformation* /*info*/) {
  static unsigned next = 0;
  const unsigned handle = ++next;
  Partition opened;
  opened.part = part;
  opened.spec = opened.file = jt_file != nullptr ? jt_file : "";
  if (RTENV_ask_qkmanager_active() && QKMGR_is_jt_file_string(jt_file)) {
    char* local = nullptr;
    // A dataset that cannot be fetched is read under its spec, which reads nothing.
    if (REPLACE_get_part_file(REPLACE_FETCH_FOR_READING, jt_file, &local) == 0 && local != nullptr) {
      opened.file = local;
      opened.fetched = true;
    }
    SM_free(local);
  }
  Open()[handle] = std::move(opened);
  return handle;
}

void Release(const Partition& partition) {
  if (partition.fetched) REPLACE_release_part_file(REPLACE_FETCH_FOR_READING, 0, partition.spec.c_str());
}

void ClosePartition(unsigned partition) {
  auto it = Open().find(partition);
  if (it == Open().end()) return;
  Release(it->second);
  Open().erase(it);
}

void* ReaderHandle(unsigned partition) {
  auto it = Open().find(partition);
  return it == Open().end() ? nullptr : &it->second;
}

const char* FileName(unsigned partition) {
  auto it = Open().find(partition);
  return it == Open().end() ? "" : it->second.file.c_str();
}

void Forget(tag_t part, const char* jt_file) {
  const std::string file = jt_file != nullptr ? jt_file : "";
  for (auto it = Open().begin(); it != Open().end();) {
    if (it->second.part != part || it->second.spec != file) {
      ++it;
      continue;
    }
    Release(it->second);
    it = Open().erase(it);
  }
}

const PartitionOperations kOperations = {OpenPartition, ClosePartition, ReaderHandle, FileName, Forget};

bool& InteropOn() {
  static bool on = false;
  return on;
}

std::shared_ptr<InteropReader> OpenReader(unsigned partition) { return std::make_shared<InteropReader>(partition); }

const InteropOperations kInterop = {OpenReader};

}  // namespace

const PartitionOperations* GetPartitionOperations() { return &kOperations; }

tag_t AskPartOfReaderHandle(const void* reader_handle) {
  return reader_handle != nullptr ? static_cast<const Partition*>(reader_handle)->part : NULL_TAG;
}

const InteropOperations* GetInteropOperations() { return InteropOn() ? &kInterop : nullptr; }
bool FACET_JT_support_jt_interop() { return InteropOn(); }
void FACET_JT_set_jt_interop(bool on) { InteropOn() = on; }

bool InteropReader::Read(tag_t part, bool part_flag, std::vector<tag_t>* bodies, bool* no_units) {
  bodies->clear();
  *no_units = false;
  auto it = Open().find(partition_);
  if (finished_ || it == Open().end()) return false;
  std::vector<TestStatement> statements;
  int status = 0;
  if (!ReadTestFile(it->second.file.c_str(), &statements, &status)) return false;
  bool units = false;
  for (const TestStatement& s : statements) units = units || s.word == "units";
  *no_units = !units;
  *bodies = MakeTestFacetModels(part, statements, part_flag);
  return true;
}

const char* FileOfReaderHandle(const void* reader_handle) {
  for (const auto& [handle, partition] : Open()) {
    if (&partition == reader_handle) return partition.file.c_str();
  }
  return nullptr;
}

int AskOpenPartitionCount() { return static_cast<int>(Open().size()); }

}  // namespace Kora::Facet::JT
