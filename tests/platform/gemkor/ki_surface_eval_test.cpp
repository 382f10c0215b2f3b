// The older interface's surface evaluation with derivatives: the layout of mixed derivatives,
// the orders blend and offset surfaces refuse, parameters beyond a bounded surface, and the class
// item of the entity enquiry.
#include <gemkor/gemkor.h>
#include <gemkor/ki.h>
#include <gemkor/ki_surface_eval.h>
#include <gemkor/qw_geom_make.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "memory_frustrum.h"

namespace {

class SurfaceEvalTest : public KernelTest {
 protected:
  int Sphere(double r) {
    QW_SPHERE_sf_s sf{{{{0, 0, 0}}, {{0, 0, 1}}, {{1, 0, 0}}}, r};
    int sphere = 0;
    EXPECT_EQ(QW_SPHERE_create(&sf, &sphere), 0);
    return sphere;
  }
  static int Eval(int surf, double u, double v, int nu, int nv, std::vector<double>& out, double normal[3]) {
    out.assign(3 * (nu + 1) * (nv + 1), -9.0);
    const int want = 1;
    int ifail = -1;
    enpops(&surf, &u, &v, &nu, &nv, &want, out.data(), normal, &ifail);
    return ifail;
  }
};

TEST_F(SurfaceEvalTest, SphereDerivativesInTheirLayout) {
  const int sphere = Sphere(2.0);
  std::vector<double> d;
  double n[3];
  const double u = 0.4, v = 0.3;
  ASSERT_EQ(Eval(sphere, u, v, 2, 1, d, n), 0);
  // S(u, v) = 2 (cos v cos u, cos v sin u, sin v); vector j * 3 + i is the order i in u, j in v.
  const double cu = std::cos(u), su = std::sin(u), cv = std::cos(v), sv = std::sin(v);
  const double expected[6][3] = {{2 * cv * cu, 2 * cv * su, 2 * sv},   {-2 * cv * su, 2 * cv * cu, 0},
                                 {-2 * cv * cu, -2 * cv * su, 0},      {-2 * sv * cu, -2 * sv * su, 2 * cv},
                                 {2 * sv * su, -2 * sv * cu, 0},       {2 * sv * cu, 2 * sv * su, 0}};
  for (int i = 0; i < 6; ++i) {
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(d[3 * i + k], expected[i][k], 1e-12) << i << "," << k;
  }
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(n[k], expected[0][k] / 2.0, 1e-12);
}

TEST_F(SurfaceEvalTest, RefusedOrdersAndParameters) {
  const int sphere = Sphere(2.0);
  QW_OFFSET_sf_s offset_sf{sphere, 0.5};
  int offset = 0;
  ASSERT_EQ(QW_OFFSET_create(&offset_sf, &offset), 0);
  std::vector<double> d;
  double n[3];
  EXPECT_EQ(Eval(sphere, 0.1, 0.1, 3, 0, d, n), QW_ERROR_bad_value);
  EXPECT_EQ(Eval(offset, 0.1, 0.1, 1, 1, d, n), 0);
  EXPECT_EQ(Eval(offset, 0.1, 0.1, 2, 0, d, n), QW_ERROR_unsupported);
  // The sphere is bounded in v (-pi/2 to pi/2), periodic in u.
  EXPECT_EQ(Eval(sphere, 0.1, 2.0, 0, 0, d, n), KI_ERROR_outside_surface);
  EXPECT_EQ(Eval(sphere, 9.0, 0.1, 0, 0, d, n), 0);

  int type = 0, ifail = -1;
  const int item = KI_ENENTY_class;
  KI_enenty(&offset, &item, &type, &ifail);
  EXPECT_EQ(ifail, 0);
  EXPECT_EQ(type, QW_CLASS_offset);
}

}  // namespace
