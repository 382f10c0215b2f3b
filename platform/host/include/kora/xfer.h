// The host's transfer of objects between parts, as far as the kernel side of a transfer uses it:
// the transfer data with its tag map and its per-transfer kernel record, and the preparation of
// dependent objects.
#pragma once

#include <kora/om.h>

#include <cstdint>
#include <vector>

// What a transfer keeps for the kernel: the part whose foreign-surface entities may have to
// travel, whether feature body references are prepared, the body and partition maps (each key
// mapped to itself while only recorded) and whether foreign-surface entities are still to be
// prepared.
struct OM_xfer_kernel_record_s {
  tag_t part = NULL_TAG;
  bool prepare_feature_refs = false;
  Kora::OM_int_map* body_map = nullptr;
  Kora::OM_int_map* partition_map = nullptr;
  uint8_t foreign_surfaces_pending = 0;
};

struct OM_xfer_data_s {
  // Old kernel tags to the new kernel tags that replace them (filled by the copy phase).
  Kora::OM_int_map* tag_map = nullptr;
  OM_xfer_kernel_record_s* kernel = nullptr;
  // Objects added to the transfer as dependents, in the order prepared, each once.
  std::vector<tag_t> dependents;
};

// The traversal state of the object walk (opaque to the kernel side).
struct OM_traverse_data_s;

// Adds an object to the transfer as a dependent of what is being transferred (once).
void XFER_prepare_dependent(OM_traverse_data_s* traversal, OM_xfer_data_s* xfer, tag_t object);

// Makes a transfer record with empty maps (tag map, body map, partition map) owned by no part,
// and deletes one with its maps.
void XFER_create_data(tag_t part, OM_xfer_data_s* xfer, OM_xfer_kernel_record_s* kernel);
void XFER_delete_data(OM_xfer_data_s* xfer);

// The kernel side of a transfer, registered by the library that owns the kernel data: called
// with XFER_KERNEL_COPY once the objects are prepared (it copies the recorded bodies and
// partitions and fills the tag map) and with XFER_KERNEL_RELEASE once they are fixed up in the
// receiving part (it lets go of source kernel data no object holds any more).
enum XFER_kernel_phase_t { XFER_KERNEL_COPY = 0, XFER_KERNEL_RELEASE = 1 };
using XFER_kernel_fn_t = void (*)(XFER_kernel_phase_t phase, OM_xfer_data_s* xfer);
// Answers the function registered before.
XFER_kernel_fn_t XFER_register_kernel_fn(XFER_kernel_fn_t fn);

// Moves the objects from their part into `to_part`. The transfer takes the objects given, the
// objects they own and the dependents their preparation adds (XFER_prepare_dependent); it calls
// prepare_for_transfer of each (in that order, dependents after the objects that added them),
// runs the kernel copy phase, moves every object into the receiving part, rewrites each
// kernel-tag attribute value the tag map holds to its copy, calls fixup_after_transfer of each
// and runs the kernel release phase. Objects already in `to_part` are left out. Raises
// PART_ERR_NOT_A_PART for a receiving tag that is no part. Answers the objects moved, in order.
std::vector<tag_t> XFER_transfer_objects(const std::vector<tag_t>& objects, tag_t to_part);
