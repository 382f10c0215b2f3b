// B-surfaces for the legacy routines: kernel B-surfaces and boundary curves made from defining
// arrays, and the host B-surface data of solid faces read back through qxsubs.
#include <es_curve_records.h>
#include <gemkor/gemkor.h>
#include <gemkor/qw_face_trim.h>
#include <gemkor/qw_geom_check.h>
#include <gemkor/qw_geom_make.h>
#include <gemkor/qw_query_body.h>
#include <gtest/gtest.h>
#include <kora/curve_entities.h>
#include <kora/evc.h>
#include <qx_bsurface.h>

#include <cmath>
#include <utility>
#include <vector>

#include "support/occurrence_pair.h"

namespace {

struct DataFree {
  void operator()(BSURF_DATA* d) const { ev4350(d); }
};
using Data = std::unique_ptr<BSURF_DATA, DataFree>;

// Defining arrays of a B-surface in model units (homogeneous poles, u fastest).
struct Arrays {
  int nu, nv, ku, kv;
  std::vector<double> uk, vk, poles;
  double* P(int i, int j) { return poles.data() + 4 * (j * nu + i); }
};

// A gently curved open bicubic-by-quadratic patch over 40 x 30 mm.
Arrays Open() {
  Arrays a{4, 3, 4, 3, {0, 0, 0, 0, 1, 1, 1, 1}, {0, 0, 0, 1, 1, 1}, {}};
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 4; ++i) a.poles.insert(a.poles.end(), {i * 40.0 / 3, j * 15.0, 2.0 * (i % 2) + j, 1});
  }
  return a;
}

// A tube-like patch closed in u: a periodic quadratic ring of four poles (wrapped to six) around
// z, and a clamped line from z = 0 to z = 20 in v.
Arrays Ring() {
  Arrays a{6, 2, 3, 2, {0, 1, 2, 3, 4, 5, 6, 7, 8}, {0, 0, 1, 1}, {}};
  const double ring[4][2] = {{10, 0}, {0, 10}, {-10, 0}, {0, -10}};
  for (int j = 0; j < 2; ++j) {
    for (int i = 0; i < 6; ++i) a.poles.insert(a.poles.end(), {ring[i % 4][0], ring[i % 4][1], 20.0 * j, 1});
  }
  return a;
}

void Ends(tag_t curve, double start[3], double end[3]) {
  EVC_evaluator_ptr ev(EVC_initialize(curve));
  evcrvp(ev.get(), start);
  evcrve(ev.get(), end);
}

void ExpectNear(const double* a, const double* b, double tol, const char* what) {
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(a[k], b[k], tol) << what << " coordinate " << k;
}

class BsurfaceTest : public OccurrencePairFixture {
 protected:
  void SetUp() override {
    OccurrencePairFixture::SetUp();
    CONTEXT_set_work_part_quiet(part_);
    blocks_ = EV__ask_n_live_blocks();
    data_ = BSRF__ask_n_live_data();
  }
  void TearDown() override {
    OccurrencePairFixture::TearDown();
    for (auto it = surfaces_.rbegin(); it != surfaces_.rend(); ++it) QW_GEOM_delete_single(*it);
    EXPECT_EQ(EV__ask_n_live_blocks(), blocks_);
    EXPECT_EQ(BSRF__ask_n_live_data(), data_);
  }
  // The host face of a sheet on the kernel surface (metres) in the part.
  tag_t SheetFace(int surface) { return MakeSolid(part_, KernelSheet(surface)).faces.front(); }
  // A kernel B-surface of kernel vertices (v fastest) and distinct knots, deleted at the end.
  int KernelBsurf(int nu, int nv, int du, int dv, std::vector<double> vertex, std::vector<double> uk,
                  std::vector<int> um, std::vector<double> vk, std::vector<int> vm, bool u_periodic,
                  bool rational = false) {
    const int surface = QueriesFixture::KernelBsurf(nu, nv, du, dv, std::move(vertex), std::move(uk), std::move(um),
                                                    std::move(vk), std::move(vm), u_periodic, rational);
    surfaces_.push_back(surface);
    return surface;
  }
  // The data's points against the kernel surface's (times 1000, through `place`) over its domain.
  static void ExpectSameSurface(const BSURF_DATA* d, int surface, void (*place)(const double*, double*) = nullptr) {
    double box[4], params[4];
    int bounds[4];
    BSRF_ask_domain(d, box);
    QW_SURF_ask_params(surface, params, bounds);
    for (double a : {0.0, 0.3, 0.75, 1.0}) {
      for (double b : {0.0, 0.5, 1.0}) {
        double p[3], k[3];
        ASSERT_TRUE(BSRF_evaluate(d, box[0] + a * (box[1] - box[0]), box[2] + b * (box[3] - box[2]), p));
        QW_VECTOR_s r[3];
        ASSERT_EQ(
            QW_SURF_eval(surface, params[0] + a * (params[1] - params[0]), params[2] + b * (params[3] - params[2]), r),
            0);
        for (int c = 0; c < 3; ++c) k[c] = r[0].coord[c] * 1000.0;
        if (place) {
          double q[3];
          place(k, q);
          std::copy(q, q + 3, k);
        }
        ExpectNear(p, k, 1e-9, "surface point");
      }
    }
  }
  int blocks_ = 0, data_ = 0;
  std::vector<int> surfaces_;  // standalone surfaces made by the test
};

TEST_F(BsurfaceTest, KernelSurfaceOfTheArraysIsInKernelUnits) {
  Arrays a = Open();
  int surface = 0, fix = -1, degenerate = -1;
  ASSERT_EQ(
      QX_cre_bs_tag(a.nu, a.nv, a.ku, a.kv, a.uk.data(), a.vk.data(), a.poles.data(), &surface, &fix, &degenerate), 0);
  ASSERT_NE(surface, 0);
  EXPECT_EQ(fix, 0);
  EXPECT_EQ(degenerate, 0);
  QW_VECTOR_s r[3];
  ASSERT_EQ(QW_SURF_eval(surface, 1.0, 1.0, r), 0);
  EXPECT_NEAR(r[0].coord[0], 0.040, 1e-12);  // the corner pole (40, 30, 4) mm
  EXPECT_NEAR(r[0].coord[1], 0.030, 1e-12);
  EXPECT_NEAR(r[0].coord[2], 0.004, 1e-12);
  QW_GEOM_delete_single(surface);
  // Every pole row in one point: the degeneracy test refuses it and nothing is made.
  for (int j = 0; j < a.nv; ++j) {
    for (int i = 0; i < a.nu; ++i) std::copy(a.P(0, j), a.P(0, j) + 4, a.P(i, j));
  }
  surface = -1;
  EXPECT_EQ(
      QX_cre_bs_tag(a.nu, a.nv, a.ku, a.kv, a.uk.data(), a.vk.data(), a.poles.data(), &surface, &fix, &degenerate),
      QX_BS_ERR_DEGENERATE);
  EXPECT_EQ(surface, 0);
}

TEST_F(BsurfaceTest, BoundaryCurvesMakeOneLoopRoundAnOpenSurface) {
  Arrays a = Open();
  int n_loops = -1, per_loop[2], fix, degenerate;
  tag_t edges[4];
  ASSERT_EQ(QX_cre_bs_edges(a.nu, a.nv, a.ku, a.kv, a.uk.data(), a.vk.data(), a.poles.data(), &n_loops, per_loop, edges,
                            &fix, &degenerate),
            0);
  ASSERT_EQ(n_loops, 1);
  ASSERT_EQ(per_loop[0], 4);
  // v = 0, u = 1, v = 1, u = 0: each starts where the one before ends, through the four corners.
  const double* corners[4] = {a.P(0, 0), a.P(3, 0), a.P(3, 2), a.P(0, 2)};
  for (int e = 0; e < 4; ++e) {
    double s[3], t[3];
    Ends(edges[e], s, t);
    ExpectNear(s, corners[e], 1e-9, "edge start");
    ExpectNear(t, corners[(e + 1) % 4], 1e-9, "edge end");
  }
  // The u = 0 boundary collapsed to a point: three edges, v = 0, u = 1, v = 1.
  for (int j = 0; j < a.nv; ++j) std::copy(a.P(0, 0), a.P(0, 0) + 4, a.P(0, j));
  ASSERT_EQ(QX_cre_bs_edges(a.nu, a.nv, a.ku, a.kv, a.uk.data(), a.vk.data(), a.poles.data(), &n_loops, per_loop, edges,
                            &fix, &degenerate),
            0);
  EXPECT_EQ(n_loops, 1);
  EXPECT_EQ(per_loop[0], 3);
  EXPECT_EQ(degenerate, 1);
  EXPECT_EQ(edges[3], NULL_TAG);
}

TEST_F(BsurfaceTest, PeriodicDirectionsGiveLoopsOfOneEdgeOrNone) {
  Arrays a = Ring();
  int n_loops = -1, per_loop[2], fix, degenerate;
  tag_t edges[4];
  ASSERT_EQ(QX_cre_bs_edges(a.nu, a.nv, a.ku, a.kv, a.uk.data(), a.vk.data(), a.poles.data(), &n_loops, per_loop, edges,
                            &fix, &degenerate),
            0);
  ASSERT_EQ(n_loops, 2);
  EXPECT_EQ(per_loop[0], 1);
  EXPECT_EQ(per_loop[1], 1);
  // The v = 0 ring then the v = 1 ring, each closed.
  for (int e = 0; e < 2; ++e) {
    double s[3], t[3];
    Ends(edges[e], s, t);
    ExpectNear(s, t, 1e-9, "closed ring");
    EXPECT_NEAR(s[2], 20.0 * e, 1e-9);
  }
  EXPECT_EQ(CURVE_ask_entity(edges[0]).bcurve.periodic, 1);
  // The parameter-square form: the same two loops.
  ASSERT_EQ(QX_cre_bs_2d_edges(a.nu, a.nv, a.ku, a.kv, a.uk.data(), a.vk.data(), a.poles.data(), &n_loops, per_loop,
                               edges, &fix, &degenerate),
            0);
  EXPECT_EQ(n_loops, 2);
  // Periodic in both directions: no boundary at all.
  Arrays torus{6, 6, 3, 3, a.uk, a.uk, {}};
  const double ring[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
  for (int j = 0; j < 6; ++j) {
    for (int i = 0; i < 6; ++i) {
      const double r = 20 + 5 * ring[j % 4][0];
      torus.poles.insert(torus.poles.end(), {r * ring[i % 4][0], r * ring[i % 4][1], 5 * ring[j % 4][1], 1});
    }
  }
  ASSERT_EQ(QX_cre_bs_edges(6, 6, 3, 3, torus.uk.data(), torus.vk.data(), torus.poles.data(), &n_loops, per_loop, edges,
                            &fix, &degenerate),
            0);
  EXPECT_EQ(n_loops, 0);
  EXPECT_EQ(edges[0], NULL_TAG);
}

TEST_F(BsurfaceTest, ASurfaceClosedInVGivesTheU0RingThenTheU1Ring) {
  // The ring patch with u and v exchanged: clamped in u from z = 0 to z = 20, periodic in v.
  const Arrays ring = Ring();
  Arrays a{2, 6, 2, 3, ring.vk, ring.uk, {}};
  for (int j = 0; j < 6; ++j) {
    for (int i = 0; i < 2; ++i) {
      const double* p = ring.poles.data() + 4 * (i * 6 + j);
      a.poles.insert(a.poles.end(), p, p + 4);
    }
  }
  int n_loops = -1, per_loop[2], fix, degenerate;
  tag_t edges[4];
  ASSERT_EQ(QX_cre_bs_edges(a.nu, a.nv, a.ku, a.kv, a.uk.data(), a.vk.data(), a.poles.data(), &n_loops, per_loop, edges,
                            &fix, &degenerate),
            0);
  ASSERT_EQ(n_loops, 2);
  EXPECT_EQ(per_loop[0], 1);
  EXPECT_EQ(per_loop[1], 1);
  for (int e = 0; e < 2; ++e) {
    double s[3], t[3];
    Ends(edges[e], s, t);
    ExpectNear(s, t, 1e-9, "closed ring");
    EXPECT_NEAR(s[2], 20.0 * e, 1e-9) << "ring " << e;
  }
  // In the parameter square: u = 0 downwards, then u = 1 upwards.
  ASSERT_EQ(QX_cre_bs_2d_edges(a.nu, a.nv, a.ku, a.kv, a.uk.data(), a.vk.data(), a.poles.data(), &n_loops, per_loop,
                               edges, &fix, &degenerate),
            0);
  ASSERT_EQ(n_loops, 2);
  const double from[2][3] = {{0, 1, 0}, {1, 0, 0}}, to[2][3] = {{0, 0, 0}, {1, 1, 0}};
  for (int e = 0; e < 2; ++e) {
    int n = 0, k = 0, flag = 0;
    double knots[4], poles[8];
    es0910(&edges[e], &n, &k, &flag, knots, poles);
    ExpectNear(poles, from[e], 0, "first pole");
    ExpectNear(poles + 4, to[e], 0, "second pole");
  }
}

TEST_F(BsurfaceTest, ParameterSquareEdgesRunCounterClockwise) {
  Arrays a = Open();
  int n_loops = -1, per_loop[2], fix, degenerate;
  tag_t edges[4];
  ASSERT_EQ(QX_cre_bs_2d_edges(a.nu, a.nv, a.ku, a.kv, a.uk.data(), a.vk.data(), a.poles.data(), &n_loops, per_loop,
                               edges, &fix, &degenerate),
            0);
  ASSERT_EQ(n_loops, 1);
  ASSERT_EQ(per_loop[0], 4);
  const double corners[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  for (int e = 0; e < 4; ++e) {
    int n = 0, k = 0, flag = 0;
    double knots[4], poles[8];
    es0910(&edges[e], &n, &k, &flag, knots, poles);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(k, 2);
    EXPECT_EQ(std::vector<double>(knots, knots + 4), (std::vector<double>{0, 0, 1, 1}));
    ExpectNear(poles, corners[e], 0, "first pole");
    ExpectNear(poles + 4, corners[(e + 1) % 4], 0, "second pole");
    EXPECT_EQ(poles[3], 1.0);
  }
}

TEST_F(BsurfaceTest, FaceDataComeBackInModelUnits) {
  // A bicubic-by-linear kernel surface (metres), then the same surface rational.
  for (bool rational : {false, true}) {
    std::vector<double> vertex;
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 2; ++j) {
        const double w = rational ? 1.0 + 0.5 * (i % 2) : 1.0;
        const double p[3] = {0.01 * i, 0.02 * j, 0.003 * (i % 2)};
        for (double c : p) vertex.push_back(rational ? c * w : c);
        if (rational) vertex.push_back(w);
      }
    }
    const int surface = KernelBsurf(4, 2, 3, 1, vertex, {0, 1}, {4, 4}, {0, 1}, {2, 2}, false, rational);
    const tag_t face = SheetFace(surface);
    int is_rational = -1, status = -1;
    Data d(qxsubs(face, &is_rational, &status));
    ASSERT_TRUE(d) << status;
    EXPECT_EQ(status, 0);
    EXPECT_EQ(is_rational, rational ? 1 : 0);
    EXPECT_EQ(d->n_u_poles, 4);
    EXPECT_EQ(d->n_v_poles, 2);
    // Pole (1, 1): (10, 20, 3) mm, weight 1.5 when rational (homogeneous in the record).
    const double* p = d->poles.data() + 4 * (1 * 4 + 1);
    const double w = rational ? 1.5 : 1.0;
    EXPECT_NEAR(p[0], 10.0 * w, 1e-9);
    EXPECT_NEAR(p[1], 20.0 * w, 1e-9);
    EXPECT_NEAR(p[3], w, 1e-15);
    ExpectSameSurface(d.get(), surface);
  }
}

TEST_F(BsurfaceTest, PeriodicFaceRowsRepeatTheirFirstPoles) {
  // A periodic quadratic ring in u (four poles, knots 0..4) by a line in v.
  std::vector<double> vertex;
  const double ring[4][2] = {{0.01, 0}, {0, 0.01}, {-0.01, 0}, {0, -0.01}};
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 2; ++j) vertex.insert(vertex.end(), {ring[i][0], ring[i][1], 0.02 * j});
  }
  const int surface = KernelBsurf(4, 2, 2, 1, vertex, {0, 1, 2, 3, 4}, {1, 1, 1, 1, 1}, {0, 1}, {2, 2}, true);
  int rational = -1, status = -1;
  Data d(qxsubs(SheetFace(surface), &rational, &status));
  ASSERT_TRUE(d) << status;
  // Two extra poles per row (order - 1, as the periodic knot completion reports) repeat the first.
  EXPECT_EQ(d->n_u_poles, 6);
  EXPECT_EQ(d->u_periodic, 1);
  EXPECT_EQ(d->u_knots.size(), 9u);
  for (int j = 0; j < 2; ++j) {
    for (int e = 0; e < 2; ++e) {
      for (int c = 0; c < 4; ++c) EXPECT_EQ(d->poles[4 * (6 * j + 4 + e) + c], d->poles[4 * (6 * j + e) + c]);
    }
  }
  ExpectSameSurface(d.get(), surface);
}

TEST_F(BsurfaceTest, OccurrenceAndOffsetFaces) {
  std::vector<double> vertex;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) vertex.insert(vertex.end(), {0.01 * i, 0.01 * j, 0.002 * (i * j % 2)});
  }
  const int surface = KernelBsurf(3, 3, 2, 2, vertex, {0, 1}, {3, 3}, {0, 1}, {3, 3}, false);
  const tag_t face = SheetFace(surface);
  // Through an occurrence: the poles as the assembly shows them, and no kernel copy left behind.
  int before = 0, after = 0;
  QW_SESSION__ask_n_standalone_surfaces(&before);
  int rational = -1, status = -1;
  Data d(qxsubs(Occ(face), &rational, &status));
  ASSERT_TRUE(d) << status;
  QW_SESSION__ask_n_standalone_surfaces(&after);
  EXPECT_EQ(after, before);
  ExpectSameSurface(d.get(), surface, &OccurrencePairFixture::Place);
  // An offset of the surface: the underlying B-surface comes back, not offset.
  QW_OFFSET_sf_s offset{surface, 0.005};
  int offset_surface = 0;
  ASSERT_EQ(QW_OFFSET_create(&offset, &offset_surface), 0);
  surfaces_.push_back(offset_surface);
  const tag_t offset_face = SheetFace(offset_surface);
  ASSERT_EQ(QX_face_ask_type(offset_face), 4008);
  QW_SESSION__ask_n_standalone_surfaces(&before);
  Data base(qxsubs(offset_face, &rational, &status));
  ASSERT_TRUE(base) << status;
  ExpectSameSurface(base.get(), surface);
  QW_SESSION__ask_n_standalone_surfaces(&after);
  EXPECT_EQ(after, before);
}

TEST_F(BsurfaceTest, FaceWithoutBsurfaceGivesTheStatusAndNoRecord) {
  int rational = -1, status = -1;
  EXPECT_EQ(qxsubs(block_.faces.front(), &rational, &status), nullptr);
  EXPECT_EQ(status, 820000 + QW_ERROR_wrong_class);
  // A tag that is no face at all.
  EXPECT_EQ(qxsubs(NULL_TAG, &rational, &status), nullptr);
  EXPECT_NE(status, 0);
}

}  // namespace
