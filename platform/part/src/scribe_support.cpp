// The dummy sheets, deviation checks and modelling error log of the face-dividing features.
#include <gemkor/ki.h>
#include <gemkor/qw_curve_make.h>
#include <gemkor/qw_entity.h>
#include <gemkor/qw_geom.h>
#include <gemkor/qw_query_geom.h>
#include <gemkor/qw_query_ki.h>
#include <gemkor/qw_query_body.h>
#include <kora/error.h>
#include <kora/legacy_commons.h>
#include <kora/scribe_support.h>

#include <cmath>

namespace {

CMERR_error_log_s g_log;

// Kernel failures come back as codes while it lives.
class HandlerOff {
 public:
  HandlerOff() : was_(KI_is_qw_error_handler_enabled()) { KI_disable_qw_error_handler(); }
  ~HandlerOff() {
    if (was_) KI_enable_qw_error_handler();
  }
  HandlerOff(const HandlerOff&) = delete;
  HandlerOff& operator=(const HandlerOff&) = delete;

 private:
  bool was_;
};

double Dot(const QW_VECTOR_s& a, const QW_VECTOR_s& b) {
  return a.coord[0] * b.coord[0] + a.coord[1] * b.coord[1] + a.coord[2] * b.coord[2];
}

}  // namespace

int make_sheet_from_faces(int n_faces, const int* faces, int* sheet) {
  *sheet = 0;
  if (n_faces < 1 || !faces) return QW_ERROR_bad_value;
  return QW_FACE_make_sheet_body(n_faces, faces, sheet);
}

void cpfx_create_spcurve_on_face(const QF_CURVE_struct_s* bcurve, const int* face, const double tolerances[2],
                                 int* curves, int* entities, int* status) {
  *curves = 0;
  *entities = 0;
  *status = QW_ERROR_no_memory;
  if (!bcurve || !face || !tolerances || !(tolerances[0] > 0.0) || bcurve->num_poles < 2 || bcurve->order < 2 ||
      bcurve->poles.size() < 4 * static_cast<size_t>(bcurve->num_poles) ||
      bcurve->knots.size() < static_cast<size_t>(bcurve->num_poles + bcurve->order)) {
    return;
  }
  const double f = qxsfac.model_to_kernel;
  const bool rational = bcurve->is_polynomial == 0;
  const int dimension = rational ? 4 : 3;
  std::vector<double> poles;
  for (int i = 0; i < bcurve->num_poles; ++i) {
    const double* p = &bcurve->poles[4 * static_cast<size_t>(i)];
    const double w = p[3] != 0.0 ? p[3] : 1.0;
    for (int k = 0; k < 3; ++k) poles.push_back(p[k] / w * f);
    if (rational) poles.push_back(w);
  }
  const int n_poles = bcurve->num_poles, order = bcurve->order, no_props = 0;
  int basis = 0, ifail = 0;
  KI_crbspc(&dimension, &order, &n_poles, poles.data(), bcurve->knots.data(), &no_props, nullptr, &basis, &ifail);
  if (ifail != 0) {
    *status = ifail;
    return;
  }
  double range[2];
  int bounds[2], trimmed = 0;
  KI_encupa(&basis, range, bounds, &ifail);
  if (ifail == 0) KI_crtrcu(&basis, nullptr, &range[0], nullptr, &range[1], &trimmed, &ifail);
  if (ifail != 0) {
    QW_ENTITY_delete(1, &basis);
    *status = ifail;
    return;
  }
  const int tags = 10003, zero = 0, one = 1;
  KI_crlist(&tags, curves, &ifail);
  if (ifail == 0) KI_pttgli(curves, &zero, &one, &trimmed, &ifail);
  if (ifail == 0) KI_crlist(&tags, entities, &ifail);
  if (ifail != 0) {
    int code = 0;
    if (*curves != 0) KI_delist(curves, &code);
    QW_ENTITY_delete(1, &trimmed);
    *curves = 0;
    *status = ifail;
    return;
  }
  *status = 0;
}

void em20(const tag_t* curve, double start[3], double end[3]) {
  EVC_evaluator_ptr evaluator(EVC_initialize(*curve));
  evcrvp(evaluator.get(), start);
  evcrve(evaluator.get(), end);
}

bool OCF_check_deviation(int curve, int reference, double angle_tolerance, double distance_tolerance) {
  HandlerOff off;
  QW_INTERVAL_s interval{};
  if (QW_CURVE_ask_interval(curve, &interval) != 0) return false;
  constexpr int kSamples = 17;
  for (int i = 0; i < kSamples; ++i) {
    const double t = interval.value[0] + (interval.value[1] - interval.value[0]) * i / (kSamples - 1);
    QW_VECTOR_s at[2]{}, there[2]{};
    double s = 0.0;
    if (QW_CURVE_eval(curve, t, 1, at) != 0 || QW_CURVE_parameterise_vector(reference, &at[0], &s) != 0 ||
        QW_CURVE_eval(reference, s, 1, there) != 0) {
      return false;
    }
    QW_VECTOR_s gap{{at[0].coord[0] - there[0].coord[0], at[0].coord[1] - there[0].coord[1],
                     at[0].coord[2] - there[0].coord[2]}};
    if (std::sqrt(Dot(gap, gap)) > distance_tolerance) return false;
    if (angle_tolerance > 0.0) {
      const double a = std::sqrt(Dot(at[1], at[1])), b = std::sqrt(Dot(there[1], there[1]));
      if (a == 0.0 || b == 0.0) continue;
      const double cosine = std::fabs(Dot(at[1], there[1])) / (a * b);
      if (std::acos(std::fmin(1.0, cosine)) > angle_tolerance) return false;
    }
  }
  return true;
}

int SWEEP_ask_cm_error(int kernel_code, int success_token, int /*context*/) {
  if (kernel_code == 0 || kernel_code == success_token) return 0;
  if (kernel_code == 96 || kernel_code == 900 || kernel_code == 1008) return CM_ERR_CURVE_NOT_ON_FACE;
  return CM_ERR_MODELLING_FAILED;
}

void CMERR_log_error_body(int kernel_entity) { g_log.bodies.push_back(kernel_entity); }
void CMERR_log_error_edge(int kernel_edge) { g_log.edges.push_back(kernel_edge); }
void CMP_ext_display_snapshot(tag_t object, int kind) { g_log.snapshots.emplace_back(object, kind); }
const CMERR_error_log_s& CMERR_ask_error_log() { return g_log; }
void CMERR_clear_error_log() { g_log = CMERR_error_log_s{}; }
