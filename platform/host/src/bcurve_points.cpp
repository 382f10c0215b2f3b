// Interpolating B-curves through points (chord-length parameters, averaged knots, the collocation
// system solved by elimination) and their legacy maker from the work file "TMPFIL".
#include <kora/bcurve_points.h>
#include <kora/error.h>
#include <kora/work_files.h>

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace {

constexpr const char* kPointsFile = "TMPFIL";

// The basis functions of the degree at u that are not zero: the span s (knots[s] <= u < knots[s+1],
// the last span at the end of the domain) and N[s - degree .. s].
int Basis(const std::vector<double>& knots, int n_poles, int degree, double u, std::vector<double>& n) {
  // The search starts at the first span of the domain and stops at n_poles - 1, so u at the end
  // knot still gets the last span that has poles.
  int span = degree;
  while (span < n_poles - 1 && u >= knots[static_cast<size_t>(span) + 1]) ++span;
  n.assign(static_cast<size_t>(degree) + 1, 0.0);
  // Starts from degree 0, where one function is 1, and raises the degree by one per pass of j.
  // After pass j, n[0..j] holds the j + 1 functions of degree j.
  n[0] = 1.0;
  std::vector<double> left(static_cast<size_t>(degree) + 1), right(static_cast<size_t>(degree) + 1);
  for (int j = 1; j <= degree; ++j) {
    left[j] = u - knots[static_cast<size_t>(span + 1 - j)];
    right[j] = knots[static_cast<size_t>(span + j)] - u;
    // Each lower-degree value is split between two neighbours: one share goes to n[r], and saved
    // carries the other to n[r + 1]. This lets the update run in place.
    double saved = 0.0;
    for (int r = 0; r < j; ++r) {
      const double denominator = right[static_cast<size_t>(r) + 1] + left[static_cast<size_t>(j - r)];
      // A zero denominator comes from repeated knots; the term then counts as 0 instead of
      // dividing by zero.
      const double term = denominator == 0.0 ? 0.0 : n[static_cast<size_t>(r)] / denominator;
      n[static_cast<size_t>(r)] = saved + right[static_cast<size_t>(r) + 1] * term;
      saved = left[static_cast<size_t>(j - r)] * term;
    }
    n[static_cast<size_t>(j)] = saved;
  }
  return span;
}

// Solves a x = b for the three right-hand sides (columns of b), by elimination with row pivoting.
bool Solve(std::vector<std::vector<double>> a, std::vector<std::vector<double>>& b) {
  // The matrix comes by value, so the elimination works on its own copy, while b is overwritten
  // and ends up holding the solution.
  const size_t n = a.size();
  for (size_t col = 0; col < n; ++col) {
    size_t pivot = col;
    for (size_t r = col + 1; r < n; ++r) {
      if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
    }
    // Even the largest entry left in the column is almost zero, so the system has no unique
    // solution. By then b may be partly reduced, and a caller must not use it after false.
    if (std::fabs(a[pivot][col]) < 1e-14) return false;
    std::swap(a[col], a[pivot]);
    // The right-hand sides move with their matrix rows, or the equations would be mixed up.
    std::swap(b[col], b[pivot]);
    for (size_t r = col + 1; r < n; ++r) {
      const double f = a[r][col] / a[col][col];
      if (f == 0.0) continue;
      for (size_t c = col; c < n; ++c) a[r][c] -= f * a[col][c];
      for (int k = 0; k < 3; ++k) b[r][k] -= f * b[col][k];
    }
  }
  // Back substitution from the last row up, because each row needs the solved values of the rows
  // below it. The decrement inside the test lets the unsigned index reach 0 and stop.
  for (size_t r = n; r-- > 0;) {
    for (int k = 0; k < 3; ++k) {
      double v = b[r][k];
      for (size_t c = r + 1; c < n; ++c) v -= a[r][c] * b[c][k];
      b[r][k] = v / a[r][r];
    }
  }
  return true;
}

}  // namespace

CURVE_bcurve_s BCURVE_through_points(int n_points, const double* points, int degree) {
  if (n_points < 2 || points == nullptr) {
    ERROR_raise(__FILE__, __LINE__, BCURVE_POINTS_ERR_BAD_POINTS, "A B-curve through %d points cannot be made",
                n_points);
  }
  if (degree < 1 || degree >= n_points) {
    ERROR_raise(__FILE__, __LINE__, BCURVE_POINTS_ERR_BAD_DEGREE, "No B-curve of degree %d goes through %d points",
                degree, n_points);
  }
  const size_t n = static_cast<size_t>(n_points);
  // Parameters grow with the distance between neighbouring points: steps of 3 and 4 give 0, 3, 7,
  // scaled below to 0, 3/7, 1.
  std::vector<double> u(n, 0.0);
  for (size_t i = 1; i < n; ++i) {
    const double* a = points + 3 * (i - 1);
    const double* b = points + 3 * i;
    u[i] = u[i - 1] + std::sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) +
                                (b[2] - a[2]) * (b[2] - a[2]));
  }
  const double total = u[n - 1];
  // Written as a negation so that a NaN total is refused too.
  if (!(total > 1e-12)) {
    ERROR_raise(__FILE__, __LINE__, BCURVE_POINTS_ERR_BAD_POINTS, "The %d points of a B-curve all coincide",
                n_points);
  }
  for (double& v : u) v /= total;
  // Keeps the last parameter exactly on the end knot, whatever the division rounded to.
  u[n - 1] = 1.0;

  // Clamped knots; the inner ones average `degree` successive parameters.
  const size_t p = static_cast<size_t>(degree);
  // Five points and degree 3 give 9 knots: four zeros, four ones and one inner knot, knots[4] =
  // (u[1] + u[2] + u[3]) / 3.
  std::vector<double> knots(n + p + 1, 0.0);
  for (size_t j = n; j < n + p + 1; ++j) knots[j] = 1.0;
  for (size_t j = 1; j + p < n; ++j) {
    double sum = 0.0;
    for (size_t i = j; i < j + p; ++i) sum += u[i];
    knots[j + p] = sum / static_cast<double>(p);
  }

  std::vector<std::vector<double>> a(n, std::vector<double>(n, 0.0));
  std::vector<std::vector<double>> b(n, std::vector<double>(3, 0.0));
  std::vector<double> basis;
  for (size_t k = 0; k < n; ++k) {
    const int span = Basis(knots, n_points, degree, u[k], basis);
    // Row k states that the curve at u[k] is point k. Only the p + 1 poles from span - p to span
    // act there; the rest of the row stays 0.
    for (size_t j = 0; j <= p; ++j) a[k][static_cast<size_t>(span) - p + j] = basis[j];
    for (int c = 0; c < 3; ++c) b[k][static_cast<size_t>(c)] = points[3 * k + static_cast<size_t>(c)];
  }
  if (!Solve(a, b)) {
    ERROR_raise(__FILE__, __LINE__, BCURVE_POINTS_ERR_BAD_POINTS, "No B-curve goes through the %d points in order",
                n_points);
  }
  CURVE_bcurve_s curve;
  curve.n_poles = n_points;
  curve.order = degree + 1;
  curve.knots = std::move(knots);
  curve.periodic = 0;
  curve.polynomial = 1;
  // Each pole is stored as four numbers, x, y, z and 1.0, after Solve has replaced the points in b
  // by the poles.
  for (size_t i = 0; i < n; ++i) curve.poles.insert(curve.poles.end(), {b[i][0], b[i][1], b[i][2], 1.0});
  return curve;
}

// Reads triples until the file ends, then makes the curve. The curve stays NULL_TAG on failure,
// and status receives the file's code or one of the two point and degree errors.
void k09001(const int* degree, tag_t* curve, int* status) {
  *curve = NULL_TAG;
  const int length = static_cast<int>(std::strlen(kPointsFile));
  int unit = 0, code = 0;
  wf120(kPointsFile, &length, &unit, &code);
  if (code != 0) {
    *status = code;
    return;
  }
  std::vector<double> points;
  const int three = 3;
  for (;;) {
    double xyz[3];
    wf213(&unit, &three, xyz, &code);
    // Only a complete triple read with code 0 is stored, so the vector's size stays a multiple of
    // three.
    if (code == WF_STATUS_end_of_file) break;
    if (code != 0) break;
    points.insert(points.end(), xyz, xyz + 3);
  }
  // The close reports into its own variable, so code still tells how the reading ended and can be
  // tested afterwards.
  int closed = 0;
  wf130(&unit, &closed);
  if (code != WF_STATUS_end_of_file) {
    *status = code;
    return;
  }
  try {
    *curve = CURVE_create_bcurve(NULL_TAG, BCURVE_through_points(static_cast<int>(points.size() / 3), points.data(),
                                                                 *degree));
    *status = 0;
  } catch (const Kora::Error::Exception& e) {
    // Only the refusals of BCURVE_through_points become a status; other exceptions travel on. An
    // empty file gives 0 points and so ends as BCURVE_POINTS_ERR_BAD_POINTS.
    if (e.askCode() != BCURVE_POINTS_ERR_BAD_POINTS && e.askCode() != BCURVE_POINTS_ERR_BAD_DEGREE) throw;
    *status = e.askCode();
  }
}
