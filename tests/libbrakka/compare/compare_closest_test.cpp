// Closest-point queries and the body fidelity check: candidates by box, the two-pass face query
// with its body fallback, ranges reduced by a tolerant edge's precision, the faster face query,
// and whole-body comparisons of a block with its copy, moved or not.
#include <gemkor/gemkor.h>
#include <gemkor/ki.h>
#include <gemkor/ki_repair.h>
#include <kora/part_files.h>
#include <qy_body.h>
#include <support/solids_fixture.h>

#include <cmath>
#include <limits>

#include "compare/qy_closest.h"

namespace {

using Kora::QY::Body;

constexpr double kLargest = std::numeric_limits<double>::max();

class CompareClosestTest : public solids_fixture::SolidsTest {
 protected:
  void SetUp() override {
    SolidsTest::SetUp();
    block_ = MakeBlock();  // [-0.05, 0.05] x [-0.025, 0.025] x [0, 0.02] m
    body_.SetBody(block_, 0, false);
    body_.CreateFaceBoundingBoxList(scratch_, 1e-7);
    body_.CreateEdgeBoundingBoxList(scratch_, 1e-7);
  }
  int FaceAtZ(double z) const {
    for (int face : KernelFaces(block_)) {
      QW_BOX_s box{};
      QW_TOPOL_find_box(face, &box);
      if (std::fabs(box.coord[2] - z) < 1e-12 && std::fabs(box.coord[5] - z) < 1e-12) return face;
    }
    return 0;
  }
  // A copy of the block moved along z.
  int MovedCopy(double dz) {
    Kora::Part::KernelPartitionScope scope(part_);
    int copy = 0, transf = 0;
    EXPECT_EQ(QW_ENTITY_copy(block_, &copy), 0);
    if (dz != 0.0) {
      const QW_VECTOR_s by{{0, 0, dz}};
      EXPECT_EQ(QW_TRANSF_create_translation(&by, &transf), 0);
      EXPECT_EQ(QW_BODY_transform(copy, transf), 0);
    }
    return copy;
  }

  int block_ = 0;
  Body body_;
  Body::BoxMap scratch_;
};

TEST(CompareClosestHelpers, TheIntervalTestKeepsASlackOnBothSides) {
  EXPECT_TRUE(Kora::QY::IsInsideInterval(0.5, 0.0, 1.0));
  EXPECT_FALSE(Kora::QY::IsInsideInterval(1.0, 0.0, 1.0));
  EXPECT_FALSE(Kora::QY::IsInsideInterval(0.0, 0.0, 1.0));
  EXPECT_TRUE(Kora::QY::IsInsideInterval(1.0 - 2e-10, 0.0, 1.0));
}

TEST_F(CompareClosestTest, CandidatesComeFromTheBoxMapOfTheClass) {
  const QW_VECTOR_s corner{{-0.05, -0.025, 0}};
  std::vector<int> found{-1};
  EXPECT_EQ(body_.GetClosestPointEntity(QW_CLASS_vertex, corner, 0.0, found), 1) << "no map for vertices";
  EXPECT_EQ(body_.GetClosestPointEntity(QW_CLASS_face, corner, 0.0, found), 4);  // three faces meet there
  EXPECT_EQ(body_.GetClosestPointEntity(QW_CLASS_edge, corner, 0.0, found), 4 + 3);
}

TEST_F(CompareClosestTest, TheFaceQueryFindsAFaceOrFallsBackToTheBody) {
  const int top = FaceAtZ(0.02);
  double distance = -1.0;
  QW_VECTOR_s closest{};
  unsigned int face = 0;
  const QW_VECTOR_s on_top{{0.01, 0.005, 0.02}};
  EXPECT_TRUE(body_.GetClosestPointToFace(on_top, 1e-5, distance, closest, face));
  EXPECT_NEAR(distance, 0.0, 1e-12);
  EXPECT_EQ(face, static_cast<unsigned int>(top));
  EXPECT_EQ(body_.GetClosestPointToFace(on_top, 1e-5), static_cast<unsigned int>(top));

  // Far above the top: no box near, the body answers the distance and the face.
  const QW_VECTOR_s above{{0.01, 0.005, 0.07}};
  EXPECT_FALSE(body_.GetClosestPointToFace(above, 0.01, distance, closest, face));
  EXPECT_NEAR(distance, 0.05, 1e-12);
  EXPECT_EQ(face, static_cast<unsigned int>(top));
  EXPECT_NEAR(closest.coord[2], 0.02, 1e-12);
  EXPECT_EQ(body_.GetClosestPointToFace(above, 0.01), 0u);

  // The faster form ranges the faces whose boxes hold the point, else the body.
  EXPECT_FALSE(
      Body::GetClosestPointToFaceFaster(above, block_, body_.GetFaceBoundingBoxMap(), 0.01, distance, closest, face));
  EXPECT_NEAR(distance, 0.05, 1e-12);
  EXPECT_TRUE(
      Body::GetClosestPointToFaceFaster(on_top, block_, body_.GetFaceBoundingBoxMap(), 1e-5, distance, closest, face));
  EXPECT_EQ(face, static_cast<unsigned int>(top));

  EXPECT_FALSE(Body::GetClosestPointToBody(on_top, 0, 1.0, distance, closest, face));
  EXPECT_EQ(distance, kLargest);
  EXPECT_EQ(face, 0u);
}

TEST_F(CompareClosestTest, ADistanceToATolerantEdgeIsReducedByItsPrecision) {
  int edge = 0;
  for (int e : KernelEdges(block_)) {
    QW_BOX_s box{};
    QW_TOPOL_find_box(e, &box);
    // The edge along x at y = -0.025, z = 0.
    if (std::fabs(box.coord[1] + 0.025) < 1e-12 && std::fabs(box.coord[4] + 0.025) < 1e-12 &&
        std::fabs(box.coord[5]) < 1e-12 && box.coord[3] - box.coord[0] > 0.09) {
      edge = e;
    }
  }
  ASSERT_NE(edge, 0);
  const double r = 0.0025 / std::sqrt(2.0);
  const QW_VECTOR_s outside{{0.0, -0.025 - r, -r}};  // 0.0025 from the edge
  double distance = 0.0;
  QW_VECTOR_s closest{};
  EXPECT_FALSE(Body::GetClosestPointTo(edge, outside, 0.001, distance, closest));
  EXPECT_NEAR(distance, 0.0025, 1e-12);

  const double precision = 0.002;
  int ifail = 0;
  KI_setlen(&edge, &precision, &ifail);
  ASSERT_EQ(ifail, 0);
  EXPECT_TRUE(Body::GetClosestPointTo(edge, outside, 0.001, distance, closest));
  EXPECT_NEAR(distance, 0.0005, 1e-12);
  double p = 0.0;
  EXPECT_TRUE(Kora::QY::AskTolerantEdgePrecision(edge, p));
  EXPECT_DOUBLE_EQ(p, precision);
  EXPECT_FALSE(Body::GetClosestPointTo(0, outside, 1.0, distance, closest));
}

TEST_F(CompareClosestTest, ACopyPassesAndAMovedCopyDeviatesByTheMove) {
  body_.SetTolerance(0.01);  // mm
  Body same;
  same.SetBody(block_, 0, false);
  same.SetTolerance(0.01);
  EXPECT_TRUE(same.Compare(MovedCopy(0.0), 3, nullptr, 0.0, nullptr));
  EXPECT_DOUBLE_EQ(same.MaxDeviation(nullptr), 0.0);
  EXPECT_NEAR(same.SurfaceAreaError(), 0.0, 1e-9);

  Body moved;
  moved.SetBody(block_, 0, false);
  moved.SetTolerance(0.01);
  const int target = MovedCopy(0.001);
  EXPECT_TRUE(moved.Compare(target, 3, nullptr, 0.0, nullptr));
  double at[3];
  EXPECT_NEAR(moved.MaxDeviation(at), 1.0, 1e-9);  // 0.001 m, shown times 1000
  EXPECT_NEAR(at[2], 0.0, 1e-9) << "the bottom face is left behind";
  // Samples are appended by every call; a null target is refused after sampling.
  const size_t n = moved.Samples().size();
  EXPECT_FALSE(moved.Compare(0, 3, nullptr, 0.0, nullptr));
  EXPECT_EQ(moved.Samples().size(), 2 * n);
}

}  // namespace
