// Curves in a surface's parameter space made into host curves-on-surface: one segment record per
// Bezier span start and one at the end, the subtype decided from the curve, a periodic curve read
// over one period, a B-surface's parameters as fractions of its box, and values of a periodic
// direction shifted into a face's box.
#include <es_curve_records.h>
#include <gemkor/gemkor.h>
#include <gemkor/ki.h>
#include <gemkor/ki_sheets.h>
#include <gemkor/ki_surfaces.h>
#include <gemkor/qw_curve_make.h>
#include <gemkor/qw_geom_make.h>
#include <gemkor/qw_imprint.h>
#include <gemkor/qw_query_geom.h>
#include <gemkor/qw_query_ki.h>
#include <gtest/gtest.h>
#include <kernel/legacy/curve_on_surface.h>
#include <kora/context.h>
#include <kora/rm_records.h>
#include <qxerr.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "support/solids_fixture.h"

namespace {

using solids_fixture::SolidsTest;

// Each test builds a kernel curve from u, v poles, converts it with one call and reads the
// resulting host entity back as plain numbers, which are compared with values worked out by hand.
// Embedded makes the curve, Convert runs the conversion with or without a face, and Records and
// Subtype query the entity it returns. Convert hands back the entity, its parameter interval and
// the status together, so a test checks the status before it reads any records. The work part is
// set before each test.
struct Record {
  double t, u, v, su, sv;
};

class CurveOnSurfaceTest : public SolidsTest {
 protected:
  void SetUp() override {
    SolidsTest::SetUp();
    CONTEXT_set_work_part(part_);
  }

  int Plane() {
    const double at[3] = {0, 0, 0}, normal[3] = {0, 0, 1};
    int plane = 0, ifail = 0;
    KI_crplsu(at, normal, &plane, &ifail);
    EXPECT_EQ(ifail, 0);
    return plane;
  }

  // The embedded curve of a parameter-space B-spline (poles u, v).
  static int Embedded(int surf, int order, const std::vector<double>& poles, const std::vector<double>& knots,
                      int periodic = 0) {
    // Poles come as u, v pairs, so their number is half the vector's length. An open curve needs
    // poles plus order knots (three poles of order 2 take five); the periodic one below gives one
    // knot more than its poles.
    const int dimension = 2, n = static_cast<int>(poles.size()) / 2, split = 0;
    int list = 0, ifail = 0;
    KI_crspcu(&surf, &dimension, &order, &n, poles.data(), knots.data(), &periodic, &split, &list, &ifail);
    EXPECT_EQ(ifail, 0);
    int curve = 0;
    const int first = 1, one = 1;
    // The kernel answers with a list even for a single curve. Its first entry is read out before
    // the list is deleted, and the curve outlives the list.
    KI_gttgli(&list, &first, &one, &curve, &ifail);
    KI_delist(&list, &ifail);
    return curve;
  }

  static std::vector<Record> Records(tag_t entity) {
    std::vector<Record> out;
    const int n = es0730(&entity);
    // Record indices start at 1 and the last one equals the count, hence the inclusive bound.
    for (int i = 1; i <= n; ++i) {
      Record r{};
      double uv[2], pair[2];
      es0710(&entity, &i, &r.t, uv, pair);
      r.u = uv[0], r.v = uv[1], r.su = pair[0], r.sv = pair[1];
      out.push_back(r);
    }
    return out;
  }

  static int Subtype(tag_t entity) {
    int type = 0, subtype = 0;
    rm515(&entity, &type, &subtype);
    return subtype;
  }

  // The starting values are ones a successful conversion does not leave, so an output that was
  // never written shows up in the checks.
  struct Result {
    tag_t entity = NULL_TAG;
    double interval[2] = {-1, -1};
    int status = -1;
  };
  // Face 0 selects the call without a face. The v direction is passed as not periodic in both
  // calls, so these tests exercise periodicity in u alone.
  static Result Convert(int curve, int subtype = 0, int u_periodic = 0, double u_period = 0.0, int face = 0) {
    Result r;
    const int v_periodic = 0;
    const double v_period = 0.0;
    if (face != 0) {
      qxspsp_f(&face, &curve, &subtype, &u_periodic, &v_periodic, &u_period, &v_period, &r.entity, r.interval,
               &r.status);
    } else {
      qxspsp(&curve, &subtype, &u_periodic, &v_periodic, &u_period, &v_period, &r.entity, r.interval, &r.status);
    }
    return r;
  }
};

TEST_F(CurveOnSurfaceTest, OneRecordPerSpanStartAndOneAtTheEnd) {
  const int plane = Plane();
  // Two straight spans: (0.1, 0.2) to (0.3, 0.6) over 0 to 0.5, then on to (0.5, 1.0).
  const int curve = Embedded(plane, 2, {0.1, 0.2, 0.3, 0.6, 0.5, 1.0}, {0, 0, 0.5, 1, 1});
  const Result r = Convert(curve);
  ASSERT_EQ(r.status, 0);
  ASSERT_NE(r.entity, NULL_TAG);
  EXPECT_DOUBLE_EQ(r.interval[0], 0.0);
  EXPECT_DOUBLE_EQ(r.interval[1], 1.0);
  EXPECT_EQ(Subtype(r.entity), 1);
  const std::vector<Record> got = Records(r.entity);
  ASSERT_EQ(got.size(), 3u);
  // The last two numbers of the first two records equal the middle of their span: (0.1 + 0.3) / 2
  // = 0.2 and (0.2 + 0.6) / 2 = 0.4, then 0.4 and 0.8 for the second. They are not the span's
  // increments, which are 0.2 and 0.4 for both. No span follows the last record; its pair here
  // equals the curve's start, 0.1 and 0.2.
  const Record want[3] = {{0.0, 0.1, 0.2, 0.2, 0.4}, {0.5, 0.3, 0.6, 0.4, 0.8}, {1.0, 0.5, 1.0, 0.1, 0.2}};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(got[i].t, want[i].t, 1e-12);
    EXPECT_NEAR(got[i].u, want[i].u, 1e-9);
    EXPECT_NEAR(got[i].v, want[i].v, 1e-9);
    EXPECT_NEAR(got[i].su, want[i].su, 1e-9);
    EXPECT_NEAR(got[i].sv, want[i].sv, 1e-9);
  }
}

TEST_F(CurveOnSurfaceTest, TrimmedCurveRunsOverItsOwnInterval) {
  const int plane = Plane();
  const int curve = Embedded(plane, 2, {0.1, 0.2, 0.3, 0.6, 0.5, 1.0}, {0, 0, 0.5, 1, 1});
  double start[3], end[3], t0 = 0.25, t1 = 0.75;
  double ends[6];
  int ifail = 0;
  // Trimming takes the end points in space as well as their parameters, so both are first
  // evaluated on the untrimmed curve and the two always agree.
  for (int i = 0; i < 2; ++i) {
    const double t = i == 0 ? t0 : t1;
    const int none = 0;
    KI_enpopc(&curve, &t, &none, ends + 3 * i, &ifail);
    ASSERT_EQ(ifail, 0);
  }
  std::copy(ends, ends + 3, start);
  std::copy(ends + 3, ends + 6, end);
  int trimmed = 0;
  KI_crtrcu(&curve, start, &t0, end, &t1, &trimmed, &ifail);
  ASSERT_EQ(ifail, 0);
  const Result r = Convert(trimmed);
  ASSERT_EQ(r.status, 0);
  // The interval stays 0.25 to 0.75 and is not rescaled to 0 to 1. The inner knot at 0.5 still
  // separates two spans, which gives three records. At 0.25 the curve is halfway along its first
  // span, so u = 0.1 + 0.5 * 0.2 = 0.2 and v = 0.2 + 0.5 * 0.4 = 0.4.
  EXPECT_NEAR(r.interval[0], 0.25, 1e-12);
  EXPECT_NEAR(r.interval[1], 0.75, 1e-12);
  const std::vector<Record> got = Records(r.entity);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_NEAR(got[0].u, 0.2, 1e-9);
  EXPECT_NEAR(got[0].v, 0.4, 1e-9);
  EXPECT_NEAR(got[1].t, 0.5, 1e-12);
  EXPECT_NEAR(got[2].u, 0.4, 1e-9);
  EXPECT_NEAR(got[2].v, 0.8, 1e-9);
}

TEST_F(CurveOnSurfaceTest, SubtypeFromTheCurve) {
  const double centre[3] = {0, 0, 0}, axis[3] = {0, 0, 1}, radius = 0.01;
  int cylinder = 0, ifail = 0;
  KI_crcysu(centre, axis, &radius, &cylinder, &ifail);
  ASSERT_EQ(ifail, 0);
  const double turn = 2 * M_PI;
  struct Case {
    const char* what;
    std::vector<double> poles;
    int subtype, u_periodic;
    double u_period;
    int expected;
  };
  // Subtype 0 leaves the choice to the conversion. The closed result, 2, needs three things at
  // once: the u switch on, ends a whole period apart in u, and equal v at both ends. Each of the
  // next three cases breaks one of these and gets 1. In the last case the curve would count as
  // open, yet the 3 passed in wins.
  const Case cases[] = {
      {"once round at constant v closes", {0, 0.005, turn, 0.005}, 0, 1, turn, 2},
      {"round without the periodic switch is open", {0, 0.005, turn, 0.005}, 0, 0, turn, 1},
      {"part of the way round is open", {0, 0.005, M_PI, 0.005}, 0, 1, turn, 1},
      {"round while v changes is open", {0, 0.005, turn, 0.006}, 0, 1, turn, 1},
      {"a subtype given is kept", {0, 0.005, M_PI, 0.005}, 3, 1, turn, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int curve = Embedded(cylinder, 2, c.poles, {0, 0, 1, 1});
    const Result r = Convert(curve, c.subtype, c.u_periodic, c.u_period);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(Subtype(r.entity), c.expected);
  }
}

TEST_F(CurveOnSurfaceTest, PeriodicCurveReadOverOnePeriod) {
  const int plane = Plane();
  // Four poles round a square, order 3, knots of one period 0 to 4.
  const int curve = Embedded(plane, 3, {1, 0, 0, 1, -1, 0, 0, -1}, {0, 1, 2, 3, 4}, 1);
  const Result r = Convert(curve);
  ASSERT_EQ(r.status, 0);
  // The kernel's period of 0 to 4 comes back as 0 to 1, unlike the trimmed curve's interval. Four
  // spans then start at 0, 0.25, 0.5 and 0.75, and a fifth record closes the curve at 1.
  EXPECT_NEAR(r.interval[0], 0.0, 1e-12);
  EXPECT_NEAR(r.interval[1], 1.0, 1e-12);
  EXPECT_EQ(Subtype(r.entity), 3);
  const std::vector<Record> got = Records(r.entity);
  ASSERT_EQ(got.size(), 5u);
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i].t, 0.25 * static_cast<double>(i), 1e-12);
  // Quadratic spans meet at the midpoints of the square's sides; the curve closes.
  EXPECT_NEAR(got[0].u, 0.5, 1e-9);
  EXPECT_NEAR(got[0].v, 0.5, 1e-9);
  EXPECT_NEAR(got[4].u, got[0].u, 1e-9);
  EXPECT_NEAR(got[4].v, got[0].v, 1e-9);
  // Each record lies where the kernel's own curve is at that fraction of its period.
  for (const Record& rec : got) {
    // Multiplying by 4 undoes the scaling to one period. The comparison is made between points in
    // space, so it holds however the plane maps its parameters.
    const double t = 4.0 * rec.t, uv[2] = {rec.u, rec.v};
    const int none = 0, want_normal = 0;
    double on_curve[3], on_plane[3], normal[3];
    int ifail = 0;
    KI_enpopc(&curve, &t, &none, on_curve, &ifail);
    ASSERT_EQ(ifail, 0);
    KI_enpops(&plane, uv, &want_normal, on_plane, normal, &ifail);
    ASSERT_EQ(ifail, 0);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(on_plane[i], on_curve[i], 1e-6) << rec.t;
  }
}

TEST_F(CurveOnSurfaceTest, BSurfaceParametersAsFractionsOfItsBox) {
  // A flat B-surface over u 0 to 2 and v 0 to 4.
  double vertex[12] = {0, 0, 0, 0, 0.1, 0, 0.1, 0, 0, 0.1, 0.1, 0};
  // Both directions share this array. Two knots of multiplicity 2 make the four that degree 1 with
  // two vertices needs.
  int mult[2] = {2, 2};
  double u_knots[2] = {0, 2}, v_knots[2] = {0, 4};
  QW_BSURF_sf_s sf;
  sf.u_degree = sf.v_degree = 1;
  sf.n_u_vertices = sf.n_v_vertices = 2;
  sf.vertex = vertex;
  sf.n_u_knots = sf.n_v_knots = 2;
  sf.u_knot_mult = sf.v_knot_mult = mult;
  sf.u_knot = u_knots;
  sf.v_knot = v_knots;
  int bsurf = 0;
  ASSERT_EQ(QW_BSURF_create(&sf, &bsurf), 0);
  // Dividing by the box's extents gives the expected records: the start is 1 / 2 = 0.5 and 1 / 4 =
  // 0.25, the end 1.5 / 2 = 0.75 and 3 / 4 = 0.75.
  const int curve = Embedded(bsurf, 2, {1, 1, 1.5, 3}, {0, 0, 1, 1});
  const Result r = Convert(curve);
  ASSERT_EQ(r.status, 0);
  const std::vector<Record> got = Records(r.entity);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_NEAR(got[0].u, 0.5, 1e-9);
  EXPECT_NEAR(got[0].v, 0.25, 1e-9);
  EXPECT_NEAR(got[1].u, 0.75, 1e-9);
  EXPECT_NEAR(got[1].v, 0.75, 1e-9);
}

TEST_F(CurveOnSurfaceTest, FaceShiftsPeriodicValuesIntoItsBox) {
  const int block = MakeBlock();
  const int face = KernelFaces(block).front();
  double box[4];
  int ifail = 0;
  KI_enpben(&face, box, &ifail);
  ASSERT_EQ(ifail, 0);
  const double period = 1.0;  // not the box's width: shifting is on
  const double v = 0.5 * (box[2] + box[3]);
  // The start lies two periods below a point a quarter of the way across the box, the end one
  // period above its upper limit. Each end must therefore be moved by its own number of periods,
  // and a value that lands on the limit stays there. The v values are not periodic and must come
  // through unchanged.
  const int curve =
      Embedded(Plane(), 2, {box[0] + 0.25 * (box[1] - box[0]) - 2 * period, v, box[1] + period, v}, {0, 0, 1, 1});
  const Result shifted = Convert(curve, 0, 1, period, face);
  ASSERT_EQ(shifted.status, 0);
  std::vector<Record> got = Records(shifted.entity);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_NEAR(got[0].u, box[0] + 0.25 * (box[1] - box[0]), 1e-9);
  EXPECT_NEAR(got[1].u, box[1], 1e-9);
  EXPECT_NEAR(got[1].v, v, 1e-12);
  // Shifting ends with the face's call: the curve on its own keeps its values.
  const Result plain = Convert(curve, 0, 1, period);
  ASSERT_EQ(plain.status, 0);
  got = Records(plain.entity);
  EXPECT_NEAR(got[1].u, box[1] + period, 1e-9);
}

// A line made directly in space belongs to no surface, so there are no u, v values to read. The
// failure must show both in the status and in the error flag, with no entity returned.
TEST_F(CurveOnSurfaceTest, CurveInNoParameterSpaceFails) {
  const double at[3] = {0, 0, 0}, direction[3] = {1, 0, 0};
  int line = 0, ifail = 0;
  crlicu(at, direction, &line, &ifail);
  ASSERT_EQ(ifail, 0);
  const Result r = Convert(line);
  EXPECT_EQ(r.status, 914);
  EXPECT_EQ(r.entity, NULL_TAG);
  EXPECT_NE(vkierr.flag, QXERR_FLAG_NONE);
}

}  // namespace
