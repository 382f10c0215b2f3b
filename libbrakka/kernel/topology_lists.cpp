// Body topology lists: the kernel tag of a host solid entity (through the prototype for an
// occurrence), the host faces and edges of a body, and the containment test between bodies.
#include <entity/solid_topol.h>
#include <gemkor/qw_body.h>
#include <gemkor/qw_query_body.h>
#include <gemkor/qw_session.h>
#include <kernel/occurrences.h>
#include <kora/error.h>
#include <kora/occ.h>
#include <kora/om.h>
#include <kora/om_print.h>
#include <kora/part.h>
#include <kora/part_lwo.h>
#include <kora/sm.h>
#include <kora/tag.h>
#include <qx_queries.h>

#include <vector>

namespace {

using Kora::QX::KernelArrayGuard;

bool NoKernelBody(int kernel_tag) { return kernel_tag == 0 || kernel_tag == -1 || kernel_tag == -2; }

using KernelListFn = int (*)(int, int*, int**);
using MapFn = int (*)(tag_t, int, const int*, tag_t**);

void ListOfBody(tag_t body, int* count, tag_t** out, KernelListFn list, MapFn map) {
  *count = 0;
  if (out != nullptr) *out = nullptr;
  const int qg_body = QX_ask_ptag_of_qk_eid(body);
  if (NoKernelBody(qg_body)) return;
  if (out == nullptr) {
    Kora::QX::CheckKernel(list(qg_body, count, nullptr));
    return;
  }
  int n = 0;
  int* kernel = nullptr;
  Kora::QX::CheckKernel(list(qg_body, &n, &kernel));
  KernelArrayGuard guard(kernel);
  *count = map(body, n, kernel, out);
}

}  // namespace

int QX_ask_ptag_of_qk_eid(tag_t entity) {
  Kora::OM::Object* object = nullptr;
  if (Kora::QX::IsOccurrence(entity)) {
    // The occurrence is read through its prototype; once everything its part's occurrences are
    // made from is loaded, stale occurrences of replaced parts are made again first.
    const tag_t part = PART_ask_part_of_object(entity);
    if (PART_all_occable_data_loaded(part)) PART_recreate_lwos(part);
    object = TAG_ask_pointer_of_tag(OCC_ask_prototype_of_occ(entity));
    if (object == nullptr || OM_is_stub(object)) return 0;
  } else {
    object = TAG_ask_pointer_of_tag(entity);
  }
  const bool is_topol = object != nullptr && Kora::OM::IsSubClass(object->askClassId(), Kora::Solid::TopolClassId);
  if (!is_topol) {
    if (MACH__checking_level > 0) {
      OM_error_print_object_in_full(object);
      ERROR_internal(__FILE__, __LINE__, "expecting a solid entity, or an occurrence of one, %u isn't one", entity);
    }
    return 0;
  }
  return static_cast<Kora::Solid::Topol*>(object)->GetGemkorTag();
}

void QX_body_ask_faces_sm(tag_t body, int* count, tag_t** faces) {
  ListOfBody(body, count, faces, QW_BODY_ask_faces, QX__get_eids_sm);
}

void QX_body_ask_edges_sm(tag_t body, int* count, tag_t** edges) {
  ListOfBody(body, count, edges, QW_BODY_ask_edges, QX__get_eids_sm);
}

void QX_body_ask_faces_no_checking_sm(tag_t body, int* count, tag_t** faces) {
  ListOfBody(body, count, faces, QW_BODY_ask_faces, QX__get_eids_no_checking_sm);
}

bool QX_body_contains_bodies(tag_t target, int n_tools, const tag_t* tools) {
  const int qg_target_body = QX_ask_ptag_of_qk_eid(target);
  std::vector<int> qg_tools;
  for (int i = 0; i < n_tools; ++i) qg_tools.push_back(QX_ask_ptag_of_qk_eid(tools[i]));
  if (MACH__checking_level > 0) {
    if (qg_target_body == QW_ENTITY_null) {
      ERROR_assertion_failed(__FILE__, __LINE__, "qg_target_body != QW_ENTITY_null");
    }
    if (n_tools <= 0) ERROR_assertion_failed(__FILE__, __LINE__, "num_tool_bodies > 0");
  }
  try {
    QW_TOPOL_clash_o_s options;
    int n_clashes = 0;
    QW_TOPOL_clash_s* clashes = nullptr;
    Kora::QX::CheckKernel(
        QW_TOPOL_clash(qg_target_body, n_tools, qg_tools.data(), nullptr, &options, &n_clashes, &clashes));
    KernelArrayGuard guard(clashes);
    return n_clashes > 0 && clashes[0].type == QW_CLASH_a_contains_b_c;
  } catch (const Kora::Error::Exception& error) {
    // A kernel failure answers "no"; internal errors and failed assertions go on.
    if (error.ShouldRethrow()) throw;
    Kora::Error::Severe severe = Kora::Error::Severe::Convert(error);
    severe.AddSourcePlace(__FILE__, __LINE__);
    severe.Report();
    return false;
  }
}
