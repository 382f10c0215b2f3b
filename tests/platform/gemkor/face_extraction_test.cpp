// Face extraction (k4355): a one-face sheet copy of the face in the face's partition, the source
// untouched, tolerances capped, and failure codes for bad tags, modes and tolerances.
#include <gemkor/face_extraction.h>
#include <gemkor/qw_query_ki.h>

#include "memory_frustrum.h"

namespace {

// Both tests drive the extraction with faces of a plain block. The first runs each accepted mode
// and compares the sheet with its source by type, face count, box and partition. The second walks
// a table of bad inputs and then counts the bodies left in the partition.
class FaceExtractionTest : public KernelTest {};

TEST_F(FaceExtractionTest, CopiesTheFaceIntoANewSheetBody) {
  const int solid = block(0.1, 0.05, 0.02);
  const std::vector<int> faces = faces_of(solid);
  for (int mode : {-1, 0, 1}) {
    // Starting at -1 means the 0 asserted after the call must have been written by it.
    int body = -1;
    int ifail = -1;
    const double tolerance = 1e-5;
    k4355(&faces[3], &mode, &tolerance, &body, &ifail);
    ASSERT_EQ(ifail, 0) << mode;
    ASSERT_NE(body, 0);
    int type = 0;
    KI_enbyty(&body, &type, &ifail);
    EXPECT_EQ(type, QW_BODY_type_sheet_c);
    ASSERT_EQ(faces_of(body).size(), 1u);
    double source_box[6];
    double sheet_box[6];
    KI_enbxen(&faces[3], source_box, &ifail);
    KI_enbxen(&body, sheet_box, &ifail);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(sheet_box[i], source_box[i], 1e-7) << i;
    int source_partition = 0;
    int sheet_partition = 0;
    QW_ENTITY_ask_partition(solid, &source_partition);
    QW_ENTITY_ask_partition(body, &sheet_partition);
    EXPECT_EQ(sheet_partition, source_partition);
    // Each pass removes its sheet, so the next mode starts with the solid alone.
    EXPECT_EQ(QW_ENTITY_delete(1, &body), 0);
  }
  EXPECT_EQ(faces_of(solid).size(), 6u) << "the source keeps its faces";
}

TEST_F(FaceExtractionTest, FailuresLeaveNoBody) {
  const int solid = block(0.1, 0.05, 0.02);
  const int face = faces_of(solid)[0];
  const struct {
    int entity;
    int mode;
    double tolerance;
    int code;
  } cases[] = {{face, 2, 1e-5, QW_ERROR_bad_value},    {face, -2, 1e-5, QW_ERROR_bad_value},
               {face, 0, 0.0, QW_ERROR_bad_value},     {face, 0, -1.0, QW_ERROR_bad_value},
               {solid, 0, 1e-5, QW_ERROR_wrong_class}, {987654, 0, 1e-5, QW_ERROR_not_an_entity}};
  for (const auto& c : cases) {
    // The -1 makes the 0 expected below proof that a failed call clears its output.
    int body = -1;
    int ifail = 0;
    k4355(&c.entity, &c.mode, &c.tolerance, &body, &ifail);
    EXPECT_EQ(ifail, c.code) << c.entity << " " << c.mode << " " << c.tolerance;
    EXPECT_EQ(body, 0);
  }
  int n = 0;
  int* bodies = nullptr;
  int partition = 0;
  QW_ENTITY_ask_partition(solid, &partition);
  QW_PARTITION_ask_bodies(partition, &n, &bodies);
  QW_MEMORY_free(bodies);
  // The one body is the solid. A sheet goes into its source's partition, so one left behind by a
  // failed call would raise this count.
  EXPECT_EQ(n, 1);
}

}  // namespace
