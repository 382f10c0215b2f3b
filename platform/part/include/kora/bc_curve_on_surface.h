// The host evaluator's fit of a B-curve to a curve that lies on a surface: the curve's points are
// taken onto the surface and a cubic B-curve is passed through them, refined until it keeps to the
// surface and to the curve within the tolerance.
#pragma once

#include <kora/ev_surfaces.h>
#include <kora/evc.h>

// The fitted curve (a B-curve evaluator over the curve's own limits, free with EVC_free) and the
// status: 0 fitted; -1 no surface, no curve, a tolerance not above 0 or a curve of no length (no
// data); 2 a point of the curve lies farther than the tolerance from the surface (the curve is not
// on it); 1 the surface could not be reached or no fit kept within the tolerance. `fitted` is null
// unless the status is 0. Lengths in model units.
void bc_from_curve_on_surface(const SURF* surface, const QF_CURVE_struct_s* curve, const double* tolerance,
                              QF_CURVE_struct_s** fitted, int* status);
