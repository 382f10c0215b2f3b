// Oriented boxes of evaluator surfaces: the surface is sampled on a grid over the parameter box
// and the box is aligned with the principal directions of the samples.
#include <entity/surface_boxes.h>
#include <kora/ev_surfaces.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// Samples the surface on a 17 by 17 grid, takes the eigenvectors of the samples' covariance as box
// axes, and measures the extent along each axis by projecting the same samples. The box therefore
// describes the sampled points, not the exact surface between them. The output box is written only
// after every grid point has been evaluated, so a failed evaluation leaves it untouched.
constexpr int kSamples = 17;
constexpr double kDegenerateRange = 1e-10;

double Dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Eigenvectors (columns of `vectors`) of a symmetric 3x3 matrix by Jacobi rotations.
void SymmetricEigenvectors(double m[3][3], double vectors[3][3]) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) vectors[i][j] = i == j ? 1.0 : 0.0;
  for (int sweep = 0; sweep < 50; ++sweep) {
    const double off = m[0][1] * m[0][1] + m[0][2] * m[0][2] + m[1][2] * m[1][2];
    const double diagonal = m[0][0] * m[0][0] + m[1][1] * m[1][1] + m[2][2] * m[2][2];
    // The test is relative to the diagonal, so it works for any model scale; the absolute bound
    // covers a matrix that is zero or nearly so, as when all samples coincide.
    if (off <= 1e-30 * diagonal || off < 1e-300) return;
    for (int p = 0; p < 2; ++p) {
      for (int q = p + 1; q < 3; ++q) {
        if (std::fabs(m[p][q]) < 1e-300) continue;
        const double theta = (m[q][q] - m[p][p]) / (2.0 * m[p][q]);
        // This picks the smaller rotation, with |t| at most 1. For equal diagonal entries 2 and 2
        // with m[p][q] = 1, theta is 0, t is 1, and the diagonal becomes 1 and 3.
        const double t = (theta >= 0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
        const double c = 1.0 / std::sqrt(t * t + 1.0);
        const double s = t * c;
        for (int k = 0; k < 3; ++k) {
          const double mkp = m[k][p];
          const double mkq = m[k][q];
          m[k][p] = c * mkp - s * mkq;
          m[k][q] = s * mkp + c * mkq;
        }
        for (int k = 0; k < 3; ++k) {
          const double mpk = m[p][k];
          const double mqk = m[q][k];
          m[p][k] = c * mpk - s * mqk;
          m[q][k] = s * mpk + c * mqk;
        }
        for (int k = 0; k < 3; ++k) {
          const double vkp = vectors[k][p];
          const double vkq = vectors[k][q];
          vectors[k][p] = c * vkp - s * vkq;
          vectors[k][q] = s * vkp + c * vkq;
        }
      }
    }
  }
}

}  // namespace

void BoxSurface(const SURF* surface, const double uvbox[4], double box[12], int* status) {
  *status = 0;
  double range[4] = {uvbox[0], uvbox[1], uvbox[2], uvbox[3]};
  // Both ranges must be degenerate before evsrfp is asked for the surface's own range; a box
  // collapsed in one direction only is sampled as given.
  if (std::fabs(range[1] - range[0]) <= kDegenerateRange && std::fabs(range[3] - range[2]) <= kDegenerateRange) {
    evsrfp(surface, range);
  }
  std::vector<std::array<double, 3>> points;
  points.reserve(kSamples * kSamples);
  for (int i = 0; i < kSamples; ++i) {
    for (int j = 0; j < kSamples; ++j) {
      // Dividing by kSamples - 1 puts samples on both ends of the range: i = 0 gives range[0] and
      // i = 16 gives range[1].
      const double u = range[0] + (range[1] - range[0]) * i / (kSamples - 1);
      const double v = range[2] + (range[3] - range[2]) * j / (kSamples - 1);
      std::array<double, 3> p;
      if (!EVS_ask_point(surface, u, v, p.data())) {
        *status = BOX_SURFACE_ERR_EVALUATION;
        return;
      }
      points.push_back(p);
    }
  }
  double mean[3] = {0, 0, 0};
  for (const auto& p : points)
    for (int k = 0; k < 3; ++k) mean[k] += p[k] / static_cast<double>(points.size());
  double covariance[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
  for (const auto& p : points)
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) covariance[r][c] += (p[r] - mean[r]) * (p[c] - mean[c]);
  double axes[3][3];
  SymmetricEigenvectors(covariance, axes);
  for (int k = 0; k < 12; ++k) box[k] = 0.0;
  for (int a = 0; a < 3; ++a) {
    const double axis[3] = {axes[0][a], axes[1][a], axes[2][a]};
    double low = Dot(points[0].data(), axis);
    double high = low;
    for (const auto& p : points) {
      const double d = Dot(p.data(), axis);
      low = std::min(low, d);
      high = std::max(high, d);
    }
    for (int k = 0; k < 3; ++k) {
      // The axes are orthonormal, so adding low * axis over the three axes gives the corner where
      // all three projections are smallest.
      box[k] += low * axis[k];
      box[3 + 3 * a + k] = (high - low) * axis[k];
    }
  }
}
