// Making standalone curves: lines, circles, ellipses, B-curves and rational conic segments of the
// older interface (KI_* with lower-case twins), polylines, rotation transforms, the parameter
// interval between two positions on a curve, and a count of standalone curves. Lengths are metres.
#pragma once

#include <gemkor/qw_types.h>

// Property token of a periodic B-curve (KI_crbspc) and the Bezier basis of crpwpc.
constexpr int KI_BCURVE_periodic_c = 13701;
constexpr int KI_PWPC_bezier_c = 13652;
// Token of crbyge: make a wire body.
constexpr int KI_CRBYGE_wire_c = 15801;

extern "C" {

// A B-curve: `dimension` 3 (polynomial: x, y, z per pole) or 4 (rational: x, y, z, weight per
// pole, Cartesian), order (degree + 1, at least 2), pole count and knots. An open curve takes
// pole count + order knots; with the property token 13701 the curve is periodic and takes pole
// count + 1 knots, the first and last one period apart. Knots must not decrease.
void KI_crbspc(const int* dimension, const int* order, const int* n_poles, const double* poles, const double* knots,
               const int* n_props, const int* props, int* curve, int* ifail);
// A line through the point along the direction (normalised here), parameter = distance.
void crlicu(const double* point, const double* direction, int* curve, int* ifail);
// A circle about the centre and normal; its parameter 0 lies on a reference direction that the
// kernel chooses.
void crcicu(const double* centre, const double* normal, const double* radius, int* curve, int* ifail);
// An ellipse: parameter 0 on the major direction (made orthogonal to the normal).
void crelcu(const double* centre, const double* normal, const double* major_radius, const double* major_direction,
            const double* minor_radius, int* curve, int* ifail);
// A piecewise polynomial curve of `n_segments` segments, each of `order` control points of
// `dimension` values (4: x, y, z, weight), in the basis `basis` (13652 Bezier, the only one kept).
void crpwpc(const int* dimension, const int* order, const int* n_segments, const double* data, const int* basis,
            int* curve, int* ifail);
// A rotation by `angle` radians about the axis through the point.
void crerot(const double* point, const double* axis, const double* angle, int* transf, int* ifail);
void enpopc(const int* curve, const double* t, const int* n_derivs, double* results, int* ifail);
void apptra(const int* entity, const int* transf, int* ifail);
void enpapc(const int* curve, const double* point, double* t, int* ifail);
// A body of geometry: with the token 15801 a wire body of one edge per curve, bounded by the
// parameter pairs of the real list `bounds` (two values per curve, in order). The curves stay.
void crbyge(const int* n_curves, const int* curves, const int* bounds, const int* token, int* body, int* ifail);

// A polyline curve through the positions (a closed one returns to the first position), a
// degree-one B-curve with parameter 0 at the first position and 1 per segment. Fewer than two
// positions (three when closed) or two equal neighbours give QW_ERROR_bad_value.
QW_ERROR_code_t QW_PLINE_create(int n_positions, const QW_VECTOR_s* positions, QW_LOGICAL_t closed, int* curve);
// The parameters of the two positions on the curve, as an interval running along the curve from
// the first to the second (on a periodic curve the second is moved up by whole periods when it
// is not past the first).
QW_ERROR_code_t QW_CURVE_find_vector_interval(int curve, const QW_VECTOR_s* start, const QW_VECTOR_s* end,
                                              QW_INTERVAL_s* interval);
// How many standalone curves (curves not attached to topology) are alive (tests).
QW_ERROR_code_t QW_SESSION__ask_n_standalone_curves(int* n_curves);

}  // extern "C"
