// Constant-parameter curves of surfaces and the points where a curve meets a face: runs across
// a disc closed by their entry and exit, a tangent line that touches it once, a line that pierces
// it, and the failures of curves that do not exist.
#include <gemkor/ki.h>
#include <gemkor/ki_curve_face.h>
#include <gemkor/qw_body.h>
#include <gemkor/qw_curve_make.h>
#include <gemkor/qw_query_body.h>
#include <gemkor/qw_query_ki.h>

#include <cmath>
#include <vector>

#include "memory_frustrum.h"

namespace {

// One meeting of curve and face, gathered from the parallel lists that KI_incufa returns: the
// curve parameter, the surface parameters of the face, and the kind code.
struct Hit {
  double t;
  double u, v;
  int kind;
};

class CurveFaceTest : public KernelTest {
 protected:
  // The flat top of a cylinder of radius 1 about z, at height 1 (metres).
  int Disc() {
    QW_AXIS2_sf_s frame{{{0, 0, 0}}, {{0, 0, 1}}, {{1, 0, 0}}};
    int body = 0;
    EXPECT_EQ(QW_BODY_create_solid_cyl(1.0, 1.0, &frame, &body), 0);
    for (int face : faces_of(body)) {
      int surf = 0, reversed = 0, ifail = 0, type = 0, sense = 0;
      KI_idsoff(&face, &surf, &reversed, &ifail);
      double p[3], d[3], a = 0, b = 0;
      KI_outsur(&surf, &type, p, d, &a, &b, &sense, &ifail);
      // Both ends of the cylinder are planes, at z = 0 and z = 1, so the height of the plane's
      // point picks the top one. With no match the result is 0, which callers must rule out before
      // using it as a face.
      if (type == QW_CLASS_plane && p[2] > 0.5) return face;
    }
    return 0;
  }
  // Every direction passed in has unit length, so a parameter on the line is the distance from p;
  // the expected values of t rest on this.
  static int Line(const double p[3], const double d[3]) {
    int line = 0, ifail = 0;
    crlicu(p, d, &line, &ifail);
    EXPECT_EQ(ifail, 0);
    return line;
  }
  // Runs the curve between two positions on it and copies the results out of kernel lists. The
  // status goes back through ifail unchecked, so an empty result means "no meeting" only when
  // ifail is 0.
  static std::vector<Hit> Meet(int curve, const double from[3], const double to[3], int face, int* ifail) {
    double bounds[6] = {from[0], from[1], from[2], to[0], to[1], to[2]};
    int n = 0, positions = 0, params = 0, uv = 0, kinds = 0;
    KI_incufa(&curve, bounds, &face, &n, &positions, &params, &uv, &kinds, ifail);
    std::vector<Hit> hits(static_cast<size_t>(n));
    // List positions count from 1, and the uv list holds two values per hit.
    const int first = 1, two_n = 2 * n;
    std::vector<double> t(n), w(2 * n);
    std::vector<int> k(n);
    int f = 0;
    if (n > 0) {
      KI_gtrlli(&params, &first, &n, t.data(), &f);
      KI_gtrlli(&uv, &first, &two_n, w.data(), &f);
      KI_gtinli(&kinds, &first, &n, k.data(), &f);
    }
    // The uv values are interleaved: hit 1 takes w[2] and w[3].
    for (int i = 0; i < n; ++i) hits[i] = Hit{t[i], w[2 * i], w[2 * i + 1], k[i]};
    // The returned lists are separate entities that the caller must delete; a zero tag means there
    // is none.
    for (int list : {positions, params, uv, kinds}) {
      if (list) KI_delent(&list, &f);
    }
    return hits;
  }
};

TEST_F(CurveFaceTest, ALineAcrossADiscEntersAndLeavesAtItsRim) {
  const int disc = Disc();
  ASSERT_NE(disc, 0);
  const double p[3] = {0.5, -3, 1}, d[3] = {0, 1, 0};
  const int line = Line(p, d);
  const double from[3] = {0.5, -2, 1}, to[3] = {0.5, 2, 1};
  // A nonzero start value, so the check for 0 shows that the call set it.
  int ifail = 9;
  std::vector<Hit> hits = Meet(line, from, to, disc, &ifail);
  ASSERT_EQ(ifail, 0);
  ASSERT_EQ(hits.size(), 2u);
  // At x = 0.5 the unit circle has y = ±sqrt(1 - 0.25), about ±0.866. The line starts at y = -3,
  // so it enters near t = 2.134 and leaves near 3.866.
  const double y = std::sqrt(0.75);
  EXPECT_EQ(hits[0].kind, KI_INCUFA_enters_c);
  EXPECT_EQ(hits[1].kind, KI_INCUFA_leaves_c);
  EXPECT_NEAR(hits[0].t, 3 - y, 1e-7);
  EXPECT_NEAR(hits[1].t, 3 + y, 1e-7);
  // The face parameters are those of the plane's points.
  EXPECT_NEAR(std::hypot(hits[0].u, hits[0].v), 1.0, 1e-7);

  // Started inside the disc, the run begins at the bound.
  const double inside[3] = {0.5, 0, 1};
  hits = Meet(line, inside, to, disc, &ifail);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].kind, KI_INCUFA_bound_c);
  EXPECT_NEAR(hits[0].t, 3.0, 1e-9);
  EXPECT_EQ(hits[1].kind, KI_INCUFA_leaves_c);
}

TEST_F(CurveFaceTest, ATangentLineTouchesOnceAndAPiercingLineMeetsOnce) {
  const int disc = Disc();
  const double p[3] = {1, -3, 1}, d[3] = {0, 1, 0};
  const int tangent = Line(p, d);
  const double from[3] = {1, -2, 1}, to[3] = {1, 2, 1};
  int ifail = 9;
  std::vector<Hit> hits = Meet(tangent, from, to, disc, &ifail);
  ASSERT_EQ(ifail, 0);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].kind, KI_INCUFA_isolated_c);
  // The touch is at (1, 0, 1), three units from the line's start at y = -3.
  EXPECT_NEAR(hits[0].t, 3.0, 1e-7);

  const double q[3] = {0.2, 0.1, 0}, up[3] = {0, 0, 1};
  const int pierce = Line(q, up);
  const double low[3] = {0.2, 0.1, 0}, high[3] = {0.2, 0.1, 3};
  hits = Meet(pierce, low, high, disc, &ifail);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].kind, KI_INCUFA_isolated_c);
  EXPECT_NEAR(hits[0].t, 1.0, 1e-7);
  // This line crosses the disc's plane at (3, 0, 1), outside the rim. Missing the face is a
  // success with no hits, not an error.
  const double away[3] = {3, 0, 0};
  const int miss = Line(away, up);
  const double a0[3] = {3, 0, 0}, a1[3] = {3, 0, 3};
  EXPECT_TRUE(Meet(miss, a0, a1, disc, &ifail).empty());
  EXPECT_EQ(ifail, 0);
}

TEST_F(CurveFaceTest, ConstantParameterCurvesAndTheirFailures) {
  QW_AXIS2_sf_s frame{{{0, 0, 0}}, {{0, 0, 1}}, {{1, 0, 0}}};
  int sphere = 0;
  ASSERT_EQ(QW_BODY_create_solid_sphere(1.0, &frame, &sphere), 0);
  const int face = faces_of(sphere).front();
  int surf = 0, reversed = 0, ifail = 0;
  KI_idsoff(&face, &surf, &reversed, &ifail);
  int curve = 0;
  const double half = 1.0;
  KI_crcpcu(&surf, &KI_CPCU_constant_u_c, &half, &curve, &ifail);
  ASSERT_EQ(ifail, 0);
  // A meridian, from pole to pole.
  const int none = 0;
  for (const double v : {-M_PI / 2, M_PI / 2}) {
    double at[3];
    // With no derivatives asked for, only the position is written, so three doubles are enough.
    KI_enpopc(&curve, &v, &none, at, &ifail);
    EXPECT_NEAR(at[2], v > 0 ? 1.0 : -1.0, 1e-12);
    EXPECT_NEAR(std::hypot(at[0], at[1]), 0.0, 1e-12);
  }

  // A parallel at a pole collapses; latitudes past the poles are off the surface.
  const double pole = M_PI / 2, beyond = 2.0;
  // A stale value, so the check below shows that a failed call resets the tag to 0.
  curve = 7;
  KI_crcpcu(&surf, &KI_CPCU_constant_v_c, &pole, &curve, &ifail);
  EXPECT_EQ(ifail, KI_ERROR_no_iso_curve);
  EXPECT_EQ(curve, 0);
  KI_crcpcu(&surf, &KI_CPCU_constant_v_c, &beyond, &curve, &ifail);
  EXPECT_EQ(ifail, QW_ERROR_not_on_surface);
  const int other = 13717;
  // The parameter 1.0 is valid in either direction, so only the option can be refused.
  KI_crcpcu(&surf, &other, &half, &curve, &ifail);
  EXPECT_EQ(ifail, QW_ERROR_bad_option);
  // A parallel is closed.
  const double equator = 0.0;
  KI_crcpcu(&surf, &KI_CPCU_constant_v_c, &equator, &curve, &ifail);
  ASSERT_EQ(ifail, 0);
  double range[2];
  int kinds[2];
  KI_encupa(&curve, range, kinds, &ifail);
  EXPECT_EQ(kinds[0], QW_PARAM_bound_periodic_c);
}

}  // namespace
