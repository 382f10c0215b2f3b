// The solid-modelling parameter object: made from the blocks, the density and the customer
// defaults (by part units), copied back into the blocks, and made by the work-part set-up when the
// part has none.
#include <es_parameters.h>
#include <kora/legacy_commons.h>
#include <kora/modl.h>
#include <kora/pman.h>
#include <kora/rm.h>
#include <kora/rm_records.h>
#include <kora/solid_parameter.h>
#include <support/records_fixture.h>

namespace records_test {
namespace {

// The same settings live in two places, the global blocks and the parameter object of a part.
// es5356 makes the object from the blocks and defaults, es5357 copies the blocks into it, es5358
// copies it back, and es5301 makes one where the part has none. As the blocks are global, the
// fixture saves and restores what its tests overwrite.
class SolidParameters : public RecordsFixture {
 protected:
  void SetUp() override {
    RecordsFixture::SetUp();
    LEGACY_commons_reset();
    qxdens_read_units(&saved_unit_);
    qxdens_read_qkdens(&saved_density_);
    saved_flag_ = qgwrld.legacy_parameter_7;
    PMAN_set_builtin("FacetBodyFromBodyAngularTolerance", "15");
    PMAN_set_builtin("FacetBodyFromBodyLimitFacetWidth", "1");
    PMAN_set_builtin("FacetBodyFromBodyLimitChordLength", "0");
    PMAN_set_builtin("ConvergentTreatDegree1SplineAsPolyline", "1");
    // The _MU and _EU values of a setting differ, so a test can tell from the number alone which
    // name was read: 0.1 for the metric part, 0.004 for the inch part.
    PMAN_set_builtin("FacetBodyFromBodyDistanceTolerance_MU", "0.1");
    PMAN_set_builtin("FacetBodyFromBodyDistanceTolerance_EU", "0.004");
    PMAN_set_builtin("FacetBodyFromBodyMaximumFacetWidth_MU", "25");
    PMAN_set_builtin("FacetBodyFromBodyMaximumFacetWidth_EU", "1");
    PMAN_set_builtin("FacetBodyFromBodyMaximumChordLength_MU", "12");
    PMAN_set_builtin("FacetBodyFromBodyMaximumChordLength_EU", "0.5");
    PMAN_set_builtin("Solids_OptimizeCurve", "on");
    // Only the distance factor is set. The angle factor is left out on purpose of the creation
    // test, which expects 1.0 for it.
    PMAN_set_builtin("Solids_OptimizeCurveDistanceTolFactor", "2.5");
  }
  void TearDown() override {
    qxdens_set_qkdens(&saved_unit_, &saved_density_);
    qgwrld.legacy_parameter_7 = saved_flag_;
    LEGACY_commons_reset();
    RecordsFixture::TearDown();
  }
  // The cast is unchecked, so the tag must be that of a live parameter object.
  static Kora::Solid::Parameter* Of(tag_t tag) {
    return static_cast<Kora::Solid::Parameter*>(TAG_ask_pointer_of_tag(tag));
  }
  int saved_unit_ = 0;
  double saved_density_ = 0.0;
  unsigned saved_flag_ = 0;
};

TEST_F(SolidParameters, CreationTakesTheBlocksDensityAndDefaultsOfTheMetricPart) {
  srfc1.real(0) = 0.02;
  srfc1.real(1) = 0.4;
  const int unit = 3;
  const double density = 2.7e-6;
  qxdens_set_qkdens(&unit, &density);
  qgwrld.legacy_parameter_7 = 1;
  tag_t tag = NULL_TAG;
  es5356(&tag);
  ASSERT_NE(tag, NULL_TAG);
  EXPECT_EQ(RM_ask_entity_type(tag), 53);
  EXPECT_EQ(RM_ask_entity_subtype(tag), 13);
  EXPECT_EQ(ES_ask_solid_parameter_entity(part_), tag);
  const Kora::Solid::Parameter* p = Of(tag);
  EXPECT_DOUBLE_EQ(p->distance_tolerance, 0.02);
  EXPECT_DOUBLE_EQ(p->angle_tolerance, 0.4);
  EXPECT_EQ(p->density_unit, 3);
  EXPECT_DOUBLE_EQ(p->density, 2.7e-6);
  EXPECT_TRUE(p->flag);
  EXPECT_DOUBLE_EQ(p->facet_angular_tolerance, 15.0);
  // The defaults are texts: "1" is read as true and "0" as false, and "on" counts as true for the
  // curve setting.
  EXPECT_TRUE(p->facet_limit_width);
  EXPECT_FALSE(p->facet_limit_chord_length);
  EXPECT_TRUE(p->degree1_spline_as_polyline);
  EXPECT_DOUBLE_EQ(p->facet_distance_tolerance, 0.1) << "metric names";
  EXPECT_DOUBLE_EQ(p->facet_maximum_width, 25.0);
  EXPECT_DOUBLE_EQ(p->facet_maximum_chord_length, 12.0);
  EXPECT_TRUE(p->optimize_curve);
  EXPECT_DOUBLE_EQ(p->optimize_curve_distance_factor, 2.5);
  EXPECT_DOUBLE_EQ(p->optimize_curve_angle_factor, 1.0) << "unset factor keeps its default";
}

TEST_F(SolidParameters, AnInchPartReadsTheEnglishUnitDefaults) {
  // es5356 is given no part, so the inch part has to be in place before the call.
  NewPart("solid_parameters_inch", PART_UNITS_INCH);
  tag_t tag = NULL_TAG;
  es5356(&tag);
  EXPECT_DOUBLE_EQ(Of(tag)->facet_distance_tolerance, 0.004);
  EXPECT_DOUBLE_EQ(Of(tag)->facet_maximum_width, 1.0);
  EXPECT_DOUBLE_EQ(Of(tag)->facet_maximum_chord_length, 0.5);
}

TEST_F(SolidParameters, ObjectAndBlocksRoundTrip) {
  tag_t tag = NULL_TAG;
  es5356(&tag);
  Of(tag)->SetTolerances(0.05, 0.7);
  Of(tag)->SetDensity(2, 8.9e-6);
  // The object stays the same in both rounds, and only word 197 changes. The flag in qgwrld
  // follows that word: 0 gives 1, and 2 gives 0.
  for (auto [cdcom_197, flag] : {std::pair{0, 1u}, {2, 0u}}) {
    cdcom.word(197) = cdcom_197;
    es5358(&tag);
    EXPECT_DOUBLE_EQ(srfc1.real(0), 0.05);
    EXPECT_DOUBLE_EQ(srfc1.real(1), 0.7);
    int unit = 0;
    double density = 0.0;
    qxdens_read_units(&unit);
    qxdens_read_qkdens(&density);
    EXPECT_EQ(unit, 2);
    EXPECT_DOUBLE_EQ(density, 8.9e-6);
    EXPECT_EQ(qgwrld.legacy_parameter_7, flag) << cdcom_197;
  }
  srfc1.real(0) = 0.3;
  // Now the other direction. The last round above left legacy_parameter_7 at 0, so the object's
  // flag becomes false along with the new tolerance of 0.3.
  es5357(&tag);
  EXPECT_DOUBLE_EQ(Of(tag)->distance_tolerance, 0.3);
  EXPECT_FALSE(Of(tag)->flag);
  const tag_t none = NULL_TAG;
  es5357(&none);  // nothing
}

TEST_F(SolidParameters, WorkPartSetUpMakesTheMissingSolidParametersOnce) {
  MODL_set_aprox_tols(0.01, 0.25);
  es5301();
  const tag_t made = ES_ask_solid_parameter_entity(part_);
  ASSERT_NE(made, NULL_TAG);
  EXPECT_DOUBLE_EQ(Of(made)->distance_tolerance, 0.01);
  EXPECT_DOUBLE_EQ(srfc1.real(1), 0.25);
  es5301();
  // The search goes on from the object already found, so NULL_TAG means that no second one follows
  // it.
  const tag_t next = ES_cycle_entities_by_subtype(part_, 53, 13, made);
  EXPECT_EQ(next, NULL_TAG) << "a second set-up finds the object and makes no other";
  // Keeps the 0.01 and 0.25 of this test from staying behind for later ones.
  MODL_set_aprox_tols(0.0254, 0.5);
}

}  // namespace
}  // namespace records_test
