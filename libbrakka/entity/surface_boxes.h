// Oriented boxes of host evaluator surfaces, as the flatness test of sheet bodies asks them.
#pragma once

struct SURF;

// The oriented box of the surface over the parameter box (u min, u max, v min, v max; the
// surface's own box when both ranges are at most 1e-10 wide): box[0..2] a corner, box[3..5],
// box[6..8] and box[9..11] the three edge vectors from it, in the evaluator's model units. A
// plane gives one edge of length 0. Status 0, or BOX_SURFACE_ERR_EVALUATION when the surface
// cannot be evaluated over the box (nothing written).
void BoxSurface(const SURF* surface, const double uvbox[4], double box[12], int* status);

constexpr int BOX_SURFACE_ERR_EVALUATION = 951;
