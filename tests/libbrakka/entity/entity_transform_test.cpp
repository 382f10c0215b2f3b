// Transform copies and moves of legacy faces through the transform operation: shared surfaces,
// surfaces used outside the selection, surface parameters under scale, boxes and boundaries.
#include <es_curve_records.h>
#include <es_legacy_utils.h>
#include <es_surface_records.h>
#include <kora/curve_entities.h>
#include <kora/es_geom_entities.h>
#include <kora/legacy_faces.h>
#include <kora/rm_records.h>
#include <kora/trans_ops.h>
#include <support/records_fixture.h>

#include <vector>

namespace records_test {
namespace {

// A translation by (10, 20, 30) with the given scale.
std::vector<double> Shift(double scale = 1.0) { return {1, 0, 0, 0, 1, 0, 0, 0, 1, 10, 20, 30, scale}; }

// Tests build faces from records, open a transform operation on a selection, call em271 and read
// the records back. What the selection leaves out matters: a surface used by a face outside it has
// to stay where it is.
class EntityTransform : public RecordsFixture {
 protected:
  // The tests leave their operation open, so it is ended here, before the base fixture's own
  // teardown.
  void TearDown() override {
    TRANS_end_operation();
    RecordsFixture::TearDown();
  }

  // A flat 2 x 2 B-surface over (0..1) x (0..1) at height z.
  static tag_t Patch(double z) {
    // A pole is four doubles with the weight last, as PoleZ reads it. With weights of 1 the first
    // three are plain x, y and z: row0 runs along y = 0 and row1 along y = 1.
    double row0[8] = {0, 0, z, 1, 1, 0, z, 1}, row1[8] = {0, 1, z, 1, 1, 1, z, 1};
    double* rows[2] = {row0, row1};
    const double knots[4] = {0, 0, 1, 1};
    return es4301(2, 2, 2, 2, 0, 0, 0, 0, knots, knots, rows);
  }

  // A face of the subtype on the surface bounded by one loop of four line edges.
  static tag_t FaceOn(tag_t surface, int subtype) {
    const double box[4] = {0, 1, 0, 1};
    const int sense = 1, d = 0;
    tag_t face = NULL_TAG;
    es7100(&surface, &subtype, box, &sense, &d, &d, &d, &d, &face);
    // The fifth corner repeats the first, so corners[i + 1] closes the loop at i = 3. The edges
    // lie at z = 0 whatever the height of the surface, so a new edge curve must be compared with
    // the old curve and not with the surface.
    const double corners[5][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}};
    tag_t first = NULL_TAG, previous = NULL_TAG;
    for (int i = 0; i < 4; ++i) {
      const tag_t line = CURVE_create_line(NULL_TAG, corners[i], corners[i + 1]);
      const int type = 1;
      const double uv0[2] = {corners[i][0], corners[i][1]}, uv1[2] = {corners[i + 1][0], corners[i + 1][1]};
      tag_t sp = NULL_TAG, edge = NULL_TAG;
      es07l(&type, uv0, uv1, &sp);
      const double range[2] = {0, 1};
      es7200(&line, range, &sp, range, &sense, &edge);
      // Links the edge before to this one; the call after the loop links the fourth to the first.
      // Edges relies on that closed ring to get back to its start.
      if (previous != NULL_TAG) es7206(&previous, &edge);
      if (first == NULL_TAG) first = edge;
      previous = edge;
    }
    es7206(&previous, &first);
    const int kind = 1;
    es7102(&face, &kind, &first);
    return face;
  }

  // Items count from 1: on a Patch, item 1 is the pole at (0, 0) and item 4 the one at (1, 1).
  // Dividing by the weight gives the plain height.
  static double PoleZ(tag_t surface, int item) {
    double pole[4];
    const int one = 1;
    rm403(&surface, &ES_KEY_POLES, &item, &one, pole);
    return pole[2] / pole[3];
  }

  static std::vector<tag_t> Edges(tag_t face) {
    std::vector<tag_t> edges;
    const int kind = 1, index = 1;
    tag_t first = NULL_TAG;
    es7112(&face, &kind, &index, &first);
    tag_t e = first;
    // Walks the ring until it is back at the first edge. The limit of 10 ends the walk on a ring
    // that does not close, so a test fails on its count of 4 and does not hang.
    do {
      edges.push_back(e);
      es7216(&e, &e);
    } while (e != first && edges.size() < 10);
    return edges;
  }

  static const int kKind;
};
// em271 takes the kind by address, so the constant needs storage, which this definition gives it.
const int EntityTransform::kKind = 1;

TEST_F(EntityTransform, CopiesOfTwoFacesOnOneSurfaceShareOneNewSurface) {
  const tag_t surface = Patch(5.0);
  const tag_t a = FaceOn(surface, 43), b = FaceOn(surface, 43);
  // A corner point followed by three edge vectors; the last is zero because the patch is flat. A
  // translation changes only the point. Only face a is given a box.
  const double box[12] = {0, 0, 5, 1, 0, 0, 0, 1, 0, 0, 0, 0};
  es7107(&a, box);
  const tag_t selection[2] = {a, b};
  TRANS_start_operation(2, selection);
  const std::vector<double> t = Shift();
  const int copy = 0;
  tag_t new_a = NULL_TAG, new_b = NULL_TAG;
  em271(&a, &kKind, t.data(), &copy, &new_a);
  em271(&b, &kKind, t.data(), &copy, &new_b);

  ASSERT_NE(new_a, NULL_TAG);
  ASSERT_NE(new_b, NULL_TAG);
  const tag_t new_surface = LFACE_ask_surface(new_a);
  EXPECT_NE(new_surface, surface);
  EXPECT_EQ(LFACE_ask_surface(new_b), new_surface);
  // 5 + 30 = 35; transforming the shared copy again for b would give 65.
  EXPECT_DOUBLE_EQ(PoleZ(new_surface, 1), 35.0);  // transformed once, not twice
  EXPECT_DOUBLE_EQ(PoleZ(surface, 1), 5.0);
  EXPECT_EQ(LFACE_ask_surface(a), surface);

  // The stored box moves with the face; a face without one gets one computed on the new surface.
  double moved[12];
  int present = 0;
  es7117(&new_a, moved, &present);
  ASSERT_EQ(present, 1);
  EXPECT_DOUBLE_EQ(moved[0], 10.0);
  EXPECT_DOUBLE_EQ(moved[2], 35.0);
  es7117(&new_b, moved, &present);
  ASSERT_EQ(present, 1);
  EXPECT_DOUBLE_EQ(moved[2], 35.0);

  // The boundary is a closed loop of four new edges on new, translated curves.
  const std::vector<tag_t> old_edges = Edges(a), new_edges = Edges(new_a);
  ASSERT_EQ(new_edges.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_NE(new_edges[i], old_edges[i]);
    tag_t curve = NULL_TAG, old_curve = NULL_TAG, sp = NULL_TAG, old_sp = NULL_TAG;
    double range[2];
    es7214(&new_edges[i], &curve, range);
    es7214(&old_edges[i], &old_curve, range);
    es7212(&new_edges[i], &sp, range);
    es7212(&old_edges[i], &old_sp, range);
    EXPECT_NE(curve, old_curve);
    EXPECT_NE(sp, old_sp);
    EXPECT_EQ(es0730(&sp), es0730(&old_sp));
    // Edge i of the copy is compared with edge i of the original, so the copy has to keep the
    // order and the first edge. For i = 1 the start goes from (1, 0, 0) to x = 11 and z = 30.
    EXPECT_DOUBLE_EQ(CURVE_ask_entity(curve).start[0], CURVE_ask_entity(old_curve).start[0] + 10.0);
    EXPECT_DOUBLE_EQ(CURVE_ask_entity(curve).start[2], CURVE_ask_entity(old_curve).start[2] + 30.0);
  }
}

TEST_F(EntityTransform, MovingAFaceWhoseSurfaceIsUsedOutsideTheSelectionCopiesTheSurface) {
  const tag_t surface = Patch(0.0);
  const tag_t moved = FaceOn(surface, 43), other = FaceOn(surface, 43);
  // Record 523 describes the face on its B-surface where it was; both faces carry one.
  for (tag_t face : {moved, other}) {
    int item = 0;
    rm206(&face, &ES_KEY_R523, &item);
  }
  const tag_t selection[1] = {moved};
  TRANS_start_operation(1, selection);
  const std::vector<double> t = Shift();
  const int move = 1;
  tag_t result = NULL_TAG;
  // Read before the move, so that the later check looks at the curve the face had then. The vector
  // from Edges is a temporary, but it lives until es7214 has returned.
  const tag_t old_curve = [&] {
    tag_t c = NULL_TAG;
    double r[2];
    es7214(&Edges(moved)[0], &c, r);
    return c;
  }();
  em271(&moved, &kKind, t.data(), &move, &result);

  EXPECT_EQ(result, moved);
  EXPECT_EQ(LFACE_ask_surface(other), surface);
  const tag_t new_surface = LFACE_ask_surface(moved);
  EXPECT_NE(new_surface, surface);
  EXPECT_DOUBLE_EQ(PoleZ(new_surface, 1), 30.0);
  EXPECT_DOUBLE_EQ(PoleZ(surface, 1), 0.0);
  EXPECT_DOUBLE_EQ(CURVE_ask_entity(old_curve).start[1], 20.0);  // edge curves move in place
  int key = ES_KEY_R523;
  EXPECT_EQ(rm503(&moved, &key), 0);  // the moved face's goes, though its surface was copied
  EXPECT_EQ(rm503(&other, &key), 1);
}

TEST_F(EntityTransform, MovingTheOnlyFaceOfASurfaceMovesTheSurfaceItself) {
  const tag_t surface = Patch(1.0);
  const tag_t face = FaceOn(surface, 43);
  // The selection holds the only face on the surface, so no copy is needed: the tag stays and the
  // pole goes from 1 to 31.
  TRANS_start_operation(1, &face);
  const std::vector<double> t = Shift();
  const int move = 1;
  tag_t result = NULL_TAG;
  em271(&face, &kKind, t.data(), &move, &result);
  EXPECT_EQ(LFACE_ask_surface(face), surface);
  EXPECT_DOUBLE_EQ(PoleZ(surface, 1), 31.0);
}

TEST_F(EntityTransform, SurfaceParameterOfACopyIsScaled) {
  const tag_t surface = Patch(0.0);
  const tag_t face = FaceOn(surface, ES_SURF_PARAM_FACE_TYPE);
  const double parameter = 1.5;
  es6501(&face, &parameter);
  TRANS_start_operation(1, &face);
  const std::vector<double> t = Shift(2.0);
  const int copy = 0;
  tag_t result = NULL_TAG;
  em271(&face, &kKind, t.data(), &copy, &result);
  double value = 0.0;
  int found = 0;
  es6511(&result, &value, &found);
  ASSERT_EQ(found, 1);
  // The parameter follows the scale, 1.5 * 2 = 3, while the original face keeps 1.5.
  EXPECT_DOUBLE_EQ(value, 3.0);
  es6511(&face, &value, &found);
  EXPECT_DOUBLE_EQ(value, 1.5);
  // Item 4 is the pole at (1, 1, 0). The scale does not act on the translation: 0 * 2 + 30 = 30,
  // where scaling the sum would give 60.
  EXPECT_DOUBLE_EQ(PoleZ(LFACE_ask_surface(result), 4), 30.0);
}

TEST_F(EntityTransform, CopyOfAFaceOnARuledSurfaceRulesBetweenTheNewCurves) {
  const double p0[3] = {0, 0, 0}, p1[3] = {1, 0, 0}, q0[3] = {0, 1, 0}, q1[3] = {1, 1, 0};
  const tag_t a = CURVE_create_line(NULL_TAG, p0, p1), b = CURVE_create_line(NULL_TAG, q0, q1);
  const int i = 7;
  tag_t ruled = NULL_TAG;
  es2100(&a, &b, &i, &ruled);
  const tag_t face = FaceOn(ruled, 21);
  TRANS_start_operation(1, &face);
  const std::vector<double> t = Shift();
  const int copy = 0;
  tag_t result = NULL_TAG;
  em271(&face, &kKind, t.data(), &copy, &result);
  const tag_t new_ruled = LFACE_ask_surface(result);
  ASSERT_NE(new_ruled, ruled);
  EXPECT_EQ(RM_ask_entity_type(new_ruled), 21);
  int value = 0;
  es1617(&new_ruled, &value);
  EXPECT_EQ(value, 7);
  const int one = 1, two = 2;
  tag_t new_a = NULL_TAG, new_b = NULL_TAG;
  es1640(&new_ruled, &one, &new_a);
  es1640(&new_ruled, &two, &new_b);
  EXPECT_NE(new_a, a);
  EXPECT_DOUBLE_EQ(CURVE_ask_entity(new_b).end[1], 21.0);
  EXPECT_DOUBLE_EQ(CURVE_ask_entity(b).end[1], 1.0);
  double box[12];
  int present = 0;
  es7117(&result, box, &present);
  ASSERT_EQ(present, 1);
  // No box was stored on the face, so this one is computed. Entry 0 is the x of the corner, moved
  // from 0 to 10; entries 4 and 7 are the y parts of the first two edge vectors, which a
  // translation leaves alone.
  EXPECT_DOUBLE_EQ(box[0], 10.0);
  EXPECT_DOUBLE_EQ(box[4], 0.0);
  EXPECT_DOUBLE_EQ(box[7], 1.0);
}

// A surface the evaluator cannot box: the copy asks once more and then goes on without a box.
TEST_F(EntityTransform, CopyEndsWhenTheBoxCannotBeComputed) {
  const double p[3] = {0, 0, 0};
  const double r = 2.0;
  const tag_t none = NULL_TAG;
  const int i = 0;
  tag_t cylinder = NULL_TAG;
  es1600(&none, &none, &none, &i, p, &r, &cylinder);
  RM_reprieve_entity(cylinder);
  const tag_t face = FaceOn(cylinder, 16);
  TRANS_start_operation(1, &face);
  const std::vector<double> t = Shift(3.0);
  const int copy = 0;
  tag_t result = NULL_TAG;
  em271(&face, &kKind, t.data(), &copy, &result);
  ASSERT_NE(result, NULL_TAG);
  double box[12];
  // Starts at 1, so the 0 checked below must have been written by es7117.
  int present = 1;
  es7117(&result, box, &present);
  EXPECT_EQ(present, 0);
  EXPECT_EQ(Edges(result).size(), 4u);
  double radius = 0.0;
  const tag_t new_cylinder = LFACE_ask_surface(result);
  es1613(&new_cylinder, &radius);
  // 2 * 3 = 6: the surface is scaled and the four edges are copied even though no box could be
  // stored.
  EXPECT_DOUBLE_EQ(radius, 6.0);
}

}  // namespace
}  // namespace records_test
