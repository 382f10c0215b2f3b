// Analytic and offset surfaces made through the older interface: cylinders, cones, spheres, tori
// and offsets of a surface. Lengths are metres, angles radians.
#pragma once

extern "C" {

// A cylinder about the axis through the point (the axis not of zero length, the radius positive).
void KI_crcysu(const double point[3], const double axis[3], const double* radius, int* surf, int* ifail);
// A cone about the axis whose radius at the point is `radius` (0: the point is the apex) and whose
// half angle lies strictly between 0 and a right angle; it widens along the axis.
void KI_crcosu(const double point[3], const double axis[3], const double* radius, const double* half_angle,
               int* surf, int* ifail);
// A sphere about the centre (the radius positive).
void KI_crspsu(const double centre[3], const double* radius, int* surf, int* ifail);
// A torus about the axis through the centre (both radii positive).
void KI_crtosu(const double centre[3], const double axis[3], const double* major_radius, const double* minor_radius,
               int* surf, int* ifail);
// The surface offset by the distance along its normal (a standalone surface, not consumed).
void KI_crofsu(const int* surf, const double* distance, int* offset, int* ifail);

void crcysu(const double point[3], const double axis[3], const double* radius, int* surf, int* ifail);
void crcosu(const double point[3], const double axis[3], const double* radius, const double* half_angle, int* surf,
            int* ifail);
void crspsu(const double centre[3], const double* radius, int* surf, int* ifail);
void crtosu(const double centre[3], const double axis[3], const double* major_radius, const double* minor_radius,
            int* surf, int* ifail);
void crofsu(const int* surf, const double* distance, int* offset, int* ifail);

}  // extern "C"
