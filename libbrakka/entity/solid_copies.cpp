// The host's body copies get their promoted bodies here: a kernel copy of the prototype's body in
// the target part's kernel partition, entered as a promoted solid body of that part (or given to the
// promoted body that copied the prototype before, whose faces and edges that copied elements the
// prototype still has stay), with the prototype's faces and edges paired with their copies in the
// kernel's order. A kernel body no promoted body holds any more is deleted after
// a mark of its partition that the host's undo goes back to, so that copies never pile up and undo
// still finds them.
#include <es_solid_create.h>
#include <es_solids.h>
#include <gemkor/qw_body.h>
#include <gemkor/gemkor.h>
#include <gemkor/qw_query_ki.h>
#include <kora/context.h>
#include <kora/copy_body.h>
#include <kora/error.h>
#include <kora/om.h>
#include <kora/part_files.h>
#include <kora/undo_qg_kernel.h>
#include <qx_table.h>

#include <vector>

namespace {

std::vector<int> KernelList(QW_ERROR_code_t (*ask)(int, int*, int**), int body) {
  int count = 0;
  int* tags = nullptr;
  if (const QW_ERROR_code_t code = ask(body, &count, &tags); code != 0) {
    ERROR_raise(__FILE__, __LINE__, 820000 + code, "Topology of kernel body %d", body);
  }
  std::vector<int> out(tags, tags + count);
  QW_MEMORY_free(tags);
  return out;
}

bool KernelLives(int entity) {
  QW_LOGICAL_t is = QW_LOGICAL_false;
  return entity != 0 && QW_ENTITY_is(entity, &is) == 0 && is == QW_LOGICAL_true;
}

// Deletes a kernel body that is no longer the copy of anything (the caller marked its partition
// for undo first).
void DeleteKernelBody(int body) {
  if (KernelLives(body)) QW_ENTITY_delete(1, &body);
}

unsigned int HostOf(int kernel_tag) {
  unsigned int host = 0;
  qxlook(&kernel_tag, &host);
  return host;
}

// The prototype's elements (kernel list `base`) paired with the copy's (`copied`), position by
// position; each copied element is owned by the promoted body so that it goes with it.
std::vector<COPY_BODY_ref_pair_s> Pair(const std::vector<int>& base, const std::vector<int>& copied,
                                       Kora::OM::Object* body) {
  std::vector<COPY_BODY_ref_pair_s> pairs;
  for (size_t i = 0; i < base.size() && i < copied.size(); ++i) {
    const unsigned int promoted = HostOf(copied[i]);
    if (Kora::OM::Object* element = promoted != 0 ? TAG_ask_pointer_of_tag(promoted) : nullptr) {
      if (OM_ask_owner(element) == nullptr) OM_set_object_owner(element, body);
    }
    pairs.push_back({HostOf(base[i]), promoted});
  }
  return pairs;
}

// The kernel body of `into` is deleted through the partition's undo mark made before the copy, so
// that an undo of the step takes the new copy back and brings the old one back.
COPY_BODY_copied_body_s CopyPrototypeBody(tag_t prototype, tag_t target_part, tag_t into,
                                          const std::vector<COPY_BODY_ref_pair_s>& kept) {
  const int base = ES_solid_ask_gemkor_tag(prototype);
  const int replaced = into != NULL_TAG ? ES_solid_ask_gemkor_tag(into) : 0;
  int copy = 0;
  {
    Kora::Part::KernelPartitionScope scope(target_part);
    if (into != NULL_TAG) {
      if (const int code = UNDO_QG_mark_partition(PART_ask_kernel_partition(target_part)); code != 0) {
        ERROR_raise(__FILE__, __LINE__, 820000 + code, "Kernel partition of part %u", target_part);
      }
    }
    int ifail = 0;
    KI_copyen(&base, &copy, &ifail);
    if (ifail != 0) ERROR_raise(__FILE__, __LINE__, 820000 + ifail, "Kernel body %d of body %u", base, prototype);
  }
  const std::vector<int> base_faces = KernelList(QW_BODY_ask_faces, base);
  const std::vector<int> faces = KernelList(QW_BODY_ask_faces, copy);
  if (faces.size() != base_faces.size()) {
    ERROR_raise(__FILE__, __LINE__, ES_ERR_NOT_GEMKOR_ENTITY, "Copy %d of kernel body %d has other faces", copy, base);
  }
  // The solid entities are made in the work part: the target part is the work part meanwhile.
  const tag_t work = CONTEXT_ask_work_part();
  if (work != target_part) CONTEXT_set_work_part_quiet(target_part);
  COPY_BODY_copied_body_s out;
  try {
    unsigned int body = into;
    if (into == NULL_TAG) {
      ES_create_copied_solids(copy, static_cast<int>(faces.size()), faces.data(), base_faces.data(), prototype, true,
                              &body);
    } else {
      std::vector<unsigned int> kept_bases;
      std::vector<unsigned int> kept_copies;
      for (const COPY_BODY_ref_pair_s& pair : kept) {
        kept_bases.push_back(pair.prototype);
        kept_copies.push_back(pair.promoted);
      }
      ES_recopy_promoted_solid(into, copy, static_cast<int>(faces.size()), faces.data(), base_faces.data(), prototype,
                               static_cast<int>(kept.size()), kept_bases.data(), kept_copies.data());
    }
    out.promoted = body;
    Kora::OM::Object* held = TAG_ask_pointer_of_tag(body);
    out.faces = Pair(base_faces, faces, held);
    out.edges = Pair(KernelList(QW_BODY_ask_edges, base), KernelList(QW_BODY_ask_edges, copy), held);
  } catch (...) {
    if (work != target_part) CONTEXT_set_work_part_quiet(work);
    throw;
  }
  if (work != target_part) CONTEXT_set_work_part_quiet(work);
  DeleteKernelBody(replaced);
  return out;
}

// A promoted body about to go takes its kernel body with it, in a way undo brings back.
void DiscardPromotedBody(tag_t promoted) {
  const int kernel = ES_solid_ask_gemkor_tag(promoted);
  int partition = 0;
  if (!KernelLives(kernel) || QW_ENTITY_ask_partition(kernel, &partition) != 0) return;
  if (UNDO_QG_mark_partition(partition) == 0) DeleteKernelBody(kernel);
}

int KernelBodyOf(tag_t body) { return ES_solid_ask_gemkor_tag(body); }

struct CopierRegistrar {
  CopierRegistrar() {
    COPY_BODY_register_copier_fn(CopyPrototypeBody);
    COPY_BODY_register_kernel_body_fn(KernelBodyOf);
    COPY_BODY_register_discard_fn(DiscardPromotedBody);
  }
} g_copier_registrar;

}  // namespace
