// Evaluation of a surface of the kernel's older interface with partial derivatives: the point,
// the derivatives up to order 2 in each parameter and the unit normal. Arguments by address,
// failure code last; lengths in metres.
#pragma once

// enpops: the parameters lie outside the surface's own bounds; nothing is evaluated.
constexpr int KI_ERROR_outside_surface = 120;

extern "C" {

// The point and the partial derivatives of the surface at (u, v): (nu + 1) * (nv + 1) vectors of
// three doubles, the derivative of order i in u and j in v at vector j * (nu + 1) + i (vector 0
// the point); with `want_normal` non-zero also the unit normal of the surface. Orders below 0 or
// above 2 answer 920. Blend and offset surfaces (classes 4007, 4008) give derivatives of at most
// order 1 in each parameter: a higher order answers 907. A surface bounded in a parameter (not
// periodic, finite bounds) answers KI_ERROR_outside_surface for a parameter beyond its bounds.
void enpops(const int* surf, const double* u, const double* v, const int* nu, const int* nv, const int* want_normal,
            double* results, double* normal, int* ifail);

}  // extern "C"
