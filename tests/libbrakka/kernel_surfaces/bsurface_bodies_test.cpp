// Kernel B-surfaces of host B-surface data (scaled, rational only when the weights differ, periodic
// directions without their wrapped poles) and the solids and sheets made of them.
#include <es_solids.h>
#include <gemkor/gemkor.h>
#include <gemkor/ki.h>
#include <gemkor/ki_bsurf.h>
#include <gemkor/qw_geom_check.h>
#include <gemkor/qw_geom_make.h>
#include <gemkor/qw_query_body.h>
#include <gemkor/qw_query_ki.h>
#include <gtest/gtest.h>
#include <kora/cm_qk_bodies.h>
#include <kora/context.h>
#include <kora/evaluators.h>
#include <kora/legacy_commons.h>
#include <qx_bsurface.h>
#include <qxerr.h>

#include <cmath>
#include <vector>

#include "support/solids_fixture.h"

namespace {

using solids_fixture::SolidsTest;

// Host B-surface data in millimetres: homogeneous poles, u fastest.
BSURF_DATA Data(int nu, int nv, int ku, int kv, std::vector<double> uk, std::vector<double> vk,
                std::vector<double> poles, int up = 0, int vp = 0) {
  BSURF_DATA d;
  d.n_u_poles = nu;
  d.n_v_poles = nv;
  d.u_order = ku;
  d.v_order = kv;
  d.u_knots = std::move(uk);
  d.v_knots = std::move(vk);
  d.poles = std::move(poles);
  d.u_periodic = up;
  d.v_periodic = vp;
  return d;
}

// The unit ring of a periodic quadratic: four poles wrapped to six.
const double kRing[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
const std::vector<double> kRingKnots = {0, 1, 2, 3, 4, 5, 6, 7, 8};

// A tube of radius 10 round z, periodic in u, from z = 0 to 20 in v; `lift` raises the first pole
// of the top ring (its end then leaves every plane).
BSURF_DATA Tube(double lift = 0.0) {
  std::vector<double> poles;
  for (int j = 0; j < 2; ++j) {
    for (int i = 0; i < 6; ++i) {
      const double z = 20.0 * j + (j == 1 && i % 4 == 0 ? lift : 0.0);
      poles.insert(poles.end(), {10 * kRing[i % 4][0], 10 * kRing[i % 4][1], z, 1});
    }
  }
  return Data(6, 2, 3, 2, kRingKnots, {0, 0, 1, 1}, poles, 1, 0);
}

// A spindle, periodic in u: a point at z = 0, the ring of radius 10 at z = 10, a point at z = 20.
BSURF_DATA Spindle() {
  std::vector<double> poles;
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 6; ++i) {
      const double r = j == 1 ? 10.0 : 0.0;
      poles.insert(poles.end(), {r * kRing[i % 4][0], r * kRing[i % 4][1], 10.0 * j, 1});
    }
  }
  return Data(6, 3, 3, 2, kRingKnots, {0, 0, 1, 2, 2}, poles, 1, 0);
}

// A torus-like surface periodic in both directions.
BSURF_DATA Torus() {
  std::vector<double> poles;
  for (int j = 0; j < 6; ++j) {
    for (int i = 0; i < 6; ++i) {
      const double r = 20 + 5 * kRing[j % 4][0];
      poles.insert(poles.end(), {r * kRing[i % 4][0], r * kRing[i % 4][1], 5 * kRing[j % 4][1], 1});
    }
  }
  return Data(6, 6, 3, 3, kRingKnots, kRingKnots, poles, 1, 1);
}

// An open bilinear-by-quadratic patch over 20 x 10 mm with the given weights.
BSURF_DATA Patch(const std::vector<double>& weights) {
  std::vector<double> poles;
  for (int j = 0; j < 2; ++j) {
    for (int i = 0; i < 3; ++i) {
      const double w = weights[(j * 3 + i) % weights.size()];
      const double p[3] = {10.0 * i, 10.0 * j, 3.0 * (i % 2)};
      poles.insert(poles.end(), {p[0] * w, p[1] * w, p[2] * w, w});
    }
  }
  return Data(3, 2, 3, 2, {0, 0, 0, 1, 1, 1}, {0, 0, 1, 1}, poles);
}

class BsurfaceBodiesTest : public SolidsTest {
 protected:
  void SetUp() override {
    SolidsTest::SetUp();
    CONTEXT_set_work_part(part_);
    saved_ = qxsfac;
    qxsfac = QXSFAC_common_s{};  // millimetres
    vkierr.flag = 0;
  }
  void TearDown() override {
    for (int s : made_) {
      int ifail = 0;
      KI_delent(&s, &ifail);
    }
    qxsfac = saved_;
    SolidsTest::TearDown();
  }
  int Surface(const BSURF_DATA& d) {
    int surface = 0, status = -1;
    qxbss1(&d, &surface, &status);
    EXPECT_EQ(status, 0);
    if (surface != 0) made_.push_back(surface);
    return surface;
  }
  // The kernel's B-spline form: dimension, pole counts and the poles (kernel units, u fastest).
  struct Form {
    int dimension = 0, nu = 0, nv = 0, n_tokens = 0;
    std::vector<double> poles;
  };
  static Form FormOf(int surface) {
    Form f;
    int poles = 0, ku = 0, kv = 0, uk = 0, vk = 0, tokens = 0, ifail = -1;
    KI_oubsps(&surface, &poles, &f.dimension, &ku, &kv, &f.nu, &f.nv, &uk, &vk, &tokens, &f.n_tokens, &ifail);
    EXPECT_EQ(ifail, 0);
    int n = 0;
    KI_colist(&poles, &n, &ifail);
    f.poles.resize(n);
    const int first = 1;
    if (n > 0) KI_gtrlli(&poles, &first, &n, f.poles.data(), &ifail);
    for (int l : {poles, uk, vk, tokens}) KI_delent(&l, &ifail);
    return f;
  }
  // The data's points against the kernel surface's (times 1000) over the two domains.
  static void ExpectSameSurface(const BSURF_DATA& d, int surface) {
    double box[4], params[4];
    int bounds[4];
    BSRF_ask_domain(&d, box);
    ASSERT_EQ(QW_SURF_ask_params(surface, params, bounds), 0);
    for (double a : {0.0, 0.3, 0.75, 1.0}) {
      for (double b : {0.0, 0.5, 1.0}) {
        double p[3];
        ASSERT_TRUE(BSRF_evaluate(&d, box[0] + a * (box[1] - box[0]), box[2] + b * (box[3] - box[2]), p));
        QW_VECTOR_s r[3];
        ASSERT_EQ(
            QW_SURF_eval(surface, params[0] + a * (params[1] - params[0]), params[2] + b * (params[3] - params[2]), r),
            0);
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(r[0].coord[c] * 1000.0, p[c], 1e-9) << a << ", " << b;
      }
    }
  }
  static int NFaces(int body) {
    int n = 0;
    int* faces = nullptr;
    EXPECT_EQ(QW_BODY_ask_faces(body, &n, &faces), 0);
    QW_MEMORY_free(faces);
    return n;
  }
  static int Standalone() {
    int n = 0;
    QW_SESSION__ask_n_standalone_surfaces(&n);
    return n;
  }
  static int BodyCount() {
    int partition = 0, n = 0;
    int* bodies = nullptr;
    QW_SESSION_ask_curr_partition(&partition);
    QW_PARTITION_ask_bodies(partition, &n, &bodies);
    QW_MEMORY_free(bodies);
    return n;
  }
  static double Volume(int body) {
    QW_TOPOL_mass_props_s props{};
    EXPECT_EQ(QW_TOPOL_eval_mass_props(1, &body, 0.0, nullptr, &props), 0);
    return props.amount * 1e9;
  }

  QXSFAC_common_s saved_;
  std::vector<int> made_;
};

TEST_F(BsurfaceBodiesTest, WeightsDecideTheDimensionAndPolesComeInKernelUnits) {
  struct Case {
    const char* what;
    std::vector<double> weights;
    int dimension;
  };
  const Case cases[] = {
      {"all weights 1", {1.0}, 3},
      {"all weights equal but not 1", {2.5}, 3},
      {"weights that differ", {1.0, 1.5, 1.0, 0.8, 1.0, 1.2}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const BSURF_DATA d = Patch(c.weights);
    const int surface = Surface(d);
    ASSERT_NE(surface, 0);
    const Form f = FormOf(surface);
    EXPECT_EQ(f.dimension, c.dimension);
    ASSERT_EQ(f.nu, 3);
    ASSERT_EQ(f.nv, 2);
    // Pole (1, 1): (10, 10, 3) mm.
    const double* p = f.poles.data() + (1 * 3 + 1) * f.dimension;
    EXPECT_NEAR(p[0], 0.010, 1e-15);
    EXPECT_NEAR(p[1], 0.010, 1e-15);
    EXPECT_NEAR(p[2], 0.003, 1e-15);
    ExpectSameSurface(d, surface);
  }
}

TEST_F(BsurfaceBodiesTest, PeriodicDirectionsLoseTheirWrappedPoles) {
  // The host's uniform periodic ring: two poles wrap round.
  const BSURF_DATA tube = Tube();
  const int surface = Surface(tube);
  ASSERT_NE(surface, 0);
  Form f = FormOf(surface);
  EXPECT_EQ(f.nu, 4);
  EXPECT_EQ(f.nv, 2);
  EXPECT_EQ(f.n_tokens, 1);
  ExpectSameSurface(tube, surface);

  // A periodic ring whose period starts at a double knot (a seam that is only closed): the later
  // curve fit counts one wrapped pole, five poles in the record.
  std::vector<double> poles;
  const double ring[4][2] = {{10, 0}, {0, 10}, {-10, 0}, {0, -10}};
  for (int j = 0; j < 2; ++j) {
    for (int i = 0; i < 5; ++i) poles.insert(poles.end(), {ring[i % 4][0], ring[i % 4][1], 20.0 * j, 1});
  }
  const BSURF_DATA seam = Data(5, 2, 3, 2, {-1, 0, 0, 1, 2, 3, 3, 4}, {0, 0, 1, 1}, poles, 1, 0);
  const int before = BSRF_crvfit_qur_vers();
  BSRF_crvfit_version(900);
  const int with_seam = Surface(seam);
  BSRF_crvfit_version(before);
  ASSERT_NE(with_seam, 0);
  f = FormOf(with_seam);
  EXPECT_EQ(f.nu, 4);
  ExpectSameSurface(seam, with_seam);
}

TEST_F(BsurfaceBodiesTest, GivenWrapCountsMakeADirectionPeriodic) {
  // A quadratic row closed with a smooth seam: pole 0 halfway between poles 3 and 1, pole 4 on
  // pole 0; closed in u, open in v.
  const double row[5][2] = {{10, 0}, {10, 10}, {-10, 10}, {10, -10}, {10, 0}};
  std::vector<double> poles;
  for (int j = 0; j < 2; ++j) {
    for (int i = 0; i < 5; ++i) poles.insert(poles.end(), {row[i][0], row[i][1], 20.0 * j, 1});
  }
  const BSURF_DATA d = Data(5, 2, 3, 2, {0, 0, 0, 1, 2, 3, 3, 3}, {0, 0, 1, 1}, poles);
  // Two wrapped: the poles 1 to 3 are used, each row starting with its last used pole.
  int surface = 0, status = -1;
  qxbss2(&d, 2, 0, &surface, &status);
  ASSERT_EQ(status, 0);
  made_.push_back(surface);
  Form f = FormOf(surface);
  ASSERT_EQ(f.nu, 3);
  ASSERT_EQ(f.dimension, 3);
  for (int j = 0; j < 2; ++j) {
    const int order[3] = {3, 1, 2};
    for (int i = 0; i < 3; ++i) {
      const double* p = f.poles.data() + 3 * (3 * j + i);
      EXPECT_NEAR(p[0] * 1000, row[order[i]][0], 1e-9) << j << ", " << i;
      EXPECT_NEAR(p[1] * 1000, row[order[i]][1], 1e-9) << j << ", " << i;
    }
  }
  // For this quadratic seam the periodic surface is the data's own.
  ExpectSameSurface(d, surface);
  // One wrapped: the repeated last pole goes.
  qxbss2(&d, 1, 0, &surface, &status);
  ASSERT_EQ(status, 0);
  made_.push_back(surface);
  f = FormOf(surface);
  EXPECT_EQ(f.nu, 4);
  ExpectSameSurface(d, surface);
}

// The defining arrays of a surface whose rows close are made into a periodic kernel surface of the
// same shape.
TEST_F(BsurfaceBodiesTest, ArraysThatCloseGiveAPeriodicSurfaceOfTheirShape) {
  // A cubic ring closed at a corner (the seam only closed) by a line.
  const double row[6][2] = {{10, 0}, {5, 10}, {-10, 10}, {-10, -10}, {5, -10}, {10, 0}};
  std::vector<double> poles;
  for (int j = 0; j < 2; ++j) {
    for (int i = 0; i < 6; ++i) poles.insert(poles.end(), {row[i][0], row[i][1], 20.0 * j, 1});
  }
  const std::vector<double> uk = {0, 0, 0, 0, 1, 2, 3, 3, 3, 3}, vk = {0, 0, 1, 1};
  int surface = 0, fix = -1, degenerate = -1;
  ASSERT_EQ(QX_cre_bs_tag(6, 2, 4, 2, uk.data(), vk.data(), poles.data(), &surface, &fix, &degenerate), 0);
  ASSERT_NE(surface, 0);
  made_.push_back(surface);
  const Form f = FormOf(surface);
  EXPECT_EQ(f.nu, 5);
  EXPECT_EQ(f.n_tokens, 1);
  ExpectSameSurface(Data(6, 2, 4, 2, uk, vk, poles), surface);
}

TEST_F(BsurfaceBodiesTest, BodiesOfTheData) {
  struct Case {
    const char* what;
    BSURF_DATA data;
    int solid;
    int result;
    int faces;
  };
  const Case cases[] = {
      {"a tube with planar ends, capped", Tube(), 1, QXBSBY_SOLID, 3},
      {"a tube asked for a sheet", Tube(), 0, QXBSBY_SHEET, 1},
      {"a tube whose top end is not planar", Tube(2.0), 1, QXBSBY_SHEET, 1},
      {"a spindle whose ends are points", Spindle(), 1, QXBSBY_SOLID, 1},
      {"a surface closed both ways", Torus(), 1, QXBSBY_SOLID, 1},
      {"an open patch", Patch({1.0}), 1, QXBSBY_SHEET, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int bodies = BodyCount(), standalone = Standalone();
    int result = -1, status = -1;
    const int body = qxbsby_a(&c.data, 0, c.solid, &result, &status);
    ASSERT_NE(body, 0) << status;
    EXPECT_EQ(status, 0);
    EXPECT_EQ(result, c.result);
    int type = 0;
    ASSERT_EQ(QW_BODY_ask_type(body, &type), 0);
    EXPECT_EQ(type, c.result == QXBSBY_SOLID ? QW_BODY_type_solid_c : QW_BODY_type_sheet_c);
    EXPECT_EQ(NFaces(body), c.faces);
    // The surface the body was made from is not left behind, and the body keeps its own.
    int n = 0, *faces = nullptr, face_surface = 0, reversed = 0, ifail = -1;
    ASSERT_EQ(QW_BODY_ask_faces(body, &n, &faces), 0);
    KI_idsoff(&faces[0], &face_surface, &reversed, &ifail);
    QW_MEMORY_free(faces);
    EXPECT_EQ(ifail, 0);
    EXPECT_NE(face_surface, 0);
    EXPECT_EQ(Standalone(), standalone);
    // A failed attempt at a solid leaves nothing behind.
    EXPECT_EQ(BodyCount(), bodies + 1);
    int doomed = body;
    KI_delent(&doomed, &ifail);
  }
}

TEST_F(BsurfaceBodiesTest, CappedTubeHoldsTheVolumeOfItsSection) {
  const BSURF_DATA tube = Tube();
  int result = 0, status = -1;
  const int body = qxbsby_a(&tube, 0, 1, &result, &status);
  ASSERT_EQ(result, QXBSBY_SOLID);
  // The ring runs through the midpoints of the diamond of poles (area 200) and cuts off a third
  // of the triangle (area 25) at each corner.
  const double section = 200.0 - 4 * 25.0 / 3;
  // The kernel's mass of faces bounded by splines is approximate.
  EXPECT_NEAR(Volume(body), 20.0 * section, 1e-2 * 20.0 * section);
  int doomed = body, ifail = 0;
  KI_delent(&doomed, &ifail);
}

TEST_F(BsurfaceBodiesTest, DataThatMakeNoSurfaceMakeNoBody) {
  // Fewer poles than the order.
  const BSURF_DATA bad = Data(1, 2, 2, 2, {0, 0, 1}, {0, 0, 1, 1}, {0, 0, 0, 1, 0, 10, 0, 1});
  const int bodies = BodyCount();
  int result = -1, status = 0;
  EXPECT_EQ(qxbsby_a(&bad, 0, 1, &result, &status), 0);
  EXPECT_NE(status, 0);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(BodyCount(), bodies);
  EXPECT_EQ(qxbsby_brep(&bad, 0, 1, &result, &status), NULL_TAG);
  EXPECT_NE(status, 0);
}

TEST_F(BsurfaceBodiesTest, HostBodiesAreEnteredAndRegistered) {
  const BSURF_DATA tube = Tube();
  int result = 0, status = -1;
  const tag_t solid = qxbsby_brep(&tube, 0, 1, &result, &status);
  ASSERT_NE(solid, NULL_TAG) << status;
  EXPECT_EQ(result, QXBSBY_SOLID);
  const int body = ES_solid_ask_gemkor_tag(solid);
  EXPECT_EQ(Look(body), solid);
  EXPECT_TRUE(cm_qk_solid(body));

  const int surface = Surface(Patch({1.0}));
  const tag_t sheet = qxbsby_surf_brep(surface, &status);
  ASSERT_NE(sheet, NULL_TAG);
  EXPECT_EQ(status, 0);
  const int sheet_body = ES_solid_ask_gemkor_tag(sheet);
  EXPECT_TRUE(cm_qk_solid(sheet_body));
  int surface_partition = 0, body_partition = -1;
  ASSERT_EQ(QW_ENTITY_ask_partition(surface, &surface_partition), 0);
  ASSERT_EQ(QW_ENTITY_ask_partition(sheet_body, &body_partition), 0);
  EXPECT_EQ(body_partition, surface_partition);
  // No sheet of what is no surface, and a status that says so.
  const int no_surface = 0;
  status = 0;
  EXPECT_EQ(qxbsby_surf_brep(no_surface, &status), NULL_TAG);
  EXPECT_NE(status, 0);
}

}  // namespace
