// Body reference data of the host's kernel data manager: a stored object keeping, for a body
// reference, the kernel body, its partition and the partition mark it was recorded at.
#pragma once

#include <kora/om.h>

#include <cstdint>

namespace Kora {

// The body and partition are kept as they were recorded and may name kernel entities of another
// session state; the partition mark must be one the session knows (or none).
class CM_BREF_DATA : public OM::StorableObject {
 public:
  CM_BREF_DATA(OM::ClassIdentifier class_id, void* argument) : OM::StorableObject(class_id, argument) {}

  int32_t body = 0;            // kernel tag
  int32_t partition = 0;       // kernel tag
  int32_t partition_mark = 0;  // kernel tag
  static OM::AttributeId bodyAttId, partitionAttId, partition_markAttId;
};

extern OM::ClassIdentifier CM_BREF_DATAClassId;

}  // namespace Kora

// A body reference record in the part, with the kernel tags given.
Kora::CM_BREF_DATA* CM_BREF_DATA_create(tag_t part, int body, int partition, int partition_mark);
// Records the state the reference now stands at (each value logged for undo first).
void CM_BREF_DATA_set(Kora::CM_BREF_DATA* data, int body, int partition, int partition_mark);
