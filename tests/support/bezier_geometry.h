// Kernel B-curves and B-surfaces of one span through their poles over [0, 1] (a line through two
// poles, a parabola through three, ...): curves in space, or in a surface's parameters when the
// poles are pairs; surfaces with the poles of each u row together (i * n_v + j).
#pragma once

#include <gemkor/qw_geom_make.h>
#include <gtest/gtest.h>

#include <vector>

namespace bezier_geometry {

inline int BezierCurve(std::vector<double> poles, int dimension = 3) {
  const int n = static_cast<int>(poles.size()) / dimension;
  std::vector<int> mult = {n, n};
  std::vector<double> knots = {0.0, 1.0};
  QW_BCURVE_sf_s sf;
  sf.degree = n - 1;
  sf.n_vertices = n;
  sf.vertex_dim = dimension;
  sf.vertex = poles.data();
  sf.n_knots = 2;
  sf.knot_mult = mult.data();
  sf.knot = knots.data();
  int curve = 0;
  EXPECT_EQ(dimension == 2 ? QW_BCURVE_create_2d(&sf, &curve) : QW_BCURVE_create(&sf, &curve), 0);
  return curve;
}

inline int BezierSurface(std::vector<double> poles, int n_u, int n_v) {
  std::vector<int> u_mult = {n_u, n_u}, v_mult = {n_v, n_v};
  std::vector<double> knots = {0.0, 1.0};
  QW_BSURF_sf_s sf;
  sf.u_degree = n_u - 1;
  sf.v_degree = n_v - 1;
  sf.n_u_vertices = n_u;
  sf.n_v_vertices = n_v;
  sf.vertex = poles.data();
  sf.n_u_knots = sf.n_v_knots = 2;
  sf.u_knot_mult = u_mult.data();
  sf.v_knot_mult = v_mult.data();
  sf.u_knot = sf.v_knot = knots.data();
  int surf = 0;
  EXPECT_EQ(QW_BSURF_create(&sf, &surf), 0);
  return surf;
}

}  // namespace bezier_geometry
