// Regular prisms of the legacy routines: the circumscribed radius from the size across flats, at
// least three sides, a negative height against the axis, and the host solid made for the body;
// and translations by a distance along a direction in kernel lengths.
#include <es_solids.h>
#include <gemkor/gemkor.h>
#include <gemkor/ki.h>
#include <gemkor/qw_query_ki.h>
#include <gtest/gtest.h>
#include <kora/context.h>
#include <qx_legacy_geometry.h>
#include <qx_transforms.h>
#include <qxerr.h>

#include <cmath>

#include "support/solids_fixture.h"

namespace {

using solids_fixture::SolidsTest;

class PrimitiveSolidsTest : public SolidsTest {
 protected:
  void SetUp() override {
    SolidsTest::SetUp();
    CONTEXT_set_work_part(part_);
  }
};

TEST_F(PrimitiveSolidsTest, PrismsOfTheSizeAcrossFlats) {
  struct Case {
    const char* what;
    int sides;
    double height;
    int faces;
    double area;  // of the base, mm^2
  };
  const double flats = 10.0;
  const Case cases[] = {
      {"hexagon", 6, 20.0, 8, std::sqrt(3.0) / 2 * flats * flats},
      {"two sides make a triangle", 2, 20.0, 5, 3 * std::sqrt(3.0) * flats * flats / 4},
      {"negative height runs against the axis", 6, -20.0, 8, std::sqrt(3.0) / 2 * flats * flats},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const double centre[3] = {0, 0, 5}, axis[3] = {0, 0, 1};
    int status = -1;
    unsigned int solid = 4711;
    qxprso(centre, axis, &c.sides, &flats, &c.height, &status, &solid);
    ASSERT_EQ(status, 0);
    ASSERT_NE(solid, 0u);
    const int body = ES_solid_ask_gemkor_tag(solid);
    EXPECT_EQ(Look(body), solid);
    EXPECT_EQ(static_cast<int>(KernelFaces(body).size()), c.faces);
    QW_TOPOL_mass_props_s props{};
    ASSERT_EQ(QW_TOPOL_eval_mass_props(1, &body, 0.0, nullptr, &props), 0);
    EXPECT_NEAR(props.amount, c.area * std::fabs(c.height) * 1e-9, 1e-15);
    QW_BOX_s box{};
    ASSERT_EQ(QW_TOPOL_find_box(body, &box), 0);
    EXPECT_NEAR(box.coord[2], c.height > 0 ? 0.005 : -0.015, 1e-9);
    EXPECT_NEAR(box.coord[5], c.height > 0 ? 0.025 : 0.005, 1e-9);
  }
}

TEST_F(PrimitiveSolidsTest, RefusedPrismMakesNoSolid) {
  const double centre[3] = {0, 0, 0}, axis[3] = {0, 0, 1}, no_size = 0.0, height = 5.0;
  const int sides = 6;
  int status = 0;
  unsigned int solid = 4711;
  qxprso(centre, axis, &sides, &no_size, &height, &status, &solid);
  EXPECT_EQ(status, 920);
  EXPECT_NE(vkierr.flag, QXERR_FLAG_NONE);
  EXPECT_EQ(solid, 0u);
}

// The distance is in model units (millimetres here) and may be negative, which moves against the
// direction; the direction need not be of unit length. A direction of no length moves nothing.
TEST_F(PrimitiveSolidsTest, TranslationsAlongADirection) {
  struct Case {
    double direction[3];
    double distance;
    double shift[3];  // metres
  };
  const Case cases[] = {
      {{1, 0, 0}, 20.0, {0.02, 0, 0}},
      {{1, 0, 0}, -5.0, {-0.005, 0, 0}},
      {{0, 3, 4}, 10.0, {0, 0.006, 0.008}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    const int body = MakeBlock();
    QW_BOX_s before{}, after{};
    ASSERT_EQ(QW_TOPOL_find_box(body, &before), 0);
    int transform = 0, status = -1;
    qxtmat(c.direction, &c.distance, &transform, &status);
    ASSERT_EQ(status, 0);
    int ifail = -1;
    KI_apptra(&body, &transform, &ifail);
    ASSERT_EQ(ifail, 0);
    ASSERT_EQ(QW_TOPOL_find_box(body, &after), 0);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(after.coord[k] - before.coord[k], c.shift[k], 1e-12);
    KI_delent(&transform, &ifail);
  }
  const double none[3] = {0, 0, 0}, distance = 5.0;
  int transform = -1, status = 0;
  qxtmat(none, &distance, &transform, &status);
  EXPECT_EQ(status, 920);
  EXPECT_EQ(transform, 0);
}

}  // namespace
