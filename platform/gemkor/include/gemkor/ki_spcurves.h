// The parameter-space B-spline of a curve embedded in a surface, read through the kernel's older
// interface (ouspcu): its surface, counts, form and the poles and knots as real lists.
#pragma once

// Forms of ouspcu.
constexpr int KI_SPCURVE_open_c = 0;      // n_poles + order knots
constexpr int KI_SPCURVE_periodic_c = 1;  // n_poles + 1 knots: one period

extern "C" {

// The embedded curve's surface (the surface entity the curve was made in, or the surface of the
// face its fin bounds; 0 when that surface is no entity), the dimension of its parameter-space
// poles (2: u, v; 3: u, v and a weight), the order, the pole and knot counts, the form, and two
// new real lists (10002, the caller deletes them): the poles, `dimension` values each, and the
// knots. 914 for a curve that is no embedded curve, 22 for a tag that names nothing.
void KI_ouspcu(const int* spcurve, int* surf, int* dimension, int* order, int* n_poles, int* n_knots, int* form,
               int* poles, int* knots, int* ifail);
void ouspcu(const int* spcurve, int* surf, int* dimension, int* order, int* n_poles, int* n_knots, int* form,
            int* poles, int* knots, int* ifail);

}  // extern "C"
