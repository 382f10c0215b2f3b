// The modelling library's services the section routines use: the modelling data taken off one body
// with its ties, and the host B-curve of a kernel edge in model units.
#include <gemkor/gemkor.h>
#include <gtest/gtest.h>
#include <kora/cm_qk_bodies.h>
#include <kora/context.h>
#include <kora/curve_entities.h>
#include <kora/evc.h>
#include <kora/kfp_edge_curves.h>
#include <kora/legacy_commons.h>
#include <kora/part.h>
#include <kora/rm.h>
#include <platform/gemkor/memory_frustrum.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Covers two services on small kernel blocks: taking modelling data off one of two linked bodies,
// and turning a kernel edge into a host curve. The modelling state is reset before and after each
// test, inside the kernel's own set-up and tear-down, so no body data carries over.
class SectionPartServices : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    CM__reset_modelling();
    LEGACY_commons_reset();
  }
  void TearDown() override {
    CM__reset_modelling();
    KernelTest::TearDown();
  }
  static int Block(double ox = 0) {
    QW_AXIS2_sf_s frame{{{ox, 0, 0}}, {{0, 0, 1}}, {{1, 0, 0}}};
    int body = 0;
    EXPECT_EQ(QW_BODY_create_solid_block(0.02, 0.02, 0.01, &frame, &body), 0);
    return body;
  }
};

TEST_F(SectionPartServices, RemovingOneBodysModellingDataUntiesItAndLeavesTheOther) {
  // The blocks are 0.02 wide, so an offset of 0.05 keeps them apart.
  const int a = Block(), b = Block(0.05);
  ASSERT_EQ(ui_add_cmod_data(a), 0);
  ASSERT_EQ(ui_add_cmod_data(b), 0);
  // Without this link the test could not tell whether removal also drops the tie.
  CM_link_cmod_data(a, b);
  EXPECT_EQ(ui_remove_cmod_data(a), 0);
  EXPECT_FALSE(cm_qk_solid(a));
  EXPECT_TRUE(cm_qk_solid(b));
  EXPECT_EQ(ui_remove_cmod_data(a), CM_ERR_NO_CMOD_DATA);
  // Given data again, the body is tied to nothing: deleting it takes only its own.
  ASSERT_EQ(ui_add_cmod_data(a), 0);
  // The KI calls take their arguments by address, so even constants need a variable.
  const int type = QW_CLASS_tag_list, at = 0, one = 1;
  // further starts at -1 so that the 0 expected below must come from the call.
  int list = 0, ifail = 0, further = -1;
  KI_crlist(&type, &list, &ifail);
  KI_pttgli(&list, &at, &one, &a, &ifail);
  EXPECT_EQ(delete_qk_brep(list, &further), 0);
  EXPECT_EQ(further, 0);
  // Had the tie to b outlived the removal, deleting a could have taken b's data with it.
  EXPECT_TRUE(cm_qk_solid(b));
}

TEST_F(SectionPartServices, AKernelEdgeBecomesAHostBCurveInModelUnits) {
  // Gives each run in one process a new part name, for example when the test is repeated.
  static int n = 0;
  const tag_t part = PART_create(("section_part_" + std::to_string(++n)).c_str(), PART_UNITS_MM);
  CONTEXT_set_work_part_quiet(part);
  const int block = Block();
  int n_edges = 0;
  int* edges = nullptr;
  ASSERT_EQ(QW_BODY_ask_edges(block, &n_edges, &edges), 0);
  // The tag is copied out before the array is freed.
  const int edge = edges[0];
  QW_MEMORY_free(edges);
  int vertices[2] = {0, 0};
  ASSERT_EQ(QW_EDGE_ask_vertices(edge, vertices), 0);
  QW_VECTOR_s ends[2];
  for (int i = 0; i < 2; ++i) {
    int point = 0;
    ASSERT_EQ(QW_VERTEX_ask_point(vertices[i], &point), 0);
    ASSERT_EQ(QW_POINT_ask(point, &ends[i]), 0);
  }

  EXPECT_EQ(kfp_qg_edge(edge, 0.0), NULL_TAG) << "no tolerance";
  const tag_t curve = kfp_qg_edge(edge, 0.01);
  ASSERT_NE(curve, NULL_TAG);
  EXPECT_EQ(RM_ask_entity_type(curve), CURVE_TYPE_BCURVE);
  EVC_evaluator_ptr ev(EVC_initialize(curve));
  double limits[2], p[3], q[3];
  EVC_ask_curve_limits(ev.get(), limits);
  EVC_evaluate(ev.get(), limits[0], p);
  EVC_evaluate(ev.get(), limits[1], q);
  // Millimetres: the kernel's metres times the kernel-to-model factor of qxsfac.
  const double length = std::hypot(q[0] - p[0], q[1] - p[1], q[2] - p[2]);
  // A block's edges are straight, so the distance between the end points is the edge's length:
  // 0.02 in the kernel becomes 20 in the part. Comparing lengths also leaves the curve's direction
  // open.
  const double kernel_length = std::hypot(ends[1].coord[0] - ends[0].coord[0],
                                          ends[1].coord[1] - ends[0].coord[1],
                                          ends[1].coord[2] - ends[0].coord[2]);
  EXPECT_NEAR(length, kernel_length * 1000.0, 1e-6);
}

}  // namespace
