// Outline curves of bodies along a direction: the boundary of the covered region only (inner edges
// and the far side drop out), placed bodies, and refused options.
#include <gemkor/qw_curve_make.h>
#include <gemkor/qw_geom.h>
#include <gemkor/qw_outline.h>
#include <gemkor/qw_query_ki.h>

#include <cmath>

#include "memory_frustrum.h"

namespace {

class BodyOutlineTest : public KernelTest {
 protected:
  static int Block(double x, double y, double z) {
    QW_AXIS2_sf_s frame{{{0, 0, 0}}, {{0, 0, 1}}, {{1, 0, 0}}};
    int body = 0;
    EXPECT_EQ(QW_BODY_create_solid_block(x, y, z, &frame, &body), 0);
    return body;
  }
  struct Ends {
    QW_VECTOR_s start, end;
  };
  // The end points of every outline curve.
  static std::vector<Ends> Outline(std::vector<int> bodies, QW_VECTOR_s direction, std::vector<int> transfs = {}) {
    QW_BODY_outline_r_s r;
    EXPECT_EQ(QW_BODY_make_curves_outline(static_cast<int>(bodies.size()), bodies.data(),
                                          transfs.empty() ? nullptr : transfs.data(), &direction, nullptr, &r),
              0);
    std::vector<Ends> out;
    for (int i = 0; i < r.n_curves; ++i) {
      Ends e;
      EXPECT_EQ(QW_CURVE_eval(r.curves[i], r.intervals[i].value[0], 0, &e.start), 0);
      EXPECT_EQ(QW_CURVE_eval(r.curves[i], r.intervals[i].value[1], 0, &e.end), 0);
      out.push_back(e);
    }
    QW_MEMORY_free(r.curves);
    QW_MEMORY_free(r.intervals);
    return out;
  }
  static double Length(const Ends& e) {
    double s = 0;
    for (int k = 0; k < 3; ++k) s += (e.end.coord[k] - e.start.coord[k]) * (e.end.coord[k] - e.start.coord[k]);
    return std::sqrt(s);
  }
};

TEST_F(BodyOutlineTest, ABlockSeenAlongAnAxisGivesTheRectangleOfItsSides) {
  // 0.2 by 0.1 by 0.3, centred on x and y, z from 0 to 0.3.
  const int block = Block(0.2, 0.1, 0.3);
  struct Case {
    QW_VECTOR_s direction;
    int axis_a, axis_b;  // the two axes the outline spans
    double a, b;         // half extents along them
  };
  for (const Case& c : {Case{{{0, 0, 1}}, 0, 1, 0.1, 0.05}, Case{{{1, 0, 0}}, 1, 2, 0.05, 0.15}}) {
    const std::vector<Ends> outline = Outline({block}, c.direction);
    ASSERT_EQ(outline.size(), 4u);
    double perimeter = 0;
    for (const Ends& e : outline) {
      perimeter += Length(e);
      for (const QW_VECTOR_s& p : {e.start, e.end}) {
        // In the plane through the origin normal to the direction, on the rectangle's sides.
        double along = 0;
        for (int k = 0; k < 3; ++k) along += p.coord[k] * c.direction.coord[k];
        EXPECT_NEAR(along, 0.0, 1e-9);
        const double a = p.coord[c.axis_a], b = p.coord[c.axis_b] - (c.axis_b == 2 ? 0.15 : 0.0);
        EXPECT_NEAR(std::fabs(a), c.a, 1e-9);
        EXPECT_NEAR(std::fabs(b), c.b, 1e-9);
      }
    }
    EXPECT_NEAR(perimeter, 4 * (c.a + c.b), 1e-9);
  }
}

TEST_F(BodyOutlineTest, ASphereGivesItsSilhouetteCircleAndAnObliqueBlockNoInnerEdges) {
  QW_AXIS2_sf_s frame{{{0, 0, 0}}, {{0, 0, 1}}, {{1, 0, 0}}};
  int sphere = 0;
  ASSERT_EQ(QW_BODY_create_solid_sphere(0.05, &frame, &sphere), 0);
  const std::vector<Ends> circle = Outline({sphere}, QW_VECTOR_s{{0, 0, 1}});
  ASSERT_FALSE(circle.empty());
  for (const Ends& e : circle) {
    EXPECT_NEAR(std::hypot(e.start.coord[0], e.start.coord[1]), 0.05, 1e-7);
    EXPECT_NEAR(e.start.coord[2], 0.0, 1e-9);
  }
  // A cube seen along its diagonal shows a hexagon: of its nine visible edges only the six
  // around it are outline.
  const int cube = Block(0.1, 0.1, 0.1);
  const double d = 1.0 / std::sqrt(3.0);
  EXPECT_EQ(Outline({cube}, QW_VECTOR_s{{d, d, d}}).size(), 6u);
}

TEST_F(BodyOutlineTest, BodiesArePlacedByTheirTransformsAndSeenTogether) {
  const int a = Block(0.1, 0.1, 0.1), b = Block(0.1, 0.1, 0.1);
  double m[16] = {1, 0, 0, 0.3, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  int transf = 0, ifail = 0;
  KI_cretfm(m, &transf, &ifail);
  ASSERT_EQ(ifail, 0);
  double right = -1;
  const std::vector<Ends> outline = Outline({a, b}, QW_VECTOR_s{{0, 0, 1}}, {0, transf});
  EXPECT_EQ(outline.size(), 8u);
  for (const Ends& e : outline) right = std::max({right, e.start.coord[0], e.end.coord[0]});
  EXPECT_NEAR(right, 0.35, 1e-9);
}

TEST_F(BodyOutlineTest, RefusesBadOptionsAndAZeroDirection) {
  const int block = Block(0.1, 0.1, 0.1);
  QW_BODY_outline_r_s r;
  const QW_VECTOR_s z{{0, 0, 1}}, zero{{0, 0, 0}};
  QW_BODY_make_curves_outline_o_s version;
  version.o_t_version = 4;
  QW_BODY_make_curves_outline_o_s tolerance;
  tolerance.tolerance = 0.0;
  EXPECT_EQ(QW_BODY_make_curves_outline(1, &block, nullptr, &z, &version, &r), QW_ERROR_bad_option);
  EXPECT_EQ(QW_BODY_make_curves_outline(1, &block, nullptr, &z, &tolerance, &r), QW_ERROR_bad_option);
  EXPECT_EQ(QW_BODY_make_curves_outline(1, &block, nullptr, &zero, nullptr, &r), QW_ERROR_bad_value);
  EXPECT_EQ(r.n_curves, 0);
}

}  // namespace
