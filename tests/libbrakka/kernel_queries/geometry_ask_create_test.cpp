// The geometry family against the kernel: the work part's unit factor in millimetre and inch
// parts, placements of occurrences, the cone's apex, B-curve poles and both knot rules, the
// caller's poles left alone, repaired B-curves and B-surfaces, legacy conics without stray
// entities, and periodic parameters of faces.
#include <gemkor/qw_entity.h>
#include <gemkor/qw_geom.h>
#include <gemkor/qw_geom_make.h>
#include <gemkor/qw_session.h>
#include <kora/assy.h>
#include <kora/bcev_repair.h>
#include <kora/conic.h>
#include <kora/context.h>
#include <kora/curve_entities.h>
#include <kora/matrix_entities.h>
#include <kora/occ.h>
#include <kora/om.h>
#include <kora/sm.h>
#include <qx_geometry.h>
#include <qx_queries.h>

#include <cmath>
#include <vector>

#include "support/queries_fixture.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Holds the standard form that QW_BCURVE_ask fills and frees its three arrays at scope end, so a
// failing ASSERT later in a test, which returns at once, still releases them. The destructor frees
// the pointers unconditionally, so the form has to be filled by an ask before it goes out of
// scope.
struct KernelCurveForm {
  QW_BCURVE_sf_s sf;
  ~KernelCurveForm() {
    QW_MEMORY_free(sf.vertex);
    QW_MEMORY_free(sf.knot_mult);
    QW_MEMORY_free(sf.knot);
  }
};

// The surface counterpart of KernelCurveForm, for QW_BSURF_ask. Its five arrays have different
// element types, so each pointer is cast to void* to let one loop free them.
struct KernelSurfaceForm {
  QW_BSURF_sf_s sf;
  ~KernelSurfaceForm() {
    for (void* p : {static_cast<void*>(sf.vertex), static_cast<void*>(sf.u_knot_mult),
                    static_cast<void*>(sf.v_knot_mult), static_cast<void*>(sf.u_knot), static_cast<void*>(sf.v_knot)}) {
      QW_MEMORY_free(p);
    }
  }
};

// Every test registers the kernel geometry it makes or is handed through Keep, and TearDown
// deletes it. A tag that skips Keep outlives its test.
class GeometryAskCreateTest : public QueriesFixture {
 protected:
  // Deletes the kept geometry before the base fixture tears down. Each tag is first asked whether
  // it is still an entity, so one that is already gone, or that was kept twice, is passed over
  // instead of being deleted again.
  void TearDown() override {
    for (int g : made_) {
      QW_LOGICAL_t alive = QW_LOGICAL_false;
      QW_ENTITY_is(g, &alive);
      if (alive) QW_ENTITY_delete(1, &g);
    }
    QueriesFixture::TearDown();
  }
  // A zero tag fails the test but does not stop it. The check has to be an EXPECT, because the
  // ASSERT macros return without a value and cannot be used in a function that returns int.
  int Keep(int geometry) {
    EXPECT_NE(geometry, 0);
    made_.push_back(geometry);
    return geometry;
  }
  std::vector<int> made_;
};

const double kOrigin[3] = {0, 0, 0};
const double kZ[3] = {0, 0, 1};
const double kX[3] = {1, 0, 0};

TEST_F(GeometryAskCreateTest, TheUnitFactorFollowsTheWorkPartsUnits) {
  struct Case {
    PART_units_t units;
    double factor;
  };
  // MakePart leaves the new part as the work part, so each pass runs under its own unit factor
  // without passing a tag.
  for (const Case c : {Case{PART_UNITS_MM, 0.001}, Case{PART_UNITS_INCH, 0.0254}}) {
    MakePart(c.units);
    EXPECT_DOUBLE_EQ(QX_ask_unit_factor(), c.factor);
    int circle = 0;
    QX_circle_create(kOrigin, kZ, kX, 1.0, &circle);
    Keep(circle);
    QW_CIRCLE_sf_s sf{};
    ASSERT_EQ(QW_CIRCLE_ask(circle, &sf), 0);
    // A host radius of 1.0 is stored as one model unit in metres: 0.001 for the millimetre part
    // and 0.0254 for the inch part. Asking it back through the host call below must undo exactly
    // that factor and give 1.0.
    EXPECT_NEAR(sf.radius, c.factor, 1e-15);
    double centre[3], axis[3], reference[3], radius = 0;
    QX_circle_ask(circle, NULL_TAG, centre, axis, reference, &radius);
    EXPECT_NEAR(radius, 1.0, 1e-12);
    double matrix[16];
    QX_ask_placement_matrix(NULL_TAG, matrix);
    // The unit factor sits in the homogeneous corner of the matrix, while the rotation part stays
    // unscaled. Dividing a kernel coordinate by that corner gives model units: 0.001 / 0.001 = 1
    // mm.
    EXPECT_DOUBLE_EQ(matrix[15], c.factor);
    EXPECT_DOUBLE_EQ(matrix[0], 1.0);
  }
}

TEST_F(GeometryAskCreateTest, TheConeIsAskedByItsApexAndCreatedAtIt) {
  MakePart(PART_UNITS_MM);
  // The kernel form places a cone by a circle of radius 0.01 at the origin and its half angle. The
  // apex lies radius / tan(half) back along the axis, here 0.01 / tan(45°) = 0.01 m, which is z =
  // -10 in millimetres.
  QW_CONE_sf_s sf{{{{0, 0, 0}}, {{0, 0, 1}}, {{1, 0, 0}}}, 0.01, kPi / 4};
  int cone = 0;
  ASSERT_EQ(QW_CONE_create(&sf, &cone), 0);
  Keep(cone);
  double apex[3], axis[3], reference[3], half = 0;
  QX_cone_ask(cone, NULL_TAG, apex, axis, reference, &half);
  EXPECT_NEAR(apex[2], -10.0, 1e-9);
  EXPECT_NEAR(half, kPi / 4, 1e-12);

  int made = 0;
  // The creating call takes the apex itself as its location, so the kernel must hold radius 0 at z
  // = -0.01 whatever the half angle. The angle of 30° differs from the first cone's on purpose of
  // the check: at radius 0 it has no influence on the location.
  const double at[3] = {0, 0, -10};
  QX_cone_create(at, kZ, kX, kPi / 6, &made);
  Keep(made);
  QW_CONE_sf_s back{};
  ASSERT_EQ(QW_CONE_ask(made, &back), 0);
  EXPECT_NEAR(back.radius, 0.0, 1e-15);
  EXPECT_NEAR(back.basis_set.location.coord[2], -0.01, 1e-15);
}

TEST_F(GeometryAskCreateTest, APointTakesTheFactorOfTheTagsPart) {
  // The order matters: the matrix is made in the inch part first, then a millimetre part takes
  // over as work part. From here the tag's part and the work part have different factors, so the
  // two points below cannot agree by accident.
  const tag_t inch = MakePart(PART_UNITS_INCH);
  const double rows[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const tag_t matrix = ES_create_matrix_in_part(inch, rows, 3);
  MakePart(PART_UNITS_MM);
  const double p[3] = {1, 2, 3};
  int by_work = 0, by_tag = 0;
  // Without a tag the work part's factor applies, so z = 3 becomes 0.003 m. With the matrix as tag
  // its inch part decides, and the same 3 becomes 3 * 0.0254 = 0.0762 m.
  QX_point_create(NULL_TAG, p, &by_work);
  QX_point_create(matrix, p, &by_tag);
  Keep(by_work);
  Keep(by_tag);
  QW_VECTOR_s a{}, b{};
  ASSERT_EQ(QW_POINT_ask(by_work, &a), 0);
  ASSERT_EQ(QW_POINT_ask(by_tag, &b), 0);
  EXPECT_NEAR(a.coord[2], 0.003, 1e-15);
  EXPECT_NEAR(b.coord[2], 3 * 0.0254, 1e-15);
  double back[3];
  QX_point_ask(by_work, NULL_TAG, back);
  EXPECT_NEAR(back[1], 2.0, 1e-12);
}

TEST_F(GeometryAskCreateTest, AnOccurrencePlacesTheAnswerInTheAssembly) {
  const tag_t part = MakePart(PART_UNITS_MM);
  const QueriesSolid block = MakeSolid(part, KernelBlock(0.01, 0.01, 0.01));
  const tag_t root = MakePart(PART_UNITS_MM);
  // A quarter turn about z, then (100, 0, 0) millimetres.
  const double placement[16] = {0, -1, 0, 100, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  // The matrix is given by rows with the translation in the fourth column, so a point (x, y, z) of
  // the part lands at (100 - y, x, z) in the root. The expected values below all follow from this
  // mapping.
  ASSY_create_component(root, part, "PART", placement, "");
  const tag_t part_occ = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(root)).front();
  const tag_t face = OCC_find_occurrence(part_occ, block.faces.front(), true);
  // The root has to be the work part, since the answers are expected in its coordinates and units.
  CONTEXT_set_work_part_quiet(root);
  double m[16];
  QX_ask_placement_matrix(face, m);
  EXPECT_NEAR(m[3], 0.1, 1e-12);  // the translation in kernel units
  EXPECT_DOUBLE_EQ(m[15], 0.001);

  // The circle is made straight in the kernel, in metres and in the part's own frame. Its centre
  // is (1, 0, 0) mm, which the placement takes to (100, 1, 0), and its reference direction turns
  // from x to y. The radius only changes units, from 0.002 m to 2 mm.
  QW_CIRCLE_sf_s sf{{{{0.001, 0, 0}}, {{0, 0, 1}}, {{1, 0, 0}}}, 0.002};
  int circle = 0;
  ASSERT_EQ(QW_CIRCLE_create(&sf, &circle), 0);
  Keep(circle);
  double centre[3], axis[3], reference[3], radius = 0;
  QX_circle_ask(circle, face, centre, axis, reference, &radius);
  EXPECT_NEAR(centre[0], 100.0, 1e-9);
  EXPECT_NEAR(centre[1], 1.0, 1e-9);
  EXPECT_NEAR(reference[1], 1.0, 1e-12);
  EXPECT_NEAR(radius, 2.0, 1e-12);

  double start[3], end[3];
  // The same mapping applied to bare kernel points: (1, 0, 0) mm goes to (100, 1, 0), and (0, 2,
  // 0) mm goes to (100 - 2, 0, 0), hence 98 for the end's x.
  const double ks[3] = {0.001, 0, 0}, ke[3] = {0, 0.002, 0};
  QX_place_segment_points(ks, ke, face, start, end);
  EXPECT_NEAR(start[1], 1.0, 1e-9);
  EXPECT_NEAR(end[0], 98.0, 1e-9);
}

TEST_F(GeometryAskCreateTest, BcurvePolesComeBackHomogeneousInModelUnits) {
  MakePart(PART_UNITS_MM);
  // Four values a vertex, with the coordinates already multiplied by the weight: the middle one,
  // (2, 4, 6, 2), is the point (1, 2, 3) in metres with weight 2.
  std::vector<double> vertex = {0, 0, 0, 1, 2, 4, 6, 2, 4, 0, 0, 1};
  std::vector<int> mults = {3, 3};
  std::vector<double> knots = {0, 1};
  QW_BCURVE_sf_s sf;
  sf.degree = 2;
  sf.n_vertices = 3;
  sf.vertex_dim = 4;
  sf.is_rational = QW_LOGICAL_true;
  sf.vertex = vertex.data();
  sf.n_knots = 2;
  sf.knot_mult = mults.data();
  sf.knot = knots.data();
  int curve = 0;
  ASSERT_EQ(QW_BCURVE_create(&sf, &curve), 0);
  Keep(curve);
  int order = 0, n_poles = 0, rational = 0;
  double *k = nullptr, *p = nullptr;
  QX_bcurve_ask(curve, NULL_TAG, &order, &n_poles, &k, &p, &rational);
  EXPECT_EQ(order, 3);
  ASSERT_EQ(n_poles, 3);
  EXPECT_EQ(rational, 1);
  // The coordinates are scaled by 1000 but stay multiplied by the weight, and the weight itself is
  // not scaled. Dividing here would give 1000 instead of 2000 and would lose the homogeneous form.
  EXPECT_NEAR(p[4], 2000, 1e-9);
  EXPECT_NEAR(p[5], 4000, 1e-9);
  EXPECT_NEAR(p[6], 6000, 1e-9);
  EXPECT_NEAR(p[7], 2, 1e-12);
  // The kernel's two distinct knots of multiplicity 3 come back written out in full, one value for
  // each repetition, order + poles = 3 + 3 = 6 in number.
  const double expanded[6] = {0, 0, 0, 1, 1, 1};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(k[i], expanded[i]);
  // The knot and pole arrays belong to the caller once asked and are released with SM_free, not
  // with the kernel's QW_MEMORY_free.
  SM_free(k);
  SM_free(p);
}

TEST_F(GeometryAskCreateTest, TheCallersPolesAreNotRescaled) {
  MakePart(PART_UNITS_INCH);
  const std::vector<double> knots = {0, 0, 0, 0.5, 1, 1, 1};
  std::vector<double> poles = {0, 0, 0, 1, 1, 2, 0, 1, 2, 2, 0, 1, 3, 0, 0, 1};
  // The inch factor makes any scaling in the caller's array visible, and the copy is compared
  // exactly, so even a rounding trace left by scaling there and back would fail.
  const std::vector<double> before = poles;
  int curve = 0;
  QX_bcurve_create(3, 4, 0, 0, knots.data(), poles.data(), &curve);
  Keep(curve);
  EXPECT_EQ(poles, before);
  KernelCurveForm form;
  ASSERT_EQ(QW_BCURVE_ask(curve, &form.sf), 0);
  EXPECT_NEAR(form.sf.vertex[3], 0.0254, 1e-15);  // pole 1's x in kernel units
  // The seven host knots fold into the distinct values 0, 0.5 and 1 with multiplicities 3, 1 and
  // 3, whose sum is again order + poles = 3 + 4.
  ASSERT_EQ(form.sf.n_knots, 3);
  EXPECT_EQ(form.sf.knot_mult[0], 3);
  EXPECT_EQ(form.sf.knot_mult[1], 1);
  EXPECT_EQ(form.sf.knot_mult[2], 3);
}

TEST_F(GeometryAskCreateTest, CurveAndSurfaceKnotRulesDiffer) {
  MakePart(PART_UNITS_MM);
  struct Case {
    double second;
    int curve_knots;
    int surface_knots;
  };
  // The gap of 5e-11 merges for a curve, leaving 0, 0.5 and 1, but stays apart for a surface,
  // which keeps four knots. At 2e-10 both keep four. The two cases together pin the curve's
  // merging distance between these gaps.
  for (const Case c : {Case{5e-11, 3, 4}, Case{2e-10, 4, 4}}) {
    // Order 2 with three poles: knots 0, second, 0.5, 1, 1.
    const std::vector<double> knots = {0, c.second, 0.5, 1, 1};
    const std::vector<double> poles = {0, 0, 0, 1, 1, 1, 0, 1, 2, 0, 0, 1};
    int curve = 0;
    QX_bcurve_create(2, 3, 0, 0, knots.data(), poles.data(), &curve);
    Keep(curve);
    KernelCurveForm form;
    ASSERT_EQ(QW_BCURVE_ask(curve, &form.sf), 0);
    EXPECT_EQ(form.sf.n_knots, c.curve_knots) << c.second;
    // A surface of the same u knots and a straight v: the surface rule keeps 5e-11 apart.
    const std::vector<double> v_knots = {0, 0, 1, 1};
    // The host's grid runs u fastest: pole (i, j) is entry j * 3 + i, so the v loop is the outer
    // one.
    std::vector<double> grid;
    for (int j = 0; j < 2; ++j) {
      for (int i = 0; i < 3; ++i) grid.insert(grid.end(), {double(i), double(j), 0, 1});
    }
    int surface = 0;
    QX_bsurface_create(2, 2, 3, 2, 0, 0, 0, 0, knots.data(), v_knots.data(), grid.data(), &surface);
    Keep(surface);
    KernelSurfaceForm sform;
    ASSERT_EQ(QW_BSURF_ask(surface, &sform.sf), 0);
    EXPECT_EQ(sform.sf.n_u_knots, c.surface_knots) << c.second;
    EXPECT_EQ(sform.sf.n_v_knots, 2);
    // Host pole (i, j) is kernel vertex i * n_v + j, scaled into metres.
    EXPECT_NEAR(sform.sf.vertex[(2 * 2 + 1) * 3 + 0], 0.002, 1e-15);
    EXPECT_NEAR(sform.sf.vertex[(2 * 2 + 1) * 3 + 1], 0.001, 1e-15);
  }
}

TEST_F(GeometryAskCreateTest, BsurfacePolesComeBackInTheHostsOrder) {
  MakePart(PART_UNITS_MM);
  // The counts differ, two by three, and each pole has its own coordinates, so a transposed answer
  // shows at once. Entry 1 must be pole (1, 0) at (10, 0, 0); in the kernel's order it would be
  // pole (0, 1) at (0, 20, 0).
  std::vector<double> grid;
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 2; ++i) grid.insert(grid.end(), {10.0 * i, 20.0 * j, double(i * j), 1});
  }
  const std::vector<double> u_knots = {0, 0, 1, 1}, v_knots = {0, 0, 0, 1, 1, 1};
  int surface = 0;
  QX_bsurface_create(2, 3, 2, 3, 0, 0, 0, 0, u_knots.data(), v_knots.data(), grid.data(), &surface);
  Keep(surface);
  int uo = 0, vo = 0, nu = 0, nv = 0, rational = 0;
  double *uk = nullptr, *vk = nullptr, *poles = nullptr;
  QX_bsurf_ask(surface, NULL_TAG, &uo, &vo, &nu, &nv, &uk, &vk, &poles, &rational);
  EXPECT_EQ(uo, 2);
  EXPECT_EQ(vo, 3);
  ASSERT_EQ(nu, 2);
  ASSERT_EQ(nv, 3);
  EXPECT_EQ(rational, 0);
  // All four values of each pole are compared, so a surface that is not rational must still come
  // back with a weight of 1 in the fourth place.
  for (size_t i = 0; i < grid.size(); ++i) EXPECT_NEAR(poles[i], grid[i], 1e-9) << i;
  for (int i = 0; i < 6; ++i) EXPECT_EQ(vk[i], v_knots[i]);
  SM_free(uk);
  SM_free(vk);
  SM_free(poles);
}

TEST_F(GeometryAskCreateTest, RepairedBcurvesAreMadeOnlyWhenTheRepairsHold) {
  MakePart(PART_UNITS_MM);
  // Knots 1e-6 apart merge (the tolerance is 1e-5 in millimetres); the interval clamps the ends.
  const std::vector<double> knots = {0, 0, 1e-6, 0.5, 1, 1, 1};
  const std::vector<double> poles = {0, 0, 0, 1, 10, 20, 0, 1, 20, 20, 0, 1, 30, 0, 0, 1};
  BCEV_state_list_s states;
  const double interval[2] = {0.25, 0.75};
  int curve = 0;
  QX_bcurve_create_from_data(interval, 3, 4, knots.data(), poles.data(), &curve, &states);
  Keep(curve);
  // Only the merged knots are reported. Restricting the curve to the interval is no repair and
  // adds no state.
  ASSERT_EQ(states.states.size(), 1u);
  EXPECT_EQ(states.states[0].kind, BCEV_STATE_KNOTS_MERGED);
  QW_INTERVAL_s range{};
  ASSERT_EQ(QW_CURVE_ask_interval(curve, &range), 0);
  EXPECT_NEAR(range.value[0], 0.25, 1e-12);
  EXPECT_NEAR(range.value[1], 0.75, 1e-12);
  // The repair works on objects of its own. This count shows that none is left over, here after a
  // success and below after each refusal.
  EXPECT_EQ(BCEV__ask_n_live_bcurves(), 0);

  // Every pole in one point: nothing is made.
  const std::vector<double> flat = {5, 5, 5, 1, 5, 5, 5, 1, 5, 5, 5, 1};
  const std::vector<double> flat_knots = {0, 0, 0, 1, 1, 1};
  BCEV_state_list_s degenerate;
  // Preset to a value other than zero, so the check for 0 proves that the call writes its output
  // even when it makes nothing.
  int none = 7;
  // A null interval asks for no trimming. Only the last state is checked below, so other states
  // may come before it.
  QX_bcurve_create_from_data(nullptr, 3, 3, flat_knots.data(), flat.data(), &none, &degenerate);
  EXPECT_EQ(none, 0);
  ASSERT_FALSE(degenerate.states.empty());
  EXPECT_EQ(degenerate.states.back().kind, BCEV_STATE_DEGENERATE_CURVE);
  EXPECT_EQ(BCEV__ask_n_live_bcurves(), 0);

  // Falling knots and a degenerate start: both repairs say what they found, nothing is made.
  const std::vector<double> falling = {0, 0, 0, 0.6, 0.5, 1, 1, 1};
  // The first two poles coincide, which makes the start degenerate, while 0.6 followed by 0.5
  // breaks the knot order. Five poles of order 3 need the eight knots given.
  const std::vector<double> doubled = {0, 0, 0, 1, 0, 0, 0, 1, 10, 0, 0, 1, 20, 5, 0, 1, 30, 0, 0, 1};
  BCEV_state_list_s both;
  int neither = 7;
  QX_bcurve_create_from_data(nullptr, 3, 5, falling.data(), doubled.data(), &neither, &both);
  EXPECT_EQ(neither, 0);
  std::vector<int> kinds;
  for (const BCEV_state_s& st : both.states) kinds.push_back(st.kind);
  // The order counts as well: the knots are reported first, and the end check still runs and
  // reports after the knots have failed.
  EXPECT_EQ(kinds, (std::vector<int>{BCEV_STATE_BAD_KNOTS, BCEV_STATE_DEGENERATE_END}));
  EXPECT_EQ(BCEV__ask_n_live_bcurves(), 0);
}

TEST_F(GeometryAskCreateTest, ARepairedKnotWithdrawsPeriodicity) {
  MakePart(PART_UNITS_MM);
  // Closed in u (first and last rows meet), u knots 1e-7 apart at 0.4 (merged: state 1).
  const std::vector<double> u_knots = {0, 0, 0, 0.4, 0.4 + 1e-7, 1, 1, 1};
  const std::vector<double> v_knots = {0, 0, 1, 1};
  std::vector<double> grid;
  // The first and last u poles are both (10, 0), so the surface closes and periodicity is at stake
  // at all. Five poles of order 3 take the eight u knots.
  const double xs[5][2] = {{10, 0}, {10, 10}, {-10, 10}, {-10, -10}, {10, 0}};
  for (int j = 0; j < 2; ++j) {
    for (int i = 0; i < 5; ++i) grid.insert(grid.end(), {xs[i][0], xs[i][1], 10.0 * j, 1});
  }
  BCEV_state_list_s states;
  int surface = 0;
  QX_bsurface_create_fixed(3, 2, 5, 2, u_knots.data(), v_knots.data(), grid.data(), &surface, &states);
  Keep(surface);
  // Other states may be recorded too, so the list is searched for this kind instead of being
  // compared as a whole.
  bool knots_repaired = false;
  for (const BCEV_state_s& s : states.states) knots_repaired = knots_repaired || s.kind == BCEV_STATE_U_KNOTS_REPAIRED;
  EXPECT_TRUE(knots_repaired);
  KernelSurfaceForm form;
  ASSERT_EQ(QW_BSURF_ask(surface, &form.sf), 0);
  // The rows still meet, yet the surface must come out open in u once its u knots have been
  // repaired.
  EXPECT_EQ(form.sf.is_u_periodic, QW_LOGICAL_false);
  EXPECT_EQ(BSRF__ask_n_live_data(), 0);
}

TEST_F(GeometryAskCreateTest, KinksLeftAfterTheRetryAreRecordedInModelUnits) {
  MakePart(PART_UNITS_MM);
  // A crease along u = 0.5: a full-multiplicity knot where the surface folds.
  const std::vector<double> u_knots = {0, 0, 0.5, 1, 1};
  const std::vector<double> v_knots = {0, 0, 1, 1};
  std::vector<double> grid;
  // The profile in x and z runs flat to (10, 0) and then climbs at 45° to (20, 10). With order 2
  // the middle pole lies on the surface, so the crease passes through x = 10.
  const double xz[3][2] = {{0, 0}, {10, 0}, {20, 10}};
  for (int j = 0; j < 2; ++j) {
    for (int i = 0; i < 3; ++i) grid.insert(grid.end(), {xz[i][0], 10.0 * j, xz[i][1], 1});
  }
  BCEV_state_list_s states;
  int surface = 0;
  QX_bsurface_create_fixed(2, 2, 3, 2, u_knots.data(), v_knots.data(), grid.data(), &surface, &states);
  Keep(surface);
  // The kink does not stop the creation: a surface is kept and exactly one state tells of the
  // fold.
  ASSERT_EQ(states.states.size(), 1u);
  EXPECT_EQ(states.states[0].kind, BCEV_STATE_SELF_INTERSECTION);
  // The recorded point lies on the crease, halfway along v, at x = 10 and y = 5. Kernel units
  // would give 0.01 and 0.005, so these values also prove the conversion to millimetres.
  EXPECT_NEAR(states.states[0].position[0], 10.0, 1e-6);
  EXPECT_NEAR(states.states[0].position[1], 5.0, 1e-6);
}

TEST_F(GeometryAskCreateTest, AConicLeavesNoEntityBehind) {
  const tag_t part = MakePart(PART_UNITS_MM);
  const double rows[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const tag_t matrix = ES_create_matrix_in_part(part, rows, 3);
  // Counted after the matrix is made, so that the matrix belongs to the starting number and only
  // objects left by the conic call can change it.
  const size_t before = OM_ask_objects_of_part(part).size();
  const double centre[3] = {5, 0, 0};
  const double limits[2] = {0, kPi / 2};
  int curve = 0;
  EXPECT_EQ(QX_conic_create(CONIC_TYPE_ELLIPSE, centre, matrix, kPi / 2, limits, 20, 10, &curve), 0);
  Keep(curve);
  EXPECT_EQ(OM_ask_objects_of_part(part).size(), before);
  QW_ELLIPSE_sf_s sf{};
  ASSERT_EQ(QW_ELLIPSE_ask(curve, &sf), 0);
  EXPECT_NEAR(sf.R1, 0.02, 1e-12);
  EXPECT_NEAR(sf.R2, 0.01, 1e-12);
  // Turned a quarter: the major axis runs along y.
  EXPECT_NEAR(std::fabs(sf.basis_set.ref_direction.coord[1]), 1.0, 1e-9);
  EXPECT_NEAR(sf.basis_set.location.coord[0], 0.005, 1e-12);

  // A conic of no size converts to nothing: the status says so and nothing is left.
  int bad = 7;
  // A first radius of zero is the bad input. The output is cleared to 0, and the object count
  // proves that the failing path cleans up as well.
  EXPECT_EQ(QX_conic_create(CONIC_TYPE_ELLIPSE, centre, matrix, 0, limits, 0, 10, &bad), CURVE_ERR_BAD_DATA);
  EXPECT_EQ(bad, 0);
  EXPECT_EQ(OM_ask_objects_of_part(part).size(), before);
}

TEST_F(GeometryAskCreateTest, ParametersOfAPeriodicFaceFoldIntoItsBox) {
  const tag_t part = MakePart(PART_UNITS_MM);
  const QueriesSolid cyl = MakeSolid(part, KernelCylinder(0.01, 0.02));
  tag_t side = NULL_TAG;
  for (tag_t f : cyl.faces) {
    // The cylinder solid also has flat faces, so its side is picked by surface class and not by
    // its position in the list.
    if (QX_face_ask_type(f) == QW_CLASS_cyl) side = f;
  }
  ASSERT_NE(side, NULL_TAG);
  double u_range[2], v_range[2], u_period = 0, v_period = 0;
  int us = 0, vs = 0;
  QX_face_ask_surf_parm(side, u_range, v_range, &us, &vs, &u_period, &v_period);
  ASSERT_EQ(us, 1);
  // The u value lies two whole periods beyond a point 0.5 inside the box, so folding must take off
  // exactly 2 * u_period. The v value is inside its range and must come back unchanged.
  double pair[2] = {u_range[0] + 0.5 + 2 * u_period, 0.01};
  QX_face_fold_periodic_parms(side, 1, pair, 0);
  EXPECT_NEAR(pair[0], u_range[0] + 0.5, 1e-9);
  EXPECT_NEAR(pair[1], 0.01, 1e-15);
}

TEST_F(GeometryAskCreateTest, SweptSpunAndOffsetSurfacesScaleOnlyLengths) {
  MakePart(PART_UNITS_INCH);
  int line = 0;
  QX_line_create(kOrigin, kX, &line);
  Keep(line);
  QW_INTERVAL_s range{};
  int swept = 0, spun = 0, plane = 0, offset = 0;
  // The sweep vector has length 2, so a direction that comes back as 2, or multiplied by the inch
  // factor, fails the check for 1.
  const double along[3] = {0, 0, 2};
  QX_swept_create(along, line, &swept);
  Keep(swept);
  double direction[3];
  int profile = 0;
  QX_swept_ask(swept, NULL_TAG, direction, &profile);
  // The profile handed back is kept like any made entity. Should it be a tag that is kept already,
  // the test for life in TearDown skips the second deletion.
  Keep(profile);
  EXPECT_NEAR(direction[2], 1.0, 1e-12);  // the kernel's unit direction, not scaled
  const double on_axis[3] = {0, 1, 0};
  QX_spun_create(on_axis, kZ, line, &spun);
  Keep(spun);
  double point[3], axis[3];
  QX_spun_ask(spun, NULL_TAG, point, axis, &profile);
  Keep(profile);
  // The axis point is a position, so it goes through the inch factor both ways and returns as 1.
  EXPECT_NEAR(point[1], 1.0, 1e-12);
  QX_plane_create(kOrigin, kZ, kX, &plane);
  Keep(plane);
  QX_offset_create(plane, 2.0, &offset);
  Keep(offset);
  int base = 0;
  double distance = 0;
  QX_offset_ask(offset, NULL_TAG, &base, &distance);
  Keep(base);
  // The offset distance is a length and returns in inches, unlike the sweep direction above.
  EXPECT_NEAR(distance, 2.0, 1e-12);
  (void)range;
}

TEST_F(GeometryAskCreateTest, ALineSegmentAnswersItsKernelLength) {
  MakePart(PART_UNITS_INCH);
  const double start[3] = {1, 1, 0}, end[3] = {4, 5, 0};
  int line = 0;
  double length = 0;
  QX_line_segment_create(start, end, &line, &length);
  Keep(line);
  // The differences are 3 and 4 inches, so the length is 5 inches, answered in kernel units as
  // 0.127 m. The point asked below comes back in inches, so callers must not mix the two.
  EXPECT_NEAR(length, 5 * 0.0254, 1e-15);
  double point[3], direction[3];
  QX_line_ask(line, NULL_TAG, point, direction);
  EXPECT_NEAR(point[0], 1.0, 1e-12);
  // The direction is the normalised difference, 3 / 5 and 4 / 5.
  EXPECT_NEAR(direction[0], 0.6, 1e-12);
  EXPECT_NEAR(direction[1], 0.8, 1e-12);
}

// What the kernel's B-curve and B-surface standard forms must take and give for the geometry
// family: a periodic curve or surface comes with order + pole count knots (its open form) and is
// made periodic where it closes; the weights are read from the vertex dimension, whatever the
// rational flag says; and a periodic one is answered in the same open form, so that the host's
// knot vector always holds order + pole count values. Disabled until the kernel does so.

// A closed quadratic loop of five poles (the first and last the same), clamped.
const std::vector<double> kLoopKnots = {0, 0, 0, 1, 2, 3, 3, 3};
// The poles go round a diamond and end where they began. Five poles of order 3 need the eight
// knots above, which form three spans.
const std::vector<double> kLoopPoles = {10, 0, 0, 1, 0, 10, 0, 1, -10, 0, 0, 1, 0, -10, 0, 1, 10, 0, 0, 1};

TEST_F(GeometryAskCreateTest, TheVertexDimensionCarriesTheWeightsWhateverTheFlag) {
  MakePart(PART_UNITS_MM);
  // Flagged rational with unit weights: three values a vertex.
  int unit = 0;
  QX_bcurve_create(3, 5, 1, 0, kLoopKnots.data(), kLoopPoles.data(), &unit);
  Keep(unit);
  // Weighted but not flagged: four values a vertex, the weight last.
  std::vector<double> weighted = kLoopPoles;
  // All four values of pole 2 are doubled, giving (-20, 0, 0, 2): the same point in space with
  // weight 2. Doubling the weight alone would move the point.
  for (int k = 0; k < 4; ++k) weighted[4 * 2 + k] *= 2.0;
  int heavy = 0;
  QX_bcurve_create(3, 5, 0, 0, kLoopKnots.data(), weighted.data(), &heavy);
  Keep(heavy);
  int order = 0, n_poles = 0, rational = 0;
  double *knots = nullptr, *poles = nullptr;
  QX_bcurve_ask(heavy, NULL_TAG, &order, &n_poles, &knots, &poles, &rational);
  ASSERT_EQ(n_poles, 5);
  // The curve went in without the rational flag, so the 1 here can only come from the weights
  // themselves.
  EXPECT_EQ(rational, 1);
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(poles[4 * 2 + k], weighted[4 * 2 + k], 1e-9) << k;
  SM_free(knots);
  SM_free(poles);
}

TEST_F(GeometryAskCreateTest, APeriodicBcurveIsMadeAndAskedInItsOpenForm) {
  MakePart(PART_UNITS_MM);
  int curve = 0;
  QX_bcurve_create(3, 5, 0, 1, kLoopKnots.data(), kLoopPoles.data(), &curve);
  Keep(curve);
  KernelCurveForm form;
  ASSERT_EQ(QW_BCURVE_ask(curve, &form.sf), 0);
  EXPECT_EQ(form.sf.is_periodic, QW_LOGICAL_true);
  int total = 0;
  for (int i = 0; i < form.sf.n_knots; ++i) total += form.sf.knot_mult[i];
  // In the open form the multiplicities 3, 1, 1 and 3 add up to 8, which equals 5 vertices +
  // degree 2 + 1.
  EXPECT_EQ(total, form.sf.n_vertices + form.sf.degree + 1);
  // The host's answer makes the same curve again.
  int order = 0, n_poles = 0, rational = 0;
  double *knots = nullptr, *poles = nullptr;
  QX_bcurve_ask(curve, NULL_TAG, &order, &n_poles, &knots, &poles, &rational);
  int again = 0;
  // The asked order, knots and poles go straight back in. The periodic flag is passed by hand
  // because the ask does not return it. The arrays are freed only after this call has read them.
  QX_bcurve_create(order, n_poles, rational, 1, knots, poles, &again);
  Keep(again);
  SM_free(knots);
  SM_free(poles);
  QW_INTERVAL_s a{}, b{};
  ASSERT_EQ(QW_CURVE_ask_interval(curve, &a), 0);
  ASSERT_EQ(QW_CURVE_ask_interval(again, &b), 0);
  // The points are taken at the same fractions of each curve's own interval, so the comparison
  // does not depend on both having the same parameter limits.
  for (double f : {0.0, 0.3, 0.7}) {
    QW_VECTOR_s p{}, q{};
    ASSERT_EQ(QW_CURVE_eval(curve, a.value[0] + f * (a.value[1] - a.value[0]), 0, &p), 0);
    ASSERT_EQ(QW_CURVE_eval(again, b.value[0] + f * (b.value[1] - b.value[0]), 0, &q), 0);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(p.coord[k], q.coord[k], 1e-12) << f;
  }
}

TEST_F(GeometryAskCreateTest, APeriodicBsurfaceIsMadeAndAskedInItsOpenForm) {
  MakePart(PART_UNITS_MM);
  const std::vector<double> v_knots = {0, 0, 1, 1};
  std::vector<double> grid;
  for (int j = 0; j < 2; ++j) {
    // The x and y of each loop pole are repeated at z = 0 and z = 10, which makes a tube closed in
    // u and straight in v.
    for (int i = 0; i < 5; ++i) grid.insert(grid.end(), {kLoopPoles[4 * i], kLoopPoles[4 * i + 1], 10.0 * j, 1});
  }
  int surface = 0;
  QX_bsurface_create(3, 2, 5, 2, 1, 0, 1, 0, kLoopKnots.data(), v_knots.data(), grid.data(), &surface);
  Keep(surface);
  KernelSurfaceForm form;
  ASSERT_EQ(QW_BSURF_ask(surface, &form.sf), 0);
  EXPECT_EQ(form.sf.is_u_periodic, QW_LOGICAL_true);
  int total = 0;
  for (int i = 0; i < form.sf.n_u_knots; ++i) total += form.sf.u_knot_mult[i];
  // The same count as for the curve, in u only: 5 vertices + degree 2 + 1 = 8.
  EXPECT_EQ(total, form.sf.n_u_vertices + form.sf.u_degree + 1);
}

}  // namespace
