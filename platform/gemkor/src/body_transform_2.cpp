// The body transform with options and results, and the check of a transform.
#include <gemkor/qw_body.h>
#include <gemkor/qw_body_transform.h>
#include <gemkor/qw_session.h>
#include <gp_Trsf.hxx>

#include <cmath>
#include <vector>

#include "kernel_internal.h"

namespace gemkor {
// Applies a transform to a body and reports how it went, and separately tests a transform's
// matrix. The body call works in stages: it clears its outputs, checks the arguments without
// touching the body, applies the transform, checks the moved body on request, and fills the
// results last. An error in the first stages is returned before the results are filled in. A fault
// found by the body check does not undo the transform; it shows in the status and the list of
// entities.
bool transf_as_trsf(const std::array<double, 16>& m, gp_Trsf& trsf);
}

using namespace gemkor;

extern "C" {

QW_ERROR_code_t QW_BODY_transform_2(int body, int transf, double tolerance, const QW_BODY_transform_2_o_s* options,
                                    QW_TOPOL_track_r_s* tracking, QW_TOPOL_local_r_s* results) {
  if (tracking) *tracking = QW_TOPOL_track_r_s{0, nullptr};
  if (results) *results = QW_TOPOL_local_r_s{0, 0, nullptr};
  bool similarity = true;
  const QW_BODY_transform_2_o_s defaults;
  const QW_BODY_transform_2_o_s& opt = options ? *options : defaults;
  // The negated comparison also turns away a NaN tolerance. The similarity flag is taken here,
  // before the body moves, because it later decides between the ok and converted statuses.
  const int checked = call("QW_BODY_transform_2", "APPTRA", [&] {
    if (opt.o_t_version != 2 || !(tolerance > 0.0)) fail(QW_ERROR_bad_option);
    need_body(body);
    gp_Trsf trsf;
    similarity = transf_as_trsf(need(transf, Kind::transf).matrix, trsf);
  });
  if (checked != 0) return checked;
  if (const int code = QW_BODY_transform(body, transf); code != 0) return code;
  std::vector<int> at_fault;
  if (opt.check_token != 0) {
    QW_BODY_check_o_s check;
    int n = 0;
    QW_BODY_check_fault_s* faults = nullptr;
    if (QW_BODY_check(body, &check, &n, &faults) == 0) {
      // A fault that names no entity is put down to the body itself, so the list has one entry per
      // fault.
      for (int i = 0; i < n; ++i) at_fault.push_back(faults[i].entity != 0 ? faults[i].entity : body);
    }
    QW_MEMORY_free(faults);
  }
  if (results) {
    results->status = !at_fault.empty() ? QW_BODY_transform_faulty_c
                      : similarity      ? QW_BODY_transform_ok_c
                                        : QW_BODY_transform_converted_c;
    results->n_error_entities = static_cast<int>(at_fault.size());
    results->error_entities = at_fault.empty() ? nullptr : kernel_array(at_fault);
  }
  return 0;
}

QW_ERROR_code_t QW_TOPOL_local_r_f(QW_TOPOL_local_r_s* results) {
  if (results) {
    // The struct is reset after the free, so it no longer points at the released array.
    QW_MEMORY_free(results->error_entities);
    *results = QW_TOPOL_local_r_s{0, 0, nullptr};
  }
  return 0;
}

QW_ERROR_code_t QW_TRANSF_check(int transf, QW_LOGICAL_t check_values, QW_LOGICAL_t check_map, int* n_faults) {
  return call("QW_TRANSF_check", "CHKTFM", [&] {
    must(n_faults);
    *n_faults = 0;
    const auto& m = need(transf, Kind::transf).matrix;
    if (check_values) {
      for (double v : m) *n_faults += std::isfinite(v) ? 0 : 1;
    }
    if (check_map) {
      // The last row must be 0 0 0 and a non-zero value; however many of its entries are wrong, it
      // adds one fault.
      if (m[12] != 0.0 || m[13] != 0.0 || m[14] != 0.0 || m[15] == 0.0) ++*n_faults;
      const double det = m[0] * (m[5] * m[10] - m[6] * m[9]) - m[1] * (m[4] * m[10] - m[6] * m[8]) +
                         m[2] * (m[4] * m[9] - m[5] * m[8]);
      // Written as a negation so that a NaN determinant counts as a fault. The sign is ignored, so
      // a mirror with determinant -1 passes, while a uniform scale of 1e-6 gives 1e-18 and fails.
      if (!(std::fabs(det) >= 1e-15)) ++*n_faults;
    }
  });
}

}  // extern "C"
