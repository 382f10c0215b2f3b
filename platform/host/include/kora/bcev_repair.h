// The host evaluator's repairs of B-curve and B-surface data before they go to the kernel: the
// repair-state list that records what was found and changed, the B-curve of Cartesian poles with
// weights (knot, degeneracy, end-clamp and periodicity repairs), and the repaired B-surface data.
#pragma once

#include <memory>
#include <vector>

// Kinds of repair states.
constexpr int BCEV_STATE_U_KNOTS_REPAIRED = 1;     // B-surface u knots merged or made to rise
constexpr int BCEV_STATE_U_CLOSURE_SNAPPED = 2;    // B-surface rows at u low and high made to meet
constexpr int BCEV_STATE_V_KNOTS_REPAIRED = 3;     // B-surface v knots merged
constexpr int BCEV_STATE_V_CLOSURE_SNAPPED = 4;    // B-surface columns at v low and high made to meet
constexpr int BCEV_STATE_KNOTS_MERGED = 5;         // B-curve knots closer than the tolerance made equal
constexpr int BCEV_STATE_BAD_KNOTS = 6;            // B-curve knots that fall, or too many of one value
constexpr int BCEV_STATE_DEGENERATE_END = 10;      // B-curve end poles that coincide (kept)
constexpr int BCEV_STATE_DEGENERATE_CURVE = 11;    // every pole in one point: no curve
constexpr int BCEV_STATE_BOUNDARY_COLLAPSED = 12;  // B-surface boundary row made exactly one point
constexpr int BCEV_STATE_DEGENERATE = 20;          // degenerate geometry at the position
constexpr int BCEV_STATE_SELF_INTERSECTION = 56;   // the surface kinks or meets itself at the position

// Failure codes of the repairs (0: repaired or nothing to repair).
constexpr int BCEV_ERR_BAD_KNOTS = 657101;
constexpr int BCEV_ERR_DEGENERATE = 657102;
constexpr int BCEV_ERR_BAD_DATA = 657103;  // counts that do not fit, values not finite, weights not positive

struct BCEV_state_s {
  int kind = 0;
  double position[3] = {0.0, 0.0, 0.0};
};
struct BCEV_state_list_s {
  std::vector<BCEV_state_s> states;
};
using BCEV_state_list_p_t = BCEV_state_list_s*;

// Appends a state (a null position: the origin).
void BCEV_add_state(BCEV_state_list_p_t list, int kind, const double position[3]);

// A B-curve of `n_poles` Cartesian poles with their weights (x, y, z, w each), `order` (degree + 1)
// and n_poles + order knots; the periodic flag, and 1 when every weight is 1 (polynomial).
struct BCEV_bcurve_uw_s {
  int order = 0;
  int n_poles = 0;
  std::vector<double> knots;
  std::vector<double> poles;
  int is_periodic = 0;
  int is_polynomial = 1;
};
// Made from the data (copied); null for counts below order 2 or fewer poles than the order. Free
// with BCEV_free_bcurve_uw.
BCEV_bcurve_uw_s* BCEV_from_bcurve_data_uw(int order, int n_poles, const double* knots, const double* poles);
void BCEV_free_bcurve_uw(BCEV_bcurve_uw_s* curve);
// How many evaluator B-curves are live (tests).
int BCEV__ask_n_live_bcurves();
// Knots: neighbours closer than the tolerance take the earlier one's value (state 5); falling
// knots or a multiplicity above the order (state 6) fail BCEV_ERR_BAD_KNOTS; values not finite or
// weights not positive fail BCEV_ERR_BAD_DATA.
int BCEV_fix_bcurve_knots_uw(BCEV_bcurve_uw_s* curve, double tolerance, BCEV_state_list_p_t states);
// Poles all within the tolerance of the first fail BCEV_ERR_DEGENERATE (state 11); coincident end
// poles are recorded (state 10, at the end) and kept.
int BCEV_fix_bcurve_degen_uw(BCEV_bcurve_uw_s* curve, double tolerance, BCEV_state_list_p_t states);
// The part of the interval inside the curve's parameter range, when it cuts off some of the curve
// at one end at least; false when the curve lies inside the interval or the two do not overlap.
bool BCEV_ask_bcurve_limits(const BCEV_bcurve_uw_s* curve, const double interval[2], double limits[2]);
// Trims the curve to the limits by knot insertion: the same points over the limits, clamped at
// both ends (order knots of each limit); no longer periodic.
void BCEV_clamp_bcurve_ends_uw(BCEV_bcurve_uw_s* curve, const double limits[2]);
// Flags the curve periodic when it closes: its end poles within `closure_tolerance` and, with a
// degree above 1, its end tangents parallel within `angle` radians. The three further tolerances
// are kept for the caller's records.
void BCEV_make_bcurve_periodic_uw(BCEV_bcurve_uw_s* curve, double closure_tolerance, double tolerance_2,
                                  double tolerance_3, double tolerance_4, double angle);

// B-surface data (the evaluator's BSURF_DATA, kora/evaluators.h): orders, pole counts, the
// expanded knot vectors, the poles (x w, y w, z w, w; u varying fastest) and whether the surface
// closes in u and in v.
struct BSRF_data_s {
  int u_order = 0;
  int v_order = 0;
  int n_u_poles = 0;
  int n_v_poles = 0;
  std::vector<double> u_knots;
  std::vector<double> v_knots;
  std::vector<double> poles;
  int u_closed = 0;
  int v_closed = 0;
  // Periodic directions (data made by ev43p0): their knots run on past the domain and their last
  // order - 1 poles of a row (u) or rows (v) repeat the first ones.
  int u_periodic = 0;
  int v_periodic = 0;
};
// Repairs copied data: knots closer than the tolerance merged (state 1 for u, 3 for v), pole rows
// at the two ends of a direction that meet within the tolerance snapped together (state 2 or 4)
// and the direction flagged closed. Answers 0 and the data (free with ev4350), or a failure code
// (BCEV_ERR_BAD_DATA, BCEV_ERR_BAD_KNOTS) and null.
int BSRF_fixed_from_bsurf_data(int u_order, int v_order, int n_u_poles, int n_v_poles, const double* u_knots,
                               const double* v_knots, const double* poles, double tolerance, BCEV_state_list_p_t states,
                               BSRF_data_s** data);
// Collapses each boundary row of poles that lies within the tolerance of one point onto that
// point (their mean; state 12 when a list is given).
void BSRF_fix_bsurf_degen(BSRF_data_s* data, double tolerance, BCEV_state_list_p_t states = nullptr);
// Removes the open periodic knots of the data: each periodic direction (its knots running on past
// the domain, its last poles repeating the first) becomes the same surface over its domain in
// clamped form by knot insertion (order knots at each end of the domain), no longer periodic but
// still closed. Status 0, or BCEV_ERR_BAD_DATA for poles that do not fit the counts.
void bs_rm_open_period_knots(BSRF_data_s* data, int* status);
// New empty data, counted as live until ev4350.
BSRF_data_s* BSRF_new_data();
// Frees repaired data (null does nothing).
void ev4350(BSRF_data_s* data);
int BSRF__ask_n_live_data();
