// The host's small math library: 4x4 transform matrices (by rows, translation in the last
// column), points and vectors, and the MTX4_ routines over sixteen doubles.
#pragma once

namespace Kora::Math {

struct Point3 {
  double x = 0.0, y = 0.0, z = 0.0;
};

struct Vector3 {
  double x = 0.0, y = 0.0, z = 0.0;
};

// A transform of points: p' = M p with p = (x, y, z, 1). Identity by default.
struct TransformMatrix {
  double m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

// An orientation: three rows, the x, y and z axes of the frame (as MTX3_init lays them out).
// Identity by default.
struct Matrix3 {
  double m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
};

}  // namespace Kora::Math

// The orientation whose x axis is along `x_direction` and whose y axis is the part of `y_direction`
// at right angles to it, both made unit, and z = x cross y. False, with the identity, when the x
// direction has no length or the y direction is parallel to it.
bool MTX3_init(const double x_direction[3], const double y_direction[3], Kora::Math::Matrix3* matrix);

// result = a * b (apply b first, then a); result may be a or b.
void MTX4_multiply(const double a[16], const double b[16], double result[16]);
// The inverse; returns false (and leaves result alone) for a singular matrix.
bool MTX4_invert(const double matrix[16], double result[16]);
void MTX4_identity(double result[16]);
// Applies the matrix to a point (with the translation) or a direction (without it).
void MTX4_transform_point(const double matrix[16], const double point[3], double result[3]);
void MTX4_transform_direction(const double matrix[16], const double direction[3], double result[3]);
// The determinant of the 3x3 linear part (negative for a reflection).
double MTX4_linear_determinant(const double matrix[16]);

// Whether the matrix is the identity within the tolerance, element by element.
bool MTX4_is_identity(const double matrix[16], double tolerance);
// Repairs a matrix handed in from a foreign file for use as a rigid transform: a rotation block
// that is orthonormal within 1e-3 is made exactly so (answers 1; 0 when nothing needed doing); a
// matrix that is no rigid motion (a scale, a mirror, a degenerate block or projective terms) is
// replaced by the identity (answers 3). `mode` 1 is the only mode; `report` is not used.
int MTX4_fixup_foreign(double matrix[16], int mode, void* report);
// Writes the title and the matrix, a row per line, to the system log.
void MTX4_lprintf(const char* title, const double matrix[16]);
