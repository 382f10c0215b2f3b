// Bodies: primitives of known measure, booleans and transforms keeping tags, topology
// navigation, classes, checks, copies, partitions and marks.
#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

#include "memory_frustrum.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The tolerance scales with the expected value, so 0.006 at the default rel allows an error of
// about 6e-12. The added 1e-15 keeps the tolerance above zero when the expected value is 0.
void expect_near_rel(double actual, double expected, double rel = 1e-9) {
  EXPECT_NEAR(actual, expected, std::fabs(expected) * rel + 1e-15);
}

// Corners come as minimum x, y, z in coord[0..2] and maximum x, y, z in coord[3..5]. A failure is
// recorded with EXPECT because the fatal ASSERT macros need a function returning void; the caller
// then goes on with whatever the box holds.
QW_BOX_s box_of(int topol) {
  QW_BOX_s box{};
  EXPECT_EQ(QW_TOPOL_find_box(topol, &box), 0);
  return box;
}

// The return code is ignored on purpose of the initial 0: if the call writes nothing, the tag
// counts as not alive.
bool alive(int tag) {
  QW_LOGICAL_t is = 0;
  QW_ENTITY_is(tag, &is);
  return is != 0;
}

// Meant for tags that must exist, since a refused call fails the test here. To probe a tag that
// may be gone, use alive instead.
int class_of(int tag) {
  int cls = 0;
  EXPECT_EQ(QW_ENTITY_ask_class(tag, &cls), 0);
  return cls;
}

// One row of the table below. make is a plain function pointer, so it accepts only lambdas without
// captures; that is why the rows repeat their dimensions as literals instead of using the local
// constants.
struct Primitive {
  const char* name;
  int (*make)();
  double volume, area;
  int faces, edges, vertices;
  QW_BOX_s box;
};

TEST_F(KernelTest, PrimitivesHaveTheirMeasuresBoxesAndTopology) {
  // These must match the literals in the lambdas: r and h belong to the cylinder, s is the
  // sphere's radius.
  const double r = 0.05, h = 0.2, s = 0.1;
  // A block is centred in x and y but stands on its z: sizes 0.1, 0.2, 0.3 at (1, 2, 3) give x
  // 0.95 to 1.05, y 1.9 to 2.1 and z 3.0 to 3.3. The cylinder's three edges are its two circles
  // and the seam along its wall.
  const Primitive cases[] = {
      {"block",
       [] { return block(0.1, 0.2, 0.3, 1.0, 2.0, 3.0); },
       0.006,
       2 * (0.02 + 0.03 + 0.06),
       6,
       12,
       8,
       {{0.95, 1.9, 3.0, 1.05, 2.1, 3.3}}},
      {"cylinder",
       [] { return cylinder(0.05, 0.2); },
       kPi * r * r * h,
       2 * kPi * r * r + 2 * kPi * r * h,
       3,
       3,
       2,
       {{-r, -r, 0, r, r, h}}},
      {"sphere",
       [] { return sphere(0.1, 0.1); },
       4.0 / 3.0 * kPi * s * s * s,
       4 * kPi * s * s,
       1,
       1,
       2,
       {{0, -s, -s, 0.2, s, s}}},
  };
  for (const Primitive& c : cases) {
    SCOPED_TRACE(c.name);
    int body = c.make();
    int type = 0;
    ASSERT_EQ(QW_BODY_ask_type(body, &type), 0);
    EXPECT_EQ(type, QW_BODY_type_solid_c);
    // For a solid body, amount is the volume and periphery the surface area.
    QW_TOPOL_mass_props_s p = props(body);
    expect_near_rel(p.amount, c.volume);
    expect_near_rel(p.periphery, c.area);
    EXPECT_EQ(count(QW_BODY_ask_faces, body), c.faces);
    EXPECT_EQ(count(QW_BODY_ask_edges, body), c.edges);
    EXPECT_EQ(count(QW_BODY_ask_vertices, body), c.vertices);
    EXPECT_EQ(count(QW_BODY_ask_shells, body), 1);
    EXPECT_EQ(count(QW_BODY_ask_regions, body), 1);
    QW_BOX_s box = box_of(body);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(box.coord[i], c.box.coord[i], 1e-6) << i;
    QW_BODY_check_fault_s* faults = nullptr;
    // Starting at -1 makes the 0 expected below prove that the check wrote its count. With no
    // faults the array comes back null, so there is nothing to free.
    int n_faults = -1;
    ASSERT_EQ(QW_BODY_check(body, nullptr, &n_faults, &faults), 0);
    EXPECT_EQ(n_faults, 0);
    EXPECT_EQ(faults, nullptr);
  }
}

TEST_F(KernelTest, MassPropertiesOfABlockAboutItsCentre) {
  // The block stands on z = 0, so its centre lies at z = 0.15. Its offset of 1.0 in x tells
  // inertia about the centre from inertia about the origin, which would be larger by the mass
  // times 1.0 squared about y and z.
  int body = block(0.1, 0.2, 0.3, 1.0, 0.0, 0.0);
  QW_TOPOL_eval_mass_props_o_s options;
  options.density = 7800.0;
  QW_TOPOL_mass_props_s p{};
  ASSERT_EQ(QW_TOPOL_eval_mass_props(1, &body, 0.0, &options, &p), 0);
  // The mass is 46.8, so the inertia about x is 46.8 / 12 * (0.04 + 0.09) = 0.507. m_of_i holds a
  // 3 by 3 matrix in nine values: 0, 4 and 8 are the diagonal, and 1 is an off-diagonal entry that
  // vanishes by symmetry.
  double m = 0.006 * 7800.0;
  expect_near_rel(p.mass, m);
  expect_near_rel(p.c_of_g[0], 1.0);
  EXPECT_NEAR(p.c_of_g[1], 0.0, 1e-12);
  expect_near_rel(p.c_of_g[2], 0.15);
  expect_near_rel(p.m_of_i[0], m / 12 * (0.2 * 0.2 + 0.3 * 0.3));
  expect_near_rel(p.m_of_i[4], m / 12 * (0.1 * 0.1 + 0.3 * 0.3));
  expect_near_rel(p.m_of_i[8], m / 12 * (0.1 * 0.1 + 0.2 * 0.2));
  EXPECT_NEAR(p.m_of_i[1], 0.0, 1e-12);
  // A face gives its area and perimeter; an edge its length.
  std::vector<int> faces = list(QW_BODY_ask_faces, body);
  double area = 0;
  for (int f : faces) area += props(f).amount;
  expect_near_rel(area, 0.22);
  std::vector<int> edges = list(QW_BODY_ask_edges, body);
  // Twelve edges, four in each direction, add up to 4 * 0.6 = 2.4. An edge listed once per
  // adjoining face would double that sum.
  double length = 0;
  for (int e : edges) length += props(e).amount;
  expect_near_rel(length, 4 * (0.1 + 0.2 + 0.3));
  // A body's amount is a volume and a face's is an area, so one call refuses to take both.
  int mixed[2] = {body, faces[0]};
  EXPECT_EQ(QW_TOPOL_eval_mass_props(2, mixed, 0.0, nullptr, &p), QW_ERROR_bad_value);
}

// A small body near the edge of the size box has the mass, centre (moved by as much) and inertia
// about its centre of the same body at the origin: its integration must not lose its digits to its
// place (integrated about the origin, the inertia of a 10 mm body 670 m away keeps six digits).
TEST_F(KernelTest, MassPropertiesFarFromTheOriginKeepTheirDigits) {
  // Transforms the body in place and hands back the same tag, so that a body can be made and moved
  // in one expression.
  const auto moved = [](int body, const QW_TRANSF_sf_s& matrix) {
    int transf = 0;
    EXPECT_EQ(QW_TRANSF_create(&matrix, &transf), 0);
    EXPECT_EQ(QW_BODY_transform(body, transf), 0);
    return body;
  };
  // Unequal factors in y and z turn the sphere into an ellipsoid, which no longer fits a spherical
  // surface.
  const QW_TRANSF_sf_s scale{{{1, 0, 0, 0}, {0, 0.7, 0, 0}, {0, 0, 1.3, 0}, {0, 0, 0, 1}}};
  struct Case {
    const char* name;
    // A std::function rather than a plain pointer, because the ellipsoid's lambda captures moved
    // and scale by reference. Both must therefore outlive the table.
    std::function<int()> make;
  };
  const Case cases[] = {
      {"block", [] { return block(0.01, 0.02, 0.03); }},
      {"ellipsoid with B-spline faces", [&] { return moved(sphere(0.005), scale); }},
  };
  // The distance is the root of 450² + 400² + 300², about 673.
  const double shift[3] = {450, -400, 300};
  const QW_TRANSF_sf_s away{{{1, 0, 0, shift[0]}, {0, 1, 0, shift[1]}, {0, 0, 1, shift[2]}, {0, 0, 0, 1}}};
  QW_TOPOL_eval_mass_props_o_s options;
  options.density = 7800.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Two separate bodies from the same maker: one stays at the origin as the reference, the other
    // is moved in place.
    const int here = c.make();
    const int far = moved(c.make(), away);
    QW_TOPOL_mass_props_s near_props{}, far_props{};
    // Both evaluations use the same accuracy and density, so that a difference in the results
    // comes from the place alone.
    ASSERT_EQ(QW_TOPOL_eval_mass_props(1, &here, 0.99, &options, &near_props), 0);
    ASSERT_EQ(QW_TOPOL_eval_mass_props(1, &far, 0.99, &options, &far_props), 0);
    expect_near_rel(far_props.amount, near_props.amount, 1e-8);
    expect_near_rel(far_props.mass, near_props.mass, 1e-8);
    expect_near_rel(far_props.periphery, near_props.periphery, 1e-8);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(far_props.c_of_g[k] - shift[k], near_props.c_of_g[k], 1e-8) << k;
    // The inertia tolerance is taken from the largest entry, because entries that should be zero
    // have no useful relative error. For the block that entry is 0.0468 / 12 * 0.0013, about
    // 5.1e-6, so the tolerance is about 5e-13. About the distant origin the same entry would hold
    // 0.0468 * 250000 = 11700, which swamps it.
    double largest = 0.0;
    for (double v : near_props.m_of_i) largest = std::max(largest, std::fabs(v));
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(far_props.m_of_i[k], near_props.m_of_i[k], 1e-7 * largest) << k;
  }
}

TEST_F(KernelTest, BooleansKeepTheTargetAndConsumeTools) {
  struct Case {
    const char* name;
    int function;
    double expected;
  };
  const double a = 0.2, r = 0.05;
  // With a = 0.2 and r = 0.05, the part of the cylinder inside the block measures about 0.001571,
  // so subtracting leaves about 0.006429. Uniting adds just the 0.1 that sticks out of the top,
  // giving about 0.008785.
  const Case cases[] = {
      {"subtract", QW_boolean_subtract_c, a * a * a - kPi * r * r * a},
      {"unite", QW_boolean_unite_c, a * a * a + kPi * r * r * 0.1},
      {"intersect", QW_boolean_intersect_c, kPi * r * r * a},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int target = block(a, a, a);
    // For the union the tool runs from z = 0 to 0.3, its base level with the block's, so that it
    // sticks out at the top alone.
    int tool = cylinder(r, a + 0.1, 0, 0, -0.05 + (c.function == QW_boolean_unite_c ? 0.05 : 0.0));
    // Subtract and intersect use a tool from z = -0.1 to 0.3 instead. It passes clear through both
    // end faces, and the 0.2 inside the block is what the expected volumes count.
    if (c.function != QW_boolean_unite_c) {
      ASSERT_EQ(QW_ENTITY_delete(1, &tool), 0);
      tool = cylinder(r, a + 0.2, 0, 0, -0.1);
    }
    QW_BODY_boolean_o_s options;
    options.function = c.function;
    int n = 0;
    int* bodies = nullptr;
    ASSERT_EQ(QW_BODY_boolean(target, 1, &tool, &options, &n, &bodies), 0);
    ASSERT_EQ(n, 1);
    // The result is the target itself under its old tag. The returned array belongs to the caller
    // and is freed, while the body lives on.
    EXPECT_EQ(bodies[0], target);
    QW_MEMORY_free(bodies);
    EXPECT_FALSE(alive(tool));
    expect_near_rel(volume(target), c.expected, 1e-7);
    int n_faults = -1;
    ASSERT_EQ(QW_BODY_check(target, nullptr, &n_faults, nullptr), 0);
    EXPECT_EQ(n_faults, 0);
  }
}

TEST_F(KernelTest, BooleanKeepsTagsAndIdentifiersOfFacesItDoesNotTouch) {
  int target = block(0.2, 0.2, 0.2);
  // Tags and identifiers are recorded before the cut, at matching positions, so that ids[i] can be
  // compared for each face that survives.
  std::vector<int> before = list(QW_BODY_ask_faces, target);
  std::vector<int> ids;
  for (int f : before) {
    int id = 0;
    ASSERT_EQ(QW_ENTITY_ask_identifier(f, &id), 0);
    ids.push_back(id);
  }
  // The tool spans z = 0.15 to 0.25 and the block ends at 0.2, so the hole is 0.05 deep. Letting
  // the tool rise above the top face avoids coincident faces there.
  int hole = cylinder(0.02, 0.1, 0, 0, 0.15);  // a blind hole in the top face
  QW_BODY_boolean_o_s options;
  options.function = QW_boolean_subtract_c;
  ASSERT_EQ(QW_BODY_boolean(target, 1, &hole, &options, nullptr, nullptr), 0);
  std::vector<int> after = list(QW_BODY_ask_faces, target);
  EXPECT_EQ(after.size(), 8u);  // 6 faces, the hole's wall and its floor
  std::set<int> now(after.begin(), after.end());
  int kept = 0;
  for (size_t i = 0; i < before.size(); ++i) {
    // A face whose tag is gone is skipped here without failing; the count after the loop catches
    // it.
    if (!now.count(before[i])) continue;
    ++kept;
    int id = 0;
    ASSERT_EQ(QW_ENTITY_ask_identifier(before[i], &id), 0);
    EXPECT_EQ(id, ids[i]);
    int body = 0;
    ASSERT_EQ(QW_FACE_ask_body(before[i], &body), 0);
    EXPECT_EQ(body, target);
  }
  EXPECT_EQ(kept, 6) << "the top face is modified in place, the others untouched";
  int holed_faces = 0;
  for (int f : after) {
    std::vector<int> loops = list(QW_FACE_ask_loops, f);
    if (loops.size() != 2) continue;
    ++holed_faces;
    // A multiset compares the loop types whatever their order and keeps duplicates, so two outer
    // loops would not pass for an outer loop and a hole.
    std::multiset<int> types;
    for (int l : loops) {
      int type = 0;
      ASSERT_EQ(QW_LOOP_ask_type(l, &type), 0);
      types.insert(type);
    }
    EXPECT_EQ(types, (std::multiset<int>{QW_LOOP_type_hole_c, QW_LOOP_type_outer_c}));
  }
  EXPECT_EQ(holed_faces, 1);
  std::set<int> all_ids;
  for (int f : after) {
    int id = 0;
    ASSERT_EQ(QW_ENTITY_ask_identifier(f, &id), 0);
    // insert answers false in second when the identifier is already there, which would mean a new
    // wall or floor face shares one with an old face.
    EXPECT_TRUE(all_ids.insert(id).second) << "identifiers stay unique";
  }
}

TEST_F(KernelTest, BooleanWithoutResultChangesNothing) {
  int target = block(0.1, 0.1, 0.1);
  // The tool covers x = 0.45 to 0.55 and the target -0.05 to 0.05, so their intersection is empty.
  int tool = block(0.1, 0.1, 0.1, 0.5);
  QW_BODY_boolean_o_s options;
  options.function = QW_boolean_intersect_c;
  EXPECT_EQ(QW_BODY_boolean(target, 1, &tool, &options, nullptr, nullptr), QW_ERROR_boolean_empty);
  // A refused boolean leaves its tool alive, unlike a successful one, which consumes it. The same
  // tool could be used again.
  EXPECT_TRUE(alive(tool));
  expect_near_rel(volume(target), 0.001);
  // A target cannot be its own tool, since it would have to be both kept and consumed.
  EXPECT_EQ(QW_BODY_boolean(target, 1, &target, &options, nullptr, nullptr), QW_ERROR_bad_value);
  int other_partition = 0, moved = block(0.1, 0.1, 0.1);
  ASSERT_EQ(QW_PARTITION_create(&other_partition), 0);
  ASSERT_EQ(QW_BODY_change_partition(moved, other_partition), 0);
  EXPECT_EQ(QW_BODY_boolean(target, 1, &moved, nullptr, nullptr, nullptr), QW_ERROR_not_in_same_partition);
}

TEST_F(KernelTest, TransformsMoveBodiesAndKeepEveryTag) {
  int body = block(0.1, 0.1, 0.1);
  std::vector<int> faces = list(QW_BODY_ask_faces, body), edges = list(QW_BODY_ask_edges, body);
  QW_VECTOR_s shift{{0.5, 0, 0}};
  int translate = 0;
  ASSERT_EQ(QW_TRANSF_create_translation(&shift, &translate), 0);
  EXPECT_EQ(class_of(translate), QW_CLASS_transf);
  ASSERT_EQ(QW_BODY_transform(body, translate), 0);
  // Comparing the whole lists requires the same tags in the same order, not merely as many faces.
  EXPECT_EQ(list(QW_BODY_ask_faces, body), faces);
  EXPECT_EQ(list(QW_BODY_ask_edges, body), edges);
  QW_BOX_s box = box_of(body);
  EXPECT_NEAR(box.coord[0], 0.45, 1e-9);
  EXPECT_NEAR(box.coord[3], 0.55, 1e-9);

  QW_VECTOR_s origin{{0, 0, 0}}, z{{0, 0, 1}};
  int rotate = 0;
  // A quarter turn about z through the origin carries the centre from (0.5, 0) to (0, 0.5). The
  // lowest y is then 0.45 and the lowest x -0.05.
  ASSERT_EQ(QW_TRANSF_create_rotation(&origin, &z, kPi / 2, &rotate), 0);
  ASSERT_EQ(QW_BODY_transform(body, rotate), 0);
  box = box_of(body);
  EXPECT_NEAR(box.coord[1], 0.45, 1e-9);
  EXPECT_NEAR(box.coord[0], -0.05, 1e-9);

  int scale = 0;
  // Doubling every length multiplies the volume by 8, from 0.001 to 0.008.
  ASSERT_EQ(QW_TRANSF_create_equal_scale(&origin, 2.0, &scale), 0);
  ASSERT_EQ(QW_BODY_transform(body, scale), 0);
  expect_near_rel(volume(body), 0.008);
  EXPECT_EQ(list(QW_BODY_ask_faces, body), faces);

  QW_TRANSF_sf_s matrix{};
  ASSERT_EQ(QW_TRANSF_ask(translate, &matrix), 0);
  // The translation sits in the last column of the matrix. It is compared exactly because 0.5 has
  // an exact binary value and nothing is computed with it.
  EXPECT_EQ(matrix.matrix[0][3], 0.5);
  // A stretch along x is no rigid motion; it still keeps the tags.
  QW_TRANSF_sf_s stretch{{{3, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  // The stretch triples x, so the volume goes from 0.001 to 0.003 and the largest x from 0.05 to
  // 0.15.
  int stretched = 0, small = block(0.1, 0.1, 0.1);
  std::vector<int> small_faces = list(QW_BODY_ask_faces, small);
  ASSERT_EQ(QW_TRANSF_create(&stretch, &stretched), 0);
  ASSERT_EQ(QW_BODY_transform(small, stretched), 0);
  expect_near_rel(volume(small), 0.003, 1e-7);
  EXPECT_EQ(list(QW_BODY_ask_faces, small), small_faces);
  EXPECT_NEAR(box_of(small).coord[3], 0.15, 1e-6);
  // An all-zero matrix has no inverse and is refused when the transform is created, before any
  // body is involved.
  QW_TRANSF_sf_s singular{};
  int bad = 0;
  EXPECT_EQ(QW_TRANSF_create(&singular, &bad), QW_ERROR_bad_value);
  // Creating this transform succeeds; it is applying it that fails, because the move would carry
  // the body out of the size box.
  QW_VECTOR_s far{{1000, 0, 0}};
  int away = 0;
  ASSERT_EQ(QW_TRANSF_create_translation(&far, &away), 0);
  EXPECT_EQ(QW_BODY_transform(body, away), QW_ERROR_size_box);
  int doomed[3] = {translate, rotate, scale};
  EXPECT_EQ(QW_ENTITY_delete(3, doomed), 0);
  EXPECT_FALSE(alive(rotate));
}

TEST_F(KernelTest, TagsAreNeverReusedAndTopologyCannotBeDeletedAlone) {
  int first = block(0.1, 0.1, 0.1);
  std::vector<int> faces = list(QW_BODY_ask_faces, first);
  // The highest face tag must be read while the body exists, as the later comparison needs it
  // after the deletion.
  int highest = *std::max_element(faces.begin(), faces.end());
  EXPECT_EQ(QW_ENTITY_delete(1, &faces[0]), QW_ERROR_wrong_class);
  // The good tag comes first, so a call that deleted as it went would already have removed the
  // body before meeting the bad one. Tags must all be validated before the first deletion.
  int pair[2] = {first, 424242};
  EXPECT_EQ(QW_ENTITY_delete(2, pair), QW_ERROR_not_an_entity);
  EXPECT_TRUE(alive(first)) << "nothing is deleted when one tag is refused";
  ASSERT_EQ(QW_ENTITY_delete(1, &first), 0);
  EXPECT_FALSE(alive(first));
  EXPECT_FALSE(alive(faces[0]));
  int second = block(0.1, 0.1, 0.1);
  EXPECT_GT(second, highest);
  for (int f : list(QW_BODY_ask_faces, second)) EXPECT_GT(f, highest);
  int cls = 0;
  EXPECT_EQ(QW_ENTITY_ask_class(0, &cls), QW_ERROR_not_an_entity);
}

TEST_F(KernelTest, TopologyNavigatesConsistently) {
  int body = block(0.1, 0.2, 0.3);
  for (int edge : list(QW_BODY_ask_edges, body)) {
    // A fin is one use of an edge by a loop. On a solid block each edge has two, one from either
    // adjoining face, running in opposite directions.
    std::vector<int> fins = list(QW_EDGE_ask_fins, edge);
    ASSERT_EQ(fins.size(), 2u);
    QW_LOGICAL_t p0 = 0, p1 = 0;
    QW_FIN_is_positive(fins[0], &p0);
    QW_FIN_is_positive(fins[1], &p1);
    EXPECT_NE(p0, p1) << "a manifold edge is used once in each direction";
    EXPECT_EQ(list(QW_EDGE_ask_faces, edge).size(), 2u);
    int next = 0;
    ASSERT_EQ(QW_FIN_ask_next_of_edge(fins[0], &next), 0);
    EXPECT_EQ(next, fins[1]);
    int vertices[2] = {0, 0};
    ASSERT_EQ(QW_EDGE_ask_vertices(edge, vertices), 0);
    EXPECT_NE(vertices[0], vertices[1]);
    EXPECT_EQ(class_of(vertices[0]), QW_CLASS_vertex);
  }
  for (int face : list(QW_BODY_ask_faces, body)) {
    std::vector<int> loops = list(QW_FACE_ask_loops, face);
    ASSERT_EQ(loops.size(), 1u);
    int type = 0;
    ASSERT_EQ(QW_LOOP_ask_type(loops[0], &type), 0);
    EXPECT_EQ(type, QW_LOOP_type_outer_c);
    std::vector<int> fins = list(QW_LOOP_ask_fins, loops[0]);
    ASSERT_EQ(fins.size(), 4u);
    // Walks the loop by its next links, checking the owners on the way. Four steps must end at the
    // first fin again, so a broken or shorter cycle is caught after the loop.
    int fin = fins[0];
    for (int i = 0; i < 4; ++i) {
      int loop = 0, owner = 0;
      ASSERT_EQ(QW_FIN_ask_loop(fin, &loop), 0);
      ASSERT_EQ(QW_FIN_ask_face(fin, &owner), 0);
      EXPECT_EQ(loop, loops[0]);
      EXPECT_EQ(owner, face);
      ASSERT_EQ(QW_FIN_ask_next_in_loop(fin, &fin), 0);
    }
    EXPECT_EQ(fin, fins[0]);
    // Of a block's five other faces, the opposite one shares no edge and is not counted.
    EXPECT_EQ(list(QW_FACE_ask_faces_adjacent, face).size(), 4u);
    EXPECT_EQ(list(QW_FACE_ask_vertices, face).size(), 4u);
  }
  for (int vertex : list(QW_BODY_ask_vertices, body)) {
    EXPECT_EQ(list(QW_VERTEX_ask_edges, vertex).size(), 3u);
    EXPECT_EQ(list(QW_VERTEX_ask_faces, vertex).size(), 3u);
  }
  int shell = list(QW_BODY_ask_shells, body)[0], region = 0;
  ASSERT_EQ(QW_SHELL_ask_region(shell, &region), 0);
  // The region must list the very shell it was reached from, which ties the links up and down
  // together.
  EXPECT_EQ(list(QW_REGION_ask_shells, region), std::vector<int>{shell});
  EXPECT_EQ(list(QW_SHELL_ask_faces, shell).size(), 6u);
}

TEST_F(KernelTest, ClassesOfEntitiesAndTheirGeometry) {
  int body = block(0.1, 0.1, 0.1), cyl = cylinder(0.05, 0.1);
  int face = list(QW_BODY_ask_faces, body)[0], edge = list(QW_BODY_ask_edges, body)[0];
  int vertex = list(QW_BODY_ask_vertices, body)[0];
  EXPECT_EQ(class_of(body), QW_CLASS_body);
  EXPECT_EQ(class_of(face), QW_CLASS_face);
  EXPECT_EQ(class_of(edge), QW_CLASS_edge);
  EXPECT_EQ(class_of(vertex), QW_CLASS_vertex);
  EXPECT_EQ(class_of(list(QW_BODY_ask_loops, body)[0]), QW_CLASS_loop);
  EXPECT_EQ(class_of(list(QW_BODY_ask_fins, body)[0]), QW_CLASS_fin);
  EXPECT_EQ(class_of(list(QW_BODY_ask_shells, body)[0]), QW_CLASS_shell);
  EXPECT_EQ(class_of(list(QW_BODY_ask_regions, body)[0]), QW_CLASS_region);
  int surf = 0, again = 0, curve = 0, point = 0;
  ASSERT_EQ(QW_FACE_ask_surf(face, &surf), 0);
  // Asked twice because a surface handed out under a fresh tag each time would make tags useless
  // as keys.
  ASSERT_EQ(QW_FACE_ask_surf(face, &again), 0);
  EXPECT_EQ(surf, again) << "a face keeps its surface tag";
  EXPECT_EQ(class_of(surf), QW_CLASS_plane);
  ASSERT_EQ(QW_EDGE_ask_curve(edge, &curve), 0);
  EXPECT_EQ(class_of(curve), QW_CLASS_line);
  ASSERT_EQ(QW_VERTEX_ask_point(vertex, &point), 0);
  EXPECT_EQ(class_of(point), QW_CLASS_point);
  std::multiset<int> surfaces, curves;
  for (int f : list(QW_BODY_ask_faces, cyl)) {
    ASSERT_EQ(QW_FACE_ask_surf(f, &surf), 0);
    surfaces.insert(class_of(surf));
  }
  for (int e : list(QW_BODY_ask_edges, cyl)) {
    ASSERT_EQ(QW_EDGE_ask_curve(e, &curve), 0);
    curves.insert(class_of(curve));
  }
  EXPECT_EQ(surfaces, (std::multiset<int>{QW_CLASS_plane, QW_CLASS_plane, QW_CLASS_cyl}));
  EXPECT_EQ(curves, (std::multiset<int>{QW_CLASS_circle, QW_CLASS_circle, QW_CLASS_line}));  // the seam
  QW_LOGICAL_t sub = 0;
  QW_CLASS_is_subclass(QW_CLASS_plane, QW_CLASS_surf, &sub);
  EXPECT_TRUE(sub);
  QW_CLASS_is_subclass(QW_CLASS_plane, QW_CLASS_curve, &sub);
  EXPECT_FALSE(sub);
  // Deleting the body takes its geometry along.
  ASSERT_EQ(QW_ENTITY_delete(1, &body), 0);
  // The point was reached through a vertex of the deleted body, so its tag must die with that
  // body.
  EXPECT_FALSE(alive(point));
}

TEST_F(KernelTest, StandardFormsAndEdgeTypes) {
  int cyl = cylinder(0.05, 0.2, 0.1, 0, 0);
  int circles = 0, seams = 0;
  for (int e : list(QW_BODY_ask_edges, cyl)) {
    QW_EDGE_type_s type{};
    ASSERT_EQ(QW_EDGE_ask_type(e, &type), 0);
    EXPECT_EQ(type.faces, QW_EDGE_type_normal_c);
    int curve = 0;
    ASSERT_EQ(QW_EDGE_ask_curve(e, &curve), 0);
    if (class_of(curve) == QW_CLASS_circle) {
      ++circles;
      // A full circle closes on itself, whereas the seam runs between two distinct ends.
      EXPECT_EQ(type.ends, QW_EDGE_type_closed_c);
      QW_CIRCLE_sf_s c{};
      ASSERT_EQ(QW_CIRCLE_ask(curve, &c), 0);
      EXPECT_NEAR(c.radius, 0.05, 1e-12);
      EXPECT_NEAR(c.basis_set.location.coord[0], 0.1, 1e-12);
      // The class has to be asked first: reading a circle as a line is refused rather than
      // converted.
      QW_LINE_sf_s wrong{};
      EXPECT_EQ(QW_LINE_ask(curve, &wrong), QW_ERROR_wrong_class);
    } else {
      ++seams;
      EXPECT_EQ(type.ends, QW_EDGE_type_open_c);
      EXPECT_EQ(list(QW_EDGE_ask_fins, e).size(), 2u) << "a seam is used twice by one face";
      EXPECT_EQ(list(QW_EDGE_ask_faces, e).size(), 1u);
      QW_LINE_sf_s l{};
      ASSERT_EQ(QW_LINE_ask(curve, &l), 0);
      EXPECT_NEAR(std::fabs(l.direction.coord[2]), 1.0, 1e-12);
    }
  }
  EXPECT_EQ(circles, 2);
  EXPECT_EQ(seams, 1);
  for (int f : list(QW_BODY_ask_faces, cyl)) {
    int surf = 0;
    QW_LOGICAL_t same = 0;
    ASSERT_EQ(QW_FACE_ask_oriented_surf(f, &surf, &same), 0);
    // The two flat caps are passed over; the checks below apply to the wall.
    if (class_of(surf) != QW_CLASS_cyl) continue;
    QW_CYL_sf_s c{};
    ASSERT_EQ(QW_CYL_ask(surf, &c), 0);
    EXPECT_NEAR(c.radius, 0.05, 1e-12);
    EXPECT_NEAR(c.basis_set.axis.coord[2], 1.0, 1e-12);
    // The order is lowest u, highest u, lowest v, highest v. On a cylinder u is the angle, here a
    // full turn, and v the length along the axis, here the height 0.2.
    double uv[4];
    ASSERT_EQ(QW_FACE_find_uvbox(f, uv), 0);
    EXPECT_NEAR(uv[1] - uv[0], 2 * kPi, 1e-9);
    EXPECT_NEAR(uv[3] - uv[2], 0.2, 1e-9);
    // The first vector is the point itself. At angle 0 it lies one radius from the axis in x, so
    // 0.1 + 0.05 = 0.15.
    QW_VECTOR_s at[3];
    ASSERT_EQ(QW_SURF_eval(surf, 0.0, 0.1, at), 0);
    EXPECT_NEAR(at[0].coord[0], 0.15, 1e-12);
  }
  int ball = sphere(0.1);
  int surf = 0;
  ASSERT_EQ(QW_FACE_ask_surf(list(QW_BODY_ask_faces, ball)[0], &surf), 0);
  QW_SPHERE_sf_s s{};
  ASSERT_EQ(QW_SPHERE_ask(surf, &s), 0);
  EXPECT_NEAR(s.radius, 0.1, 1e-12);
}

TEST_F(KernelTest, CheckReportsDuplicateIdentifiersUpToItsLimitAndRectifyRepairsThem) {
  int body = block(0.1, 0.1, 0.1);
  std::vector<int> faces = list(QW_BODY_ask_faces, body);
  int id0 = 0;
  ASSERT_EQ(QW_ENTITY_ask_identifier(faces[0], &id0), 0);
  // Gives three faces the same identifier. The check treats the first holder as rightful, so three
  // equal identifiers make two faults, reported in face order.
  ASSERT_EQ(QW_ENTITY__set_identifier(faces[1], id0), 0);
  ASSERT_EQ(QW_ENTITY__set_identifier(faces[2], id0), 0);
  int n_faults = 0;
  QW_BODY_check_fault_s* faults = nullptr;
  ASSERT_EQ(QW_BODY_check(body, nullptr, &n_faults, &faults), 0);
  ASSERT_EQ(n_faults, 2);
  EXPECT_EQ(faults[0].state, QW_CHECK_bad_identifiers_c);
  EXPECT_EQ(faults[0].entity, faces[1]);
  EXPECT_EQ(faults[1].entity, faces[2]);
  QW_MEMORY_free(faults);
  // A limit keeps the first faults found; an option record of another version is refused.
  QW_BODY_check_o_s limited;
  // With a limit the count returned is the number of faults kept, 1 here, and not the number
  // present.
  limited.max_faults = 1;
  ASSERT_EQ(QW_BODY_check(body, &limited, &n_faults, &faults), 0);
  ASSERT_EQ(n_faults, 1);
  EXPECT_EQ(faults[0].entity, faces[1]);
  QW_MEMORY_free(faults);
  QW_BODY_check_o_s old_version;
  old_version.o_t_version = 4;
  EXPECT_EQ(QW_BODY_check(body, &old_version, &n_faults, nullptr), QW_ERROR_bad_option);
  int n = 0;
  int *changed = nullptr, *old_ids = nullptr;
  // changed and old_ids run in parallel: old_ids[i] is what changed[i] carried before. faces[0]
  // keeps its identifier and is not listed. Both arrays are the caller's to free.
  ASSERT_EQ(QW_PART_rectify_identifiers(body, &n, &changed, &old_ids), 0);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(changed[0], faces[1]);
  EXPECT_EQ(changed[1], faces[2]);
  EXPECT_EQ(old_ids[0], id0);
  QW_MEMORY_free(changed);
  QW_MEMORY_free(old_ids);
  ASSERT_EQ(QW_BODY_check(body, nullptr, &n_faults, nullptr), 0);
  EXPECT_EQ(n_faults, 0);
  // A second run finds nothing to repair, and null may be passed for the arrays that are not
  // wanted.
  ASSERT_EQ(QW_PART_rectify_identifiers(body, &n, nullptr, nullptr), 0);
  EXPECT_EQ(n, 0);
}

TEST_F(KernelTest, CopiesKeepIdentifiersAndGetNewTags) {
  int body = cylinder(0.05, 0.1);
  int copy = 0;
  ASSERT_EQ(QW_ENTITY_copy(body, &copy), 0);
  EXPECT_NE(copy, body);
  expect_near_rel(volume(copy), volume(body));
  std::vector<int> a = list(QW_BODY_ask_edges, body), b = list(QW_BODY_ask_edges, copy);
  ASSERT_EQ(a.size(), b.size());
  // Relies on the copy listing its edges in the same order as the original, so that equal
  // positions are corresponding edges with equal identifiers.
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_NE(a[i], b[i]);
    int ia = 0, ib = 0;
    QW_ENTITY_ask_identifier(a[i], &ia);
    QW_ENTITY_ask_identifier(b[i], &ib);
    EXPECT_EQ(ia, ib);
  }
  int pa = 0, pb = 0;
  QW_ENTITY_ask_partition(body, &pa);
  QW_ENTITY_ask_partition(copy, &pb);
  EXPECT_EQ(pa, pb);
}

TEST_F(KernelTest, PartitionMarksRestoreBodies) {
  int partition = 0;
  ASSERT_EQ(QW_SESSION_ask_curr_partition(&partition), 0);
  int kept = block(0.1, 0.1, 0.1);
  std::vector<int> faces = list(QW_BODY_ask_faces, kept);
  int mark = 0;
  ASSERT_EQ(QW_PARTITION_make_pmark(partition, &mark), 0);
  int pmark = 0;
  QW_LOGICAL_t at_mark = 0;
  ASSERT_EQ(QW_PARTITION_ask_pmark(partition, &pmark, &at_mark), 0);
  EXPECT_EQ(pmark, mark);
  // at_mark is true while the partition has not changed since the mark; making and moving bodies
  // below turns it false.
  EXPECT_TRUE(at_mark);

  int made = cylinder(0.01, 0.1, 0.3);
  QW_VECTOR_s shift{{0, 0.2, 0}};
  int t = 0;
  ASSERT_EQ(QW_TRANSF_create_translation(&shift, &t), 0);
  ASSERT_EQ(QW_BODY_transform(kept, t), 0);
  ASSERT_EQ(QW_PARTITION_ask_pmark(partition, &pmark, &at_mark), 0);
  EXPECT_FALSE(at_mark);
  int later = 0;
  // A second mark, taken after the changes and before the deletion, shows what becomes of later
  // marks when the partition rolls back past them.
  ASSERT_EQ(QW_PMARK_create(partition, &later), 0);
  ASSERT_EQ(QW_ENTITY_delete(1, &kept), 0);
  EXPECT_FALSE(alive(kept));

  // One step back undoes three kinds of change: the deleted body returns, the moved one is back in
  // place, and the one made since is gone.
  ASSERT_EQ(QW_PMARK_goto(mark), 0);
  EXPECT_TRUE(alive(kept));
  EXPECT_FALSE(alive(made));
  EXPECT_EQ(list(QW_BODY_ask_faces, kept), faces);
  // The block is centred on y = 0 with size 0.1, so -0.05 is its place at the mark; had the shift
  // of 0.2 survived, this would be 0.15.
  EXPECT_NEAR(box_of(kept).coord[1], -0.05, 1e-9) << "back where it was at the mark";
  EXPECT_EQ(list(QW_PARTITION_ask_bodies, partition), std::vector<int>{kept});
  ASSERT_EQ(QW_PARTITION_ask_pmark(partition, &pmark, &at_mark), 0);
  EXPECT_TRUE(at_mark);
  EXPECT_FALSE(alive(later)) << "without roll forward later marks go";
  EXPECT_EQ(QW_PMARK_goto(later), QW_ERROR_not_an_entity);
  int fresh = block(0.1, 0.1, 0.1);
  // Rolling back does not wind the tag counter back, so a stale tag held by a caller can never
  // come to name a new body.
  EXPECT_GT(fresh, made) << "the rolled-back body's tag is not given again";
}

TEST_F(KernelTest, SessionMarksRestorePartitions) {
  int body = block(0.1, 0.1, 0.1);
  int mark = 0;
  ASSERT_EQ(QW_MARK_create(&mark), 0);
  int partition = 0;
  // The partition is created after the mark, so going back must remove it and return the body to
  // the partition it came from.
  ASSERT_EQ(QW_PARTITION_create(&partition), 0);
  ASSERT_EQ(QW_BODY_change_partition(body, partition), 0);
  int current = 0;
  QW_SESSION_ask_curr_partition(&current);
  EXPECT_TRUE(list(QW_PARTITION_ask_bodies, current).empty());
  ASSERT_EQ(QW_MARK_goto(mark), 0);
  // Starts at 1 so that the false expected below has to come from the call.
  QW_LOGICAL_t is = 1;
  QW_PARTITION_is(partition, &is);
  EXPECT_FALSE(is);
  EXPECT_EQ(list(QW_PARTITION_ask_bodies, current), std::vector<int>{body});
  int in = 0;
  // Asks through a face, which shows that topology follows its body back to the partition.
  ASSERT_EQ(QW_ENTITY_ask_partition(list(QW_BODY_ask_faces, body)[0], &in), 0);
  EXPECT_EQ(in, current);
  EXPECT_EQ(QW_PARTITION_delete(current), QW_ERROR_partition_current);
  ASSERT_EQ(QW_MARK_delete(mark), 0);
}

TEST_F(KernelTest, PartitionCopyKeepsBodyOrder) {
  int current = 0;
  QW_SESSION_ask_curr_partition(&current);
  // The volumes differ, 0.001 for the block and about 0.000524 for the sphere, so a swapped order
  // in the copy would be noticed.
  int a = block(0.1, 0.1, 0.1), b = sphere(0.05, 0.3);
  int copy = 0;
  ASSERT_EQ(QW_PARTITION_copy(current, &copy), 0);
  std::vector<int> copied = list(QW_PARTITION_ask_bodies, copy);
  ASSERT_EQ(copied.size(), 2u);
  expect_near_rel(volume(copied[0]), volume(a));
  expect_near_rel(volume(copied[1]), volume(b));
  // Deleting a partition takes its bodies along, which leaves the two originals as the session's
  // only parts.
  ASSERT_EQ(QW_PARTITION_delete(copy), 0);
  EXPECT_FALSE(alive(copied[0]));
  int n = 0;
  ASSERT_EQ(QW_SESSION_ask_parts(&n, nullptr), 0);
  EXPECT_EQ(n, 2);
}

}  // namespace
