// The modelling library's records of kernel bodies (modelling data with ties, tool copies and
// partition moves taken back by undo), surface normals, facet middle points and polylines that
// stand for kernel curves.
#include <gemkor/gemkor.h>
#include <gemkor/qw_curve_make.h>
#include <gemkor/qw_geom_make.h>
#include <gemkor/qw_query_ki.h>
#include <gtest/gtest.h>
#include <kora/cm_qk_bodies.h>
#include <kora/error.h>
#include <kora/srf_props.h>
#include <kora/undo.h>
#include <platform/gemkor/memory_frustrum.h>

#include <cmath>
#include <vector>

namespace {

class ModellingRecordsTest : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    CM__reset_modelling();
  }
  static int Block(double ox = 0) {
    QW_AXIS2_sf_s frame{{{ox, 0, 0}}, {{0, 0, 1}}, {{1, 0, 0}}};
    int body = 0;
    EXPECT_EQ(QW_BODY_create_solid_block(0.02, 0.02, 0.01, &frame, &body), 0);
    return body;
  }
  static int TagList(std::vector<int> tags) {
    const int type = QW_CLASS_tag_list, at = 0;
    int list = 0, ifail = 0;
    KI_crlist(&type, &list, &ifail);
    const int n = static_cast<int>(tags.size());
    KI_pttgli(&list, &at, &n, tags.data(), &ifail);
    return list;
  }
  static bool Alive(int entity) {
    QW_LOGICAL_t alive = QW_LOGICAL_false;
    QW_ENTITY_is(entity, &alive);
    return alive == QW_LOGICAL_true;
  }
};

TEST_F(ModellingRecordsTest, DeletingModellingDataTakesTiedBodiesAlong) {
  const int a = Block(), b = Block(0.1), c = Block(0.2), d = Block(0.3);
  for (int body : {a, b, c}) ASSERT_EQ(ui_add_cmod_data(body), 0);
  EXPECT_EQ(ui_add_cmod_data(TagList({})), CM_ERR_NOT_BODY);
  CM_link_cmod_data(a, b);
  CM_link_cmod_data(b, c);
  const int list = TagList({a});
  int further = 0;
  ASSERT_EQ(delete_qk_brep(list, &further), 0);
  ASSERT_NE(further, 0);
  int n = 0, ifail = 0;
  KI_colist(&further, &n, &ifail);
  EXPECT_EQ(n, 2);  // b, and c through b
  for (int body : {a, b, c}) EXPECT_FALSE(cm_qk_solid(body)) << body;
  // A body without data: nothing is deleted.
  ASSERT_EQ(ui_add_cmod_data(c), 0);
  const int mixed = TagList({c, d});
  EXPECT_EQ(delete_qk_brep(mixed, &further), CM_ERR_NO_CMOD_DATA);
  EXPECT_TRUE(cm_qk_solid(c));
  CM_add_body_attr(a);
  CM_add_body_attr(a);
  EXPECT_EQ(delete_body_attrs(a), 2);
  EXPECT_EQ(CM_ask_n_body_attrs(a), 0);
}

TEST_F(ModellingRecordsTest, UndoTakesBackToolCopiesAndPartitionMoves) {
  const int body = Block();
  int copy = 0, ifail = 0;
  KI_copyen(&body, &copy, &ifail);
  int home = 0, other = 0;
  ASSERT_EQ(QW_ENTITY_ask_partition(body, &home), 0);
  ASSERT_EQ(QW_PARTITION_create(&other), 0);
  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, "modelling records");
  UNDO_CM_tool_body(copy, body);
  ASSERT_EQ(UNDO_CM_move_body_partition(body, other), 0);
  int now = 0;
  QW_ENTITY_ask_partition(body, &now);
  EXPECT_EQ(now, other);
  UNDO_QK_undo_to_mark(mark);
  QW_ENTITY_ask_partition(body, &now);
  EXPECT_EQ(now, home);
  EXPECT_FALSE(Alive(copy));
  EXPECT_EQ(CM__ask_tool_bodies().size(), 1u);
  UNDO_QK_delete_all_marks();
}

TEST_F(ModellingRecordsTest, SurfaceNormalsMiddlePointsAndPolylines) {
  const int body = Block();
  const std::vector<int> faces = faces_of(body);
  int top = 0;
  for (int f : faces) {
    double box[6];
    int ifail = 0;
    KI_enbxen(&f, box, &ifail);
    if (box[2] > 0.009) top = f;
  }
  ASSERT_NE(top, 0);
  double point[3], normal[3];
  ASSERT_TRUE(Kora::ModlUtils::GetFaceMiddlePointAndNormal(top, 1e-8, point, normal));
  EXPECT_NEAR(point[2], 0.01, 1e-12);
  EXPECT_NEAR(point[0], 0.0, 1e-12);
  EXPECT_NEAR(normal[2], 1.0, 1e-12);
  int surf = 0;
  ASSERT_EQ(QW_FACE_ask_surf(top, &surf), 0);
  double n[3];
  SRF_PROPS_ask_normal(surf, 0, 0, n);
  EXPECT_NEAR(std::fabs(n[2]), 1.0, 1e-12);
  EXPECT_FALSE(Kora::ModlUtils::IsSurfaceMeshType(surf));

  QW_CIRCLE_sf_s circle_sf{{{{0, 0, 0}}, {{0, 0, 1}}, {{1, 0, 0}}}, 0.01};
  int circle = 0;
  ASSERT_EQ(QW_CIRCLE_create(&circle_sf, &circle), 0);
  const double interval[2] = {0, 3.14159265358979};
  int pline = 0;
  double pline_interval[2];
  ASSERT_EQ(Kora::ModlUtils::CreateQPPlineEquivalentToQWCurve(circle, interval, 1e-5, &pline, pline_interval), 0);
  EXPECT_GE(pline_interval[1], 16.0);
  // Every chord's midpoint lies within the tolerance of the circle.
  for (double t = 0.5; t < pline_interval[1]; t += 1.0) {
    QW_VECTOR_s p{};
    ASSERT_EQ(QW_CURVE_eval(pline, t, 0, &p), 0);
    EXPECT_LE(0.01 - std::hypot(p.coord[0], p.coord[1]), 1e-5);
  }
}

}  // namespace
