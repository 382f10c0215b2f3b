// The host's transfer of objects between parts, as far as the kernel side of a transfer uses it:
// the transfer data with its tag map and its per-transfer kernel record, and the preparation of
// dependent objects.
#pragma once

#include <kora/om.h>

#include <cstdint>
#include <map>
#include <vector>

namespace Kora::Part {
class BaseXferAppData;
}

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
  // A copying transfer (XFER_copy_objects): each object copied to its copy, read through
  // OM_lookup_in_map; empty for a move.
  std::map<tag_t, tag_t> object_map;
  // What the caller of a copying transfer tells the objects it copies; may be null.
  Kora::Part::BaseXferAppData* app_data = nullptr;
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

// ---- Copying transfers ----------------------------------------------------------------------------
struct OM_traverse_data_s;

namespace Kora::Part {
// The application data of a copying transfer: what its caller asks of the objects copied.
// Callers derive their own data from it.
class BaseXferAppData {
 public:
  virtual ~BaseXferAppData() = default;
  // What the objects copied ask, in their traverse_on_xfer, of the references the copy walks; it
  // may clear `traverse` to keep the referenced object out of the copy.
  using TraversalHook = void (*)(OM::Object* object, const OM::AttributeId& attribute, OM::Object* referenced,
                                 OM_traverse_data_s* traversal, OM_xfer_data_s* xfer, bool* traverse);
  // Copies of groups keep only the members that were copied with them.
  bool prune_unmapped_members = false;
  // Copies keep the user-attribute source they were copied with.
  bool keep_attribute_sources = false;
  TraversalHook traversal_hook = nullptr;
};
}  // namespace Kora::Part

namespace Kora::OM {
// The hooks by which an object takes part in a copying transfer (found by GetInterfaceByName
// with kName). prepare_for_xfer runs on each object taken, before anything is copied (it may
// record kernel data to copy and add dependents to copy with it); traverse_on_xfer for each record reference of an object taken (the records attribute, the
// referenced object, the record's code), where `traverse` (true on entry) says whether the
// referenced object is copied too; fixup_xfered_object runs on each copy, in the receiving part,
// once every copy exists: its attributes name the copies (and the copied kernel data) by then,
// its records still name what the original's name (they are turned to the copies after every fix-up).
class IXferHooks {
 public:
  static constexpr const char* kName = "Kora::OM::IXferHooks";
  virtual void prepare_for_xfer(OM_traverse_data_s* traversal, OM_xfer_data_s* xfer) = 0;
  virtual void traverse_on_xfer(const AttributeId& attribute, Object* referenced, int record_code,
                                OM_traverse_data_s* traversal, OM_xfer_data_s* xfer, bool* traverse) = 0;
  virtual void fixup_xfered_object(Object* original, OM_xfer_data_s* xfer) = 0;

 protected:
  virtual ~IXferHooks() = default;
};
}  // namespace Kora::OM

// The copy the transfer made of the object; null when it made none.
Kora::OM::Object* OM_lookup_in_map(const OM_xfer_data_s* xfer, const Kora::OM::Object* original);

// Copies the objects into `to_part` and answers the copies, in the order taken. The copy takes the
// objects given, the objects they own and the entities their records refer to (a group's members),
// unless a traversal hook keeps one out, and the dependents their prepare_for_xfer adds
// (XFER_prepare_dependent); the kernel copy phase then copies the kernel data they recorded. Each
// copy's attributes and records are the original's with references to copied objects turned to
// their copies (others name what the original names) and kernel tags the tag map holds turned to
// the copied kernel data's; the originals keep their kernel data. Objects already in `to_part` are
// left out. PART_ERR_NOT_A_PART for a receiving tag that is no part.
std::vector<tag_t> XFER_copy_objects(const std::vector<tag_t>& objects, tag_t to_part,
                                     Kora::Part::BaseXferAppData* app_data);
// XFER_copy_objects where the receiving part already has its own equivalent of some objects of the
// source part (original -> equivalent; its work coordinate system): those are not copied, and
// the copies' attributes and records that name an original name its equivalent.
std::vector<tag_t> XFER_copy_objects_with_equivalents(const std::vector<tag_t>& objects, tag_t to_part,
                                                      Kora::Part::BaseXferAppData* app_data,
                                                      const std::map<tag_t, tag_t>& equivalents);
