// Legacy torus solids: the kernel's torus, a tube crossing the axis turned from its section into
// one solid of the right volume, and the tori that give no solid.
#include <es_solids.h>
#include <gemkor/gemkor.h>
#include <gtest/gtest.h>
#include <kora/context.h>
#include <kora/modl.h>
#include <kora/sweep_state.h>
#include <qx_transforms.h>
#include <qxerr.h>

#include <cmath>

#include "support/solids_fixture.h"

namespace {

using solids_fixture::SolidsTest;

// The tests compare body counts taken before and after a call, so a helper body left in the
// current partition shows up even when the returned solid is right.
class TorusSolidTest : public SolidsTest {
 protected:
  void SetUp() override {
    SolidsTest::SetUp();
    CONTEXT_set_work_part(part_);
    // The flag is global and outlives a test, so a leftover value would fail the check for
    // QXERR_FLAG_NONE.
    vkierr.flag = 0;
  }

  static int BodyCount() {
    int partition = 0, n = 0;
    int* bodies = nullptr;
    QW_SESSION_ask_curr_partition(&partition);
    QW_PARTITION_ask_bodies(partition, &n, &bodies);
    QW_MEMORY_free(bodies);
    return n;
  }

  // Volume in mm^3.
  static double Volume(int body) {
    QW_TOPOL_mass_props_s props{};
    EXPECT_EQ(QW_TOPOL_eval_mass_props(1, &body, 0.0, nullptr, &props), 0);
    // The kernel measures in metres, hence the factor 1e9 from cubic metres.
    return props.amount * 1e9;
  }
};

// The volume the disk of radius r about (R, 0) sweeps on the side x >= 0 turned about x = 0.
double CrossingVolume(double R, double r) {
  // Half the chord the circle cuts from the axis: sqrt(75), about 8.66, for radii 5 and 10. Needs
  // r >= R, otherwise the root is NaN.
  const double h = std::sqrt(r * r - R * R);
  // Sums cylindrical shells of radius x and height 2 sqrt(r^2 - (x - R)^2) for x from 0 to R + r.
  // With u = x - R, the part in u gives 2h^3/3, and the part in R gives 2R times the area under
  // the upper half circle from -R to r. Radii 5 and 10 give about 10661 mm^3.
  return 2 * M_PI * (2 * std::pow(h, 3) / 3 + 2 * R * (M_PI * r * r / 4 + (R * h + r * r * std::asin(R / r)) / 2));
}

TEST_F(TorusSolidTest, SolidsOfTheRadii) {
  struct Case {
    const char* what;
    double major, minor;
    double volume;  // mm^3
  };
  const Case cases[] = {
      {"a ring torus from the kernel", 20.0, 5.0, 2 * M_PI * M_PI * 20.0 * 25.0},
      {"a tube crossing the axis turned from its section", 5.0, 10.0, CrossingVolume(5.0, 10.0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Recognisable settings, compared again after the call to show that qxtoso leaves the shared
    // sweep block as its caller had it.
    swpcom = SWP_common_s{};
    swpcom.ints[SWPCOM_SWEEP_TYPE] = SWPCOM_LINEAR;
    swpcom.reals[SWPCOM_END] = 7.0;
    // The axis has length 2, which must not scale the torus.
    const double centre[3] = {10, 0, 0}, axis[3] = {0, 0, 2};
    const int before = BodyCount();
    int status = -1;
    unsigned int solid = 0;
    qxtoso(centre, axis, &c.major, &c.minor, &status, &solid);
    ASSERT_EQ(status, 0);
    ASSERT_NE(solid, 0u);
    EXPECT_EQ(vkierr.flag, QXERR_FLAG_NONE);
    const int body = ES_solid_ask_gemkor_tag(solid);
    EXPECT_EQ(Look(body), solid);
    int type = 0;
    ASSERT_EQ(QW_BODY_ask_type(body, &type), 0);
    EXPECT_EQ(type, QW_BODY_type_solid_c);
    EXPECT_NEAR(Volume(body), c.volume, 1e-3 * c.volume);
    QW_BOX_s box{};
    ASSERT_EQ(QW_TOPOL_find_box(body, &box), 0);
    // In metres: radii 20 and 5 reach 0.025, so x runs from -0.015 to 0.035 about the centre at
    // 0.01.
    const double reach = (c.major + c.minor) * 1e-3;
    EXPECT_NEAR(box.coord[0], 0.01 - reach, 1e-6);
    EXPECT_NEAR(box.coord[3], 0.01 + reach, 1e-6);
    // Nothing else is left behind, and the caller's sweep settings stand.
    EXPECT_EQ(BodyCount(), before + 1);
    EXPECT_EQ(swpcom.ints[SWPCOM_SWEEP_TYPE], SWPCOM_LINEAR);
    EXPECT_EQ(swpcom.reals[SWPCOM_END], 7.0);
  }
}

TEST_F(TorusSolidTest, ToriThatGiveNoSolid) {
  struct Case {
    const char* what;
    double major, minor;
    int status;
  };
  const Case cases[] = {
      {"equal radii are never turned from a section", 10.0, 10.0, 507},
      {"a radius of no length", 10.0, 0.0, 920},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared per case, so that the flag raised by the first cannot satisfy the check of the
    // second.
    vkierr.flag = 0;
    const double centre[3] = {0, 0, 0}, axis[3] = {0, 0, 1};
    const int before = BodyCount();
    int status = 0;
    // A nonzero start value proves that a failing call itself sets the solid to 0.
    unsigned int solid = 4711;
    qxtoso(centre, axis, &c.major, &c.minor, &status, &solid);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(solid, 0u);
    EXPECT_NE(vkierr.flag, QXERR_FLAG_NONE);
    EXPECT_EQ(BodyCount(), before);
  }
}

}  // namespace
