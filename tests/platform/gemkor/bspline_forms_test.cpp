// The standard forms of B-curves and B-surfaces: the vertex dimension decides the weights whatever
// the rational flag says, and periodic curves and surfaces are made from and answered in their
// open forms.
#include <gemkor/qw_geom_make.h>

#include <vector>

#include "memory_frustrum.h"

namespace {

// A closed quadratic loop of five poles (the last on the first), metres.
const std::vector<double> kLoop = {0.01, 0, 0, 0, 0.01, 0, -0.01, 0, 0, 0, -0.01, 0, 0.01, 0, 0};
std::vector<int> kLoopMults = {3, 1, 1, 3};
std::vector<double> kLoopKnots = {0, 1, 2, 3};
std::vector<int> kLineMults = {2, 2};
std::vector<double> kLineKnots = {0, 1};

// Owns what an ask hands out.
struct AskedSurface {
  QW_BSURF_sf_s sf;
  ~AskedSurface() {
    for (void* p : {static_cast<void*>(sf.vertex), static_cast<void*>(sf.u_knot_mult),
                    static_cast<void*>(sf.v_knot_mult), static_cast<void*>(sf.u_knot), static_cast<void*>(sf.v_knot)}) {
      if (p != nullptr) QW_MEMORY_free(p);
    }
  }
};
struct AskedCurve {
  QW_BCURVE_sf_s sf;
  ~AskedCurve() {
    for (void* p : {static_cast<void*>(sf.vertex), static_cast<void*>(sf.knot_mult), static_cast<void*>(sf.knot)}) {
      if (p != nullptr) QW_MEMORY_free(p);
    }
  }
};

int Sum(const int* mults, int n) {
  int total = 0;
  for (int i = 0; i < n; ++i) total += mults[i];
  return total;
}

// The loop swept 0.01 up in v: vertices of `dim` values (a weight of 1, or `weight` on the
// third pole of each row, when there are four).
std::vector<double> Extrusion(int dim, double weight = 1.0) {
  std::vector<double> v;
  for (int i = 0; i < 5; ++i) {
    for (int j = 0; j < 2; ++j) {
      const double w = i == 2 ? weight : 1.0;
      v.insert(v.end(), {kLoop[3 * i] * w, kLoop[3 * i + 1] * w, 0.01 * j * w});
      if (dim == 4) v.push_back(w);
      if (dim == 5) v.insert(v.end(), {w, 0.0});
    }
  }
  return v;
}

QW_BSURF_sf_s SurfaceForm(std::vector<double>& vertices, int dim) {
  QW_BSURF_sf_s sf;
  sf.u_degree = 2;
  sf.v_degree = 1;
  sf.n_u_vertices = 5;
  sf.n_v_vertices = 2;
  sf.vertex_dim = dim;
  sf.vertex = vertices.data();
  sf.n_u_knots = 4;
  sf.u_knot_mult = kLoopMults.data();
  sf.u_knot = kLoopKnots.data();
  sf.n_v_knots = 2;
  sf.v_knot_mult = kLineMults.data();
  sf.v_knot = kLineKnots.data();
  return sf;
}

using BsplineFormsTest = KernelTest;

TEST_F(BsplineFormsTest, TheVertexDimensionOfABsurfaceSaysWhetherWeightsComeWithIt) {
  struct Case {
    int dim;
    QW_LOGICAL_t flagged;
    double weight;
    QW_ERROR_code_t code;
    QW_LOGICAL_t rational;  // as asked back
  };
  const Case cases[] = {
      {3, QW_LOGICAL_true, 1.0, 0, QW_LOGICAL_false},   // flagged, no weights
      {4, QW_LOGICAL_false, 2.0, 0, QW_LOGICAL_true},   // weights, not flagged
      {4, QW_LOGICAL_true, 1.0, 0, QW_LOGICAL_false},   // unit weights make no rational surface
      {5, QW_LOGICAL_true, 1.0, QW_ERROR_bad_value, 0}  // no such dimension
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dim);
    std::vector<double> vertices = Extrusion(c.dim, c.weight);
    QW_BSURF_sf_s sf = SurfaceForm(vertices, c.dim);
    sf.is_rational = c.flagged;
    int surf = 0;
    ASSERT_EQ(QW_BSURF_create(&sf, &surf), c.code);
    if (c.code != 0) {
      EXPECT_EQ(surf, 0);
      continue;
    }
    AskedSurface asked;
    ASSERT_EQ(QW_BSURF_ask(surf, &asked.sf), 0);
    EXPECT_EQ(asked.sf.is_rational, c.rational);
    ASSERT_EQ(asked.sf.vertex_dim, c.rational ? 4 : 3);
    // The weighted pole comes back as it went in.
    const double* v = asked.sf.vertex + 2 * 2 * asked.sf.vertex_dim;
    for (int k = 0; k < asked.sf.vertex_dim; ++k) EXPECT_NEAR(v[k], vertices[2 * 2 * c.dim + k], 1e-15) << k;
  }
}

TEST_F(BsplineFormsTest, ATwoDimensionalBcurveTakesItsWeightsFromAThirdValue) {
  std::vector<double> vertices;
  for (int i = 0; i < 5; ++i) {
    const double w = i == 2 ? 2.0 : 1.0;
    vertices.insert(vertices.end(), {kLoop[3 * i] * w, kLoop[3 * i + 1] * w, w});
  }
  QW_BCURVE_sf_s sf;
  sf.degree = 2;
  sf.n_vertices = 5;
  sf.vertex_dim = 3;
  sf.vertex = vertices.data();
  sf.n_knots = 4;
  sf.knot_mult = kLoopMults.data();
  sf.knot = kLoopKnots.data();
  int curve = 0;
  ASSERT_EQ(QW_BCURVE_create_2d(&sf, &curve), 0);
  AskedCurve asked;
  ASSERT_EQ(QW_BCURVE_ask(curve, &asked.sf), 0);
  EXPECT_EQ(asked.sf.is_rational, QW_LOGICAL_true);
  ASSERT_EQ(asked.sf.vertex_dim, 3);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(asked.sf.vertex[6 + k], vertices[6 + k], 1e-15) << k;
  sf.vertex_dim = 4;
  EXPECT_EQ(QW_BCURVE_create_2d(&sf, &curve), QW_ERROR_bad_value);
}

TEST_F(BsplineFormsTest, APeriodicBsurfaceGoesInAndComesOutInItsOpenForm) {
  std::vector<double> vertices = Extrusion(3);
  QW_BSURF_sf_s sf = SurfaceForm(vertices, 3);
  sf.is_u_periodic = sf.is_u_closed = QW_LOGICAL_true;
  int surf = 0;
  ASSERT_EQ(QW_BSURF_create(&sf, &surf), 0);
  AskedSurface asked;
  ASSERT_EQ(QW_BSURF_ask(surf, &asked.sf), 0);
  EXPECT_EQ(asked.sf.is_u_periodic, QW_LOGICAL_true);
  EXPECT_EQ(asked.sf.is_u_closed, QW_LOGICAL_true);
  EXPECT_EQ(asked.sf.is_v_periodic, QW_LOGICAL_false);
  EXPECT_EQ(Sum(asked.sf.u_knot_mult, asked.sf.n_u_knots), asked.sf.n_u_vertices + asked.sf.u_degree + 1);
  EXPECT_EQ(Sum(asked.sf.v_knot_mult, asked.sf.n_v_knots), asked.sf.n_v_vertices + asked.sf.v_degree + 1);

  // What the ask answers makes the same surface again.
  int again = 0;
  ASSERT_EQ(QW_BSURF_create(&asked.sf, &again), 0);
  for (double u : {0.0, 0.4, 1.7, 2.9}) {
    for (double v : {0.0, 0.6}) {
      QW_VECTOR_s a[3], b[3];
      ASSERT_EQ(QW_SURF_eval(surf, u, v, a), 0);
      ASSERT_EQ(QW_SURF_eval(again, u, v, b), 0);
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(a[0].coord[k], b[0].coord[k], 1e-14) << u << " " << v;
    }
  }

  // Flagged periodic in its open form but not closed: an open surface.
  vertices[3 * 8] = 0.02;
  vertices[3 * 9] = 0.02;
  int open = 0;
  ASSERT_EQ(QW_BSURF_create(&sf, &open), 0);
  AskedSurface asked_open;
  ASSERT_EQ(QW_BSURF_ask(open, &asked_open.sf), 0);
  EXPECT_EQ(asked_open.sf.is_u_periodic, QW_LOGICAL_false);
}

}  // namespace
