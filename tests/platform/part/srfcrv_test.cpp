// Iso-curves of kernel faces: a closed iso-line begins at the face's own low bound (not at the
// surface's seam), an open one runs over the face's box, and bad requests make nothing.
#include <gemkor/gemkor.h>
#include <gemkor/ki.h>
#include <gemkor/qw_query_body.h>
#include <gemkor/qw_query_ki.h>
#include <gtest/gtest.h>
#include <kora/sm.h>
#include <kora/srfcrv.h>
#include <platform/gemkor/memory_frustrum.h>

#include <cmath>
#include <vector>

namespace {

class SrfcrvTest : public KernelTest {
 protected:
  // The side of a cylinder (radius 1, height 1 about z) cut to its half with x < 0 (away from the
  // surface's seam).
  int HalfSide() {
    QW_AXIS2_sf_s frame{{{0, 0, 0}}, {{0, 0, 1}}, {{1, 0, 0}}};
    int cylinder = 0, block = 0;
    EXPECT_EQ(QW_BODY_create_solid_cyl(1.0, 1.0, &frame, &cylinder), 0);
    QW_AXIS2_sf_s corner{{{1, 0, -0.5}}, {{0, 0, 1}}, {{1, 0, 0}}};
    EXPECT_EQ(QW_BODY_create_solid_block(2.0, 3.0, 2.0, &corner, &block), 0);
    QW_BODY_boolean_o_s options;
    options.function = QW_boolean_subtract_c;
    int n = 0;
    int* bodies = nullptr;
    EXPECT_EQ(QW_BODY_boolean(cylinder, 1, &block, &options, &n, &bodies), 0);
    QW_MEMORY_free(bodies);
    for (int face : faces_of(cylinder)) {
      int surf = 0, reversed = 0, ifail = 0, type = 0, sense = 0;
      KI_idsoff(&face, &surf, &reversed, &ifail);
      double p[3], d[3], a = 0, b = 0;
      KI_outsur(&surf, &type, p, d, &a, &b, &sense, &ifail);
      if (type == QW_CLASS_cyl) return face;
    }
    return 0;
  }
};

TEST_F(SrfcrvTest, AClosedIsoLineStartsAtTheFacesLowBound) {
  const int face = HalfSide();
  ASSERT_NE(face, 0);
  double box[4];
  int ifail = 0;
  KI_enpben(&face, box, &ifail);
  ASSERT_NEAR(box[1] - box[0], M_PI, 1e-9);
  const double heights[2] = {0.25, 0.75};
  int n = 0;
  int* curves = nullptr;
  ASSERT_EQ(SRFCRV_create_iso_curve_tags(face, SRFCRV_constant_v, 2, heights, &n, &curves), 0);
  ASSERT_EQ(n, 2);
  for (int i = 0; i < n; ++i) {
    double range[2];
    int kinds[2];
    KI_encupa(&curves[i], range, kinds, &ifail);
    EXPECT_NEAR(range[0], box[0], 1e-9);
    double at[3];
    const int none = 0;
    KI_enpopc(&curves[i], &box[0], &none, at, &ifail);
    EXPECT_NEAR(at[2], heights[i], 1e-12);
    EXPECT_NEAR(at[0], 0.0, 1e-9) << "the half's edge at x = 0";
    KI_delent(&curves[i], &ifail);
    EXPECT_EQ(ifail, 0);
  }
  SM_free(curves);

  // A line along the side is open: it is left over the face's box in v.
  const double angle = 0.5 * (box[0] + box[1]);
  ASSERT_EQ(SRFCRV_create_iso_curve_tags(face, SRFCRV_constant_u, 1, &angle, &n, &curves), 0);
  ASSERT_EQ(n, 1);
  double range[2];
  int kinds[2];
  KI_encupa(&curves[0], range, kinds, &ifail);
  EXPECT_NE(kinds[0], QW_PARAM_bound_periodic_c);
  KI_delent(&curves[0], &ifail);
  SM_free(curves);
}

TEST_F(SrfcrvTest, BadRequestsMakeNothing) {
  const int face = HalfSide();
  const double value = 0.5;
  int n = 9;
  int* curves = nullptr;
  EXPECT_EQ(SRFCRV_create_iso_curve_tags(face, 2, 1, &value, &n, &curves), QW_ERROR_bad_value);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(curves, nullptr);
  EXPECT_EQ(SRFCRV_create_iso_curve_tags(0, SRFCRV_constant_v, 1, &value, &n, &curves), QW_ERROR_not_an_entity);
  EXPECT_EQ(n, 0);
}

}  // namespace
