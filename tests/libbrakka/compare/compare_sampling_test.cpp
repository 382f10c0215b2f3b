// Sampling single faces and edges: Greville parameters, box tests, face grids on exact and
// pierced faces with bad edges, edge points by curve class, and mapped entities in checksum mode.
#include <gemkor/gemkor.h>
#include <gemkor/qw_geom_make.h>
#include <gemkor/qw_query_surf.h>
#include <gemkor/qw_range.h>
#include <kora/part_files.h>
#include <qy_body.h>
#include <support/solids_fixture.h>

#include <cmath>

#include "compare/qy_sampling.h"

namespace {

using Kora::ExamineGeometryReport;
using Kora::SampleData;
using Kora::QY::Body;

TEST(CompareSamplingParameters, GrevilleAbscissaeWithInserts) {
  struct Case {
    int degree, control_points;
    std::vector<double> knots;
    std::vector<double> expected;
  };
  const Case cases[] = {
      {3, 4, {0, 0, 0, 0, 1, 1, 1, 1}, {0, 1.0 / 6, 1.0 / 3, 0.5, 2.0 / 3, 5.0 / 6, 1}},
      {2, 4, {0, 0, 0, 0.5, 1, 1, 1}, {0, 0.125, 0.25, 0.5, 0.75, 0.875, 1}},
      {1, 2, {0, 0, 2, 2}, {0, 1, 2}},
      {3, 4, {0, 0, 0, 1}, {}},  // too few knots for the control points
  };
  for (const Case& c : cases) {
    std::vector<double> out{-1};
    Kora::QY::GrevilleParametersWithInserts(1, out, c.knots, c.control_points, c.degree);
    ASSERT_EQ(out.size(), c.expected.size() + 1) << c.degree << "/" << c.control_points;
    EXPECT_EQ(out[0], -1);  // appended
    for (size_t i = 0; i < c.expected.size(); ++i) EXPECT_NEAR(out[i + 1], c.expected[i], 1e-15) << i;
  }
  // Two inserts cut the single gap from 0 to 3 into thirds.
  std::vector<double> two_inserts;
  Kora::QY::GrevilleParametersWithInserts(2, two_inserts, {0, 0, 3, 3}, 2, 1);
  EXPECT_EQ(two_inserts, (std::vector<double>{0, 1, 2, 3}));
}

TEST(CompareSamplingParameters, PointsOnABoxSideAreNotInside) {
  // Minimum corner first, then maximum. The comparison is strict, so a point at x = 1.0 counts as
  // outside until the box has been enlarged.
  double box[6] = {0, 0, 0, 1, 1, 1};
  EXPECT_TRUE(Kora::QY::IsPointInsideBox(box, QW_VECTOR_s{{0.5, 0.5, 0.5}}));
  EXPECT_FALSE(Kora::QY::IsPointInsideBox(box, QW_VECTOR_s{{1.0, 0.5, 0.5}}));
  EXPECT_FALSE(Kora::QY::IsPointInsideBox(box, QW_VECTOR_s{{0.5, -0.1, 0.5}}));
  Kora::QY::EnlargeBox(box, 0.2);
  EXPECT_TRUE(Kora::QY::IsPointInsideBox(box, QW_VECTOR_s{{1.0, 0.5, 0.5}}));
  EXPECT_TRUE(Kora::QY::IsPointInsideBox(box, QW_VECTOR_s{{0.5, -0.1, 1.1}}));
}

// The functions under test are static and work on one record: they read its tags and fill its
// points, so no Body has to be set up. The tests judge those points with the kernel's own
// evaluation and projection instead of stored coordinates.
class CompareSamplingTest : public solids_fixture::SolidsTest {
 protected:
  // A face lies flat at z when the lowest and the highest z of its box both equal it. Returns the
  // first such face, or 0 when there is none.
  static int FaceAtZ(int body, double z) {
    for (int face : KernelFaces(body)) {
      QW_BOX_s box{};
      EXPECT_EQ(QW_TOPOL_find_box(face, &box), 0);
      if (std::fabs(box.coord[2] - z) < 1e-9 && std::fabs(box.coord[5] - z) < 1e-9) return face;
    }
    return 0;
  }
  static int ClassOf(int entity) {
    int cls = 0;
    QW_ENTITY_ask_class(entity, &cls);
    return cls;
  }
  static int CurveClassOf(int edge) {
    int curve = 0;
    QW_EDGE_ask_curve(edge, &curve);
    return ClassOf(curve);
  }
  // A projection without a result counts as 1e9 away, so that the "close enough" checks fail
  // instead of reading an unset distance.
  static double DistanceTo(int topol, const QW_VECTOR_s& p) {
    QW_TOPOL_range_result_s r;
    EXPECT_EQ(QW_TOPOL_range_vector(topol, &p, nullptr, &r), 0);
    return r.result == QW_range_found_c ? r.distance : 1e9;
  }
  // A 0.1 x 0.1 x 0.02 m block pierced along z by a cylinder of the radius.
  int PiercedBlock(double radius) {
    Kora::Part::KernelPartitionScope scope(part_);
    QW_AXIS2_sf_s frame{{{0, 0, 0}}, {{0, 0, 1}}, {{1, 0, 0}}};
    int body = 0, tool = 0;
    EXPECT_EQ(QW_BODY_create_solid_block(0.1, 0.1, 0.02, &frame, &body), 0);
    // The tool runs from z = -0.01 to 0.04, past both ends of the block from 0 to 0.02, so no end
    // face of the cylinder coincides with a face of the block.
    frame.location = QW_VECTOR_s{{0, 0, -0.01}};
    EXPECT_EQ(QW_BODY_create_solid_cyl(radius, 0.05, &frame, &tool), 0);
    QW_BODY_boolean_o_s options;
    options.function = QW_boolean_subtract_c;
    int n = 0;
    int* results = nullptr;
    EXPECT_EQ(QW_BODY_boolean(body, 1, &tool, &options, &n, &results), 0);
    // The array is released unread, as the pierced block is still addressed by the target's tag.
    QW_MEMORY_free(results);
    return body;
  }
  static SampleData FaceRecord(int face) {
    SampleData record;
    record.faceTag = face;
    record.entityClass = QW_CLASS_face;
    return record;
  }
};

TEST_F(CompareSamplingTest, ExactFaceGridGivesTheCellCentres) {
  const int top = FaceAtZ(MakeBlock(), 0.02);  // 0.1 x 0.05, a parameter box
  SampleData record = FaceRecord(top);
  Body::CreateSampleDataForSingleFace(false, 4, 0.01, record, nullptr, 0);
  ASSERT_EQ(record.points.size(), 16u);
  double uv[4];
  ASSERT_EQ(QW_FACE_find_uvbox(top, uv), 0);
  int surf = 0;
  QW_FACE_ask_surf(top, &surf);
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      QW_VECTOR_s at[3];
      // Cell centres lie at (i + 0.5)/4 of the parameter range: 0.125, 0.375, 0.625 and 0.875. The
      // point index i * 4 + j means that the second parameter runs fastest.
      ASSERT_EQ(QW_SURF_eval(surf, uv[0] + (uv[1] - uv[0]) * (i + 0.5) / 4, uv[2] + (uv[3] - uv[2]) * (j + 0.5) / 4, at),
                0);
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(record.points[i * 4 + j].coord[k], at[0].coord[k], 1e-12);
    }
  }
}

TEST_F(CompareSamplingTest, PointsInAHoleMoveToItsEdgeUnlessThatEdgeIsBad) {
  // Radius 0.04: the four cell centres of a 2 x 2 grid, 0.035 from the axis, fall in the hole.
  const int body = PiercedBlock(0.04);
  const int top = FaceAtZ(body, 0.02);
  ASSERT_NE(top, 0);
  SampleData record = FaceRecord(top);
  Body::CreateSampleDataForSingleFace(false, 2, 0.01, record, nullptr, 0);
  ASSERT_EQ(record.points.size(), 4u);
  ExamineGeometryReport report;
  for (const QW_VECTOR_s& p : record.points) {
    // The points were moved from 0.035 out to the hole's radius of 0.04 and stayed in the plane of
    // the face.
    EXPECT_NEAR(std::hypot(p.coord[0], p.coord[1]), 0.04, 1e-9);
    EXPECT_NEAR(p.coord[2], 0.02, 1e-12);
    QW_TOPOL_range_result_s r;
    ASSERT_EQ(QW_TOPOL_range_vector(top, &p, nullptr, &r), 0);
    // The projection ends on the hole's edge (or a vertex of it): that edge goes bad.
    const int end = r.end.end_entity;
    // A projection can also end at a vertex, and that must not get into a set of edges.
    if (ClassOf(end) == QW_CLASS_edge) report.badEdges.insert(end);
  }
  ASSERT_FALSE(report.badEdges.empty());

  SampleData again = FaceRecord(top);
  testing::internal::CaptureStdout();
  // The same grid, now with the bad edges known: all four points would land on such an edge, so
  // they are dropped. The last argument switches on the message.
  Body::CreateSampleDataForSingleFace(false, 2, 0.01, again, &report, 1);
  EXPECT_TRUE(again.points.empty());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), ">>>No sample points for face " + std::to_string(top) + "\n");

  // A finer grid keeps the points on the face away from the hole.
  SampleData fine = FaceRecord(top);
  // With six cells per side the centres lie at 0.0083, 0.025 and 0.0417 from the axis in each
  // direction. Cells such as (0.025, 0.025) still fall in the hole, but (0.0417, 0.0417) is 0.059
  // away and stays.
  Body::CreateSampleDataForSingleFace(false, 6, 0.01, fine, &report, 1);
  ASSERT_FALSE(fine.points.empty());
  for (const QW_VECTOR_s& p : fine.points) {
    EXPECT_GT(std::hypot(p.coord[0], p.coord[1]), 0.04 - 1e-9);
    EXPECT_LT(DistanceTo(top, p), 1e-9);
  }
}

TEST_F(CompareSamplingTest, EdgePointsFollowTheCurveClass) {
  const int block = MakeBlock();
  const int cylinder = MakeCylinder();
  for (int body : {block, cylinder}) {
    for (int edge : KernelEdges(body)) {
      SampleData record;
      record.edgeTag = edge;
      // The 99 is there to show that the grid count does not matter: a line or a circle gets three
      // points.
      Body::CreateSampleDataForSingleEdge(false, 99, 0.01, record, nullptr, 0);
      const int cls = CurveClassOf(edge);
      ASSERT_TRUE(cls == QW_CLASS_line || cls == QW_CLASS_circle) << cls;
      ASSERT_EQ(record.points.size(), 3u);
      QW_VECTOR_s ends[2];
      int curve = 0;
      QW_LOGICAL_t sense = 0;
      ASSERT_EQ(QW_EDGE_ask_geometry(edge, &curve, ends, &sense), 0);
      QW_INTERVAL_s interval;
      ASSERT_EQ(QW_CURVE_ask_interval(curve, &interval), 0);
      QW_VECTOR_s middle[1];
      // The second of the three points must be the curve at the middle of its parameter interval;
      // for the outer two, lying on the edge is enough.
      ASSERT_EQ(QW_CURVE_eval(curve, 0.5 * (interval.value[0] + interval.value[1]), 0, middle), 0);
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(record.points[1].coord[k], middle[0].coord[k], 1e-12);
      for (const QW_VECTOR_s& p : record.points) EXPECT_LT(DistanceTo(edge, p), 1e-9);
    }
  }
}

TEST_F(CompareSamplingTest, BCurveEdgesTakeGrevilleParametersWithOneInsert) {
  Kora::Part::KernelPartitionScope scope(part_);
  // Four profile points that are not in line, so the swept sheet has B-curve edges beside others,
  // which the loop skips.
  const QW_VECTOR_s profile[4] = {{{0, 0, 0}}, {{0.03, 0.01, 0}}, {{0.06, -0.01, 0}}, {{0.1, 0, 0}}};
  const QW_VECTOR_s sweep{{0, 0, 0.05}};
  int sheet = 0;
  ASSERT_EQ(QW_BODY_create_sheet_swept(4, profile, &sweep, &sheet), 0);
  int sampled = 0;
  for (int edge : KernelEdges(sheet)) {
    if (CurveClassOf(edge) != QW_CLASS_bcurve) continue;
    int curve = 0;
    QW_EDGE_ask_curve(edge, &curve);
    QW_BCURVE_sf_s sf;
    ASSERT_EQ(QW_BCURVE_ask(curve, &sf), 0);
    // Taken before the arrays are released; the query allocates all three and the caller has to
    // free them.
    const size_t n = static_cast<size_t>(sf.n_vertices);
    QW_MEMORY_free(sf.vertex);
    QW_MEMORY_free(sf.knot);
    QW_MEMORY_free(sf.knot_mult);
    SampleData record;
    record.edgeTag = edge;
    Body::CreateSampleDataForSingleEdge(true, 0, 0.01, record, nullptr, 0);
    // One Greville parameter per control point plus one insert in each gap: n + (n - 1). Four
    // control points would give seven points.
    EXPECT_EQ(record.points.size(), 2 * n - 1);
    for (const QW_VECTOR_s& p : record.points) EXPECT_LT(DistanceTo(edge, p), 1e-9);
    ++sampled;
  }
  // Guards against a sheet without B-curve edges, where the loop would check nothing and still
  // pass.
  EXPECT_GT(sampled, 0);
}

TEST_F(CompareSamplingTest, ChecksumModeSamplesTheMappedEntityWhenThereIsOne) {
  const int block = MakeBlock();
  const int cylinder = MakeCylinder();
  const int own = KernelEdges(block)[0];
  const int mapped = KernelEdges(cylinder)[0];
  struct Case {
    bool checksum;
    int mapped_edge;
    int sampled;
  };
  // The mapped edge is taken only if checksum mode is on and a mapped edge is set; if either is
  // missing, the record's own edge is sampled. The two edges belong to different bodies, so the
  // distance check tells which one was used.
  const Case cases[] = {{true, 0, own}, {true, mapped, mapped}, {false, mapped, own}};
  for (const Case& c : cases) {
    SampleData record;
    record.edgeTag = own;
    record.entity = 4321;
    record.useChecksum = c.checksum;
    record.mappedEdge = c.mapped_edge;
    Body::CreateSampleDataForSingleEdge(false, 0, 0.01, record, nullptr, 0);
    ASSERT_EQ(record.points.size(), 3u);
    for (const QW_VECTOR_s& p : record.points) EXPECT_LT(DistanceTo(c.sampled, p), 1e-9);
  }
  // An edge without points reports its host tag.
  SampleData none;
  // With neither an edge nor a mapped edge there is nothing to sample. The message then identifies
  // the record by its host tag, as the kernel tag is 0.
  none.edgeTag = 0;
  none.entity = 4321;
  testing::internal::CaptureStdout();
  Body::CreateSampleDataForSingleEdge(false, 0, 0.01, none, nullptr, 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), ">>>Edge 4321 - no points\n");
}

}  // namespace
