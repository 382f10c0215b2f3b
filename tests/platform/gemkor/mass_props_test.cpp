// Mass properties at an asked accuracy: analytic solids against their closed forms (moved,
// transformed, holed), densities from the bodies' attributes, zero mass, the options record, the
// older interface's masspr lists, the debug report and the session check.
#include <gemkor/qw_debug.h>
#include <gemkor/qw_mass.h>
#include <gemkor/qw_query_surf.h>
#include <kora/error.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "memory_frustrum.h"

namespace {

// Checks computed volume, mass, centre, inertia and surface area against formulas worked out by
// hand. Tests build a body, often give it a density attribute, and pass it through Evaluate, which
// returns the values with the kernel's own error bounds; ExpectExact or local checks then compare
// both with an Exact record. Tolerances follow from the accuracy asked, as 1 minus that accuracy.
// Densities must be attached before the evaluation that should see them, and transforms passed as
// options affect the results only. The last tests cover refusals, the list interface, the debug
// report and the session check.
constexpr double kPi = 3.141592653589793;

// Holds geometry only. ExpectExact multiplies volume and tensor by the density, while area and
// centre do not depend on it for a uniform body.
struct Exact {
  double volume;
  double area;
  std::array<double, 3> centre;
  std::array<double, 9> tensor;  // about the centre, per unit density
};

// Each array ends with the kernel's error bound: amount, mass and periphery hold a value and its
// bound, c_of_g has the bound at index 3 after x, y, z, and m_of_i has it at index 9 after the
// nine tensor entries.
struct Result {
  double amount[2], mass[2], c_of_g[4], m_of_i[10], periphery[2];
};

// The record starts zeroed, and the code goes out through a pointer instead of being asserted, so
// tests of refusals can use this too. Read the record only after checking the code.
Result Evaluate(std::vector<int> topols, double accuracy, const QW_TOPOL_eval_mass_props_o_t& options, int* code) {
  Result r{};
  *code = QW_TOPOL_eval_mass_props(static_cast<int>(topols.size()), topols.data(), accuracy, &options, r.amount, r.mass,
                                   r.c_of_g, r.m_of_i, r.periphery);
  return r;
}

// Nine entries row by row, so the moments about x, y and z sit at indexes 0, 4 and 8.
std::array<double, 9> Diagonal(double a, double b, double c) { return {a, 0, 0, 0, b, 0, 0, 0, c}; }

class MassPropsTest : public KernelTest {
 protected:
  static int DensityDefinition() {
    int def = 0;
    EXPECT_EQ(QW_ATTDEF_find("KDL/ZOVA_DENSITY", &def), 0);
    return def;
  }
  // Field 0 takes the number and field 1 its unit text. A failed ASSERT leaves only this function,
  // so the calling test would run on without a density.
  static void SetDensity(int body, double density) {
    int attrib = 0;
    ASSERT_EQ(QW_ATTRIB_create_empty(body, DensityDefinition(), &attrib), 0);
    ASSERT_EQ(QW_ATTRIB_set_doubles(attrib, 0, 1, &density), 0);
    ASSERT_EQ(QW_ATTRIB_set_string(attrib, 1, "Kg/Cu M "), 0);
  }
  // Takes the matrix row by row: entry (1, 3) is m[7], the shift in y. The shifts are m[3], m[7]
  // and m[11], and m[15] is the homogeneous scale that divides the rest.
  static int Transform(const std::array<double, 16>& m) {
    QW_TRANSF_sf_s sf{};
    for (int r = 0; r < 4; ++r) {
      for (int c = 0; c < 4; ++c) sf.matrix[r][c] = m[static_cast<size_t>(r * 4 + c)];
    }
    int t = 0;
    EXPECT_EQ(QW_TRANSF_create(&sf, &t), 0);
    return t;
  }
  // Each value within (1 - accuracy) of the exact one, relative to the largest of its kind, and
  // within the bound the kernel gives for it (plus rounding).
  static void ExpectExact(const Result& r, const Exact& e, double density, double accuracy) {
    // An accuracy of 0.99 allows a relative error of 0.01, and 0.999999 allows 1e-6.
    const double rel = 1.0 - accuracy;
    const double m = e.volume * density;
    EXPECT_NEAR(r.amount[0], e.volume, rel * e.volume);
    EXPECT_LE(std::fabs(r.amount[0] - e.volume), r.amount[1] + 1e-14 * e.volume);
    EXPECT_NEAR(r.mass[0], m, rel * m);
    EXPECT_NEAR(r.periphery[0], e.area, rel * e.area);
    // The centre's tolerance grows with its largest coordinate, and the added 1.0 keeps it above
    // zero for a centre at the origin. A centre of (1, -2, 0.65) at accuracy 0.99 may be off by
    // 0.01 * 3 = 0.03.
    double size = 0.0;
    for (double c : e.centre) size = std::max(size, std::fabs(c));
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(r.c_of_g[k], e.centre[static_cast<size_t>(k)], rel * (size + 1.0)) << k;
    // Products of inertia are often exactly zero and would get a zero tolerance of their own, so
    // all nine entries share the one from the largest.
    double largest = 0.0;
    for (double t : e.tensor) largest = std::max(largest, std::fabs(t) * density);
    for (int k = 0; k < 9; ++k) {
      EXPECT_NEAR(r.m_of_i[k], e.tensor[static_cast<size_t>(k)] * density, rel * largest) << k;
    }
    for (double bound : {r.amount[1], r.mass[1], r.c_of_g[3], r.m_of_i[9], r.periphery[1]}) EXPECT_GE(bound, 0.0);
  }
};

TEST_F(MassPropsTest, AnalyticSolidsGiveTheirClosedFormsAtEveryAccuracy) {
  const double a = 0.1, b = 0.2, c = 0.3;
  const double r = 0.05, h = 0.2, radius = 0.1, hole = 0.02;
  const double vb = a * b * c, vc = kPi * r * r * h, vs = 4.0 / 3.0 * kPi * radius * radius * radius;
  const double vh = kPi * hole * hole * c;
  struct Case {
    const char* name;
    int (*make)();
    Exact exact;
  };
  // The make members are plain function pointers, which only lambdas without captures convert to.
  // Statics can be named there without a capture, so the local sizes are copied into them before
  // the table is built.
  static double sa, sb, sc, sr, sh, sradius, shole;
  sa = a, sb = b, sc = c, sr = r, sh = h, sradius = radius, shole = hole;
  // Blocks and cylinders stand on the given point, so the first block's centre is at z = 0.5 +
  // 0.15 = 0.65, while a sphere is centred on its point. The holed block subtracts the hole's
  // volume and moments, loses two discs of area and gains the wall of the hole.
  const Case cases[] = {
      {"block off the origin",
       [] { return block(sa, sb, sc, 1.0, -2.0, 0.5); },
       {vb,
        2 * (a * b + b * c + a * c),
        {1.0, -2.0, 0.5 + c / 2},
        Diagonal(vb * (b * b + c * c) / 12, vb * (a * a + c * c) / 12, vb * (a * a + b * b) / 12)}},
      {"cylinder",
       [] { return cylinder(sr, sh, 0.0, 0.3, 0.0); },
       {vc,
        2 * kPi * r * r + 2 * kPi * r * h,
        {0.0, 0.3, h / 2},
        Diagonal(vc * (3 * r * r + h * h) / 12, vc * (3 * r * r + h * h) / 12, vc * r * r / 2)}},
      {"sphere",
       [] { return sphere(sradius, -0.4, 0.0, 0.2); },
       {vs,
        4 * kPi * radius * radius,
        {-0.4, 0.0, 0.2},
        Diagonal(0.4 * vs * radius * radius, 0.4 * vs * radius * radius, 0.4 * vs * radius * radius)}},
      {"block with a through hole",
       [] {
         int body = block(sa, sb, sc);
         // The tool runs from z = -0.1 to 0.4 and so sticks out of the block's 0 to 0.3 at both
         // ends; no end face of it coincides with a face of the block.
         int tool = cylinder(shole, sc + 0.2, 0.0, 0.0, -0.1);
         QW_BODY_boolean_o_s subtract;
         subtract.function = QW_boolean_subtract_c;
         int n = 0;
         int* out = nullptr;
         EXPECT_EQ(QW_BODY_boolean(body, 1, &tool, &subtract, &n, &out), 0);
         // The array of results has to be freed by the caller. The target keeps its tag through
         // the subtraction, so that tag is returned.
         QW_MEMORY_free(out);
         return body;
       },
       {vb - vh,
        2 * (a * b + b * c + a * c) - 2 * kPi * hole * hole + 2 * kPi * hole * c,
        {0.0, 0.0, c / 2},
        Diagonal(vb * (b * b + c * c) / 12 - vh * (3 * hole * hole + c * c) / 12,
                 vb * (a * a + c * c) / 12 - vh * (3 * hole * hole + c * c) / 12,
                 vb * (a * a + b * b) / 12 - vh * hole * hole / 2)}},
  };
  const double density = 7800.0;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const int body = k.make();
    SetDensity(body, density);
    // One body serves all four accuracies. At 0.0 the tolerance is as large as the value itself,
    // so for the volume the kernel's own bound is the stricter test.
    for (double accuracy : {0.0, 0.9, 0.99, 0.999999}) {
      SCOPED_TRACE(accuracy);
      int code = -1;
      const Result result = Evaluate({body}, accuracy, QW_TOPOL_eval_mass_props_o_t{}, &code);
      ASSERT_EQ(code, 0);
      ExpectExact(result, k.exact, density, accuracy);
    }
  }
}

TEST_F(MassPropsTest, TransformsMoveTurnAndScaleTheResults) {
  const double a = 0.1, b = 0.2, c = 0.3, v = a * b * c;
  const int body = block(a, b, c);
  // Turned a quarter about z, then moved: the x and y moments change places.
  const int turn = Transform({0, -1, 0, 0.5, 1, 0, 0, 1.0, 0, 0, 1, -0.25, 0, 0, 0, 1});
  // Twice the size (homogeneous scale 0.5 divides the matrix).
  const int grow = Transform({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0.5});
  struct Case {
    const char* name;
    int transf;
    Exact exact;
  };
  // The quarter turn sends the centre (0, 0, 0.15) to (0.5, 1.0, -0.1). Doubling multiplies area
  // by 4 and volume by 8, and inertia by 8 * 4 = 32, since mass grows with volume and each
  // distance is squared. The centre's height goes from 0.15 to 0.3, which is c.
  const Case cases[] = {
      {"turned and moved",
       turn,
       {v,
        2 * (a * b + b * c + a * c),
        {0.5, 1.0, -0.25 + c / 2},
        Diagonal(v * (a * a + c * c) / 12, v * (b * b + c * c) / 12, v * (a * a + b * b) / 12)}},
      {"doubled",
       grow,
       {8 * v,
        8 * (a * b + b * c + a * c),
        {0.0, 0.0, c},
        Diagonal(32 * v * (b * b + c * c) / 12, 32 * v * (a * a + c * c) / 12, 32 * v * (a * a + b * b) / 12)}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    QW_TOPOL_eval_mass_props_o_t options;
    options.n_transfs = 1;
    // The options keep a pointer to the tag, so the table entry must outlive the call. The body
    // itself is not changed and serves both cases.
    options.transfs = &k.transf;
    int code = -1;
    const Result r = Evaluate({body}, 0.99, options, &code);
    ASSERT_EQ(code, 0);
    // No density is attached in this test, so the mass is expected to equal the volume, as for
    // density 1.
    ExpectExact(r, k.exact, 1.0, 0.99);
  }
  // Shapes that do not stay similar are refused.
  const int stretch = Transform({2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
  QW_TOPOL_eval_mass_props_o_t options;
  options.n_transfs = 1;
  options.transfs = &stretch;
  int code = -1;
  // Doubling x alone is no similarity. The zero amount shows that a refused call leaves no partial
  // result behind.
  const Result refused = Evaluate({body}, 0.99, options, &code);
  EXPECT_EQ(code, QW_ERROR_bad_value);
  EXPECT_EQ(refused.amount[0], 0.0);
}

// A sphere stretched into an ellipsoid has B-spline faces, which take the adaptive integrations:
// volume, mass, centre and inertia are within the accuracy asked and within the bounds given, up
// to the finest accuracy.
TEST_F(MassPropsTest, AnEllipsoidOfBSplineFacesIsWithinTheAccuracyAndItsBounds) {
  // The half axes become 0.075, 0.05 and 0.025. The sphere starts at the origin, so the matrix's
  // shifts are also the final centre.
  const double r = 0.05, sx = 1.5, sy = 1.0, sz = 0.5;
  const int body = sphere(r);
  // Unequal scales are allowed here because the body itself is reshaped; the same kind of matrix
  // passed as an evaluation option is refused.
  ASSERT_EQ(QW_BODY_transform(body, Transform({sx, 0, 0, 0.2, 0, sy, 0, -0.1, 0, 0, sz, 0.3, 0, 0, 0, 1})), 0);
  const double a = r * sx, b = r * sy, c = r * sz, density = 7800.0;
  const double v = 4.0 / 3.0 * kPi * a * b * c, m = density * v;
  // A solid ellipsoid has m (b^2 + c^2) / 5 about x, and likewise about y and z. The z moment is
  // the largest because a and b are the longer half axes, so it sets the scale for products and
  // rounding below.
  const double moments[3] = {m * (b * b + c * c) / 5, m * (a * a + c * c) / 5, m * (a * a + b * b) / 5};
  const double centre[3] = {0.2, -0.1, 0.3};
  SetDensity(body, density);
  for (double accuracy : {0.9, 0.999, 0.9999, 0.99999, 0.999999}) {
    SCOPED_TRACE(accuracy);
    int code = -1;
    // This record hides the radius r from here to the end of the loop body, which is why the half
    // axes are worked out before it.
    const Result r = Evaluate({body}, accuracy, QW_TOPOL_eval_mass_props_o_t{}, &code);
    ASSERT_EQ(code, 0);
    const double rel = 1.0 - accuracy;
    EXPECT_NEAR(r.amount[0], v, rel * v);
    EXPECT_LE(std::fabs(r.amount[0] - v), r.amount[1] + 1e-14 * v) << "the volume's bound";
    EXPECT_NEAR(r.mass[0], m, rel * m);
    EXPECT_LE(std::fabs(r.mass[0] - m), r.mass[1] + 1e-14 * m) << "the mass's bound";
    for (int k = 0; k < 3; ++k) {
      // Measured against the longest half axis, not the centre's coordinates: at 0.999999 the
      // centre may be off by 7.5e-8.
      EXPECT_NEAR(r.c_of_g[k], centre[k], rel * a) << k;
      EXPECT_LE(std::fabs(r.c_of_g[k] - centre[k]), r.c_of_g[3] + 1e-14) << "the centre's bound " << k;
    }
    for (int k = 0; k < 3; ++k) {
      // Index 4 * k walks the diagonal 0, 4, 8.
      const double error = std::fabs(r.m_of_i[4 * k] - moments[k]);
      EXPECT_LE(error, rel * moments[k]) << "moment " << k;
      EXPECT_LE(error, r.m_of_i[9] + 1e-14 * moments[2]) << "the tensor's bound " << k;
    }
    // Indexes 1, 2 and 5 are xy, xz and yz. They vanish because the ellipsoid's axes stay parallel
    // to the coordinate axes.
    for (int k : {1, 2, 5}) EXPECT_NEAR(r.m_of_i[k], 0.0, rel * moments[2]) << k;
  }
}

// A small body far from the origin keeps its digits: a 10 x 20 x 30 mm block and a cylinder of
// 5 mm radius are within the finest accuracy and within every bound given, with no products of
// inertia, up to the size box and, moved there by a transform, a kilometre away.
TEST_F(MassPropsTest, BodiesFarFromTheOriginAreWithinTheirBounds) {
  const double a = 0.01, b = 0.02, c = 0.03, r = 0.005, h = 0.04, accuracy = 0.999999;
  const double vb = a * b * c, vc = kPi * r * r * h;
  const Exact block_at_origin{
      vb,
      2 * (a * b + b * c + a * c),
      {0, 0, c / 2},
      Diagonal(vb * (b * b + c * c) / 12, vb * (a * a + c * c) / 12, vb * (a * a + b * b) / 12)};
  const Exact cylinder_at_origin{
      vc,
      2 * kPi * r * r + 2 * kPi * r * h,
      {0, 0, h / 2},
      Diagonal(vc * (3 * r * r + h * h) / 12, vc * (3 * r * r + h * h) / 12, vc * r * r / 2)};
  // Takes the record by value, so the originals stay at the origin for the next case. Only the
  // centre moves; the tensor is about the centre and does not change with position.
  auto at = [](Exact e, double x, double y, double z) {
    e.centre = {e.centre[0] + x, e.centre[1] + y, e.centre[2] + z};
    return e;
  };
  // The name is an owned string because it is put together at run time. A transf of 0 stands for
  // no transform.
  struct Case {
    std::string name;
    int body;
    int transf;
    Exact exact;
  };
  std::vector<Case> cases;
  for (double d : {0.0, 10.0, 100.0, 450.0}) {
    cases.push_back({"block at " + std::to_string(d), block(a, b, c, d, d, d), 0, at(block_at_origin, d, d, d)});
    cases.push_back(
        {"cylinder at " + std::to_string(d), cylinder(r, h, -d, d, d), 0, at(cylinder_at_origin, -d, d, d)});
  }
  // The same shift on all three axes, about 577.35 each, gives a distance of 1000. This block is
  // built at the origin and only the evaluation moves it.
  const double k = 1000.0 / std::sqrt(3.0);
  cases.push_back({"block moved a kilometre", block(a, b, c),
                   Transform({1, 0, 0, k, 0, 1, 0, k, 0, 0, 1, k, 0, 0, 0, 1}), at(block_at_origin, k, k, k)});
  for (const Case& e : cases) {
    SCOPED_TRACE(e.name);
    QW_TOPOL_eval_mass_props_o_t options;
    if (e.transf != 0) {
      options.n_transfs = 1;
      options.transfs = &e.transf;
    }
    int code = -1;
    const Result got = Evaluate({e.body}, accuracy, options, &code);
    ASSERT_EQ(code, 0);
    const Exact& x = e.exact;
    const double volume_error = std::fabs(got.amount[0] - x.volume);
    // Unlike ExpectExact, no rounding allowance is added here, so the kernel's bound has to cover
    // its rounding error as well.
    EXPECT_LE(volume_error, got.amount[1]) << "the volume's bound";
    EXPECT_LE(volume_error, (1 - accuracy) * x.volume);
    // No density is attached, so the mass is compared with the volume.
    EXPECT_LE(std::fabs(got.mass[0] - x.volume), got.mass[1]) << "the mass's bound";
    for (int i = 0; i < 3; ++i) {
      const double error = std::fabs(got.c_of_g[i] - x.centre[static_cast<size_t>(i)]);
      EXPECT_LE(error, got.c_of_g[3]) << "the centre's bound " << i;
      // The limit depends on the body's size and not on its distance: 1e-6 * 0.01 = 1e-8, even for
      // a coordinate of 450.
      EXPECT_LE(error, (1 - accuracy) * a) << i;
    }
    double largest = 0.0;
    for (double t : x.tensor) largest = std::max(largest, std::fabs(t));
    // All nine entries are checked, so a product of inertia that should be zero but picks up error
    // from the large coordinates fails too.
    for (int i = 0; i < 9; ++i) {
      const double error = std::fabs(got.m_of_i[i] - x.tensor[static_cast<size_t>(i)]);
      EXPECT_LE(error, got.m_of_i[9]) << "the tensor's bound " << i;
      EXPECT_LE(error, (1 - accuracy) * largest) << i;
    }
    EXPECT_LE(std::fabs(got.periphery[0] - x.area), got.periphery[1]) << "the periphery's bound";
  }
}

// Products of inertia are tensor entries, minus the integrals: a block turned about z by 30 degrees
// (made in a turned frame, or made straight and turned by a transform) has T_xy = -integral of
// x y dm = -c s m (a^2 - b^2) / 12, and the two routes agree.
TEST_F(MassPropsTest, ProductsOfATurnedBlockCarryTheTensorsSign) {
  const double a = 0.3, b = 0.1, h = 0.05, v = a * b * h, angle = kPi / 6;
  const double c = std::cos(angle), s = std::sin(angle);
  // With v = 0.0015 the moments are about 1.56e-6 about x and 1.156e-5 about y. Their difference
  // of -1e-5 times c * s = 0.433 gives a product of about -4.33e-6.
  const double txx = v * (b * b + h * h) / 12, tyy = v * (a * a + h * h) / 12, tzz = v * (a * a + b * b) / 12;
  // This is the diagonal tensor turned by the rotation, R T R^T. The turn is about z, so the z
  // moment stays and the xz and yz products remain zero.
  const Exact turned{v,
                     2 * (a * b + b * h + a * h),
                     {0.2, 0.1, h / 2},
                     {c * c * txx + s * s * tyy, c * s * (txx - tyy), 0,  //
                      c * s * (txx - tyy), s * s * txx + c * c * tyy, 0,  //
                      0, 0, tzz}};
  ASSERT_LT(turned.tensor[1], 0.0) << "the long side along x, turned: x y is mostly positive";
  // The location is the centre of the block's base, and the third vector turns its x side by 30
  // degrees. The transform below carries the same turn and shift, so both routes must meet one
  // expected record.
  const QW_AXIS2_sf_s frame{{{0.2, 0.1, 0}}, {{0, 0, 1}}, {{c, s, 0}}};
  int in_frame = 0;
  ASSERT_EQ(QW_BODY_create_solid_block(a, b, h, &frame, &in_frame), 0);
  int code = -1;
  ExpectExact(Evaluate({in_frame}, 0.99, QW_TOPOL_eval_mass_props_o_t{}, &code), turned, 1.0, 0.99);
  ASSERT_EQ(code, 0);
  const int straight = block(a, b, h);
  const int turn = Transform({c, -s, 0, 0.2, s, c, 0, 0.1, 0, 0, 1, 0, 0, 0, 0, 1});
  QW_TOPOL_eval_mass_props_o_t options;
  options.n_transfs = 1;
  options.transfs = &turn;
  ExpectExact(Evaluate({straight}, 0.99, options, &code), turned, 1.0, 0.99);
  ASSERT_EQ(code, 0);
}

TEST_F(MassPropsTest, SeveralBodiesSumWithTheirOwnDensities) {
  // Two unit-free cubes a metre apart: the heavier one pulls the centre its way.
  const int light = block(0.1, 0.1, 0.1, 0.0, 0.0, 0.0);
  const int heavy = block(0.1, 0.1, 0.1, 1.0, 0.0, 0.0);
  SetDensity(light, 1000.0);
  SetDensity(heavy, 3000.0);
  QW_TOPOL_eval_mass_props_o_t options;
  // Needed for more than one topol; with the default setting two tags are refused as a bad option.
  options.topols = QW_mass_topols_several_c;
  int code = -1;
  const Result r = Evaluate({light, heavy}, 0.99, options, &code);
  ASSERT_EQ(code, 0);
  const double v = 0.001;
  EXPECT_NEAR(r.amount[0], 2 * v, 1e-15);
  // Each cube has volume 0.001, so the masses are 1 and 3. The centre lies at (1 * 0 + 3 * 1) / 4
  // = 0.75.
  EXPECT_NEAR(r.mass[0], 4.0, 1e-12);
  EXPECT_NEAR(r.c_of_g[0], 0.75, 1e-12);
  // Parallel axes: each cube's own moment plus its mass times the square of its distance.
  const double own = v * (0.01 + 0.01) / 12;
  // The cubes are apart along x only, so the x moment gains no distance term. The y moment gains
  // 0.5625 + 0.1875 = 0.75.
  EXPECT_NEAR(r.m_of_i[0], 4000.0 * own, 1e-12);
  EXPECT_NEAR(r.m_of_i[4], 4000.0 * own + 1.0 * 0.75 * 0.75 + 3.0 * 0.25 * 0.25, 1e-12);
  // With unit density the attributes do not count: the centre is the centre of the volume.
  options.unit_density = 1;
  const Result geometric = Evaluate({light, heavy}, 0.99, options, &code);
  ASSERT_EQ(code, 0);
  EXPECT_NEAR(geometric.mass[0], 2 * v, 1e-15);
  EXPECT_NEAR(geometric.c_of_g[0], 0.5, 1e-12);
}

TEST_F(MassPropsTest, ABodyWithoutMassIsFailure82WithEveryOutputZero) {
  const int body = block(0.1, 0.1, 0.1, 0.3, 0.3, 0.3);
  // A density of zero gives a zero mass, and a centre of gravity cannot be found by dividing by
  // that.
  SetDensity(body, 0.0);
  int code = -1;
  const Result r = Evaluate({body}, 0.99, QW_TOPOL_eval_mass_props_o_t{}, &code);
  EXPECT_EQ(code, QW_ERROR_zero_mass);
  // The volume is 0.001 and would be known, yet it is reported as zero along with the rest when
  // the evaluation fails.
  for (double v : r.amount) EXPECT_EQ(v, 0.0);
  for (double v : r.c_of_g) EXPECT_EQ(v, 0.0);
  for (double v : r.m_of_i) EXPECT_EQ(v, 0.0);
  // The amount alone has no mass to lack.
  QW_TOPOL_eval_mass_props_o_t amount_only;
  amount_only.mass = QW_mass_amount_c;
  const Result a = Evaluate({body}, 0.99, amount_only, &code);
  EXPECT_EQ(code, 0);
  EXPECT_NEAR(a.amount[0], 0.001, 1e-15);
  // With the error handler installed the failure is raised as host error 820082.
  ASSERT_EQ(KI_init_qw(), 0);
  // Comes last in the test, because once the handler is installed a failure throws instead of
  // returning its code, and Evaluate would not come back with one.
  try {
    Evaluate({body}, 0.99, QW_TOPOL_eval_mass_props_o_t{}, &code);
    ADD_FAILURE() << "no error raised";
  } catch (const Kora::Error::Exception& e) {
    EXPECT_EQ(e.askCode(), 820082);
  }
}

TEST_F(MassPropsTest, BadOptionsAndArgumentsAreRefused) {
  const int one = block(0.1, 0.1, 0.1);
  const int two = block(0.1, 0.1, 0.1, 1.0, 0.0, 0.0);
  // Built in a lambda called on the spot, so the tag can be const and the profile points stay
  // local.
  const int sheet = [] {
    const QW_VECTOR_s points[3] = {{{0, 0, 0}}, {{0.1, 0, 0}}, {{0.2, 0, 0}}};
    const QW_VECTOR_s sweep{{0, 0.1, 0}};
    int body = 0;
    EXPECT_EQ(QW_BODY_create_sheet_swept(3, points, &sweep, &body), 0);
    return body;
  }();
  const int moved[2] = {0, 0};
  struct Case {
    const char* name;
    std::vector<int> topols;
    double accuracy;
    // Each edit starts from default options and changes only what its row is about, so the
    // expected code can be traced to that change.
    void (*edit)(QW_TOPOL_eval_mass_props_o_t&);
    int code;
  };
  // The edit lambdas cannot capture the local array, so they reach it through this static pointer.
  // The array lives until the test ends, which covers each call.
  static const int* s_moved = moved;
  // The row with a solid and a sheet also asks for several topols; without that the count alone
  // would refuse it with bad_option, and the mix of kinds would go untested. The row with two
  // topols edits nothing, since one topol is the default.
  const Case cases[] = {
      {"another version", {one}, 0.9, [](QW_TOPOL_eval_mass_props_o_t& o) { o.o_t_version = 1; }, QW_ERROR_bad_option},
      {"an unknown mass token",
       {one},
       0.9,
       [](QW_TOPOL_eval_mass_props_o_t& o) { o.mass = 14009; },
       QW_ERROR_bad_option},
      {"an unknown bound kind",
       {one},
       0.9,
       [](QW_TOPOL_eval_mass_props_o_t& o) { o.bound_kind = 25084; },
       QW_ERROR_bad_option},
      {"one topol asked, two given", {one, two}, 0.9, [](QW_TOPOL_eval_mass_props_o_t&) {}, QW_ERROR_bad_option},
      {"transforms for another count",
       {one},
       0.9,
       [](QW_TOPOL_eval_mass_props_o_t& o) {
         o.n_transfs = 2;
         o.transfs = s_moved;
       },
       QW_ERROR_bad_option},
      {"accuracy above 1", {one}, 1.5, [](QW_TOPOL_eval_mass_props_o_t&) {}, QW_ERROR_bad_value},
      {"a solid with a sheet",
       {one, sheet},
       0.9,
       [](QW_TOPOL_eval_mass_props_o_t& o) { o.topols = QW_mass_topols_several_c; },
       QW_ERROR_bad_value},
      {"a dead tag", {999999}, 0.9, [](QW_TOPOL_eval_mass_props_o_t&) {}, QW_ERROR_not_an_entity},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    QW_TOPOL_eval_mass_props_o_t options;
    k.edit(options);
    int code = -1;
    Evaluate(k.topols, k.accuracy, options, &code);
    EXPECT_EQ(code, k.code);
  }
}

TEST_F(MassPropsTest, SheetsOnSweptSurfacesAreIntegratedToTheAccuracy) {
  // A profile through collinear points swept sideways: a flat strip 0.3 by 0.1 on a swept surface,
  // which takes the adaptive integration.
  const QW_VECTOR_s points[4] = {{{0, 0, 0}}, {{0.1, 0, 0}}, {{0.2, 0, 0}}, {{0.3, 0, 0}}};
  const QW_VECTOR_s sweep{{0, 0.1, 0}};
  int sheet = 0;
  ASSERT_EQ(QW_BODY_create_sheet_swept(4, points, &sweep, &sheet), 0);
  for (double accuracy : {0.9, 0.999999}) {
    int code = -1;
    const Result r = Evaluate({sheet}, accuracy, QW_TOPOL_eval_mass_props_o_t{}, &code);
    ASSERT_EQ(code, 0);
    // For a sheet the amount is its area, 0.3 * 0.1 = 0.03, and the periphery is the length of its
    // boundary, 2 * (0.3 + 0.1) = 0.8.
    EXPECT_NEAR(r.amount[0], 0.03, (1 - accuracy) * 0.03);
    EXPECT_NEAR(r.periphery[0], 0.8, (1 - accuracy) * 0.8);
    EXPECT_NEAR(r.c_of_g[0], 0.15, (1 - accuracy));
    EXPECT_NEAR(r.c_of_g[1], 0.05, (1 - accuracy));
    // Area moments: Iyy about the centre is A * 0.3^2 / 12.
    EXPECT_NEAR(r.m_of_i[4], 0.03 * 0.09 / 12, (1 - accuracy) * 0.03 * 0.09 / 12);
  }
}

TEST_F(MassPropsTest, TheOlderInterfaceAnswersMassAndPeripheryLists) {
  const int body = block(0.1, 0.2, 0.3);
  SetDensity(body, 2.0);
  const int tag_list_type = QW_CLASS_tag_list;
  int list = 0, ifail = 0;
  KI_crlist(&tag_list_type, &list, &ifail);
  const int append = 0, one = 1;
  KI_pttgli(&list, &append, &one, &body, &ifail);
  ASSERT_EQ(ifail, 0);
  const double accuracy = 0.99;
  // Reads a whole real list from position 1 and skips the read when it is empty. Its code is not
  // checked here, so the callers assert the size before they index.
  auto values = [](int real_list) {
    int n = 0, code = 0;
    KI_colist(&real_list, &n, &code);
    std::vector<double> out(static_cast<size_t>(n));
    const int first = 1;
    if (n > 0) KI_gtrlli(&real_list, &first, &n, out.data(), &code);
    return out;
  };
  {
    // With bounds asked for, each value is followed by its bound, so the mass is at index 2. The
    // volume 0.006 at density 2 gives 0.012, and the six faces add up to 0.22.
    const int options[3] = {QW_mass_mass_c, QW_mass_periphery_yes_c, QW_mass_bound_yes_c};
    const int n = 3;
    int masses = 0, peripheries = 0;
    masspr(&list, &n, options, &accuracy, &masses, &peripheries, &ifail);
    ASSERT_EQ(ifail, 0);
    const std::vector<double> m = values(masses);
    ASSERT_EQ(m.size(), 4u);  // amount, bound, mass, bound
    EXPECT_NEAR(m[0], 0.006, 1e-15);
    EXPECT_NEAR(m[2], 0.012, 1e-15);
    const std::vector<double> p = values(peripheries);
    ASSERT_EQ(p.size(), 2u);
    EXPECT_NEAR(p[0], 0.22, 1e-14);
    // Both result lists are new entities that the caller has to delete.
    KI_delent(&masses, &ifail);
    KI_delent(&peripheries, &ifail);
  }
  {
    // The whole mass, no periphery, no bounds.
    const int options[2] = {QW_mass_m_of_i_c, QW_mass_bound_no_c};
    const int n = 2;
    // No periphery token is passed, so there is no second list; starting at -1 shows that its tag
    // is set to 0.
    int masses = 0, peripheries = -1;
    masspr(&list, &n, options, &accuracy, &masses, &peripheries, &ifail);
    ASSERT_EQ(ifail, 0);
    EXPECT_EQ(peripheries, 0);
    // Without bounds the layout is 1 + 1 + 3 + 9 = 14 values. Index 4 is therefore the centre's z
    // and index 5 the first tensor entry.
    const std::vector<double> m = values(masses);
    ASSERT_EQ(m.size(), 14u);  // amount, mass, centre, tensor
    EXPECT_NEAR(m[4], 0.15, 1e-12);
    EXPECT_NEAR(m[5], 0.012 * (0.04 + 0.09) / 12, 1e-15);
    KI_delent(&masses, &ifail);
  }
  {
    const int options[1] = {14010};
    const int n = 1;
    // Both tags start at -1, so the zeros show that a refusal clears them and leaves no list to
    // delete.
    int masses = -1, peripheries = -1;
    masspr(&list, &n, options, &accuracy, &masses, &peripheries, &ifail);
    EXPECT_EQ(ifail, QW_ERROR_bad_option);
    EXPECT_EQ(masses, 0);
    EXPECT_EQ(peripheries, 0);
  }
}

TEST_F(MassPropsTest, TheDebugReportRecordsEvaluationsUntilItStops) {
  const int body = block(0.1, 0.1, 0.1);
  ASSERT_EQ(QW_DEBUG_report_start("Mass_Property_Data0"), 0);
  // Only one report can be open at a time; the refused start leaves the first one recording.
  EXPECT_EQ(QW_DEBUG_report_start("another"), QW_ERROR_bad_value);
  int code = -1;
  Evaluate({body}, 0.99, QW_TOPOL_eval_mass_props_o_t{}, &code);
  ASSERT_EQ(QW_DEBUG_report_stop(), 0);
  // Runs after the stop with another accuracy, so its text can be told apart and must be missing
  // from the report.
  Evaluate({body}, 0.9, QW_TOPOL_eval_mass_props_o_t{}, &code);
  const std::pair<int, std::string> key{QW_FRU_guise_debug, "Mass_Property_Data0"};
  // Indexing the map adds an empty string when the file was never written, so the searches below
  // fail cleanly. Accuracies are looked for with 17 digits, which is why 0.99 reads
  // 0.98999999999999999.
  const std::string& report = memfru::S().files[key];
  EXPECT_NE(report.find("# Gemkor debug report Mass_Property_Data0"), std::string::npos);
  EXPECT_NE(report.find("QW_TOPOL_eval_mass_props 1 topols, accuracy 0.98999999999999999"), std::string::npos);
  EXPECT_NE(report.find("  topol " + std::to_string(body) + " transform 0"), std::string::npos);
  EXPECT_EQ(report.find("accuracy 0.90000000000000002"), std::string::npos);
  EXPECT_NE(report.find("# end of debug report"), std::string::npos);
  // A report left open is closed when the session stops.
  ASSERT_EQ(QW_DEBUG_report_start("left_open"), 0);
  // The report's text is held by the test's own file store and not by the kernel, so it can still
  // be read after the session has ended.
  ASSERT_EQ(QW_SESSION_stop(), 0);
  const std::pair<int, std::string> open_key{QW_FRU_guise_debug, "left_open"};
  const std::string& left_open = memfru::S().files[open_key];
  EXPECT_NE(left_open.find("# end of debug report"), std::string::npos);
}

TEST_F(MassPropsTest, TheSessionCheckFindsAnAttributeItsOwnerForgot) {
  const int body = block(0.1, 0.1, 0.1);
  SetDensity(body, 1.0);
  int n = -1;
  QW_DEBUG_SESSION_fault_s* faults = nullptr;
  // A consistent session comes first: it gives no faults and no array, so the fault found later
  // can only come from the step in between.
  ASSERT_EQ(QW_DEBUG_SESSION_check(&n, &faults), 0);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(faults, nullptr);
  int attrib = 0;
  // The tag has to be fetched while the owner still lists the attribute, since this query goes
  // through the owner.
  ASSERT_EQ(QW_ENTITY_ask_first_attrib(body, DensityDefinition(), &attrib), 0);
  // Takes the attribute off its owner's list but leaves it alive, which is the broken link the
  // check has to report.
  QW_DEBUG__unlist_attrib_for_tests(attrib);
  ASSERT_EQ(QW_DEBUG_SESSION_check(&n, &faults), 0);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(faults[0].fault, QW_DEBUG_fault_orphan_attrib_c);
  EXPECT_EQ(faults[0].entity, attrib);
  // The fault array belongs to the caller once the check returns one.
  QW_MEMORY_free(faults);
}

}  // namespace
