// The evaluator's test of B-curve data, its curve structures holding a B-curve (ev09p1) and the
// break of such a curve at its position-only-continuous points (ev_bk_cv_at_c0).
#pragma once

#include <kora/evaluators.h>
#include <kora/evc.h>

// The test of B-curve data: status 0 when they describe a curve (order 2 or more, at least as many
// poles as the order, knots finite and never falling over a domain of some length, weights
// positive, poles finite), -1 otherwise. (The one-argument em0919 reverses a curve.)
void em0919(const BCURVE_DATA* curve, int* status);
// A new curve structure of type EVC_CURVE_BCURVE holding the B-curve (its record as x w, y w, z w,
// w poles; limits the curve's domain). Null for data that fail em0919. Free with EVC_free.
QF_CURVE_struct_s* ev09p1(const BCURVE_DATA* curve);
// Breaks the curve at the knots where it is only position-continuous (multiplicity order - 1 or
// more): `count` is the number of break points with both ends, `pieces` a new array (evallo) of
// count - 1 curve structures (ev09p1), one per piece in order (a piece of a broken curve is
// parameterised over [0, 1], as em0941 gives it; an unbroken curve keeps its own domain).
// A curve without a B-curve record gives count 0 and no array. Free each piece with EVC_free and
// the array with evfree.
void ev_bk_cv_at_c0(const QF_CURVE_struct_s* curve, int* count, QF_CURVE_struct_s*** pieces);
