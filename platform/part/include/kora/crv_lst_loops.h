// The host's curve-loop builder over kernel curves: curves chained end to end into closed loops
// and open chains.
#pragma once

#include <vector>

// One loop or chain: its kernel curves in order and, per curve, 1 when it runs with the chain, 0
// when against it.
struct CRV_LST_loop_s {
  std::vector<int> curves;
  std::vector<int> senses;
};

// Chains the kernel curves (standalone curves with an interval; lengths metres) whose ends meet
// within the tolerance: each chain grows from the first curve not yet used at both ends, taking
// curves in input order. A chain whose ends meet (or one closed curve) is a closed loop, else an
// open chain. `mode` 0 (the only one). Answers the counts and the lists (either may be null).
// Status 0; 920 for a bad mode, count or tolerance; a kernel failure asking a curve as its code.
int CRV_LST_make_loops_for_qw_curves(int mode, int n_curves, const int* curves, double tolerance, int* n_closed,
                                     int* n_open, std::vector<CRV_LST_loop_s>* closed,
                                     std::vector<CRV_LST_loop_s>* open);
