// Numerics of the legacy mass and section routines: eigenvalues and principal axes of symmetric
// tensors (Jacobi rotations, the general Jacobi solver, Householder with bisection), their
// ordering, the rotation of a tensor into another frame, and the unit labels of the listings.
#include <kora/error.h>
#include <kora/legacy_commons.h>
#include <kora/legacy_math.h>
#include <kora/selection.h>
#include <kora/ui_dialogs.h>
#include <qx_mass.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <numbers>
#include <vector>

namespace {

// A matrix of the host's numeric library, freed with its scope.
class NrMatrix {
 public:
  NrMatrix(int rows, int columns) : m_(NR_2d_matrix_allo(rows, columns)) {}
  ~NrMatrix() { NR_2d_matrix_free(m_); }
  NrMatrix(const NrMatrix&) = delete;
  NrMatrix& operator=(const NrMatrix&) = delete;
  double** get() const { return m_; }
  double* operator[](int row) const { return m_[row]; }

 private:
  double** m_;
};

// The third index of a pair of 0, 1, 2.
int Other(int p, int q) { return 3 - p - q; }

// One Jacobi rotation's tangent for the entry apq between the values dp and dq: t = apq / h when
// the hundredfold entry no longer changes h (within `tolerance`), else the smaller root.
double RotationTangent(double apq, double dp, double dq, double g, double tolerance) {
  const double h = dq - dp;
  // h == 0 cannot take the first form: the division would not be finite.
  if (h != 0.0 && (std::fabs(h) + g) - std::fabs(h) <= tolerance) return apq / h;
  const double theta = h / (2.0 * apq);
  double t = 1.0 / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
  if (theta < 0.0) t = -t;
  return t;
}

// Swaps values i and j of three and rows i and j of the axes.
void SwapPair(double values[3], double axes[9], int i, int j) {
  const int one = 1;
  const int three = 3;
  h022(&values[i], &values[j], &one);
  h022(&axes[3 * i], &axes[3 * j], &three);
}

// Descending with ties kept: a pair is swapped only when the second exceeds the first by more
// than the tolerance; the three comparisons (0, 1), (1, 2), (0, 1) order any three values.
void OrderDescendingStable(double values[3], double axes[9], const double keys_in[3], double tolerance) {
  double keys[3] = {keys_in[0], keys_in[1], keys_in[2]};
  const int one = 1;
  for (auto [i, j] : {std::array<int, 2>{0, 1}, std::array<int, 2>{1, 2}, std::array<int, 2>{0, 1}}) {
    if (keys[j] - keys[i] > tolerance) {
      h022(&keys[i], &keys[j], &one);
      SwapPair(values, axes, i, j);
    }
  }
}

void Cross(const double a[3], const double b[3], double out[3]) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

double Norm(const double v[3]) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// The number of eigenvalues of the tridiagonal matrix (diagonal alpha, off-diagonal beta[1],
// beta[2]) below x (Sturm sequence).
int CountBelow(const double alpha[3], const double beta[3], double x) {
  int count = 0;
  double q = alpha[0] - x;
  for (int i = 0; i < 3; ++i) {
    if (i > 0) {
      const double previous = q == 0.0 ? 1e-300 : q;
      q = alpha[i] - x - beta[i] * beta[i] / previous;
    }
    if (q < 0.0) ++count;
  }
  return count;
}

// A unit eigenvector of the symmetric matrix for the value, from the largest cross product of two
// rows of (A - value I); false when every cross product is lost in the precision of the value (a
// repeated value, or one too close to another to have an axis of its own).
bool EigenVector(const double a[3][3], double value, double scale, double out[3]) {
  double rows[3][3];
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) rows[r][c] = a[r][c] - (r == c ? value : 0.0);
  }
  double best = 0.0;
  for (auto [i, j] : {std::array<int, 2>{0, 1}, std::array<int, 2>{0, 2}, std::array<int, 2>{1, 2}}) {
    double v[3];
    Cross(rows[i], rows[j], v);
    const double n = Norm(v);
    if (n > best) {
      best = n;
      for (int k = 0; k < 3; ++k) out[k] = v[k] / n;
    }
  }
  return best > 1e-6 * scale * scale;
}

}  // namespace

void sp385(const double tensor[9], double values[3], double axes[9]) {
  constexpr int kMaxSweeps = 50;
  constexpr double kSameTolerance = 1e-19;
  double a[3][3];
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) a[r][c] = tensor[r * 3 + c];
  }
  double d[3] = {a[0][0], a[1][1], a[2][2]};
  double b[3] = {d[0], d[1], d[2]};
  double z[3] = {0.0, 0.0, 0.0};
  double v[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  for (int sweep = 1; sweep <= kMaxSweeps; ++sweep) {
    const double sm = std::fabs(a[1][0]) + std::fabs(a[2][0]) + std::fabs(a[2][1]);
    if (eqz(&sm) != 0) break;
    const double threshold = sweep < 4 ? 0.2 * sm / 9.0 : 0.0;
    for (auto [p, q] : {std::array<int, 2>{0, 1}, std::array<int, 2>{0, 2}, std::array<int, 2>{1, 2}}) {
      const double g = 100.0 * std::fabs(a[p][q]);
      if (sweep > 4 && std::fabs((std::fabs(d[p]) + g) - std::fabs(d[p])) <= kSameTolerance &&
          std::fabs((std::fabs(d[q]) + g) - std::fabs(d[q])) <= kSameTolerance) {
        a[p][q] = a[q][p] = 0.0;
        continue;
      }
      if (std::fabs(a[p][q]) <= threshold) continue;
      const double t = RotationTangent(a[p][q], d[p], d[q], g, kSameTolerance);
      const double c = 1.0 / std::sqrt(t * t + 1.0);
      const double s = t * c;
      const double tau = s / (1.0 + c);
      const double h = t * a[p][q];
      z[p] -= h;
      z[q] += h;
      d[p] -= h;
      d[q] += h;
      a[p][q] = a[q][p] = 0.0;
      const int r = Other(p, q);
      const double gp = a[r][p], hq = a[r][q];
      a[r][p] = a[p][r] = gp - s * (hq + gp * tau);
      a[r][q] = a[q][r] = hq + s * (gp - hq * tau);
      for (int k = 0; k < 3; ++k) {
        const double gv = v[p * 3 + k], hv = v[q * 3 + k];
        v[p * 3 + k] = gv - s * (hv + gv * tau);
        v[q * 3 + k] = hv + s * (gv - hv * tau);
      }
    }
    for (int i = 0; i < 3; ++i) {
      b[i] += z[i];
      d[i] = b[i];
      z[i] = 0.0;
    }
  }
  for (int i = 0; i < 3; ++i) values[i] = d[i];
  for (int i = 0; i < 9; ++i) axes[i] = v[i];
}

void sp387(double values[3], double axes[9]) {
  constexpr double kTolerance = 1e-10;
  OrderDescendingStable(values, axes, values, kTolerance);
}

void rotate_tensor_3x3(const double tensor[9], const double rotation[9], double result[9]) {
  double transpose[9];
  double half[9];
  h110(rotation, transpose);
  h120(transpose, tensor, half);
  h120(half, rotation, result);
}

void sp385_jacobi_general(double** matrix, int n, double tolerance, int sweep_limit, double* values, double** axes,
                          int* rotations) {
  NrMatrix a(n, n);
  std::vector<double> b(static_cast<size_t>(n)), z(static_cast<size_t>(n));
  for (int r = 0; r < n; ++r) {
    for (int c = 0; c < n; ++c) {
      a[r][c] = matrix[r][c];
      axes[r][c] = r == c ? 1.0 : 0.0;
    }
    values[r] = b[r] = a[r][r];
    z[r] = 0.0;
  }
  *rotations = 0;
  auto rotate = [](double** m, int i, int j, int k, int l, double s, double tau) {
    const double g = m[i][j], h = m[k][l];
    m[i][j] = g - s * (h + g * tau);
    m[k][l] = h + s * (g - h * tau);
  };
  for (int sweep = 1; sweep < sweep_limit; ++sweep) {
    double sm = 0.0;
    for (int p = 0; p < n - 1; ++p) {
      for (int q = p + 1; q < n; ++q) sm += std::fabs(a[p][q]);
    }
    if (sm <= tolerance) return;
    const double threshold = sweep < 4 ? 0.2 * sm / (static_cast<double>(n) * n) : 0.0;
    for (int p = 0; p < n - 1; ++p) {
      for (int q = p + 1; q < n; ++q) {
        const double g = 100.0 * std::fabs(a[p][q]);
        if (sweep > 4 && (std::fabs(values[p]) + g) - std::fabs(values[p]) <= tolerance &&
            (std::fabs(values[q]) + g) - std::fabs(values[q]) <= tolerance) {
          a[p][q] = 0.0;
          continue;
        }
        if (std::fabs(a[p][q]) <= threshold) continue;
        const double t = RotationTangent(a[p][q], values[p], values[q], g, tolerance);
        const double c = 1.0 / std::sqrt(t * t + 1.0);
        const double s = t * c;
        const double tau = s / (1.0 + c);
        const double h = t * a[p][q];
        z[p] -= h;
        z[q] += h;
        values[p] -= h;
        values[q] += h;
        a[p][q] = 0.0;
        for (int j = 0; j < p; ++j) rotate(a.get(), j, p, j, q, s, tau);
        for (int j = p + 1; j < q; ++j) rotate(a.get(), p, j, j, q, s, tau);
        for (int j = q + 1; j < n; ++j) rotate(a.get(), p, j, q, j, s, tau);
        for (int j = 0; j < n; ++j) rotate(axes, j, p, j, q, s, tau);
        ++*rotations;
      }
    }
    for (int p = 0; p < n; ++p) {
      b[p] += z[p];
      values[p] = b[p];
      z[p] = 0.0;
    }
  }
}

int sp385_eigen_sorted(double tolerance, const double tensor[9], double values[3], double axes[9]) {
  try {
    NrMatrix matrix(3, 3);
    NrMatrix vectors(3, 3);
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) matrix[r][c] = tensor[r * 3 + c];
    }
    double found[3];
    int rotations = 0;
    sp385_jacobi_general(matrix.get(), 3, tolerance, 60, found, vectors.get(), &rotations);
    NR_2d_matrix_nxn_transp(vectors.get(), 3);
    double rows[9];
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) rows[r * 3 + c] = vectors[r][c];
    }
    // The values compared as parts of their vector's length, so that the tolerance is relative.
    const double length = Norm(found);
    const double keys[3] = {length > 0.0 ? found[0] / length : found[0], length > 0.0 ? found[1] / length : found[1],
                            length > 0.0 ? found[2] / length : found[2]};
    OrderDescendingStable(found, rows, keys, tolerance);
    for (int i = 0; i < 3; ++i) values[i] = found[i];
    for (int i = 0; i < 9; ++i) axes[i] = rows[i];
    return 0;
  } catch (const std::exception& e) {
    Kora::Error::Severe error = Kora::Error::Severe::Convert(e);
    error.AddSourcePlace("sp385", 395);
    error.Report();
    return SP385_ERR_EIGEN_FAILED;
  }
}

void sp_section_principal(const double diagonal[3], const double off_diagonal[3], double values[3], double axes[9]) {
  int zeros = 0;
  int coupled = -1;
  for (int k = 0; k < 3; ++k) {
    if (eqz(&off_diagonal[k]) != 0) {
      ++zeros;
    } else {
      coupled = k;
    }
  }
  for (int i = 0; i < 9; ++i) axes[i] = i % 4 == 0 ? 1.0 : 0.0;
  if (zeros == 3) {
    for (int i = 0; i < 3; ++i) values[i] = diagonal[i];
  } else if (zeros == 2) {
    static constexpr int kPairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    const int i = kPairs[coupled][0], j = kPairs[coupled][1];
    const double a = off_diagonal[coupled];
    const double di = diagonal[i], dj = diagonal[j];
    // Equal diagonal values need a quarter turn, the limit of the arctangent.
    const double x = di != dj ? 0.5 * std::atan(-2.0 * a / (di - dj)) : (a > 0.0 ? -0.25 : 0.25) * std::numbers::pi;
    const double c = std::cos(x), s = std::sin(x);
    for (int k = 0; k < 3; ++k) values[k] = diagonal[k];
    values[i] = s * s * dj + c * c * di - 2.0 * a * c * s;
    values[j] = s * s * di + c * c * dj + 2.0 * a * c * s;
    axes[i * 3 + i] = c;
    axes[i * 3 + j] = -s;
    axes[j * 3 + i] = s;
    axes[j * 3 + j] = c;
  } else {
    sp_section_principal_general(diagonal, off_diagonal, values, axes);
  }
  // Descending; equal values are swapped as well.
  for (auto [p, q] : {std::array<int, 2>{0, 1}, std::array<int, 2>{1, 2}, std::array<int, 2>{0, 1}}) {
    if (!(values[p] > values[q])) SwapPair(values, axes, p, q);
  }
}

void sp_section_principal_general(const double diagonal[3], const double off_diagonal[3], double values[3],
                                  double axes[9]) {
  ABORT_abort_if_pending();
  const double a[3][3] = {{diagonal[0], off_diagonal[0], off_diagonal[1]},
                          {off_diagonal[0], diagonal[1], off_diagonal[2]},
                          {off_diagonal[1], off_diagonal[2], diagonal[2]}};
  // One Householder reflection of rows and columns 1 and 2 clears a02: T = P A P, P = diag(1, H).
  double t[3][3];
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) t[r][c] = a[r][c];
  }
  const double x1 = a[1][0], x2 = a[2][0];
  const double length = std::hypot(x1, x2);
  if (x2 != 0.0 && length > 0.0) {
    const double alpha = x1 > 0.0 ? -length : length;
    const double v[2] = {x1 - alpha, x2};
    const double vv = v[0] * v[0] + v[1] * v[1];
    double h[2][2];
    for (int r = 0; r < 2; ++r) {
      for (int c = 0; c < 2; ++c) h[r][c] = (r == c ? 1.0 : 0.0) - 2.0 * v[r] * v[c] / vv;
    }
    double p[3][3] = {{1, 0, 0}, {0, h[0][0], h[0][1]}, {0, h[1][0], h[1][1]}};
    double pa[3][3] = {};
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) {
        for (int k = 0; k < 3; ++k) pa[r][c] += p[r][k] * a[k][c];
      }
    }
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) {
        t[r][c] = 0.0;
        for (int k = 0; k < 3; ++k) t[r][c] += pa[r][k] * p[k][c];
      }
    }
  }
  const double alpha[3] = {t[0][0], t[1][1], t[2][2]};
  const double beta[3] = {0.0, t[0][1], t[1][2]};
  // Brackets of every value: the largest row sum of magnitudes.
  double bound = 0.0;
  for (int r = 0; r < 3; ++r) bound = std::max(bound, std::fabs(a[r][0]) + std::fabs(a[r][1]) + std::fabs(a[r][2]));
  const double tolerance = EQ_ask_number_tolerance();
  double found[3];
  for (int k = 0; k < 3; ++k) {
    double low = -bound, high = bound;
    while (high - low > tolerance) {
      const double middle = 0.5 * (low + high);
      if (middle <= low || middle >= high) break;  // the bracket cannot shrink further
      if (CountBelow(alpha, beta, middle) > k) {
        high = middle;
      } else {
        low = middle;
      }
    }
    found[k] = 0.5 * (low + high);
  }
  // Unit axes: distinct values from the rows of A - value I; a repeated value takes what is left
  // perpendicular to the axes found.
  double v[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
  bool have[3] = {false, false, false};
  const double scale = std::max(bound, 1e-300);
  for (int k = 0; k < 3; ++k) have[k] = EigenVector(a, found[k], scale, v[k]);
  const int n_have = have[0] + have[1] + have[2];
  if (n_have == 0) {
    for (int k = 0; k < 3; ++k) {
      for (int c = 0; c < 3; ++c) v[k][c] = k == c ? 1.0 : 0.0;
    }
  } else if (n_have == 1) {
    const int known = have[0] ? 0 : have[1] ? 1 : 2;
    const int o1 = (known + 1) % 3, o2 = (known + 2) % 3;
    // Any unit vector perpendicular to the known axis, then the cross product.
    const double* u = v[known];
    const int smallest = std::fabs(u[0]) <= std::fabs(u[1]) && std::fabs(u[0]) <= std::fabs(u[2]) ? 0
                         : std::fabs(u[1]) <= std::fabs(u[2])                                     ? 1
                                                                                                  : 2;
    double e[3] = {0, 0, 0};
    e[smallest] = 1.0;
    double w[3];
    Cross(u, e, w);
    const double nw = Norm(w);
    for (int c = 0; c < 3; ++c) v[o1][c] = w[c] / nw;
    Cross(v[known], v[o1], v[o2]);
  } else if (n_have == 2) {
    const int missing = !have[0] ? 0 : !have[1] ? 1 : 2;
    Cross(v[(missing + 1) % 3], v[(missing + 2) % 3], v[missing]);
  }
  for (int k = 0; k < 3; ++k) {
    values[k] = found[k];
    for (int c = 0; c < 3; ++c) axes[k * 3 + c] = v[k][c];
  }
}

void sp081(const int* code, char mass_label[2], char length_label[11]) {
  static const char kMass[] = "Lblb G Gkg";
  static const char kLength[] = "Inches     Feet       Millimeterscentimetersmeters     ";
  if (*code < 0 || *code > 4) ERROR_internal(__FILE__, __LINE__, "SP081: unit code %d outside 0 to 4", *code);
  const int mass_offset = 2 * *code, mass_length = 2;
  const int length_offset = 11 * *code, length_length = 11;
  nat101(kMass, &mass_offset, &mass_length, mass_label);
  nat101(kLength, &length_offset, &length_length, length_label);
}
