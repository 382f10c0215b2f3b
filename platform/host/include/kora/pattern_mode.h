// The host's pattern mode: while the pattern module builds an instance of a pattern (patflg
// non-zero), the curve data of the instance live in the module's buffer, and the legacy readers of
// B-curve and spline data take them from there (pat_* routines, arguments by address).
#pragma once

#include <vector>

constexpr int PAT_ERR_BAD_INDEX = 656105;  // a knot, pole or defining point outside the instance's data
constexpr int PAT_ERR_NO_PATTERN = 656106;  // a pattern read outside pattern mode

// The curve data of the instance being built: a B-curve (n poles of order k, flag a, n + k knots,
// n homogeneous poles of four doubles) and spline defining points of seven doubles (parameter,
// point, first derivative).
struct PAT_instance_data_s {
  int n = 0;
  int k = 0;
  int flag_a = 0;
  std::vector<double> knots;
  std::vector<double> poles;
  std::vector<double> spline_points;
};

// Enters pattern mode with the instance's data (patflg becomes 1), and leaves it (patflg 0, the
// buffer emptied).
void PAT_enter_pattern_mode(const PAT_instance_data_s& data);
void PAT_leave_pattern_mode();

extern "C" {
// n, k and flag a of the instance's B-curve.
void pat_bcurve_idata(int* n, int* k, int* flag_a);
// `count` knots (poles) from the 1-based `first`.
void pat_bcurve_knot(const int* first, const int* count, double* knots);
void pat_bcurve_pole(const int* first, const int* count, double* poles);
// Spline defining point `index` (from 1).
void pat_spline_data(const int* index, double point[7]);
}
