// The older interface's B-surface creation from its B-spline form, the knitting of sheets into
// one body, and faces given new surfaces (tangent breaks, re-surfacing within a tolerance).
#include <gemkor/gemkor.h>
#include <gemkor/ki.h>
#include <gemkor/ki_bsurf.h>
#include <gemkor/ki_bsurf_make.h>
#include <gemkor/ki_knit.h>
#include <gemkor/ki_resurface.h>
#include <gemkor/qw_body.h>
#include <gemkor/qw_mass.h>
#include <gemkor/qw_query_body.h>
#include <gemkor/qw_query_ki.h>

#include <cmath>
#include <vector>

#include "memory_frustrum.h"

namespace {

// Makes B-surfaces from poles and knots, knits one-face sheets into bodies and puts new surfaces
// under existing faces, then checks evaluated points, face counts and error codes. Surface tests
// go through Make, which lays out a regular grid so that a test need state just its heights, knots
// and options. The re-surfacing fixture derives from this one because it needs Make both for the
// starting sheet and for its replacements. The knitting fixture stands apart and takes its sheets
// from a block, whose neighbouring faces have matching edges.
class KiBsurfTest : public KernelTest {
 protected:
  // A bilinear-in-v, `ku`-order-in-u surface over 0.02 x 0.02 (poles evenly along x in u, y along
  // v), z given per u pole.
  int Make(int dimension, int ku, const std::vector<double>& u_knots, const std::vector<double>& z,
           const std::vector<int>& tokens, int* ifail, const std::vector<double>& weights = {}) {
    // The number of u poles follows from the heights given. The v direction is fixed at two poles
    // of order 2, so the surface is straight along y.
    const int nu = static_cast<int>(z.size()), nv = 2, kv = 2;
    std::vector<double> poles;
    // Here u runs fastest: the whole row at y = 0 is written before the row at y = 0.02.
    for (int j = 0; j < nv; ++j) {
      for (int i = 0; i < nu; ++i) {
        // The x values are spread evenly over 0.02, so three poles fall at 0, 0.01 and 0.02. The
        // division needs at least two heights.
        poles.insert(poles.end(), {0.02 * i / (nu - 1), 0.02 * j, z[i]});
        if (dimension == 4) poles.push_back(weights.empty() ? 1.0 : weights[i]);
      }
    }
    const std::vector<double> v_knots = {0, 0, 1, 1};
    const int n_tokens = static_cast<int>(tokens.size());
    // A refused form leaves this 0 in place or has 0 written to it, and the refusal test relies on
    // that.
    int surf = 0;
    KI_crbsps(&dimension, &ku, &kv, &nu, &nv, poles.data(), u_knots.data(), v_knots.data(), &n_tokens, tokens.data(),
              &surf, ifail);
    return surf;
  }
  static std::vector<double> Point(int surf, double u, double v) {
    // The evaluator is given room for three vectors; the position is the first, and the rest are
    // not used here.
    QW_VECTOR_s r[3];
    EXPECT_EQ(QW_SURF_eval(surf, u, v, r), 0);
    return {r[0].coord[0], r[0].coord[1], r[0].coord[2]};
  }
};

TEST_F(KiBsurfTest, TheFormMakesTheSurfaceItDescribes) {
  int ifail = -1;
  // Three poles of order 2 take 3 + 2 = 5 knots. The parameter runs from 0 to 2, and the middle
  // pole sits at the knot 1.
  const int plain = Make(3, 2, {0, 0, 1, 2, 2}, {0, 0.005, 0}, {}, &ifail);
  ASSERT_EQ(ifail, 0);
  // Order 2 in u: the surface runs through its poles at the knots.
  const std::vector<double> at = Point(plain, 1.0, 1.0);
  EXPECT_NEAR(at[0], 0.01, 1e-15);
  EXPECT_NEAR(at[1], 0.02, 1e-15);
  EXPECT_NEAR(at[2], 0.005, 1e-15);
  // Weights come with the coordinates, not multiplied into them; the form reads back the same.
  const int rational = Make(4, 3, {0, 0, 0, 1, 1, 1}, {0, 0.01, 0}, {}, &ifail, {1, 2, 1});
  ASSERT_EQ(ifail, 0);
  int poles = 0, dimension = 0, ku = 0, kv = 0, nu = 0, nv = 0, uk = 0, vk = 0, props = 0, n_props = 0;
  KI_oubsps(&rational, &poles, &dimension, &ku, &kv, &nu, &nv, &uk, &vk, &props, &n_props, &ifail);
  ASSERT_EQ(ifail, 0);
  EXPECT_EQ(dimension, 4);
  // A rational pole takes four reals, x, y, z and weight, so the list holds 4 * nu * nv values.
  std::vector<double> values(static_cast<size_t>(4 * nu * nv));
  const int first = 1, count = static_cast<int>(values.size());
  KI_gtrlli(&poles, &first, &count, values.data(), &ifail);
  // Entry 4 begins the second pole, so 4 + 2 is its z and 4 + 3 its weight. The z must read 0.01;
  // it would be 0.02 if the weight of 2 had been multiplied in.
  EXPECT_NEAR(values[4 + 2], 0.01, 1e-15);
  EXPECT_NEAR(values[4 + 3], 2.0, 1e-15);
  // The middle of a quadratic with weights 1, 2, 1: 2 * 0.01 / 2 over (1 + 2 * 2 + 1) / 4 = 2/3 of it.
  EXPECT_NEAR(Point(rational, 0.5, 0.0)[2], 0.01 * (2.0 / 3.0), 1e-15);
}

TEST_F(KiBsurfTest, APeriodicDirectionTakesOnePeriodWithItsSeamAtEitherEnd) {
  // Four poles of a quadratic ring; one period of knots; a seam of multiplicity 2 written at the
  // start or at the end of the period, or the uniform seam of multiplicity 1.
  const std::vector<double> z = {0, 0.01, 0, -0.01};
  int ifail = -1;
  // A periodic direction takes one knot more than it has poles. Counting the seam once, 0, 1, 2,
  // 3, 3 has a double seam and the single knots 1 and 2, which makes four for the four poles.
  const int at_end = Make(3, 3, {0, 1, 2, 3, 3}, z, {KI_BSURF_u_periodic}, &ifail);
  ASSERT_EQ(ifail, 0);
  const int at_start = Make(3, 3, {0, 0, 1, 2, 3}, z, {KI_BSURF_u_periodic}, &ifail);
  ASSERT_EQ(ifail, 0);
  // The samples take in the seam and the inside of all three spans, so a shift between the two
  // ways of writing the seam would show.
  for (double u : {0.0, 0.4, 1.5, 2.7}) {
    const std::vector<double> a = Point(at_end, u, 0.5), b = Point(at_start, u, 0.5);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(a[c], b[c], 1e-15) << u;
  }
  // The seam poles meet: the surface closes on itself at the ends of the period.
  const std::vector<double> start = Point(at_end, 0.0, 0.5), end = Point(at_end, 3.0, 0.5);
  // The poles run from x = 0 to 0.02 without returning, so the ends can meet only because the
  // surface was made periodic; one period is 3 long.
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(start[c], end[c], 1e-15);
  // With a single seam the same four poles need four spans, so this period is 4 long instead of 3.
  Make(3, 3, {0, 1, 2, 3, 4}, z, {KI_BSURF_u_periodic}, &ifail);
  EXPECT_EQ(ifail, 0);
}

TEST_F(KiBsurfTest, FormsThatMakeNoSurfaceAreRefused) {
  struct Case {
    const char* what;
    int dimension, ku;
    std::vector<double> knots;
    std::vector<int> tokens;
    int ifail;
  };
  // The knot counts suit three poles in all the rows, so another rule is what fails: order 4 needs
  // four poles, the knots drop from 2 to 1, and a double seam exceeds degree 1.
  const Case cases[] = {
      {"dimension 5", 5, 2, {0, 0, 1, 2, 2}, {}, QW_ERROR_bad_value},
      {"an order above the poles", 3, 4, {0, 0, 0, 0, 1, 1, 1}, {}, QW_ERROR_bad_value},
      {"falling knots", 3, 2, {0, 0, 2, 1, 2}, {}, QW_ERROR_bad_value},
      {"a seam above the degree", 3, 2, {0, 0, 1, 1}, {KI_BSURF_u_periodic}, QW_ERROR_bad_value},
      {"a token of another kind", 3, 2, {0, 0, 1, 2, 2}, {13716}, QW_ERROR_bad_option},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starting at 0 makes sure that the expected code was written by the call.
    int ifail = 0;
    EXPECT_EQ(Make(c.dimension, c.ku, c.knots, {0, 0, 0}, c.tokens, &ifail), 0);
    EXPECT_EQ(ifail, c.ifail);
  }
}

// The sheets touch in space but share no edges at first, so any joined topology in the results
// comes from the knitting. The helpers look at what became of the bodies: whether a tag still
// lives and whether a body is a sheet or a solid.
class KnitTest : public KernelTest {
 protected:
  // One sheet per face of a 0.1 x 0.05 x 0.02 block, and the block deleted.
  std::vector<int> BlockSheets() {
    QW_AXIS2_sf_s frame{{{0, 0, 0}}, {{0, 0, 1}}, {{1, 0, 0}}};
    int block = 0;
    EXPECT_EQ(QW_BODY_create_solid_block(0.1, 0.05, 0.02, &frame, &block), 0);
    std::vector<int> sheets;
    for (int face : faces_of(block)) {
      int sheet = 0;
      EXPECT_EQ(QW_FACE_make_sheet_body(1, &face, &sheet), 0);
      sheets.push_back(sheet);
    }
    // The sheets are bodies of their own and outlive the block, so the tests start with nothing
    // but loose faces.
    QW_ENTITY_delete(1, &block);
    return sheets;
  }
  // An empty vector yields an empty list, which the refusal test needs as input.
  static int List(const std::vector<int>& tags) {
    const int type = QW_CLASS_tag_list, append = 0, n = static_cast<int>(tags.size());
    int list = 0, ifail = 0;
    KI_crlist(&type, &list, &ifail);
    if (n > 0) KI_pttgli(&list, &append, &n, tags.data(), &ifail);
    return list;
  }
  static bool Alive(int tag) {
    QW_LOGICAL_t alive = QW_LOGICAL_false;
    QW_ENTITY_is(tag, &alive);
    return alive != QW_LOGICAL_false;
  }
  static int TypeOf(int body) {
    int type = 0;
    EXPECT_EQ(QW_BODY_ask_type(body, &type), 0);
    return type;
  }
};

TEST_F(KnitTest, SheetsThatCloseRoundAVolumeBecomeOneSolid) {
  const std::vector<int> sheets = BlockSheets();
  const int list = List(sheets);
  // No tolerance is needed because the sheets come from one block, so their matching edges
  // coincide.
  const double tolerance = 0.0;
  int body = 0, ifail = -1;
  KI_knit_sheets(&list, &tolerance, &body, &ifail);
  ASSERT_EQ(ifail, 0);
  // The first sheet in the list becomes the result and keeps its tag. The others are used up,
  // which is why the loop below starts at 1.
  EXPECT_EQ(body, sheets.front());
  EXPECT_EQ(TypeOf(body), QW_BODY_type_solid_c);
  EXPECT_EQ(faces_of(body).size(), 6u);
  for (size_t i = 1; i < sheets.size(); ++i) EXPECT_FALSE(Alive(sheets[i]));
  QW_TOPOL_mass_props_s props{};
  ASSERT_EQ(QW_TOPOL_eval_mass_props(1, &body, 0.0, nullptr, &props), 0);
  // The volume is 0.1 * 0.05 * 0.02 = 0.0001, which shows that the faces enclose the block and not
  // just that there are six of them.
  EXPECT_NEAR(props.amount, 0.1 * 0.05 * 0.02, 1e-12);
}

TEST_F(KnitTest, SheetsThatStayOpenOrApartAreKnitIntoASheetOrRefused) {
  // An open box: five of the six faces knit into one sheet.
  const std::vector<int> sheets = BlockSheets();
  // Leaving out the last sheet opens one side, so no volume is closed and the result has to stay a
  // sheet.
  const int open = List({sheets.begin(), sheets.end() - 1});
  const double tolerance = 0.0;
  int body = 0, ifail = -1;
  KI_knit_sheets(&open, &tolerance, &body, &ifail);
  ASSERT_EQ(ifail, 0);
  EXPECT_EQ(TypeOf(body), QW_BODY_type_sheet_c);
  EXPECT_EQ(faces_of(body).size(), 5u);
  // Two opposite faces meet nowhere: refused, both left as they were.
  const std::vector<int> left = BlockSheets();
  // Gives the direction of the plane under a sheet's single face. Whether the face is reversed
  // against its surface is ignored, so the sign means nothing and callers must compare absolute
  // values.
  auto normal = [](int sheet) {
    int face = faces_of(sheet).front(), surf = 0, reversed = 0, type = 0, sense = 0, ifail = 0;
    KI_idsoff(&face, &surf, &reversed, &ifail);
    double point[3], direction[3], v1 = 0, v2 = 0;
    KI_outsur(&surf, &type, point, direction, &v1, &v2, &sense, &ifail);
    return std::vector<double>(direction, direction + 3);
  };
  int apart = 0;
  const std::vector<double> n0 = normal(left[0]);
  for (size_t i = 1; i < left.size(); ++i) {
    const std::vector<double> n = normal(left[i]);
    // Normals of a block's faces are either parallel or at right angles, so the absolute product
    // is near 1 or near 0, and just the face opposite the first one passes.
    if (std::abs(n[0] * n0[0] + n[1] * n0[1] + n[2] * n0[2]) > 0.99) apart = left[i];
  }
  ASSERT_NE(apart, 0);
  const int pair = List({left[0], apart});
  KI_knit_sheets(&pair, &tolerance, &body, &ifail);
  EXPECT_EQ(ifail, QW_ERROR_boolean_failed);
  EXPECT_TRUE(Alive(left[0]));
  EXPECT_TRUE(Alive(apart));
  // The refused call must not have merged anything into the first sheet, which would have been the
  // result body.
  EXPECT_EQ(faces_of(left[0]).size(), 1u);
  // A solid is no sheet; an empty list knits nothing.
  QW_AXIS2_sf_s frame{{{0, 0, 0}}, {{0, 0, 1}}, {{1, 0, 0}}};
  int block = 0;
  ASSERT_EQ(QW_BODY_create_solid_block(0.1, 0.05, 0.02, &frame, &block), 0);
  const int with_solid = List({left[0], block}), empty = List({});
  KI_knit_sheets(&with_solid, &tolerance, &body, &ifail);
  EXPECT_EQ(ifail, QW_ERROR_wrong_class);
  // With no first sheet there is no body to carry the result, so the empty list is a bad value and
  // not a body of the wrong class.
  KI_knit_sheets(&empty, &tolerance, &body, &ifail);
  EXPECT_EQ(ifail, QW_ERROR_bad_value);
}

class ResurfaceKiTest : public KiBsurfTest {
 protected:
  // A sheet of the flat quadratic (z all 0) over 0.02 x 0.02.
  int FlatSheet() {
    int ifail = 0;
    // Heights of 0 make it flat, but it is still a quadratic with the same corners in x and y as
    // other surfaces from Make, so a replacement differs from it just in z.
    const int surf = Make(3, 3, {0, 0, 0, 1, 1, 1}, {0, 0, 0}, {}, &ifail);
    int sheet = 0;
    const int none = 0;
    KI_crbyge(&surf, &none, nullptr, nullptr, &sheet, &ifail);
    EXPECT_EQ(ifail, 0);
    return sheet;
  }
  // Samples the surface now under the body's first face, so it shows whether a new surface really
  // took hold. It reads the middle of the parameter range, which for heights 0, h, 0 on a single
  // quadratic span gives h / 2.
  static double MiddleZ(int body) {
    int surf = 0, reversed = 0, ifail = 0;
    int face = faces_of(body).front();
    KI_idsoff(&face, &surf, &reversed, &ifail);
    double box[4];
    int bounds[4];
    KI_ensupa(&surf, box, bounds, &ifail);
    // The parameter box is ordered u low, u high, v low, v high.
    const double uv[2] = {0.5 * (box[0] + box[1]), 0.5 * (box[2] + box[3])};
    const int no = 0;
    double p[3], n[3];
    KI_enpops(&surf, uv, &no, p, n, &ifail);
    return p[2];
  }
};

TEST_F(ResurfaceKiTest, TangentBreaksAreCountedAlongInteriorKnots) {
  struct Case {
    const char* what;
    std::vector<double> knots;
    std::vector<double> z;
    int count;
  };
  // A quadratic keeps its tangent across a knot of multiplicity 1 and loses it at multiplicity 2.
  // In the last case the heights climb to 0.02 at the double knot and then fall, so the slope does
  // change sign there.
  const Case cases[] = {
      {"a single span", {0, 0, 0, 1, 1, 1}, {0, 0.01, 0}, 0},
      {"a simple interior knot", {0, 0, 0, 0.5, 1, 1, 1}, {0, 0.01, 0.01, 0}, 0},
      {"a double interior knot of a quadratic", {0, 0, 0, 0.5, 0.5, 1, 1, 1}, {0, 0.01, 0.02, 0.01, 0}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int ifail = -1;
    const int surf = Make(3, 3, c.knots, c.z, {}, &ifail);
    ASSERT_EQ(ifail, 0);
    const int token = KI_ENDIPE_g1_lines_c;
    int count = -1;
    KI_endipe(&surf, &token, &count, &ifail);
    ASSERT_EQ(ifail, 0);
    EXPECT_EQ(count, c.count);
  }
  const int other = 15302, surf = Make(3, 2, {0, 0, 1, 2, 2}, {0, 0, 0}, {}, nullptr);
  int count = 0, ifail = 0;
  // The surface is a good one, so the refusal comes from the token.
  KI_endipe(&surf, &other, &count, &ifail);
  EXPECT_EQ(ifail, QW_ERROR_bad_option);
}

TEST_F(ResurfaceKiTest, ASheetTakesANewSurfaceWithinTheTolerance) {
  const int sheet = FlatSheet();
  int ifail = -1;
  const double tolerance = 1e-6;
  // Through the same corners, raised in the middle.
  const int bump = Make(3, 3, {0, 0, 0, 1, 1, 1}, {0, 0.004, 0}, {}, &ifail);
  // Just the corners agree with the old surface: the sides along x rise by 0.002 in the middle,
  // far beyond the tolerance, and the new surface is still taken.
  KI_resush(&sheet, &bump, &tolerance, &ifail);
  ASSERT_EQ(ifail, 0);
  // The middle of a quadratic with heights 0, 0.004, 0 is half the middle pole, 0.002.
  EXPECT_NEAR(MiddleZ(sheet), 0.002, 1e-12);
  // The caller keeps its surface.
  int cls = 0;
  // Asking the class works only on a live tag, so this shows that the surface was not used up by
  // the sheet.
  EXPECT_EQ(QW_ENTITY_ask_class(bump, &cls), 0);
  // Away from the corners: refused, the face as it was.
  const int off = Make(3, 3, {0, 0, 0, 1, 1, 1}, {0.001, 0.001, 0.001}, {}, &ifail);
  // This surface lies 0.001 above the corners, a thousand times the tolerance of 1e-6.
  KI_resush(&sheet, &off, &tolerance, &ifail);
  EXPECT_EQ(ifail, KI_ERROR_boundary_off_surface);
  EXPECT_NEAR(MiddleZ(sheet), 0.002, 1e-12);
  // With a tangent break: only while interface parameter 12 is on.
  const int broken = Make(3, 3, {0, 0, 0, 0.5, 0.5, 1, 1, 1}, {0, 0.005, 0.006, 0.005, 0}, {}, &ifail);
  KI_resush(&sheet, &broken, &tolerance, &ifail);
  EXPECT_EQ(ifail, KI_ERROR_surface_not_g1);
  const int parameter = KI_INTP_resurface_any_c, on = 1, off_value = 0;
  const double real = 0.0;
  // The parameter is set apart from the call it affects and stays on until set again, so it is
  // switched off once the broken surface has been taken.
  KI_seintp(&parameter, &on, &real, &ifail);
  KI_resush(&sheet, &broken, &tolerance, &ifail);
  EXPECT_EQ(ifail, 0);
  // The double knot at 0.5 makes the surface pass through the third pole, so the middle is its
  // full height, 0.006, and not half of it.
  EXPECT_NEAR(MiddleZ(sheet), 0.006, 1e-12);
  KI_seintp(&parameter, &off_value, &real, &ifail);
  // A solid is not re-surfaced this way.
  QW_AXIS2_sf_s frame{{{0, 0, 0}}, {{0, 0, 1}}, {{1, 0, 0}}};
  int block = 0;
  ASSERT_EQ(QW_BODY_create_solid_block(0.1, 0.05, 0.02, &frame, &block), 0);
  KI_resush(&block, &bump, &tolerance, &ifail);
  EXPECT_EQ(ifail, QW_ERROR_wrong_class);
}

TEST_F(ResurfaceKiTest, FacesTakeASurfaceOutright) {
  const int sheet = FlatSheet();
  int ifail = -1;
  const int far = Make(3, 3, {0, 0, 0, 1, 1, 1}, {0.003, 0.003, 0.003}, {}, &ifail);
  const int same = 1;
  // No tolerance is passed, and the surface is taken although it lies 0.003 from the sheet, where
  // the call in the previous test refused one 0.001 away. The sheet body stands for its face here;
  // further down the face itself is given.
  KI_twsufa(&sheet, &far, &same, &ifail);
  ASSERT_EQ(ifail, 0);
  EXPECT_NEAR(MiddleZ(sheet), 0.003, 1e-12);
  int face = faces_of(sheet).front(), surf = 0, reversed = -1;
  KI_idsoff(&face, &surf, &reversed, &ifail);
  // A sense of 1 keeps the face along its surface, so it reads back as not reversed; giving 0
  // below turns it and reads back as 1.
  EXPECT_EQ(reversed, 0);
  const int against = 0;
  KI_twsufa(&face, &far, &against, &ifail);
  ASSERT_EQ(ifail, 0);
  KI_idsoff(&face, &surf, &reversed, &ifail);
  EXPECT_EQ(reversed, 1);
  // A body in the place of the surface is refused by its class.
  KI_twsufa(&sheet, &sheet, &same, &ifail);
  EXPECT_EQ(ifail, QW_ERROR_wrong_class);
}

}  // namespace
