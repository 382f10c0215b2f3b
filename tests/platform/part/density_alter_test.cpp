// The physical-material density guard: materials' densities on the kernel bodies while it lives,
// the bodies' own density attributes (or none) back afterwards; occurrences through their
// prototypes, each body once, and solids without a usable density left alone.
#include <gemkor/gemkor.h>
#include <gtest/gtest.h>
#include <kora/density_alter.h>
#include <kora/part_structure.h>
#include <kora/phys_mat.h>

#include <vector>

#include "support/queries_fixture.h"

namespace {

class DensityAlterTest : public QueriesFixture {
 protected:
  void SetUp() override {
    QW_LOGICAL_t running = QW_LOGICAL_false;
    QW_SESSION_is_running(&running);
    started_session_ = !running;
    QueriesFixture::SetUp();
    part_ = MakePart(PART_UNITS_MM);
    ASSERT_EQ(QW_ATTDEF_find("KDL/ZOVA_DENSITY", &definition_), 0);
  }
  // The tests of this executable that follow start the kernel session of their own.
  void TearDown() override {
    QueriesFixture::TearDown();
    if (started_session_) {
      int status = 0;
      qxstop(&status);
      EXPECT_EQ(status, 0);
    }
  }
  // The body's density attribute: its first value, or -1 when it has none.
  double Density(int kernel_body) const {
    int attrib = 0;
    EXPECT_EQ(QW_ENTITY_ask_first_attrib(kernel_body, definition_, &attrib), 0);
    if (attrib == 0) return -1.0;
    double value = 0.0;
    EXPECT_EQ(QW_ATTRIB_ask_nth_double(attrib, 0, 0, &value), 0);
    return value;
  }
  tag_t Material(double density) {
    tag_t material = NULL_TAG;
    EXPECT_EQ(PHYS_MAT_create_material_with_density("material", density, &material), 0);
    return material;
  }
  tag_t part_ = NULL_TAG;
  int definition_ = 0;
  bool started_session_ = false;
};

TEST_F(DensityAlterTest, MaterialDensitiesHoldForTheGuardsLifetime) {
  const QueriesSolid plain = MakeSolid(part_, KernelBlock(0.1, 0.1, 0.1));
  const QueriesSolid own = MakeSolid(part_, KernelBlock(0.1, 0.1, 0.1, 1, 0, 0));
  {
    int attrib = 0;
    ASSERT_EQ(QW_ATTRIB_create_empty(own.kernel_body, definition_, &attrib), 0);
    const double density = 1000.0;
    ASSERT_EQ(QW_ATTRIB_set_doubles(attrib, 0, 1, &density), 0);
  }
  ASSERT_EQ(PHYS_MAT_link_object(Material(7850.0), plain.body), 0);
  ASSERT_EQ(PHYS_MAT_link_object(Material(2700.0), own.body), 0);
  // An occurrence of the first body, and the body itself again.
  const tag_t occurrence = OM_create_tag_set()->askTag();
  OCC_set_prototype(occurrence, plain.body);
  const std::vector<tag_t> solids{occurrence, own.body, plain.body};
  {
    GemkorDensityAlter guard(static_cast<int>(solids.size()), solids.data());
    EXPECT_EQ(guard.AskNumAltered(), 2);
    EXPECT_EQ(Density(plain.kernel_body), 7850.0);
    EXPECT_EQ(Density(own.kernel_body), 2700.0);
  }
  EXPECT_EQ(Density(plain.kernel_body), -1.0);
  EXPECT_EQ(Density(own.kernel_body), 1000.0);
}

TEST_F(DensityAlterTest, SolidsWithoutAUsableDensityAreLeftAlone) {
  const QueriesSolid bare = MakeSolid(part_, KernelBlock(0.1, 0.1, 0.1));
  const QueriesSolid undefined = MakeSolid(part_, KernelBlock(0.1, 0.1, 0.1, 1, 0, 0));
  ASSERT_EQ(PHYS_MAT_link_object(Material(PHYS_MAT_NO_DENSITY), undefined.body), 0);
  const tag_t not_a_solid = OM_create_tag_set()->askTag();
  ASSERT_EQ(PHYS_MAT_link_object(Material(100.0), not_a_solid), 0);
  const std::vector<tag_t> solids{bare.body, undefined.body, not_a_solid, NULL_TAG};
  GemkorDensityAlter guard(static_cast<int>(solids.size()), solids.data());
  EXPECT_EQ(guard.AskNumAltered(), 0);
  EXPECT_EQ(Density(bare.kernel_body), -1.0);
  EXPECT_EQ(Density(undefined.kernel_body), -1.0);
}

}  // namespace
