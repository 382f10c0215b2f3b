// Legacy faces and edges, closure data of surfaces, the transform operation's tables and the
// per-type transforms of curves, surfaces and boxes.
#include <gtest/gtest.h>
#include <kora/curve_entities.h>
#include <kora/es_geom_entities.h>
#include <kora/hgeom.h>
#include <kora/legacy_faces.h>
#include <kora/rm.h>
#include <kora/rm_records.h>
#include <kora/trans_ops.h>

#include <algorithm>
#include <cmath>

#include "support/records_fixture.h"

namespace {

using records_test::ErrorCodeOf;

// Builds small networks of legacy faces, edges and surfaces and checks that links, use counts,
// loops and copies stay consistent as they change. The fixture's helpers fill the long argument
// lists of the creators, so a test names only the surface or the curve and sense it cares about.
// The operation tables are global and live between a start and an end call, which the fixture
// guarantees at teardown. The transform tests compare moved geometry in model space, because
// centres are stored in the coordinates of the curve's own frame.
class LegacyFaces : public records_test::RecordsFixture {
 protected:
  void TearDown() override {
    // The operation tables hold tags of the test's entities, so they are emptied before the base
    // fixture takes its records down, also when a test stopped early.
    TRANS_end_operation();
    RecordsFixture::TearDown();
  }
  // The type 43 passed here comes back as the subtype of the face entity, which the tests rely on.
  static tag_t Face(tag_t surface) {
    const int type = 43, sense = -1, d1 = 1, d2 = 2, d3 = 3, d4 = 4;
    const double box[4] = {0, 2, 0, 3};
    tag_t face = NULL_TAG;
    es7100(&surface, &type, box, &sense, &d1, &d2, &d3, &d4, &face);
    return face;
  }
  // The curve may be NULL_TAG. The second curve is left out, and both ranges are 0 to 1.
  static tag_t Edge(tag_t curve, int sense) {
    const double range[2] = {0, 1};
    const tag_t none = NULL_TAG;
    tag_t edge = NULL_TAG;
    es7200(&curve, range, &none, range, &sense, &edge);
    return edge;
  }
};

TEST_F(LegacyFaces, FacesKnowTheirSurfaceAndItsUsers) {
  const tag_t surface = NewDisplayable();
  const tag_t a = Face(surface), b = Face(surface);
  EXPECT_EQ(RM_ask_entity_type(a), LFACE_TYPE_FACE);
  EXPECT_EQ(RM_ask_entity_subtype(a), 43);
  tag_t s = NULL_TAG;
  es7111(&a, &s);
  EXPECT_EQ(s, surface);
  // Given a surface instead of a face, es7111 answers the surface itself, while LFACE_ask_surface
  // refuses it with an error.
  es7111(&surface, &s);
  EXPECT_EQ(s, surface);
  int users = 0;
  es7116(&surface, &users);
  EXPECT_EQ(users, 2);

  const tag_t other = NewDisplayable();
  // Moving b to the other surface must also lower the count of the old one, leaving a as its one
  // user.
  es7121(&b, &other);
  es7116(&surface, &users);
  EXPECT_EQ(users, 1);
  tag_t copy = NULL_TAG;
  es7161(&a, &copy, &other);
  EXPECT_EQ(LFACE_ask_surface(copy), other);
  EXPECT_EQ(RM_ask_entity_subtype(copy), 43);
  es7116(&other, &users);
  // The two users are b, moved here before, and the copy of a.
  EXPECT_EQ(users, 2);
  EXPECT_EQ(ErrorCodeOf([&] { LFACE_ask_surface(surface); }), LFACE_ERR_NOT_FACE);
}

TEST_F(LegacyFaces, BoxesClosureDataAndLoops) {
  const tag_t face = Face(NewDisplayable());
  double box[12] = {1, 2, 3, 4, 0, 0, 0, 5, 0, 0, 0, 6}, read[12];
  // Starts at 1 so that the 0 expected for a face without a box must come from the call.
  int present = 1;
  es7117(&face, read, &present);
  EXPECT_EQ(present, 0);
  es7107(&face, box);
  box[0] = 9;
  // Replaces the box stored before: the first value reads 9 afterwards and no longer 1.
  es7127(&face, box);
  es7117(&face, read, &present);
  EXPECT_EQ(present, 1);
  EXPECT_EQ(read[0], 9);
  EXPECT_EQ(read[11], 6);

  const tag_t surface = LFACE_ask_surface(face);
  // All four outputs start at 7, so the zeros must be written by the call for a surface that has
  // no closure data yet.
  int u = 7, v = 7;
  double up = 7, vp = 7;
  es7114(&surface, &u, &up, &v, &vp);
  EXPECT_EQ(u + v, 0);
  const int one = 1, two = 2;
  const double period = 6.5;
  // The arguments run closure then period, first for u and then for v, and es7114 answers in the
  // same order.
  es7104(&surface, &two, &period, &one, &period);
  es7114(&surface, &u, &up, &v, &vp);
  EXPECT_EQ(u, 2);
  EXPECT_EQ(v, 1);
  EXPECT_EQ(up, 6.5);

  // A loop of two edges and a hole of one, counted by kind.
  const double p[3] = {0, 0, 0}, q[3] = {1, 0, 0};
  const tag_t line = CURVE_create_line(NULL_TAG, p, q);
  const tag_t e1 = Edge(line, 1), e2 = Edge(NULL_TAG, -1), hole = Edge(line, 1);
  tag_t next = NULL_TAG;
  // A new edge is its own successor, so a loop of a single edge is closed without any linking.
  es7216(&hole, &next);
  EXPECT_EQ(next, hole);
  // Linking e1 to e2 and e2 back to e1 closes the ring. The face is then given e1 alone, since the
  // rest of the loop is reached through the successors.
  es7206(&e1, &e2);
  es7206(&e2, &e1);
  es7102(&face, &one, &e1);
  es7102(&face, &two, &hole);
  int n = 0;
  es7130(&face, &one, &n);
  EXPECT_EQ(n, 1);
  // 3 counts the loops of kinds 1 and 2 together, here one of each.
  const int all = 3;
  es7130(&face, &all, &n);
  EXPECT_EQ(n, 2);
  tag_t first = NULL_TAG;
  // The arguments are the face, the loop kind and the position within that kind, counted from 1.
  // Position 2 of kind 2 is therefore out of range further down.
  es7112(&face, &two, &one, &first);
  EXPECT_EQ(first, hole);
  es7216(&e2, &next);
  EXPECT_EQ(next, e1);
  int sense = 0;
  es7213(&e2, &sense);
  EXPECT_EQ(sense, -1);
  // Starts at a nonzero tag so that the NULL_TAG of an edge without a curve must be written by the
  // call.
  tag_t curve = 7;
  double range[2];
  es7214(&e2, &curve, range);
  EXPECT_EQ(curve, NULL_TAG);
  EXPECT_EQ(ErrorCodeOf([&] { es7112(&face, &two, &two, &first); }), LFACE_ERR_BAD_LOOP);
  const int bad = 4;
  EXPECT_EQ(ErrorCodeOf([&] { es7102(&face, &bad, &e1); }), LFACE_ERR_BAD_LOOP);
}

TEST_F(LegacyFaces, OperationTablesGroupFacesBySurface) {
  const tag_t s1 = NewDisplayable(), s2 = NewDisplayable();
  const tag_t faces[4] = {Face(s1), Face(s2), Face(s1), NewEntity()};
  const int one = 1, four = 4;
  // Outside an operation the tables answer NULL_TAG and raise no error.
  EXPECT_EQ(trans_retr_ent(&one, &one), NULL_TAG);
  TRANS_start_operation(4, faces);
  EXPECT_EQ(trnsrf.n_entries, 4);
  // Each entry answers the position, from 1, of the first entry with the same surface. Entries 1
  // and 3 share s1, so entry 3 answers 1, and entry 4 is no face and answers itself. The routine
  // returns positions as tags, hence the cast.
  const int expected_first[4] = {1, 2, 1, 4};
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(trans_ask_stored_entity(&i), static_cast<tag_t>(expected_first[i - 1]));
  const int three = 3;
  // The first argument picks the table and the second the entry: table 4 holds the surfaces and
  // table 1 the entities given at the start.
  EXPECT_EQ(trans_retr_ent(&four, &three), s1);
  EXPECT_EQ(trans_retr_ent(&one, &three), faces[2]);
  const int nine = 9;
  const tag_t stored = 77;
  // Entry 9 lies beyond the four entries of the operation and can still be stored and read back.
  TRANS_STORE_ENT(&four, &nine, &stored);
  EXPECT_EQ(trans_retr_ent(&four, &nine), stored);
  const int six = 6;
  EXPECT_EQ(trans_retr_ent(&six, &one), NULL_TAG);
  xform_add_copy(faces[0], faces[1]);
  lm_mkdone(faces[0]);
  // Marking an entity done a second time is allowed and changes nothing.
  lm_mkdone(faces[0]);
  EXPECT_TRUE(TRANS_is_done(faces[0]));
  EXPECT_FALSE(TRANS_is_done(faces[1]));
  ASSERT_EQ(TRANS_ask_copies().size(), 1u);
  TRANS_end_operation();
  EXPECT_EQ(trans_ask_stored_entity(&one), NULL_TAG);
}

TEST_F(LegacyFaces, TransformsOfPointsCurvesAndBoxes) {
  // A quarter turn about z, then a shift by (1, 2, 3), scale 2.
  const double t[13] = {0, -1, 0, 1, 0, 0, 0, 0, 1, 1, 2, 3, 2};
  double p[3] = {1, 0, 0};
  // Input and output are the same array. The point turns to (0, 1, 0), doubles to (0, 2, 0) and
  // then shifts to (1, 4, 3), so the scale does not touch the shift.
  TRANS_apply_to_point(t, p, p);
  EXPECT_DOUBLE_EQ(p[0], 1);
  EXPECT_DOUBLE_EQ(p[1], 4);
  EXPECT_DOUBLE_EQ(p[2], 3);

  const double box[12] = {1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
  double moved[12];
  // The first three values are the corner, mapped as a point. The three edges that follow are
  // vectors and take the turn and the scale but not the shift, so the y edge becomes (-2, 0, 0).
  em2box(box, t, moved);
  EXPECT_DOUBLE_EQ(moved[1], 4);
  EXPECT_DOUBLE_EQ(moved[4], 2);  // the x edge turns to y and doubles
  EXPECT_DOUBLE_EQ(moved[6], -2);

  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, centre[3] = {1, 0, 0};
  const tag_t arc = CURVE_create_arc(NULL_TAG, identity, centre, 1.0, 0.0, 1.0);
  const int kind = 1, copy = 0, move = 1;
  tag_t copied = NULL_TAG;
  em200c(&arc, &kind, t, &copy, &copied);
  ASSERT_NE(copied, arc);
  const Kora::CurveEntity& c = CURVE_ask_entity(copied);
  double model[3];
  // The stored centre is in frame coordinates, so it is taken to model space before the comparison
  // with (1, 4, 3).
  h100(c.matrix, c.centre, model);
  EXPECT_NEAR(model[0], 1, 1e-12);
  EXPECT_NEAR(model[1], 4, 1e-12);
  EXPECT_DOUBLE_EQ(c.a, 2.0);
  EXPECT_DOUBLE_EQ(CURVE_ask_entity(arc).a, 1.0);
  tag_t same = NULL_TAG;
  // Moving changes the arc itself and returns its own tag, whereas the copy above left the
  // original radius at 1.
  em200c(&arc, &kind, t, &move, &same);
  EXPECT_EQ(same, arc);
  EXPECT_DOUBLE_EQ(CURVE_ask_entity(arc).a, 2.0);

  int similar = 0;
  h750(t, &similar);
  EXPECT_EQ(similar, 1) << "a quarter turn";
  // The first axis is twice as long as the other two, so no single scale describes this matrix.
  const double stretched[9] = {2, 0, 0, 0, 1, 0, 0, 0, 1};
  h750(stretched, &similar);
  EXPECT_EQ(similar, 0);
}

// A mirror comes as a rotation with a negative scale (or a reflecting matrix): every point of a
// moved arc or ellipse is where the map puts the original's point, and its frame stays right-handed.
TEST_F(LegacyFaces, MirroredArcsAndEllipsesKeepEveryPointWhereTheMapPutsIt) {
  // The 13 values are a matrix by rows, a shift and a scale.
  struct Case {
    const char* name;
    double t[13];
  };
  // The first three maps reverse orientation: a rotation with scale -2 has determinant -8, and the
  // third matrix reflects by itself. The last one keeps orientation, with determinant 27, and must
  // pass the same checks.
  const Case cases[] = {
      {"point reflection", {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, -1}},
      {"half turn, scale -2, shift", {-1, 0, 0, 0, -1, 0, 0, 0, 1, 1, 2, 3, -2}},
      {"reflection in x = 0", {-1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}},
      {"quarter turn, scale 3", {0, -1, 0, 1, 0, 0, 0, 0, 1, 0, 5, 0, 3}},
  };
  // A turn about x with cosine 0.6 and sine 0.8. The tilt and the three different centre values
  // make a wrong sign on one axis show up in the points.
  const double tilted[9] = {1, 0, 0, 0, 0.6, 0.8, 0, -0.8, 0.6}, centre[3] = {1, 2, 0.5};
  // The frame, centre and radii of an arc (b = a) or ellipse.
  struct Frame {
    double matrix[9], centre[3], a, b;
  };
  // The values are copied out of the entity, so the state before the transform can be compared
  // with the state after it.
  const auto frame_of = [](tag_t curve, bool arc) {
    const Kora::CurveEntity& e = CURVE_ask_entity(curve);
    Frame f{};
    std::copy(e.matrix, e.matrix + 9, f.matrix);
    std::copy(e.centre, e.centre + 3, f.centre);
    f.a = e.a;
    f.b = arc ? e.a : e.b;
    return f;
  };
  // Adds the radii along the frame axes to the centre in frame coordinates, then maps to model
  // space. Angle 0 gives the centre plus (a, 0, 0).
  const auto point_of = [](const Frame& c, double angle, double out[3]) {
    const double in_frame[3] = {c.centre[0] + c.a * std::cos(angle), c.centre[1] + c.b * std::sin(angle), c.centre[2]};
    h100(c.matrix, in_frame, out);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const tag_t arc = CURVE_create_arc(NULL_TAG, tilted, centre, 1.5, 0.2, 2.0);
    const tag_t ellipse = CURVE_create_conic(NULL_TAG, CURVE_CONIC_ELLIPSE, tilted, centre, 2.0, 1.0, 0.0, 3.0);
    for (tag_t curve : {arc, ellipse}) {
      const Frame before = frame_of(curve, curve == arc);
      const int kind = 1, copy = 0;
      tag_t moved = NULL_TAG;
      em200c(&curve, &kind, c.t, &copy, &moved);
      const Frame after = frame_of(moved, curve == arc);
      // The same angle must reach the image of the same point, so a curve of the right shape that
      // runs the other way round would fail.
      for (double angle : {0.2, 1.0, 2.0}) {
        double original[3], expected[3], got[3];
        point_of(before, angle, original);
        TRANS_apply_to_point(c.t, original, expected);
        point_of(after, angle, got);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], expected[i], 1e-12) << "angle " << angle << " axis " << i;
      }
      const double* m = after.matrix;
      // Expansion along the first row. A reflection left in the frame would give -1.
      const double det = m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) +
                         m[2] * (m[3] * m[7] - m[4] * m[6]);
      EXPECT_NEAR(det, 1.0, 1e-12);
    }
  }
}

}  // namespace
