// Deferred loading of kernel bodies: stored references of host objects to kernel entities (body
// id, node id, node type), the per-part loading data that collects them until their bodies are
// loaded, their write-back into kernel tags, and the body ids stored on kernel bodies.
#pragma once

#include <brakka_export.h>
#include <kora/om.h>

#include <cstdint>
#include <span>

namespace Kora {

namespace Solid {
class Body;
}

// The references to one stored body: entry i is (node id, node type, referencing object, offset
// of the kernel-tag attribute in that object).
class BRAKKA_EXPORT QGLOAD_table : public OM::MethodicObject {
 public:
  QGLOAD_table(OM::ClassIdentifier class_id, void* argument) : OM::MethodicObject(class_id, argument) {}

  static constexpr int kRequiredByRef = 1;
  static constexpr int kCMConversionDone = 2;
  static constexpr int kResolvedByIdenIdx = 4;

  int GetNodeIds(int i) const { return node_ids.Get(i); }
  int GetNodeTypes(int i) const { return node_types.Get(i); }
  int GetRefOffsets(int i) const { return ref_offsets.Get(i); }
  OM::Object* GetRefPointers(int i) const { return ref_ptrs.Get(i); }
  int GetNodeIdsCount() const { return node_ids.Length(); }
  int GetNodeTypesCount() const { return node_types.Length(); }
  int GetRefOffsetsCount() const { return ref_offsets.Length(); }
  int GetRefPointersCount() const { return ref_ptrs.Length(); }
  // The whole arrays (GetNodeIdsCount elements and so on; the entries in use are the first
  // GetLengthUsed); empty when an array does not exist. Valid until the array changes.
  std::span<const int32_t> GetNodeIdsRange() const { return Range(node_ids); }
  std::span<const int16_t> GetNodeTypesRange() const { return Range(node_types); }
  std::span<const int32_t> GetRefOffsetsRange() const { return Range(ref_offsets); }
  std::span<OM::Object* const> GetRefPtrsRange() const { return Range(ref_ptrs); }
  int GetBodyId() const { return body_id; }
  int GetQGTag() const { return qg_tag; }
  tag_t GetSolidBody() const { return m_solidBody; }
  void SetSolidBody(tag_t body);
  int GetFlags() const { return flags; }
  void SetFlags(int value);
  int GetLengthUsed() const { return length_used; }
  int GetLengthProcessed() const { return length_processed; }
  void SetLengthProcessed(int value);
  bool HasOldStyleBodyId() const { return old_style_body_id != 0; }
  bool IsRequiredByRefFlagSet() const { return (flags & kRequiredByRef) != 0; }
  bool IsCMConversionDoneFlagSet() const { return (flags & kCMConversionDone) != 0; }
  bool IsQGRefResolutionMethodBasedOnIdenIdxFlagSet() const { return (flags & kResolvedByIdenIdx) != 0; }
  // Copies the pairs of a non-empty map into the table's replacement map of group node ids.
  void SetReplacementGroupNodeIds(const OM_int_map* map);

  OM::IntVla node_ids;
  OM::ShortVla node_types;
  OM::PointerVla ref_ptrs;
  OM::IntVla ref_offsets;
  OM::Object* m_replacementNodeIds = nullptr;
  int32_t body_id = 0;
  int32_t qg_tag = 0;
  int32_t flags = 0;
  int32_t length_used = 0;
  int32_t length_processed = 0;
  tag_t m_solidBody = NULL_TAG;
  uint8_t old_style_body_id = 0;

  static OM::AttributeId node_idsAttId, node_typesAttId, ref_ptrsAttId, ref_offsetsAttId, m_replacementNodeIdsAttId,
      body_idAttId, qg_tagAttId, flagsAttId, length_usedAttId, length_processedAttId, m_solidBodyAttId,
      old_style_body_idAttId;

 private:
  template <class T>
  static std::span<const T> Range(const OM::TypedVla<T>& array) {
    return array.Length() == 0 ? std::span<const T>() : std::span<const T>(array.Data(), array.Length());
  }
};

// The loading data of one part: its tables by body id, and by established solid body.
class BRAKKA_EXPORT QGLOAD_data : public OM::MethodicObject {
 public:
  QGLOAD_data(OM::ClassIdentifier class_id, void* argument) : OM::MethodicObject(class_id, argument) {}
  static constexpr int kFixupRequired = 1;

  int GetFlags() const { return flags; }
  OM::HashSet* GetEstablishedTableSet() const { return static_cast<OM::HashSet*>(m_establishedTableSet); }
  int GetQWLoadPartition() const { return qw_load_partition; }
  OM::HashSet* ask_set() const { return static_cast<OM::HashSet*>(set); }

  OM::Object* set = nullptr;
  OM::Object* m_establishedTableSet = nullptr;
  int32_t flags = 0;
  int32_t qw_load_partition = 0;
  static OM::AttributeId setAttId, m_establishedTableSetAttId, flagsAttId, qw_load_partitionAttId;
};

extern BRAKKA_EXPORT OM::ClassIdentifier QGLOAD_tableClassId;
extern BRAKKA_EXPORT OM::ClassIdentifier QGLOAD_dataClassId;

}  // namespace Kora

// The kernel-tag value of a reference whose body is not loaded yet (-200 also counts as such).
constexpr int QGLOAD_UNLOADED_TAG = -2;
constexpr int QGLOAD_UNLOADED_TAG_OLD = -200;
// The kernel-tag value of a reference to a face the kernel deleted.
constexpr int QGLOAD_DELETED_TAG = -1;
constexpr int QGLOAD_ERR_BAD_KI_TAG = 830001;

// Module start: the "body_id" definition, the filing functions and checker of kernel-tag
// attributes; answers the registration of the trace token "QGLOAD_DEBUG" (1 when this call
// registered it, 0 when it was registered already).
BRAKKA_EXTERN_C int QGLOAD_init_module();

BRAKKA_EXPORT Kora::QGLOAD_data* QGLOAD_create_table_set();
BRAKKA_EXPORT void QGLOAD_delete_data(Kora::QGLOAD_data* data);
BRAKKA_EXPORT int QGLOAD_ask_body_count(const Kora::QGLOAD_data* data);
BRAKKA_EXPORT int QGLOAD_ask_ki_tag_of_body_id(const Kora::QGLOAD_data* data, int body_id);
BRAKKA_EXTERN_C bool QGLOAD_ask_tag_loaded(int tag);
BRAKKA_EXPORT bool QGLOAD_body_id_is_required(const Kora::QGLOAD_data* data, int body_id);
BRAKKA_EXPORT bool QGLOAD_contains_data_for_bodyid(const Kora::QGLOAD_data* data, int body_id);
BRAKKA_EXPORT bool QGLOAD_contains_data_for_established_body(const Kora::QGLOAD_data* data,
                                                             const Kora::Solid::Body* body);
BRAKKA_EXPORT bool QGLOAD_has_referenced_solids(const Kora::QGLOAD_data* data);
BRAKKA_EXPORT bool QGLOAD_fixup_required(const Kora::QGLOAD_data* data);
using QGLOAD_body_fn_t = void (*)(int kernel_body, void* context);
BRAKKA_EXPORT void QGLOAD_for_all_bodies(const Kora::QGLOAD_data* data, QGLOAD_body_fn_t fn, void* context);
BRAKKA_EXPORT void QGLOAD_for_all_established_bodies(const Kora::QGLOAD_data* data, QGLOAD_body_fn_t fn, void* context);
BRAKKA_EXPORT Kora::Solid::Body* QGLOAD_get_body(const Kora::QGLOAD_data* data, int body_id);
BRAKKA_EXPORT bool QGLOAD_get_identifier_for_entity(const Kora::QGLOAD_data* data, const Kora::Solid::Body* body,
                                                    const Kora::OM::Object* sub_body, int* node_id);
BRAKKA_EXPORT void QGLOAD_set_body_loaded(Kora::QGLOAD_data* data, int body_id, int kernel_tag);
// The bodies of a kernel assembly's instances are the loaded bodies of their tables: instance i
// (from 1) is body id i in `old_style`, otherwise the body's stored body id.
BRAKKA_EXPORT void QGLOAD_establish_from_assy(Kora::QGLOAD_data* data, int assembly, bool old_style);
BRAKKA_EXPORT Kora::QGLOAD_table* QGLOAD_establish_table_for_body(Kora::QGLOAD_data* data, Kora::Solid::Body* body,
                                                                  int n_faces, Kora::OM::Object* const* faces,
                                                                  int n_edges, Kora::OM::Object* const* edges);
// The write-backs run on the host's logical main thread only (an internal error elsewhere).
BRAKKA_EXPORT void QGLOAD_resolve_gemkor_references_for_body(Kora::QGLOAD_data* data, Kora::Solid::Body* body,
                                                             int kernel_tag);
BRAKKA_EXPORT void QGLOAD_set_established_body_unloaded(Kora::QGLOAD_data* data, Kora::Solid::Body* body);
// Writes back every table; with `delete_unused` the kernel attributes no longer needed go too.
BRAKKA_EXPORT void QGLOAD_write_back_tags(Kora::QGLOAD_data* data, bool delete_unused, int argument);

BRAKKA_EXTERN_C int QGLOAD_get_body_id(int kernel_body);
BRAKKA_EXTERN_C int QGLOAD_create_body_id_attribute(int ignored, int kernel_body, int body_id);

// The loading data that references read into a part are collected in (made on first need), and
// whether the part has some.
BRAKKA_EXPORT Kora::QGLOAD_data* QGLOAD_ask_data_of_part(tag_t part, bool create);
