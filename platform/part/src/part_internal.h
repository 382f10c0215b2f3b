// Internals shared by the sources of the part library.
#pragma once

#include <kora/om.h>
#include <kora/tag.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Kora::Part {

// Switches the kernel's error handler off for its scope, so kernel calls answer codes; switches it
// on again only if it was on.
class KernelCodesScope {
 public:
  KernelCodesScope();
  ~KernelCodesScope();
  KernelCodesScope(const KernelCodesScope&) = delete;
  KernelCodesScope& operator=(const KernelCodesScope&) = delete;

 private:
  bool was_enabled_;
};

// Makes `partition` the part's kernel partition (the part gets its kernel-data object if needed).
void AttachKernelPartition(tag_t part, int partition);

// Where a stored partition lies in a part file: the file (with its size when the piece was
// written or read, so that a file replaced since is noticed), the piece and its preamble.
struct StoredCopy {
  std::string file;
  uint64_t file_size = 0;
  uint64_t start = 0;
  uint64_t length = 0;
  uint32_t preamble[3] = {0, 0, 0};
};

// A stored partition of a part besides its main one (see <kora/part_partitions.h>).
struct PartitionInfo {
  int id = 0;
  int type = 0;
  int kernel_partition = 0;  // 0 while not loaded
  bool undo = false;         // an undo partition of the part (AddUndoPartition), not a stored one
  bool has_copy = false;
  StoredCopy copy;
};

// The part's stored and undo partitions in id order.
std::vector<PartitionInfo> ListPartitions(tag_t part);
// Enters a stored partition read from a part file (not loaded).
void AddStoredPartition(tag_t part, int id, int type, const StoredCopy& copy);
// Where the partition now lies in a part file; a loaded one is marked unchanged from here on.
void SetStoredCopy(tag_t part, int id, const StoredCopy& copy);
// The partition has been loaded into the kernel partition (marked unchanged from here on).
void SetLoaded(tag_t part, int id, int kernel_partition);

// An undo partition of the part (PART_PARTITION_TYPE_UNDO) read from a part file: a loaded record.
void AddUndoPartition(tag_t part, int id, int kernel_partition);
// Whether the kernel partition is recorded as a stored or undo partition of a part, other than as an
// undo partition of `part`.
bool IsRecordedPartitionBesidesUndoOf(tag_t part, int kernel_partition);
// Whether the kernel partition is the main partition of a loaded part.
bool IsMainPartitionOfAPart(int kernel_partition);

// ---- Undo partitions (part_undo_partitions.cpp) ----
// One undo partition as a save keeps it: the kernel partition and the part's bodies in it, in the
// partition's order.
struct UndoPartition {
  int partition = 0;
  std::vector<int> bodies;
};
// The undo partitions of the part, in the order its filed objects first refer to them: every kernel
// partition holding a body that a filed object of the part refers to (the body or an entity of it),
// except the main partitions of parts and the stored partitions (the part's own undo partitions are
// among its undo partitions).
std::vector<UndoPartition> UndoPartitionsOf(tag_t part);

// ---- Object names (part_names.cpp) ----
// The objects OM_file_objects files for the part, in the order it files them.
std::vector<tag_t> FiledObjects(tag_t part);
bool PartHasObjectNames(tag_t part);
// The names section of the part's filed objects (`filed` as FiledObjects answers them), in the order
// the names were given: u32 count, then per name u32 position among the filed objects (from 1),
// u32 byte length and the UTF-8 bytes. Empty when no filed object has a name.
std::vector<unsigned char> EncodeObjectNames(tag_t part, const std::vector<tag_t>& filed);
struct StoredName {
  uint32_t position = 0;
  std::string name;
};
// False for a damaged section.
bool DecodeObjectNames(const unsigned char* bytes, size_t size, std::vector<StoredName>* names);
// Names the objects read back (in filed order); false, naming nothing, when a position lies past them.
bool RestoreObjectNames(const std::vector<StoredName>& names, const std::vector<OM::Object*>& objects);

}  // namespace Kora::Part
