// Face evaluation of the legacy routines: the surface of a solid face evaluated through the older
// kernel interface, second derivatives of blend and offset surfaces by finite differences, scaled
// into the face's part units and placed in the frame of an occurrence.
#include <es_solids.h>
#include <gemkor/ki.h>
#include <gemkor/ki_surface_eval.h>
#include <gemkor/qw_query_ki.h>
#include <kernel/occurrences.h>
#include <kora/error.h>
#include <kora/occ.h>
#include <kora/part_kernel_refs.h>
#include <qx_face_eval.h>
#include <qxerr.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/legacy/curve_convert.h"

namespace {

constexpr int kSurfaceTypeItem = KI_ENENTY_class;
constexpr int kToleratedTypeFailure = 1010;
constexpr int kBlendSurface = 4007;
constexpr int kOffsetSurface = 4008;
constexpr double kMaxStep = 1e-6;
constexpr double kMinStep = 1e-10;

// One evaluation: its arguments, factors, the face's kernel form and parameter range.
struct Evaluation {
  tag_t face = 0;
  double u = 0.0, v = 0.0;
  int nu = 0, nv = 0;
  bool want_normal = false;
  double* output = nullptr;
  double* normal = nullptr;
  double to_model = 1.0, to_kernel = 1.0;
  bool occurrence = false;
  int kernel_face = 0;
  int surface = 0;
  bool have_range = false;
  double range[4] = {0, 0, 0, 0};
};

// A call of the older interface: its failure goes to the dispatcher and is the status.
bool Failed(int ifail, int* status) {
  if (ifail == 0) return false;
  qxerr(&ifail);
  *status = ifail;
  return true;
}

void EnsureRange(Evaluation& e) {
  if (e.have_range) return;
  int ifail = 0;
  KI_enpben(&e.kernel_face, e.range, &ifail);
  Kora::QX::CheckKernel(ifail);
  e.have_range = true;
}

// The second derivative in one parameter (0 u, 1 v) as the difference of first derivatives a
// small step towards the middle of the range.
void SecondDerivative(Evaluation& e, int parameter, double* out) {
  EnsureRange(e);
  const double from = e.range[2 * parameter], to = e.range[2 * parameter + 1];
  const double h = std::min((to - from) / 3.0, kMaxStep);
  if (h < kMinStep) return;
  const double at = parameter == 0 ? e.u : e.v;
  const double step = at < 0.5 * (from + to) ? h : -h;
  const double u = parameter == 0 ? e.u + step : e.u;
  const double v = parameter == 1 ? e.v + step : e.v;
  const int nu = parameter == 0 ? 1 : 0, nv = parameter == 1 ? 1 : 0, no_normal = 0;
  double there[6];
  int ifail = 0;
  enpops(&e.surface, &u, &v, &nu, &nv, &no_normal, there, nullptr, &ifail);
  Kora::QX::CheckKernel(ifail);
  // The first derivative at the evaluation point sits at vector 1 (u) or nu + 1 (v).
  const double* here = e.output + 3 * (parameter == 0 ? 1 : e.nu + 1);
  for (int k = 0; k < 3; ++k) out[k] = (there[3 + k] - here[k]) / step;
}

void ScaleAndTransform(const Evaluation& e) {
  const int n = (e.nu + 1) * (e.nv + 1);
  for (int i = 0; i < 3 * n; ++i) e.output[i] *= e.to_model;
  if (!e.occurrence) return;
  double mapped[3];
  OCC_transform_point(e.face, e.output, mapped);
  std::copy(mapped, mapped + 3, e.output);
  for (int i = 1; i < n; ++i) {
    OCC_transform_direction(e.face, e.output + 3 * i, mapped);
    std::copy(mapped, mapped + 3, e.output + 3 * i);
  }
}

void Normal(const Evaluation& e) {
  const double length = std::sqrt(e.normal[0] * e.normal[0] + e.normal[1] * e.normal[1] + e.normal[2] * e.normal[2]);
  if (length > 0.0) {
    for (int k = 0; k < 3; ++k) e.normal[k] /= length;
  }
  if (!e.occurrence) return;
  double mapped[3];
  OCC_transform_direction(e.face, e.normal, mapped);
  std::copy(mapped, mapped + 3, e.normal);
}

// Orders of 2 are evaluated as 1 and their second derivatives formed from a step.
int FiniteDifferences(Evaluation& e) {
  if (e.nu > 2 || e.nv > 2) {
    ERROR_raise(__FILE__, __LINE__, QXEVAL_ERR_ORDER, "Finite differences of order %d, %d asked", e.nu, e.nv);
  }
  const int lu = std::min(e.nu, 1), lv = std::min(e.nv, 1);
  const int normal_flag = e.want_normal ? 1 : 0;
  std::vector<double> lowered(3 * (lu + 1) * (lv + 1), 0.0);
  int ifail = 0;
  enpops(&e.surface, &e.u, &e.v, &lu, &lv, &normal_flag, lowered.data(), e.normal, &ifail);
  if (ifail != 0) {
    qxerr(&ifail);
    return ifail;
  }
  // From the layout of the lowered orders to the layout asked; the rest stays 0.
  std::fill(e.output, e.output + 3 * (e.nu + 1) * (e.nv + 1), 0.0);
  for (int j = 0; j <= lv; ++j) {
    for (int i = 0; i <= lu; ++i) {
      std::copy_n(&lowered[3 * (j * (lu + 1) + i)], 3, e.output + 3 * (j * (e.nu + 1) + i));
    }
  }
  if (e.nu == 2) SecondDerivative(e, 0, e.output + 3 * 2);
  if (e.nv == 2) SecondDerivative(e, 1, e.output + 3 * 2 * (e.nu + 1));
  ScaleAndTransform(e);
  return 0;
}

int Evaluate(Evaluation& e) {
  e.occurrence = Kora::QX::IsOccurrence(e.face);
  es7010_occ(&e.face, &e.kernel_face);
  double factors[2];
  PART_ask_qg_scale_factors(Kora::QX::PrototypeOf(e.face), factors);
  e.to_model = factors[0];
  e.to_kernel = factors[1];
  int status = 0;
  int reversed = 0, ifail = 0;
  KI_idsoff(&e.kernel_face, &e.surface, &reversed, &ifail);
  if (Failed(ifail, &status)) return status;

  const int tolerated = kToleratedTypeFailure, item = kSurfaceTypeItem;
  int type = 0;
  KI_error_set_hit_list(1, &tolerated);
  KI_enenty(&e.surface, &item, &type, &ifail);
  if (ifail == kToleratedTypeFailure) {
    type = 0;
  } else if (Failed(ifail, &status)) {
    return status;
  }

  if ((type == kBlendSurface || type == kOffsetSurface) && (e.nu >= 2 || e.nv >= 2)) {
    status = FiniteDifferences(e);
    if (status != KI_ERROR_outside_surface && e.want_normal) Normal(e);
    return status;
  }
  const int normal_flag = e.want_normal ? 1 : 0;
  enpops(&e.surface, &e.u, &e.v, &e.nu, &e.nv, &normal_flag, e.output, e.normal, &status);
  if (status == 0) {
    ScaleAndTransform(e);
  } else if (status != KI_ERROR_outside_surface) {
    status = FiniteDifferences(e);
  } else {
    qxerr(&status);
  }
  if (e.want_normal && status != KI_ERROR_outside_surface) Normal(e);
  return status;
}

}  // namespace

void qxeval2(const unsigned int* face, const double* u, const double* v, const int* nu, const int* nv,
             const int* normal_flag, const double* range, double* output, double* normal, int* status) {
  Evaluation e;
  e.face = *face;
  e.u = *u;
  e.v = *v;
  e.nu = *nu;
  e.nv = *nv;
  e.want_normal = *normal_flag != 0;
  e.output = output;
  e.normal = normal;
  qxsfac_read_qgqk(&e.to_model, &e.to_kernel);
  if (range != nullptr) {
    std::copy(range, range + 4, e.range);
    e.have_range = true;
  }
  try {
    *status = Evaluate(e);
  } catch (Kora::Error::Exception& error) {
    error.AddSourcePlace(__FILE__, __LINE__);
    *status = error.askCode();
  }
}

void qxeval(const unsigned int* face, const double* u, const double* v, const int* nu, const int* nv,
            const int* normal_flag, double* output, double* normal, int* status) {
  qxeval2(face, u, v, nu, nv, normal_flag, nullptr, output, normal, status);
}
