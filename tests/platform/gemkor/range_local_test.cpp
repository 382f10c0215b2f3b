// Ranges of geometry with parameters and the local ranges: a circle's nearest place with its
// parameter and no maximum among its local places, a face's surface within its box and past its
// side, one local place per face of a body, and the option and class failures.
#include <gemkor/ki_repair.h>
#include <gemkor/qw_body.h>
#include <gemkor/qw_geom.h>
#include <gemkor/qw_geom_make.h>
#include <gemkor/qw_range_local.h>
#include <gemkor/qw_topol.h>

#include <cmath>
#include <vector>

#include "memory_frustrum.h"

namespace {

constexpr double kPi = 3.141592653589793;

class RangeLocalTest : public KernelTest {
 protected:
  static int UnitCircle() {
    QW_CIRCLE_sf_s sf{};
    sf.basis_set = QW_AXIS2_sf_s{{{0, 0, 0}}, {{0, 0, 1}}, {{1, 0, 0}}};
    sf.radius = 1.0;
    int circle = 0;
    EXPECT_EQ(QW_CIRCLE_create(&sf, &circle), 0);
    return circle;
  }
  static int Block() {
    int body = 0;
    EXPECT_EQ(QW_BODY_create_solid_block(0.1, 0.1, 0.1, nullptr, &body), 0);
    return body;
  }
};

TEST_F(RangeLocalTest, ACirclesNearestPlaceHasItsParameterAndItsMaximumIsNoLocalPlace) {
  const int circle = UnitCircle();
  const QW_VECTOR_s p{{0, 2, 0}};
  QW_GEOM_range_result_s r;
  ASSERT_EQ(QW_GEOM_range_vector(circle, &p, nullptr, &r), 0);
  EXPECT_EQ(r.result, QW_range_found_c);
  EXPECT_NEAR(r.distance, 1.0, 1e-9);
  EXPECT_NEAR(r.vector.coord[1], 1.0, 1e-9);
  EXPECT_NEAR(r.parameters[0], kPi / 2, 1e-9);
  int n = 0;
  QW_GEOM_range_result_s* local = nullptr;
  ASSERT_EQ(QW_GEOM_range_local_vector(circle, &p, nullptr, &n, &local), 0);
  // The two ends of the parameter range and the foot at a quarter turn; the far side is a maximum.
  ASSERT_EQ(n, 3);
  EXPECT_NEAR(local[0].parameters[0], 0.0, 1e-9);
  EXPECT_NEAR(local[1].parameters[0], kPi / 2, 1e-9);
  EXPECT_NEAR(local[2].parameters[0], 2 * kPi, 1e-9);
  for (int i = 0; i < n; ++i) EXPECT_GT(local[i].vector.coord[1], -0.5) << i;
  QW_MEMORY_free(local);
}

TEST_F(RangeLocalTest, AFacesSurfaceIsRangedWithinTheFacesBox) {
  const int block = Block();
  int top = 0, surf = 0;
  for (int f : faces_of(block)) {
    QW_BOX_s box;
    QW_TOPOL_find_box(f, &box);
    if (box.coord[2] > 0.0999) top = f;
  }
  ASSERT_NE(top, 0);
  ASSERT_EQ(QW_FACE_ask_surf(top, &surf), 0);
  struct Case {
    const char* name;
    QW_VECTOR_s p;
    double distance, x, z;
  } cases[] = {
      {"above the face", {{0.01, 0, 0.3}}, 0.2, 0.01, 0.1},
      {"beside it, past its side", {{0.3, 0, 0.1}}, 0.25, 0.05, 0.1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QW_GEOM_range_result_s r;
    ASSERT_EQ(QW_GEOM_range_vector(surf, &c.p, nullptr, &r), 0);
    EXPECT_NEAR(r.distance, c.distance, 1e-9);
    EXPECT_NEAR(r.vector.coord[0], c.x, 1e-9);
    EXPECT_NEAR(r.vector.coord[2], c.z, 1e-9);
  }
}

TEST_F(RangeLocalTest, ABodyHasOneLocalPlacePerFaceInTheKernelsOrder) {
  const int block = Block();
  const QW_VECTOR_s centre{{0, 0, 0.05}};
  int n = 0;
  QW_TOPOL_range_result_s* local = nullptr;
  ASSERT_EQ(QW_TOPOL_range_local_vector(block, &centre, nullptr, &n, &local), 0);
  const std::vector<int> faces = faces_of(block);
  ASSERT_EQ(n, static_cast<int>(faces.size()));
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(local[i].end.end_entity, faces[static_cast<size_t>(i)]);
    EXPECT_EQ(local[i].end.entity, block);
    EXPECT_NEAR(local[i].distance, 0.05, 1e-9);
    // The place's parameters on its face give the place.
    int surface = 0;
    ASSERT_EQ(QW_FACE_ask_surf(faces[static_cast<size_t>(i)], &surface), 0);
    QW_VECTOR_s at[3]{};
    ASSERT_EQ(QW_SURF_eval(surface, local[i].end.parameters[0], local[i].end.parameters[1], at), 0);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(at[0].coord[k], local[i].end.vector.coord[k], 1e-9);
  }
  QW_MEMORY_free(local);
}

TEST_F(RangeLocalTest, BadOptionsAndClassesFail) {
  KI_disable_qw_error_handler();
  const int block = Block();
  const int circle = UnitCircle();
  const QW_VECTOR_s p{{0, 0, 0}};
  QW_GEOM_range_result_s r;
  QW_GEOM_range_vector_o_s bad_end;
  bad_end.end_kind = 23762;
  EXPECT_EQ(QW_GEOM_range_vector(circle, &p, &bad_end, &r), QW_ERROR_bad_option);
  EXPECT_EQ(QW_GEOM_range_vector(block, &p, nullptr, &r), QW_ERROR_wrong_class);
  int n = -1;
  QW_TOPOL_range_result_s* local = nullptr;
  QW_TOPOL_range_local_vector_o_s old_version;
  old_version.o_t_version = 3;
  EXPECT_EQ(QW_TOPOL_range_local_vector(block, &p, &old_version, &n, &local), QW_ERROR_bad_option);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(QW_TOPOL_range_local_vector(circle, &p, nullptr, &n, &local), QW_ERROR_wrong_class);
  // A face without its surface has nothing to range to, alone or in its body.
  int face = faces_of(block).front(), ifail = 0;
  KI_detgeo(&face, &ifail);
  ASSERT_EQ(ifail, 0);
  EXPECT_EQ(QW_TOPOL_range_local_vector(block, &p, nullptr, &n, &local), QW_ERROR_missing_geom);
  EXPECT_EQ(QW_TOPOL_range_local_vector(face, &p, nullptr, &n, &local), QW_ERROR_missing_geom);
  QW_TOPOL_range_result_s global;
  EXPECT_EQ(QW_TOPOL_range_vector(face, &p, nullptr, &global), QW_ERROR_missing_geom);
  EXPECT_EQ(global.result, QW_range_not_found_c);
}

}  // namespace
