// Parametric curves, spun and swept B-surfaces of the older interface: where their points lie,
// the span a closed curve takes, and the values they refuse.
#include <gemkor/gemkor.h>
#include <gemkor/ki_swept_surfaces.h>
#include <gemkor/qw_curve_make.h>
#include <gemkor/qw_query_ki.h>
#include <gemkor/qw_types.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "memory_frustrum.h"

namespace {

// Makes B-surfaces by spinning or sweeping a B-curve, and B-curves by cutting spans out of lines
// and circles, and checks them by evaluating points. Segment supplies the profile, a line cut to a
// B-curve, because spinning refuses a plain line. Corner evaluates a surface at an end of its u
// and v ranges and ExpectAt compares the point, so the tests need not know how the surface is
// parametrised. The refusal test expects a failure code and a zero tag from each maker.
class KiSweptSurfacesTest : public KernelTest {
 protected:
  // The ends are picked with 0 for the low and 1 for the high one. The ranges hold u low, u high,
  // v low, v high, so v starts at index 2: Corner(surf, 1, 0, p) reads ranges[1] and ranges[2].
  // The helper returns void because the ASSERT macros need that.
  static void Corner(int surf, int u_end, int v_end, double point[3]) {
    double ranges[4];
    int bounds[4], ifail = -1;
    KI_ensupa(&surf, ranges, bounds, &ifail);
    ASSERT_EQ(ifail, 0);
    const double uv[2] = {ranges[u_end], ranges[2 + v_end]};
    const int no_normal = 0;
    double normal[3];
    KI_enpops(&surf, uv, &no_normal, point, normal, &ifail);
    ASSERT_EQ(ifail, 0);
  }
  static void ExpectAt(const double* p, double x, double y, double z) {
    EXPECT_NEAR(p[0], x, 1e-9);
    EXPECT_NEAR(p[1], y, 1e-9);
    EXPECT_NEAR(p[2], z, 1e-9);
  }
  // The B-curve of the line along z through (1, 0, 0) from z = 0 to z = 2.
  static int Segment() {
    // The line has no ends of its own; the points a and b, both on it, cut out the span that
    // becomes the B-curve.
    const double p[3] = {1, 0, 0}, z[3] = {0, 0, 1}, a[3] = {1, 0, 0}, b[3] = {1, 0, 2};
    int line = 0, bcurve = 0, ifail = -1;
    crlicu(p, z, &line, &ifail);
    EXPECT_EQ(ifail, 0);
    crcupc(&line, a, b, &bcurve, &ifail);
    EXPECT_EQ(ifail, 0);
    return bcurve;
  }
};

TEST_F(KiSweptSurfacesTest, SpunAndSweptSurfacesRunAlongTheCurveAndThenTheSweep) {
  const int segment = Segment();
  int type = 0, ifail = -1;
  ASSERT_EQ(QW_ENTITY_ask_class(segment, &type), 0);
  EXPECT_EQ(type, QW_CLASS_bcurve);

  const double origin[3] = {0, 0, 0}, z[3] = {0, 0, 1}, minus_z[3] = {0, 0, -1};
  // A quarter turn about z takes the curve's end from (1, 0, 2) to (0, 1, 2), and a turn back
  // takes it to (0, -1, 2). Reversing the axis has the same effect as reversing the angle, so the
  // third case ends where the second does. The sweep just adds 3 in y and ends at (1, 3, 2).
  const double quarter = M_PI / 2, minus_quarter = -M_PI / 2;
  const double along_y[3] = {0, 3, 0};
  struct Case {
    std::string name;
    std::function<void(int*, int*)> make;
    double far_end[3];  // the curve's end at the end of the sweep
  };
  const std::vector<Case> cases = {
      {"spun a quarter turn", [&](int* s, int* f) { crsips(&segment, origin, z, &quarter, s, f); }, {0, 1, 2}},
      {"spun back a quarter turn",
       [&](int* s, int* f) { crsips(&segment, origin, z, &minus_quarter, s, f); },
       {0, -1, 2}},
      {"spun a quarter about the reversed axis",
       [&](int* s, int* f) { crsips(&segment, origin, minus_z, &quarter, s, f); },
       {0, -1, 2}},
      {"swept along y", [&](int* s, int* f) { crseps(&segment, along_y, s, f); }, {1, 3, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int surf = 0;
    // The code is set back to -1 in each round, so a success left over from the case before cannot
    // hide a maker that wrote nothing.
    ifail = -1;
    c.make(&surf, &ifail);
    ASSERT_EQ(ifail, 0);
    ASSERT_EQ(QW_ENTITY_ask_class(surf, &type), 0);
    EXPECT_EQ(type, QW_CLASS_bsurf);
    double p[3];
    Corner(surf, 0, 0, p);
    ExpectAt(p, 1, 0, 0);  // the curve's start where the sweep starts
    Corner(surf, 1, 0, p);
    ExpectAt(p, 1, 0, 2);  // u runs along the curve
    Corner(surf, 1, 1, p);
    ExpectAt(p, c.far_end[0], c.far_end[1], c.far_end[2]);
  }
}

TEST_F(KiSweptSurfacesTest, AClosedCurveBetweenOnePointTakesItsWholePeriod) {
  const double centre[3] = {0, 0, 0}, z[3] = {0, 0, 1}, radius = 2.0;
  const double start[3] = {2, 0, 0}, top[3] = {0, 2, 0};
  int circle = 0, whole = 0, quarter = 0, ifail = -1;
  crcicu(centre, z, &radius, &circle, &ifail);
  ASSERT_EQ(ifail, 0);
  // The same point is given for both ends. On a closed curve that means once round, not an empty
  // span; the refusal test below shows that an open line is treated the other way.
  crcupc(&circle, start, start, &whole, &ifail);
  ASSERT_EQ(ifail, 0);
  crcupc(&circle, start, top, &quarter, &ifail);
  ASSERT_EQ(ifail, 0);
  double range[2];
  int bounds[2];
  for (int curve : {whole, quarter}) {
    KI_encupa(&curve, range, bounds, &ifail);
    ASSERT_EQ(ifail, 0);
    // The middle parameter tells the spans apart: halfway round a circle of radius 2 is (-2, 0,
    // 0), while the middle of the quarter lies at 45 degrees, where x and y are 2 cos 45 = 1.414.
    // An empty or reversed span would give other points.
    const double t = 0.5 * (range[0] + range[1]);
    // Without derivatives only the point itself is written, so three doubles are enough room.
    const int no_derivs = 0;
    double mid[3];
    KI_enpopc(&curve, &t, &no_derivs, mid, &ifail);
    ASSERT_EQ(ifail, 0);
    if (curve == whole) {
      ExpectAt(mid, -2, 0, 0);  // halfway round
    } else {
      ExpectAt(mid, std::sqrt(2.0), std::sqrt(2.0), 0);
    }
  }
}

TEST_F(KiSweptSurfacesTest, RefusedValuesMakeNothing) {
  const int segment = Segment();
  const double p[3] = {0, 0, 0}, z[3] = {0, 0, 1}, none[3] = {0, 0, 0}, off[3] = {5, 5, 5};
  // The angle of 7.0 is just over a whole turn, 2 pi or about 6.283.
  const double on[3] = {1, 0, 1}, quarter = M_PI / 2, zero = 0.0, too_far = 7.0;
  int line = 0, ifail = -1;
  // This line lies where the segment does but stays a plain line, so the last case fails over the
  // kind of curve and not over its position.
  crlicu(on, z, &line, &ifail);
  struct Case {
    std::string name;
    std::function<void(int*, int*)> make;
  };
  // Apart from the value its name speaks of, each case uses good arguments. The point (1, 0, 1)
  // lies on the line and (5, 5, 5) does not, and the good angle is a quarter turn.
  const std::vector<Case> cases = {
      {"a point off the curve", [&](int* s, int* f) { crcupc(&line, on, off, s, f); }},
      {"an empty span of an open curve", [&](int* s, int* f) { crcupc(&line, on, on, s, f); }},
      {"spun about no axis", [&](int* s, int* f) { crsips(&segment, p, none, &quarter, s, f); }},
      {"spun by no angle", [&](int* s, int* f) { crsips(&segment, p, z, &zero, s, f); }},
      {"spun past a whole turn", [&](int* s, int* f) { crsips(&segment, p, z, &too_far, s, f); }},
      {"swept along no vector", [&](int* s, int* f) { crseps(&segment, none, s, f); }},
      {"spun profile that is no B-curve", [&](int* s, int* f) { crsips(&line, p, z, &quarter, s, f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The tag starts at -1 and the code at 0, the reverse of what a refusal must leave, so outputs
    // that were never written are caught.
    int made = -1;
    ifail = 0;
    c.make(&made, &ifail);
    EXPECT_NE(ifail, 0);
    EXPECT_EQ(made, 0);
  }
}

}  // namespace
