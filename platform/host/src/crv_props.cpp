// Dimension of an evaluator curve: the spread of its poles (Cartesian, weights divided out) about
// the line or plane through them that fits them best.
#include <kora/crv_props.h>

#include <algorithm>
#include <cmath>
#include <math_Jacobi.hxx>
#include <math_Matrix.hxx>
#include <vector>

int CRV_PROPS_ask_dimension(const BCURVE_DATA* curve, double tolerance) {
  if (curve == nullptr || curve->n_poles < 1) return -1;
  const int n = curve->n_poles;
  std::vector<double> p(3 * n);
  for (int i = 0; i < n; ++i) {
    const double w = curve->poles[4 * i + 3];
    for (int k = 0; k < 3; ++k) p[3 * i + k] = curve->poles[4 * i + k] / w;
  }
  double c[3] = {0, 0, 0};
  for (int i = 0; i < n; ++i) {
    for (int k = 0; k < 3; ++k) c[k] += p[3 * i + k] / n;
  }
  math_Matrix scatter(1, 3, 1, 3, 0.0);
  for (int i = 0; i < n; ++i) {
    for (int r = 0; r < 3; ++r) {
      for (int s = 0; s < 3; ++s) scatter(r + 1, s + 1) += (p[3 * i + r] - c[r]) * (p[3 * i + s] - c[s]);
    }
  }
  math_Jacobi jacobi(scatter);
  if (!jacobi.IsDone()) return 3;
  // Axes of the spread, largest first; a direction counts when some pole lies farther along it
  // from the centre than the tolerance.
  int order[3] = {1, 2, 3};
  std::sort(order, order + 3, [&](int a, int b) { return jacobi.Value(a) > jacobi.Value(b); });
  int dimension = 0;
  for (int axis : order) {
    math_Vector v(1, 3);
    jacobi.Vector(axis, v);
    double spread = 0.0;
    for (int i = 0; i < n; ++i) {
      double d = 0.0;
      for (int k = 0; k < 3; ++k) d += (p[3 * i + k] - c[k]) * v(k + 1);
      spread = std::max(spread, std::fabs(d));
    }
    if (spread > tolerance) ++dimension;
  }
  return dimension;
}
