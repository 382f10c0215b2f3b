// The body under check: stored tolerance and bodies, volume and area in model units for solids
// and sheets, the deviation accessor, face normals, and the face and edge box maps.
#include <gemkor/gemkor.h>
#include <gemkor/qw_query_surf.h>
#include <kora/legacy_commons.h>
#include <kora/part_files.h>
#include <qy_body.h>
#include <support/solids_fixture.h>

#include <cmath>

namespace {

using Kora::QY::Body;

// A body whose fidelity outcome a test may set.
class CheckedBody : public Body {
 public:
  void SetOutcome(double deviation, double x, double y, double z) {
    maxDeviation = deviation;
    maxDeviationPoint[0] = x;
    maxDeviationPoint[1] = y;
    maxDeviationPoint[2] = z;
  }
};

class CompareBodyTest : public solids_fixture::SolidsTest {
 protected:
  void TearDown() override {
    qxsfac = QXSFAC_common_s{};
    SolidsTest::TearDown();
  }
  // A flat sheet 0.1 by 0.05 m: the offset copy of the block's first planar face.
  int MakeSheet(int block) {
    Kora::Part::KernelPartitionScope scope(part_);
    for (int face : KernelFaces(block)) {
      int surf = 0, cls = 0;
      QW_FACE_ask_surf(face, &surf);
      QW_ENTITY_ask_class(surf, &cls);
      double uv[4];
      QW_FACE_find_uvbox(face, uv);
      if (cls == QW_CLASS_plane && std::fabs((uv[1] - uv[0]) * (uv[3] - uv[2]) - 0.005) < 1e-12) {
        int sheet = 0;
        EXPECT_EQ(QW_BODY_create_sheet_offset(face, 0.01, &sheet), 0);
        return sheet;
      }
    }
    ADD_FAILURE() << "no 0.1 by 0.05 face";
    return 0;
  }
};

TEST_F(CompareBodyTest, SolidGivesVolumeAndAreaInModelUnitsUnlessSkipped) {
  const int block = MakeBlock();  // 0.1 x 0.05 x 0.02 m
  Body body;
  EXPECT_DOUBLE_EQ(body.Tolerance(), 0.01);
  body.SetTolerance(-0.5);
  EXPECT_DOUBLE_EQ(body.Tolerance(), 0.5);

  body.SetBody(block, 17, true);
  EXPECT_EQ(body.KernelBody(), block);
  EXPECT_EQ(body.BodyEntity(), 17u);
  EXPECT_EQ(body.Volume(), 0.0);
  EXPECT_EQ(body.SurfaceArea(), 0.0);

  body.SetBody(block, 17, false);
  EXPECT_NEAR(body.Volume(), 100000.0, 1e-3);     // mm^3
  EXPECT_NEAR(body.SurfaceArea(), 16000.0, 1e-3);  // mm^2
  EXPECT_FALSE(body.IsSheetBody());

  // The kernel values stay; only their reading follows the scale factor.
  qxsfac.model_to_kernel = 0.0254;
  EXPECT_NEAR(body.Volume(), 1e-4 / std::pow(0.0254, 3), 1e-6);
  EXPECT_NEAR(body.SurfaceArea(), 0.016 / (0.0254 * 0.0254), 1e-6);
}

TEST_F(CompareBodyTest, SheetHasAreaOnlyAndIsASheet) {
  const int sheet = MakeSheet(MakeBlock());
  ASSERT_NE(sheet, 0);
  Body body;
  body.SetBody(sheet, 0, false);
  EXPECT_TRUE(body.IsSheetBody());
  EXPECT_EQ(body.Volume(), 0.0);
  EXPECT_NEAR(body.SurfaceArea(), 5000.0, 1e-3);
  body.UpdatePhysicalProperties();
  EXPECT_EQ(body.Volume(), 0.0);
  EXPECT_NEAR(body.SurfaceArea(), 5000.0, 1e-3);

  EXPECT_FALSE(Body::IsSheetBody(0));
  EXPECT_FALSE(Body().IsSheetBody());
  Body empty;
  empty.UpdatePhysicalProperties();
  EXPECT_EQ(empty.SurfaceArea(), 0.0);
}

TEST_F(CompareBodyTest, PhysicalPropertiesLeaveOutputsOfFailedEvaluations) {
  const int block = MakeBlock();
  double v = -1, vb = -1, a = -1, ab = -1;
  // A face is not a body: nothing is written, nothing raised.
  Body::ComputePhysicalProperties(KernelFaces(block)[0], v, vb, a, ab, false);
  Body::ComputePhysicalProperties(0, v, vb, a, ab, true);
  EXPECT_EQ(v, -1);
  EXPECT_EQ(a, -1);
  Body::ComputePhysicalProperties(block, v, vb, a, ab, true);
  EXPECT_NEAR(v, 1e-4, 1e-12);
  EXPECT_NEAR(a, 0.016, 1e-10);
}

TEST_F(CompareBodyTest, MaxDeviationIsAThousandTimesTheKernelValueWhateverTheFactor) {
  CheckedBody body;
  body.SetOutcome(0.002, 0.01, 0.02, 0.03);
  for (double factor : {0.001, 0.0254}) {
    qxsfac.model_to_kernel = factor;
    double point[3] = {0, 0, 0};
    EXPECT_DOUBLE_EQ(body.MaxDeviation(point), 2.0);
    EXPECT_NEAR(point[0], 0.01 / factor, 1e-9);
    EXPECT_NEAR(point[2], 0.03 / factor, 1e-9);
    EXPECT_DOUBLE_EQ(body.MaxDeviation(nullptr), 2.0);
  }
}

TEST_F(CompareBodyTest, FaceNormalIsThatOfTheSurfaceInsideTheFace) {
  const int block = MakeBlock();
  for (int face : KernelFaces(block)) {
    QW_UV_s uv{};
    QW_VECTOR_s normal{};
    Body::ComputeFaceNormal(face, uv, normal);
    QW_BOX_s box{};
    ASSERT_EQ(QW_TOPOL_find_box(face, &box), 0);
    int surf = 0;
    QW_FACE_ask_surf(face, &surf);
    QW_VECTOR_s at[3];
    ASSERT_EQ(QW_SURF_eval(surf, uv.param[0], uv.param[1], at), 0);
    for (int k = 0; k < 3; ++k) {
      // The point lies inside the face's box; the unit normal is along the axis where the box is flat.
      EXPECT_GE(at[0].coord[k], box.coord[k] - 1e-12);
      EXPECT_LE(at[0].coord[k], box.coord[k + 3] + 1e-12);
      const bool flat = box.coord[k + 3] - box.coord[k] < 1e-12;
      EXPECT_NEAR(std::fabs(normal.coord[k]), flat ? 1.0 : 0.0, 1e-12);
    }
    EXPECT_EQ(Body::GetFaceNormal(face, uv, normal), 0);
  }
}

TEST_F(CompareBodyTest, BoxMapsHoldEnlargedBoxesByAxisAndMergeWithoutOverwriting) {
  const int block = MakeBlock();  // x -0.05 .. 0.05, y -0.025 .. 0.025, z 0 .. 0.02
  Body body;
  body.SetBody(block, 0, true);
  Body::BoxMap merged;
  merged[KernelFaces(block)[0]] = {9, 9, 9, 9, 9, 9};
  ASSERT_TRUE(body.CreateFaceBoundingBoxList(merged, 0.001));
  EXPECT_EQ(body.GetFaceBoundingBoxMap().size(), 6u);
  EXPECT_EQ(merged.size(), 6u);
  EXPECT_EQ(merged[KernelFaces(block)[0]], std::vector<double>(6, 9.0));

  double lo[3] = {1, 1, 1}, hi[3] = {-1, -1, -1};
  for (const auto& [face, box] : body.GetFaceBoundingBoxMap()) {
    ASSERT_EQ(box.size(), 6u);
    for (int k = 0; k < 3; ++k) {
      lo[k] = std::min(lo[k], box[2 * k]);
      hi[k] = std::max(hi[k], box[2 * k + 1]);
    }
  }
  const double want_lo[3] = {-0.051, -0.026, -0.001}, want_hi[3] = {0.051, 0.026, 0.021};
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(lo[k], want_lo[k], 1e-9) << k;
    EXPECT_NEAR(hi[k], want_hi[k], 1e-9) << k;
  }

  Body::BoxMap edges;
  ASSERT_TRUE(body.CreateEdgeBoundingBoxList(edges, 0.0));
  EXPECT_EQ(edges.size(), 12u);
  EXPECT_EQ(body.GetEdgeBoundingBoxMap().size(), 12u);

  // The static form refills its map; an unknown body leaves it empty.
  Body::CreateFaceBoundingBoxList(0, merged, 0.0);
  EXPECT_TRUE(merged.empty());
  Body none;
  EXPECT_FALSE(none.CreateFaceBoundingBoxList(merged, 0.0));
  EXPECT_FALSE(none.CreateEdgeBoundingBoxList(merged, 0.0));
}

}  // namespace
