// Face measures and answers of the kernel's older interface: properties with the kernel's bounds,
// a centroid whose evaluation fails, rectangular faces of their parameters, and the kernel tag
// table's error met by the face queries.
#include <gemkor/ki.h>
#include <gemkor/qw_entity.h>
#include <gemkor/qw_query_ki.h>
#include <kora/assy.h>
#include <kora/error.h>
#include <kora/occ.h>
#include <qx_queries.h>
#include <qx_table.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/queries_fixture.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

class FaceMeasuresTest : public QueriesFixture {
 protected:
  static tag_t FaceOfType(const QueriesSolid& solid, int type) {
    for (tag_t f : solid.faces) {
      if (QX_face_ask_type(f) == type) return f;
    }
    return NULL_TAG;
  }
  static int RaisedCode(void (*fn)(tag_t), tag_t tag, std::string* message) {
    try {
      fn(tag);
    } catch (const Kora::Error::Exception& error) {
      *message = error.askMessage();
      return error.askCode();
    }
    return 0;
  }
};

// The three further values are the kernel's bounds of area, perimeter and centroid: far below the
// measures they bound, in the part's units.
TEST_F(FaceMeasuresTest, PropertiesGiveTheBoundsOfTheMeasures) {
  for (const auto& [units, k] : {std::pair{PART_UNITS_MM, 1000.0}, std::pair{PART_UNITS_INCH, 1 / 0.0254}}) {
    SCOPED_TRACE(units);
    const QueriesSolid cyl = MakeSolid(MakePart(units), KernelCylinder(0.05, 0.2));
    const tag_t side = FaceOfType(cyl, QW_CLASS_cyl);
    ASSERT_NE(side, NULL_TAG);
    int n_edges = 0;
    double area = 0, perimeter = 0, centroid[3], further[3] = {-1, -1, -1};
    ASSERT_EQ(QX_face_ask_properties(side, 0.99, &n_edges, &area, &perimeter, centroid, further), 0);
    EXPECT_EQ(n_edges, 3);  // two circles and the seam
    EXPECT_NEAR(area, 2 * kPi * 0.05 * 0.2 * k * k, 1e-6 * k * k);
    EXPECT_NEAR(perimeter, 2 * 2 * kPi * 0.05 * k, 1e-6 * k);
    EXPECT_NEAR(centroid[2], 0.1 * k, 1e-6 * k);
    for (const auto& [bound, measure] :
         {std::pair{further[0], area}, std::pair{further[1], perimeter}, std::pair{further[2], 0.2 * k}}) {
      EXPECT_GT(bound, 0.0);
      EXPECT_LT(bound, 1e-3 * measure);
    }
  }
}

TEST_F(FaceMeasuresTest, CentroidOfAFailedEvaluationAnswersItsCodeAndTheOrigin) {
  const QueriesSolid block = MakeSolid(MakePart(PART_UNITS_MM), KernelBlock(0.1, 0.1, 0.1, 1, 1, 1));
  double centroid[3];
  ASSERT_EQ(QX_face_ask_centroid(block.faces[0], centroid), 0);
  int body = block.kernel_body;
  ASSERT_EQ(QW_ENTITY_delete(1, &body), 0);  // the face entity keeps a dead kernel tag
  const int code = QX_face_ask_centroid(block.faces[0], centroid);
  EXPECT_GT(code, 820000);
  EXPECT_EQ(centroid[0], 0.0);
  EXPECT_EQ(centroid[1], 0.0);
  EXPECT_EQ(centroid[2], 0.0);
}

TEST_F(FaceMeasuresTest, RectangularFacesAnswerTheirParameterBox) {
  const tag_t part = MakePart(PART_UNITS_MM);
  const QueriesSolid block = MakeSolid(part, KernelBlock(0.1, 0.2, 0.3));
  const QueriesSolid cyl = MakeSolid(part, KernelCylinder(0.05, 0.2));
  const tag_t root = MakePart(PART_UNITS_INCH);
  const double placement[16] = {1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  ASSY_create_component(root, part, "CHILD", placement, "");
  const tag_t child = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(root))[0];
  const struct {
    tag_t face;
    int rectangular;
  } cases[] = {{block.faces[0], 1}, {FaceOfType(cyl, QW_CLASS_cyl), 1}, {FaceOfType(cyl, QW_CLASS_plane), 0}};
  for (const auto& c : cases) {
    const int qg_face = QX_ask_ptag_of_qk_eid(c.face);
    double box[4];
    int ifail = 0;
    KI_enpben(&qg_face, box, &ifail);
    for (tag_t face : {c.face, OCC_find_occurrence(child, c.face, true)}) {
      int rectangular = -1;
      double u[2], v[2];
      QX_face_ask_rectangular(face, &rectangular, u, v);
      EXPECT_EQ(rectangular, c.rectangular) << face;
      // Parameters, as the kernel gives them: the same for the occurrence.
      EXPECT_DOUBLE_EQ(u[0], box[0]);
      EXPECT_DOUBLE_EQ(u[1], box[1]);
      EXPECT_DOUBLE_EQ(v[0], box[2]);
      EXPECT_DOUBLE_EQ(v[1], box[3]);
    }
  }
}

// The owning body of a face is found through the kernel tag table: no entry for the kernel body
// raises 610004 naming the kernel tag, and an entry made again is found.
TEST_F(FaceMeasuresTest, ProtoBodyOfAFaceNeedsItsBodyInTheTable) {
  const QueriesSolid block = MakeSolid(MakePart(PART_UNITS_MM), KernelBlock(0.1, 0.1, 0.1));
  ASSERT_EQ(QX_face_ask_proto_body(block.faces[0]), block.body);
  QX_remove_table_entry(block.kernel_body);
  std::string message;
  auto proto_body = [](tag_t face) { QX_face_ask_proto_body(face); };
  EXPECT_EQ(RaisedCode(proto_body, block.faces[0], &message), QX_TABLE_ERR_NO_ENTRY);
  EXPECT_NE(message.find(std::to_string(block.kernel_body)), std::string::npos) << message;

  qxadtb(&block.kernel_body, &block.body);
  EXPECT_EQ(QX_face_ask_proto_body(block.faces[0]), block.body);
}

}  // namespace
