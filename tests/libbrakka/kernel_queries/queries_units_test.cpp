// Body, face, edge and curve queries of solid bodies in millimetre and inch parts: measures in
// model units, surface data and coverage, topology lists and adjacency, kernel copies the
// caller deletes, and the error table of the kernel exchange layer.
#include <gemkor/ki.h>
#include <gemkor/qw_entity.h>
#include <gemkor/qw_query_body.h>
#include <gemkor/qw_query_ki.h>
#include <kora/error.h>
#include <kora/sm.h>
#include <qx_occurrences.h>
#include <qx_queries.h>

#include <cmath>
#include <set>

#include "support/queries_fixture.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Units {
  PART_units_t units;
  double per_metre;
};

class QueriesUnitsTest : public QueriesFixture, public ::testing::WithParamInterface<Units> {};

tag_t FaceOfType(const QueriesSolid& solid, int type) {
  for (tag_t f : solid.faces) {
    if (QX_face_ask_type(f) == type) return f;
  }
  return NULL_TAG;
}

TEST_P(QueriesUnitsTest, MeasuresComeBackInTheModelUnitsOfThePart) {
  const double k = GetParam().per_metre;
  const tag_t part = MakePart(GetParam().units);
  const QueriesSolid block = MakeSolid(part, KernelBlock(0.1, 0.2, 0.3, 1.0, 0, 0));
  const QueriesSolid cyl = MakeSolid(part, KernelCylinder(0.05, 0.2));

  double box[6];
  QX_body_ask_box(block.body, box);
  const double expected[6] = {0.95, -0.1, 0.0, 1.05, 0.1, 0.3};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(box[i], expected[i] * k, 1e-6 * k) << i;
  double centre[3];
  qxbxcn(&block.body, centre);
  EXPECT_NEAR(centre[2], 0.15 * k, 1e-6 * k);

  double total = 0.0;
  for (tag_t f : block.faces) {
    int n_edges = 0;
    double area = 0, perimeter = 0, centroid[3], further[3];
    ASSERT_EQ(QX_face_ask_properties(f, 0.01, &n_edges, &area, &perimeter, centroid, further), 0);
    EXPECT_EQ(n_edges, 4);
    total += area;
  }
  EXPECT_NEAR(total, 2 * (0.02 + 0.03 + 0.06) * k * k, 1e-6 * k * k);

  const tag_t side = FaceOfType(cyl, QW_CLASS_cyl);
  ASSERT_NE(side, NULL_TAG);
  int type = 0;
  double point[3], axis[3], radius = 0, radius_2 = 0;
  bool sense = false;
  QX_face_ask_data(side, &type, point, axis, &radius, &radius_2, &sense);
  EXPECT_EQ(type, QW_CLASS_cyl);
  EXPECT_NEAR(radius, 0.05 * k, 1e-9 * k);
  EXPECT_NEAR(std::fabs(axis[2]), 1.0, 1e-12);
  int status = -1;
  qxaxis(&side, point, axis, &status);
  EXPECT_EQ(status, 0);

  int circles = 0;
  for (tag_t e : cyl.edges) {
    if (QX_edge_ask_type(e) != QW_CLASS_circle) continue;  // the seam
    ++circles;
    EXPECT_NEAR(QX_edge_ask_length(e), 2 * kPi * 0.05 * k, 1e-6 * k);
    double c[3], a[3], ref[3], r = 0;
    QX_circle_edge_ask(e, c, a, ref, &r);
    EXPECT_NEAR(r, 0.05 * k, 1e-9 * k);
    bool closed = false;
    EXPECT_TRUE(QX_edge_is_closed(e, &closed));
    EXPECT_TRUE(closed);
    double eb[6];
    QX_edge_ask_box(e, eb);
    EXPECT_NEAR(eb[3] - eb[0], 0.1 * k, 1e-5 * k);
  }
  EXPECT_EQ(circles, 2);
  for (tag_t e : block.edges) {
    bool closed = true;
    EXPECT_FALSE(QX_edge_is_closed(e, &closed));
    EXPECT_FALSE(closed);
    double s[3], en[3];
    QX_edge_ask_vertices(e, s, en);
    const double chord = std::hypot(en[0] - s[0], en[1] - s[1], en[2] - s[2]);
    EXPECT_NEAR(QX_edge_ask_length(e), chord, 1e-6 * k);
  }
}

INSTANTIATE_TEST_SUITE_P(MillimetresAndInches, QueriesUnitsTest,
                         ::testing::Values(Units{PART_UNITS_MM, 1000.0}, Units{PART_UNITS_INCH, 1.0 / 0.0254}));

class QueriesTest : public QueriesFixture {};

TEST_F(QueriesTest, TopologyListsAndAdjacencyNameTheHostEntities) {
  const QueriesSolid block = MakeSolid(MakePart(PART_UNITS_MM), KernelBlock(0.1, 0.1, 0.1));
  int count = 0;
  tag_t* faces = nullptr;
  QX_body_ask_faces_sm(block.body, &count, nullptr);
  EXPECT_EQ(count, 6);
  QX_body_ask_faces_sm(block.body, &count, &faces);
  ASSERT_EQ(count, 6);
  EXPECT_EQ(std::set<tag_t>(faces, faces + count), std::set<tag_t>(block.faces.begin(), block.faces.end()));
  SM_free(faces);

  int list = 0, ifail = 0;
  const int int_list = QW_CLASS_int_list;
  KI_crlist(&int_list, &list, &ifail);
  QX_face_ask_adjacent_faces(block.faces[0], list);
  int n = 0;
  KI_colist(&list, &n, &ifail);
  EXPECT_EQ(n, 4);
  std::vector<int> adjacent(static_cast<size_t>(n));
  const int first = 1;
  KI_gtinli(&list, &first, &n, adjacent.data(), &ifail);
  for (int f : adjacent) {
    EXPECT_NE(static_cast<tag_t>(f), block.faces[0]);
    EXPECT_TRUE(std::count(block.faces.begin(), block.faces.end(), static_cast<tag_t>(f)));
  }
  KI_delent(&list, &ifail);

  tag_t body = NULL_TAG;
  QX_edge_ask_body_sm(block.edges[0], &body);
  EXPECT_EQ(body, block.body);
  QX_face_ask_body_sm(block.faces[0], &body);
  EXPECT_EQ(body, block.body);
  EXPECT_EQ(QX_body_ask_type(block.body), QW_BODY_type_solid_c);
  EXPECT_EQ(QX_face_ask_topol_type(block.faces[0]), 1);
}

TEST_F(QueriesTest, CoverageOfFacesOnTheirSurfaces) {
  const tag_t part = MakePart(PART_UNITS_MM);
  const QueriesSolid sphere = MakeSolid(part, KernelSphere(0.1));
  const QueriesSolid cyl = MakeSolid(part, KernelCylinder(0.05, 0.1));
  EXPECT_EQ(QX_face_ask_topol_type(sphere.faces[0]), 4);
  EXPECT_EQ(QX_face_ask_topol_type(FaceOfType(cyl, QW_CLASS_cyl)), 2);
  double u[2], v[2], up = 0, vp = 0;
  int us = 0, vs = 0;
  QX_face_ask_surf_parm(sphere.faces[0], u, v, &us, &vs, &up, &vp);
  EXPECT_EQ(us, 1);
  EXPECT_NEAR(up, 2 * kPi, 1e-12);
  EXPECT_EQ(vs, -2);
  EXPECT_FALSE(QX_qg_does_face_has_axis(sphere.faces[0]));
  EXPECT_TRUE(QX_qg_does_face_has_axis(FaceOfType(cyl, QW_CLASS_cyl)));
}

TEST_F(QueriesTest, NonOccurrencesAnswerTheirOwnEntitiesAndDisplacedCopiesAreTheCallers) {
  const QueriesSolid block = MakeSolid(MakePart(PART_UNITS_MM), KernelBlock(0.1, 0.1, 0.1));
  int body = 0, face = 0, surf = 0;
  EXPECT_EQ(QX_ask_tags_of_face(block.faces[0], 0, &body, &face, &surf), 0);
  EXPECT_EQ(body, block.kernel_body);
  EXPECT_NE(surf, 0);
  EXPECT_EQ(QX_ask_tags_of_face(block.faces[0], 1, &body, &face, &surf), 0);
  EXPECT_EQ(body, 0);
  EXPECT_EQ(face, 0);
  const int mode = 2;
  EXPECT_EQ(qx_ftn_ask_tags_of_face(&block.faces[0], &mode, &body, &face, &surf), 0);
  EXPECT_NE(face, 0);
  int edge = 0, curve = 0;
  EXPECT_EQ(QX_ask_tags_of_edge(block.edges[0], 0, &body, &edge, &curve), 0);
  EXPECT_EQ(body, block.kernel_body);

  int transform = -1, inverse = -1;
  QX_transform_of_occ_in_wkpt(block.body, NULL_TAG, &transform, &inverse);
  EXPECT_EQ(transform, 0);
  EXPECT_EQ(inverse, 0);

  int kernel = 0;
  EXPECT_EQ(QX_ask_tag_of_body(block.body, &kernel), 0);
  EXPECT_EQ(kernel, block.kernel_body);

  // A displacement of a body that is no occurrence moves a copy by the displacement alone.
  Kora::Math::TransformMatrix shift;
  shift.m[3] = 1.0;
  ASSERT_TRUE(QX_ask_displaced_tag_of_body(block.body, &shift, &kernel));
  EXPECT_NE(kernel, block.kernel_body);
  int ifail = 0;
  double box[6];
  KI_enbxen(&kernel, box, &ifail);
  EXPECT_NEAR(box[0], 0.95, 1e-9);
  EXPECT_THROW(Kora::System::Gemkor::Session::GetSession().CheckWorld(), Kora::Error::Exception);
  KI_delent(&kernel, &ifail);
  EXPECT_NO_THROW(Kora::System::Gemkor::Session::GetSession().CheckWorld());
}

TEST_F(QueriesTest, PointRoutinesRoundTripOnAFaceAndAnEdge) {
  const QueriesSolid sphere = MakeSolid(MakePart(PART_UNITS_INCH), KernelSphere(0.0254));  // radius 1 inch
  const double on[3] = {1.0, 0.0, 0.0};
  double uv[2], point[3], normal[3];
  qxpaps(&sphere.faces[0], on, uv);
  qxpops(&sphere.faces[0], uv, point, normal);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(point[i], on[i], 1e-7);
  EXPECT_NEAR(normal[0], 1.0, 1e-9);
  // Off the surface: the parameters of the nearest point.
  const double off[3] = {3.0, 0.0, 0.0};
  qxpaps(&sphere.faces[0], off, uv);
  qxpops(&sphere.faces[0], uv, point, normal);
  EXPECT_NEAR(point[0], 1.0, 1e-7);
}

TEST_F(QueriesTest, ErrorTableOfTheExchangeLayerDecodes) {
  QX_register_error_decoder();
  QX_register_error_decoder();
  const struct {
    int code;
    const char* text;
  } table[] = {
      {610001, "Occurrence of objects not allowed in this context"},
      {610002, "Error - trying to set transluscence on an occurrence"},
      {610003, "Error - trying to set grid count on an occurrence"},
      {610004, "Cannot find QV object from Gemkor tag"},
      {610005, "Cannot get QV tag from Gemkor tag"},
  };
  for (const auto& row : table) EXPECT_EQ(ERROR_decode(row.code), row.text) << row.code;
}

TEST_F(QueriesTest, BoxOfSolidRefusesOtherKinds) {
  const QueriesSolid block = MakeSolid(MakePart(PART_UNITS_MM), KernelBlock(0.1, 0.1, 0.1));
  double body[6];
  QX_ask_box_of_solid(block.body, 0, body);
  for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(body[axis + 3] - body[axis], 100.0, 1e-6) << axis;
  // Kind 2 boxes a face: flat along one axis, 100 mm along the others, inside the body's box;
  // kind 3 an edge: 100 mm along one axis only.
  const struct {
    int kind;
    tag_t tag;
    int long_axes;
  } cases[] = {{2, block.faces[0], 2}, {2, block.faces[3], 2}, {3, block.edges[0], 1}, {3, block.edges[7], 1}};
  for (const auto& c : cases) {
    double box[6] = {-1e9, -1e9, -1e9, 1e9, 1e9, 1e9};
    QX_ask_box_of_solid(c.tag, c.kind, box);
    int long_axes = 0;
    for (int axis = 0; axis < 3; ++axis) {
      const double extent = box[axis + 3] - box[axis];
      EXPECT_TRUE(std::fabs(extent) < 1e-6 || std::fabs(extent - 100.0) < 1e-6) << c.kind << " " << extent;
      if (extent > 50.0) ++long_axes;
      EXPECT_GE(box[axis], body[axis] - 1e-6);
      EXPECT_LE(box[axis + 3], body[axis + 3] + 1e-6);
    }
    EXPECT_EQ(long_axes, c.long_axes) << c.kind;
  }
  for (int kind : {1, 4, -1}) {
    double box[6];
    try {
      QX_ask_box_of_solid(block.body, kind, box);
      ADD_FAILURE() << kind;
    } catch (const Kora::Error::Exception& e) {
      EXPECT_NE(e.askMessage().find("Invalid object for boxing function."), std::string::npos) << kind;
    }
  }
}

TEST_F(QueriesTest, RayPickReportsFacesWithDistancesInModelUnits) {
  const tag_t part = MakePart(PART_UNITS_MM);
  const QueriesSolid block = MakeSolid(part, KernelBlock(0.1, 0.1, 0.1));
  Kora::QX_BODY_pick_topols_output_t output;
  QX_BODY_pick_topols({block.body}, {0, 0, -100}, {0, 0, 1}, {}, output);
  ASSERT_EQ(output.faces.size(), 2u);
  EXPECT_NEAR(output.distances[0], 100.0, 1e-6);
  EXPECT_NEAR(output.distances[1], 200.0, 1e-6);
  EXPECT_THROW(QX_BODY_pick_topols({}, {0, 0, 0}, {0, 0, 1}, {}, output), Kora::Error::Exception);
  try {
    QX_BODY_pick_topols({block.body}, {0, 0, 0}, {0, 0, 1e-11}, {}, output);
    ADD_FAILURE();
  } catch (const Kora::Error::Exception& e) {
    EXPECT_EQ(e.askCode(), 670333);
  }
  const QueriesSolid inch = MakeSolid(MakePart(PART_UNITS_INCH), KernelBlock(0.1, 0.1, 0.1, 1, 0, 0));
  try {
    QX_BODY_pick_topols({block.body, inch.body}, {0, 0, 0}, {0, 0, 1}, {}, output);
    ADD_FAILURE();
  } catch (const Kora::Error::Exception& e) {
    EXPECT_EQ(e.askCode(), 720022);
  }
}

}  // namespace
