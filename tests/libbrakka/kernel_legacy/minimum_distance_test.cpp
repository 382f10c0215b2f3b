// The minimum distance between two entities in a millimetre part: a sphere and a block against the
// analytic answer by every search, placed by transforms, touching bodies, a curve steered by its
// guess, a datum plane far from its centre, pairs of curves, planes and axes, rule-path points,
// and an entity of a type not taken; nothing made for a query outlives it.
#include <es_solids.h>
#include <kora/assy.h>
#include <kora/occ.h>
#include <gemkor/qw_curve_make.h>
#include <gemkor/qw_entity.h>
#include <gemkor/ki_repair.h>
#include <gemkor/qw_body.h>
#include <gemkor/qw_session.h>
#include <gemkor/qw_topol.h>
#include <kernel/legacy/curve_convert.h>
#include <kora/curve_entities.h>
#include <kora/datum_planes.h>
#include <kora/facet_edges.h>
#include <kora/legacy_commons.h>
#include <kora/legacy_curves.h>
#include <kora/modl_debug.h>
#include <kora/modl_facet_topology.h>
#include <kora/om.h>
#include <kora/plane_entities.h>
#include <kora/rdebug.h>
#include <kora/reference_entities.h>
#include <kora/rm.h>
#include <qx_distance.h>
#include <qx_queries.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/queries_fixture.h"

namespace {

struct Answer {
  double result[7] = {-1, -1, -1, -1, -1, -1, -1};
  int status = -1;
};

class MinimumDistanceTest : public QueriesFixture {
 protected:
  void SetUp() override {
    QueriesFixture::SetUp();
    saved_ = qxsfac;
    qxsfac = QXSFAC_common_s{};
    part_ = MakePart(PART_UNITS_MM);
  }
  void TearDown() override {
    qxsfac = saved_;
    QueriesFixture::TearDown();
  }
  QueriesSolid Solid(int kernel_body) {
    QueriesSolid s = MakeSolid(part_, kernel_body);
    MarkSolidRecordTypes(s);
    return s;
  }
  static Answer Plain(tag_t a, tag_t b, const double* guess_a = nullptr) {
    Answer x;
    const int flag_a = guess_a ? 1 : 0, flag_b = 0;
    const double none[3] = {0, 0, 0};
    qxclso(&a, &flag_a, guess_a ? guess_a : none, &b, &flag_b, none, x.result, &x.status);
    return x;
  }
  static Answer Placed(tag_t a, const double* ta, tag_t b, const double* tb, int flag) {
    Answer x;
    const int no_guess = 0;
    const double none[3] = {0, 0, 0};
    qxclso_xfrm(&a, &no_guess, none, ta, &b, &no_guess, none, tb, &flag, x.result, &x.status);
    return x;
  }
  static void Expect(const Answer& x, double distance, const double p[3], const double q[3], double tol = 1e-6) {
    ASSERT_EQ(x.status, 0);
    EXPECT_NEAR(x.result[0], distance, tol);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(x.result[1 + i], p[i], tol) << i;
      EXPECT_NEAR(x.result[4 + i], q[i], tol) << i;
    }
  }
  // The point on the second entity moved from x = 150 to 180, the rest as it was.
  static void ExpectMovedFrom150To180(const Answer& moved, const Answer& unmoved) {
    ASSERT_EQ(moved.status, 0);
    EXPECT_NEAR(moved.result[4], 180.0, 1e-5);
    EXPECT_NEAR(moved.result[5], unmoved.result[5], 1e-5);
    EXPECT_NEAR(moved.result[6], unmoved.result[6], 1e-5);
  }
  // Kernel bodies and standalone curves alive: what a query makes must go with it.
  static std::pair<int, int> Alive() {
    int partition = 0, n_bodies = 0, n_curves = 0;
    int* bodies = nullptr;
    QW_SESSION_ask_curr_partition(&partition);
    QW_PARTITION_ask_bodies(partition, &n_bodies, &bodies);
    QW_MEMORY_free(bodies);
    QW_SESSION__ask_n_standalone_curves(&n_curves);
    return {n_bodies, n_curves};
  }
  QXSFAC_common_s saved_;
  tag_t part_ = NULL_TAG;
};

TEST_F(MinimumDistanceTest, ASphereAndABlockMatchTheAnalyticAnswerByEverySearch) {
  // Sphere of radius 50 mm about the origin; blocks of 100 mm placed about it (base centre given).
  const QueriesSolid sphere = Solid(KernelSphere(0.05));
  struct Place {
    double ox, oy, oz;  // metres
  };
  for (const Place& at : {Place{0.2, 0.0, 0.0}, Place{0.2, 0.2, 0.1}, Place{-0.1, 0.12, -0.3}}) {
    const QueriesSolid block = Solid(KernelBlock(0.1, 0.1, 0.1, at.ox, at.oy, at.oz));
    // The block point nearest the centre, then along the same line the sphere's surface.
    const double low[3] = {1000 * at.ox - 50, 1000 * at.oy - 50, 1000 * at.oz};
    const double high[3] = {1000 * at.ox + 50, 1000 * at.oy + 50, 1000 * at.oz + 100};
    double on_block[3], on_sphere[3], reach = 0;
    for (int i = 0; i < 3; ++i) {
      on_block[i] = std::clamp(0.0, low[i], high[i]);
      reach += on_block[i] * on_block[i];
    }
    reach = std::sqrt(reach);
    for (int i = 0; i < 3; ++i) on_sphere[i] = 50.0 * on_block[i] / reach;
    const double distance = reach - 50.0;
    SCOPED_TRACE(distance);
    Expect(Plain(sphere.body, block.body), distance, on_sphere, on_block, 1e-5);
    const int no_guess = 0;
    const double none[3] = {0, 0, 0};
    for (int mode : {1, 2}) {
      Answer x;
      qxclso_no_xfrm(mode, false, &sphere.body, &no_guess, none, &block.body, &no_guess, none, x.result, &x.status,
                     nullptr);
      Expect(x, distance, on_sphere, on_block, 1e-5);
    }
    // The local search from a guess on the sphere's near side finds the same place.
    Answer local;
    const int guess_flag = 1;
    qxclso_no_xfrm(1, true, &sphere.body, &guess_flag, on_sphere, &block.body, &no_guess, none, local.result,
                   &local.status, nullptr);
    Expect(local, distance, on_sphere, on_block, 1e-5);
  }
}

// The part modelling preferences of a test: the facetting tolerances.
class PartModelingPreferences : public Kora::QX::IPartModelingPreferences {
 public:
  PartModelingPreferences(double chord, double angle) : chord_(chord), angle_(angle) {}
  unsigned int GetInterfaceCode() const override { return 0x9a37; }
  double GetChordTolerance() const override { return chord_; }
  double GetAngleTolerance() const override { return angle_; }

 private:
  double chord_, angle_;
};

// A facetted body is measured against the facetted equivalent of an exact one: a sphere of 50 mm
// facetted within the preferences' chord of 2 mm lies up to 2 mm inside its surface, so a facetted
// block whose edge is 15 mm from it (off every facet corner) is farther from the facets. The
// librarian keeps its facets for the caller; one made for a call goes with it.
TEST_F(MinimumDistanceTest, AFacettedBodyMeetsTheFacettedEquivalentOfAnExactOne) {
  PartModelingPreferences preferences(2.0, 30.0);
  const Kora::JAM::ClassInitializer registration("QVOpen.Preferences.PartModeling", &preferences, &preferences);
  const QueriesSolid sphere = Solid(KernelSphere(0.05));
  // The block's vertical edge at (60, 25) is 65 mm from the centre.
  const QueriesSolid block = Solid(KernelBlock(0.1, 0.1, 0.1, 0.11, 0.075, -0.05));
  const double on_block[3] = {60, 25, 0}, on_sphere[3] = {50 * 60.0 / 65, 50 * 25.0 / 65, 0};
  // Both exact: the sphere itself.
  Expect(Plain(sphere.body, block.body), 15.0, on_sphere, on_block, 1e-5);
  int n = 0;
  int* edge_array = nullptr;
  QW_BODY_ask_edges(block.kernel_body, &n, &edge_array);
  const std::vector<int> edges(edge_array, edge_array + n);
  QW_MEMORY_free(edge_array);
  for (int e : edges) FACET_set_edge_facetted(e, true);
  const auto alive = Alive();
  const int no_guess = 0;
  const double none[3] = {0, 0, 0};
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    Answer x;
    qxclso_no_xfrm(mode, false, &sphere.body, &no_guess, none, &block.body, &no_guess, none, x.result, &x.status,
                   nullptr);
    ASSERT_EQ(x.status, 0);
    EXPECT_GT(x.result[0], 15.0 + 1e-3);
    EXPECT_LE(x.result[0], 17.0 + 1e-6);
    EXPECT_NEAR(x.result[4], 60.0, 1e-6);
    EXPECT_NEAR(x.result[5], 25.0, 1e-6);
    EXPECT_EQ(Alive(), alive);
  }
  {
    std::unique_ptr<Kora::ModlUtils::CurvyToQGMOptionData> options =
        Kora::ModlUtils::CurvyToQGMOptionDataFactory::Create();
    Kora::ModlUtils::FillOptionData(options.get(), 0.5, 0.0);  // a chord of 0.5 mm, the default angle
    Kora::ModlUtils::MultiBodyCurvyToTessaricMapLibrarian librarian(*options);
    double first = 0.0;
    for (int call = 0; call < 2; ++call) {
      Answer x;
      qxclso_no_xfrm(1, false, &block.body, &no_guess, none, &sphere.body, &no_guess, none, x.result, &x.status,
                     &librarian);
      ASSERT_EQ(x.status, 0);
      if (call == 0) first = x.result[0];
      EXPECT_EQ(x.result[0], first);
      EXPECT_EQ(librarian.AskMadeCount(), 1);  // the sphere was facetted once
    }
    // The caller's librarian facets within its own chord, not the preferences'.
    EXPECT_GT(first, 15.0 + 1e-4);
    EXPECT_LE(first, 15.5 + 1e-6);
  }
  EXPECT_EQ(Alive(), alive);
  for (int e : edges) FACET_set_edge_facetted(e, false);
}

TEST_F(MinimumDistanceTest, TransformsPlaceEachEntityWhenTheFlagIsSet) {
  const QueriesSolid sphere = Solid(KernelSphere(0.05));
  const QueriesSolid block = Solid(KernelBlock(0.1, 0.1, 0.1, 0.2, 0.0, 0.0));  // x from 150 to 250 mm
  const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const double right_30[16] = {1, 0, 0, 30, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // model units
  const double a[3] = {80, 0, 0}, b[3] = {150, 0, 0};
  Expect(Placed(sphere.body, right_30, block.body, identity, 1), 70.0, a, b, 1e-5);
  const double c[3] = {50, 0, 0}, d[3] = {180, 0, 0};
  Expect(Placed(sphere.body, identity, block.body, right_30, 1), 130.0, c, d, 1e-5);
  // Without the flag the transforms are not looked at, and the entities are as they were.
  const double e[3] = {150, 0, 0};
  Expect(Placed(sphere.body, right_30, block.body, right_30, 0), 100.0, c, e, 1e-5);
  // A face moved by its transform: the block's face at x = 150 moved 30 further.
  tag_t near_face = NULL_TAG;
  for (tag_t f : block.faces) {
    if (Plain(sphere.body, f).status == 0 && std::fabs(Plain(sphere.body, f).result[0] - 100.0) < 1e-6) near_face = f;
  }
  ASSERT_NE(near_face, NULL_TAG);
  const double g[3] = {180, 0, 0};
  const std::pair<int, int> before = Alive();
  Expect(Placed(sphere.body, identity, near_face, right_30, 1), 130.0, c, g, 1e-5);
  // An edge moved the same way (an edge nearest at x = 150 stays nearest there): its wire carrier
  // is measured, then goes, like the face's sheet.
  for (tag_t e : block.edges) {
    const Answer unmoved = Plain(sphere.body, e);
    if (unmoved.status != 0 || std::fabs(unmoved.result[4] - 150.0) > 1e-6) continue;
    ExpectMovedFrom150To180(Placed(sphere.body, identity, e, right_30, 1), unmoved);
  }
  EXPECT_EQ(Alive(), before);
}

// An edge whose curve lies only on one of its fins (its own curve taken off and given to the fin)
// measures along that curve as it did along its own, and is carried by it when it is placed by a
// transform.
TEST_F(MinimumDistanceTest, AnEdgeWhoseCurveLiesOnItsFinIsCarriedByThatCurve) {
  const QueriesSolid sphere = Solid(KernelSphere(0.05));
  const QueriesSolid block = Solid(KernelBlock(0.1, 0.1, 0.1, 0.2, 0.0, 0.0));  // x from 150 to 250 mm
  const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const double right_30[16] = {1, 0, 0, 30, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  tag_t edge = NULL_TAG;
  Answer unmoved;
  for (tag_t e : block.edges) {
    unmoved = Plain(sphere.body, e);
    if (unmoved.status == 0 && std::fabs(unmoved.result[4] - 150.0) < 1e-6) {
      edge = e;
      break;
    }
  }
  ASSERT_NE(edge, NULL_TAG);
  int kernel_edge = QX_ask_ptag_of_qk_eid(edge), curve = 0, ifail = 0, n = 0;
  ASSERT_EQ(QW_EDGE_ask_curve(kernel_edge, &curve), 0);
  KI_detgeo(&kernel_edge, &ifail);
  ASSERT_EQ(ifail, 0);
  int* fins = nullptr;
  ASSERT_EQ(QW_EDGE_ask_fins(kernel_edge, &n, &fins), 0);
  int fin = fins[0];
  QW_MEMORY_free(fins);
  const int with = 1;
  KI_attgeo(&fin, &curve, &with, &ifail);
  ASSERT_EQ(ifail, 0);
  int left = -1;
  ASSERT_EQ(QW_EDGE_ask_curve(kernel_edge, &left), 0);
  ASSERT_EQ(left, 0);  // the edge itself has no curve now

  const std::pair<int, int> before = Alive();
  const Answer plain = Plain(sphere.body, edge);
  ASSERT_EQ(plain.status, 0);
  for (int k = 0; k < 7; ++k) EXPECT_NEAR(plain.result[k], unmoved.result[k], 1e-5) << k;
  ExpectMovedFrom150To180(Placed(sphere.body, identity, edge, right_30, 1), unmoved);
  EXPECT_EQ(Alive(), before);
}

// A range query the kernel refuses (a face that lost its surface, alone or in its body) finds
// nothing, globally and locally, and leaves the result as it was.
TEST_F(MinimumDistanceTest, ARangeQueryTheKernelRefusesFindsNothing) {
  const QueriesSolid sphere = Solid(KernelSphere(0.05));
  const QueriesSolid block = Solid(KernelBlock(0.1, 0.1, 0.1, 0.2, 0.0, 0.0));
  int face = QX_ask_ptag_of_qk_eid(block.faces.front()), ifail = 0;
  KI_detgeo(&face, &ifail);
  ASSERT_EQ(ifail, 0);
  const int no_guess = 0, guess = 1;
  const double none[3] = {0, 0, 0}, near[3] = {50, 0, 0};
  for (const tag_t target : {block.faces.front(), block.body}) {
    for (const int mode : {1, 2}) {
      for (const bool local : {false, true}) {
        SCOPED_TRACE(testing::Message() << (target == block.body ? "body" : "face") << " mode " << mode
                                        << (local ? " local" : " global"));
        Answer x;
        qxclso_no_xfrm(mode, local, &sphere.body, local ? &guess : &no_guess, local ? near : none, &target, &no_guess,
                       none, x.result, &x.status, nullptr);
        EXPECT_EQ(x.status, QXCLSO_ERR_NOT_FOUND);
        EXPECT_EQ(x.result[0], -1);
      }
    }
  }
}

TEST_F(MinimumDistanceTest, TouchingBodiesGiveZeroAndOnePoint) {
  const QueriesSolid a = Solid(KernelBlock(0.1, 0.1, 0.1));
  const QueriesSolid b = Solid(KernelBlock(0.1, 0.1, 0.1, 0.0, 0.0, 0.1));  // on top of a
  const Answer x = Plain(a.body, b.body);
  ASSERT_EQ(x.status, 0);
  EXPECT_NEAR(x.result[0], 0.0, 1e-9);
  for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(x.result[1 + i], x.result[4 + i]);
  EXPECT_NEAR(x.result[3], 100.0, 1e-6);
}

TEST_F(MinimumDistanceTest, ACurveAgainstABodyMeasuresItsOwnSpanAndFollowsItsGuess) {
  const QueriesSolid block = Solid(KernelBlock(0.1, 0.1, 0.1));  // x, y within ±50, z 0 to 100
  // A line 100 above the top face, across it: every point over the face is nearest.
  const double start[3] = {-200, 0, 200}, end[3] = {200, 0, 200};
  const tag_t line = CURVE_create_line(part_, start, end);
  const Answer any = Plain(line, block.body);
  ASSERT_EQ(any.status, 0);
  EXPECT_NEAR(any.result[0], 100.0, 1e-6);
  EXPECT_NEAR(any.result[3], 200.0, 1e-6);
  EXPECT_NEAR(any.result[6], 100.0, 1e-6);
  // Guesses at either end of the span give the places at that end.
  for (double x : {-45.0, 45.0}) {
    const double guess[3] = {x, 0, 200};
    const Answer steered = Plain(line, block.body, guess);
    ASSERT_EQ(steered.status, 0);
    EXPECT_NEAR(steered.result[0], 100.0, 1e-6);
    EXPECT_LE(std::fabs(steered.result[1] - x), 5.0 + 1e-6) << x;
  }
  // A line beside the block: the distance is to its side face.
  const double s2[3] = {100, -200, 50}, e2[3] = {100, 200, 50};
  const tag_t beside = CURVE_create_line(part_, s2, e2);
  const Answer side = Plain(beside, block.body);
  ASSERT_EQ(side.status, 0);
  EXPECT_NEAR(side.result[0], 50.0, 1e-6);
  EXPECT_NEAR(side.result[4], 50.0, 1e-6);
}

TEST_F(MinimumDistanceTest, PlanesAndAxesAreMeasuredWhereverTheOtherEntityLies) {
  // A block 100 m out along x and a datum plane 300 mm up centred 300 m the other way.
  const QueriesSolid block = Solid(KernelBlock(0.1, 0.1, 0.1, 100.0, 0.0, 0.0));
  const double centre[3] = {-300000.0, 0, 300}, frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const tag_t datum = DPLANE_create(part_, centre, frame);
  const Answer x = Plain(block.body, datum);
  ASSERT_EQ(x.status, 0);
  EXPECT_NEAR(x.result[0], 200.0, 1e-5);
  EXPECT_NEAR(x.result[3], 100.0, 1e-5);
  EXPECT_NEAR(x.result[6], 300.0, 1e-5);
  EXPECT_NEAR(x.result[4], x.result[1], 1e-5);
  EXPECT_GT(x.result[4], 99949.0);
  // A plane entity tilted at 45 degrees through the block's top far corner.
  const double point[3] = {100050.0, 0, 100}, normal[3] = {1, 0, 1};
  const tag_t plane = PLANE_create(part_, point, normal);
  const Answer y = Plain(plane, block.body);
  ASSERT_EQ(y.status, 0);
  EXPECT_NEAR(y.result[0], 0.0, 1e-5);
  // A datum axis along x at the plane's height, its point as far off as the plane's centre.
  const double along_x[3] = {1, 0, 0};
  const tag_t axis = DAXIS_create(part_, centre, along_x);
  const Answer z = Plain(axis, block.body);
  ASSERT_EQ(z.status, 0);
  EXPECT_NEAR(z.result[0], 200.0, 1e-5);
  EXPECT_NEAR(z.result[3], 300.0, 1e-5);
  EXPECT_NEAR(z.result[6], 100.0, 1e-5);
  EXPECT_GT(z.result[1], 99949.0);
  EXPECT_LT(z.result[1], 100051.0);
}

// An infinite line is measured along its whole length, not its defining segment; an occurrence of a
// datum plane where the occurrence places it.
TEST_F(MinimumDistanceTest, InfiniteLinesAndDatumPlaneOccurrences) {
  // A block 1 m out along x, y from 50 to 150 mm, z within 50 mm of 0.
  const QueriesSolid block = Solid(KernelBlock(0.1, 0.1, 0.1, 1.05, 0.1, -0.05));
  const double origin[3] = {0, 0, 0}, along_x[3] = {2, 0, 0};
  const tag_t line = CURVE_create_infinite_line(part_, origin, along_x);
  EXPECT_EQ(RM_ask_entity_subtype(line), CURVE_LINE_INFINITE);
  const auto alive = Alive();
  const Answer x = Plain(line, block.body);
  ASSERT_EQ(x.status, 0);
  EXPECT_NEAR(x.result[0], 50.0, 1e-5);
  EXPECT_GT(x.result[1], 999.0);
  EXPECT_NEAR(x.result[5], 50.0, 1e-5);
  EXPECT_EQ(Alive(), alive);

  // The datum plane x = 0 of a component turned a quarter about z and moved 100 mm along x: the
  // occurrence is the plane y = 0 of the root, 50 mm from the block (0.1, 0.05 to 0.15 m of y).
  const tag_t component = MakePart(PART_UNITS_MM);
  const double frame[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
  const tag_t datum = DPLANE_create(component, origin, frame);
  const double placement[16] = {0, -1, 0, 100, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  ASSY_create_component(part_, component, "COMPONENT", placement, "");
  const tag_t part_occ = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(part_)).front();
  const tag_t seen = OCC_find_occurrence(part_occ, datum, true);
  ASSERT_TRUE(DPLANE_is_datum_plane(seen));
  double normal[3];
  DPLANE_ask_direction(seen, normal);
  EXPECT_NEAR(normal[1], 1.0, 1e-12);
  const Answer y = Plain(seen, block.body);
  ASSERT_EQ(y.status, 0);
  EXPECT_NEAR(y.result[0], 50.0, 1e-5);
  EXPECT_NEAR(y.result[2], 0.0, 1e-5);
  EXPECT_NEAR(y.result[5], 50.0, 1e-5);
  // The prototype itself is the plane x = 0, 1000 mm from the block.
  const Answer z = Plain(datum, block.body);
  ASSERT_EQ(z.status, 0);
  EXPECT_NEAR(z.result[0], 1000.0, 1e-5);
}

// A datum plane of a component in other length units than its assembly is measured where the
// occurrence puts it, in the assembly's units: the component's plane keeps the units it was made in.
TEST_F(MinimumDistanceTest, DatumPlaneOccurrencesOfComponentsInOtherUnits) {
  struct Case {
    const char* name;
    PART_units_t assembly, component;
    double centre_z;     // the datum plane's height, component units
    double placement_x;  // the component's placement along x, assembly units
    double distance;     // from the block, assembly units
  };
  // The block is 100 mm high from 100 mm up; the plane lies under it.
  const Case cases[] = {
      {"inch assembly, millimetre component", PART_UNITS_INCH, PART_UNITS_MM, 50.0, 10.0, 50.0 / 25.4},
      {"millimetre assembly, inch component", PART_UNITS_MM, PART_UNITS_INCH, 2.0, 254.0, 100.0 - 50.8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const tag_t component = MakePart(c.component);
    const double centre[3] = {0, 0, c.centre_z}, frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const tag_t datum = DPLANE_create(component, centre, frame);
    const tag_t assembly = MakePart(c.assembly);
    const double to_kernel = c.assembly == PART_UNITS_INCH ? 0.0254 : 0.001;
    qxsfac.model_to_kernel = to_kernel;
    qxsfac.kernel_to_model = 1.0 / to_kernel;
    const double placement[16] = {1, 0, 0, c.placement_x, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    ASSY_create_component(assembly, component, "COMPONENT", placement, "");
    const tag_t part_occ = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(assembly)).front();
    const tag_t seen = OCC_find_occurrence(part_occ, datum, true);
    const QueriesSolid block = MakeSolid(assembly, KernelBlock(0.1, 0.1, 0.1, 0.254, 0, 0.1));
    MarkSolidRecordTypes(block);
    const auto alive = Alive();
    const Answer x = Plain(seen, block.body);
    ASSERT_EQ(x.status, 0);
    EXPECT_NEAR(x.result[0], c.distance, 1e-6);
    EXPECT_NEAR(x.result[3], 0.1 / to_kernel - c.distance, 1e-6);
    EXPECT_NEAR(x.result[6], 0.1 / to_kernel, 1e-6);
    EXPECT_NEAR(x.result[1], x.result[4], 1e-6);
    EXPECT_EQ(Alive(), alive);
  }
}

// Curves, planes and axes against each other: skew lines by every search, parallel datum planes,
// an axis across a line (stretched over the line's box), and an axis against a plane, which leaves
// nothing to cover. Nothing made for the queries is left behind.
TEST_F(MinimumDistanceTest, PairsOfCurvesPlanesAndAxes) {
  const double a0[3] = {-100, 0, 0}, a1[3] = {100, 0, 0};
  const double b0[3] = {20, -100, 50}, b1[3] = {20, 100, 50};
  const tag_t along_x = CURVE_create_line(part_, a0, a1), along_y = CURVE_create_line(part_, b0, b1);
  const double origin[3] = {0, 0, 0}, up_30[3] = {0, 0, 30}, frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const tag_t floor = DPLANE_create(part_, origin, frame), shelf = DPLANE_create(part_, up_30, frame);
  const double y[3] = {0, 1, 0};
  const tag_t axis = DAXIS_create(part_, up_30, y);
  const std::pair<int, int> before = Alive();

  const double on_x[3] = {20, 0, 0}, on_y[3] = {20, 0, 50};
  Expect(Plain(along_x, along_y), 50.0, on_x, on_y);
  const int no_guess = 0;
  const double none[3] = {0, 0, 0};
  for (int mode : {1, 2}) {
    for (bool local : {false, true}) {
      SCOPED_TRACE(mode * 10 + local);
      Answer x;
      qxclso_no_xfrm(mode, local, &along_x, &no_guess, none, &along_y, &no_guess, none, x.result, &x.status, nullptr);
      Expect(x, 50.0, on_x, on_y);
    }
  }
  struct Case {
    const char* name;
    tag_t a, b;
    int status;
    double distance, z_a, z_b;
  };
  const Case cases[] = {
      {"parallel planes", floor, shelf, 0, 30.0, 0.0, 30.0},
      {"axis across a line", axis, along_x, 0, 30.0, 30.0, 0.0},
      {"line under an axis", along_x, axis, 0, 30.0, 0.0, 30.0},
      {"axis and plane", axis, floor, QX_CURVES_TRIM_NOTHING, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Answer x = Plain(c.a, c.b);
    EXPECT_EQ(x.status, c.status);
    if (x.status != c.status) continue;
    if (c.status != 0) {
      for (double v : x.result) EXPECT_EQ(v, -1.0);
      continue;
    }
    EXPECT_NEAR(x.result[0], c.distance, 1e-6);
    EXPECT_NEAR(x.result[3], c.z_a, 1e-6);
    EXPECT_NEAR(x.result[6], c.z_b, 1e-6);
    EXPECT_NEAR(std::hypot(x.result[1] - x.result[4], x.result[2] - x.result[5]), 0.0, 1e-6);
  }
  // The axis's stretch covers the line: the nearest place is over the line, not at the axis's
  // point.
  const Answer across = Plain(axis, along_x);
  EXPECT_NEAR(across.result[1], 0.0, 1e-6);
  EXPECT_NEAR(across.result[2], 0.0, 1e-6);
  EXPECT_EQ(Alive(), before);
}

// With the "MASS_properties" debug flag on, each range query leaves a debug report named after its
// kernel routine and the first host entity; the closest approach, and any query with the flag
// off, none. The answer is the same either way.
TEST_F(MinimumDistanceTest, TheMassPropertiesFlagKeepsADebugLogOfEachRangeQuery) {
  const QueriesSolid sphere = Solid(KernelSphere(0.05));
  const QueriesSolid block = Solid(KernelBlock(0.1, 0.1, 0.1, 0.2, 0, 0));
  const double a0[3] = {-100, 0, 0}, a1[3] = {100, 0, 0};
  const double b0[3] = {20, -100, 50}, b1[3] = {20, 100, 50};
  const tag_t along_x = CURVE_create_line(part_, a0, a1), along_y = CURVE_create_line(part_, b0, b1);
  struct Query {
    int mode;
    bool local;
    tag_t a, b;
    const char* routine;  // null: the closest approach, which keeps no log
  };
  const Query queries[] = {{1, false, sphere.body, block.body, "QW_TOPOL_range"},
                           {1, false, along_x, along_y, "QW_GEOM_range"},
                           {1, true, sphere.body, block.body, "QW_TOPOL_range_local"},
                           {2, true, along_x, along_y, "QW_GEOM_range_local"},
                           {0, false, sphere.body, block.body, nullptr}};
  const int no_guess = 0;
  const double none[3] = {0, 0, 0};
  auto measure = [&](const Query& q) {
    Answer x;
    qxclso_no_xfrm(q.mode, q.local, &q.a, &no_guess, none, &q.b, &no_guess, none, x.result, &x.status, nullptr);
    return x;
  };
  TakeKernelFiles("QW_");
  for (const Query& q : queries) {
    SCOPED_TRACE(q.routine ? q.routine : "closest approach");
    const Answer plain = measure(q);
    ASSERT_EQ(plain.status, 0);
    EXPECT_TRUE(TakeKernelFiles("QW_").empty());
    RDEBUG__enabled = true;
    RDEBUG_set_flag("MASS_properties", 1);
    const Answer logged = measure(q);
    RDEBUG_clear_all();
    RDEBUG__enabled = false;
    EXPECT_EQ(logged.status, 0);
    EXPECT_EQ(logged.result[0], plain.result[0]);
    EXPECT_STREQ(CM_ask_debug_log_name(), "");
    if (q.routine == nullptr) {
      EXPECT_TRUE(TakeKernelFiles("QW_").empty());
    } else {
      ExpectOneDebugLog(q.routine, q.a);
    }
  }
}

TEST_F(MinimumDistanceTest, RulePathsTakePointsAndAlwaysApplyTheirTransforms) {
  const QueriesSolid block = Solid(KernelBlock(0.1, 0.1, 0.1));
  const double xyz[3] = {0, 0, 300};
  tag_t point = NULL_TAG;
  es0200(xyz, &point);
  const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const double up_50[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 50, 0, 0, 0, 1};
  struct Case {
    const double* point_transform;
    const double* body_transform;
    double distance;
  };
  for (const Case& c : {Case{identity, identity, 200.0}, Case{identity, up_50, 150.0}, Case{up_50, identity, 250.0}}) {
    Answer x;
    qxclso_for_kf_paths(&point, c.point_transform, &block.body, c.body_transform, x.result, &x.status);
    ASSERT_EQ(x.status, 0);
    EXPECT_NEAR(x.result[0], c.distance, 1e-6);
    EXPECT_NEAR(x.result[3], 300.0 + c.point_transform[11], 1e-6);
    EXPECT_NEAR(x.result[6], 100.0 + c.body_transform[11], 1e-6);
  }
}

TEST_F(MinimumDistanceTest, AnEntityOfAnotherTypeGivesItsStatusAndLeavesTheResult) {
  const QueriesSolid block = Solid(KernelBlock(0.1, 0.1, 0.1));
  const double xyz[3] = {0, 0, 300};
  tag_t point = NULL_TAG;
  es0200(xyz, &point);
  for (bool first : {true, false}) {
    const Answer x = first ? Plain(point, block.body) : Plain(block.body, point);
    EXPECT_EQ(x.status, QXCLSO_ERR_UNSUPPORTED_TYPE);
    for (double v : x.result) EXPECT_EQ(v, -1.0);
  }
}

}  // namespace
