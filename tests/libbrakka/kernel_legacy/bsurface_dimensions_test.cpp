// Dimensions of host B-surfaces: counts, orders and periodic flags as the records hold them, the
// poles a periodic direction wraps round, and an entity without B-surface data.
#include <es_surface_records.h>
#include <gtest/gtest.h>
#include <kernel/legacy/bsurface_dimensions.h>
#include <kora/context.h>
#include <qxerr.h>

#include <vector>

#include "support/solids_fixture.h"

namespace {

using solids_fixture::SolidsTest;

class BsurfaceDimensionsTest : public SolidsTest {
 protected:
  void SetUp() override {
    SolidsTest::SetUp();
    CONTEXT_set_work_part(part_);
  }
};

struct Dimensions {
  int nu = -1, nv = -1, ku = -1, kv = -1, pu = -1, pv = -1, wu = -1, wv = -1, status = -1;
};

Dimensions Ask(tag_t surface) {
  Dimensions d;
  qxbsid(&surface, &d.nu, &d.nv, &d.ku, &d.kv, &d.pu, &d.pv, &d.wu, &d.wv, &d.status);
  return d;
}

TEST_F(BsurfaceDimensionsTest, CountsOrdersAndWrappedPoles) {
  // Three poles by two, order 3 by 2: no direction periodic.
  std::vector<double> u{0, 0, 0, 1, 1, 1}, v{0, 0, 1, 1};
  std::vector<double> poles{0, 0, 0, 1, 10, 0, 0, 1, 20, 0, 0, 1, 0, 10, 0, 1, 10, 10, 0, 1, 20, 10, 0, 1};
  std::vector<double*> rows{poles.data(), poles.data() + 12};
  const tag_t open = es4301(3, 2, 3, 2, 0, 0, 0, 0, u.data(), v.data(), rows.data());
  Dimensions d = Ask(open);
  ASSERT_EQ(d.status, 0);
  EXPECT_EQ(d.nu, 3);
  EXPECT_EQ(d.nv, 2);
  EXPECT_EQ(d.ku, 3);
  EXPECT_EQ(d.kv, 2);
  EXPECT_EQ(d.pu, 0);
  EXPECT_EQ(d.pv, 0);
  EXPECT_EQ(d.wu, 0);
  EXPECT_EQ(d.wv, 0);

  // Periodic in u, order 2: four poles round a square, the last repeating the first.
  u = {0, 1, 2, 3, 4, 5};
  poles = {0, 0, 0, 1, 10, 0, 0, 1, 10, 10, 0, 1, 0, 0, 0, 1, 0, 0, 5, 1, 10, 0, 5, 1, 10, 10, 5, 1, 0, 0, 5, 1};
  rows = {poles.data(), poles.data() + 16};
  const tag_t periodic = es4301(4, 2, 2, 2, 1, 0, 0, 0, u.data(), v.data(), rows.data());
  d = Ask(periodic);
  ASSERT_EQ(d.status, 0);
  EXPECT_EQ(d.nu, 4);
  EXPECT_EQ(d.pu, 1);
  EXPECT_EQ(d.pv, 0);
  EXPECT_EQ(d.wu, 1);
  EXPECT_EQ(d.wv, 0);
}

TEST_F(BsurfaceDimensionsTest, EntityWithoutDataFails) {
  std::vector<double> u{0, 0, 1, 1}, v{0, 0, 1, 1};
  std::vector<double> poles{0, 0, 0, 1, 10, 0, 0, 1, 0, 10, 0, 1, 10, 10, 0, 1};
  std::vector<double*> rows{poles.data(), poles.data() + 8};
  const tag_t bad = es4301(2, 2, 2, 2, 0, 0, 0, 0, u.data(), v.data(), rows.data());
  // Records of order 1, which the evaluator refuses.
  const int two = 2, one = 1, off = 0;
  es4321(&bad, &two, &two, &one, &two, &off, &off);
  vkierr.context = 0;
  const Dimensions d = Ask(bad);
  EXPECT_EQ(d.status, QXBSID_ERR_NO_DATA);
  EXPECT_EQ(vkierr.context, QXERR_CONTEXT_BSURFACE);
  EXPECT_EQ(d.nu, 0);
  EXPECT_EQ(d.wu, 0);
}

}  // namespace
