// Parametric (B-) curves and surfaces of the older interface: a B-curve of a curve between two of
// its points, and the B-surfaces made by spinning such a curve about an axis or sweeping it along
// a vector. Lengths are metres, angles radians; every result is a standalone entity.
#pragma once

extern "C" {

// The B-curve of the curve from `start` to `end` (points on it; equal points take one whole
// period of a closed curve). 920 (bad value) for points off the curve, an empty span or a curve
// without a B-curve form.
void KI_crcupc(const int* curve, const double start[3], const double end[3], int* bcurve, int* ifail);
// The B-surface swept by turning the curve about the axis through the point by the angle (not
// zero, at most a whole turn either way). u runs along the curve, v from 0 to the angle.
void KI_crsips(const int* curve, const double point[3], const double axis[3], const double* angle, int* surf,
               int* ifail);
// The B-surface swept by moving the curve along the vector (not of zero length). u runs along the
// curve, v from 0 to the vector's length.
void KI_crseps(const int* curve, const double vector[3], int* surf, int* ifail);

void crcupc(const int* curve, const double start[3], const double end[3], int* bcurve, int* ifail);
void crsips(const int* curve, const double point[3], const double axis[3], const double* angle, int* surf, int* ifail);
void crseps(const int* curve, const double vector[3], int* surf, int* ifail);

}  // extern "C"
