// The host's evaluator repairs of B-curves and B-surface data, legacy conics (end points and the
// conic entity), periodic parameters, line clipping, point inversion on curve entities, the
// legacy hash table, and plane entities.
#include <gtest/gtest.h>
#include <kora/bcev_repair.h>
#include <kora/conic.h>
#include <kora/curve_entities.h>
#include <kora/error.h>
#include <kora/evc.h>
#include <kora/hash_server.h>
#include <kora/hgeom_params.h>
#include <kora/plane_entities.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "support/records_fixture.h"

namespace {

using records_test::ErrorCodeOf;

constexpr double kPi = 3.141592653589793;

// Lets unique_ptr give a curve back through the host's own free call, which the count of live
// curves in the periodic test depends on.
struct FreeCurve {
  void operator()(BCEV_bcurve_uw_s* c) const { BCEV_free_bcurve_uw(c); }
};
using Curve = std::unique_ptr<BCEV_bcurve_uw_s, FreeCurve>;

// A point of an evaluator B-curve (Cartesian poles with weights) by de Boor in homogeneous form.
void PointOf(const BCEV_bcurve_uw_s& c, double t, double out[3]) {
  const int p = c.order - 1;
  // Looks for the knot span holding t, starting at the first span of the domain. The bound on
  // n_poles keeps a t at the upper end in the last span. With order 3, 5 poles, knots 0, 0, 0,
  // 0.3, 0.6, 1, 1, 1 and t = 0.5, k goes from 2 to 3 and stops, since the next knot is 0.6.
  int k = p;
  while (k + 1 < c.n_poles && c.knots[k + 1] <= t) ++k;
  std::vector<std::array<double, 4>> d(static_cast<size_t>(p + 1));
  for (int j = 0; j <= p; ++j) {
    const double* q = &c.poles[4 * (k - p + j)];
    // Poles are stored as x, y, z, weight with the coordinates not yet multiplied. Multiplying
    // them here makes the blending below linear; the last line of the function divides the weight
    // out again.
    d[j] = {q[0] * q[3], q[1] * q[3], q[2] * q[3], q[3]};
  }
  for (int r = 1; r <= p; ++r) {
    // Runs downwards because d is overwritten in place: d[j] needs d[j - 1] as the previous round
    // left it.
    for (int j = p; j >= r; --j) {
      const int i = k - p + j;
      // Since i <= k and i + p + 1 - r >= k + 1, the divisor covers the whole span found above, so
      // it is not zero as long as that span has a length.
      const double a = (t - c.knots[i]) / (c.knots[i + p + 1 - r] - c.knots[i]);
      for (int m = 0; m < 4; ++m) d[j][m] = (1 - a) * d[j - 1][m] + a * d[j][m];
    }
  }
  for (int m = 0; m < 3; ++m) out[m] = d[p][m] / d[p][3];
}

using GeometryRepairsTest = records_test::RecordsFixture;

TEST_F(GeometryRepairsTest, ClampingKeepsThePointsOfTheCurve) {
  const std::vector<double> knots = {0, 0, 0, 0.3, 0.6, 1, 1, 1};
  // The weights are 1, 2, 1, 0.5 and 1, so the curve is truly rational and a clamp that blended
  // poles without their weights would shift its points.
  const std::vector<double> poles = {0, 0, 0, 1, 1, 2, 0, 2, 2, 2, 1, 1, 3, 0, 2, 0.5, 4, 1, 0, 1};
  Curve original(BCEV_from_bcurve_data_uw(3, 5, knots.data(), poles.data()));
  // Clamping edits the curve in place, so a second copy of the same data is kept as the reference.
  Curve clamped(BCEV_from_bcurve_data_uw(3, 5, knots.data(), poles.data()));
  ASSERT_TRUE(original && clamped);
  const double interval[2] = {0.2, 0.8};
  double limits[2];
  ASSERT_TRUE(BCEV_ask_bcurve_limits(clamped.get(), interval, limits));
  BCEV_clamp_bcurve_ends_uw(clamped.get(), limits);
  EXPECT_EQ(clamped->knots.front(), 0.2);
  EXPECT_EQ(clamped->knots.back(), 0.8);
  // The knot count must stay the pole count plus the order, here 3, however many knots and poles
  // the cut removed or added.
  EXPECT_EQ(static_cast<int>(clamped->knots.size()), clamped->n_poles + 3);
  // Both curves are evaluated at the same t: the clamp may cut the range but must not
  // reparametrise it. The samples take in both new ends and spans on either side of the knots 0.3
  // and 0.6.
  for (double t : {0.2, 0.35, 0.5, 0.65, 0.8}) {
    double a[3], b[3];
    PointOf(*original, t, a);
    PointOf(*clamped, t, b);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(a[k], b[k], 1e-12) << t;
  }
  // An interval around the whole curve cuts nothing off.
  const double around[2] = {-1, 2};
  EXPECT_FALSE(BCEV_ask_bcurve_limits(original.get(), around, limits));
}

TEST_F(GeometryRepairsTest, KnotRepairsRecordWhatTheyDid) {
  BCEV_state_list_s states;
  // The third knot is 1e-9 above the two zeros, within the tolerance of 1e-8, so it is pulled onto
  // 0 exactly.
  const std::vector<double> close = {0, 0, 1e-9, 1, 1, 1};
  const std::vector<double> poles = {0, 0, 0, 1, 1, 1, 0, 1, 2, 0, 0, 1};
  Curve c(BCEV_from_bcurve_data_uw(3, 3, close.data(), poles.data()));
  EXPECT_EQ(BCEV_fix_bcurve_knots_uw(c.get(), 1e-8, &states), 0);
  EXPECT_EQ(c->knots[2], 0.0);
  ASSERT_EQ(states.states.size(), 1u);
  EXPECT_EQ(states.states[0].kind, BCEV_STATE_KNOTS_MERGED);

  // Here 0.6 is followed by 0.4, a drop far larger than the tolerance, so it is refused instead of
  // merged.
  const std::vector<double> falling = {0, 0, 0.6, 0.4, 1, 1};
  Curve bad(BCEV_from_bcurve_data_uw(3, 3, falling.data(), poles.data()));
  EXPECT_EQ(BCEV_fix_bcurve_knots_uw(bad.get(), 1e-8, &states), BCEV_ERR_BAD_KNOTS);
  // The list still holds the merge recorded for the first curve, hence the look at its last entry.
  EXPECT_EQ(states.states.back().kind, BCEV_STATE_BAD_KNOTS);
}

TEST_F(GeometryRepairsTest, AClosedSmoothCurveBecomesPeriodic) {
  // A square control polygon closed on its first pole: closes, but its end tangents differ.
  const std::vector<double> knots = {0, 0, 0, 0.25, 0.5, 0.75, 1, 1, 1};
  // The first leg runs along (0, 1) and the last along (1, 1), which makes a corner of 45 degrees
  // at the closure.
  const std::vector<double> square = {1, 0, 0, 1, 1, 1, 0, 1, -1, 1, 0, 1, -1, -1, 0, 1, 0, -1, 0, 1, 1, 0, 0, 1};
  Curve kinked(BCEV_from_bcurve_data_uw(3, 6, knots.data(), square.data()));
  BCEV_make_bcurve_periodic_uw(kinked.get(), 1e-8, 1e-8, 1e-8, 1e-8, 1e-8);
  EXPECT_EQ(kinked->is_periodic, 0);
  // End segments along one line: smooth through the closure.
  const std::vector<double> smooth = {0, -1, 0, 1, 1, -1, 0, 1, 1, 1, 0, 1, -1, 1, 0, 1, -1, -1, 0, 1, 0, -1, 0, 1};
  // The first and last legs both run along (1, 0) with equal length, and the end knot spans are
  // equal too.
  Curve round(BCEV_from_bcurve_data_uw(3, 6, knots.data(), smooth.data()));
  BCEV_make_bcurve_periodic_uw(round.get(), 1e-8, 1e-8, 1e-8, 1e-8, 1e-8);
  EXPECT_EQ(round->is_periodic, 1);
  // Exactly the two curves held here are alive: making one periodic left no extra curve behind,
  // and the holders of earlier tests gave theirs back.
  EXPECT_EQ(BCEV__ask_n_live_bcurves(), 2);
}

TEST_F(GeometryRepairsTest, BsurfaceDataCloseSnapAndCollapse) {
  BCEV_state_list_s states;
  // 3 x 2 poles; the u-high row lies 1e-9 from the u-low row.
  std::vector<double> poles;
  // Rows are u, columns are x and y. The loops below let u run fastest, so pole (i, j) starts at 4
  // * (i + 3 * j).
  const double xs[3][2] = {{1, 0}, {0, 1}, {1 + 1e-9, 0}};
  for (int j = 0; j < 2; ++j) {
    for (int i = 0; i < 3; ++i) poles.insert(poles.end(), {xs[i][0], xs[i][1], double(j), 1});
  }
  const std::vector<double> uk = {0, 0, 0.5, 1, 1}, vk = {0, 0, 1, 1};
  BSRF_data_s* raw = nullptr;
  ASSERT_EQ(BSRF_fixed_from_bsurf_data(2, 2, 3, 2, uk.data(), vk.data(), poles.data(), 1e-8, &states, &raw), 0);
  // The data is owned by the caller and released through ev4350.
  std::unique_ptr<BSRF_data_s, void (*)(BSRF_data_s*)> data(raw, ev4350);
  EXPECT_EQ(data->u_closed, 1);
  EXPECT_EQ(data->v_closed, 0);
  // Pole (2, 0) had x = 1 + 1e-9 and now equals pole (0, 0) exactly, not just within the
  // tolerance. In v the rows lie at z = 0 and z = 1, so that direction stays open.
  EXPECT_EQ(data->poles[4 * 2], data->poles[0]);
  // One state stands for the whole boundary, although a pole was off in both v rows.
  ASSERT_EQ(states.states.size(), 1u);
  EXPECT_EQ(states.states[0].kind, BCEV_STATE_U_CLOSURE_SNAPPED);
  // A v-low row of poles within the tolerance of one point collapses onto it.
  for (int i = 0; i < 3; ++i) {
    // The x values are 5, 5 + 1e-10 and 5 + 2e-10, and only the first three poles, the row j = 0,
    // are touched.
    data->poles[4 * i] = 5 + 1e-10 * i;
    data->poles[4 * i + 1] = 5;
    data->poles[4 * i + 2] = 0;
  }
  BSRF_fix_bsurf_degen(data.get(), 1e-8, &states);
  EXPECT_EQ(data->poles[0], data->poles[4]);
  EXPECT_EQ(states.states.back().kind, BCEV_STATE_BOUNDARY_COLLAPSED);
  const int before = BSRF__ask_n_live_data();
  data.reset();
  EXPECT_EQ(BSRF__ask_n_live_data(), before - 1);
}

TEST_F(GeometryRepairsTest, ConicEndPointsAndTheConicEntity) {
  CONIC_data_s hyperbola;
  hyperbola.type = CONIC_TYPE_HYPERBOLA;
  hyperbola.limits[0] = 0;
  hyperbola.limits[1] = kPi / 4;
  hyperbola.centre[2] = 7;
  hyperbola.k1 = 2;
  hyperbola.k2 = 3;
  hyperbola.angle = kPi / 2;
  double start[3], end[3];
  // At t = 0 the unturned point is (2, 0), which turns to (0, 2). At t = pi / 4, sec t is the root
  // of 2 and tan t is 1, so (2.83, 3) turns to (-3, 2.83). The z is the centre's.
  CONIC_ask_endpoints(&hyperbola, start, end);
  // Unturned: (k1 sec t, k2 tan t); turned a quarter: (-y, x).
  EXPECT_NEAR(start[0], 0, 1e-12);
  EXPECT_NEAR(start[1], 2, 1e-12);
  EXPECT_NEAR(end[0], -3, 1e-12);
  EXPECT_NEAR(end[1], 2 * std::sqrt(2.0), 1e-12);
  EXPECT_EQ(start[2], 7);

  // The legacy creator takes the ordinate limits; the entity's own ends are the same points.
  const int type = CONIC_TYPE_HYPERBOLA;
  const tag_t matrix = NULL_TAG;
  // The leading 0 and 3 are the ordinate limits, k2 tan t at t = 0 and pi / 4 with k2 = 3. The end
  // points are those computed above, so both ways of describing the arc are held against each
  // other.
  const double data[13] = {0, 3, 7, start[0], start[1], end[0], end[1], 0, 0, 2, 3, 1, 0};
  tag_t conic = NULL_TAG;
  // Starts at a value that is not success, so the 0 checked below must have been written by the
  // call.
  int status = 9;
  es0600(&type, &matrix, data, &conic, &status);
  ASSERT_EQ(status, 0);
  EVC_evaluator_ptr ev(EVC_initialize(conic));
  double a[3], b[3];
  evcrvp(ev.get(), a);
  evcrve(ev.get(), b);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(a[k], start[k], 1e-9);
    EXPECT_NEAR(b[k], end[k], 1e-9);
  }
  // Among other entries, the 2 given as k1 before is now 0. The variable conic still holds the
  // good entity's tag, so the null checked below shows that a refused call clears its output.
  const double bad[13] = {0, 3, 7, 0, 0, 0, 0, 0, 0, 0, 3, 1, 0};
  es0600(&type, &matrix, bad, &conic, &status);
  EXPECT_EQ(status, CURVE_ERR_BAD_DATA);
  EXPECT_EQ(conic, NULL_TAG);
}

TEST_F(GeometryRepairsTest, PeriodicParametersClipsAndInversion) {
  struct Fold {
    double t, expected;
    int changed;
  };
  const double low = 0, high = 2 * kPi, period = 2 * kPi;
  // The first value is in range and comes back as it was, unflagged. The second lies two whole
  // periods too high, the third is below the range and goes up by one period.
  for (const Fold f : {Fold{1.0, 1.0, 0}, Fold{1.0 + 4 * kPi, 1.0, 1}, Fold{-1.0, 2 * kPi - 1.0, 1}}) {
    double result = 0;
    int changed = 9;
    h0063(&f.t, &low, &high, &period, &result, &changed);
    EXPECT_EQ(changed, f.changed);
    EXPECT_NEAR(result, f.expected, 1e-12);
  }
  // The box is given as its low corner followed by its high corner. The direction has length 1
  // along x, so the line enters x = 0 at t = 5 and leaves x = 1 at t = 6. Both lie past p1: the
  // whole line is clipped, not the piece between the points.
  const double p0[3] = {-5, 0.5, 0.5}, p1[3] = {-4, 0.5, 0.5}, box[6] = {0, 0, 0, 1, 1, 1};
  int n = 0;
  double t[2];
  hp6357(p0, p1, box, &n, t);
  ASSERT_EQ(n, 1);
  EXPECT_NEAR(t[0], 5, 1e-12);
  EXPECT_NEAR(t[1], 6, 1e-12);
  // Now y = 0.5 + 1.5 t is within the box only up to t = 1/3, while x needs t from 5 to 6, so the
  // ranges do not meet.
  const double miss[3] = {-4, 2, 0.5};
  hp6357(p0, miss, box, &n, t);
  EXPECT_EQ(n, 0);

  const double start[3] = {0, 0, 0}, end[3] = {10, 0, 0};
  const tag_t line = CURVE_create_line(part_, start, end);
  const double q[3] = {2.5, 3, 0};
  double param = 0;
  em36(&line, q, &param);
  // The point lies 3 off the line; its foot is at x = 2.5 of 10. The parameter is the fraction of
  // the length, 0.25, not the distance.
  EXPECT_NEAR(param, 0.25, 1e-9);
}

TEST_F(GeometryRepairsTest, TheHashTableAnswersKeysUntilErased) {
  init_hash_table(4);
  EXPECT_EQ(hash_server(HASH_SERVER_FIND, 7), 0);
  // The answer tells whether the key was already there, so the first add gives 0 and the repeated
  // one 1.
  EXPECT_EQ(hash_server(HASH_SERVER_ADD, 7), 0);
  EXPECT_EQ(hash_server(HASH_SERVER_ADD, 7), 1);
  EXPECT_EQ(hash_server(HASH_SERVER_FIND, 7), 1);
  EXPECT_EQ(hash_server(HASH_SERVER_FIND, -7), 0);
  erase_hash_table();
  EXPECT_FALSE(HASH_SERVER__is_initialised());
  // With the table erased a lookup still answers 0 instead of failing.
  EXPECT_EQ(hash_server(HASH_SERVER_FIND, 7), 0);
}

TEST_F(GeometryRepairsTest, PlaneEntitiesKeepAUnitNormal) {
  const double point[3] = {1, 2, 3}, normal[3] = {0, 0, 5};
  const tag_t plane = PLANE_create(part_, point, normal);
  double p[3], n[3];
  ASSERT_TRUE(ES_ask_plane_data(plane, p, n));
  // The normal was given with length 5 and is read back with length 1, so callers cannot recover
  // the length they passed.
  EXPECT_EQ(n[2], 1.0);
  EXPECT_EQ(p[1], 2.0);
  EXPECT_FALSE(ES_ask_plane_data(part_, p, n));
  const double zero[3] = {0, 0, 0};
  // A zero vector has no direction to scale to unit length, so creation throws.
  EXPECT_EQ(ErrorCodeOf([&] { PLANE_create(part_, point, zero); }), PLANE_ERR_BAD_DATA);
}

}  // namespace
