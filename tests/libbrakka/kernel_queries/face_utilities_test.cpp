// Face utilities of prototypes and of their occurrences: mid points and normals, planarity of
// planes, cylinders and B-surface faces, boxes grown before they are placed and scaled, point
// containment, extreme points and the kernel's size box.
#include <es_solids.h>
#include <gemkor/gemkor.h>
#include <gemkor/ki.h>
#include <gemkor/qw_geom_make.h>
#include <gemkor/qw_intersect.h>
#include <gemkor/qw_query_ki.h>
#include <qx_face_utilities.h>
#include <qx_queries.h>

#include <vector>

#include "support/occurrence_pair.h"

namespace {

constexpr double kTol = 1e-9;

class FaceUtilitiesTest : public OccurrencePairFixture {
 protected:
  // A one-face sheet of a B-surface: flat, or bent up at its middle pole row.
  QueriesSolid BsurfSheet(double bend) {
    std::vector<double> vertex;
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 2; ++j) vertex.insert(vertex.end(), {0.01 * i, 0.01 * j, i == 1 ? bend : 0.0});
    }
    std::vector<int> um = {3, 3}, vm = {2, 2};
    std::vector<double> uk = {0, 1}, vk = {0, 1};
    QW_BSURF_sf_s sf;
    sf.u_degree = 2;
    sf.v_degree = 1;
    sf.n_u_vertices = 3;
    sf.n_v_vertices = 2;
    sf.vertex = vertex.data();
    sf.n_u_knots = sf.n_v_knots = 2;
    sf.u_knot_mult = um.data();
    sf.v_knot_mult = vm.data();
    sf.u_knot = uk.data();
    sf.v_knot = vk.data();
    int surf = 0, sheet = 0, ifail = 0;
    EXPECT_EQ(QW_BSURF_create(&sf, &surf), 0);
    const int none = 0;
    KI_crbyge(&surf, &none, nullptr, nullptr, &sheet, &ifail);
    EXPECT_EQ(ifail, 0);
    QW_ENTITY_delete(1, &surf);
    return MakeSolid(part_, sheet);
  }
};

TEST_F(FaceUtilitiesTest, MidpointNormalsOfAnOccurrenceAreThePrototypesPlaced) {
  const tag_t top = BlockFace(2, +1);
  ASSERT_NE(top, NULL_TAG);
  double p[3], n[3], q[3], m[3];
  int reversed = 9;
  ASSERT_EQ(QX_ask_face_normal_at_midpoint(top, p, n, &reversed), 0);
  EXPECT_NEAR(p[2], 5.0, kTol);
  EXPECT_NEAR(std::fabs(n[2]), 1.0, kTol);
  int occ_reversed = 9;
  ASSERT_EQ(QX_ask_face_normal_at_midpoint(Occ(top), q, m, &occ_reversed), 0);
  double placed[3], turned[3];
  Place(p, placed);
  Turn(n, turned);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(q[k], placed[k], kTol);
    EXPECT_NEAR(m[k], turned[k], kTol);
  }
  EXPECT_EQ(occ_reversed, reversed);
  // The face's outward normal is +z whichever way its surface runs.
  EXPECT_NEAR(n[2] * (reversed ? -1.0 : 1.0), 1.0, kTol);
  EXPECT_EQ(QX_face_ask_normal_direction(top), reversed ? 0 : 1);

  double r[3], s[3];
  ASSERT_EQ(QX_face_ask_normal_at_midpoint(Occ(top), r, s), 0);
  EXPECT_NEAR(r[2], 5.0, kTol);
  EXPECT_NEAR(r[0], placed[0], kTol);
  int flag = 0, status = 0;
  const tag_t occ_top = Occ(top);
  qxnrm2(&occ_top, r, s, &flag, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(flag, reversed);
}

TEST_F(FaceUtilitiesTest, PlanarityByClassAndBySampling) {
  const QueriesSolid flat = BsurfSheet(0.0);
  const QueriesSolid bent = BsurfSheet(0.002);
  ASSERT_EQ(flat.faces.size(), 1u);
  struct Case {
    tag_t face;
    bool planar;
  };
  for (const Case c : {Case{BlockFace(0, -1), true}, Case{CylinderSide(), false}, Case{flat.faces[0], true},
                       Case{bent.faces[0], false}, Case{Occ(flat.faces[0]), true}}) {
    EXPECT_EQ(QX_is_face_planar(c.face, nullptr), c.planar) << c.face;
  }
  // A looser tolerance takes the bend.
  const double loose = 1.0;
  EXPECT_TRUE(QX_is_face_planar(bent.faces[0], &loose));

  double normal[3], point[3];
  EXPECT_EQ(QX_get_planar_face_normal(BlockFace(0, -1), nullptr, point), 0);
  EXPECT_EQ(QX_get_planar_face_normal(CylinderSide(), normal, point), 0);
  ASSERT_EQ(QX_get_planar_face_normal(Occ(BlockFace(0, -1)), normal, point), 1);
  EXPECT_NEAR(std::fabs(normal[1]), 1.0, kTol);  // -x of the prototype turns to -y
  EXPECT_NEAR(point[1], -10.0, kTol);
}

TEST_F(FaceUtilitiesTest, AnOccurrenceBoxIsGrownBeforeItIsPlacedAndScaled) {
  double proto[6], occ[6];
  QX_ask_box(block_.body, true, true, proto);
  QX_ask_box(Occ(block_.body), true, true, occ);
  // Grown by 0.001 kernel units, that is 1 mm each way.
  EXPECT_NEAR(proto[0], -11.0, kTol);
  EXPECT_NEAR(proto[5], 6.0, kTol);
  // x' = 100 - y, y' = x.
  EXPECT_NEAR(occ[0], 100 - proto[4], kTol);
  EXPECT_NEAR(occ[3], 100 - proto[1], kTol);
  EXPECT_NEAR(occ[1], proto[0], kTol);
  EXPECT_NEAR(occ[4], proto[3], kTol);
  double kernel[6];
  QX_ask_box(block_.body, false, false, kernel);
  EXPECT_NEAR(kernel[3], 0.01, 1e-12);
  double box2[6];
  QX_ask_box2(block_.kernel_body, true, true, box2);
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(box2[k], proto[k], kTol);
}

TEST_F(FaceUtilitiesTest, ContainmentAndExtremePointsThroughTheOccurrence) {
  const tag_t occ = Occ(block_.body);
  struct Case {
    double p[3];
    int expected;
  };
  // Prototype (1, 2, 1) is inside; seen at (98, 1, 1).
  for (const Case& c :
       {Case{{98, 1, 1}, KI_CONT_inside_c}, Case{{0, 0, 1}, KI_CONT_outside_c}, Case{{100, 10, 5}, KI_CONT_on_c}}) {
    EXPECT_EQ(QX_ask_containment_of_point(occ, c.p), c.expected) << c.p[0] << " " << c.p[1];
  }
  const double inside[3] = {1, 2, 1};
  EXPECT_EQ(QX_ask_containment_of_point(block_.body, inside), KI_CONT_inside_c);

  // Farthest along +x of the root, then +y, then +z: the prototype's -y side (x' = 100 - y).
  const double directions[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  double point[3];
  QX_ask_extreme_point(occ, directions, point);
  EXPECT_NEAR(point[0], 105.0, kTol);
  EXPECT_NEAR(point[1], 10.0, kTol);
  EXPECT_NEAR(point[2], 5.0, kTol);
  QX_ask_extreme_point(block_.body, directions, point);
  EXPECT_NEAR(point[0], 10.0, kTol);
  EXPECT_NEAR(point[1], 5.0, kTol);
}

TEST_F(FaceUtilitiesTest, PointsOutsideTheSizeBoxAreNotValid) {
  const double near[3] = {1000, 0, 0}, far[3] = {0, 600000, 0};
  EXPECT_EQ(QX_is_point_valid(near), 1);
  EXPECT_EQ(QX_is_point_valid(far), 0);
}

TEST_F(FaceUtilitiesTest, TheTagsOfAKernelFaceAreItsOwn) {
  const int face = ES_solid_ask_gemkor_tag(block_.faces[0]);
  int body = 0, kernel_face = 0, surface = 0;
  EXPECT_EQ(QX_ask_tags_of_face2(face, 0, &body, &kernel_face, &surface), 0);
  EXPECT_EQ(body, block_.kernel_body);
  EXPECT_EQ(kernel_face, face);
  EXPECT_NE(surface, 0);
}

}  // namespace
