// The host's small geometry helpers: angles about an axis, frame mappings, line intersection and
// tolerance tests.
#include <kora/hgeom.h>
#include <kora/legacy_commons.h>

#include <cmath>

namespace {

double Dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void Cross(const double a[3], const double b[3], double out[3]) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

double Tolerance() {
  double tol = EQ_ask_number_tolerance();
  return tol > 0.0 ? tol : 1e-10;
}

}  // namespace

void h060(const double from[3], const double to[3], const double normal[3], double* angle) {
  double n_len = std::sqrt(Dot(normal, normal));
  double n[3] = {normal[0], normal[1], normal[2]};
  if (n_len > 0.0) {
    for (double& v : n) v /= n_len;
  }
  double c[3];
  Cross(from, to, c);
  *angle = std::atan2(Dot(c, n), Dot(from, to) - Dot(from, n) * Dot(to, n));
}

void h100(const double matrix[9], const double in_frame[3], double point[3]) {
  for (int i = 0; i < 3; ++i) {
    point[i] = in_frame[0] * matrix[i] + in_frame[1] * matrix[3 + i] + in_frame[2] * matrix[6 + i];
  }
}

void h110(const double matrix[9], double x_axis[3], double y_axis[3], double z_axis[3]) {
  for (int i = 0; i < 3; ++i) {
    x_axis[i] = matrix[i];
    y_axis[i] = matrix[3 + i];
    z_axis[i] = matrix[6 + i];
  }
}

void h632(const double p1[3], const double d1[3], const double p2[3], const double d2[3], double point[3],
          int* status) {
  // Closest approach of p1 + s d1 and p2 + u d2.
  const double w[3] = {p1[0] - p2[0], p1[1] - p2[1], p1[2] - p2[2]};
  const double a = Dot(d1, d1), b = Dot(d1, d2), c = Dot(d2, d2), d = Dot(d1, w), e = Dot(d2, w);
  const double denominator = a * c - b * b;
  if (!(a > 0.0) || !(c > 0.0) || std::fabs(denominator) <= 1e-14 * a * c) {
    *status = 1;
    return;
  }
  const double s = (b * e - c * d) / denominator;
  const double u = (a * e - b * d) / denominator;
  for (int i = 0; i < 3; ++i) point[i] = 0.5 * ((p1[i] + s * d1[i]) + (p2[i] + u * d2[i]));
  *status = 0;
}

int h805(const double* a, const double* b) { return std::fabs(*a - *b) <= Tolerance() ? 1 : 0; }

int eqz(const double* value) { return std::fabs(*value) <= Tolerance() ? 1 : 0; }

void h301(const double a[3], const double b[3], double* distance) {
  const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
  *distance = std::sqrt(Dot(d, d));
}

int h302(const double a[3], const double b[3]) {
  const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
  return std::sqrt(Dot(d, d)) <= Tolerance() ? 1 : 0;
}
