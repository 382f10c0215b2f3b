// View orientations: the matrix of each view, kept while the view lives.
#include <kora/dss_view.h>
#include <kora/dss_view_orientation.h>
#include <kora/error.h>
#include <kora/view.h>

#include <array>
#include <cmath>
#include <map>

namespace {

using Matrix = std::array<double, 9>;

std::map<tag_t, Matrix>& Orientations() {
  static std::map<tag_t, Matrix> orientations;
  return orientations;
}

void NeedView(tag_t view) {
  if (!VIEW_is_view(view)) ERROR_raise(__FILE__, __LINE__, DSS_VIEW_ERR_NOT_A_VIEW, "Tag %u is not a view", view);
}

double Dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

}  // namespace

void DSS_VIEW_ask_3x3(tag_t view, double matrix[9]) {
  NeedView(view);
  static constexpr Matrix kIdentity{1, 0, 0, 0, 1, 0, 0, 0, 1};
  auto it = Orientations().find(view);
  const Matrix& m = it != Orientations().end() ? it->second : kIdentity;
  for (int i = 0; i < 9; ++i) matrix[i] = m[static_cast<size_t>(i)];
}

void DSS_VIEW_set_3x3(tag_t view, const double matrix[9]) {
  NeedView(view);
  Matrix m;
  for (int i = 0; i < 9; ++i) m[static_cast<size_t>(i)] = matrix[i];
  for (int a = 0; a < 3; ++a) {
    for (int b = a; b < 3; ++b) {
      const double want = a == b ? 1.0 : 0.0;
      const double dot = Dot(matrix + 3 * a, matrix + 3 * b);
      if (!(std::fabs(dot - want) <= 1e-6)) {
        ERROR_raise(__FILE__, __LINE__, DSS_VIEW_ERR_BAD_MATRIX, "The view matrix is not orthonormal (rows %d and %d)",
                    a + 1, b + 1);
      }
    }
  }
  // Orientations of views that are gone are forgotten.
  for (auto it = Orientations().begin(); it != Orientations().end();) {
    it = VIEW_is_view(it->first) ? std::next(it) : Orientations().erase(it);
  }
  Orientations()[view] = m;
}

void DSS_VIEW__reset_orientations() { Orientations().clear(); }
