// Analytic and offset surfaces of the older interface: what each maker builds as its description
// reads back, and the values it refuses.
#include <gemkor/ki_surfaces.h>
#include <gemkor/qw_query_ki.h>
#include <gemkor/qw_query_surf.h>
#include <gemkor/qw_types.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "memory_frustrum.h"

namespace {

// Builds surfaces from plain arguments and reads them back to see whether the maker kept what it
// was given. Each test lists its makers as closures with the same two outputs, a surface tag and a
// failure code, so one loop can run makers with different arguments. Describe turns a tag into a
// Description through KI_outsur, and the tests compare that with the arguments. The refusal test
// runs its table the same way, but expects a failure code and no surface.
class KiSurfacesTest : public KernelTest {
 protected:
  // What v1 and v2 mean depends on the type: a cylinder or sphere has its radius in v1 and 0 in
  // v2, a cone its radius and half angle, a torus its major and minor radius.
  struct Description {
    int type = 0;
    double point[3] = {0, 0, 0}, direction[3] = {0, 0, 0};
    double v1 = 0, v2 = 0;
  };
  static Description Describe(int surf) {
    Description d;
    int sense = 0, ifail = -1;
    KI_outsur(&surf, &d.type, d.point, d.direction, &d.v1, &d.v2, &sense, &ifail);
    EXPECT_EQ(ifail, 0);
    return d;
  }
};

TEST_F(KiSurfacesTest, EachMakerBuildsTheSurfaceItsArgumentsDescribe) {
  // The axis has length 2 on purpose: it must read back as (0, 0, 1), which shows that the maker
  // takes a direction of any length but zero.
  const double p[3] = {1, 2, 3}, z[3] = {0, 0, 2};
  const double r = 0.5, small = 0.1, angle = 0.4;
  struct Case {
    std::string name;
    std::function<void(int*, int*)> make;
    int type;
    double v1, v2;
  };
  const std::vector<Case> cases = {
      {"cylinder", [&](int* s, int* f) { crcysu(p, z, &r, s, f); }, QW_CLASS_cyl, r, 0},
      {"cone", [&](int* s, int* f) { crcosu(p, z, &r, &angle, s, f); }, QW_CLASS_cone, r, angle},
      {"apex cone", [&](int* s, int* f) { KI_crcosu(p, z, &small, &angle, s, f); }, QW_CLASS_cone, small, angle},
      {"sphere", [&](int* s, int* f) { crspsu(p, &r, s, f); }, QW_CLASS_sphere, r, 0},
      {"torus", [&](int* s, int* f) { crtosu(p, z, &r, &small, s, f); }, QW_CLASS_torus, r, small},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int surf = 0, ifail = -1;
    c.make(&surf, &ifail);
    ASSERT_EQ(ifail, 0);
    ASSERT_NE(surf, 0);
    const Description d = Describe(surf);
    EXPECT_EQ(d.type, c.type);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(d.point[i], p[i], 1e-12);
    // A sphere is made without an axis, so there is no given direction to compare.
    if (c.type != QW_CLASS_sphere) {
      EXPECT_NEAR(d.direction[2], 1.0, 1e-12) << "the axis, made a unit vector";
    }
    EXPECT_NEAR(d.v1, c.v1, 1e-12);
    EXPECT_NEAR(d.v2, c.v2, 1e-12);
  }
}

TEST_F(KiSurfacesTest, AnOffsetKeepsItsBasisSurfaceUntouched) {
  const double p[3] = {0, 0, 0}, z[3] = {0, 0, 1}, r = 0.5, by = 0.25;
  int cyl = 0, offset = 0, ifail = -1;
  crcysu(p, z, &r, &cyl, &ifail);
  ASSERT_EQ(ifail, 0);
  KI_crofsu(&cyl, &by, &offset, &ifail);
  ASSERT_EQ(ifail, 0);
  // The result stays an offset surface and is not turned into a cylinder of radius 0.5 + 0.25 =
  // 0.75.
  EXPECT_EQ(Describe(offset).type, QW_CLASS_offset);
  int base = 0;
  double distance = 0;
  KI_ouofsu(&offset, &base, &distance, &ifail);
  ASSERT_EQ(ifail, 0);
  EXPECT_NEAR(distance, by, 1e-12);
  // The basis found through the offset still has radius 0.5; the distance of 0.25 is kept apart
  // from it.
  EXPECT_NEAR(Describe(base).v1, r, 1e-12);
  EXPECT_EQ(Describe(cyl).type, QW_CLASS_cyl) << "the given surface is not consumed";
}

TEST_F(KiSurfacesTest, RefusedValuesMakeNothing) {
  const double p[3] = {0, 0, 0}, z[3] = {0, 0, 1}, none[3] = {0, 0, 0};
  // The limits are tested at the value itself: a radius of exactly 0 and a half angle of exactly
  // pi / 2 are refused.
  const double r = 0.5, zero = 0.0, negative = -1.0, right = M_PI / 2, nan = std::nan("");
  struct Case {
    std::string name;
    std::function<void(int*, int*)> make;
  };
  const std::vector<Case> cases = {
      {"cylinder of no radius", [&](int* s, int* f) { crcysu(p, z, &zero, s, f); }},
      {"cylinder without an axis", [&](int* s, int* f) { crcysu(p, none, &r, s, f); }},
      {"cone of a negative radius", [&](int* s, int* f) { crcosu(p, z, &negative, &zero, s, f); }},
      {"cone of a right half angle", [&](int* s, int* f) { crcosu(p, z, &r, &right, s, f); }},
      {"sphere of a negative radius", [&](int* s, int* f) { crspsu(p, &negative, s, f); }},
      {"torus of no minor radius", [&](int* s, int* f) { crtosu(p, z, &r, &zero, s, f); }},
      {"offset by no number", [&](int* s, int* f) {
         // A good cylinder is made first, so that the distance is the only bad argument. Both
         // calls write to the same code, and the one left at the end is that of the offset.
         int cyl = 0;
         crcysu(p, z, &r, &cyl, f);
         crofsu(&cyl, &nan, s, f);
       }},
      {"offset of no surface", [&](int* s, int* f) {
         // Tag 0 names no entity, while the distance of 0.5 is a good one, so the refusal is about
         // the surface.
         const int nothing = 0;
         crofsu(&nothing, &r, s, f);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The outputs start as the opposite of what is expected, -1 for the tag and 0 for the code, so
    // a maker that wrote neither would fail the test.
    int surf = -1, ifail = 0;
    c.make(&surf, &ifail);
    EXPECT_NE(ifail, 0);
    EXPECT_EQ(surf, 0);
  }
}

}  // namespace
