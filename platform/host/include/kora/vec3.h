// Vector utilities of the host's geometry library on three doubles.
#pragma once

// The unit vector of `vector` and its length. Answers non-zero when the length is above
// `tolerance` and the vector was unitized; otherwise the unit vector is the vector as given.
int VEC3_unitize(const double vector[3], double tolerance, double* magnitude, double unit[3]);
// Whether the vectors are parallel (either sense): the sine of their angle is at most the
// tolerance. A vector of no length is parallel to nothing.
bool VEC3_is_parallel(const double a[3], const double b[3], double tolerance);
// Whether the vectors are perpendicular: the cosine of their angle is at most the tolerance. A
// vector of no length is perpendicular to everything.
bool VEC3_is_perpendicular(const double a[3], const double b[3], double tolerance);
