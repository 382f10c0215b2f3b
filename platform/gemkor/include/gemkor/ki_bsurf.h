// The B-spline form of a B-surface through the kernel's older interface (KI_oubsps).
#pragma once

// Property tokens of the B-spline form.
constexpr int KI_BSURF_u_periodic = 13717;
constexpr int KI_BSURF_v_periodic = 13718;

extern "C" {

// The B-spline form of a B-surface as new kernel lists the caller deletes: `poles` (reals) holds
// the poles u fastest, `dimension` values each (3: x, y, z; 4: x, y, z and the weight of a
// rational surface, the coordinates not multiplied by it); the orders and pole counts in u and
// v; the knots of each direction (reals: n + order values, or n + 1, one period, for a periodic
// direction whose n poles then hold no repeats); `properties` (integers) the tokens that hold
// (KI_BSURF_u_periodic, KI_BSURF_v_periodic) and their count. A surface that is no B-surface
// fails 914 and makes no list.
void KI_oubsps(const int* surf, int* poles, int* dimension, int* u_order, int* v_order, int* n_u_poles, int* n_v_poles,
               int* u_knots, int* v_knots, int* properties, int* n_properties, int* ifail);
void oubsps(const int* surf, int* poles, int* dimension, int* u_order, int* v_order, int* n_u_poles, int* n_v_poles,
            int* u_knots, int* v_knots, int* properties, int* n_properties, int* ifail);

}  // extern "C"
