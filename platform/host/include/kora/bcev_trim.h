// Trimming an evaluator B-curve to an interval (em0941) and freeing evaluator curves (ev0952),
// the evaluator routines that cut fin curves down to their intervals.
#pragma once

#include <kora/bcev_repair.h>

constexpr int BCEV_ERR_BAD_INTERVAL = 657111;  // an interval of no length or outside the curve

// A new curve of the part of the curve over [*t0, *t1], parameterised over [0, 1]; status 0, or
// BCEV_ERR_BAD_INTERVAL (no curve made). Free it with ev0952.
void em0941(const BCEV_bcurve_uw_s* curve, const double* t0, const double* t1, BCEV_bcurve_uw_s** trimmed, int* status);
// Frees an evaluator curve and clears the pointer (null does nothing).
void ev0952(BCEV_bcurve_uw_s** curve);
