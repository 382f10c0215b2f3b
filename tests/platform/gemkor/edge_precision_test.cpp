// Edge precision and enclosure: the nominal curve of exact and tolerant edges, precisions, the
// reset of a tolerant edge that keeps every tag, and positions inside, on and outside bodies.
#include <gemkor/ki.h>
#include <gemkor/ki_repair.h>
#include <gemkor/qw_body.h>
#include <gemkor/qw_edge_precision.h>
#include <gemkor/qw_topol.h>

#include <algorithm>

#include "memory_frustrum.h"

namespace {

class EdgePrecisionTest : public KernelTest {
 protected:
  static void SetTolerance(int edge, double tolerance) {
    int ifail = 0;
    KI_setlen(&edge, &tolerance, &ifail);
    ASSERT_EQ(ifail, 0);
  }
};

TEST_F(EdgePrecisionTest, ATolerantEdgeHasNoExactCurveUntilItsPrecisionIsReset) {
  const int body = block(0.1, 0.05, 0.02);
  const std::vector<int> faces = faces_of(body), edges = edges_of(body);
  const int edge = edges[0];
  int curve = -1, cls = 0;
  QW_INTERVAL_s interval{};
  ASSERT_EQ(QW_EDGE_ask_geometry_nmnl(edge, QW_LOGICAL_true, &curve, &cls, nullptr, &interval, nullptr), 0);
  EXPECT_NE(curve, 0);
  EXPECT_EQ(cls, QW_CLASS_line);
  EXPECT_LT(interval.value[0], interval.value[1]);
  double precision = 0.0;
  ASSERT_EQ(QW_EDGE_ask_precision(edge, &precision), 0);
  EXPECT_DOUBLE_EQ(precision, 1e-7) << "never below the linear precision";

  SetTolerance(edge, 1e-4);
  ASSERT_EQ(QW_EDGE_ask_geometry_nmnl(edge, QW_LOGICAL_false, &curve, &cls, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(curve, 0);
  EXPECT_EQ(cls, QW_EDGE_no_exact_curve_c);
  ASSERT_EQ(QW_EDGE_ask_precision(edge, &precision), 0);
  EXPECT_DOUBLE_EQ(precision, 1e-4);

  const QW_EDGE_reset_precision_o_s options;
  int result = 0;
  ASSERT_EQ(QW_EDGE_reset_precision_2(edge, &options, &result), 0);
  EXPECT_EQ(result, QW_EDGE_reset_prec_exact_c);
  ASSERT_EQ(QW_EDGE_ask_precision(edge, &precision), 0);
  EXPECT_DOUBLE_EQ(precision, 1e-7);
  ASSERT_EQ(QW_EDGE_ask_geometry_nmnl(edge, QW_LOGICAL_false, &curve, &cls, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(cls, QW_CLASS_line);
  // Every tag is kept (the kernel's order of the edges may change with the rebuilt body).
  std::vector<int> faces_now = faces_of(body), edges_now = edges_of(body);
  std::vector<int> faces_before = faces, edges_before = edges;
  for (auto* v : {&faces_now, &edges_now, &faces_before, &edges_before}) std::sort(v->begin(), v->end());
  EXPECT_EQ(faces_now, faces_before);
  EXPECT_EQ(edges_now, edges_before);

  QW_EDGE_reset_precision_o_s bad;
  bad.o_t_version = 2;
  EXPECT_EQ(QW_EDGE_reset_precision_2(edge, &bad, &result), QW_ERROR_bad_option);
  EXPECT_NE(QW_EDGE_ask_precision(faces[0], &precision), 0) << "a face is no edge";
}

TEST_F(EdgePrecisionTest, APositionLiesInsideOnOrOutsideABody) {
  const int body = block(0.1, 0.05, 0.02, 0.05, 0.025);  // [0, 0.1] x [0, 0.05] x [0, 0.02]
  struct Case {
    QW_VECTOR_s at;
    int enclosure;
  };
  const Case cases[] = {
      {{{0.05, 0.025, 0.01}}, QW_enclosure_inside_c},
      {{{0.05, 0.025, 0.02}}, QW_enclosure_on_c},
      {{{0.1, 0.05, 0.0}}, QW_enclosure_on_c},
      {{{0.05, 0.025, 0.03}}, QW_enclosure_outside_c},
  };
  for (const Case& c : cases) {
    int enclosure = 0;
    ASSERT_EQ(QW_BODY_contains_vector(body, &c.at, &enclosure), 0);
    EXPECT_EQ(enclosure, c.enclosure) << c.at.coord[0] << " " << c.at.coord[1] << " " << c.at.coord[2];
  }
  int enclosure = 0;
  EXPECT_NE(QW_BODY_contains_vector(faces_of(body)[0], &cases[0].at, &enclosure), 0) << "a face is no body";
}

}  // namespace
