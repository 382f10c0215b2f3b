// The older interface's solid torus (crtoso) and the points where two curves in a plane meet
// (incucu). Arguments by address, failure code last; lengths are metres.
#pragma once

// Failure of crtoso: the tube reaches the axis (the minor radius is not below the major one).
constexpr int KI_ERROR_torus_self_intersects = 507;

extern "C" {

// A solid torus in the current partition about the axis through the centre: the tube of the minor
// radius round the circle of the major radius. 920 for a radius that is not positive or an axis
// of no length, 507 when the minor radius is not below the major one.
void KI_crtoso(const double centre[3], const double axis[3], const double* major_radius, const double* minor_radius,
               int* body, int* ifail);
void crtoso(const double centre[3], const double axis[3], const double* major_radius, const double* minor_radius,
            int* body, int* ifail);
// The points where two curves lying in the plane meet, in order along the first curve, as a new
// real list (10002) of three values each. Curves without ends (lines) are taken over parameters
// within the magnitude of `limit` of their origin. 914 when `plane` is no plane or a curve no
// curve; no points is no failure.
void KI_incucu(const int* curve_1, const int* curve_2, const int* plane, const double* limit, int* n_points,
               int* points, int* ifail);
void incucu(const int* curve_1, const int* curve_2, const int* plane, const double* limit, int* n_points, int* points,
            int* ifail);

}  // extern "C"
