// Legacy kernel routines that make kernel curves of host curves at new limits: trimmed or
// extended on the host side first (a new host line, or the host's curve editor and its B-curve
// conversion), then made as kernel curves in kernel units.
#pragma once

#include <brakka_export.h>
#include <kora/tag.h>
#include <qx_legacy_geometry.h>  // qxcvex, the extension-only form

// Status preset by qxcvpr and qxcvex: nothing could be made (the curve editor refused the range,
// or the curve is of no kind these routines take).
constexpr int QXCV_ERR_NOT_MADE = 901;
// Status of an exception raised by the host's B-curve conversion or while making the curve.
constexpr int QXCV_ERR_EXCEPTION = 999;

// Limits are two parameters of the host curve's own parametrisation (a line runs from 0 at its
// start to 1 at its end); the conversion tolerance is the pair handed to the host's B-curve
// conversion, -1.0, -1.0 (or null) for none. Outputs: the kernel curve (0 until made) and its
// start and end points in kernel units.
//
// qxcvpr: lines, parabolas, hyperbolas, splines and B-curves at the limits (a limit within 1e-10
// of the curve's own is kept); arcs and ellipses at their own range. A hyperbola whose limits stay
// is converted to a B-curve when the first tolerance is positive.
BRAKKA_EXTERN_C void qxcvpr(const tag_t* curve, const double* limits, const double* tolerance, int* kernel_curve,
                            double* start, double* end, int* status);
// As qxcvpr, arcs and ellipses at the limits too; null limits: the curve's own.
BRAKKA_EXTERN_C void qxcvpr1(const tag_t* curve, const double* limits, const double* tolerance, int* kernel_curve,
                             double* start, double* end, int* status);
// A trimmed kernel curve of the host curve between the limits (qxcvpr without conversion
// tolerance, then trimmed): trimmed curve out (0 unless made), status.
BRAKKA_EXTERN_C void qxcptc(const tag_t* curve, const double* limits, int* trimmed, int* status);
