// Device capabilities and the point-by-point polyline of the legacy graphics output, shown through
// the host's temporary display.
#include <kora/cg_output.h>
#include <kora/gt_display.h>

#include <set>
#include <vector>

namespace {

// Collects a polyline point by point and hands it to gt503_polyline in one call. cgbcr opens it
// for kind 0 with at least two points, cgcrp appends coordinates and cgecr closes and draws it.
// The state is shared by the process, and the pen is read only at the end, so cgshb counts until
// cgecr.
struct Output {
  std::set<int> switched_off;
  int pen = -1;
  bool open = false;
  int expected = 0;
  std::vector<double> points;
  int dropped = 0;
};

Output& O() {
  static Output* o = new Output;
  return *o;
}

}  // namespace

bool DSS_DVC_ask_logical_cap(int capability) {
  return capability >= 1 && capability <= DSS_DVC_N_LOGICAL_CAPS && O().switched_off.count(capability) == 0;
}

void DSS_DVC__set_logical_cap(int capability, bool offered) {
  if (offered) {
    O().switched_off.erase(capability);
  } else {
    O().switched_off.insert(capability);
  }
}

void DSS_DVC__reset_logical_caps() { O().switched_off.clear(); }

void cgshb(const int* pen) { O().pen = pen ? *pen : -1; }

void cgbcr(const int* kind, const int* n_points) {
  Output& o = O();
  // A polyline still open here was never closed by cgecr; it is counted as dropped and its points
  // are discarded.
  if (o.open) ++o.dropped;
  o.open = kind && n_points && *kind == 0 && *n_points >= 2;
  o.expected = o.open ? *n_points : 0;
  o.points.clear();
}

void cgcrp(const double point[3]) {
  Output& o = O();
  // Points beyond the announced count are ignored, so a surplus still draws, while 2 points of 3
  // make cgecr drop the line.
  if (!o.open || point == nullptr || static_cast<int>(o.points.size()) >= 3 * o.expected) return;
  o.points.insert(o.points.end(), point, point + 3);
}

void cgecr() {
  Output& o = O();
  if (!o.open) return;
  o.open = false;
  const int n = static_cast<int>(o.points.size() / 3);
  if (n != o.expected) {
    ++o.dropped;
    return;
  }
  const int colour = o.pen < 0 ? CG_CURRENT_COLOUR : o.pen;
  gt503_polyline(&n, o.points.data(), &colour);
}

int CG__ask_n_dropped() { return O().dropped; }

void CG__reset() { O() = Output{}; }
