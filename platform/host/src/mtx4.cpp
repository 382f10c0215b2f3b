// The host's 4x4 matrix routines.
#include <kora/mtx4.h>

#include <cmath>
#include <cstring>
#include <utility>

void MTX4_multiply(const double a[16], const double b[16], double result[16]) {
  double out[16];
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      double sum = 0.0;
      for (int i = 0; i < 4; ++i) sum += a[r * 4 + i] * b[i * 4 + c];
      out[r * 4 + c] = sum;
    }
  }
  std::memcpy(result, out, sizeof(out));
}

bool MTX4_invert(const double matrix[16], double result[16]) {
  // Gauss-Jordan with partial pivoting on [M | I].
  double a[4][8];
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      a[r][c] = matrix[r * 4 + c];
      a[r][c + 4] = r == c ? 1.0 : 0.0;
    }
  }
  for (int col = 0; col < 4; ++col) {
    int pivot = col;
    for (int r = col + 1; r < 4; ++r) {
      if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
    }
    if (std::fabs(a[pivot][col]) < 1e-300) return false;
    if (pivot != col) {
      for (int c = 0; c < 8; ++c) std::swap(a[pivot][c], a[col][c]);
    }
    const double p = a[col][col];
    for (int c = 0; c < 8; ++c) a[col][c] /= p;
    for (int r = 0; r < 4; ++r) {
      if (r == col) continue;
      const double f = a[r][col];
      if (f == 0.0) continue;
      for (int c = 0; c < 8; ++c) a[r][c] -= f * a[col][c];
    }
  }
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) result[r * 4 + c] = a[r][c + 4];
  }
  return true;
}

void MTX4_identity(double result[16]) {
  for (int i = 0; i < 16; ++i) result[i] = (i % 5 == 0) ? 1.0 : 0.0;
}

void MTX4_transform_point(const double m[16], const double p[3], double out[3]) {
  double q[4];
  for (int r = 0; r < 4; ++r) q[r] = m[r * 4] * p[0] + m[r * 4 + 1] * p[1] + m[r * 4 + 2] * p[2] + m[r * 4 + 3];
  for (int i = 0; i < 3; ++i) out[i] = q[i] / q[3];
}

void MTX4_transform_direction(const double m[16], const double d[3], double out[3]) {
  double q[3];
  for (int r = 0; r < 3; ++r) q[r] = m[r * 4] * d[0] + m[r * 4 + 1] * d[1] + m[r * 4 + 2] * d[2];
  for (int i = 0; i < 3; ++i) out[i] = q[i] / m[15];
}

double MTX4_linear_determinant(const double m[16]) {
  return m[0] * (m[5] * m[10] - m[6] * m[9]) - m[1] * (m[4] * m[10] - m[6] * m[8]) + m[2] * (m[4] * m[9] - m[5] * m[8]);
}
