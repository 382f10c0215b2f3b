// The older interface's intersections, closest points, containment, extreme points and the
// boolean that answers disjoint pieces; geometry checks, curve intervals and curve-surface
// intersections of the function interface.
#include <gemkor/ki_repair.h>
#include <gemkor/qw_body.h>
#include <gemkor/qw_curve_make.h>
#include <gemkor/qw_geom_check.h>
#include <gemkor/qw_geom_make.h>
#include <gemkor/qw_intersect.h>
#include <gemkor/qw_query_ki.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "memory_frustrum.h"

namespace {

// Queries small axis-aligned blocks, a plane and a line through the older calls and a few
// function-interface ones, and compares the answers with coordinates worked out from the block
// sizes. Options and entity groups go in as kernel lists named by tag, and most results come back
// the same way, so RealList and TagList build inputs while Reals and Tags copy outputs into
// vectors. TopFace supplies the flat face at a known height that several tests use as an operand.
// Lists and points are kernel entities apart from the vectors read from them, so deleting one
// leaves the copied numbers usable.
class IntersectionsTest : public KernelTest {
 protected:
  // The offset places the middle of the bottom face, not a corner: Block(0.02, 0.02, 0.01, 0.01,
  // 0, 0.005) spans x 0 to 0.02, y -0.01 to 0.01 and z 0.005 to 0.015.
  static int Block(double x, double y, double z, double ox = 0, double oy = 0, double oz = 0) {
    QW_AXIS2_sf_s frame{{{ox, oy, oz}}, {{0, 0, 1}}, {{1, 0, 0}}};
    int body = 0;
    EXPECT_EQ(QW_BODY_create_solid_block(x, y, z, &frame, &body), 0);
    return body;
  }
  static int RealList(std::vector<double> values) {
    const int type = QW_CLASS_real_list, append = 0;
    int list = 0, ifail = 0;
    KI_crlist(&type, &list, &ifail);
    const int n = static_cast<int>(values.size());
    KI_ptrlli(&list, &append, &n, values.data(), &ifail);
    return list;
  }
  // An empty vector gives an empty list, because the put call is skipped when there is nothing to
  // copy.
  static int TagList(std::vector<int> values) {
    const int type = QW_CLASS_tag_list, append = 0;
    int list = 0, ifail = 0;
    KI_crlist(&type, &list, &ifail);
    const int n = static_cast<int>(values.size());
    if (n > 0) KI_pttgli(&list, &append, &n, values.data(), &ifail);
    return list;
  }
  // The length is asked first so the vector can be sized before the kernel writes into it.
  // Positions in a list count from 1, hence the first of 1. The list itself stays alive for the
  // caller to delete.
  static std::vector<double> Reals(int list) {
    int n = 0, ifail = 0;
    KI_colist(&list, &n, &ifail);
    std::vector<double> out(static_cast<size_t>(n));
    const int first = 1;
    if (n > 0) KI_gtrlli(&list, &first, &n, out.data(), &ifail);
    return out;
  }
  static std::vector<int> Tags(int list) {
    int n = 0, ifail = 0;
    KI_colist(&list, &n, &ifail);
    std::vector<int> out(static_cast<size_t>(n));
    const int first = 1;
    if (n > 0) KI_gttgli(&list, &first, &n, out.data(), &ifail);
    return out;
  }
  // The face of a block flat at the top (z high).
  static int TopFace(int body) {
    for (int f : faces_of(body)) {
      double box[6];
      int ifail = 0;
      KI_enbxen(&f, box, &ifail);
      double bb[6];
      KI_enbxen(&body, bb, &ifail);
      // The box holds the low corner in entries 0 to 2 and the high corner in 3 to 5. A side face
      // reaches the body's top with entry 5 but starts at the bottom with entry 2, so both must
      // match.
      if (std::fabs(box[2] - bb[5]) < 1e-12 && std::fabs(box[5] - bb[5]) < 1e-12) return f;
    }
    return 0;
  }
};

TEST_F(IntersectionsTest, TwoBlocksFacesCrossAlongALineWithinTheBox) {
  const int a = Block(0.02, 0.02, 0.01);
  // Block a covers x -0.01 to 0.01 and z 0 to 0.01; b covers x 0 to 0.02 and z 0.005 to 0.015. The
  // top of a at z = 0.01 therefore passes through b halfway up.
  const int b = Block(0.02, 0.02, 0.01, 0.01, 0, 0.005);
  const int top_a = TopFace(a);
  // The top face of a against the faces of b: b's x-low side crosses it along y at x = 0.
  int crossings = 0;
  for (int f : faces_of(b)) {
    int n = 0, positions = 0, curves = 0, intervals = 0, kinds = 0, ifail = 0;
    const int none = 0;
    KI_infafa(&top_a, &f, &none, nullptr, nullptr, &n, &positions, &curves, &intervals, &kinds, &ifail);
    ASSERT_EQ(ifail, 0);
    // A face that does not cross is left here, so the option checks below run just for faces known
    // to cross without a box.
    if (n == 0) continue;
    crossings += n;
    // Positions are stored as three reals a point, so entry 2 is the z of the first point, which
    // must lie in a's top plane.
    const std::vector<double> p = Reals(positions);
    EXPECT_NEAR(p[2], 0.01, 1e-9);
    // The curves are entities of their own, so their tags are read and deleted before the list
    // that names them goes. An entry of 0 names no curve and is passed over.
    for (int c : Tags(curves)) {
      if (c != 0) QW_ENTITY_delete(1, &c);
    }
    for (int list : {positions, curves, intervals, kinds}) QW_ENTITY_delete(1, &list);
    // A box away from the crossing keeps nothing.
    const int box = RealList({0.5, 0.5, 0.5, 0.6, 0.6, 0.6});
    // An option is a pair: the token says which kind it is, and the matching entry of the data
    // array is the tag of a list, here the low corner and then the high corner of the box.
    const int token = KI_INT_box_c, one = 1;
    KI_infafa(&top_a, &f, &one, &token, &box, &n, &positions, &curves, &intervals, &kinds, &ifail);
    EXPECT_EQ(n, 0);
    // The variable still held the tag of the list deleted above, so a 0 here shows that the call
    // cleared it and made no new list.
    EXPECT_EQ(positions, 0);
    // Another option token is refused.
    const int wrong = 16102;
    KI_infafa(&top_a, &f, &one, &wrong, &box, &n, &positions, &curves, &intervals, &kinds, &ifail);
    EXPECT_EQ(ifail, QW_ERROR_bad_option);
    QW_ENTITY_delete(1, &box);
  }
  // A lower bound is enough: b's y sides lie in the same planes as a's, so contacts along an edge
  // may count besides the crossing at x = 0.
  EXPECT_GE(crossings, 1);
}

TEST_F(IntersectionsTest, ACurveMeetsASurfaceBetweenItsBounds) {
  const int body = Block(0.02, 0.02, 0.01);
  const int top = TopFace(body);
  int surf = 0, reversed = 0, ifail = 0;
  // The intersection is asked of the surface under the face, not of the face, so the face's edges
  // play no part in it.
  KI_idsoff(&top, &surf, &reversed, &ifail);
  const double p[3] = {0.001, 0.002, -1}, d[3] = {0, 0, 1};
  int line = 0;
  crlicu(p, d, &line, &ifail);
  struct Case {
    double from, to;
    int expected;
  };
  for (const Case c : {Case{-1, 1, 1}, Case{-1, -0.5, 0}}) {
    // The bounds are two points on the line, not parameters. From z = -1 to 1 the line passes 0.01
    // and meets the plane once; from -1 to -0.5 it stops short.
    const double bounds[6] = {p[0], p[1], c.from, p[0], p[1], c.to};
    int n = 0, positions = 0, tc = 0, uv = 0, kinds = 0;
    KI_incusu(&line, bounds, &surf, nullptr, &n, &positions, &tc, &uv, &kinds, &ifail);
    ASSERT_EQ(ifail, 0);
    EXPECT_EQ(n, c.expected);
    if (n == 1) {
      EXPECT_NEAR(Reals(positions)[2], 0.01, 1e-12);
      // The line starts at z = -1 with a unit direction, so its parameter is z + 1 and the plane
      // at 0.01 is met at 1.01.
      EXPECT_NEAR(Reals(tc)[0], 1.01, 1e-9);
      EXPECT_EQ(Reals(uv).size(), 2u);
      for (int list : {positions, tc, uv, kinds}) QW_ENTITY_delete(1, &list);
    }
  }
  // The same through the function interface over an interval.
  QW_INTERVAL_s interval{{0.0, 2.0}};
  // Here the stretch is given in the line's parameter: 0 to 2 is z from -1 to 1, the same as the
  // first case above.
  int n = 0;
  QW_VECTOR_s* points = nullptr;
  double* tc = nullptr;
  double* uv = nullptr;
  ASSERT_EQ(QW_SURF_intersect_curve(surf, line, &interval, &n, &points, &tc, &uv), 0);
  ASSERT_EQ(n, 1);
  EXPECT_NEAR(points[0].coord[2], 0.01, 1e-12);
  // These results are plain arrays in kernel memory, so they are freed and not deleted as
  // entities.
  QW_MEMORY_free(points);
  QW_MEMORY_free(tc);
  QW_MEMORY_free(uv);
}

TEST_F(IntersectionsTest, ClosestPointsOfEntitiesAndListsUnderOptions) {
  const int body = Block(0.02, 0.02, 0.01);
  const int top = TopFace(body);
  const std::vector<int> edges = edges_of(body);
  const int list = TagList(edges);
  // The point is 0.0005 outside the top edge at x = 0.01 in both x and z, so the foot is (0.01, 0,
  // 0.01) and the distance sqrt(2) * 0.0005, about 0.00071.
  const double p[3] = {0.0105, 0, 0.0105};
  double distance = 0, at[3], params[2];
  int nearest = 0, ifail = 0;
  const int none = 0;
  KI_clpteo(&list, p, &none, nullptr, nullptr, &distance, &nearest, at, params, &ifail);
  ASSERT_EQ(ifail, 0);
  EXPECT_NEAR(at[0], 0.01, 1e-9);
  EXPECT_NEAR(at[2], 0.01, 1e-9);
  EXPECT_NEAR(distance, std::sqrt(2.0) * 0.0005, 1e-9);
  // The nearest edge is a member of the list.
  EXPECT_NE(std::find(edges.begin(), edges.end(), nearest), edges.end());
  // The top face is about 0.00071 away from the point, beyond this limit of 0.0001, so the search
  // must answer that nothing was found.
  const int limit = RealList({0.0001});
  const int token = KI_CLP_max_distance_c, one = 1;
  KI_clpteo(&top, p, &one, &token, &limit, &distance, &nearest, at, params, &ifail);
  EXPECT_EQ(ifail, KI_CLP_none_c);
  const int bad = 14799;
  KI_clpteo(&top, p, &one, &bad, &limit, &distance, &nearest, at, params, &ifail);
  EXPECT_EQ(ifail, QW_ERROR_bad_option);
}

TEST_F(IntersectionsTest, ContainmentAndExtremePointsOfABody) {
  const int body = Block(0.02, 0.01, 0.01);
  struct Case {
    double p[3];
    int expected;
  };
  // The cases differ just in x. The block ends at x = 0.01, so 0 is inside, 0.05 outside and 0.01
  // on the side face.
  for (const Case& c : {Case{{0, 0, 0.005}, KI_CONT_inside_c}, Case{{0.05, 0, 0.005}, KI_CONT_outside_c},
                        Case{{0.01, 0, 0.005}, KI_CONT_on_c}}) {
    int point = 0, ifail = 0, answer = 0;
    KI_crcapo(c.p, &point, &ifail);
    ASSERT_EQ(ifail, 0);
    KI_encont(&body, &point, &answer, &ifail);
    EXPECT_EQ(ifail, 0);
    EXPECT_EQ(answer, c.expected);
    QW_ENTITY_delete(1, &point);
  }
  // Along +x, then -y, then +z: the corner (0.01, -0.005, 0.01).
  const double directions[9] = {1, 0, 0, 0, -1, 0, 0, 0, 1};
  double point[3];
  int ifail = 0;
  // Later directions settle ties left by earlier ones: +x leaves the whole side at x = 0.01, -y
  // narrows it to the edge at y = -0.005, and +z picks that edge's upper end.
  KI_enexen(&body, directions, point, &ifail);
  ASSERT_EQ(ifail, 0);
  EXPECT_NEAR(point[0], 0.01, 1e-12);
  EXPECT_NEAR(point[1], -0.005, 1e-12);
  EXPECT_NEAR(point[2], 0.01, 1e-12);
}

TEST_F(IntersectionsTest, ASplitAnswersEveryPieceAsABody) {
  const int target = Block(0.03, 0.01, 0.01);
  // Two slabs across x cut the target into three pieces.
  const int slab_1 = Block(0.002, 0.05, 0.05, -0.005, 0, -0.01);
  // The target runs from x = -0.015 to 0.015. The slabs remove -0.006 to -0.004 and 0.004 to
  // 0.006, leaving pieces 0.009, 0.008 and 0.009 long. They overhang the target in y and z, so the
  // cuts go right through.
  const int slab_2 = Block(0.002, 0.05, 0.05, 0.005, 0, -0.01);
  const int targets = TagList({target}), tools = TagList({slab_1, slab_2});
  const int options[2] = {QW_boolean_subtract_c, KI_BOP_pieces_c}, two = 2;
  int n = 0, results = 0, ifail = 0;
  KI_bopbys(&targets, &tools, &two, options, &n, &results, &ifail);
  ASSERT_EQ(ifail, 0);
  ASSERT_EQ(n, 3);
  const std::vector<int> pieces = Tags(results);
  // The first piece keeps the target's tag, so a caller's reference to the target still names a
  // body after the split.
  EXPECT_EQ(pieces[0], target);
  for (int piece : pieces) {
    int type = 0;
    KI_enbyty(&piece, &type, &ifail);
    EXPECT_EQ(type, QW_BODY_type_solid_c);
    EXPECT_EQ(faces_of(piece).size(), 6u);
  }
  // Starting from true means the check passes just when the call reports that the tool was used up
  // by the boolean.
  QW_LOGICAL_t alive = QW_LOGICAL_true;
  QW_ENTITY_is(slab_1, &alive);
  EXPECT_EQ(alive, QW_LOGICAL_false);
  // A second target is refused.
  const int two_targets = TagList({pieces[1], pieces[2]}), tool = TagList({Block(0.001, 0.001, 0.001)});
  KI_bopbys(&two_targets, &tool, &two, options, &n, &results, &ifail);
  EXPECT_EQ(ifail, QW_ERROR_bad_value);
}

TEST_F(IntersectionsTest, GeometryChecksFindKinksAndCurvesTakeIntervals) {
  // A crease along u = 0.5: degree 1 in u with an interior knot of full multiplicity.
  std::vector<double> vertex;
  const double xz[3][2] = {{0, 0}, {0.01, 0}, {0.02, 0.01}};
  for (int i = 0; i < 3; ++i) {
    // The poles of one u row, both v values, are stored together before the next u row begins.
    for (int j = 0; j < 2; ++j) vertex.insert(vertex.end(), {xz[i][0], 0.01 * j, xz[i][1]});
  }
  // Multiplicities must add up to poles + degree + 1: 2 + 1 + 2 = 5 for three poles in u, and 2 +
  // 2 = 4 for two in v.
  std::vector<int> um = {2, 1, 2}, vm = {2, 2};
  std::vector<double> uk = {0, 0.5, 1}, vk = {0, 1};
  QW_BSURF_sf_s sf;
  sf.u_degree = sf.v_degree = 1;
  sf.n_u_vertices = 3;
  sf.n_v_vertices = 2;
  // The form holds pointers into the vectors, so these must stay alive and unresized until the
  // surface is created.
  sf.vertex = vertex.data();
  sf.n_u_knots = 3;
  sf.n_v_knots = 2;
  sf.u_knot_mult = um.data();
  sf.v_knot_mult = vm.data();
  sf.u_knot = uk.data();
  sf.v_knot = vk.data();
  int surf = 0;
  ASSERT_EQ(QW_BSURF_create(&sf, &surf), 0);
  const QW_GEOM_check_o_s options;
  int n = 0;
  QW_check_fault_s* faults = nullptr;
  ASSERT_EQ(QW_GEOM_check(surf, &options, &n, &faults), 0);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(faults[0].state, QW_GEOM_fault_kink_c);
  // The middle row of poles sits on the knot at u = 0.5, where the flat half turns into the rising
  // one, so the kink is reported at x = 0.01.
  EXPECT_NEAR(faults[0].point.coord[0], 0.01, 1e-9);
  QW_MEMORY_free(faults);

  QW_LINE_sf_s line_sf{{{0, 0, 0}}, {{1, 0, 0}}};
  int line = 0;
  ASSERT_EQ(QW_LINE_create(&line_sf, &line), 0);
  QW_INTERVAL_s interval{{-2, 3}};
  ASSERT_EQ(QW_CURVE_set_interval(line, &interval), 0);
  QW_INTERVAL_s back{};
  ASSERT_EQ(QW_CURVE_ask_interval(line, &back), 0);
  EXPECT_EQ(back.value[0], -2);
  EXPECT_EQ(back.value[1], 3);
  QW_INTERVAL_s empty{{1, 1}};
  KI_disable_qw_error_handler();
  // An interval from 1 to 1 has no length and is refused.
  EXPECT_EQ(QW_CURVE_set_interval(line, &empty), QW_ERROR_bad_value);
}

}  // namespace
