// Matrices from foreign files: the identity test, the repair into a rigid motion and the log form.
#include <kora/error.h>
#include <kora/mtx4.h>

#include <cmath>

namespace {

double Dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

}  // namespace

bool MTX4_is_identity(const double matrix[16], double tolerance) {
  for (int i = 0; i < 16; ++i) {
    if (std::fabs(matrix[i] - ((i % 5) == 0 ? 1.0 : 0.0)) > tolerance) return false;
  }
  return true;
}

int MTX4_fixup_foreign(double matrix[16], int /*mode*/, void* /*report*/) {
  double rows[3][3];
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) rows[r][c] = matrix[4 * r + c];
  }
  bool rigid = std::fabs(matrix[12]) <= 1e-10 && std::fabs(matrix[13]) <= 1e-10 && std::fabs(matrix[14]) <= 1e-10 &&
               std::fabs(matrix[15] - 1.0) <= 1e-10;
  bool exact = true;
  for (int r = 0; r < 3 && rigid; ++r) {
    for (int c = 0; c < 3; ++c) {
      const double d = Dot(rows[r], rows[c]) - (r == c ? 1.0 : 0.0);
      if (std::fabs(d) > 1e-3) rigid = false;
      if (std::fabs(d) > 1e-12) exact = false;
    }
  }
  if (rigid && MTX4_linear_determinant(matrix) <= 0.0) rigid = false;
  if (!rigid) {
    MTX4_identity(matrix);
    return 3;
  }
  if (exact) return 0;
  // Gram-Schmidt on the rows: x kept in direction, y made square to it, z = x cross y.
  double* x = rows[0];
  double* y = rows[1];
  const double lx = std::sqrt(Dot(x, x));
  for (int k = 0; k < 3; ++k) x[k] /= lx;
  const double xy = Dot(x, y);
  for (int k = 0; k < 3; ++k) y[k] -= xy * x[k];
  const double ly = std::sqrt(Dot(y, y));
  for (int k = 0; k < 3; ++k) y[k] /= ly;
  const double z[3] = {x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2], x[0] * y[1] - x[1] * y[0]};
  for (int c = 0; c < 3; ++c) {
    matrix[c] = x[c];
    matrix[4 + c] = y[c];
    matrix[8 + c] = z[c];
  }
  return 1;
}

void MTX4_lprintf(const char* title, const double matrix[16]) {
  ERROR_lprintf("%s\n", title ? title : "");
  for (int r = 0; r < 4; ++r) {
    ERROR_lprintf("  % .10g % .10g % .10g % .10g\n", matrix[4 * r], matrix[4 * r + 1], matrix[4 * r + 2],
                  matrix[4 * r + 3]);
  }
}
