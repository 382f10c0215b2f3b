// The host evaluator library: the labelled allocator, B-surface data and evaluator B-curves made
// from legacy arrays, their checks, iso-curves, reversal, B-curve entities, knot completion and the
// removal of open periodic knots.
#include <gtest/gtest.h>
#include <kora/curve_entities.h>
#include <kora/error.h>
#include <kora/evaluators.h>
#include <kora/evc.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "support/records_fixture.h"

namespace {

using records_test::ErrorCodeOf;

struct DataFree {
  void operator()(BSURF_DATA* d) const { ev4350(d); }
};
using Data = std::unique_ptr<BSURF_DATA, DataFree>;
struct CurveFree {
  void operator()(BCURVE_DATA* c) const { ev0952(&c); }
};
using Curve = std::unique_ptr<BCURVE_DATA, CurveFree>;

double* Block(const std::vector<double>& values, const char* label = "test") {
  auto* p = static_cast<double*>(evallo(values.size() * sizeof(double), label));
  std::memcpy(p, values.data(), values.size() * sizeof(double));
  return p;
}

// A B-surface of nu x nv homogeneous poles (u fastest) through the evaluator's own constructor.
BSURF_DATA* Make(int nu, int nv, int ku, int kv, const std::vector<double>& uk, const std::vector<double>& vk,
                 const std::vector<double>& poles, int up = 0, int vp = 0) {
  const int header[6] = {nu, nv, ku, kv, up, vp};
  double* block = Block(poles);
  auto** rows = static_cast<double**>(evallo(sizeof(double*) * nv, "rows"));
  for (int j = 0; j < nv; ++j) rows[j] = block + 4 * nu * j;
  double* u = Block(uk);
  double* v = Block(vk);
  BSURF_DATA* d = ev43p0(header, u, v, rows);
  if (!d) {
    evfree(block, "t");
    evfree(rows, "t");
    evfree(u, "t");
    evfree(v, "t");
  }
  return d;
}

// A 3 x 3 biquadratic net over [0, 2] x [0, 2] with z = x * y, poles (i, j, i * j) (u = x).
std::vector<double> Net(double w = 1.0) {
  std::vector<double> p;
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) p.insert(p.end(), {i * w, j * w, i * j * w, w});
  }
  return p;
}
const std::vector<double> kClamped = {0, 0, 0, 1, 1, 1};

class EvaluatorsTest : public records_test::RecordsFixture {
 protected:
  void SetUp() override {
    RecordsFixture::SetUp();
    blocks_ = EV__ask_n_live_blocks();
    surfaces_ = BSRF__ask_n_live_data();
    curves_ = BCEV__ask_n_live_bcurves();
  }
  void TearDown() override {
    EXPECT_EQ(EV__ask_n_live_blocks(), blocks_);
    EXPECT_EQ(BSRF__ask_n_live_data(), surfaces_);
    EXPECT_EQ(BCEV__ask_n_live_bcurves(), curves_);
    EXPECT_EQ(EV__ask_n_live_curve_evaluators(), 0);
    RecordsFixture::TearDown();
  }
  int blocks_ = 0, surfaces_ = 0, curves_ = 0;
};

TEST_F(EvaluatorsTest, AllocatorKeepsLabelsAndRefusesForeignAddresses) {
  void* a = evallo(16, "QX_cre_bs_data:1");
  ASSERT_NE(a, nullptr);
  EXPECT_STREQ(EV__ask_block_label(a), "QX_cre_bs_data:1");
  EXPECT_EQ(EV__ask_n_live_blocks(), blocks_ + 1);
  double local = 0.0;
  EXPECT_EQ(ErrorCodeOf([&] { evfree(&local, "x"); }), EV_ERR_NOT_A_BLOCK);
  evfree(a, "QX_cre_bs_data:5");
  EXPECT_EQ(EV__ask_block_label(a), nullptr);
  evfree(nullptr, "nothing");
}

TEST_F(EvaluatorsTest, SurfaceDataTakeTheArraysAndEvaluate) {
  Data d(Make(3, 3, 3, 3, kClamped, kClamped, Net()));
  ASSERT_TRUE(d);
  // Knots, rows and block were taken over.
  EXPECT_EQ(EV__ask_n_live_blocks(), blocks_);
  double box[4];
  BSRF_ask_domain(d.get(), box);
  EXPECT_EQ(box[1], 1.0);
  // The biquadratic net with control points (2u, 2v, 4uv) reproduces x = 2u, y = 2v, z = x y.
  for (double u : {0.0, 0.3, 1.0}) {
    for (double v : {0.0, 0.6, 1.0}) {
      double p[3];
      ASSERT_TRUE(BSRF_evaluate(d.get(), u, v, p));
      EXPECT_NEAR(p[0], 2 * u, 1e-12);
      EXPECT_NEAR(p[1], 2 * v, 1e-12);
      EXPECT_NEAR(p[2], p[0] * p[1], 1e-12);
    }
  }
  double p[3];
  EXPECT_FALSE(BSRF_evaluate(d.get(), 1.5, 0.0, p));
  // Homogeneous poles: the same net with every weight 2 is the same surface.
  Data h(Make(3, 3, 3, 3, kClamped, kClamped, Net(2.0)));
  ASSERT_TRUE(BSRF_evaluate(h.get(), 0.3, 0.6, p));
  EXPECT_NEAR(p[2], 0.6 * 1.2, 1e-12);
}

TEST_F(EvaluatorsTest, RationalSurfaceLiesOnItsCylinder) {
  // A quarter cylinder of radius 1 along z: rational quadratic in u, linear in v.
  const double w = std::sqrt(0.5);
  std::vector<double> poles;
  for (double z : {0.0, 3.0}) {
    poles.insert(poles.end(), {1, 0, z, 1, w, w, z * w, w, 0, 1, z, 1});
  }
  Data d(Make(3, 2, 3, 2, kClamped, {0, 0, 1, 1}, poles));
  ASSERT_TRUE(d);
  for (double u : {0.1, 0.5, 0.9}) {
    double p[3];
    ASSERT_TRUE(BSRF_evaluate(d.get(), u, 0.5, p));
    EXPECT_NEAR(p[0] * p[0] + p[1] * p[1], 1.0, 1e-12);
    EXPECT_NEAR(p[2], 1.5, 1e-12);
  }
}

TEST_F(EvaluatorsTest, BadSurfaceDataMakeNothing) {
  struct Case {
    const char* what;
    int nu, ku;
    std::vector<double> uk;
    double weight;
  } cases[] = {
      {"order below 2", 3, 1, {0, 1, 2, 3}, 1.0},
      {"fewer poles than the order", 3, 4, {0, 0, 0, 0, 1, 1, 1}, 1.0},
      {"falling knots", 3, 3, {0, 0, 0, 1, 0.5, 1}, 1.0},
      {"no domain", 3, 3, {0, 0, 0, 0, 0, 0}, 1.0},
      {"weight not positive", 3, 3, kClamped, 0.0},
  };
  for (const Case& c : cases) {
    std::vector<double> poles = Net();
    poles[3] = c.weight;
    EXPECT_EQ(Make(c.nu, 3, c.ku, 3, c.uk, kClamped, poles), nullptr) << c.what;
  }
}

TEST_F(EvaluatorsTest, FixMergesNearKnots) {
  Data d(Make(4, 3, 3, 3, {0, 0, 0, 0.5, 0.5 + 1e-14, 1, 1}, kClamped, [] {
    std::vector<double> p;
    for (int j = 0; j < 3; ++j) {
      for (int i = 0; i < 4; ++i) p.insert(p.end(), {double(i), double(j), 0, 1});
    }
    return p;
  }()));
  ASSERT_TRUE(d);
  int result = 0;
  kc43fx(d.get(), &result);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(d->u_knots[4], 0.5);
  kc43fx(d.get(), &result);
  EXPECT_EQ(result, 0);
}

TEST_F(EvaluatorsTest, DegeneracyClosureAndCollapsedBoundaries) {
  const double tol = 1e-7;
  // u = 0 boundary (column i = 0) collapsed onto (0, 0, 0): a triangle-like patch.
  std::vector<double> cone = Net();
  for (int j = 0; j < 3; ++j) {
    for (int c = 0; c < 3; ++c) cone[4 * (3 * j) + c] = 0.0;
  }
  // Inner column i = 1 collapsed.
  std::vector<double> pinched = Net();
  for (int j = 0; j < 3; ++j) {
    pinched[4 * (3 * j + 1)] = 1, pinched[4 * (3 * j + 1) + 1] = 1, pinched[4 * (3 * j + 1) + 2] = 1;
  }
  // Every row collapsed: a curve, no surface.
  std::vector<double> line;
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) line.insert(line.end(), {0, double(j), 0, 1});
  }
  struct Case {
    const char* what;
    std::vector<double> poles;
    int status, count;
    int collapsed[4];
  } cases[] = {
      {"plain", Net(), 0, 0, {0, 0, 0, 0}},
      {"collapsed boundary", cone, 1, 1, {1, 0, 0, 0}},
      {"pinched inside", pinched, 10, 1, {0, 0, 0, 0}},
      {"no surface", line, 2, 3, {0, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    Data d(Make(3, 3, 3, 3, kClamped, kClamped, c.poles));
    ASSERT_TRUE(d) << c.what;
    int status = -1, count = -1, collapsed[4];
    kc43dg(d.get(), &tol, &status, &count);
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_EQ(count, c.count) << c.what;
    k4307c(d.get(), &tol, collapsed);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(collapsed[i], c.collapsed[i]) << c.what << " side " << i;
  }
  // Closure: rows that meet (1), that meet and run on smoothly (2); the lowest row counts.
  std::vector<double> ring;  // rows closing with a kink: a triangle in each row
  std::vector<double> smooth;
  for (int j = 0; j < 3; ++j) {
    ring.insert(ring.end(), {0, 0, double(j), 1, 1, 0, double(j), 1, 0, 1, double(j), 1, 0, 0, double(j), 1});
    smooth.insert(smooth.end(), {0, 0, double(j), 1, 1, 0, double(j), 1, 1, 1, double(j), 1, -1, 0, double(j), 1});
    smooth.insert(smooth.end(), {0, 0, double(j), 1});
  }
  const std::vector<double> k4 = {0, 0, 0, 0.5, 1, 1, 1};
  Data r(Make(4, 3, 3, 3, k4, kClamped, ring));
  int us = -1, vs = -1;
  kc43ck(r.get(), &tol, &us, &vs);
  EXPECT_EQ(us, 1);
  EXPECT_EQ(vs, 0);
  Data s(Make(5, 3, 3, 3, {0, 0, 0, 0.3, 0.6, 1, 1, 1}, kClamped, smooth));
  ASSERT_TRUE(s);
  kc43ck(s.get(), &tol, &us, &vs);
  EXPECT_EQ(us, 2);
}

TEST_F(EvaluatorsTest, IsoCurvesFollowTheSurfaceAndReverse) {
  Data d(Make(3, 3, 3, 3, kClamped, kClamped, Net()));
  for (int direction : {1, 2}) {
    for (double at : {0.0, 0.25, 1.0}) {
      BCURVE_DATA* raw = nullptr;
      int status = -1;
      em0918(d.get(), &at, &direction, &raw, &status);
      Curve c(raw);
      ASSERT_EQ(status, 0);
      for (double t : {0.0, 0.4, 1.0}) {
        double q[3], p[3];
        ASSERT_TRUE(BCEV_evaluate(c.get(), t, 0, q));
        ASSERT_TRUE(BSRF_evaluate(d.get(), direction == 1 ? at : t, direction == 1 ? t : at, p));
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(q[k], p[k], 1e-12);
      }
      // Reversed: the point at t is the one that was at 1 - t.
      double before[3], after[3];
      BCEV_evaluate(c.get(), 0.3, 0, before);
      em0919(c.get());
      BCEV_evaluate(c.get(), 0.7, 0, after);
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(after[k], before[k], 1e-12);
    }
  }
  BCURVE_DATA* raw = nullptr;
  int status = 0, direction = 1;
  const double outside = 1.5;
  EXPECT_EQ(ErrorCodeOf([&] { em0918(d.get(), &outside, &direction, &raw, &status); }), EV_ERR_GEOMETRY_FAILED);
  EXPECT_EQ(raw, nullptr);
}

TEST_F(EvaluatorsTest, CurvesFromHomogeneousArraysAndTheirEntities) {
  // A rational quadratic quarter circle of radius 2, poles homogeneous.
  const double w = std::sqrt(0.5);
  const int header[3] = {3, 3, 0};
  double* knots = Block({0, 0, 0, 1, 1, 1});
  double* poles = Block({2, 0, 0, 1, 2 * w, 2 * w, 0, w, 0, 2, 0, 1});
  Curve c(ev091p(header, knots, poles));
  ASSERT_TRUE(c);
  EXPECT_EQ(EV__ask_n_live_blocks(), blocks_);
  EXPECT_NEAR(c->poles[4], 2.0, 1e-12);  // Cartesian now
  double v[6];
  ASSERT_TRUE(BCEV_evaluate(c.get(), 0.5, 1, v));
  EXPECT_NEAR(std::hypot(v[0], v[1]), 2.0, 1e-12);
  EXPECT_NEAR(v[0] * v[3] + v[1] * v[4], 0.0, 1e-12);  // the tangent is normal to the radius
  // The B-curve entity holds the homogeneous poles and evaluates the same.
  const tag_t entity = k0990c(c.get());
  const Kora::CurveEntity& e = CURVE_ask_entity(entity);
  EXPECT_EQ(e.askEntityType(), CURVE_TYPE_BCURVE);
  EXPECT_EQ(e.bcurve.polynomial, 0);
  EXPECT_NEAR(e.bcurve.poles[4], 2 * w, 1e-12);
  EVC_evaluator_ptr ev(EVC_initialize(entity));
  double p[3];
  EVC_evaluate(ev.get(), 0.5, p);
  EXPECT_NEAR(p[0], v[0], 1e-12);
  EXPECT_NEAR(p[1], v[1], 1e-12);
  // Repeated evaluation through an evaluator.
  EV_curve_evaluator_s* at = evcrvu(c.get());
  const double t = 0.5;
  const int one = 1;
  double again[6];
  ASSERT_TRUE(evcrve(at, &t, &one, again));
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(again[k], v[k], 1e-12);
  const double outside = 2.0;
  EXPECT_FALSE(evcrve(at, &outside, &one, again));
  evcrvf(at);
  EXPECT_EQ(ErrorCodeOf([&] { k0990c(nullptr); }), EV_ERR_GEOMETRY_FAILED);
  // Falling knots: nothing made, the arrays stay the caller's.
  double* bad_knots = Block({0, 0, 1, 0.5, 1, 1});
  double* bad_poles = Block({0, 0, 0, 1, 1, 0, 0, 1, 2, 0, 0, 1});
  EXPECT_EQ(ev091p(header, bad_knots, bad_poles), nullptr);
  EXPECT_EQ(EV__ask_n_live_blocks(), blocks_ + 2);
  evfree(bad_knots, "t");
  evfree(bad_poles, "t");
}

TEST_F(EvaluatorsTest, PeriodicKnotCompletionClosesTheCurve) {
  // Four poles of a periodic quadratic over one period of knots 0..4.
  std::vector<double> knots = {0, 1, 2, 3, 4, 0, 0, 0, 0};
  const int n = 4, k = 3;
  int extra = 0;
  h0910c(&n, &k, knots.data(), &extra);
  EXPECT_EQ(extra, 2);
  const std::vector<double> expected = {-2, -1, 0, 1, 2, 3, 4, 5, 6};
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_DOUBLE_EQ(knots[i], expected[i]) << i;
  // The wrapped form (first two poles repeated) closes with a continuous tangent.
  std::vector<double> poles = {1, 0, 0, 1, 0, 1, 0, 1, -1, 0, 0, 1, 0, -1, 0, 1};
  poles.insert(poles.end(), poles.begin(), poles.begin() + 8);
  Curve c(BCEV_from_bcurve_data_uw(k, n + extra, knots.data(), poles.data()));
  double a[6], b[6];
  ASSERT_TRUE(BCEV_evaluate(c.get(), 0.0, 1, a));
  ASSERT_TRUE(BCEV_evaluate(c.get(), 4.0, 1, b));
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(a[i], b[i], 1e-12);
  // Non-periodic preparation only tidies.
  std::vector<double> plain = {0, 0, 0, 0.5, 0.5 + 1e-15, 1, 1, 1};
  const int n2 = 5;
  h0910(&n2, &k, plain.data());
  EXPECT_EQ(plain[4], 0.5);
}

// Removing the open periodic knots of a direction leaves the same surface over the domain, clamped
// there: here a ring periodic in v (its first two rows repeated) by a line in u, weighted poles.
TEST_F(EvaluatorsTest, OpenPeriodicKnotsGoAndTheSurfaceStays) {
  const std::vector<double> v_knots = {-2, -1, 0, 1, 2, 3, 4, 5, 6};  // completed from 0 .. 4
  const double ring[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
  std::vector<double> poles;
  for (int j = 0; j < 6; ++j) {
    const double w = j % 2 == 0 ? 1.0 : 0.8;
    for (int i = 0; i < 2; ++i) poles.insert(poles.end(), {ring[j % 4][0] * w, ring[j % 4][1] * w, 2.0 * i * w, w});
  }
  Data d(Make(2, 6, 2, 3, {0, 0, 1, 1}, v_knots, poles, 0, 1));
  ASSERT_TRUE(d);
  double domain[4];
  BSRF_ask_domain(d.get(), domain);
  std::vector<double> before;
  for (double a : {0.0, 0.3, 1.0}) {
    for (double b : {0.0, 0.1, 0.45, 0.8, 1.0}) {
      double p[3];
      ASSERT_TRUE(BSRF_evaluate(d.get(), a, domain[2] + b * (domain[3] - domain[2]), p));
      before.insert(before.end(), p, p + 3);
    }
  }
  int status = -1;
  bs_rm_open_period_knots(d.get(), &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(d->v_periodic, 0);
  EXPECT_EQ(d->v_closed, 1);
  EXPECT_EQ(d->n_u_poles, 2);
  ASSERT_EQ(d->v_knots.size(), static_cast<size_t>(d->n_v_poles + 3));
  EXPECT_EQ(d->poles.size(), static_cast<size_t>(4 * 2 * d->n_v_poles));
  const std::vector<double> ends = {d->v_knots[0], d->v_knots[1], d->v_knots[2], d->v_knots[d->n_v_poles],
                                    d->v_knots[d->n_v_poles + 1], d->v_knots[d->n_v_poles + 2]};
  EXPECT_EQ(ends, (std::vector<double>{0, 0, 0, 4, 4, 4}));
  size_t at = 0;
  for (double a : {0.0, 0.3, 1.0}) {
    for (double b : {0.0, 0.1, 0.45, 0.8, 1.0}) {
      double p[3];
      ASSERT_TRUE(BSRF_evaluate(d.get(), a, domain[2] + b * (domain[3] - domain[2]), p));
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], before[at + k], 1e-12) << a << " " << b;
      at += 3;
    }
  }
  // Data without a periodic direction stay as they are.
  Data plain(Make(3, 3, 3, 3, kClamped, kClamped, Net()));
  bs_rm_open_period_knots(plain.get(), &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(plain->u_knots, kClamped);
  EXPECT_EQ(plain->poles, Net());
}

TEST_F(EvaluatorsTest, PolesCompareInFourDimensions) {
  const double a[4] = {1, 2, 3, 1};
  const double same[4] = {1, 2, 3 + 1e-14, 1};
  const double other_weight[4] = {1, 2, 3, 2};
  EXPECT_TRUE(bc_POLE_equal_in_4d(a, same));
  EXPECT_FALSE(bc_POLE_equal_in_4d(a, other_weight));
}

TEST_F(EvaluatorsTest, VersionsAreSetAndRestored) {
  const int old = BSRF_crvfit_qur_vers();
  BSRF_crvfit_version(900);
  EXPECT_EQ(BSRF_crvfit_qur_vers(), 900);
  BSRF_crvfit_version(old);
  EXPECT_EQ(BSRF_crvfit_qur_vers(), old);
  const int alg = kfp_set_alg_version(1);
  EXPECT_EQ(kfp_alg_version(), 1);
  kfp_set_alg_version(alg);
}

}  // namespace
