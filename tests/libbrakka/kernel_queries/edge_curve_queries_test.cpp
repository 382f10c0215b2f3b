// Curve and edge queries beyond lines and circles: the data of an edge whose curve has no
// standard form, coverage and surface data of cones and tori, the vertex nearest a point, the
// parameter bounds and faces of edges, and kernel tag lists turned into host tags.
#include <gemkor/ki.h>
#include <gemkor/qw_body.h>
#include <gemkor/qw_curve_make.h>
#include <gemkor/qw_entity.h>
#include <gemkor/qw_query_body.h>
#include <gemkor/qw_query_ki.h>
#include <gemkor/qw_topol.h>
#include <kora/assy.h>
#include <kora/error.h>
#include <kora/occ.h>
#include <qx_queries.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "support/queries_fixture.h"

namespace {

class EdgeCurveQueriesTest : public QueriesFixture {
 protected:
  static int NewList(int type) {
    int list = 0, ifail = 0;
    KI_crlist(&type, &list, &ifail);
    EXPECT_EQ(ifail, 0);
    return list;
  }
  static std::vector<int> Read(int list, bool tags) {
    int n = 0, ifail = 0;
    KI_colist(&list, &n, &ifail);
    std::vector<int> out(static_cast<size_t>(n));
    const int first = 1;
    if (n > 0) (tags ? KI_gttgli : KI_gtinli)(&list, &first, &n, out.data(), &ifail);
    return out;
  }
  static void Delete(int entity) {
    int ifail = 0;
    KI_delent(&entity, &ifail);
    EXPECT_EQ(ifail, 0);
  }
  // The part occurrence of `part` in a new root of the units, placed by the matrix (root units).
  tag_t Place(tag_t part, PART_units_t root_units, const double placement[16]) {
    const tag_t root = MakePart(root_units);
    ASSY_create_component(root, part, "CHILD", placement, "");
    const std::vector<tag_t> children = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(root));
    EXPECT_EQ(children.size(), 1u);
    return children.empty() ? NULL_TAG : children[0];
  }
};

// A quarter turn about z ((x, y, z) -> (-y, x, z)) then (1, 2, 3) in the root's units.
constexpr double kTurnAndMove[16] = {0, -1, 0, 1, 1, 0, 0, 2, 0, 0, 1, 3, 0, 0, 0, 1};

// The curve description has no standard form for a B-curve: both vectors are the edge's ends,
// points in the host's frame and units like those of QX_edge_ask_vertices.
TEST_F(EdgeCurveQueriesTest, CurveDataOfABcurveEdgeAreItsEndPoints) {
  const std::vector<double> poles = {0, 0, 0, 0.01, 0.02, 0, 0.03, 0.02, 0, 0.04, 0, 0};
  const double knots[8] = {0, 0, 0, 0, 1, 1, 1, 1};
  const int dim = 3, order = 4, n = 4, n_props = 0, no_prop = 0;
  int curve = 0, ifail = 0;
  KI_crbspc(&dim, &order, &n, poles.data(), knots, &n_props, &no_prop, &curve, &ifail);
  ASSERT_EQ(ifail, 0);
  int wire = 0;
  const QW_INTERVAL_s whole{{0, 1}};
  ASSERT_EQ(QW_CURVE_make_wire_body(curve, &whole, &wire), 0);
  Delete(curve);
  const tag_t part = MakePart(PART_UNITS_MM);
  const QueriesSolid solid = MakeSolid(part, wire);
  ASSERT_EQ(solid.edges.size(), 1u);
  const tag_t edge = solid.edges[0];
  const tag_t occ = OCC_find_occurrence(Place(part, PART_UNITS_INCH, kTurnAndMove), edge, true);

  const struct {
    tag_t tag;
    double start[3], end[3];
  } cases[] = {
      {edge, {0, 0, 0}, {40, 0, 0}},
      {occ, {1, 2, 3}, {1, 2 + 40 / 25.4, 3}},  // millimetres of the prototype in inches of the root
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    int type = 0;
    double v1[3], v2[3], v3[3], r1 = 0, r2 = 0;
    QX_curve_ask_data(c.tag, &type, v1, v2, v3, &r1, &r2);
    EXPECT_EQ(type, QW_CLASS_bcurve);
    double start[3], end[3];
    QX_edge_ask_vertices(c.tag, start, end);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(v1[i], c.start[i], 1e-9) << i;
      EXPECT_NEAR(v2[i], c.end[i], 1e-9) << i;
      EXPECT_NEAR(start[i], c.start[i], 1e-9) << i;
      EXPECT_NEAR(end[i], c.end[i], 1e-9) << i;
    }
  }
}

// A cone closed round its axis and ending in its apex covers its surface with one degenerate
// end (3), a torus in both directions (5); a cone's second value is its half angle, unscaled,
// a torus's its minor radius, scaled.
TEST_F(EdgeCurveQueriesTest, ConesAndToriCoverTheirSurfacesAndScaleOnlyLengths) {
  const tag_t part = MakePart(PART_UNITS_INCH);
  const double k = 1 / 0.0254;
  QW_AXIS2_sf_s frame{{{0, 0, 0}}, {{0, 0, 1}}, {{1, 0, 0}}};
  int cone = 0, torus = 0;
  // The height takes the radius just past the apex, which the kernel closes there.
  ASSERT_EQ(QW_BODY_create_solid_cone(0.05, (0.05 + 5e-13) / std::tan(0.3), 0.3, &frame, &cone), 0);
  ASSERT_EQ(QW_BODY_create_solid_torus(0.1, 0.02, &frame, &torus), 0);
  const struct {
    int body;
    int type;
    int coverage;
    double radius, second;
  } cases[] = {{cone, QW_CLASS_cone, 3, 0.05 * k, 0.3}, {torus, QW_CLASS_torus, 5, 0.1 * k, 0.02 * k}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    const QueriesSolid solid = MakeSolid(part, c.body);
    const auto face =
        std::find_if(solid.faces.begin(), solid.faces.end(), [&](tag_t f) { return QX_face_ask_type(f) == c.type; });
    ASSERT_NE(face, solid.faces.end());
    EXPECT_EQ(QX_face_ask_topol_type(*face), c.coverage);
    int type = 0;
    double point[3], axis[3], radius = 0, second = 0;
    bool sense = false;
    QX_face_ask_data(*face, &type, point, axis, &radius, &second, &sense);
    EXPECT_NEAR(radius, c.radius, 1e-9);
    EXPECT_NEAR(std::fabs(second), c.second, 1e-9);
    int status = -1;
    qxaxis(&*face, point, axis, &status);
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(std::fabs(axis[2]), 1.0, 1e-12);
  }
}

TEST_F(EdgeCurveQueriesTest, ClosestVertexOfAnEdgeInTheFrameItIsSeenIn) {
  const tag_t part = MakePart(PART_UNITS_MM);
  const QueriesSolid block = MakeSolid(part, KernelBlock(0.1, 0.1, 0.1));
  const tag_t edge = block.edges[0];
  double start[3], end[3];
  QX_edge_ask_vertices(edge, start, end);
  int vertices[2] = {0, 0};
  ASSERT_EQ(QW_EDGE_ask_vertices(QX_ask_ptag_of_qk_eid(edge), vertices), 0);
  double first[3];
  QX_AskEdgeVertexPoint(edge, vertices[0], first);
  // Which end is the first vertex is the kernel's: the answers follow it.
  const bool first_is_start = std::hypot(first[0] - start[0], first[1] - start[1], first[2] - start[2]) < 1e-9;
  const double* near_first = first_is_start ? start : end;
  const double* near_second = first_is_start ? end : start;
  double middle[3];
  for (int i = 0; i < 3; ++i) middle[i] = (start[i] + end[i]) / 2;
  EXPECT_EQ(QX_ask_closest_edge_vertex(edge, near_first), 1);
  EXPECT_EQ(QX_ask_closest_edge_vertex(edge, near_second), 2);
  EXPECT_EQ(QX_ask_closest_edge_vertex(edge, middle), 1);  // a tie goes to the first

  // Through an occurrence the point is one of the root's frame.
  const tag_t occ = OCC_find_occurrence(Place(part, PART_UNITS_MM, kTurnAndMove), edge, true);
  double occ_start[3], occ_end[3];
  QX_edge_ask_vertices(occ, occ_start, occ_end);
  EXPECT_EQ(QX_ask_closest_edge_vertex(occ, first_is_start ? occ_end : occ_start), 2);
  EXPECT_EQ(QX_ask_closest_edge_vertex(occ, first_is_start ? occ_start : occ_end), 1);
}

TEST_F(EdgeCurveQueriesTest, BoundsFacesAndHostTagsOfKernelTags) {
  const tag_t part = MakePart(PART_UNITS_MM);
  const QueriesSolid cyl = MakeSolid(part, KernelCylinder(0.05, 0.1));
  constexpr double kPi = 3.14159265358979323846;
  for (tag_t e : cyl.edges) {
    double bounds[2] = {0, 0};
    QX_ask_p_bounds_of_edge(e, bounds);
    // Parameters, not lengths: a circle runs once round, the seam its height in metres.
    const double expected = QX_edge_ask_type(e) == QW_CLASS_circle ? 2 * kPi : 0.1;
    EXPECT_NEAR(bounds[1] - bounds[0], expected, 1e-12);
  }

  // The faces of an edge are appended to what the list holds.
  const int faces = NewList(QW_CLASS_int_list);
  const int marker = 12345, append = 0, one = 1;
  int ifail = 0;
  KI_ptinli(&faces, &append, &one, &marker, &ifail);
  const tag_t rim =
      *std::find_if(cyl.edges.begin(), cyl.edges.end(), [](tag_t e) { return QX_edge_ask_type(e) == QW_CLASS_circle; });
  QX_edge_ask_faces(rim, faces);
  const std::vector<int> got = Read(faces, false);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0], marker);
  for (size_t i = 1; i < 3; ++i) EXPECT_TRUE(std::count(cyl.faces.begin(), cyl.faces.end(), tag_t(got[i]))) << i;
  EXPECT_NE(got[1], got[2]);
  Delete(faces);

  // Kernel tags to host tags: those found, in order, from the list's first position on.
  const int kernel = NewList(QW_CLASS_tag_list);
  const int tags[3] = {QX_ask_ptag_of_qk_eid(cyl.faces[1]), cyl.kernel_body + 100000, QX_ask_ptag_of_qk_eid(rim)};
  const int three = 3;
  KI_pttgli(&kernel, &append, &three, tags, &ifail);
  const int hosts = NewList(QW_CLASS_int_list);
  const int old[3] = {7, 8, 9};
  KI_ptinli(&hosts, &append, &three, old, &ifail);
  qx_tag_to_eid_list(&kernel, &hosts);
  const std::vector<int> expected = {static_cast<int>(cyl.faces[1]), static_cast<int>(rim), 9};
  EXPECT_EQ(Read(hosts, false), expected);
  // What is no list is refused, not taken as an empty one.
  try {
    qx_tag_to_eid_list(&cyl.kernel_body, &hosts);
    ADD_FAILURE() << "a body taken for a list";
  } catch (const Kora::Error::Exception& e) {
    EXPECT_EQ(e.askCode(), 820000 + QW_ERROR_wrong_class);
  }
  Delete(kernel);
  Delete(hosts);
}

}  // namespace
