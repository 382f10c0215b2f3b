// The plane of a planar evaluator B-curve: the poles' centre and the normal of their polygon.
#include <kora/evaluators.h>

#include <cmath>

void em0945(const BCURVE_DATA* curve, const double* tolerance, double point[3], double normal[3], int* planar) {
  *planar = 0;
  for (int k = 0; k < 3; ++k) point[k] = normal[k] = 0.0;
  if (!curve || curve->n_poles < 3) return;
  const int n = curve->n_poles;
  auto pole = [&](int i) { return curve->poles.data() + 4 * i; };
  for (int i = 0; i < n; ++i) {
    for (int k = 0; k < 3; ++k) point[k] += pole(i)[k] / n;
  }
  // The normal of the closed pole polygon (the sum of its edges' cross products about the centre).
  double m[3] = {0, 0, 0};
  for (int i = 0; i < n; ++i) {
    const double* a = pole(i);
    const double* b = pole((i + 1) % n);
    double p[3], q[3];
    for (int k = 0; k < 3; ++k) {
      p[k] = a[k] - point[k];
      q[k] = b[k] - point[k];
    }
    m[0] += p[1] * q[2] - p[2] * q[1];
    m[1] += p[2] * q[0] - p[0] * q[2];
    m[2] += p[0] * q[1] - p[1] * q[0];
  }
  const double length = std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]);
  if (!(length > 1e-30)) return;
  for (int k = 0; k < 3; ++k) m[k] /= length;
  for (int i = 0; i < n; ++i) {
    const double* a = pole(i);
    const double off = (a[0] - point[0]) * m[0] + (a[1] - point[1]) * m[1] + (a[2] - point[2]) * m[2];
    if (std::fabs(off) > *tolerance) return;
  }
  for (int k = 0; k < 3; ++k) normal[k] = m[k];
  *planar = 1;
}
