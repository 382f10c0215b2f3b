// Vector utilities of the host's geometry library on three doubles.
#pragma once

// The unit vector of `vector` and its length. Answers non-zero when the length is above
// `tolerance` and the vector was unitized; otherwise the unit vector is the vector as given.
int VEC3_unitize(const double vector[3], double tolerance, double* magnitude, double unit[3]);
