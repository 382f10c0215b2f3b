// Legacy kernel routines that turn host curve entities into kernel curves in kernel units: by
// entity type, or one kind each, and B-curves from the host evaluator's B-curve record.
#pragma once

#include <brakka_export.h>
#include <kora/evc.h>
#include <kora/tag.h>

namespace Kora::QX {
// Deletes a kernel entity made on the way (nothing for 0), the kernel's error handler off.
void DeleteKernelEntity(int entity);
}  // namespace Kora::QX

// Status of a line whose start and end coincide.
constexpr int QXCU_ERR_ZERO_LENGTH_LINE = 670368;
// Status of qxcub1 for an evaluator without a B-curve record (no usable data).
constexpr int QXCU_ERR_NO_BCURVE = 901;

// Both process-wide scale factors: kernel to model first, model to kernel second.
BRAKKA_EXTERN_C void qxsfac_read_qgqk(double* to_model, double* to_kernel);

// Status of qxcutc when nothing could be made (an entity of another type, an unreadable edge).
constexpr int QX_CURVES_TRIM_NOTHING = 901;
// A trimmed kernel curve (kernel units) of a host line, arc, conic, spline or B-curve from its
// start to its end, or of an edge of a solid body in the edge's direction. Trimmed curve out (0
// until it succeeds), status (901 preset; a failure leaves no curve).
BRAKKA_EXTERN_C void qxcutc(const tag_t* curve, int* trimmed, int* status);

// Host curve tag, kernel curve out, start point out, end point out (kernel units), status.
// qxcucu dispatches by entity type (3 line, 5 arc, 6 conic: subtype 2 ellipse, else parabola or
// hyperbola, 8 spline, 9 B-curve) and leaves every output and the status alone for any other.
BRAKKA_EXTERN_C void qxcucu(const tag_t* curve, int* kernel_curve, double* start, double* end, int* status);
BRAKKA_EXTERN_C void qxculi(const tag_t* curve, int* kernel_curve, double* start, double* end, int* status);
BRAKKA_EXTERN_C void qxcuci(const tag_t* curve, int* kernel_curve, double* start, double* end, int* status);
BRAKKA_EXTERN_C void qxcuel(const tag_t* curve, int* kernel_curve, double* start, double* end, int* status);
// As qxcuel, also giving the host parameters of the ends in the kernel ellipse's parametrisation.
BRAKKA_EXTERN_C void qxcuel_2(const tag_t* curve, int* kernel_curve, double* params, double* start, double* end,
                              int* status);
BRAKKA_EXTERN_C void qxcuph(const tag_t* curve, int* kernel_curve, double* start, double* end, int* status);
BRAKKA_EXTERN_C void qxcusp(const tag_t* curve, int* kernel_curve, double* start, double* end, int* status);
BRAKKA_EXTERN_C void qxcubc(const tag_t* curve, int* kernel_curve, double* start, double* end, int* status);
// A kernel B-curve from an evaluator's B-curve record (tidied, and its periodic flag cleared when
// the record is clamped at both ends). Host errors become the status and leave no curve.
BRAKKA_EXTERN_C void qxcub1(QF_CURVE_struct_s* evaluator, int* kernel_curve, double* start, double* end, int* status);
// A closed (periodic) kernel B-curve from a B-curve record whose ends join, `*joint` as
// EVC_ask_bcurve_joint reports it: 2 hands on every pole but the last, 3 the pole before the
// joint followed by the poles after it up to that one; both points are the curve's point at
// parameter 0. Any other joint, or no record: 901 and no curve.
BRAKKA_EXTERN_C void qxcub2(QF_CURVE_struct_s* evaluator, const int* joint, int* kernel_curve, double* start,
                            double* end, int* status);
// A kernel wire body of one edge along the host curve between its end points (an arc or conic
// whose end parameter lies below its start runs on past a whole turn; a closed curve takes its
// host parameter range; a closed line gives no body). The kernel curve made on the way is deleted.
BRAKKA_EXTERN_C void qxcuwi(const tag_t* curve, int* body, int* status);
