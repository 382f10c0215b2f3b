// Clash of host solid bodies: the yes-or-no test on placed copies inside an undo mark, and the
// legacy routine that answers the clashing pairs (older interface) or makes the common volume
// of two bodies as new host solids (simple interference).
#include <es_density.h>
#include <es_solid_create.h>
#include <es_solids.h>
#include <gemkor/gemkor.h>
#include <gemkor/ki.h>
#include <gemkor/qw_clash.h>
#include <gemkor_session.h>
#include <kernel/diagnostic_dumps.h>
#include <kernel/occurrences.h>
#include <kora/change_part.h>
#include <kora/cm_qk_bodies.h>
#include <kora/context.h>
#include <kora/error.h>
#include <kora/kernel_highlight.h>
#include <kora/legacy_commons.h>
#include <kora/local_ops.h>
#include <kora/modl_debug.h>
#include <kora/occ.h>
#include <kora/part_files.h>
#include <kora/qk_body_strip.h>
#include <kora/rdebug.h>
#include <kora/rm_object_display.h>
#include <kora/solid_parameter.h>
#include <kora/toler.h>
#include <kora/undo.h>
#include <kora/undo_qg.h>
#include <kora/undo_qg_kernel.h>
#include <kora/view_display.h>
#include <qx_clash.h>
#include <qx_occurrences.h>
#include <qxerr.h>

#include <exception>
#include <memory>
#include <vector>

namespace {

constexpr int kMarkError = 420001;

using Kora::QX::KernelEntityGuard;

// Restores the current partition and takes the model back to the mark on every path.
class ClashMark {
 public:
  ClashMark() : partition_(UNDO_QG_ask_current_partition()) {
    int status = 0;
    mark_ = UNDO_QK_set_mark(UNDO_QK_visible, nullptr, &status);
    if (status != 0 || mark_ == 0) ERROR_severe(__FILE__, __LINE__, kMarkError, "Failed to set UNDO mark");
    UNDO_QG_set_current_partition(UNDO_QG_ask_default_partition());
  }
  ClashMark(const ClashMark&) = delete;
  ClashMark& operator=(const ClashMark&) = delete;
  ~ClashMark() noexcept(false) {
    UNDO_QG_set_current_partition(partition_);
    const int undone = UNDO_QK_undo_to_mark(mark_);
    const int deleted = UNDO_QK_delete_to_mark(mark_);
    if (std::uncaught_exceptions() > 0) return;  // the first failure is the one to raise
    if (undone != 0) ERROR_severe(__FILE__, __LINE__, kMarkError, "Failed to undo to mark %d", mark_);
    if (deleted != 0) ERROR_severe(__FILE__, __LINE__, kMarkError, "Failed to delete to mark %d", mark_);
  }

 private:
  int partition_;
  int mark_ = 0;
};

// The two transforms of a body's occurrence in the work occurrence (0 when none), deleted at the end.
struct Placement {
  KernelEntityGuard transform, inverse;
  Placement(tag_t body, tag_t work_occ) {
    int t = 0, i = 0;
    QX_transform_of_occ_in_wkpt(body, work_occ, &t, &i);
    transform.Reset(t);
    inverse.Reset(i);
  }
};

bool IsLiveBody(int tag) {
  if (tag == 0) return false;
  QW_LOGICAL_t alive = QW_LOGICAL_false;
  if (QW_ENTITY_is(tag, &alive) != 0 || !alive) return false;
  int cls = 0;
  return QW_ENTITY_ask_class(tag, &cls) == 0 && cls == QW_CLASS_body;
}

void DeleteIfAlive(int body) {
  if (!IsLiveBody(body)) return;
  Kora::System::Gemkor::DisableErrorHandler quiet;
  QW_ENTITY_delete(1, &body);
}

int PartitionOf(int entity) {
  int partition = 0;
  Kora::QX::CheckKernel(QW_ENTITY_ask_partition(entity, &partition));
  return partition;
}

// A copy of the body in the partition (0: the body's own), moved by the transform when one is given.
int PlacedCopy(int body, int transform, int partition) {
  int copy = 0;
  Kora::QX::CheckKernel(QW_ENTITY_copy(body, &copy));
  KernelEntityGuard guard(copy);
  if (partition != 0 && PartitionOf(copy) != partition) {
    Kora::QX::CheckKernel(QW_BODY_change_partition(copy, partition));
  }
  if (transform != 0) Kora::QX::CheckKernel(QW_BODY_transform(copy, transform));
  return guard.Release();
}

int NewIntList() {
  const int type = QW_CLASS_int_list;
  int list = 0, ifail = 0;
  KI_crlist(&type, &list, &ifail);
  Kora::QX::CheckKernel(ifail);
  return list;
}

void Append(int list, int value) {
  const int at = 0, one = 1;
  int ifail = 0;
  KI_ptinli(&list, &at, &one, &value, &ifail);
  Kora::QX::CheckKernel(ifail);
}

// Debug switches of the simple interference: the session dump with the kernel's debug log of the
// intersection, and the highlights and body checks that show what went in and what came out.
constexpr const char* kXmlDataSwitch = "SIMPLE_INTERFERENCE_xml_data";
constexpr const char* kDebugSwitch = "SIMPLE_INTERFERENCE_debug";
constexpr const char* kFaultTrace = "Simple Interference";
constexpr const char* kDumpFile = "QW_BODY_boolean_2_intersect_xml";
constexpr int kMaxFaults = 10;

bool On(const char* flag) { return RDEBUG_ask_flag(flag, 1) != 0; }

// Result of the simple intersection: the bodies, or the status that says why there are none.
struct Intersection {
  int status = 0;
  std::vector<int> bodies;
};

// The intersection of two kernel bodies in one partition; a sheet meeting a solid is the target.
Intersection Intersect(int first, int second) {
  QW_BODY_boolean_o2_s options;
  options.function = QW_boolean_intersect_c;
  options.tolerance = TOLER_ask_distance_tol() * qxsfac.model_to_kernel;
  options.update = GetQwBooleanUpdateOptionFromLastUpdatedVersion();
  options.separate_pieces = QW_LOGICAL_true;
  options.merge = QW_boolean_no_merge_c;
  const bool debug = On(kDebugSwitch);
  if (debug) {
    DISP_highlight_kernel_entity(first, "Target before intersect");
    DISP_highlight_kernel_entity(second, "Tool before intersect");
  }
  int first_type = 0, second_type = 0;
  Kora::QX::CheckKernel(QW_BODY_ask_type(first, &first_type));
  Kora::QX::CheckKernel(QW_BODY_ask_type(second, &second_type));
  int target = first, tool = second;
  if (first_type == QW_BODY_type_solid_c && second_type == QW_BODY_type_sheet_c) std::swap(target, tool);
  QW_TOPOL_track_r_s tracking{0, nullptr};
  QW_boolean_r_s results;
  int code = 0;
  {
    // A boolean the kernel cannot do is this routine's own failure, not a kernel error raised on.
    Kora::System::Gemkor::DisableErrorHandler quiet;
    code = QW_BODY_boolean_2(target, 1, &tool, &options, &tracking, &results);
  }
  struct Free {
    QW_TOPOL_track_r_s* t;
    QW_boolean_r_s* r;
    ~Free() {
      QW_TOPOL_track_r_f(t);
      QW_boolean_r_f(r);
    }
  } free_results{&tracking, &results};
  if (code != 0 || results.result == QW_boolean_result_general_failure_c) {
    ERROR_raise(__FILE__, __LINE__, QXINTF_ERR_BOOLEAN_ERROR, "%s", ERROR_decode(QXINTF_ERR_BOOLEAN_FAILED).c_str());
  }
  Intersection out;
  if (results.result != QW_boolean_result_success_c) {
    out.status = QXINTF_ERR_BOOLEAN_FAILED;
    return out;
  }
  out.bodies.assign(results.bodies, results.bodies + results.n_bodies);
  if (debug) {
    for (int body : out.bodies) DISP_highlight_kernel_entity(body, "simple interference bodies");
  }
  return out;
}

// The faults of the input bodies of a failed intersection, traced and highlighted. A body that
// cannot be checked is passed over.
void ShowBodyFaults(int body_1, int body_2) {
  const bool trace = On(kFaultTrace);
  for (int body : {body_1, body_2}) {
    QW_BODY_check_o_s options;
    options.max_faults = kMaxFaults;
    int n_faults = 0;
    QW_BODY_check_fault_s* faults = nullptr;
    try {
      Kora::QX::CheckKernel(QW_BODY_check(body, &options, &n_faults, &faults));
      for (int i = 0; i < n_faults; ++i) {
        if (trace) ERROR_lprintf("Body fault code: %d\n", faults[i].state);
        DISP_highlight_kernel_entity(faults[i].entity, "Simple Interference - Unformed Body Faults");
      }
    } catch (const std::exception& error) {
      Kora::Error::Severe::Convert(error).AddSourcePlace(__FILE__, __LINE__);
    }
    QW_MEMORY_free(faults);
  }
}

void ClashPairs(int body_1, int transform_1, tag_t input_1, int body_2, int transform_2, tag_t input_2, int all_pairs,
                int* first_result, int* second_result, int* count, int* status) {
  int first = 0, second = 0;
  clabys(&body_1, &transform_1, &body_2, &transform_2, &all_pairs, &first, &second, count, status);
  if (*status == 1015) return;
  qxerr_message(status);
  if (vkierr.flag != 0 || *count == 0) return;
  if (all_pairs == 0) {
    const tag_t a = Kora::QX::SolidOccOfKernelTag(first, input_1);
    const tag_t b = Kora::QX::SolidOccOfKernelTag(second, input_2);
    *first_result = NewIntList();
    Append(*first_result, static_cast<int>(a));
    *second_result = NewIntList();
    Append(*second_result, static_cast<int>(b));
    *count = 1;
    return;
  }
  KernelEntityGuard first_list(first), second_list(second);
  const int firsts = NewIntList();
  KernelEntityGuard out_first(firsts);
  const int seconds = NewIntList();
  KernelEntityGuard out_second(seconds);
  for (int i = 1; i <= *count; ++i) {
    int a = 0, b = 0, ifail = 0;
    const int one = 1;
    KI_gttgli(&first, &i, &one, &a, &ifail);
    Kora::QX::CheckKernel(ifail);
    KI_gttgli(&second, &i, &one, &b, &ifail);
    Kora::QX::CheckKernel(ifail);
    Append(firsts, static_cast<int>(Kora::QX::SolidOccOfKernelTag(a, input_1)));
    Append(seconds, static_cast<int>(Kora::QX::SolidOccOfKernelTag(b, input_2)));
  }
  *first_result = out_first.Release();
  *second_result = out_second.Release();
}

void SimpleInterference(int body_1, int transform_1, int body_2, int transform_2, double density, int* result,
                        int* count, int* status) {
  int pmark = 0;
  if (int code = UNDO_QG_cre_partition(&pmark); code != 0) {
    *status = code;
    return;
  }
  // The copies lie in the work part's kernel data, where the solids made of them belong, whichever
  // parts the inputs come from.
  const int partition = PART_ask_kernel_partition(CONTEXT_ask_work_part());
  const int copy_1 = PlacedCopy(body_1, transform_1, partition);
  int copy_2 = 0;
  try {
    copy_2 = PlacedCopy(body_2, transform_2, partition);
  } catch (...) {
    DeleteIfAlive(copy_1);
    throw;
  }
  strip_qk_body(copy_1);
  strip_qk_body(copy_2);
  if (On(kXmlDataSwitch)) Kora::QX::DumpSessionForDiagnosis(kDumpFile, kDumpFile);
  Intersection intersection;
  try {
    intersection = Intersect(copy_1, copy_2);
  } catch (std::exception& error) {
    Kora::Error::Severe severe = Kora::Error::Severe::Convert(error);
    severe.AddSourcePlace(__FILE__, __LINE__);
    intersection.status = severe.askCode();
  }
  CM_stop_debug_log();
  if (intersection.status != 0 || intersection.bodies.empty()) {
    // Nothing in common, or a boolean that gave no body: whatever of the copies is left goes.
    if (intersection.status != 0 && On(kDebugSwitch)) ShowBodyFaults(body_1, body_2);
    DeleteIfAlive(copy_1);
    DeleteIfAlive(copy_2);
    *status = intersection.status;
    return;
  }
  const int list = NewIntList();
  KernelEntityGuard out(list);
  for (int body : intersection.bodies) {
    // Every body the boolean made besides the first copy gets an undo partition of its own.
    if (body != copy_1) {
      int own = 0;
      int code = UNDO_QG_create_partition(&own);
      if (code == 0) code = UNDO_CM_move_body_partition(body, own);
      Kora::QX::CheckKernel(code);
    }
    unsigned int solid = 0;
    es7000(&body, &solid);
    *status = ES_set_solid_density(solid, ES_DENSITY_KG_PER_CU_M, density, false);
    ES_write_color(solid, acom.word(ACOM_CURRENT_COLOUR));
    ui_add_cmod_data(body);
    Append(list, static_cast<int>(solid));
  }
  *count = static_cast<int>(intersection.bodies.size());
  *result = out.Release();
}

}  // namespace

bool QX_do_bodies_clash(tag_t first, tag_t second) {
  const tag_t work_occ = CONTEXT_ask_work_occ();
  ClashMark mark;
  int copies[2] = {0, 0};
  try {
    Placement place_1(first, work_occ), place_2(second, work_occ);
    int body_1 = 0, body_2 = 0;
    es7010_occ(&first, &body_1);
    es7010_occ(&second, &body_2);
    copies[0] = PlacedCopy(body_1, place_1.transform.Get(), 0);
    copies[1] = PlacedCopy(body_2, place_2.transform.Get(), PartitionOf(copies[0]));
    int n = 0;
    int* bodies = nullptr;
    const int code = QW_BODY_intersect_bodies(copies[0], 1, &copies[1], nullptr, &n, &bodies);
    Kora::QX::KernelArrayGuard free_bodies(bodies);
    Kora::QX::CheckKernel(code);
    copies[0] = copies[1] = 0;  // the intersection took both
    for (int i = 0; i < n; ++i) DeleteIfAlive(bodies[i]);
    return n > 0;
  } catch (const std::exception& error) {
    DeleteIfAlive(copies[0]);
    DeleteIfAlive(copies[1]);
    Kora::Error::Severe severe = Kora::Error::Severe::Convert(error);
    severe.AddSourcePlace(__FILE__, __LINE__);
    throw severe;
  }
}

void qxintf(const tag_t* first, const tag_t* second, const int* mode, const int* all_pairs, int* first_result,
            int* second_result, int* count, int* status) {
  *status = 0;
  const int partition = UNDO_QG_ask_current_partition();
  double density = 0.0;
  if (*first == 0) {
    qxdens_read_qxdens(&density);
  } else {
    const int unit = ES_DENSITY_KG_PER_CU_M;
    double kernel_density = 0.0;
    int density_status = 0;
    es7013(first, &unit, &density, &kernel_density, &density_status);
  }
  int body_1 = 0, body_2 = 0;
  es7010_occ(first, &body_1);
  es7010_occ(second, &body_2);
  for (int body : {body_1, body_2}) {
    if (!IsLiveBody(body)) {
      *status = QXINTF_ERR_INVALID_BODY;
      ERROR_note(__FILE__, __LINE__, "Simple Interference Error: Gemkor tag (%d) of the input body is invalid.", body);
      return;
    }
  }
  const tag_t work_occ = CONTEXT_ask_work_occ();
  Placement place_1(*first, work_occ), place_2(*second, work_occ);
  *count = 0;
  struct RestorePartition {
    int partition;
    ~RestorePartition() { UNDO_QG_set_current_partition(partition); }
  } restore{partition};
  if (*mode == QXINTF_MODE_CLASH) {
    ClashPairs(body_1, place_1.transform.Get(), *first, body_2, place_2.transform.Get(), *second, *all_pairs,
               first_result, second_result, count, status);
  } else if (*mode == QXINTF_MODE_INTERFERENCE) {
    SimpleInterference(body_1, place_1.transform.Get(), body_2, place_2.transform.Get(), density, first_result, count,
                       status);
  }
}
