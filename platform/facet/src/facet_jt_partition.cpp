// The facet library's JT partitions: a table of open partitions by handle, each the part and the
// JT file it was opened for.
#include <facet/facet_jt_partition.h>
#include <facet/facet_jt_test_file.h>

#include <map>

namespace Kora::Facet::JT {

namespace {

struct Partition {
  tag_t part = NULL_TAG;
  std::string file;
};

std::map<unsigned, Partition>& Open() {
  static std::map<unsigned, Partition> open;
  return open;
}

unsigned OpenPartition(tag_t part, const char* jt_file, Kora::Part::IForeignInformation* /*info*/) {
  static unsigned next = 0;
  const unsigned handle = ++next;
  Open()[handle] = Partition{part, jt_file != nullptr ? jt_file : ""};
  return handle;
}

void ClosePartition(unsigned partition) { Open().erase(partition); }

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
    it = it->second.part == part && it->second.file == file ? Open().erase(it) : std::next(it);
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

const InteropOperations* GetInteropOperations() { return InteropOn() ? &kInterop : nullptr; }
bool FACET_JT_support_jt_interop() { return InteropOn(); }
void FACET_JT_set_jt_interop(bool on) { InteropOn() = on; }

bool InteropReader::Read(tag_t part, bool /*part_flag*/, std::vector<tag_t>* bodies, bool* no_units) {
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
  *bodies = MakeTestFacetModels(part, statements);
  return true;
}

int AskOpenPartitionCount() { return static_cast<int>(Open().size()); }

}  // namespace Kora::Facet::JT
