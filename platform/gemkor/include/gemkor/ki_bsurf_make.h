// B-surfaces made through the kernel's older interface from their B-spline form (crbsps).
#pragma once

#include <gemkor/ki_bsurf.h>

extern "C" {

// A B-surface from its B-spline form. `dimension` 3: each pole x, y, z; 4: x, y, z and its weight
// (the coordinates not multiplied by it). Poles run u fastest: n_v_poles rows of n_u_poles. The
// knots of a direction are n + order values, or for a direction whose token (KI_BSURF_u_periodic,
// KI_BSURF_v_periodic) is among the `n_tokens` tokens n + 1 values of one period, whose n poles
// then hold no repeats; the seam knot's multiplicity may be given at either end of the period or
// split between them. 920 for a dimension, order, count or knot vector that makes no surface,
// 921 for another token.
void KI_crbsps(const int* dimension, const int* u_order, const int* v_order, const int* n_u_poles,
               const int* n_v_poles, const double* poles, const double* u_knots, const double* v_knots,
               const int* n_tokens, const int* tokens, int* surf, int* ifail);
void crbsps(const int* dimension, const int* u_order, const int* v_order, const int* n_u_poles, const int* n_v_poles,
            const double* poles, const double* u_knots, const double* v_knots, const int* n_tokens, const int* tokens,
            int* surf, int* ifail);

}  // extern "C"
