// Kernel B-curves of one span through their poles over [0, 1] (a line through two poles, a
// parabola through three, ...): in space, or in a surface's parameters when the poles are pairs.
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

}  // namespace bezier_geometry
