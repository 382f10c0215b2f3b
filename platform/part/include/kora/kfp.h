// The host's evaluators of kernel geometry: curve evaluators (QF_CURVE_struct_s in B-curve form,
// model units) of kernel curves and edges, surface evaluators of faces with a tolerance, and the
// re-interpolation setting that says how curves that are not B-curves are fitted.
#pragma once

#include <kora/ev_surfaces.h>
#include <kora/evc.h>

// Re-interpolation: mode 3 fits a curve that is not a B-curve within the tolerance (model units);
// the other modes (0 the default) fit within 1e-6 of the model unit.
struct KFP_reinterpolation_s {
  int mode = 0;
  double tolerance = 0.0;
};
KFP_reinterpolation_s kfp_ask_reinterpolation();
void kfp_set_reinterpolation(const KFP_reinterpolation_s& setting);

// The evaluator of the kernel curve over the interval (kernel parameters, low first): its B-curve
// in model units (the kernel-to-model factor of qxsfac), limits the interval. Null when the
// kernel cannot make the B-curve. Free with EVC_free.
QF_CURVE_struct_s* kfp_crv(int kernel_curve, const double interval[2]);
// As kfp_crv, with the kernel-to-model factor given (that of the part whose entity the curve is).
QF_CURVE_struct_s* kfp_crv_scaled(int kernel_curve, const double interval[2], double kernel_to_model);
// The evaluator of the kernel edge's curve over the edge, in the curve's direction; null for an
// edge without a curve.
QF_CURVE_struct_s* kfp_qg_edge_ev(int kernel_edge);
// Reverses the evaluator in place: the same points over the same limits, run the other way.
void kfp_reverse_crv(QF_CURVE_struct_s* evaluator);

// The surface evaluator of the kernel face (ev70u0p); the tolerance, the fit of surfaces the
// evaluator cannot take exactly, is unused since it evaluates every surface through the kernel.
// A B-surface face's evaluator also holds its record of the B-surface (EVS_ask_bsurface) in model
// units, a periodic direction in the host's periodic form (knots completed past the domain by
// h0910c, the first poles repeated after the last), as the legacy interface gives it.
SURF* ev70u0_qg(const int* kernel_face, const double* tolerance);
