// Boxes of standalone geometry through the older interface: points, curves over their interval
// or natural range, and the failure for an unbounded line.
#include <gemkor/ki_repair.h>
#include <gemkor/qw_curve_make.h>
#include <gemkor/qw_query_ki.h>

#include "memory_frustrum.h"

namespace {

// Each test makes geometry with no body around it and asks for its box by tag. ExpectBox compares
// the six numbers, lowest corner first and highest corner after it, with values worked out by hand
// from the shape.
class GeometryBoxTest : public KernelTest {
 protected:
  static void ExpectBox(int entity, const double expected[6]) {
    double box[6] = {0, 0, 0, 0, 0, 0};
    int ifail = -1;
    KI_enbxen(&entity, box, &ifail);
    // Stops before the comparison when the enquiry failed, but leaves only this helper, not the
    // test.
    ASSERT_EQ(ifail, 0);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(box[i], expected[i], 1e-6) << i;
  }
};

TEST_F(GeometryBoxTest, BoundedGeometryHasTheBoxOfItsExtent) {
  int ifail = 0;
  const double at[3] = {0.1, -0.2, 0.3};
  int point = 0;
  KI_crcapo(at, &point, &ifail);
  const double point_box[6] = {0.1, -0.2, 0.3, 0.1, -0.2, 0.3};
  ExpectBox(point, point_box);

  const double centre[3] = {1, 2, 3}, normal[3] = {0, 0, 1}, radius = 0.5;
  int circle = 0;
  crcicu(centre, normal, &radius, &circle, &ifail);
  // The circle lies flat in z = 3, so only x and y spread by the radius: 1 - 0.5 to 1 + 0.5 and 2
  // - 0.5 to 2 + 0.5.
  const double circle_box[6] = {0.5, 1.5, 3, 1.5, 2.5, 3};
  ExpectBox(circle, circle_box);

  const QW_VECTOR_s corners[3] = {{{0, 0, 0}}, {{1, 0, 0}}, {{1, 2, -1}}};
  int pline = 0;
  ASSERT_EQ(QW_PLINE_create(3, corners, QW_LOGICAL_false, &pline), 0);
  // The last corner has z = -1, so the lowest z comes from there and the highest, 0, from the
  // other two.
  const double pline_box[6] = {0, 0, -1, 1, 2, 0};
  ExpectBox(pline, pline_box);
}

TEST_F(GeometryBoxTest, AnUnboundedLineHasNoBox) {
  int ifail = 0;
  const double p[3] = {0, 0, 0}, d[3] = {1, 0, 0};
  int line = 0;
  crlicu(p, d, &line, &ifail);
  double box[6];
  KI_enbxen(&line, box, &ifail);
  EXPECT_EQ(ifail, QW_ERROR_bad_value);
}

}  // namespace
