// The evaluator of legacy faces: the face's box and surface placement in srfdat, points of each
// surface kind in its frame, and refusal of tags and surfaces the evaluator cannot hold.
#include <es_records.h>
#include <es_surface_records.h>
#include <gtest/gtest.h>
#include <kora/es_geom_entities.h>
#include <kora/ev_face_surface.h>
#include <kora/evaluators.h>
#include <kora/legacy_faces.h>
#include <kora/matrix_entities.h>
#include <kora/rm_records.h>
#include <support/records_fixture.h>

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

using Point = std::array<double, 3>;
constexpr double kPi = std::numbers::pi;
// Named objects, because the legacy creators take their arguments by address.
const tag_t kNone = NULL_TAG;
const double kAxisZ[3] = {0, 0, 1}, kRange[2] = {0, 1};

// The evaluator keeps one loaded face in the global srfdat: e8009 loads it, then e8000 and e8001
// evaluate whatever is loaded. The fixture resets that state on both sides of a test, so no test
// sees another's face.
class FaceSurfaceEval : public records_test::RecordsFixture {
 protected:
  void SetUp() override {
    RecordsFixture::SetUp();
    SRFDAT_reset();
  }
  void TearDown() override {
    // Has to precede the count, since the face loaded last still holds its blocks.
    SRFDAT_reset();
    EXPECT_EQ(EV__ask_n_live_blocks(), 0) << "the evaluator's blocks are handed back";
    RecordsFixture::TearDown();
  }
  // The subtype must name the kind of the surface given, so callers pass the surface's own entity
  // type.
  static tag_t Face(tag_t surface, int subtype, const double box[4]) {
    const int sense = 1, zero = 0;
    tag_t face = NULL_TAG;
    es7100(&surface, &subtype, box, &sense, &zero, &zero, &zero, &zero, &face);
    return face;
  }
  // A frame turned a quarter about z: x along (0, 1, 0), y along (-1, 0, 0).
  static tag_t Turned() {
    // The rows are the axes, so local (2, 1, 0) becomes 2 * (0, 1, 0) + 1 * (-1, 0, 0) = (-1, 2,
    // 0).
    const double m[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
    return ES_create_matrix_in_part(NULL_TAG, m, MATRIX_FORM_ORTHONORMAL);
  }
  static Point At(double u, double v, int* status) {
    // Starts at -1, so zeros in the result can only have been written by the evaluator.
    Point p{-1, -1, -1};
    e8000(&u, &v, p.data(), status);
    return p;
  }
};

TEST_F(FaceSurfaceEval, EachSurfaceKindIsEvaluatedInItsFrame) {
  const int i = 0;
  const double origin[3] = {1, 2, 3};
  tag_t cylinder = NULL_TAG, turned_cylinder = NULL_TAG, cone = NULL_TAG, sphere = NULL_TAG;
  const double radius = 2.0, half_angle = kPi / 4;
  es1600(&kNone, &kNone, &kNone, &i, origin, &radius, &cylinder);
  const tag_t matrix = Turned();
  es1600(&matrix, &kNone, &kNone, &i, origin, &radius, &turned_cylinder);
  es1700(&kNone, &kNone, kAxisZ, origin, &half_angle, kRange, &cone);
  es1800(&kNone, &kNone, kAxisZ, origin, &radius, kRange, &sphere);
  // The plane is created as a bare entity with the turned matrix; es2202 then supplies its origin.
  const tag_t plane = ES_create_entity(Kora::ES_geom_tr_bnd_planeClassId, NULL_TAG, 0, false, true, matrix);
  const double zero = 0.0;
  es2202(&plane, origin, &zero);
  // A bilinear patch over (0..1) x (0..1) whose corner (1, 1) is lifted to z = 5 at weight 2.
  std::vector<double> knots{0, 0, 1, 1};
  // Each pole is x, y, z, weight with the coordinates already multiplied by the weight: (20, 20,
  // 10, 2) is the point (10, 10, 5). At the middle all four poles count a quarter, giving x = 30 /
  // 4 = 7.5 and weight 5 / 4 = 1.25, so x = 6; z is 2.5 / 1.25 = 2.
  std::vector<double> poles{0, 0, 0, 1, 10, 0, 0, 1, 0, 10, 0, 1, 20, 20, 10, 2};
  // Each row points at two poles of four numbers inside the vector above, which must stay alive
  // and unresized for the call.
  std::vector<double*> rows{poles.data(), poles.data() + 8};
  const tag_t patch = es4301(2, 2, 2, 2, 0, 0, 0, 0, knots.data(), knots.data(), rows.data());

  struct Case {
    const char* what;
    tag_t surface;
    double u, v;
    Point expected;
  };
  // Expected points start from the origin (1, 2, 3). The first cylinder adds radius 2 along y and
  // 4 along z, giving (1, 4, 7). The cone at distance 2 with a half angle of 45 degrees has radius
  // 2, and angle pi points it along -x: (1 - 2, 2, 3 - 2). The plane adds the turned (-1, 2, 0) to
  // reach (0, 4, 3).
  const Case cases[] = {
      {"cylinder: u along z, v the angle", cylinder, 4.0, kPi / 2, {1, 4, 7}},
      {"cylinder in a turned frame", turned_cylinder, 0.0, 0.0, {1, 4, 3}},
      {"cone opens against z from its apex", cone, 2.0, kPi, {-1, 2, 1}},
      {"sphere: u the latitude", sphere, kPi / 2, 0.0, {1, 2, 5}},
      {"sphere on its equator", sphere, 0.0, kPi / 2, {1, 4, 3}},
      {"bounded plane in its frame", plane, 2.0, 1.0, {0, 4, 3}},
      {"B-surface (rational) at its middle", patch, 0.5, 0.5, {6, 6, 2}},
  };
  for (const Case& c : cases) {
    // The box is stored with the face but does not limit evaluation: the first case asks for u =
    // 4, outside both ranges.
    const double box[4] = {-1, 1, -2, 2};
    const tag_t face = Face(c.surface, RM_ask_entity_type(c.surface), box);
    int status = -1;
    e8009(&face, &status);
    ASSERT_EQ(status, 0) << c.what;
    EXPECT_EQ(srfdat.face, face) << c.what;
    EXPECT_EQ(srfdat.surface, c.surface) << c.what;
    EXPECT_EQ(srfdat.surface_type, RM_ask_entity_type(c.surface)) << c.what;
    for (int k = 0; k < 4; ++k) EXPECT_EQ(srfdat.box[k], box[k]) << c.what;
    const Point p = At(c.u, c.v, &status);
    EXPECT_EQ(status, 0) << c.what;
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], c.expected[k], 1e-9) << c.what << " [" << k << "]";
    // The derivatives are those of the points: central differences agree.
    Point q, du, dv;
    e8001(&c.u, &c.v, q.data(), du.data(), dv.data(), &status);
    ASSERT_EQ(status, 0) << c.what;
    // Compared exactly: asking for derivatives must not change the point.
    EXPECT_EQ(q, p) << c.what;
    // Small enough for the differences to meet the 1e-6 bound, while the patch's samples around
    // 0.5 stay inside its domain.
    const double h = 1e-6;
    const Point u0 = At(c.u - h, c.v, &status), u1 = At(c.u + h, c.v, &status);
    const Point v0 = At(c.u, c.v - h, &status), v1 = At(c.u, c.v + h, &status);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(du[k], (u1[k] - u0[k]) / (2 * h), 1e-6) << c.what << " du[" << k << "]";
      EXPECT_NEAR(dv[k], (v1[k] - v0[k]) / (2 * h), 1e-6) << c.what << " dv[" << k << "]";
    }
  }
}

TEST_F(FaceSurfaceEval, WhatTheEvaluatorCannotHoldLeavesItEmpty) {
  const double origin[3] = {0, 0, 0}, radius = 1.0, box[4] = {0, 1, 0, 1};
  const int i = 0;
  tag_t cylinder = NULL_TAG;
  es1600(&kNone, &kNone, &kNone, &i, origin, &radius, &cylinder);
  const tag_t good = Face(cylinder, 16, box);
  int status = -1;
  e8009(&good, &status);
  ASSERT_EQ(status, 0);

  tag_t a = NULL_TAG;
  const tag_t ruled_curve = NULL_TAG;
  // Made from null curves, which suffices because the kind of surface alone is refused.
  es2100(&ruled_curve, &ruled_curve, &i, &a);  // a ruled surface: not held
  tag_t flat = NULL_TAG;
  const double no_radius = 0.0;
  es1600(&kNone, &kNone, &kNone, &i, origin, &no_radius, &flat);
  // Descending knots give the B-surface no valid parameter range.
  std::vector<double> knots{0, 0, 1, 1}, falling{1, 1, 0, 0};
  std::vector<double> poles{0, 0, 0, 1, 1, 0, 0, 1, 0, 1, 0, 1, 1, 1, 0, 1};
  std::vector<double*> rows{poles.data(), poles.data() + 8};
  const tag_t bad_knots = es4301(2, 2, 2, 2, 0, 0, 0, 0, falling.data(), knots.data(), rows.data());
  struct Case {
    const char* what;
    tag_t tag;
    int status;
  };
  const Case cases[] = {
      {"a surface entity that is no face", cylinder, LFACE_ERR_NOT_FACE},
      {"the null tag", NULL_TAG, LFACE_ERR_NOT_FACE},
      {"a face on a ruled surface", Face(a, 21, box), SRFDAT_ERR_NOT_EVALUABLE},
      {"a cylinder of no radius", Face(flat, 16, box), SRFDAT_ERR_NOT_EVALUABLE},
      {"a B-surface whose knots fall", Face(bad_knots, 43, box), SRFDAT_ERR_NOT_EVALUABLE},
  };
  for (const Case& c : cases) {
    // Loading a good face first makes the check meaningful: a failed load must clear what was
    // held, not merely leave an empty evaluator empty.
    e8009(&good, &status);
    ASSERT_EQ(status, 0);
    e8009(&c.tag, &status);
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_EQ(srfdat.face, NULL_TAG) << c.what;
    EXPECT_EQ(srfdat.surface_type, 0) << c.what;
    // With nothing loaded the call still writes its output, replacing the -1 values with zeros.
    const Point p = At(0.5, 0.5, &status);
    EXPECT_EQ(status, SRFDAT_ERR_NO_POINT) << c.what;
    EXPECT_EQ(p, (Point{0, 0, 0})) << c.what;
  }
}

TEST_F(FaceSurfaceEval, ABSurfaceHasNoPointOutsideItsDomain) {
  std::vector<double> knots{0, 0, 1, 1};
  std::vector<double> poles{0, 0, 0, 1, 1, 0, 0, 1, 0, 1, 0, 1, 1, 1, 0, 1};
  std::vector<double*> rows{poles.data(), poles.data() + 8};
  const tag_t patch = es4301(2, 2, 2, 2, 0, 0, 0, 0, knots.data(), knots.data(), rows.data());
  const double box[4] = {0, 1, 0, 1};
  const tag_t face = Face(patch, 43, box);
  int status = -1;
  // Reloading replaces the data held (the leak checker sees any that is not freed).
  for (int n = 0; n < 3; ++n) {
    e8009(&face, &status);
    ASSERT_EQ(status, 0);
  }
  // The first parameter sits on the last knot, so the end of the domain still belongs to it. The
  // patch is a flat unit square with x = u and y = v.
  const Point inside = At(1.0, 0.25, &status);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(inside[0], 1.0, 1e-12);
  EXPECT_NEAR(inside[1], 0.25, 1e-12);
  // Lies beyond the last knot at 1; the surface is not extended.
  At(1.5, 0.5, &status);
  EXPECT_EQ(status, SRFDAT_ERR_NO_POINT);
}

}  // namespace
