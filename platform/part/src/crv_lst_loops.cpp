// The host's curve-loop builder over kernel curves.
#include <kora/crv_lst_loops.h>

#include <gemkor/qw_geom.h>
#include <gemkor/qw_query_body.h>

#include <cmath>
#include <deque>

namespace {

// Both ends of one curve in kernel coordinates: p[0] at interval.value[0] and p[1] at
// interval.value[1]. Chaining compares these points alone, so the shape between them plays no
// part.
struct Ends {
  double p[2][3];
};

double Distance(const double* a, const double* b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

}  // namespace

// Greedy chaining: each pass starts from the lowest unused curve and adds unused curves at either
// end until the ends meet or nothing fits. Each curve lands in exactly one loop, and a curve with
// no neighbour becomes an open loop of its own. The four outputs are optional and are emptied
// before any check, so an error return leaves them empty.
int CRV_LST_make_loops_for_qw_curves(int mode, int n_curves, const int* curves, double tolerance, int* n_closed,
                                     int* n_open, std::vector<CRV_LST_loop_s>* closed,
                                     std::vector<CRV_LST_loop_s>* open) {
  if (n_closed) *n_closed = 0;
  if (n_open) *n_open = 0;
  if (closed) closed->clear();
  if (open) open->clear();
  // The negated comparison also rejects a NaN tolerance, which a plain test for less than zero
  // would let through.
  if (mode != 0 || n_curves < 0 || (n_curves > 0 && !curves) || !(tolerance >= 0.0)) return QW_ERROR_bad_value;
  std::vector<Ends> ends(static_cast<size_t>(n_curves));
  for (int i = 0; i < n_curves; ++i) {
    QW_INTERVAL_s interval{};
    QW_VECTOR_s at[1];
    if (int code = QW_CURVE_ask_interval(curves[i], &interval); code != 0) return code;
    for (int e = 0; e < 2; ++e) {
      if (int code = QW_CURVE_eval(curves[i], interval.value[e], 0, at); code != 0) return code;
      for (int c = 0; c < 3; ++c) ends[static_cast<size_t>(i)].p[e][c] = at[0].coord[c];
    }
  }
  std::vector<bool> used(static_cast<size_t>(n_curves), false);
  std::vector<CRV_LST_loop_s> closed_out, open_out;
  for (int first = 0; first < n_curves; ++first) {
    if (used[static_cast<size_t>(first)]) continue;
    used[static_cast<size_t>(first)] = true;
    // Pairs of curve index and sense: 1 runs the curve from p[0] to p[1], 0 runs it backwards.
    std::deque<std::pair<int, int>> chain{{first, 1}};
    // The free end at the back (and front) of the chain.
    auto back_end = [&] { return ends[static_cast<size_t>(chain.back().first)].p[chain.back().second ? 1 : 0]; };
    auto front_end = [&] { return ends[static_cast<size_t>(chain.front().first)].p[chain.front().second ? 0 : 1]; };
    auto is_closed = [&] { return Distance(back_end(), front_end()) <= tolerance; };
    bool grown = true;
    // Closure is tested before each growth, so a single curve whose ends coincide is a loop by
    // itself, and a closed chain takes no further curve even if one touches it.
    while (grown && !is_closed()) {
      grown = false;
      for (int j = 0; j < n_curves && !grown; ++j) {
        if (used[static_cast<size_t>(j)]) continue;
        const Ends& e = ends[static_cast<size_t>(j)];
        // With the back at (1,0,0), a curve from (2,0,0) to (1,0,0) fails this test but matches by
        // p[1] in the next one; it is appended with sense 0 and the back moves to its p[0],
        // (2,0,0).
        if (Distance(e.p[0], back_end()) <= tolerance) {
          chain.emplace_back(j, 1);
        } else if (Distance(e.p[1], back_end()) <= tolerance) {
          chain.emplace_back(j, 0);
        } else if (Distance(e.p[1], front_end()) <= tolerance) {
          chain.emplace_front(j, 1);
        } else if (Distance(e.p[0], front_end()) <= tolerance) {
          chain.emplace_front(j, 0);
        } else {
          continue;
        }
        used[static_cast<size_t>(j)] = true;
        // Ends the scan, so the next one starts again at curve 0: a curve passed over earlier may
        // fit the new end.
        grown = true;
      }
    }
    CRV_LST_loop_s loop;
    for (const auto& [index, sense] : chain) {
      loop.curves.push_back(curves[index]);
      loop.senses.push_back(sense);
    }
    (is_closed() ? closed_out : open_out).push_back(std::move(loop));
  }
  // The counts are taken before the vectors are moved out below.
  if (n_closed) *n_closed = static_cast<int>(closed_out.size());
  if (n_open) *n_open = static_cast<int>(open_out.size());
  if (closed) *closed = std::move(closed_out);
  if (open) *open = std::move(open_out);
  return 0;
}
