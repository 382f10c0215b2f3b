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

}  // namespace Kora::Math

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
