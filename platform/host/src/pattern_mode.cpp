// The pattern module's buffer of the instance being built and the legacy readers of it.
#include <kora/error.h>
#include <kora/legacy_commons.h>
#include <kora/pattern_mode.h>

#include <algorithm>

namespace {

PAT_instance_data_s g_instance;

void CheckMode() {
  if (patflg == 0) ERROR_raise(__FILE__, __LINE__, PAT_ERR_NO_PATTERN, "Pattern data read outside pattern mode");
}

// Copies `count` items of `width` doubles from the 1-based `first`.
void CopyItems(const std::vector<double>& from, int width, int first, int count, double* to, const char* what) {
  CheckMode();
  if (count <= 0) return;
  const int items = static_cast<int>(from.size()) / width;
  if (first < 1 || first + count - 1 > items) {
    ERROR_raise(__FILE__, __LINE__, PAT_ERR_BAD_INDEX, "Pattern %s %d to %d outside 1 to %d", what, first,
                first + count - 1, items);
  }
  std::copy(from.begin() + static_cast<long>(first - 1) * width,
            from.begin() + static_cast<long>(first - 1 + count) * width, to);
}

}  // namespace

void PAT_enter_pattern_mode(const PAT_instance_data_s& data) {
  g_instance = data;
  patflg = 1;
}

void PAT_leave_pattern_mode() {
  g_instance = PAT_instance_data_s{};
  patflg = 0;
}

void pat_bcurve_idata(int* n, int* k, int* flag_a) {
  CheckMode();
  *n = g_instance.n;
  *k = g_instance.k;
  *flag_a = g_instance.flag_a;
}

void pat_bcurve_knot(const int* first, const int* count, double* knots) {
  CopyItems(g_instance.knots, 1, *first, *count, knots, "knots");
}

void pat_bcurve_pole(const int* first, const int* count, double* poles) {
  CopyItems(g_instance.poles, 4, *first, *count, poles, "poles");
}

void pat_spline_data(const int* index, double point[7]) {
  CopyItems(g_instance.spline_points, 7, *index, 1, point, "defining points");
}
