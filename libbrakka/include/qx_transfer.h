// Transfer of kernel bodies between parts: the kernel bodies and partitions met while a transfer
// walks its objects are recorded, then copied so that the transfer's tag map leads each old
// kernel tag (body, partition, face, edge, group) to the tag that replaces it.
#pragma once

#include <brakka_export.h>

namespace Kora {
class OM_int_map;
}
struct OM_traverse_data_s;
struct OM_xfer_data_s;

// Records the body once (mapped to itself) and prepares the host objects it depends on; 0 is
// ignored.
BRAKKA_EXPORT void QX_prexfer_body_ki_tag(int body, OM_traverse_data_s* traversal, OM_xfer_data_s* xfer);
// Records the partition once (mapped to itself); 0 is ignored.
BRAKKA_EXPORT void QX_prexfer_partition_ki_tag(int partition, OM_traverse_data_s* traversal, OM_xfer_data_s* xfer);
// Copies every recorded body the tag map does not hold yet into a new partition per source
// partition.
BRAKKA_EXPORT void QX_copy_gemkor_bodies(Kora::OM_int_map* body_map, OM_xfer_data_s* xfer);
// Copies every recorded partition the tag map does not hold yet, with its bodies. A partition
// changed since its mark gets a new mark first; one that never had a mark is not copied, but
// its bodies are, as recorded bodies are.
BRAKKA_EXPORT void QX_copy_gemkor_partitions(Kora::OM_int_map* partition_map, OM_xfer_data_s* xfer);
