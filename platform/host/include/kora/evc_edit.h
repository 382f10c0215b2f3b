// The host's curve editing on evaluator structures: the evaluator's curve type, trimming or
// extending a curve to new limits, the B-curve form of any evaluator over its limits, and the
// closure of a curve entity.
#pragma once

#include <kora/evc.h>
#include <kora/tag.h>

// The evaluator's curve type (EVC_CURVE_*); 0 for null.
int EVC_ask_curve_type(const QF_CURVE_struct_s* evaluator);

// A new evaluator of the curve trimmed or extended to [t0, t1] of its own parameter. A line, arc,
// ellipse, parabola or hyperbola in its own form keeps that form with the new limits (an arc or an
// ellipse over at most one turn); a curve in B-curve form gets a record clamped at t0 and t1 that
// keeps its inner knots between them and runs on past the old ends along the polynomials of its
// end spans. Null when the curve cannot be edited: no evaluator, a point, t1 not above t0, an arc
// or ellipse over more than a turn, a periodic record taken past its range. Free with EVC_free.
QF_CURVE_struct_s* crvtrm_edit_curve(const QF_CURVE_struct_s* evaluator, double t0, double t1);

// A new evaluator of the curve in B-curve form over the evaluator's limits: a line
// as one degree-one segment, an arc or ellipse as rational quadratic segments of at most a quarter
// turn, a parabola or hyperbola as one rational quadratic segment, a B-curve record cut to the
// limits (a copy of it, periodic flag and all, when the limits are its own). The form is exact, so it meets any distance and angle tolerance (model units and
// radians, taken as given). A null or point evaluator raises CURVE_ERR_NOT_CURVE; a conic segment
// whose end tangents run parallel raises CURVE_ERR_BAD_DATA. Free with EVC_free.
QF_CURVE_struct_s* EVC_convert_to_bcurve(const QF_CURVE_struct_s* evaluator, double tolerance,
                                         double angle_tolerance);

// Closure of a curve entity over its limits: 1 open, 2 closed (its start and end points are one
// point). Not a curve entity: CURVE_ERR_NOT_CURVE.
constexpr int EM05_OPEN = 1;
constexpr int EM05_CLOSED = 2;
void em05(const tag_t* curve, int* closure);
