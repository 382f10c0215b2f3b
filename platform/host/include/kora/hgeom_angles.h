// The host's legacy angle helpers (arguments by address): the polar angle of a vector in the x-y
// plane of its frame, and the parameter of a point on an ellipse about the origin.
#pragma once

// The angle of (x, y) about the z axis, from the x axis, in [0, 2 pi); 0 for a vector of no x-y
// length (within the host's number tolerance).
void h053(const double vector[3], double* angle);
// The ellipse parameter t of the point (x, y) on an ellipse about the origin with the radius `a`
// along x and `b` along y (x = a cos t, y = b sin t), in [0, 2 pi). A radius that is not positive
// gives 0.
void h264(const double point[3], const double* a, const double* b, double* parameter);
