// The facet library's JT partitions: the open JT file of one part that a JT reader module reads
// from. A partition is opened for a read and closed after it; its reader handle is what the
// module is given.
#pragma once

#include <kora/tag.h>

#include <string>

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
  // The JT file of the partition ("" for a handle that is not open).
  const char* (*file_name)(unsigned partition);
  // Forgets whatever the library keeps of the part's partitions of the file.
  void (*forget)(tag_t part, const char* jt_file);
};

const PartitionOperations* GetPartitionOperations();

// How many partitions are open now (tests check that a read leaves none open).
int AskOpenPartitionCount();

}  // namespace Kora::Facet::JT
