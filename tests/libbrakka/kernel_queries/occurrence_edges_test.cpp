// Kernel tags and point routines of occurrences: the wire body made for an occurrence edge whose
// bounds the kernel cannot take on its curve, and normals of faces reversed on their surfaces.
#include <gemkor/ki.h>
#include <gemkor/qw_body.h>
#include <gemkor/qw_curve_make.h>
#include <gemkor/qw_entity.h>
#include <gemkor/qw_query_body.h>
#include <gemkor/qw_query_ki.h>
#include <gemkor/qw_topol.h>
#include <kora/assy.h>
#include <kora/legacy_commons.h>
#include <kora/occ.h>
#include <qx_occurrences.h>
#include <qx_queries.h>

#include <cmath>
#include <vector>

#include "support/queries_fixture.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

class OccurrenceEdgesTest : public QueriesFixture {
 protected:
  // A part occurrence of `part` in a new millimetre root, placed by the matrix (root millimetres).
  tag_t Place(tag_t part, const double placement[16]) {
    const tag_t root = MakePart(PART_UNITS_MM);
    ASSY_create_component(root, part, "CHILD", placement, "");
    const std::vector<tag_t> children = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(root));
    EXPECT_EQ(children.size(), 1u);
    return children.empty() ? NULL_TAG : children[0];
  }
  static double Length(int topol) {
    QW_TOPOL_mass_props_s props{};
    EXPECT_EQ(QW_TOPOL_eval_mass_props(1, &topol, 0.0, nullptr, &props), 0);
    return props.amount;
  }
  static void Ends(int edge, double start[3], double end[3]) {
    int curve = 0, type = 0, sense = 0, ifail = 0;
    const int option = 0;
    KI_ougeef(&edge, &option, &curve, &type, start, end, nullptr, &sense, &ifail);
    EXPECT_EQ(ifail, 0);
  }
  static int StandaloneCurves() {
    int n = 0;
    EXPECT_EQ(QW_SESSION__ask_n_standalone_curves(&n), 0);
    return n;
  }
};

// A periodic B-curve's edge that runs across the end of the curve's knots: the kernel makes no
// wire over those bounds, so the occurrence's wire is made of the edge's own B-curve form and
// spans the edge, not the whole curve.
TEST_F(OccurrenceEdgesTest, WireOfAnEdgeAcrossTheKnotsOfItsCurveSpansTheEdge) {
  const tag_t part = MakePart(PART_UNITS_MM);
  std::vector<double> poles;
  for (int i = 0; i < 6; ++i) poles.insert(poles.end(), {0.1 * std::cos(i * kPi / 3), 0.1 * std::sin(i * kPi / 3), 0});
  const double knots[7] = {0, 1, 2, 3, 4, 5, 6};
  const int dim = 3, order = 4, n = 6, n_props = 1, periodic = KI_BCURVE_periodic_c;
  int curve = 0, ifail = 0;
  KI_crbspc(&dim, &order, &n, poles.data(), knots, &n_props, &periodic, &curve, &ifail);
  ASSERT_EQ(ifail, 0);
  int wire = 0;
  const QW_INTERVAL_s across{{4.5, 7.5}};
  ASSERT_EQ(QW_CURVE_make_wire_body(curve, &across, &wire), 0);
  KI_delent(&curve, &ifail);
  const QueriesSolid solid = MakeSolid(part, wire);
  ASSERT_EQ(solid.edges.size(), 1u);
  const int prototype_edge = QX_ask_ptag_of_qk_eid(solid.edges[0]);

  const double placement[16] = {1, 0, 0, 100, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const tag_t occ = OCC_find_occurrence(Place(part, placement), solid.edges[0], true);
  srfc1.real(0) = 0.001;  // the host's approximation tolerance, millimetres
  const int curves_before = StandaloneCurves();
  int body = 0, edge = 0, edge_curve = 0;
  ASSERT_EQ(QX_ask_tags_of_edge(occ, 0, &body, &edge, &edge_curve), 1);
  ASSERT_NE(body, wire);
  EXPECT_EQ(StandaloneCurves(), curves_before);  // the copy and the B-curve made on the way are gone
  EXPECT_NEAR(Length(edge), Length(prototype_edge), 1e-4 * Length(prototype_edge));
  double s0[3], e0[3], s1[3], e1[3];
  Ends(prototype_edge, s0, e0);
  Ends(edge, s1, e1);
  for (int i = 0; i < 3; ++i) {
    const double shift = i == 0 ? 0.1 : 0.0;  // the placement, in metres
    EXPECT_NEAR(s1[i], s0[i] + shift, 1e-9) << i;
    EXPECT_NEAR(e1[i], e0[i] + shift, 1e-9) << i;
  }
  int owner = 0;
  ASSERT_EQ(QW_EDGE_ask_body(edge, &owner), 0);
  EXPECT_EQ(owner, body);
  KI_delent(&body, &ifail);
  EXPECT_EQ(ifail, 0);
}

// qxperp answers the face's normal (negated where the face is reversed on its surface), turned
// with an occurrence; qxpops answers the surface's own normal.
TEST_F(OccurrenceEdgesTest, NormalsOfReversedFacesPointOutOfTheBody) {
  const tag_t part = MakePart(PART_UNITS_MM);
  const QueriesSolid block = MakeSolid(part, KernelBlock(0.1, 0.1, 0.1));  // centre (0, 0, 50) mm
  // A quarter turn about z: (x, y, z) -> (-y, x, z).
  const double turn[16] = {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const tag_t child = Place(part, turn);
  int reversed_faces = 0;
  for (tag_t face : block.faces) {
    double centroid[3];
    ASSERT_EQ(QX_face_ask_centroid(face, centroid), 0);
    double uv[2], point[3], surface_normal[3], normal[3];
    qxpaps(&face, centroid, uv);
    qxpops(&face, uv, point, surface_normal);
    qxperp(&face, uv, normal);
    const double outward[3] = {centroid[0], centroid[1], centroid[2] - 50};
    double along = 0, agree = 0;
    for (int i = 0; i < 3; ++i) {
      along += normal[i] * outward[i];
      agree += normal[i] * surface_normal[i];
    }
    EXPECT_GT(along, 0.0);
    const int qg_face = QX_ask_ptag_of_qk_eid(face);
    int surf = 0, reversed = 0, ifail = 0;
    KI_idsoff(&qg_face, &surf, &reversed, &ifail);
    EXPECT_NEAR(agree, reversed ? -1.0 : 1.0, 1e-12);
    reversed_faces += reversed;

    const tag_t occ = OCC_find_occurrence(child, face, true);
    double turned[3];
    qxperp(&occ, uv, turned);
    EXPECT_NEAR(turned[0], -normal[1], 1e-12);
    EXPECT_NEAR(turned[1], normal[0], 1e-12);
    EXPECT_NEAR(turned[2], normal[2], 1e-12);
  }
  EXPECT_GT(reversed_faces, 0);  // the block has faces of both senses
}

}  // namespace
