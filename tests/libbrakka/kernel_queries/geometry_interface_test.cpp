// Edge, curve and face queries answered through the host geometry library's interface objects:
// solid edges and faces answer the same with the interfaces switched on as off (in their own part
// and through an occurrence in another part's units), non-solid entities answer what was
// registered for them, and tags that are neither give the not-found answers.
#include <gemkor/qw_entity.h>
#include <kora/assy.h>
#include <kora/error.h>
#include <kora/geometry_if.h>
#include <kora/occ.h>
#include <kora/part_structure.h>
#include <qx_queries.h>

#include <functional>
#include <string>
#include <vector>

#include "support/queries_fixture.h"

namespace {

// The solids are made straight in the kernel, which works in metres, so sizes in inches are
// multiplied by this.
constexpr double kInch = 0.0254;
// A quarter turn about x then (100, 0, 0), millimetres of the root.
constexpr double kPartInRoot[16] = {1, 0, 0, 100, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1};
// A mirror in x then (0, 50, 0).
constexpr double kMirrorInRoot[16] = {-1, 0, 0, 0, 0, 1, 0, 50, 0, 0, 1, 0, 0, 0, 0, 1};

using Answer = std::vector<double>;

void Push(Answer& a, const double* v, int n) { a.insert(a.end(), v, v + n); }

// One row of the comparison table. The ask function flattens whatever a query returns into a list
// of numbers, so that one routine can compare all queries. Rows marked circles_only are skipped
// for other edges.
struct EdgeQuery {
  const char* name;
  bool circles_only;
  std::function<Answer(tag_t)> ask;
};

struct FaceQuery {
  const char* name;
  std::function<Answer(tag_t)> ask;
};

// The table is built on the first call and shared afterwards. Its functions keep no state, so the
// same row can be run with the interfaces off and on.
const std::vector<EdgeQuery>& EdgeQueries() {
  static const std::vector<EdgeQuery> queries = {
      {"QX_curve_ask_type", false, [](tag_t e) { return Answer{double(QX_curve_ask_type(e))}; }},
      {"QX_edge_ask_type", false, [](tag_t e) { return Answer{double(QX_edge_ask_type(e))}; }},
      {"QX_curve_ask_data", false,
       [](tag_t e) {
         int type = 0;
         // The vectors start at zero, so a value that a query leaves alone compares equal in both
         // runs instead of holding chance contents.
         double v1[3] = {0, 0, 0}, v2[3] = {0, 0, 0}, v3[3] = {0, 0, 0}, r1 = 0, r2 = 0;
         QX_curve_ask_data(e, &type, v1, v2, v3, &r1, &r2);
         Answer a{double(type)};
         Push(a, v1, 3);
         Push(a, v2, 3);
         // The third vector and the radius are compared for circles only; for other types they
         // stay out of the answer.
         if (type == QW_CLASS_circle) {
           Push(a, v3, 3);
           a.push_back(r1);
         }
         return a;
       }},
      {"QX_edge_ask_vertices", false,
       [](tag_t e) {
         double s[3], en[3];
         QX_edge_ask_vertices(e, s, en);
         Answer a;
         Push(a, s, 3);
         Push(a, en, 3);
         return a;
       }},
      {"QX_edge_is_closed", false,
       [](tag_t e) {
         bool closed = false;
         // Only the returned result goes into the answer. The closed output is left out because
         // the interface path does not report it the way the kernel path does, as the test of
         // non-solid edges shows.
         return Answer{double(QX_edge_is_closed(e, &closed))};
       }},
      {"QX_circle_edge_ask", true,
       [](tag_t e) {
         double c[3], ax[3], ref[3], r = 0;
         QX_circle_edge_ask(e, c, ax, ref, &r);
         Answer a;
         Push(a, c, 3);
         Push(a, ax, 3);
         Push(a, ref, 3);
         a.push_back(r);
         return a;
       }},
      {"QX_curve_ask_centre and radius", true,
       [](tag_t e) {
         double c[3], r = 0;
         QX_curve_ask_centre(e, c);
         QX_curve_ask_radius(e, &r);
         Answer a;
         Push(a, c, 3);
         a.push_back(r);
         return a;
       }},
  };
  return queries;
}

const std::vector<FaceQuery>& FaceQueries() {
  static const std::vector<FaceQuery> queries = {
      {"QX_face_ask_type", [](tag_t f) { return Answer{double(QX_face_ask_type(f))}; }},
      {"QX_face_ask_base_type", [](tag_t f) { return Answer{double(QX_face_ask_base_type(f))}; }},
      {"QX_face_ask_data",
       [](tag_t f) {
         int type = 0;
         double p[3], d[3], r1 = 0, r2 = 0;
         bool sense = false;
         QX_face_ask_data(f, &type, p, d, &r1, &r2, &sense);
         Answer a{double(type)};
         Push(a, p, 3);
         Push(a, d, 3);
         a.push_back(r1);
         a.push_back(r2);
         a.push_back(sense);
         return a;
       }},
      {"QX_face_ask_normdir", [](tag_t f) { return Answer{double(QX_face_ask_normdir(f))}; }},
      {"QX_face_ask_box",
       [](tag_t f) {
         double box[6];
         QX_face_ask_box(f, box);
         return Answer(box, box + 6);
       }},
      {"qxaxis",
       [](tag_t f) {
         double p[3], d[3];
         int status = -1;
         qxaxis(&f, p, d, &status);
         Answer a{double(status)};
         // The point and direction count only when the status is 0. Otherwise they may be unset,
         // and the status alone is compared; a different status already shows in the first value.
         if (status == 0) {
           Push(a, p, 3);
           Push(a, d, 3);
         }
         return a;
       }},
      {"qxnorm",
       [](tag_t f) {
         double p[3], d[3];
         int flag = -1;
         qxnorm(&f, p, d, &flag);
         Answer a{double(flag)};
         // Only the direction is compared, and only when the flag says a normal was found. The
         // point is left out, so this row makes no statement about where the normal is taken.
         if (flag == 1) Push(a, d, 3);
         return a;
       }},
  };
  return queries;
}

void ExpectSame(const Answer& off, const Answer& on, const std::string& what) {
  // The sizes must agree first, because the loop below indexes both lists by the length of one.
  // The ASSERT leaves only this function, so the caller goes on with the next query.
  ASSERT_EQ(off.size(), on.size()) << what;
  for (size_t i = 0; i < off.size(); ++i) EXPECT_NEAR(off[i], on[i], 1e-7) << what << " value " << i;
}

// Gives each test a block and a cylinder in an inch part, and looks after two pieces of shared
// state: the global switch for solids and the registrations in the factory. Both outlive a test
// unless TearDown undoes them.
class GeometryInterfaceTest : public QueriesFixture {
 protected:
  void SetUp() override {
    QueriesFixture::SetUp();
    QX_register_geometry_interface();
    part_ = MakePart(PART_UNITS_INCH);
    block_ = MakeSolid(part_, KernelBlock(2 * kInch, 1 * kInch, 0.5 * kInch));
    cyl_ = MakeSolid(part_, KernelCylinder(0.25 * kInch, 1 * kInch, 2 * kInch, 0, 0));
  }
  // The switch is turned off here too, because a test may leave it on or stop early. The
  // registrations are removed because HostEntity hands out the same tags again in the next test.
  void TearDown() override {
    Kora::Geometry::SetUseInterfacesForSolidsInAutoTests(false);
    for (tag_t t : registered_) Kora::Geometry::Factory::Remove(t);
    QueriesFixture::TearDown();
  }
  // A tag that names no solid entity: the edge of a facet body the host serves itself.
  tag_t HostEntity() {
    const tag_t tag = 0x7ff00000u + static_cast<tag_t>(registered_.size());
    registered_.push_back(tag);
    return tag;
  }
  // The occurrence of a prototype in a millimetre root, turned and moved.
  tag_t MakeOccurrenceView(const double placement[16]) {
    const tag_t root = MakePart(PART_UNITS_MM);
    ASSY_create_component(root, part_, "PART", placement, "");
    const std::vector<tag_t> top = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(root));
    EXPECT_EQ(top.size(), 1u);
    CONTEXT_set_work_part_quiet(root);
    return top.empty() ? NULL_TAG : top[0];
  }
  // Asks each query twice about each edge and face of both solids, once with the switch off and
  // once with it on. The view turns a prototype into the tag to ask: itself, or its occurrence.
  void CompareAll(const std::function<tag_t(tag_t)>& view) {
    int circles = 0;
    for (const QueriesSolid* solid : {&block_, &cyl_}) {
      for (tag_t proto : solid->edges) {
        const tag_t e = view(proto);
        ASSERT_NE(e, NULL_TAG);
        // The switch is off at this point, so the decision which queries apply does not depend on
        // the interfaces under test.
        const bool circle = QX_edge_ask_type(e) == QW_CLASS_circle;
        circles += circle;
        for (const EdgeQuery& q : EdgeQueries()) {
          if (q.circles_only && !circle) continue;
          Kora::Geometry::SetUseInterfacesForSolidsInAutoTests(false);
          const Answer off = q.ask(e);
          Kora::Geometry::SetUseInterfacesForSolidsInAutoTests(true);
          const Answer on = q.ask(e);
          // Switched off again before the next round, to keep the classification of the next edge
          // on the kernel's side.
          Kora::Geometry::SetUseInterfacesForSolidsInAutoTests(false);
          ExpectSame(off, on, std::string(q.name) + " of edge " + std::to_string(e));
        }
      }
      for (tag_t proto : solid->faces) {
        const tag_t f = view(proto);
        ASSERT_NE(f, NULL_TAG);
        for (const FaceQuery& q : FaceQueries()) {
          Kora::Geometry::SetUseInterfacesForSolidsInAutoTests(false);
          const Answer off = q.ask(f);
          Kora::Geometry::SetUseInterfacesForSolidsInAutoTests(true);
          const Answer on = q.ask(f);
          Kora::Geometry::SetUseInterfacesForSolidsInAutoTests(false);
          ExpectSame(off, on, std::string(q.name) + " of face " + std::to_string(f));
        }
      }
    }
    // The two rims of the cylinder are the only circles. Without this count the circle queries
    // could be skipped for every edge and the test would still pass.
    EXPECT_EQ(circles, 2);
  }

  tag_t part_ = NULL_TAG;
  QueriesSolid block_, cyl_;
  std::vector<tag_t> registered_;
};

TEST_F(GeometryInterfaceTest, SolidEntitiesAnswerTheSameThroughTheirInterfaces) {
  CompareAll([](tag_t t) { return t; });
}

TEST_F(GeometryInterfaceTest, OccurrencesAnswerTheSameThroughTheirInterfaces) {
  // The second placement mirrors, so its matrix has determinant -1. That covers normals and
  // senses, which a plain rotation leaves untouched. Each pass builds a new root around the same
  // part.
  for (const double* placement : {kPartInRoot, kMirrorInRoot}) {
    const tag_t part_occ = MakeOccurrenceView(placement);
    ASSERT_NE(part_occ, NULL_TAG);
    CompareAll([part_occ](tag_t t) { return OCC_find_occurrence(part_occ, t, true); });
  }
}

TEST_F(GeometryInterfaceTest, TheSwitchDecidesWhetherASolidEdgeIsAskedThroughItsInterface) {
  // A solid edge the library also knows another curve for: the switch picks which one answers.
  const tag_t e = block_.edges[0];
  const tag_t f = block_.faces[0];
  Kora::Geometry::ICurveData circle;
  circle.type = Kora::Geometry::ICurveType::Circle;
  circle.radius = 7.0;
  Kora::Geometry::Factory::RegisterEdge(e, &circle);
  Kora::Geometry::IFaceData cone;
  cone.surface.type = Kora::Geometry::ISurfaceType::Cone;
  Kora::Geometry::Factory::RegisterFace(f, cone);
  // These are real solid tags and not ones from HostEntity, so they are listed by hand for
  // TearDown to remove their registrations.
  registered_ = {e, f};
  // The switch is still off, so the kernel answers and the registered circle and cone are ignored.
  EXPECT_EQ(QX_edge_ask_type(e), QW_CLASS_line);
  EXPECT_EQ(QX_face_ask_type(f), QW_CLASS_plane);
  Kora::Geometry::SetUseInterfacesForSolidsInAutoTests(true);
  EXPECT_EQ(QX_edge_ask_type(e), QW_CLASS_circle);
  double r = 0;
  QX_curve_ask_radius(e, &r);
  // The registered radius comes back exactly as given, without any unit factor, even though the
  // part is in inches.
  EXPECT_EQ(r, 7.0);
  EXPECT_EQ(QX_face_ask_type(f), QW_CLASS_cone);
}

TEST_F(GeometryInterfaceTest, NonSolidEdgesAnswerTheirRegisteredCurves) {
  using Kora::Geometry::ICurveType;
  Kora::Geometry::ICurveData circle;
  circle.type = ICurveType::Circle;
  const double centre[3] = {1, 2, 3}, axis[3] = {0, 0, 1}, ref[3] = {1, 0, 0};
  for (int i = 0; i < 3; ++i) {
    circle.point[i] = centre[i];
    circle.axis[i] = axis[i];
    circle.reference[i] = ref[i];
    // A closed circle starts and ends in one point, here centre + radius * reference = (5, 2, 3).
    circle.start[i] = circle.end[i] = centre[i] + 4.0 * ref[i];
  }
  circle.radius = 4.0;
  circle.closed = true;
  Kora::Geometry::ICurveData line;
  line.type = ICurveType::Line;
  const double start[3] = {0, 0, 0}, end[3] = {10, 0, 0};
  for (int i = 0; i < 3; ++i) {
    line.point[i] = line.start[i] = start[i];
    line.end[i] = end[i];
  }
  line.axis[0] = 1.0;
  Kora::Geometry::ICurveData pline;
  pline.type = ICurveType::Polyline;
  // The last tag is registered with a null curve. It therefore counts as an edge but has no type
  // to give, which the checks for -1 below rely on.
  const tag_t ec = HostEntity(), el = HostEntity(), ep = HostEntity(), none = HostEntity();
  Kora::Geometry::Factory::RegisterEdge(ec, &circle);
  Kora::Geometry::Factory::RegisterEdge(el, &line);
  Kora::Geometry::Factory::RegisterEdge(ep, &pline);
  Kora::Geometry::Factory::RegisterEdge(none, nullptr);

  EXPECT_EQ(QX_curve_ask_type(ec), QW_CLASS_circle);
  EXPECT_EQ(QX_edge_ask_type(ec), QW_CLASS_circle);
  EXPECT_EQ(QX_edge_ask_type(el), QW_CLASS_line);
  EXPECT_EQ(QX_edge_ask_type(ep), 100007);
  EXPECT_EQ(QX_curve_ask_type(none), -1);
  EXPECT_EQ(QX_edge_ask_type(none), -1);

  int type = 0;
  double v1[3], v2[3], v3[3], r1 = 0, r2 = 0;
  QX_curve_ask_data(ec, &type, v1, v2, v3, &r1, &r2);
  EXPECT_EQ(type, QW_CLASS_circle);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(v1[i], centre[i]);
    EXPECT_EQ(v2[i], axis[i]);
    EXPECT_EQ(v3[i], ref[i]);
  }
  EXPECT_EQ(r1, 4.0);
  QX_curve_ask_data(el, &type, v1, v2, v3, &r1, &r2);
  EXPECT_EQ(type, QW_CLASS_line);
  EXPECT_EQ(v2[0], 1.0);

  // Filled with 9 beforehand, so the zeros expected for the line prove that the call clears its
  // outputs when the edge is no circle.
  double c[3] = {9, 9, 9}, a[3] = {9, 9, 9}, rf[3] = {9, 9, 9}, r = 9;
  QX_circle_edge_ask(ec, c, a, rf, &r);
  EXPECT_EQ(c[1], 2.0);
  EXPECT_EQ(rf[0], 1.0);
  EXPECT_EQ(r, 4.0);
  QX_circle_edge_ask(el, c, a, rf, &r);  // no circle: all zero
  for (int i = 0; i < 3; ++i) EXPECT_EQ(c[i] + a[i] + rf[i], 0.0);
  EXPECT_EQ(r, 0.0);

  // Set to true before the call, so that the false seen afterwards must have been written by it,
  // even for the circle whose result is true.
  bool closed = true;
  EXPECT_TRUE(QX_edge_is_closed(ec, &closed));
  EXPECT_FALSE(closed);  // the interface answers only the result
  closed = true;
  EXPECT_FALSE(QX_edge_is_closed(el, &closed));
  EXPECT_FALSE(closed);
  // An edge without a curve is answered as not closed.
  EXPECT_FALSE(QX_edge_is_closed(none, &closed));

  double s[3], en[3];
  QX_edge_ask_vertices(el, s, en);
  EXPECT_EQ(s[0], 0.0);
  EXPECT_EQ(en[0], 10.0);
}

TEST_F(GeometryInterfaceTest, NonSolidFacesAnswerTheirRegisteredSurfaces) {
  using Kora::Geometry::ISurfaceType;
  Kora::Geometry::IFaceData plane;
  plane.surface.type = ISurfaceType::Plane;
  plane.surface.point[2] = 5.0;
  plane.surface.direction[2] = 1.0;
  plane.has_box = true;
  const double box[6] = {0, 0, 5, 10, 20, 5};
  for (int i = 0; i < 6; ++i) plane.box[i] = box[i];
  // The face looks against its surface: the surface direction is +z but the face normal is -z. The
  // cylinder leaves this member at its default, which the checks show to be true.
  plane.normal_with_surface = false;
  Kora::Geometry::IFaceData mesh;
  mesh.surface.type = ISurfaceType::Mesh;
  Kora::Geometry::IFaceData cyl;
  cyl.surface.type = ISurfaceType::Cylinder;
  cyl.surface.direction[0] = 1.0;
  cyl.surface.radius = 3.0;
  const tag_t fp = HostEntity(), fm = HostEntity(), fc = HostEntity();
  Kora::Geometry::Factory::RegisterFace(fp, plane);
  Kora::Geometry::Factory::RegisterFace(fm, mesh);
  Kora::Geometry::Factory::RegisterFace(fc, cyl);

  EXPECT_EQ(QX_face_ask_type(fp), QW_CLASS_plane);
  EXPECT_EQ(QX_face_ask_type(fm), QX_MESH_SURFACE_TYPE);
  EXPECT_EQ(QX_face_ask_normdir(fp), 0);
  EXPECT_EQ(QX_face_ask_normdir(fc), 1);
  double b[6] = {-1, -1, -1, -1, -1, -1};
  QX_face_ask_box(fp, b);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(b[i], box[i]);
  // The array still holds the plane's box, so its 20 must survive the call; callers cannot tell
  // from the array that no box was found.
  QX_face_ask_box(fm, b);  // no box: unchanged
  EXPECT_EQ(b[4], 20.0);

  double p[3], d[3];
  int flag = 0;
  qxnorm(&fp, p, d, &flag);  // against its surface: the normal is reversed
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(p[2], 5.0);
  EXPECT_EQ(d[2], -1.0);
  int status = -1;
  qxaxis(&fc, p, d, &status);
  EXPECT_EQ(status, 0);
  // The axis is the registered surface direction, passed on as it is.
  EXPECT_EQ(d[0], 1.0);
  int type = 0;
  double r1 = 0, r2 = 0;
  bool sense = false;
  QX_face_ask_data(fc, &type, p, d, &r1, &r2, &sense);
  EXPECT_EQ(type, QW_CLASS_cyl);
  EXPECT_EQ(r1, 3.0);
  EXPECT_TRUE(sense);
}

TEST_F(GeometryInterfaceTest, TagsThatAreNeitherGiveTheNotFoundAnswers) {
  // One tag is unknown to the library, the other is a real body. Neither is an edge or a face, so
  // both must give the same answers and messages.
  const tag_t stranger = HostEntity();  // never registered
  const tag_t body = block_.body;
  // The checking level is global, so it is saved here and put back after the loop. The messages
  // are expected at level 1.
  const int saved = MACH__checking_level;
  MACH__checking_level = 1;
  for (tag_t t : {stranger, body}) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(QX_edge_ask_type(t), -1);
    EXPECT_EQ(QX_face_ask_type(t), -1);
    // The captured output is compared as a whole, so the wording, the double space and the order
    // of the two calls are all fixed. Capturing starts anew for each tag.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "QX_edge_ask_type - Not found an edge,  found something else!\n"
              "QX_face_ask_type - Not found a face found something else!\n");
  }
  MACH__checking_level = saved;
  // A registration removed is forgotten; one replaced by another kind answers the new kind.
  const tag_t t = HostEntity();
  Kora::Geometry::Factory::RegisterEdge(t, nullptr);
  EXPECT_TRUE(Kora::Geometry::Factory::IsEdge(t));
  // One tag stands for one kind at a time: registering a face drops the edge registration, so
  // IsEdge turns false without a call to Remove.
  Kora::Geometry::Factory::RegisterFace(t, Kora::Geometry::IFaceData{});
  EXPECT_FALSE(Kora::Geometry::Factory::IsEdge(t));
  EXPECT_EQ(QX_face_ask_type(t), 0);  // a face whose surface the interface cannot name
  Kora::Geometry::Factory::Remove(t);
  EXPECT_FALSE(Kora::Geometry::Factory::IsFace(t));
  EXPECT_EQ(Kora::Geometry::Factory::GetFace(t), nullptr);
}

}  // namespace
