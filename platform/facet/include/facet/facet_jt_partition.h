// The facet library's JT partitions: the open JT file of one part that a JT reader module reads
// from. A partition is opened for a read and closed after it; its reader handle is what the
// module is given.
#pragma once

#include <kora/tag.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kora::Part {
class IForeignInformation;
}

namespace Kora::Facet::JT {

struct PartitionOperations {
  // Opens the part's partition of the JT file; answers its handle (never 0).
  unsigned (*open)(tag_t part, const char* jt_file, Kora::Part::IForeignInformation* info);
  void (*close)(unsigned partition);
  // What the reader module reads from; null for a handle that is not open.
  void* (*reader_handle)(unsigned partition);
  // The JT file the partition reads ("" for a handle that is not open): the file it was opened for,
  // or the local copy of a JT file data management holds.
  const char* (*file_name)(unsigned partition);
  // Forgets whatever the library keeps of the part's partitions of the file.
  void (*forget)(tag_t part, const char* jt_file);
};

const PartitionOperations* GetPartitionOperations();
// The part a reader handle's partition was opened for (NULL_TAG for a null handle).
tag_t AskPartOfReaderHandle(const void* reader_handle);

// The facet library's own reader of a JT file's facets (its JT interop), opened on a partition.
class InteropReader {
 public:
  explicit InteropReader(unsigned partition) : partition_(partition) {}
  // The length unit the file is read in when it gives none, by name.
  void SetUnitName(const char* name) { unit_name_ = name != nullptr ? name : ""; }
  void SetOptions(uint32_t flags) { flags_ = flags; }
  // Reads the file's facet bodies into the part, one facet model each, in file order (those that
  // stand for precise bodies not stand-alone); `no_units` says the file gave no units. False, and
  // nothing made, for a partition that is not open or a file that cannot be read. With the part
  // flag false the part takes the bodies of the file's top level only: those of the file's
  // sub-component nodes are the components' own.
  bool Read(tag_t part, bool part_flag, std::vector<tag_t>* bodies, bool* no_units);
  // Ends the read; a finished reader reads nothing more.
  void Finish() { finished_ = true; }
  const std::string& UnitName() const { return unit_name_; }

 private:
  unsigned partition_ = 0;
  std::string unit_name_;
  uint32_t flags_ = 0;
  bool finished_ = false;
};

struct InteropOperations {
  std::shared_ptr<InteropReader> (*open_reader)(unsigned partition);
};

// The JT interop operations; null while the library's JT interop is off.
const InteropOperations* GetInteropOperations();
// Whether the library reads JT facets itself. Off as the library starts; the host switches it.
bool FACET_JT_support_jt_interop();
void FACET_JT_set_jt_interop(bool on);

// The JT file a reader module handed the reader handle reads (file_name of its partition); null for
// a handle of no open partition.
const char* FileOfReaderHandle(const void* reader_handle);

// How many partitions are open now (tests check that a read leaves none open).
int AskOpenPartitionCount();

}  // namespace Kora::Facet::JT
