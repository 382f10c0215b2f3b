// The wrapped poles of a periodic record for the later curve fit: the period starts at knot
// order - 1, and a start knot of multiplicity m leaves order - m poles to repeat.
#include <kora/evc.h>

#include <algorithm>
#include <cmath>

void em0928_b(const int* n_poles, const int* order, const double* knots, int* n_wrapped) {
  const int n = *n_poles;
  const int k = *order;
  *n_wrapped = 0;
  if (k < 2 || n < 2) return;
  const double start = knots[k - 1];
  int m = 0;
  for (int i = 0; i < n + k && knots[i] <= start; ++i) {
    if (knots[i] == start) ++m;
  }
  if (m >= k) return;  // clamped: nothing wraps
  const int wrapped = k - m;
  if (n < 2 * wrapped + 1) return;
  // A wrapped record repeats its knot spacings one period (n - wrapped spans) on.
  const int shift = n - wrapped;
  const double size = std::max(1.0, std::fabs(knots[n] - knots[k - 1]));
  for (int i = 0; i + shift + 1 < n + k; ++i) {
    const double here = knots[i + 1] - knots[i];
    const double there = knots[i + shift + 1] - knots[i + shift];
    if (std::fabs(here - there) > 1e-10 * size) return;
  }
  *n_wrapped = wrapped;
}
