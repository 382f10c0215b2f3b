// Interior points of faces: the middle of a plain face, a point off the hole of a pierced face,
// and the refusals of bad options and of tags that are not faces.
#include <gemkor/qw_body.h>
#include <gemkor/qw_face_interior.h>
#include <gemkor/qw_topol.h>

#include <cmath>

#include "memory_frustrum.h"

namespace {

class FaceInteriorTest : public KernelTest {
 protected:
  // The face of the body whose box lies in the plane z = `z`.
  static int FaceAtZ(int body, double z) {
    for (int face : faces_of(body)) {
      QW_BOX_s box{};
      EXPECT_EQ(QW_TOPOL_find_box(face, &box), 0);
      if (std::fabs(box.coord[2] - z) < 1e-9 && std::fabs(box.coord[5] - z) < 1e-9) return face;
    }
    return 0;
  }
};

TEST_F(FaceInteriorTest, PlainFaceGivesTheMiddleOfItsParameterBox) {
  const int body = block(0.1, 0.06, 0.02);  // centred in x and y, z 0 .. 0.02
  const int top = FaceAtZ(body, 0.02);
  ASSERT_NE(top, 0);
  QW_UV_s uv{};
  QW_VECTOR_s position{};
  QW_FACE_find_interior_vec_o_s options;
  ASSERT_EQ(QW_FACE_find_interior_vec(top, &options, &uv, &position), 0);
  double box[4];
  ASSERT_EQ(QW_FACE_find_uvbox(top, box), 0);
  EXPECT_NEAR(uv.param[0], 0.5 * (box[0] + box[1]), 1e-12);
  EXPECT_NEAR(uv.param[1], 0.5 * (box[2] + box[3]), 1e-12);
  EXPECT_NEAR(position.coord[0], 0.0, 1e-12);
  EXPECT_NEAR(position.coord[1], 0.0, 1e-12);
  EXPECT_NEAR(position.coord[2], 0.02, 1e-12);
}

TEST_F(FaceInteriorTest, PiercedFaceGivesAPointOutsideItsHole) {
  const int body = block(0.1, 0.1, 0.02);
  QW_AXIS2_sf_s frame{{{0, 0, -0.01}}, {{0, 0, 1}}, {{1, 0, 0}}};
  int tool = 0;
  ASSERT_EQ(QW_BODY_create_solid_cyl(0.03, 0.05, &frame, &tool), 0);
  QW_BODY_boolean_o_s options;
  options.function = QW_boolean_subtract_c;
  int n = 0;
  int* results = nullptr;
  ASSERT_EQ(QW_BODY_boolean(body, 1, &tool, &options, &n, &results), 0);
  QW_MEMORY_free(results);
  const int top = FaceAtZ(body, 0.02);
  ASSERT_NE(top, 0);
  QW_VECTOR_s position{};
  ASSERT_EQ(QW_FACE_find_interior_vec(top, nullptr, nullptr, &position), 0);
  EXPECT_GT(std::hypot(position.coord[0], position.coord[1]), 0.03);
  EXPECT_LE(std::fabs(position.coord[0]), 0.05);
  EXPECT_LE(std::fabs(position.coord[1]), 0.05);
}

TEST_F(FaceInteriorTest, RefusesOtherOptionVersionsAndNonFaces) {
  const int body = block(0.1, 0.1, 0.1);
  QW_FACE_find_interior_vec_o_s options;
  options.o_t_version = 2;
  QW_UV_s uv{};
  EXPECT_EQ(QW_FACE_find_interior_vec(faces_of(body)[0], &options, &uv, nullptr), QW_ERROR_bad_option);
  EXPECT_EQ(QW_FACE_find_interior_vec(edges_of(body)[0], nullptr, &uv, nullptr), QW_ERROR_wrong_class);
  EXPECT_EQ(QW_FACE_find_interior_vec(0, nullptr, &uv, nullptr), QW_ERROR_not_an_entity);
}

}  // namespace
