// The host's small geometry helpers of the legacy routines (arguments by address): angles about
// an axis, frame mappings, the intersection of two lines and tolerance tests.
#pragma once

// The angle (radians, in (-pi, pi]) that turns `from` into `to` about `normal`, both taken in
// the plane normal to it.
void h060(const double from[3], const double to[3], const double normal[3], double* angle);
// A point given in a frame (matrix rows: x, y and z axis) in model space: x*row1 + y*row2 + z*row3.
void h100(const double matrix[9], const double in_frame[3], double point[3]);
// The three axes (rows) of a frame matrix.
void h110(const double matrix[9], double x_axis[3], double y_axis[3], double z_axis[3]);
// The intersection of the line through p1 along d1 with the line through p2 along d2 (the
// midpoint of their closest approach). `status` 0, or 1 for parallel lines.
void h632(const double p1[3], const double d1[3], const double p2[3], const double d2[3], double point[3], int* status);
// Whether two lengths are equal within the host's number tolerance (1 yes, 0 no).
int h805(const double* a, const double* b);
// Whether a value is zero within the host's number tolerance (1 yes, 0 no).
int eqz(const double* value);
// Whether two points coincide within the host's number tolerance (1 yes, 0 no).
int h302(const double a[3], const double b[3]);
// The distance between two points.
void h301(const double a[3], const double b[3], double* distance);
