// The kernel mass of solid bodies: analytic solids against their closed forms in millimetre and
// inch parts with densities in the four unit types, zero-mass bodies, reuse and recomputation of a
// body's stored values, and the deltas of promoted bodies.
#include <gemkor/gemkor.h>
#include <gtest/gtest.h>
#include <kora/assy.h>
#include <kora/context.h>
#include <kora/error.h>
#include <kora/features.h>
#include <kora/masspr_record.h>
#include <kora/part_files.h>
#include <kora/prom.h>
#include <kora/rm_records.h>
#include <kora/syslog.h>
#include <mass/mass_internal.h>
#include <massprops.h>

#include <cmath>
#include <functional>
#include <string>

#include "mass_establish_support.h"
#include "mass_regime.h"

namespace {

using namespace mass_est_test;
using mass_test::Regime;

// Turns a raised Kora exception into its code so that it can be compared; 0 means the call
// returned normally. Exceptions of other types pass through.
int CodeOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const Kora::Error::Exception& e) {
    return e.askCode();
  }
  return 0;
}

TEST(MassSolid, AnalyticSolidsGiveTheirClosedFormsInEveryUnitAndDensityUnit) {
  mass_test::InProcess(Regime::New, [] {
    StartKernel();
    struct Shape {
      const char* name;
      std::function<int(tag_t)> make;
      Closed form;
    };
    // A place off the origin on every axis, so that a position that is dropped or has its axes
    // swapped shows up in the results.
    const std::array<double, 3> at{0.2, -0.1, 0.05};
    const Shape shapes[] = {
        {"block", [&](tag_t p) { return KernelBlock(p, 0.1, 0.05, 0.02, at); }, BlockForm(0.1, 0.05, 0.02, at)},
        {"cylinder", [&](tag_t p) { return KernelCylinder(p, 0.02, 0.08, at); }, CylinderForm(0.02, 0.08, at)},
        {"sphere", [&](tag_t p) { return KernelSphere(p, 0.04, at); }, SphereForm(0.04, at)},
        {"block with a hole", [&](tag_t p) { return KernelHoledBlock(p, 0.1, 0.05, 0.02, 0.01, at); },
         HoledBlockForm(0.1, 0.05, 0.02, 0.01, at)},
    };
    // {unit type, density in it}: 7800 kg/m^3 each way.
    const std::pair<int, double> densities[] = {
        {1, 7800.0 / 27679.9047102031}, {2, 7800.0 / 16.0184633739601}, {3, 7.8}, {4, 7800.0}};
    // Also sets the tolerance of the comparison: 1 - 0.9999 allows a relative error of about 1e-4.
    const double accuracy = 0.9999;
    int n = 0;
    // Two part units, four shapes and four density units make 32 parts. The closed forms are in
    // kernel units and stay the same throughout, so neither the part's unit nor the density's may
    // leak into the result.
    for (PART_units_t units : {PART_UNITS_MM, PART_UNITS_INCH}) {
      for (const Shape& shape : shapes) {
        for (const auto& [unit_type, value] : densities) {
          SCOPED_TRACE(std::string(shape.name) + (units == PART_UNITS_MM ? " mm" : " inch") + " density unit " +
                       std::to_string(unit_type));
          const tag_t part = NewPart("analytic_" + std::to_string(++n), units);
          const int body = shape.make(part);
          const double kernel_density = SetDensity(body, unit_type, value);
          // Checks the conversion to kg/m^3 on its own first, so that a wrong mass below is not
          // mistaken for a wrong solid calculation. For unit type 3, for example, 7.8 has to come
          // back as 7800.
          EXPECT_NEAR(kernel_density, 7800.0, 1e-6);
          Solid(part, body);
          const MASSPR_props_s set = EstablishPart(part, accuracy, false);
          EXPECT_EQ(set.cache_state, MASSPR_cached);
          EXPECT_EQ(set.units, MASSPR_units_km);
          ExpectForm(set, shape.form, 7800.0, 1.0 - accuracy);
          PART_close(part);
        }
      }
    }
  });
}

// A block whose edges lie along no axis has all three products. The set keeps them as the
// kernel's tensor entries (Ixy, Ixz, Iyz: minus the integrals, as the arithmetic of sets expects),
// in millimetre and inch parts alike.
TEST(MassSolid, ABlockTurnedOffEveryAxisKeepsTheTensorsProducts) {
  mass_test::InProcess(Regime::New, [] {
    StartKernel();
    // The mass is 2500 * 0.3 * 0.1 * 0.05 = 3.75 kg.
    const double a = 0.3, b = 0.1, h = 0.05, density = 2500.0, m = density * a * b * h;
    // The block's edges: e1 (length a), e2 (b) and e3 (h, the frame's axis).
    const double e3[3] = {2.0 / 7, 3.0 / 7, 6.0 / 7};
    // Perpendicular to e3, since 3 * 2 - 2 * 3 = 0, and of unit length, since 9 + 4 = 13. e3 is a
    // unit vector too: 4 + 9 + 36 = 49.
    const double e1[3] = {3 / std::sqrt(13.0), -2 / std::sqrt(13.0), 0};
    // The cross product e3 x e1 completes a right-handed frame, so e2 needs no scaling.
    const double e2[3] = {e3[1] * e1[2] - e3[2] * e1[1], e3[2] * e1[0] - e3[0] * e1[2], e3[0] * e1[1] - e3[1] * e1[0]};
    // Principal moments about the block's own centre, along e1, e2 and e3: about 0.0039, 0.0289
    // and 0.03125 kg m^2. They have to differ, because with three equal moments the tensor would
    // have no products however the block is turned.
    const double moments[3] = {m * (b * b + h * h) / 12, m * (a * a + h * h) / 12, m * (a * a + b * b) / 12};
    double tensor[3][3] = {};
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        // Turns the principal moments into the part's axes: each one times the outer product of
        // its edge direction with itself, summed over the three.
        tensor[i][j] = moments[0] * e1[i] * e1[j] + moments[1] * e2[i] * e2[j] + moments[2] * e3[i] * e3[j];
      }
    }
    // The order of mofi: the diagonal xx, yy, zz first, then the products xy, xz, yz.
    const double expected[6] = {tensor[0][0], tensor[1][1], tensor[2][2], tensor[0][1], tensor[0][2], tensor[1][2]};
    // The products are all there and tell each other apart.
    for (int k = 3; k < 6; ++k) {
      // A guard on the test data rather than on the code under test: a product near zero would
      // hide a wrong sign, and two equal ones would hide a swap. The limit, about 3e-5, lies far
      // above the tolerance used further down.
      ASSERT_GT(std::fabs(expected[k]), 0.001 * moments[2]) << k;
      for (int j = 3; j < k; ++j) ASSERT_GT(std::fabs(expected[k] - expected[j]), 0.001 * moments[2]) << k << j;
    }
    const double at[3] = {0.2, -0.1, 0.05};
    int n = 0;
    for (PART_units_t units : {PART_UNITS_MM, PART_UNITS_INCH}) {
      SCOPED_TRACE(units == PART_UNITS_MM ? "mm" : "inch");
      const tag_t part = NewPart("turned_" + std::to_string(++n), units);
      int body = 0;
      {
        // The kernel is called directly here, so the part's partition has to be the current one;
        // the braces end the scope as soon as the body is made.
        Kora::Part::KernelPartitionScope scope(part);
        const QW_AXIS2_sf_s frame{{{at[0], at[1], at[2]}}, {{e3[0], e3[1], e3[2]}}, {{e1[0], e1[1], e1[2]}}};
        ASSERT_EQ(QW_BODY_create_solid_block(a, b, h, &frame, &body), 0);
      }
      SetDensity(body, 4, density);
      const tag_t solid = Solid(part, body);
      MASSPR_props_s set = EmptySet();
      ASSERT_TRUE(MASSPR_ask_gemkor(solid, 0.99, &set));
      EXPECT_NEAR(set.mass[0], m, 1e-9 * m);
      // The frame's point is the centre of the block's base, so the centre of mass lies half the
      // height along e3. In x that is 0.2 + 0.025 * 2 / 7, about 0.2071.
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(set.cofm[k], at[k] + 0.5 * h * e3[k], 1e-12) << k;
      // The expected tensor is taken about the centre of mass with no shift to the origin added,
      // so this also pins down the point the set's inertia refers to. The tolerance is scaled by
      // the largest moment, as the small products would make a relative one too tight.
      for (int k = 0; k < 6; ++k) EXPECT_NEAR(set.mofi[k], expected[k], 1e-9 * moments[2]) << "inertia " << k;
      PART_close(part);
    }
  });
}

TEST(MassSolid, ZeroMassBodyIsACachedZeroSetWithOneLogLine) {
  mass_test::InProcess(Regime::New, [] {
    StartKernel();
    const tag_t part = NewPart("weightless");
    const int body = KernelBlock(part, 0.1, 0.1, 0.1);
    SetDensity(body, 4, 0.0);
    const tag_t solid = Solid(part, body);
    // Drops what earlier steps logged, so that the count of lines below covers this calculation
    // only.
    SYSLOG_clear();
    MASSPR_props_s set = EmptySet();
    // A stale value that the call has to overwrite. The body does have a volume of 0.001 m^3, yet
    // a body without mass answers zero throughout.
    set.volume[0] = 99.0;
    ASSERT_TRUE(MASSPR_ask_gemkor(solid, 0.99, &set));
    EXPECT_EQ(set.cache_state, MASSPR_cached);
    EXPECT_EQ(set.mass_state, MASSPR_cached);
    EXPECT_EQ(set.accuracy, 0.99);
    EXPECT_EQ(set.mass[0], 0.0);
    EXPECT_EQ(set.density, 0.0);
    EXPECT_EQ(set.volume[0], 0.0);
    const std::string log = SYSLOG_ask_contents();
    const std::string line = "***ZERO MASS BODY encountered during weight calculation of part [weightless].";
    ASSERT_NE(log.find(line), std::string::npos) << log;
    // Searches again from one character past the first hit; finding nothing means that the line
    // was written once.
    EXPECT_EQ(log.find(line, log.find(line) + 1), std::string::npos) << "one line";
  });
}

TEST(MassSolid, NullTagsAnswerFalse) {
  mass_test::InProcess(Regime::New, [] {
    StartKernel();
    MASSPR_props_s set = EmptySet();
    EXPECT_EQ(CodeOf([&] { MASSPR_ask_gemkor(NULL_TAG, 0.99, &set); }), ERROR_CODE_ASSERTION);
    // At the checking level the process starts with, a null tag raises an assertion; at level 0
    // the same call has to answer false instead.
    MACH__checking_level = 0;
    EXPECT_FALSE(MASSPR_ask_gemkor(NULL_TAG, 0.99, &set));
    EXPECT_FALSE(MASSPR_establish_values(NULL_TAG, true, 0.99, &set));
  });
}

// The stored values of a body in the work part are reused while they are accurate enough and
// recomputed (and stored again) when a finer accuracy is asked; outside the work part a
// recomputation is not stored.
TEST(MassSolid, StoredValuesAreReusedUntilAFinerAccuracyIsAsked) {
  mass_test::InBothRegimes([](Regime) {
    StartKernel();
    const tag_t part = NewPart("reuse");
    const int body = KernelBlock(part, 0.1, 0.1, 0.1);
    SetDensity(body, 4, 1000.0);
    const tag_t solid = Solid(part, body);
    MASSPR_props_s set = EmptySet();
    // The part is the work part here, so the computed values are also stored, with accuracy 0.99;
    // the steps below build on that record.
    ASSERT_TRUE(MASSPR_establish_values(solid, true, 0.99, &set));
    EXPECT_NEAR(set.mass[0], 1.0, 1e-9);
    // A density change the record does not hear of shows which values come back.
    SetDensity(body, 4, 2000.0);
    set = EmptySet();
    ASSERT_TRUE(MASSPR_establish_values(solid, true, 0.9, &set));
    EXPECT_NEAR(set.mass[0], 1.0, 1e-9) << "reused at a coarser accuracy";
    // The stored 0.99 does not meet 0.999, and with the second argument false nothing may be
    // computed, so there is no answer to give.
    EXPECT_FALSE(MASSPR_establish_values(solid, false, 0.999, &set)) << "nothing to reuse without compute";
    set = EmptySet();
    ASSERT_TRUE(MASSPR_establish_values(solid, true, 0.999, &set));
    EXPECT_NEAR(set.mass[0], 2.0, 1e-9) << "recomputed at a finer one";
    MASSPR_props_s stored = EmptySet();
    MASSPR_ask_values(solid, &stored);
    EXPECT_NEAR(stored.mass[0], 2.0, 1e-9);
    // The record takes on the finer accuracy as well, so a later request for 0.999 can be met from
    // it.
    EXPECT_EQ(stored.accuracy, 0.999);

    // Moves the work part away from the solid's part, which is the one condition that changes for
    // the steps below.
    CONTEXT_set_work_part_quiet(NewPart("elsewhere"));
    SetDensity(body, 4, 3000.0);
    set = EmptySet();
    ASSERT_TRUE(MASSPR_establish_values(solid, true, 0.9999, &set));
    // The caller still gets the fresh 3 kg; only the storing is left out.
    EXPECT_NEAR(set.mass[0], 3.0, 1e-9);
    stored = EmptySet();
    MASSPR_ask_values(solid, &stored);
    EXPECT_NEAR(stored.mass[0], 2.0, 1e-9) << "not stored outside the work part";
  });
}

TEST(MassSolid, AssertedValuesComeBackAtAnyAccuracy) {
  mass_test::InBothRegimes([](Regime) {
    StartKernel();
    const tag_t part = NewPart("asserted_body");
    const tag_t solid = Solid(part, KernelBlock(part, 0.1, 0.1, 0.1));
    MASSPR_props_s given = EmptySet();
    MASSPR_init_properties(MASSPR_asserted, &given);
    // The values have to go in the slot that the running regime reads, or the call below would not
    // find them.
    given.value_type = RegimeValueType();
    given.mass[0] = 5.0;
    given.volume[0] = 0.001;
    // Far coarser than the 0.999999 asked below. Cached values would be recomputed at that point,
    // while asserted ones come back regardless.
    given.accuracy = 0.5;
    ASSERT_TRUE(MASSPR_store_values(solid, &given, true));
    MASSPR_props_s set = EmptySet();
    ASSERT_TRUE(MASSPR_establish_values(solid, true, 0.999999, &set));
    EXPECT_EQ(set.cache_state, MASSPR_asserted);
    EXPECT_EQ(set.mass[0], 5.0);
  });
}

// A record of a version the running regime does not read holds another regime's values: they are
// recomputed, and the record then holds the recomputed values, not the old ones marked current.
TEST(MassSolid, ARecordOfAnotherVersionIsRecomputedAndReplaced) {
  mass_test::InProcess(Regime::New, [] {
    StartKernel();
    const tag_t part = NewPart("old_version");
    const int body = KernelBlock(part, 0.1, 0.1, 0.1);
    SetDensity(body, 4, 1000.0);
    const tag_t solid = Solid(part, body);
    MASSPR_props_s old = EmptySet();
    MASSPR_init_properties(MASSPR_cached, &old);
    old.value_type = MASSPR_value_computed;
    // Finer than the 0.99 asked below, so accuracy gives no reason to recompute and only the
    // version can.
    old.accuracy = 0.999;
    old.mass[0] = 42.0;
    ASSERT_TRUE(MASSPR_store_values(solid, &old, true));
    auto* record = static_cast<Kora::MASSPR*>(RM_ask_complex_record(solid, MASSPR_RECORD_KEY, 1, RM_access_write));
    // The record is first stored in the normal way and then only its version is changed, which
    // leaves an otherwise complete record of the other regime. 42 kg cannot be mistaken for the 1
    // kg the block really has.
    OM_set_int(record, Kora::MASSPR::m_versionAttId, MASSPR_version_legacy);
    MASSPR_props_s set = EmptySet();
    ASSERT_TRUE(MASSPR_establish_values(solid, true, 0.99, &set));
    EXPECT_NEAR(set.mass[0], 1.0, 1e-9);
    MASSPR_props_s stored = EmptySet();
    MASSPR_ask_values(solid, &stored);
    EXPECT_NEAR(stored.mass[0], 1.0, 1e-9);
    // The version moves on together with the values, so the next request can use the record.
    EXPECT_EQ(MASSPR_ask_version(solid), MASSPR_version_typed);
  });
}

// Values a user asserted under another regime are computed around, never overwritten.
TEST(MassSolid, AnAssertedRecordOfAnotherVersionIsKept) {
  mass_test::InProcess(Regime::New, [] {
    StartKernel();
    const tag_t part = NewPart("old_asserted");
    const int body = KernelBlock(part, 0.1, 0.1, 0.1);
    SetDensity(body, 4, 1000.0);
    const tag_t solid = Solid(part, body);
    MASSPR_props_s old = EmptySet();
    // The only difference in the setup from the test before: the state is asserted instead of
    // cached.
    MASSPR_init_properties(MASSPR_asserted, &old);
    old.value_type = MASSPR_value_computed;
    old.accuracy = 0.999;
    old.mass[0] = 42.0;
    ASSERT_TRUE(MASSPR_store_values(solid, &old, true));
    auto* record = static_cast<Kora::MASSPR*>(RM_ask_complex_record(solid, MASSPR_RECORD_KEY, 1, RM_access_write));
    OM_set_int(record, Kora::MASSPR::m_versionAttId, MASSPR_version_legacy);
    MASSPR_props_s set = EmptySet();
    ASSERT_TRUE(MASSPR_establish_values(solid, true, 0.99, &set));
    // The caller gets the 1 kg computed from the body, not the asserted 42, because the regime
    // does not read that version.
    EXPECT_NEAR(set.mass[0], 1.0, 1e-9);
    MASSPR_props_s stored = EmptySet();
    stored.value_type = MASSPR_value_computed;
    MASSPR_ask_values(solid, &stored);
    EXPECT_EQ(stored.mass[0], 42.0);
    // The version stays as well: raising it would make the old asserted values pass as current
    // ones.
    EXPECT_EQ(MASSPR_ask_version(solid), MASSPR_version_legacy);
  });
}

// An assembly A with components of two base parts; P is A's promotion combining the promoted
// bodies p1 and p2 of the two bases.
class Promotions {
 public:
  Promotions() {
    base1_ = NewPart("base_1");
    body1_ = Solid(base1_, KernelBlock(base1_, 0.1, 0.1, 0.1));
    base2_ = NewPart("base_2");
    body2_ = Solid(base2_, KernelBlock(base2_, 0.2, 0.1, 0.1));
    assembly_ = NewPart("promoting");
    // A row-major matrix with the translation in the fourth column. Its 500 model units are the
    // same distance as the 0.5 m at which p2 is made below, so p2 lies where the second component
    // shows its base body.
    const double shift[16] = {1, 0, 0, 500, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    ASSY_create_component(assembly_, base1_, "B1", nullptr, "");
    ASSY_create_component(assembly_, base2_, "B2", shift, "");
    p1_ = Solid(assembly_, KernelBlock(assembly_, 0.1, 0.1, 0.1));
    p2_ = Solid(assembly_, KernelBlock(assembly_, 0.2, 0.1, 0.1, {0.5, 0, 0}));
    PROM_make_promotion(p1_, body1_);
    PROM_make_promotion(p2_, body2_);
    // The combined body has a volume of 1.0 * 0.5 * 0.5 = 0.25, deliberately not the 0.001 + 0.002
    // of the bases, so that the change made by the booleans is not zero.
    promotion_ = Solid(assembly_, KernelBlock(assembly_, 1.0, 0.5, 0.5));
    PROM_make_promotion(promotion_, body1_);
    feature_ = FREC_create_feature(assembly_, "Promote", {promotion_});
    PROM_set_promotion_object(promotion_, feature_);
    // Links the promotion to both promoted bodies; through them the second base is reached, since
    // the promotion itself is tied to body1_ only.
    PROM_set_booleaned_bodies(promotion_, {p1_, p2_});
  }
  tag_t base1_, base2_, assembly_, body1_, body2_, p1_, p2_, promotion_, feature_;
};

TEST(MassSolid, ALivePromotionHoldsTheChangeItsBooleansMadeToItsBases) {
  mass_test::InProcess(Regime::New, [] {
    StartKernel();
    Promotions w;
    ASSERT_TRUE(MASSPR__is_live_promotion(w.promotion_));
    EXPECT_FALSE(MASSPR__is_live_promotion(w.body1_));
    const double v = 0.25, v1 = 0.001, v2 = 0.002;  // densities 1
    MASSPR_props_s delta = EmptySet();
    ASSERT_TRUE(ask_solid_props(w.promotion_, false, 0.999, &delta));
    // The promotion's own volume less both bases: 0.25 - 0.001 - 0.002 = 0.247.
    EXPECT_NEAR(delta.volume[0], v - v1 - v2, 1e-9);
    EXPECT_NEAR(delta.mass[0], v - v1 - v2, 1e-9);

    // With its feature depending on a suppressed feature only the first base is taken off.
    const tag_t parent = FREC_create_feature(w.assembly_, "Sketch");
    // The promotion's feature is not suppressed itself; it only depends on one that is.
    PARTNAV_addFeatureDependency(w.feature_, parent);
    SUP_set_suppress_flag(parent, 1);
    delta = EmptySet();
    ASSERT_TRUE(ask_solid_props(w.promotion_, false, 0.999, &delta));
    // 0.25 - 0.001 = 0.249: the second base is no longer taken off.
    EXPECT_NEAR(delta.volume[0], v - v1, 1e-9);
    // Has to be lifted before the next step, which expects both bases to count again.
    SUP_set_suppress_flag(parent, 0);

    // Establishing the promotion adds its bases' full values to its stored delta.
    MASSPR_props_s full = EmptySet();
    ASSERT_TRUE(MASSPR__establish_promotion_props(w.promotion_, 0.999, &full));
    // The stored 0.247 plus the bases' 0.001 and 0.002 gives back the whole 0.25.
    EXPECT_NEAR(full.volume[0], v, 1e-9);
    MASSPR_props_s stored = EmptySet();
    MASSPR_ask_values(w.promotion_, &stored);
    EXPECT_NEAR(stored.volume[0], v - v1 - v2, 1e-9) << "the record keeps the delta";

    // A cut's tool body is no live promotion: its own kernel values.
    ACUT_create_feature(w.assembly_, {}, {w.promotion_});
    EXPECT_FALSE(MASSPR__is_live_promotion(w.promotion_));
  });
}

TEST(MassSolid, ScaledTransformsAndNegatedSets) {
  double m[16] = {0, -1, 0, 2, 1, 0, 0, 4, 0, 0, 1, 6, 0, 0, 0, 2};
  MASSPR__scale_transform(m, 0.001);
  // The last entry is the matrix's own scale and is divided out, leaving 1. The translation
  // becomes 2 * 0.001 / 2 = 0.001 in x, and likewise 0.002 and 0.003 in y and z.
  EXPECT_EQ(m[15], 1.0);
  EXPECT_DOUBLE_EQ(m[3], 0.001);
  EXPECT_DOUBLE_EQ(m[7], 0.002);
  EXPECT_DOUBLE_EQ(m[11], 0.003);
  EXPECT_EQ(m[1], -1.0) << "the rotation stays";
  MASSPR_props_s set;
  MASSPR_init_properties(MASSPR_cached, &set);
  set.area[0] = 1;
  set.area[1] = 0.1;
  set.volume[0] = 2;
  set.mass[0] = 3;
  set.density = 1.5;
  set.cofm[0] = 4;
  // A different value in each entry, so that one left out or mixed up shows.
  for (int k = 0; k < 7; ++k) set.mofi[k] = k + 1;
  MASSPR__negate_props(&set);
  EXPECT_EQ(set.area[0], -1);
  // The second entry is the error bound, which is a size and keeps its sign.
  EXPECT_EQ(set.area[1], 0.1);
  EXPECT_EQ(set.volume[0], -2);
  EXPECT_EQ(set.mass[0], -3);
  // Density is mass over volume, and -3 / -2 is still 1.5; the centre of mass is a place and does
  // not change either.
  EXPECT_EQ(set.density, 1.5);
  EXPECT_EQ(set.cofm[0], 4);
  for (int k = 0; k < 6; ++k) EXPECT_EQ(set.mofi[k], -(k + 1));
  EXPECT_EQ(set.mofi[6], 7) << "the bound stays";
}

}  // namespace
