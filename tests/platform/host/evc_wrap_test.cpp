// Host evaluator helpers of periodic and planar data: the wrapped poles of a periodic record under
// the later curve fit, the plane of a B-curve, and the display requests filed with the graphics.
#include <gtest/gtest.h>
#include <kora/evaluators.h>
#include <kora/evc.h>
#include <kora/gt_requests.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

TEST(WrappedPoles, TheStartKnotsMultiplicityLeavesOrderLessItToRepeat) {
  struct Case {
    const char* what;
    int n, k;
    std::vector<double> knots;
    int later, earlier;  // em0928_b, em0928
  };
  const Case cases[] = {
      {"uniform quadratic, two wrapped", 6, 3, {0, 1, 2, 3, 4, 5, 6, 7, 8}, 2, 2},
      {"a double start knot, one wrapped", 5, 3, {-1, 0, 0, 1, 2, 3, 3, 4}, 1, 0},
      {"clamped: nothing wraps", 4, 3, {0, 0, 0, 1, 2, 2, 2}, 0, 0},
      {"spacings that do not repeat", 6, 3, {0, 1, 2, 3, 4, 5, 7, 8, 9}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int later = -1, earlier = -1;
    em0928_b(&c.n, &c.k, c.knots.data(), &later);
    em0928(&c.n, &c.k, c.knots.data(), &earlier);
    EXPECT_EQ(later, c.later);
    EXPECT_EQ(earlier, c.earlier);
  }
}

BCURVE_DATA Curve(const std::vector<std::vector<double>>& points) {
  BCURVE_DATA c;
  c.order = 2;
  c.n_poles = static_cast<int>(points.size());
  for (int i = 0; i < c.n_poles + 2; ++i) c.knots.push_back(std::min(std::max(i - 1, 0), c.n_poles - 1));
  for (const auto& p : points) c.poles.insert(c.poles.end(), {p[0], p[1], p[2], 1.0});
  return c;
}

TEST(PlanarCurve, ThePlaneOfItsPolesOrNone) {
  const double tolerance = 1e-9;
  double point[3], normal[3];
  int planar = -1;
  // A square at z = 5 run anticlockwise seen from above.
  const BCURVE_DATA square = Curve({{0, 0, 5}, {2, 0, 5}, {2, 2, 5}, {0, 2, 5}, {0, 0, 5}});
  em0945(&square, &tolerance, point, normal, &planar);
  ASSERT_EQ(planar, 1);
  EXPECT_NEAR(point[2], 5.0, 1e-12);
  EXPECT_NEAR(normal[2], 1.0, 1e-12);
  // One corner lifted, on one line, too few poles: no plane.
  for (const BCURVE_DATA& c : {Curve({{0, 0, 5}, {2, 0, 5}, {2, 2, 5.5}, {0, 2, 5}}),
                               Curve({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}), Curve({{0, 0, 0}, {1, 0, 0}})}) {
    em0945(&c, &tolerance, point, normal, &planar);
    EXPECT_EQ(planar, 0);
  }
}

TEST(DisplayRequests, AreKeptInOrderUntilCleared) {
  GT__clear_requests();
  const int requests[3] = {36, 0, 12};
  for (const int& r : requests) gt201(&r);
  EXPECT_EQ(GT__ask_requests(), (std::vector<int>{36, 12}));
  GT__clear_requests();
  EXPECT_TRUE(GT__ask_requests().empty());
}

}  // namespace
