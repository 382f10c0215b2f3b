// The transform of solid bodies through the transform of objects: moves and copies by
// similarities, the refusals of faces, of bodies the routing module keeps and of maps a body
// cannot take, and a pass that leaves a body out.
#include <es_solid_create.h>
#include <es_solids.h>
#include <gemkor/qw_body.h>
#include <gemkor/qw_query_ki.h>
#include <gtest/gtest.h>
#include <kora/located_entities.h>
#include <kora/part.h>
#include <kora/prom.h>
#include <kora/reference_entities.h>
#include <kora/selection.h>
#include <kora/sm.h>
#include <kora/undo.h>
#include <move_object_options.h>
#include <qgload.h>
#include <transform_entities.h>

#include <vector>

#include "support/solids_fixture.h"

namespace {

using Kora::ModlFeature::MoveObjectOptions;

// (10, 20, 30) millimetres; the kernel works in metres.
const double kShift[12] = {1, 0, 0, 10, 0, 1, 0, 20, 0, 0, 1, 30};
const double kStretch[12] = {2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};

class TransformSolids : public solids_fixture::SolidsTest {
 protected:
  void SetUp() override {
    SolidsTest::SetUp();
    marks_ = UNDO_QK_ask_mark_count();
    const int kernel_body = MakeBlock();
    es7000(&kernel_body, &body_);
    QGLOAD_create_body_id_attribute(0, kernel_body, 7);
  }
  void TearDown() override {
    EXPECT_EQ(UNDO_QK_ask_mark_count(), marks_);
    Kora::Part::AskRoutingModuleRoot()->ClaimObject(body_, false);
    while (MoveObjectOptions::GetInstance() != nullptr) MoveObjectOptions::DeleteInstance();
    SolidsTest::TearDown();
  }
  static QW_BOX_s Box(unsigned int solid) {
    QW_BOX_s box{};
    EXPECT_EQ(QW_TOPOL_find_box(ES_solid_ask_gemkor_tag(solid), &box), 0);
    return box;
  }
  static int Transform(const double* m, tag_t object, int mode, tag_t* result = nullptr) {
    int status = -1;
    tag_t ignored = NULL_TAG;
    transform_entities(m, &object, 1, mode, 0, TRANSFORM_NO_TRACE, result != nullptr ? result : &ignored, nullptr,
                       &status);
    return status;
  }
  static void ExpectShifted(const QW_BOX_s& moved, const QW_BOX_s& from, double dx, double dy, double dz) {
    const double by[3] = {dx, dy, dz};
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(moved.coord[k], from.coord[k] + by[k % 3], 1e-9) << k;
  }
  unsigned int body_ = 0;
  int marks_ = 0;
};

TEST_F(TransformSolids, ABodyMovesAndCopiesBySimilarities) {
  const QW_BOX_s before = Box(body_);
  tag_t copy = NULL_TAG;
  ASSERT_EQ(Transform(kShift, body_, TRANSFORM_COPY, &copy), TRANSFORM_OK);
  ASSERT_NE(copy, NULL_TAG);
  ASSERT_NE(copy, body_);
  ExpectShifted(Box(copy), before, 0.01, 0.02, 0.03);
  ExpectShifted(Box(body_), before, 0, 0, 0);
  ASSERT_EQ(Transform(kShift, body_, TRANSFORM_MOVE), TRANSFORM_OK);
  ExpectShifted(Box(body_), before, 0.01, 0.02, 0.03);
}

TEST_F(TransformSolids, FacesClaimedBodiesAndStretchesAreRefused) {
  const QW_BOX_s before = Box(body_);
  int n = 0;
  unsigned int* faces = nullptr;
  ES_solid_ask_faces(body_, false, &n, &faces);
  ASSERT_GT(n, 0);
  const tag_t face = faces[0];
  SM_free(faces);
  EXPECT_EQ(Transform(kShift, face, TRANSFORM_MOVE), TRANSFORM_NOT_TRANSFORMABLE);
  EXPECT_EQ(Transform(kStretch, body_, TRANSFORM_MOVE), TRANSFORM_NOT_SHEARABLE);
  Kora::Part::AskRoutingModuleRoot()->ClaimObject(body_, true);
  EXPECT_EQ(Transform(kShift, body_, TRANSFORM_MOVE), TRANSFORM_NOT_TRANSFORMABLE);
  ExpectShifted(Box(body_), before, 0, 0, 0);
}

// A promoted body is placed by the body it promotes: the transform shows it and leaves it alone.
TEST_F(TransformSolids, APromotedBodyIsShownAndLeftOut) {
  const tag_t other = PART_create("transform_solids_base", PART_UNITS_MM);
  const double at[3] = {0, 0, 0};
  tag_t base = NULL_TAG;
  ES_create_point_in_part(other, at, &base);
  PROM_make_promotion(body_, base);
  GT310__reset();
  const QW_BOX_s before = Box(body_);
  EXPECT_EQ(Transform(kShift, body_, TRANSFORM_MOVE), TRANSFORM_OK);
  ExpectShifted(Box(body_), before, 0, 0, 0);
  EXPECT_EQ(GT310__ask_displayed(), std::vector<tag_t>{body_});
  EXPECT_EQ(GT30__ask_open_batches(), 0);
  GT310__reset();
}

// A copy is not refused for a map the body cannot take: the pass leaves the body out, which a
// caller that goes on without asking hears of as the transform error.
TEST_F(TransformSolids, AStretchedCopyLeavesTheBodyOutOfThePass) {
  tag_t copy = 99;
  EXPECT_EQ(Transform(kStretch, body_, TRANSFORM_COPY, &copy), TRANSFORM_OK);
  EXPECT_EQ(copy, NULL_TAG);
  MoveObjectOptions* options = MoveObjectOptions::CreateInstance();
  options->SetOptions(MoveObjectOptions::GoOnWithoutAsking);
  EXPECT_EQ(Transform(kStretch, body_, TRANSFORM_COPY, &copy), TRANSFORM_OK);
  EXPECT_EQ(options->GetTransformError(), MoveObjectOptions::TransformPassFailed);
}

}  // namespace
