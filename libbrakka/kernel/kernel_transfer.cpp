// The kernel side of transferring objects between parts: recording the kernel bodies and
// partitions met while the objects are walked (with the host objects they depend on), and
// copying them so that the transfer's tag map leads every old kernel tag to its copy.
#include <gemkor/gemkor.h>
#include <gemkor/qw_group.h>
#include <kora/bref.h>
#include <kora/error.h>
#include <kora/part_structure.h>
#include <kora/undo_qg_kernel.h>
#include <kora/xfer.h>
#include <qx_transfer.h>

#include <vector>

namespace {

constexpr int kClassBody = 5006;
constexpr int kClassForeignSurface = 4011;
constexpr int kForeignSurfaceEntityType = 67;

std::vector<int> KernelList(QW_ERROR_code_t (*ask)(int, int*, int**), int entity) {
  int n = 0;
  int* tags = nullptr;
  if (int code = ask(entity, &n, &tags); code != 0) {
    ERROR_raise(__FILE__, __LINE__, 820000 + code, "Gemkor ifail %d listing the topology of %d", code, entity);
  }
  std::vector<int> out(tags, tags + n);
  QW_MEMORY_free(tags);
  return out;
}

bool HasForeignSurface(int face) {
  int surf = 0;
  int surf_class = 0;
  return QW_FACE_ask_surf(face, &surf) == 0 && surf != 0 && QW_ENTITY_ask_class(surf, &surf_class) == 0 &&
         surf_class == kClassForeignSurface;
}

// A body made by a feature travels with the feature's body references: its top references and
// every reference below each of them.
void PrepareFeatureReferences(int body, OM_traverse_data_s* traversal, OM_xfer_data_s* xfer) {
  if (!xfer->kernel->prepare_feature_refs) return;
  const tag_t bref = BREF_ask_bref_of_target(body);
  if (bref == NULL_TAG) return;
  for (tag_t top : BREF_ask_top_brefs(BREF_ask_root_feature(bref))) {
    XFER_prepare_dependent(traversal, xfer, top);
    for (tag_t below : BREF_ask_all_brefs_of_bref(top)) XFER_prepare_dependent(traversal, xfer, below);
  }
}

// The foreign-surface entities of the part travel once some body of the transfer uses foreign
// geometry; a part without them needs no further test.
void PrepareForeignSurfaces(int body, OM_traverse_data_s* traversal, OM_xfer_data_s* xfer) {
  OM_xfer_kernel_record_s* record = xfer->kernel;
  if (record->foreign_surfaces_pending == 0) return;
  const std::vector<tag_t> entities = PART_ask_entities_of_type(record->part, kForeignSurfaceEntityType);
  if (entities.empty()) {
    record->foreign_surfaces_pending = 0;
    return;
  }
  for (int face : KernelList(QW_BODY_ask_faces, body)) {
    if (!HasForeignSurface(face)) continue;
    record->foreign_surfaces_pending = 0;
    for (tag_t entity : entities) XFER_prepare_dependent(traversal, xfer, entity);
    return;
  }
}

void MapPairwise(Kora::OM_int_map* tag_map, const std::vector<int>& old_tags, const std::vector<int>& new_tags) {
  if (old_tags.size() != new_tags.size()) {
    ERROR_internal(__FILE__, __LINE__, "%d != %d - copyen seems to have failed!!!", static_cast<int>(old_tags.size()),
                   static_cast<int>(new_tags.size()));
  }
  for (size_t i = 0; i < old_tags.size(); ++i) tag_map->Insert(old_tags[i], new_tags[i]);
}

// The body, its edges, faces and groups, to those of the copy in the kernel's order.
void MapBody(Kora::OM_int_map* tag_map, int body, int copy) {
  tag_map->Insert(body, copy);
  MapPairwise(tag_map, KernelList(QW_BODY_ask_edges, body), KernelList(QW_BODY_ask_edges, copy));
  MapPairwise(tag_map, KernelList(QW_BODY_ask_faces, body), KernelList(QW_BODY_ask_faces, copy));
  MapPairwise(tag_map, KernelList(QW_PART_ask_groups, body), KernelList(QW_PART_ask_groups, copy));
}

void RaiseKernel(int code, const char* call) {
  ERROR_raise(__FILE__, __LINE__, 820000 + code, "Gemkor ifail %d from %s", code, call);
}

// Answers true to stop the walk (never: failures raise).
bool CopyBody(int body, OM_xfer_data_s* xfer) {
  Kora::OM_int_map* tag_map = xfer->tag_map;
  int ignored = 0;
  if (tag_map->Lookup(body, &ignored)) return false;
  int copy = 0;
  if (int code = QW_ENTITY_copy(body, &copy); code != 0) RaiseKernel(code, "QW_ENTITY_copy");
  int partition = 0;
  if (int code = QW_ENTITY_ask_partition(body, &partition); code != 0) RaiseKernel(code, "QW_ENTITY_ask_partition");
  int new_partition = 0;
  if (!tag_map->Lookup(partition, &new_partition)) {
    if (int code = UNDO_QG_create_partition(&new_partition); code != 0) RaiseKernel(code, "UNDO_QG_create_partition");
    tag_map->Insert(partition, new_partition);
  }
  if (int code = QW_BODY_change_partition(copy, new_partition); code != 0) {
    RaiseKernel(code, "QW_BODY_change_partition");
  }
  MapBody(tag_map, body, copy);
  return false;
}

int MarkCount(int partition) {
  int n = 0;
  int* marks = nullptr;
  if (int code = QW_PARTITION_ask_pmarks(partition, &n, &marks); code != 0) {
    RaiseKernel(code, "QW_PARTITION_ask_pmarks");
  }
  QW_MEMORY_free(marks);
  return n;
}

bool CopyPartition(int partition, OM_xfer_data_s* xfer) {
  Kora::OM_int_map* tag_map = xfer->tag_map;
  int copy = 0;
  if (!tag_map->Lookup(partition, &copy)) {
    int pmark = 0;
    QW_LOGICAL_t at_mark = QW_LOGICAL_false;
    if (int code = QW_PARTITION_ask_pmark(partition, &pmark, &at_mark); code != 0) {
      RaiseKernel(code, "QW_PARTITION_ask_pmark");
    }
    if (!at_mark) {
      if (MarkCount(partition) == 0) {
        // A partition that never had a mark is not copied. Its bodies still travel, each copied as
        // a recorded body is, into one new partition that the old one maps to, so that the
        // receiving part holds no tag of the source part.
        for (int body : KernelList(QW_PARTITION_ask_bodies, partition)) CopyBody(body, xfer);
        return false;
      }
      // A partition that changed since its mark gets a mark of its present state first.
      int new_mark = 0;
      if (int code = QW_PARTITION_make_pmark(partition, &new_mark); code != 0) {
        RaiseKernel(code, "QW_PARTITION_make_pmark");
      }
    }
    if (int code = UNDO_QG_copy_partition(partition, &copy); code != 0) RaiseKernel(code, "UNDO_QG_copy_partition");
    tag_map->Insert(partition, copy);
  }
  const std::vector<int> bodies = KernelList(QW_PARTITION_ask_bodies, partition);
  const std::vector<int> copies = KernelList(QW_PARTITION_ask_bodies, copy);
  if (MACH__checking_level > 0 && copies.size() != bodies.size()) {
    ERROR_assertion_failed(__FILE__, __LINE__, "n_copied_bodies == n_bodies");
  }
  for (size_t i = 0; i < bodies.size() && i < copies.size(); ++i) MapBody(tag_map, bodies[i], copies[i]);
  return false;
}

// Applies the function to every entry of the map in key order; true when it stopped the walk.
bool ApplyToKeys(const Kora::OM_int_map* map, bool (*fn)(int, OM_xfer_data_s*), OM_xfer_data_s* xfer) {
  std::vector<int> keys;
  std::vector<int> values;
  map->AskKeysAndValues(&keys, &values);
  for (int key : keys) {
    if (fn(key, xfer)) return true;
  }
  return false;
}

}  // namespace

void QX_prexfer_body_ki_tag(int body, OM_traverse_data_s* traversal, OM_xfer_data_s* xfer) {
  if (body == 0) return;
  if (MACH__checking_level > 0) {
    int body_class = 0;
    QW_ENTITY_ask_class(body, &body_class);
    if (body_class != kClassBody) {
      ERROR_internal(__FILE__, __LINE__, "Non-body %d of type %d passed to QX_prexfer_body_ki_tag", body, body_class);
    }
  }
  Kora::OM_int_map* bodies = xfer->kernel->body_map;
  int ignored = 0;
  if (bodies->Lookup(body, &ignored)) return;
  bodies->Insert(body, body);
  PrepareFeatureReferences(body, traversal, xfer);
  PrepareForeignSurfaces(body, traversal, xfer);
}

void QX_prexfer_partition_ki_tag(int partition, OM_traverse_data_s* traversal, OM_xfer_data_s* xfer) {
  (void)traversal;
  if (partition == 0) return;
  Kora::OM_int_map* partitions = xfer->kernel->partition_map;
  int ignored = 0;
  if (!partitions->Lookup(partition, &ignored)) partitions->Insert(partition, partition);
}

void QX_copy_gemkor_bodies(Kora::OM_int_map* body_map, OM_xfer_data_s* xfer) {
  if (ApplyToKeys(body_map, CopyBody, xfer)) ERROR_internal(__FILE__, __LINE__, "copy_gemkor_body returned true");
}

void QX_copy_gemkor_partitions(Kora::OM_int_map* partition_map, OM_xfer_data_s* xfer) {
  if (ApplyToKeys(partition_map, CopyPartition, xfer)) {
    ERROR_internal(__FILE__, __LINE__, "copy_gemkor_partition returned true");
  }
}
