// The closest point of a body, face, edge or curve to a point: millimetre results of a part in
// millimetres, a transform scaled with the part's own factor, the local search steered by the
// guess point, and the status of an entity that cannot be made into kernel form.
#include <es_solids.h>
#include <kora/assy.h>
#include <kora/datum_planes.h>
#include <kora/occ.h>
#include <gemkor/gemkor.h>
#include <gemkor/ki_repair.h>
#include <kora/curve_entities.h>
#include <kora/legacy_commons.h>
#include <kora/legacy_math.h>
#include <kora/modl_debug.h>
#include <kora/rdebug.h>
#include <kora/rm.h>
#include <qx_closest.h>
#include <qx_queries.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/queries_fixture.h"

namespace {

class ClosestPointTest : public QueriesFixture {
 protected:
  void SetUp() override {
    QueriesFixture::SetUp();
    saved_ = qxsfac;
    qxsfac = QXSFAC_common_s{};
    part_ = MakePart(PART_UNITS_MM);
    // A block of 100 mm, x and y centred on the origin, z from 0 to 100.
    block_ = MakeSolid(part_, KernelBlock(0.1, 0.1, 0.1));
    MarkSolidRecordTypes(block_);
  }
  void TearDown() override {
    qxsfac = saved_;
    QueriesFixture::TearDown();
  }
  struct Answer {
    double result[7] = {-1, -1, -1, -1, -1, -1, -1};
    double parameters[2] = {-1, -1};
    int status = -1;
  };
  static Answer Global(tag_t entity, const double point[3], const double* transform = nullptr) {
    Answer a;
    const int flag = transform ? 1 : 0, no_guess = 0;
    const double none[3] = {0, 0, 0};
    qxclpt_xfrm(point, &entity, transform, &flag, &no_guess, none, a.result, a.parameters, &a.status);
    return a;
  }
  static Answer Local(tag_t entity, const double point[3], const double* guess) {
    Answer a;
    const int no_transform = 0, guess_flag = guess ? 1 : 0;
    const double none[3] = {0, 0, 0};
    double mapping[4];
    qxclpt_xfrm_2(point, &entity, true, 0, nullptr, &no_transform, &guess_flag, guess ? guess : none, false, a.result,
                  a.parameters, mapping, &a.status);
    return a;
  }
  static void ExpectClosest(const Answer& a, double distance, double x, double y, double z) {
    ASSERT_EQ(a.status, 0);
    EXPECT_NEAR(a.result[0], distance, 1e-6);
    EXPECT_NEAR(a.result[4], x, 1e-6);
    EXPECT_NEAR(a.result[5], y, 1e-6);
    EXPECT_NEAR(a.result[6], z, 1e-6);
  }
  // The block's face (edge) whose box lies at the given x high end.
  tag_t FaceAtHighX() const {
    for (size_t i = 0; i < block_.faces.size(); ++i) {
      int n = 0;
      int* faces = nullptr;
      QW_BODY_ask_faces(block_.kernel_body, &n, &faces);
      const int f = faces[i];
      QW_MEMORY_free(faces);
      QW_BOX_s box;
      QW_TOPOL_find_box(f, &box);
      if (box.coord[0] > 0.0499 && box.coord[3] < 0.0501) return block_.faces[i];
    }
    return NULL_TAG;
  }
  QXSFAC_common_s saved_;
  tag_t part_ = NULL_TAG;
  QueriesSolid block_;
};

TEST_F(ClosestPointTest, BodyFaceEdgeAndCurveGiveTheirNearestPlaceInMillimetres) {
  const double p[3] = {200, 0, 50};
  ExpectClosest(Global(block_.body, p), 150, 50, 0, 50);
  const tag_t face = FaceAtHighX();
  ASSERT_NE(face, NULL_TAG);
  ExpectClosest(Global(face, p), 150, 50, 0, 50);
  // A point off the face's side: the nearest place lies on its boundary.
  const double above[3] = {200, 0, 300};
  ExpectClosest(Global(face, above), std::hypot(150.0, 200.0), 50, 0, 100);
  // A point on the face is its own closest point.
  const double on[3] = {50, 10, 20};
  ExpectClosest(Global(face, on), 0, 50, 10, 20);
  // The given point comes back unchanged in the result.
  const Answer a = Global(block_.body, p);
  EXPECT_EQ(a.result[1], 200);
  EXPECT_EQ(a.result[3], 50);
  // A host line from (0, 100, 0) to (100, 100, 0): the foot of (50, 200, 0) is its middle.
  const double s[3] = {0, 100, 0}, e[3] = {100, 100, 0};
  const tag_t line = CURVE_create_line(NULL_TAG, s, e);
  const double q[3] = {50, 200, 0};
  const Answer on_line = Global(line, q);
  ExpectClosest(on_line, 100, 50, 100, 0);
  EXPECT_NEAR(on_line.parameters[0], 0.05, 1e-9);  // the kernel line's parameter, in metres along it
  // Past the line's end the nearest place is its end.
  const double past[3] = {300, 100, 0};
  ExpectClosest(Global(line, past), 200, 100, 100, 0);
}

TEST_F(ClosestPointTest, TheTransformsTranslationIsScaledWithThePartsOwnFactor) {
  // The session record in inches, the part in millimetres: a translation of 10 mm must move the
  // block 10 mm, not 254.
  qxsfac.model_to_kernel = 0.0254;
  qxsfac.kernel_to_model = 1.0 / 0.0254;
  const double p[3] = {200, 0, 50};
  const double move[16] = {1, 0, 0, 10, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  ExpectClosest(Global(block_.body, p, move), 140, 60, 0, 50);
  const tag_t face = FaceAtHighX();
  ExpectClosest(Global(face, p, move), 140, 60, 0, 50);
  // The block itself stays where it was.
  ExpectClosest(Global(block_.body, p), 150, 50, 0, 50);
}

TEST_F(ClosestPointTest, TheLocalSearchTakesThePlaceNearestTheGuess) {
  // From the block's centre every face is 50 mm away; the guess decides which is taken.
  const double centre[3] = {0, 0, 50};
  struct Case {
    const char* name;
    bool has_guess;
    double guess[3];
    double x, y, z;
  } cases[] = {
      {"towards +x", true, {100, 0, 50}, 50, 0, 50},
      {"towards -y", true, {0, -100, 50}, 0, -50, 50},
      {"no guess: nearest the origin", false, {0, 0, 0}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectClosest(Local(block_.body, centre, c.has_guess ? c.guess : nullptr), 50, c.x, c.y, c.z);
  }
}

// Two places a couple of millimetres apart in their distance from the guess: the nearer is taken
// whichever the kernel lists first, since they differ by far more than the length tolerance.
TEST_F(ClosestPointTest, TheLocalSearchWeighsTheGuessAtTheModelsLengthTolerance) {
  const double centre[3] = {0, 0, 50};
  const double kept = EQ_ask_length_tolerance();
  EQ_set_length_tolerance(0.01);
  struct Case {
    double guess[3];
    double x, y, z;
  } cases[] = {{{100, 95, 50}, 50, 0, 50}, {{95, 100, 50}, 0, 50, 50}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.guess[0]);
    ExpectClosest(Local(block_.body, centre, c.guess), 50, c.x, c.y, c.z);
  }
  EQ_set_length_tolerance(kept);
}

// A local search the kernel cannot make (a face that lost its surface) finds no place, and the
// closest point is not written.
TEST_F(ClosestPointTest, ALocalSearchTheKernelRefusesFindsNoPlace) {
  const tag_t face = FaceAtHighX();
  ASSERT_NE(face, NULL_TAG);
  int kernel_face = QX_ask_ptag_of_qk_eid(face), ifail = 0;
  KI_detgeo(&kernel_face, &ifail);
  ASSERT_EQ(ifail, 0);
  const double p[3] = {200, 0, 50}, guess[3] = {50, 0, 50};
  for (const double* g : {guess, static_cast<const double*>(nullptr)}) {
    const Answer a = Local(face, p, g);
    EXPECT_EQ(a.status, QXCLPT_ERR_NOT_FOUND);
    EXPECT_EQ(a.result[4], -1);
  }
  // The body holding the face is refused alike.
  EXPECT_EQ(Local(block_.body, p, guess).status, QXCLPT_ERR_NOT_FOUND);
}

// Asked for, the mapping takes the kernel's parameter of the closest place into the host
// entity's own: a line's middle is its parameter 0.5; an edge maps onto the host curve made of it.
TEST_F(ClosestPointTest, WantedParametersComeWithTheMappingOntoTheHostEntity) {
  struct Full {
    Answer a;
    double mapping[4] = {-1, -1, -1, -1};
  };
  auto full = [](tag_t entity, const double point[3], bool want) {
    Full f;
    const int no_transform = 0, no_guess = 0;
    const double none[3] = {0, 0, 0};
    qxclpt_xfrm_2(point, &entity, false, 0, nullptr, &no_transform, &no_guess, none, want, f.a.result,
                  f.a.parameters, f.mapping, &f.a.status);
    return f;
  };
  auto host_parameter = [](const Full& f) {
    const double* m = f.mapping;
    return m[2] + (f.a.parameters[0] - m[0]) * (m[3] - m[2]) / (m[1] - m[0]);
  };
  const double s[3] = {0, 100, 0}, e[3] = {100, 100, 0}, q[3] = {70, 200, 0};
  const tag_t line = CURVE_create_line(NULL_TAG, s, e);
  const Full plain = full(line, q, false);
  ASSERT_EQ(plain.a.status, 0);
  EXPECT_EQ(std::vector<double>(plain.mapping, plain.mapping + 4), (std::vector<double>{0, 1, 0, 1}));
  const Full wanted = full(line, q, true);
  ASSERT_EQ(wanted.a.status, 0);
  EXPECT_EQ(wanted.mapping[2], 0.0);
  EXPECT_EQ(wanted.mapping[3], 1.0);
  EXPECT_NEAR(host_parameter(wanted), 0.7, 1e-9);

  // An edge of the block: its interval maps onto the limits of a host curve along it.
  const tag_t edge = block_.edges.front();
  double start[3], end[3];
  QX_edge_ask_vertices(edge, start, end);
  const double middle[3] = {(start[0] + end[0]) / 2, (start[1] + end[1]) / 2, (start[2] + end[2]) / 2};
  const Full on_edge = full(edge, middle, true);
  ASSERT_EQ(on_edge.a.status, 0);
  int kernel_curve = 0;
  QW_EDGE_ask_curve(QX_ask_ptag_of_qk_eid(edge), &kernel_curve);
  QW_INTERVAL_s interval{};
  QW_CURVE_ask_interval(kernel_curve, &interval);
  EXPECT_NEAR(on_edge.mapping[0], interval.value[0], 1e-12);
  EXPECT_NEAR(on_edge.mapping[1], interval.value[1], 1e-12);
  EXPECT_LT(on_edge.mapping[2], on_edge.mapping[3]);
}

// The parameters of the place found on an edge or a face are those of its kernel curve or
// surface, whatever the part's units: they evaluate to the closest point, in the global search and
// in the local one alike.
TEST_F(ClosestPointTest, TopologySearchesGiveTheParametersOfThePlaceFound) {
  for (const PART_units_t units : {PART_UNITS_MM, PART_UNITS_INCH}) {
    SCOPED_TRACE(units == PART_UNITS_MM ? "millimetres" : "inches");
    const tag_t part = MakePart(units);
    const double to_model = units == PART_UNITS_MM ? 1000.0 : 1.0 / 0.0254;
    // Where the kernel geometry puts a parameter, in the part's model units.
    auto on_curve = [&](int curve, double t) {
      QW_VECTOR_s at{};
      EXPECT_EQ(QW_CURVE_eval(curve, t, 0, &at), 0);
      return std::vector<double>{at.coord[0] * to_model, at.coord[1] * to_model, at.coord[2] * to_model};
    };
    auto on_surface = [&](int surface, const double uv[2]) {
      QW_VECTOR_s at[3]{};
      EXPECT_EQ(QW_SURF_eval(surface, uv[0], uv[1], at), 0);
      return std::vector<double>{at[0].coord[0] * to_model, at[0].coord[1] * to_model, at[0].coord[2] * to_model};
    };
    auto closest = [](const Answer& a) { return std::vector<double>{a.result[4], a.result[5], a.result[6]}; };
    auto expect_near = [](const std::vector<double>& a, const std::vector<double>& b) {
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(a[static_cast<size_t>(k)], b[static_cast<size_t>(k)], 1e-6);
    };

    // An edge of a block, from a point off it beside the place 0.3 along it.
    const QueriesSolid block = MakeSolid(part, KernelBlock(0.1, 0.1, 0.1));
    MarkSolidRecordTypes(block);
    const tag_t edge = block.edges.front();
    double start[3], end[3];
    QX_edge_ask_vertices(edge, start, end);
    const double centre[3] = {0, 0, 0.05 * to_model};
    double place[3], along[3], off[3];
    double length = 0.0;
    for (int k = 0; k < 3; ++k) {
      place[k] = start[k] + 0.3 * (end[k] - start[k]);
      along[k] = end[k] - start[k];
      length += along[k] * along[k];
    }
    double dot = 0.0;
    for (int k = 0; k < 3; ++k) dot += (place[k] - centre[k]) * along[k] / length;
    for (int k = 0; k < 3; ++k) off[k] = place[k] + 0.5 * (place[k] - centre[k] - dot * along[k]);
    int edge_curve = 0;
    ASSERT_EQ(QW_EDGE_ask_curve(QX_ask_ptag_of_qk_eid(edge), &edge_curve), 0);
    for (const bool local : {false, true}) {
      SCOPED_TRACE(local ? "edge, local" : "edge, global");
      const Answer a = local ? Local(edge, off, nullptr) : Global(edge, off);
      ASSERT_EQ(a.status, 0);
      expect_near(closest(a), {place[0], place[1], place[2]});
      expect_near(on_curve(edge_curve, a.parameters[0]), closest(a));
    }

    // The side of a cylinder of radius 50 mm about z, from a point beside it: its face and its body.
    const QueriesSolid cylinder = MakeSolid(part, KernelCylinder(0.05, 0.1));
    MarkSolidRecordTypes(cylinder);
    tag_t side = NULL_TAG;
    int side_surface = 0;
    for (const tag_t face : cylinder.faces) {
      int surface = 0, cls = 0;
      QW_FACE_ask_surf(QX_ask_ptag_of_qk_eid(face), &surface);
      QW_ENTITY_ask_class(surface, &cls);
      if (cls == QW_CLASS_cyl) {
        side = face;
        side_surface = surface;
      }
    }
    ASSERT_NE(side, NULL_TAG);
    const double beside[3] = {-0.1 * to_model, -0.1 * to_model, 0.07 * to_model};
    const double foot[3] = {-0.05 / std::sqrt(2.0) * to_model, -0.05 / std::sqrt(2.0) * to_model, 0.07 * to_model};
    struct Case {
      const char* name;
      tag_t entity;
      bool local;
    } cases[] = {{"face, global", side, false}, {"face, local", side, true}, {"body, global", cylinder.body, false}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      const Answer a = c.local ? Local(c.entity, beside, beside) : Global(c.entity, beside);
      ASSERT_EQ(a.status, 0);
      expect_near(closest(a), {foot[0], foot[1], foot[2]});
      expect_near(on_surface(side_surface, a.parameters), closest(a));
    }
  }
}

// Option 2 lets the ends lie within the session precision of the entity: every search takes it and
// finds what the exact search finds.
TEST_F(ClosestPointTest, ApproximateEndsAreTakenByEverySearch) {
  const double s[3] = {0, 100, 0}, e[3] = {100, 100, 0};
  const tag_t line = CURVE_create_line(NULL_TAG, s, e);
  const double p[3] = {70, 200, 50}, guess[3] = {60, 100, 50};
  for (const tag_t entity : {block_.body, line}) {
    for (const bool local : {false, true}) {
      SCOPED_TRACE(std::string(entity == line ? "line" : "body") + (local ? ", local" : ", global"));
      Answer exact, approximate;
      const int no_transform = 0, guess_flag = 1;
      double mapping[4];
      qxclpt_xfrm_2(p, &entity, local, 0, nullptr, &no_transform, &guess_flag, guess, false, exact.result,
                    exact.parameters, mapping, &exact.status);
      qxclpt_xfrm_2(p, &entity, local, 2, nullptr, &no_transform, &guess_flag, guess, false, approximate.result,
                    approximate.parameters, mapping, &approximate.status);
      ASSERT_EQ(exact.status, 0);
      ExpectClosest(approximate, exact.result[0], exact.result[4], exact.result[5], exact.result[6]);
    }
  }
}

// Occurrences are searched where they lie: a component's datum plane x = 0 and block, turned a
// quarter about z and moved 500 mm along x, are the plane y = 0 and a block about (500, 0) there.
TEST_F(ClosestPointTest, OccurrencesOfDatumPlanesAndBodiesAreSearchedWhereTheyLie) {
  const tag_t component = MakePart(PART_UNITS_MM);
  const double origin[3] = {0, 0, 0}, frame[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
  const tag_t datum = DPLANE_create(component, origin, frame);
  const QueriesSolid block = MakeSolid(component, KernelBlock(0.1, 0.1, 0.1));
  MarkSolidRecordTypes(block);
  const double placement[16] = {0, -1, 0, 500, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  ASSY_create_component(part_, component, "COMPONENT", placement, "");
  const tag_t part_occ = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(part_)).front();
  const double p[3] = {20, 30, 40};
  ExpectClosest(Global(OCC_find_occurrence(part_occ, datum, true), p), 30, 20, 0, 40);
  ExpectClosest(Global(datum, p), 20, 0, 30, 40);
  // The block spans x 450 to 550 and y -50 to 50 in the root: its face x = 450 is nearest.
  ExpectClosest(Global(OCC_find_occurrence(part_occ, block.body, true), p), 430, 450, 30, 40);
}

// With the "MASS_properties" debug flag on, each search leaves a debug report named after its kernel
// routine and the host entity; with it off, none. The answer is the same either way.
TEST_F(ClosestPointTest, TheMassPropertiesFlagKeepsADebugLogOfEachSearch) {
  const double s[3] = {0, 100, 0}, e[3] = {100, 100, 0};
  const tag_t line = CURVE_create_line(NULL_TAG, s, e);
  const double p[3] = {200, 0, 50}, guess[3] = {50, 0, 50};
  struct Search {
    tag_t entity;
    bool local;
    const char* routine;
  };
  const Search searches[] = {{block_.body, false, "QW_TOPOL_range_vector"},
                             {line, false, "QW_GEOM_range_vector"},
                             {block_.body, true, "QW_TOPOL_range_local_vector"},
                             {line, true, "QW_GEOM_range_local_vector"}};
  TakeKernelFiles("QW_");
  for (const Search& search : searches) {
    SCOPED_TRACE(search.routine);
    const Answer plain = search.local ? Local(search.entity, p, guess) : Global(search.entity, p);
    ASSERT_EQ(plain.status, 0);
    EXPECT_TRUE(TakeKernelFiles("QW_").empty());
    RDEBUG__enabled = true;
    RDEBUG_set_flag("MASS_properties", 1);
    const Answer logged = search.local ? Local(search.entity, p, guess) : Global(search.entity, p);
    RDEBUG_clear_all();
    RDEBUG__enabled = false;
    EXPECT_EQ(logged.status, 0);
    EXPECT_EQ(logged.result[0], plain.result[0]);
    EXPECT_STREQ(CM_ask_debug_log_name(), "");
    ExpectOneDebugLog(search.routine, search.entity);
  }
}

TEST_F(ClosestPointTest, AnEntityWithoutAKernelFormGivesItsStatusAndNoPoint) {
  // A line of no length cannot be made into a kernel curve.
  const double s[3] = {10, 10, 10};
  const tag_t line = CURVE_create_line(NULL_TAG, s, s);
  const double p[3] = {0, 0, 0};
  const Answer a = Global(line, p);
  EXPECT_NE(a.status, 0);
  EXPECT_EQ(a.result[4], -1);  // the closest point is not written
}

}  // namespace
