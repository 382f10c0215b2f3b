// Numerics of the mass and section routines: Jacobi eigenvalues and axes, their ordering, tensor
// rotation, the general solver with its failure, principal values of sections, unit labels.
#include <gtest/gtest.h>
#include <kora/error.h>
#include <kora/legacy_math.h>
#include <kora/syslog.h>
#include <qx_mass.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace {

using Mat = std::array<double, 9>;

// R diag(values) R^T for the rotation by `angle` about the unit axis.
Mat RotatedDiagonal(const double values[3], const double axis[3], double angle) {
  // The matrix is c times the identity, plus s times the cross-product matrix of the axis, plus t
  // times the axis times its transpose. It is orthogonal just for an axis of length 1, as with
  // {0.48, 0.6, 0.64}, whose squares sum to 0.2304 + 0.36 + 0.4096 = 1.
  const double c = std::cos(angle), s = std::sin(angle), t = 1 - c;
  const double x = axis[0], y = axis[1], z = axis[2];
  const Mat r = {t * x * x + c,     t * x * y - s * z, t * x * z + s * y, t * x * y + s * z, t * y * y + c,
                 t * y * z - s * x, t * x * z - s * y, t * y * z + s * x, t * z * z + c};
  Mat out{};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      // Column k of r is the eigenvector that belongs to values[k], so the result has known
      // eigenvalues by construction. The sum accumulates in place and relies on out starting at
      // zero.
      for (int k = 0; k < 3; ++k) out[static_cast<size_t>(i * 3 + j)] += r[i * 3 + k] * values[k] * r[j * 3 + k];
    }
  }
  return out;
}

// Each row of the axes is a unit eigenvector of the tensor with its value.
void ExpectEigenPairs(const Mat& tensor, const double values[3], const double axes[9], double tolerance) {
  // The length is checked as well because a zero vector would satisfy the eigenvalue equation for
  // any value. The sign of an axis is left open: v and -v both pass.
  for (int k = 0; k < 3; ++k) {
    const double* v = axes + 3 * k;
    EXPECT_NEAR(std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]), 1.0, tolerance) << k;
    for (int i = 0; i < 3; ++i) {
      const double av = tensor[static_cast<size_t>(i * 3)] * v[0] + tensor[static_cast<size_t>(i * 3 + 1)] * v[1] +
                        tensor[static_cast<size_t>(i * 3 + 2)] * v[2];
      EXPECT_NEAR(av, values[k] * v[i], tolerance) << "value " << k << " row " << i;
    }
  }
}

TEST(Sp385, ADiagonalTensorAnswersItsDiagonalAndTheIdentityAtOnce) {
  const double tensor[9] = {3, 0, 0, 0, 1, 0, 0, 0, 2};
  double values[3], axes[9];
  sp385(tensor, values, axes);
  // The values come back as 3, 1, 2, in the order of the diagonal, so sp385 does not sort. Exact
  // comparison is fair because a diagonal tensor leaves nothing to rotate.
  EXPECT_EQ(values[0], 3.0);
  EXPECT_EQ(values[1], 1.0);
  EXPECT_EQ(values[2], 2.0);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(axes[i], i % 4 == 0 ? 1.0 : 0.0) << i;
}

TEST(Sp385, RotationsRecoverTheValuesAndAxesOfATurnedTensor) {
  const double values_in[3] = {5.0, 2.0, 0.5};
  const double axis[3] = {1 / std::sqrt(3.0), 1 / std::sqrt(3.0), 1 / std::sqrt(3.0)};
  const Mat tensor = RotatedDiagonal(values_in, axis, 0.7);
  double values[3], axes[9];
  sp385(tensor.data(), values, axes);
  // The pairs are checked before sorting, when their order is not assumed, and again after sp387.
  // The second check fails if sp387 moves a value without its row of axes.
  ExpectEigenPairs(tensor, values, axes, 1e-12);
  sp387(values, axes);
  EXPECT_NEAR(values[0], 5.0, 1e-12);
  EXPECT_NEAR(values[1], 2.0, 1e-12);
  EXPECT_NEAR(values[2], 0.5, 1e-12);
  ExpectEigenPairs(tensor, values, axes, 1e-12);
}

TEST(Sp387, OrdersDescendingAndKeepsNearlyEqualValuesInTheirOrder) {
  // The first two values differ by 1e-11, and a strict descending sort would swap them. The
  // expected 3, 1, 1 + 1e-11 shows that sp387 treats so small a gap as a tie.
  double values[3] = {1.0, 1.0 + 1e-11, 3.0};
  double axes[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  sp387(values, axes);
  EXPECT_EQ(values[0], 3.0);
  EXPECT_EQ(values[1], 1.0);
  EXPECT_EQ(values[2], 1.0 + 1e-11);
  // The rows are the old axes in the order z, x, y, following the values from places 2, 0, 1.
  const double expected_axes[9] = {0, 0, 1, 1, 0, 0, 0, 1, 0};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(axes[i], expected_axes[i]) << i;
}

TEST(RotateTensor3x3, FormsTheTransposedRotationTimesTensorTimesRotation) {
  const double tensor[9] = {1, 2, 3, 2, 4, 5, 3, 5, 6};
  const double c = std::cos(0.3), s = std::sin(0.3);
  const double r[9] = {c, -s, 0, s, c, 0, 0, 0, 1};
  double out[9];
  rotate_tensor_3x3(tensor, r, out);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      double expected = 0.0;
      for (int k = 0; k < 3; ++k) {
        // The first index of r is summed on both sides, which gives the transpose on the left.
        // RotatedDiagonal has the transpose on the right, so the two turn a tensor in opposite
        // senses.
        for (int l = 0; l < 3; ++l) expected += r[k * 3 + i] * tensor[k * 3 + l] * r[l * 3 + j];
      }
      EXPECT_NEAR(out[i * 3 + j], expected, 1e-14) << i << j;
    }
  }
}

TEST(Sp385EigenSorted, AgreesWithTheRotationsAndKeepsItsOutputsAfterAFailure) {
  // The values are given out of order so that the descending result, 4e-6, 2.5e-6, 1e-6, has to
  // come from sorting. At this size a tolerance of 1e-18 is about 1e-12 relative.
  const double values_in[3] = {1e-6, 4e-6, 2.5e-6};
  const double axis[3] = {0, 0.6, 0.8};
  const Mat tensor = RotatedDiagonal(values_in, axis, 1.1);
  double values[3], axes[9];
  ASSERT_EQ(sp385_eigen_sorted(1e-15, tensor.data(), values, axes), 0);
  EXPECT_NEAR(values[0], 4e-6, 1e-18);
  EXPECT_NEAR(values[1], 2.5e-6, 1e-18);
  EXPECT_NEAR(values[2], 1e-6, 1e-18);
  ExpectEigenPairs(tensor, values, axes, 1e-12);
  EXPECT_EQ(NR__ask_n_live_matrices(), 0);
  // A failure inside: the host error is reported from sp385 and the outputs stay as they were.
  SYSLOG_clear();
  double kept_values[3] = {7, 8, 9}, kept_axes[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  // This has to stand directly before the call under test, or another allocation could take the
  // failure.
  NR__fail_next_allocation();
  EXPECT_EQ(sp385_eigen_sorted(1e-15, tensor.data(), kept_values, kept_axes), SP385_ERR_EIGEN_FAILED);
  EXPECT_EQ(kept_values[0], 7.0);
  EXPECT_EQ(kept_axes[8], 9.0);
  // The count of live matrices must return to zero on the failing path too, so whatever was
  // allocated before the error has been released.
  EXPECT_EQ(NR__ask_n_live_matrices(), 0);
  EXPECT_NE(SYSLOG_ask_contents().find("sp385"), std::string::npos);
}

TEST(Sp385JacobiGeneral, SolvesLargerMatricesAndStopsAtTheSweepLimit) {
  // A 4 x 4 tridiagonal matrix with the values 2 - 2 cos(k pi / 5).
  double** m = NR_2d_matrix_allo(4, 4);
  double** v = NR_2d_matrix_allo(4, 4);
  for (int i = 0; i < 4; ++i) {
    m[i][i] = 2.0;
    // Both mirrored entries are set, which keeps the matrix symmetric.
    if (i > 0) m[i][i - 1] = m[i - 1][i] = -1.0;
  }
  double values[4];
  int rotations = 0;
  sp385_jacobi_general(m, 4, 1e-14, 60, values, v, &rotations);
  // The solver's order is not assumed. Ascending order matches the formula, which grows with k:
  // about 0.382, 1.382, 2.618 and 3.618.
  std::sort(values, values + 4);
  for (int k = 1; k <= 4; ++k) EXPECT_NEAR(values[k - 1], 2 - 2 * std::cos(k * 3.141592653589793 / 5), 1e-12);
  EXPECT_GT(rotations, 0);
  // The matrix is read, not changed.
  EXPECT_EQ(m[0][1], -1.0);
  // Sweeps run while their number is below the limit: a limit of 1 runs none and answers the
  // diagonal, a limit of 2 one sweep, which rotates each entry at most once.
  sp385_jacobi_general(m, 4, 1e-14, 1, values, v, &rotations);
  EXPECT_EQ(rotations, 0);
  for (double value : values) EXPECT_EQ(value, 2.0);
  sp385_jacobi_general(m, 4, 1e-14, 2, values, v, &rotations);
  EXPECT_GT(rotations, 0);
  // A symmetric 4 x 4 matrix has 4 * 3 / 2 = 6 entries above its diagonal, hence the bound for one
  // sweep.
  EXPECT_LE(rotations, 6);
  NR_2d_matrix_free(m);
  NR_2d_matrix_free(v);
}

TEST(SpSectionPrincipal, OneProductTurnsOnlyItsPlane) {
  const double diagonal[3] = {4.0, 2.0, 1.0};
  const double off[3] = {0.0, 0.0, 0.5};  // couples axes 1 and 2
  double values[3], axes[9];
  sp_section_principal(diagonal, off, values, axes);
  // The y-z block {2, 0.5; 0.5, 1} has mean 1.5 and half difference 0.5, so its values are 1.5 ±
  // sqrt(0.5 * 0.5 + 0.5 * 0.5), about 2.207 and 0.793.
  const double root = std::sqrt(0.25 + 0.25);
  EXPECT_NEAR(values[0], 4.0, 1e-15);
  EXPECT_NEAR(values[1], 1.5 + root, 1e-12);
  EXPECT_NEAR(values[2], 1.5 - root, 1e-12);
  // The first axis stays x; the others lie in the y-z plane.
  EXPECT_EQ(axes[0], 1.0);
  // Entries 3 and 6 are the x components of the second and third axes. They must be exactly zero,
  // not merely small.
  EXPECT_EQ(axes[3], 0.0);
  EXPECT_EQ(axes[6], 0.0);
  const Mat tensor = {4, 0, 0, 0, 2, 0.5, 0, 0.5, 1};
  ExpectEigenPairs(tensor, values, axes, 1e-12);
}

TEST(SpSectionPrincipal, UncoupledAndGeneralTensors) {
  {
    const double diagonal[3] = {1.0, 3.0, 2.0};
    const double off[3] = {0, 0, 0};
    double values[3], axes[9];
    sp_section_principal(diagonal, off, values, axes);
    EXPECT_EQ(values[0], 3.0);
    EXPECT_EQ(values[1], 2.0);
    EXPECT_EQ(values[2], 1.0);
    EXPECT_EQ(axes[1], 1.0);  // the y axis first
  }
  {
    const double values_in[3] = {7.0, 3.0, 1.0};
    const double axis[3] = {0.48, 0.6, 0.64};
    const Mat t = RotatedDiagonal(values_in, axis, 0.9);
    const double diagonal[3] = {t[0], t[4], t[8]};
    // The products go in as xy, xz, yz, the upper triangle of the row-major tensor read by rows.
    const double off[3] = {t[1], t[2], t[5]};
    double values[3], axes[9];
    sp_section_principal(diagonal, off, values, axes);
    EXPECT_NEAR(values[0], 7.0, 1e-9);
    EXPECT_NEAR(values[1], 3.0, 1e-9);
    EXPECT_NEAR(values[2], 1.0, 1e-9);
    ExpectEigenPairs(t, values, axes, 1e-8);
  }
  {
    // A repeated value still gives three orthonormal axes.
    const double values_in[3] = {2.0, 2.0, 5.0};
    const double axis[3] = {0.0, 0.6, 0.8};
    const Mat t = RotatedDiagonal(values_in, axis, 0.4);
    const double diagonal[3] = {t[0], t[4], t[8]};
    const double off[3] = {t[1], t[2], t[5]};
    double values[3], axes[9];
    sp_section_principal(diagonal, off, values, axes);
    EXPECT_NEAR(values[0], 5.0, 1e-9);
    // With 2 repeated, any two directions in its plane are valid eigenvectors, so no particular
    // axes can be expected. This check would also accept two equal rows there, which is why the
    // dot products follow.
    ExpectEigenPairs(t, values, axes, 1e-8);
    for (int i = 0; i < 3; ++i) {
      for (int j = i + 1; j < 3; ++j) {
        const double dot =
            axes[i * 3] * axes[j * 3] + axes[i * 3 + 1] * axes[j * 3 + 1] + axes[i * 3 + 2] * axes[j * 3 + 2];
        EXPECT_NEAR(dot, 0.0, 1e-9) << i << j;
      }
    }
  }
}

TEST(Sp081, UnitLabelsOfEveryCode) {
  struct Case {
    int code;
    const char* mass;
    const char* length;
  };
  // Labels have fixed widths, 2 characters for mass and 11 for length, and shorter ones are filled
  // with blanks that count in the comparison.
  const Case cases[] = {{0, "Lb", "Inches     "},
                        {1, "lb", "Feet       "},
                        {2, " G", "Millimeters"},
                        {3, " G", "centimeters"},
                        {4, "kg", "meters     "}};
  for (const Case& c : cases) {
    // The buffers have no room for a terminating null, so the strings below are built with
    // explicit lengths.
    char mass[2], length[11];
    sp081(&c.code, mass, length);
    EXPECT_EQ(std::string(mass, 2), c.mass) << c.code;
    EXPECT_EQ(std::string(length, 11), c.length) << c.code;
  }
  // The table ends at 4, so 5 is the first code past it and must throw instead of giving a label.
  const int bad = 5;
  char mass[2], length[11];
  EXPECT_THROW(sp081(&bad, mass, length), Kora::Error::Exception);
}

}  // namespace
