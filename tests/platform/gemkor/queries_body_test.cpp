// Kernel queries used by the body, face and edge queries: ray picks through placed bodies,
// containment clashes, sheet and wire bodies, legacy edge and surface descriptions, surface
// parameterisations, geometry transforms and point inversion; facetted copies of bodies.
#include <gemkor/qw_body.h>
#include <gemkor/qw_mass.h>
#include <gemkor/qw_query_body.h>
#include <gemkor/qw_geom_make.h>
#include <gemkor/qw_query_geom.h>
#include <gemkor/qw_query_ki.h>

#include <cmath>

#include "memory_frustrum.h"

namespace {

// Runs kernel queries on small blocks, cylinders and spheres and compares the answers with values
// worked out from their sizes. Both fixtures inherit a session that starts before each test and
// stops after it, so no tag is carried from one test to the next. Two calling styles are mixed:
// the QW functions return their code, while the KI routines take their arguments by pointer and
// report through a trailing ifail. Arrays handed back by the kernel are released by the test, and
// KI lists are entities that are deleted by tag.
constexpr double kPi = 3.14159265358979323846;

// Takes two steps, face to surface and then surface to class, because the class wanted is that of
// the geometry and not of the face entity.
int surf_class(int face) {
  int surf = 0, cls = 0;
  QW_FACE_ask_surf(face, &surf);
  QW_ENTITY_ask_class(surf, &cls);
  return cls;
}

// Returns the tag of a new transform entity, not a matrix. The check is EXPECT because ASSERT can
// only be used in functions returning void.
int translation(double x, double y, double z) {
  QW_VECTOR_s v{{x, y, z}};
  int t = 0;
  EXPECT_EQ(QW_TRANSF_create_translation(&v, &t), 0);
  return t;
}

class QueriesTest : public KernelTest {};

TEST_F(QueriesTest, PickFindsFacesAlongTheRayInPlacedBodiesNearestFirst) {
  const int a = block(0.1, 0.1, 0.1);  // z 0 .. 0.1
  const int b = block(0.1, 0.1, 0.1);  // placed 1 m up
  const int bodies[2] = {b, a};
  // The transforms run parallel to the bodies: b is lifted by 1 and the 0 entry leaves a where it
  // was built.
  const int transforms[2] = {translation(0, 0, 1.0), 0};
  QW_VECTOR_s origin{{0, 0, -1}}, direction{{0, 0, 1}};
  QW_BODY_pick_topols_o_s options;
  // Twelve is well above the four crossings expected, so the first pick is not cut short by the
  // limit.
  options.max_faces = 12;
  QW_BODY_pick_topols_r_s results;
  ASSERT_EQ(QW_BODY_pick_topols(2, bodies, transforms, &origin, &direction, &options, &results), 0);
  ASSERT_EQ(results.n_faces, 4);
  // The ray starts at z = -1, so a face at height z is met at distance z + 1. Block a gives 1.0
  // and 1.1, and b, lifted to 1 .. 1.1, gives 2.0 and 2.1. The index refers to the bodies array
  // {b, a}, which is why the nearer hits carry 1.
  const double expected[4] = {1.0, 1.1, 2.0, 2.1};
  const int index[4] = {1, 1, 0, 0};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(results.faces[i].distance, expected[i], 1e-9) << i;
    EXPECT_EQ(results.faces[i].index, index[i]) << i;
    EXPECT_NEAR(results.faces[i].position.coord[2], expected[i] - 1.0, 1e-9) << i;
  }
  int owner = 0;
  // The farthest hit belongs to b itself: the transform places the body for the pick only, and the
  // face returned is one of the original body.
  QW_FACE_ask_body(results.faces[3].face, &owner);
  EXPECT_EQ(owner, b);
  EXPECT_EQ(QW_BODY_pick_topols_r_f(&results), 0);
  // Freeing also clears the pointer in the results, and the same structure is then filled again by
  // the next pick.
  EXPECT_EQ(results.faces, nullptr);

  // With a limit of 1, n_faces is the number returned and not the four faces crossed.
  options.max_faces = 1;
  ASSERT_EQ(QW_BODY_pick_topols(2, bodies, transforms, &origin, &direction, &options, &results), 0);
  EXPECT_EQ(results.n_faces, 1);
  QW_BODY_pick_topols_r_f(&results);

  // Along x at z = -1 the ray runs below both blocks. A miss is a success with no faces, not an
  // error code.
  QW_VECTOR_s away{{1, 0, 0}};
  ASSERT_EQ(QW_BODY_pick_topols(2, bodies, transforms, &origin, &away, &options, &results), 0);
  EXPECT_EQ(results.n_faces, 0);
  QW_ENTITY_delete(1, &transforms[0]);
}

TEST_F(QueriesTest, ClashTellsContainmentFromInterferenceAndTouching) {
  const int big = block(1, 1, 1);
  // The big block fills z 0 .. 1. The tools fill 0.3 .. 0.5 (inside), 0.8 .. 1.2 (through the
  // top), -0.5 .. 1.5 (all round), 1.0 .. 1.2 (sharing the plane z = 1) and 2.0 .. 2.2 (clear of
  // it).
  struct Case {
    double size, z;
    int expected;  // -1: no clash
  } cases[] = {{0.2, 0.3, QW_CLASH_a_contains_b_c},
               {0.4, 0.8, QW_CLASH_interferes_c},
               {2.0, -0.5, QW_CLASH_b_contains_a_c},
               {0.2, 1.0, QW_CLASH_touches_c},
               {0.2, 2.0, -1}};
  for (const Case& c : cases) {
    const int tool = block(c.size, c.size, c.size, 0, 0, c.z);
    int n = 0;
    QW_TOPOL_clash_s* clashes = nullptr;
    // The big block is passed first and so plays a, with the tool as b. Swapping them would
    // exchange the two containment codes.
    ASSERT_EQ(QW_TOPOL_clash(big, 1, &tool, nullptr, nullptr, &n, &clashes), 0);
    if (c.expected < 0) {
      EXPECT_EQ(n, 0);
    } else {
      ASSERT_EQ(n, 1) << c.size << " " << c.z;
      EXPECT_EQ(clashes[0].type, c.expected) << c.size << " " << c.z;
      EXPECT_EQ(clashes[0].topol_2, tool);
    }
    QW_MEMORY_free(clashes);
  }
}

TEST_F(QueriesTest, SheetFromAFaceIsACopyInTheFacesPartition) {
  const int body = cylinder(0.05, 0.2);
  int side = 0;
  // The side is found by its surface class, so the test does not depend on the order in which the
  // kernel lists the three faces.
  for (int f : faces_of(body)) {
    if (surf_class(f) == QW_CLASS_cyl) side = f;
  }
  // Starting ifail at -1 keeps a call that never writes it from passing as a success.
  int sheet = 0, ifail = -1;
  KI_crshfa(&side, &sheet, &ifail);
  ASSERT_EQ(ifail, 0);
  int type = 0;
  KI_enbyty(&sheet, &type, &ifail);
  EXPECT_EQ(type, QW_BODY_type_sheet_c);
  ASSERT_EQ(faces_of(sheet).size(), 1u);
  EXPECT_EQ(surf_class(faces_of(sheet)[0]), QW_CLASS_cyl);
  double box[6];
  KI_enbxen(&sheet, box, &ifail);
  // The last box value is the top in z. The cylinder stands on z = 0 with height 0.2, so the sheet
  // must reach 0.2.
  EXPECT_NEAR(box[5], 0.2, 1e-7);
  // The cylinder still has its side and two caps, which shows that the sheet was not made by
  // taking the face away.
  EXPECT_EQ(faces_of(body).size(), 3u);
}

TEST_F(QueriesTest, WireBodyRefusesBoundsPastABoundedCurveButNotAPeriodicOne) {
  const int body = cylinder(0.05, 0.2);
  int circle = 0;
  QW_EDGE_ask_curve(edges_of(body)[0], &circle);
  double range[2];
  int kinds[2], ifail = 0;
  KI_encupa(&circle, range, kinds, &ifail);
  EXPECT_EQ(kinds[0], QW_PARAM_bound_periodic_c);
  // These bounds span 8.5, more than the circle's period of 2 pi (about 6.28), and must still be
  // accepted.
  const double past[2] = {-1.0, 7.5};
  int wire = 0;
  const int real_list = QW_CLASS_real_list, two = 2, append = 0, one = 1, option = KI_CRBYGE_first_range_c;
  int bounds = 0;
  KI_crlist(&real_list, &bounds, &ifail);
  // A start position of 0 appends to the list, here filling the new empty one with two values.
  KI_ptrlli(&bounds, &append, &two, past, &ifail);
  KI_crbyge(&circle, &one, &option, &bounds, &wire, &ifail);
  EXPECT_EQ(ifail, 0);
  int type = 0;
  KI_enbyty(&wire, &type, &ifail);
  EXPECT_EQ(type, QW_BODY_type_wire_c);

  // The line of a block's edge is unbounded and takes any bounds; a bounded B-curve would not.
  int line = 0;
  QW_EDGE_ask_curve(edges_of(block(0.1, 0.1, 0.1))[0], &line);
  KI_encupa(&line, range, kinds, &ifail);
  EXPECT_EQ(kinds[0], QW_PARAM_bound_infinite_c);
  // The same list, still holding -1.0 and 7.5, now bounds the line.
  KI_crbyge(&line, &one, &option, &bounds, &wire, &ifail);
  EXPECT_EQ(ifail, 0);
  const double backwards[2] = {1.0, 0.0};
  const int start = 1;
  // Start position 1 overwrites from the first item, so the list still holds just two values, now
  // in falling order.
  KI_ptrlli(&bounds, &start, &two, backwards, &ifail);
  KI_crbyge(&line, &one, &option, &bounds, &wire, &ifail);
  EXPECT_EQ(ifail, QW_ERROR_bad_value);
  // The tag was that of the line's wire from the call before, so a refusal has to reset the output
  // and not leave the old tag in it.
  EXPECT_EQ(wire, 0);
  KI_delent(&bounds, &ifail);

  // Without bounds a line has no range, a trimmed curve of it its own.
  QW_LINE_sf_s sf{{{0, 0, 0}}, {{1, 0, 0}}};
  int free_line = 0;
  ASSERT_EQ(QW_LINE_create(&sf, &free_line), 0);
  const int none = 0;
  // With an option count of 0 the token and list arrays may be null.
  KI_crbyge(&free_line, &none, nullptr, nullptr, &wire, &ifail);
  EXPECT_EQ(ifail, QW_ERROR_bad_value);
  const double t0 = 0.02, t1 = 0.07;
  int trimmed = 0;
  KI_crtrcu(&free_line, nullptr, &t0, nullptr, &t1, &trimmed, &ifail);
  ASSERT_EQ(ifail, 0);
  KI_crbyge(&trimmed, &none, nullptr, nullptr, &wire, &ifail);
  ASSERT_EQ(ifail, 0);
  const std::vector<int> wire_edges = edges_of(wire);
  ASSERT_EQ(wire_edges.size(), 1u);
  // The amount of an edge is its length. The line's direction is a unit vector, so parameters
  // measure distance and 0.02 to 0.07 gives 0.05.
  EXPECT_NEAR(props(wire_edges[0]).amount, t1 - t0, 1e-12);
}

TEST_F(QueriesTest, EdgeGeometryOfAFinCarriesTheFinsSense) {
  const int edge = edges_of(block(0.1, 0.1, 0.1))[0];
  int n_fins = 0, *fins = nullptr;
  QW_EDGE_ask_fins(edge, &n_fins, &fins);
  // Each edge of a solid block lies between two faces and so has two fins. The assertion also
  // guards the two-element senses array filled below.
  ASSERT_EQ(n_fins, 2);
  int senses[2];
  const int option = 1;
  for (int i = 0; i < 2; ++i) {
    int curve = 0, type = 0, ifail = -1;
    double s[3], e[3], params[2];
    KI_ougeef(&fins[i], &option, &curve, &type, s, e, params, &senses[i], &ifail);
    ASSERT_EQ(ifail, 0);
    EXPECT_EQ(type, QW_CLASS_line);
    EXPECT_NEAR(std::hypot(e[0] - s[0], e[1] - s[1], e[2] - s[2]), 0.1, 1e-9);
    // The parameters rise by the edge length for both fins, so the opposite direction of one of
    // them shows only in its sense.
    EXPECT_NEAR(params[1] - params[0], 0.1, 1e-9);
    int owner = 0;
    const int edge_class = QW_CLASS_edge;
    // The same routine that finds a face's surface in another test here climbs from a fin to the
    // edge that owns it.
    KI_idscen(&fins[i], &edge_class, &owner, &ifail);
    EXPECT_EQ(owner, edge);
  }
  EXPECT_EQ(senses[0] * senses[1], -1);  // the two faces run the edge in opposite senses
  QW_MEMORY_free(fins);
}

TEST_F(QueriesTest, SurfaceParameterisationMarksPeriodicAndDegenerateBounds) {
  struct Case {
    int body;
    int cls;
    // The first two kinds are the low and high bounds of the first parameter, the last two those
    // of the second.
    int kinds[4];
  };
  const Case cases[] = {
      {sphere(0.1),
       QW_CLASS_sphere,
       {QW_PARAM_bound_periodic_c, QW_PARAM_bound_periodic_c, QW_PARAM_bound_degenerate_c,
        QW_PARAM_bound_degenerate_c}},
      {cylinder(0.1, 0.1),
       QW_CLASS_cyl,
       {QW_PARAM_bound_periodic_c, QW_PARAM_bound_periodic_c, QW_PARAM_bound_infinite_c, QW_PARAM_bound_infinite_c}},
      {block(0.1, 0.1, 0.1),
       QW_CLASS_plane,
       {QW_PARAM_bound_infinite_c, QW_PARAM_bound_infinite_c, QW_PARAM_bound_infinite_c, QW_PARAM_bound_infinite_c}},
  };
  for (const Case& c : cases) {
    int seen = 0;
    for (int f : faces_of(c.body)) {
      if (surf_class(f) != c.cls) continue;
      // Counting the matches keeps a case from passing with nothing checked when no face has the
      // wanted class.
      ++seen;
      int surf = 0, reversed = -1, ifail = 0;
      KI_idsoff(&f, &surf, &reversed, &ifail);
      double ranges[4];
      int kinds[4];
      KI_ensupa(&surf, ranges, kinds, &ifail);
      ASSERT_EQ(ifail, 0);
      for (int i = 0; i < 4; ++i) EXPECT_EQ(kinds[i], c.kinds[i]) << c.cls << " " << i;
      if (c.cls == QW_CLASS_sphere) {
        // The first parameter goes once round the sphere. The second starts at -pi/2, a pole,
        // where a whole circle of parameters shrinks to one point; hence the degenerate bounds.
        EXPECT_NEAR(ranges[1] - ranges[0], 2 * kPi, 1e-12);
        EXPECT_NEAR(ranges[2], -kPi / 2, 1e-12);
      }
    }
    EXPECT_GT(seen, 0) << c.cls;
  }
}

TEST_F(QueriesTest, StandaloneSurfaceMovesAndInvertsPoints) {
  const int face = faces_of(sphere(0.1))[0];
  int surf = 0, ifail = 0;
  const int surf_class_code = QW_CLASS_surf;
  KI_idscen(&face, &surf_class_code, &surf, &ifail);
  int copy = 0;
  // The copy belongs to no face, which is what allows it to be moved on its own below.
  KI_copyen(&surf, &copy, &ifail);
  ASSERT_EQ(ifail, 0);
  const int t = translation(1, 0, 0);
  KI_apptra(&surf, &t, &ifail);
  EXPECT_EQ(ifail, QW_ERROR_wrong_class);  // geometry of a face moves only with its body
  KI_apptra(&copy, &t, &ifail);
  ASSERT_EQ(ifail, 0);
  int type = 0, sense = 0;
  double centre[3], axis[3], radius = 0;
  KI_outsur(&copy, &type, centre, axis, &radius, nullptr, &sense, &ifail);
  EXPECT_EQ(type, QW_CLASS_sphere);
  EXPECT_NEAR(centre[0], 1.0, 1e-12);
  EXPECT_NEAR(radius, 0.1, 1e-12);

  // The moved sphere has its centre at x = 1 and radius 0.1, so x = 1.1 lies exactly on it.
  const double on[3] = {1.1, 0, 0};
  double uv[2];
  KI_enpaps(&copy, on, uv, &ifail);
  ASSERT_EQ(ifail, 0);
  double point[3], normal[3];
  const int want = 1;
  KI_enpops(&copy, uv, &want, point, normal, &ifail);
  EXPECT_NEAR(point[0], 1.1, 1e-9);
  // Only the line of the normal is checked, since its sign depends on the sense of the surface.
  EXPECT_NEAR(std::fabs(normal[0]), 1.0, 1e-9);

  const double off[3] = {1.3, 0, 0};
  KI_error_set_hit_list(1, &QW_ERROR_not_on_surface);
  KI_enpaps(&copy, off, uv, &ifail);
  EXPECT_EQ(ifail, QW_ERROR_not_on_surface);
  int parameters = 0, positions = 0;
  // Where the exact inversion refuses a point 0.2 off the sphere, this routine projects it, giving
  // x = 1.1. Both outputs are new lists that the test has to delete.
  KI_clpten(&copy, off, &parameters, &positions, &ifail);
  ASSERT_EQ(ifail, 0);
  double closest[3];
  const int first = 1, three = 3;
  KI_gtrlli(&positions, &first, &three, closest, &ifail);
  EXPECT_NEAR(closest[0], 1.1, 1e-9);
  KI_delent(&parameters, &ifail);
  KI_delent(&positions, &ifail);
  KI_delent(&copy, &ifail);
  EXPECT_EQ(ifail, 0);
}

}  // namespace

namespace {

class FacettedCopyTest : public KernelTest {};

// A facetted copy is a solid of planar triangles within the chord of the exact body: a block's
// six faces become twelve triangles of the same volume; a cylinder's facets lie inside it within
// the chord, its volume a little less. Tolerances that are not positive are refused.
TEST_F(FacettedCopyTest, TrianglesOfTheMeshSewnIntoASolid) {
  const int box = block(0.1, 0.1, 0.1);
  int copy = 0;
  ASSERT_EQ(QW_BODY_make_facetted_copy(box, 0.001, 0.5, &copy), 0);
  int type = 0, n_faces = 0;
  int* faces = nullptr;
  QW_BODY_ask_type(copy, &type);
  EXPECT_EQ(type, QW_BODY_type_solid_c);
  QW_BODY_ask_faces(copy, &n_faces, &faces);
  // Six rectangular faces, each split into two triangles, give twelve.
  EXPECT_EQ(n_faces, 12);
  for (int i = 0; i < n_faces; ++i) EXPECT_EQ(surf_class(faces[i]), QW_CLASS_plane);
  QW_MEMORY_free(faces);

  const int round = cylinder(0.05, 0.1);
  ASSERT_EQ(QW_BODY_make_facetted_copy(round, 0.001, 0.5, &copy), 0);
  QW_BODY_ask_type(copy, &type);
  EXPECT_EQ(type, QW_BODY_type_solid_c);
  QW_TOPOL_eval_mass_props_o_t options;
  options.mass = QW_mass_amount_c;
  options.periphery = QW_mass_periphery_no_c;
  options.bound = QW_mass_bound_no_c;
  double exact[2] = {0, 0}, facetted[2] = {0, 0};
  ASSERT_EQ(QW_TOPOL_eval_mass_props(1, &round, 0.99, &options, exact, nullptr, nullptr, nullptr, nullptr), 0);
  ASSERT_EQ(QW_TOPOL_eval_mass_props(1, &copy, 0.99, &options, facetted, nullptr, nullptr, nullptr, nullptr), 0);
  // Flat facets with corners on a convex side cut off slivers of it. The exact volume is pi * 0.05
  // * 0.05 * 0.1, about 7.85e-4, and the next check allows a loss of at most 4 percent, down to
  // about 7.54e-4.
  EXPECT_LT(facetted[0], exact[0]);
  // Facets within 1 mm of a 50 mm radius keep at least (1 - 2 chord / radius) of the volume.
  EXPECT_GT(facetted[0], exact[0] * (1.0 - 2.0 * 0.001 / 0.05));

  // One tolerance is wrong in each call while the other stays good, so each check is exercised by
  // itself.
  EXPECT_EQ(QW_BODY_make_facetted_copy(box, 0.0, 0.5, &copy), QW_ERROR_bad_value);
  EXPECT_EQ(QW_BODY_make_facetted_copy(box, 0.001, -1.0, &copy), QW_ERROR_bad_value);
  // The tag of the cylinder's copy was still held here, so a refusal must clear it.
  EXPECT_EQ(copy, 0);
}

}  // namespace
