// Kernel curves to host curves: the host's curve structure of a kernel curve with a B-curve's
// parameter moved onto 0 to 1 (cut down to the interval asked for when it runs further), and the
// host curve entities made from such structures.
#include <gemkor/qw_entity.h>
#include <gemkor/qw_geom.h>
#include <gemkor/qw_geom_make.h>
#include <gemkor_session.h>
#include <kernel/legacy/curve_convert.h>
#include <kernel/legacy/curve_from_kernel.h>
#include <kora/bcev_trim.h>
#include <kora/context.h>
#include <kora/curve_entities.h>
#include <kora/error.h>
#include <kora/kfp.h>
#include <kora/legacy_commons.h>
#include <kora/legacy_math.h>
#include <qx_occurrences.h>

#include <cmath>
#include <memory>

namespace {

constexpr double kCutTolerance = 1e-8;
constexpr double kIntervalTolerance = 1e-10;
constexpr int kReciprocalVersion = 10000;
constexpr int kGemkorErrorBase = 820000;

void CheckKernel(int code) {
  if (code != 0) ERROR_raise(__FILE__, __LINE__, kGemkorErrorBase + code, "Gemkor ifail %d", code);
}

// Moves a B-curve structure's parameter onto 0 to 1: the first knot of the range to 0, the last
// to 1; answers the structure's new limits.
void Normalise(QF_CURVE_struct_s& ev) {
  const int n = ev.num_poles;
  const double first = ev.knots[static_cast<size_t>(ev.order - 1)];
  for (double& k : ev.knots) k -= first;
  ev.limits[0] -= first;
  ev.limits[1] -= first;
  const double last = ev.knots[static_cast<size_t>(n)];
  if (!(last > 0.0)) return;
  // Newer algorithm versions multiply by the reciprocal: their knots differ in the last bit.
  if (AlgorithmVersionGet() >= kReciprocalVersion) {
    const double r = 1.0 / last;
    for (double& k : ev.knots) k *= r;
    ev.limits[0] *= r;
    ev.limits[1] *= r;
  } else {
    for (double& k : ev.knots) k /= last;
    ev.limits[0] /= last;
    ev.limits[1] /= last;
  }
}

// The part of a B-curve structure over [t0, t1], parametrised over 0 to 1; null when it cannot
// be cut.
EVC_evaluator_ptr CutToInterval(const QF_CURVE_struct_s& ev, double t0, double t1) {
  std::vector<double> poles;
  for (int i = 0; i < ev.num_poles; ++i) {
    const double* h = ev.poles.data() + 4 * i;
    const double w = h[3];
    poles.insert(poles.end(), {h[0] / w, h[1] / w, h[2] / w, w});
  }
  std::unique_ptr<BCEV_bcurve_uw_s, void (*)(BCEV_bcurve_uw_s*)> curve(
      BCEV_from_bcurve_data_uw(ev.order, ev.num_poles, ev.knots.data(), poles.data()), BCEV_free_bcurve_uw);
  if (!curve) return nullptr;
  BCEV_bcurve_uw_s* cut = nullptr;
  int status = 0;
  em0941(curve.get(), &t0, &t1, &cut, &status);
  if (status != 0 || cut == nullptr) {
    ev0952(&cut);
    return nullptr;
  }
  auto out = std::make_unique<QF_CURVE_struct_s>();
  out->entity = ev.entity;
  out->curve_type = EVC_CURVE_BCURVE;
  out->num_poles = cut->n_poles;
  out->order = cut->order;
  out->knots = cut->knots;
  out->is_periodic = 0;
  out->is_polynomial = cut->is_polynomial;
  for (int i = 0; i < cut->n_poles; ++i) {
    const double* p = cut->poles.data() + 4 * i;
    out->poles.insert(out->poles.end(), {p[0] * p[3], p[1] * p[3], p[2] * p[3], p[3]});
  }
  out->limits[0] = out->knots[static_cast<size_t>(out->order - 1)];
  out->limits[1] = out->knots[static_cast<size_t>(out->num_poles)];
  ev0952(&cut);
  return EVC_evaluator_ptr(EVC_adopt(std::move(out)));
}

// The host curve entity of a B-curve structure, in the work part; 0 when none can be made.
tag_t CreateCurveEntity(const QF_CURVE_struct_s& ev) {
  if (ev.num_poles <= 0) return NULL_TAG;
  try {
    return CURVE_create_bcurve(CONTEXT_ask_work_part(), EVC_ask_bcurve_data(ev));
  } catch (const Kora::Error::Exception&) {
    return NULL_TAG;
  }
}

}  // namespace

void qxtccu_new(const int* kernel_curve, const double* /*tolerance*/, const int* /*finish*/, const int* /*options*/,
                int mode, double* interval, QF_CURVE_struct_s** curve_struct, tag_t* curve, int* status) {
  if (mode == QXTCCU_MODE_STRUCTURE && curve_struct != nullptr) *curve_struct = nullptr;
  if (curve != nullptr) *curve = NULL_TAG;
  *status = 0;
  // This host's converter takes the interval alone; what it answers is a B-curve in model units.
  EVC_evaluator_ptr ev;
  try {
    ev.reset(kfp_crv(*kernel_curve, interval));
  } catch (const Kora::Error::Exception& e) {
    // The converter's failure, as the kernel code it raised.
    const int code = e.askCode();
    *status = code > kGemkorErrorBase && code < kGemkorErrorBase + 10000 ? code - kGemkorErrorBase : code;
    return;
  }
  if (!ev) {
    // Nothing converted is a failure, not an empty success.
    *status = QXTCCU_ERR_NOT_MADE;
    return;
  }
  if (ev->curve_type == EVC_CURVE_BCURVE && ev->num_poles > 0) {
    Normalise(*ev);
    const double start = ev->limits[0];
    const double length = ev->limits[1] - ev->limits[0];
    interval[0] = start;
    interval[1] = start + length;
    if (std::fabs(interval[0]) > kCutTolerance || std::fabs(interval[1] - 1.0) > kCutTolerance) {
      EVC_evaluator_ptr cut = CutToInterval(*ev, interval[0], interval[1]);
      if (!cut) {
        *status = QXTCCU_ERR_NOT_MADE;
        return;
      }
      ev = std::move(cut);
    }
  }
  if (mode == QXTCCU_MODE_STRUCTURE) {
    if (curve_struct != nullptr) *curve_struct = ev.release();
    return;
  }
  const tag_t made = CreateCurveEntity(*ev);
  if (made == NULL_TAG) {
    *status = QXTCCU_ERR_NOT_MADE;
    return;
  }
  if (curve != nullptr) *curve = made;
}

void qxtccu(const int* kernel_curve, const double* tolerance, const int* finish, tag_t* curve, int* status) {
  double interval[2] = {0.0, 1.0};
  {
    Kora::System::Gemkor::DisableErrorHandler quiet;
    QW_INTERVAL_s own{};
    if (QW_CURVE_ask_interval(*kernel_curve, &own) == 0) {
      interval[0] = own.value[0];
      interval[1] = own.value[1];
    }
  }
  const int options[2] = {0, 0};
  qxtccu_new(kernel_curve, tolerance, finish, options, 0, interval, nullptr, curve, status);
}

tag_t QX_create_curve_from_gemkor(int kernel_curve) {
  const double tolerance = EQ_ask_length_tolerance();
  QW_INTERVAL_s interval{{0.0, 1.0}};
  int made = 0;
  tag_t curve = NULL_TAG;
  int status = 0;
  {
    Kora::System::Gemkor::DisableErrorHandler quiet;
    CheckKernel(QW_CURVE_ask_interval(kernel_curve, &interval));
    int entity_class = 0;
    CheckKernel(QW_ENTITY_ask_class(kernel_curve, &entity_class));
    if (entity_class != QW_CLASS_bcurve) {
      CheckKernel(QW_CURVE_make_bcurve(kernel_curve, &interval, srfc1.real(0) * qxsfac.model_to_kernel, &made));
      QW_INTERVAL_s own{};
      int code = QW_CURVE_ask_interval(made, &own);
      if (code == 0 && (std::fabs(own.value[0] - interval.value[0]) > kIntervalTolerance ||
                        std::fabs(own.value[1] - interval.value[1]) > kIntervalTolerance)) {
        int rescaled = 0;
        code = QWP_BCURVE_rescale(made, &interval, &rescaled);
        Kora::QX::DeleteKernelEntity(made);
        made = rescaled;
      }
      if (code != 0) {
        Kora::QX::DeleteKernelEntity(made);
        CheckKernel(code);
      }
    }
  }
  const int use = made != 0 ? made : kernel_curve;
  const int finish = 0;
  const int options[2] = {2, 2};
  qxtccu_new(&use, &tolerance, &finish, options, 0, interval.value, nullptr, &curve, &status);
  Kora::QX::DeleteKernelEntity(made);
  if (status != 0) ERROR_internal(__FILE__, __LINE__, "qxtccu_new failed");
  return curve;
}
