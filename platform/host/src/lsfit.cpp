// Least-squares plane through points: the normal is the eigenvector of the smallest eigenvalue
// of the points' scatter matrix.
#include <kora/lsfit.h>

#include <algorithm>
#include <cmath>
#include <math_Jacobi.hxx>
#include <math_Matrix.hxx>

bool LSFIT_plane_to_points(int n_points, const double* points, double point[3], double normal[3],
                           double* max_deviation) {
  if (n_points < 3 || points == nullptr) return false;
  double c[3] = {0, 0, 0};
  for (int i = 0; i < n_points; ++i) {
    for (int k = 0; k < 3; ++k) c[k] += points[3 * i + k] / n_points;
  }
  math_Matrix scatter(1, 3, 1, 3, 0.0);
  for (int i = 0; i < n_points; ++i) {
    double d[3];
    for (int k = 0; k < 3; ++k) d[k] = points[3 * i + k] - c[k];
    for (int r = 0; r < 3; ++r) {
      for (int s = 0; s < 3; ++s) scatter(r + 1, s + 1) += d[r] * d[s];
    }
  }
  math_Jacobi jacobi(scatter);
  if (!jacobi.IsDone()) return false;
  int low = 1, high = 1;
  for (int i = 2; i <= 3; ++i) {
    if (jacobi.Value(i) < jacobi.Value(low)) low = i;
    if (jacobi.Value(i) > jacobi.Value(high)) high = i;
  }
  // The spread across the line of the points must be more than 1e-6 of the spread along it, or
  // the points fix no plane.
  const int middle = 6 - low - high;
  if (!(jacobi.Value(middle) > 1e-12 * jacobi.Value(high))) return false;
  math_Vector v(1, 3);
  jacobi.Vector(low, v);
  const double length = std::sqrt(v(1) * v(1) + v(2) * v(2) + v(3) * v(3));
  if (!(length > 0.0)) return false;
  double deviation = 0.0;
  for (int k = 0; k < 3; ++k) normal[k] = v(k + 1) / length;
  for (int i = 0; i < n_points; ++i) {
    double d = 0.0;
    for (int k = 0; k < 3; ++k) d += (points[3 * i + k] - c[k]) * normal[k];
    deviation = std::max(deviation, std::fabs(d));
  }
  for (int k = 0; k < 3; ++k) point[k] = c[k];
  if (max_deviation) *max_deviation = deviation;
  return true;
}
