// Mass value arithmetic: sums with the parallel-axis rule and the cache-state combination of both
// regimes, moves by occurrence transforms, comparison, and the derived properties in the work
// coordinate system.
#include <gtest/gtest.h>
#include <kora/context.h>
#include <kora/error.h>
#include <kora/legacy_commons.h>
#include <kora/part.h>
#include <mass_utils.h>
#include <massprops.h>

#include <cmath>

#include "mass/mass_internal.h"
#include "mass_regime.h"
#include "mass_store_support.h"
#include "support/part_wcs.h"

namespace {

using mass_test::Regime;

// A set of one state with mass, centre and the six inertia values about the centre.
MASSPR_props_s Set(MASSPR_cache_e state, double mass, double x, double y, double z, const double inertia[6] = nullptr,
                   double accuracy = 0.99) {
  // Initialising first gives every field a defined value; the lines below override only some of
  // them. The bounds in mass[1], cofm[3] and mofi[6] stay as initialised until a test writes them.
  MASSPR_props_s p;
  MASSPR_init_properties(state, &p);
  p.accuracy = accuracy;
  p.mass[0] = mass;
  // Volume follows from the mass so that it agrees with the density set below: a mass of 2.0 gives
  // 0.002, and 2.0 / 0.002 = 1000. A sum of such sets therefore has density 1000 too.
  p.volume[0] = mass / 1000.0;
  p.area[0] = 0.5 * mass;
  p.density = 1000.0;
  p.cofm[0] = x;
  p.cofm[1] = y;
  p.cofm[2] = z;
  // Only the six values are copied; mofi[6], the inertia bound, is not part of the argument.
  // Without an array the set acts as a point mass, which the off-axis case below relies on.
  if (inertia) {
    for (int i = 0; i < 6; ++i) p.mofi[i] = inertia[i];
  }
  return p;
}

// The count is separate from the array so that a test can sum none of its sets. The target is
// initialised before the call because the sum leaves some of its fields, such as value_type, as it
// finds them.
MASSPR_props_s SumOf(const MASSPR_props_s* sets, int n) {
  MASSPR_props_s out;
  MASSPR_init_properties(MASSPR_no_cache, &out);  // the caller's target in the new regime
  MASSPR_sum_properties(n, sets, &out);
  return out;
}

TEST(MassArithmetic, SumAddsTheParallelAxisTermsInBothRegimes) {
  mass_test::InBothRegimes([](Regime) {
    const double own[6] = {1.0, 2.0, 3.0, 0.1, 0.2, 0.3};
    // Two equal masses at x = 0 and x = 2 have their centre at x = 1, each 1 away from it. The
    // offset runs along x, so Ixx is just 1 + 1 = 2, while Iyy and Izz each gain 2·1² twice.
    const MASSPR_props_s two[2] = {Set(MASSPR_cached, 2.0, 0, 0, 0, own), Set(MASSPR_cached, 2.0, 2, 0, 0, own)};
    const MASSPR_props_s s = SumOf(two, 2);
    EXPECT_DOUBLE_EQ(s.mass[0], 4.0);
    EXPECT_DOUBLE_EQ(s.cofm[0], 1.0);
    EXPECT_DOUBLE_EQ(s.mofi[0], 2.0);
    EXPECT_DOUBLE_EQ(s.mofi[1], 4.0 + 4.0) << "2·1² + 2·1² over the parts' own";
    EXPECT_DOUBLE_EQ(s.mofi[2], 6.0 + 4.0);
    // The offsets have no y part, so the product gets no parallel-axis term and is only 0.1 + 0.1.
    EXPECT_DOUBLE_EQ(s.mofi[3], 0.2);
    EXPECT_DOUBLE_EQ(s.density, 1000.0);
    EXPECT_EQ(s.cache_state, MASSPR_cached);

    // Point masses off every axis: the tensor about the common centre, products as tensor
    // entries (-Σ m·dx·dy), computed here from the definition.
    const MASSPR_props_s points[2] = {Set(MASSPR_cached, 1.0, 1, 2, 0), Set(MASSPR_cached, 3.0, -1, 0, 2)};
    // The centre is the mass-weighted mean over a total of 4: x = (1·1 - 3·1) / 4 = -0.5, y = 1·2
    // / 4 = 0.5 and z = 3·2 / 4 = 1.5.
    const MASSPR_props_s p = SumOf(points, 2);
    const double c[3] = {-0.5, 0.5, 1.5};
    for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(p.cofm[k], c[k]);
    double expect[6] = {0, 0, 0, 0, 0, 0};
    for (const MASSPR_props_s& q : points) {
      // The offsets are (1.5, 1.5, -1.5) for mass 1 and (-0.5, -0.5, 0.5) for mass 3. This gives
      // Ixx = 4.5 + 1.5 = 6 and Ixy = -2.25 - 0.75 = -3. No offset is zero, so a wrong sign or a
      // swapped axis in a product shows up.
      const double m = q.mass[0], dx = q.cofm[0] - c[0], dy = q.cofm[1] - c[1], dz = q.cofm[2] - c[2];
      expect[0] += m * (dy * dy + dz * dz);
      expect[1] += m * (dx * dx + dz * dz);
      expect[2] += m * (dx * dx + dy * dy);
      expect[3] -= m * dx * dy;
      expect[4] -= m * dx * dz;
      expect[5] -= m * dy * dz;
    }
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(p.mofi[k], expect[k], 1e-12) << "inertia value " << k;
  });
}

TEST(MassArithmetic, SumCombinesBoundsAndAccuracyAndSkipsEmptySets) {
  mass_test::InBothRegimes([](Regime) {
    // The middle set has values that would be noticed if it were counted: the mass would become
    // 102, and its accuracy of 0.5 is below both others.
    MASSPR_props_s sets[3] = {Set(MASSPR_cached, 1.0, 0, 0, 0, nullptr, 0.99),
                              Set(MASSPR_no_cache, 100.0, 5, 5, 5, nullptr, 0.5),
                              Set(MASSPR_cached, 1.0, 0, 0, 0, nullptr, 0.995)};
    // The bounds are chosen as 3-4-5 triples, which tell a root of squares from a plain sum:
    // sqrt(3² + 4²) = 5, not 7. The centre bounds (0.3, 0.4) and the inertia bounds (6, 8) work
    // the same way for these two equal masses.
    sets[0].mass[1] = 3.0;
    sets[2].mass[1] = 4.0;
    sets[0].cofm[3] = 0.3;
    sets[2].cofm[3] = 0.4;
    sets[0].mofi[6] = 6.0;
    sets[2].mofi[6] = 8.0;
    const MASSPR_props_s s = SumOf(sets, 3);
    EXPECT_DOUBLE_EQ(s.mass[0], 2.0) << "the set without values contributes nothing";
    // The lower accuracy of the two counted sets, 0.99 and 0.995, is the result.
    EXPECT_DOUBLE_EQ(s.accuracy, 0.99) << "not even its accuracy";
    EXPECT_DOUBLE_EQ(s.mass[1], 5.0);
    EXPECT_DOUBLE_EQ(s.cofm[3], 0.5);
    EXPECT_DOUBLE_EQ(s.mofi[6], 10.0);
    // Summing no sets is valid and gives the neutral result, full accuracy and no mass, although
    // the array pointer is not null.
    const MASSPR_props_s none = SumOf(sets, 0);
    EXPECT_DOUBLE_EQ(none.accuracy, 1.0);
    EXPECT_DOUBLE_EQ(none.mass[0], 0.0);
  });
}

TEST(MassArithmetic, SumKeepsTheTargetsValueTypeAndOrigins) {
  mass_test::InBothRegimes([](Regime) {
    const MASSPR_props_s one[1] = {Set(MASSPR_cached, 1.0, 0, 0, 0)};
    MASSPR_props_s out;
    MASSPR_init_properties(MASSPR_no_cache, &out);
    // These fields are written after the initialisation, which would otherwise overwrite them.
    // They describe how the target is used, not what was summed, so the caller's choice has to
    // survive the call.
    out.value_type = MASSPR_value_computed;
    out.mass_origin = 3;
    out.derive_option = 2;
    MASSPR_sum_properties(1, one, &out);
    EXPECT_EQ(out.value_type, MASSPR_value_computed);
    EXPECT_EQ(out.mass_origin, 3);
    EXPECT_EQ(out.derive_option, 2);
  });
}

TEST(MassArithmetic, CacheStatesCombineByTheRegimesTable) {
  struct Case {
    // The first two members are the states to combine; the other two are the expected results, one
    // for each regime.
    MASSPR_cache_e a, b, new_regime, legacy;
  };
  // The regimes differ only in the rows with an asserted state: it wins over cached and out of
  // date in the new regime, while the legacy one treats it like cached. Otherwise out of date
  // outranks unknown, and unknown outranks cached. Inherited with implied gives cached, and an
  // empty state gives way to the other one.
  const Case cases[] = {
      {MASSPR_asserted, MASSPR_cached, MASSPR_asserted, MASSPR_cached},
      {MASSPR_cached, MASSPR_asserted, MASSPR_asserted, MASSPR_cached},
      {MASSPR_asserted, MASSPR_out_of_date, MASSPR_asserted, MASSPR_out_of_date},
      {MASSPR_out_of_date, MASSPR_cached, MASSPR_out_of_date, MASSPR_out_of_date},
      {MASSPR_unknown, MASSPR_out_of_date, MASSPR_out_of_date, MASSPR_out_of_date},
      {MASSPR_unknown, MASSPR_cached, MASSPR_unknown, MASSPR_unknown},
      {MASSPR_cached, MASSPR_cached, MASSPR_cached, MASSPR_cached},
      {MASSPR_inherited, MASSPR_implied, MASSPR_cached, MASSPR_cached},
      {MASSPR_no_cache, MASSPR_unknown, MASSPR_unknown, MASSPR_unknown},
      {MASSPR_out_of_date, MASSPR_no_cache, MASSPR_out_of_date, MASSPR_out_of_date},
  };
  mass_test::InBothRegimes([&](Regime regime) {
    // Checking has to be off here, because the table has rows with an empty state and the legacy
    // combination raises an error for such a state while checking is on.
    MACH__checking_level = 0;
    for (const Case& c : cases) {
      const MASSPR_cache_e expected = regime == Regime::New ? c.new_regime : c.legacy;
      EXPECT_EQ(MASSPR__combine_states(c.a, c.b), expected) << c.a << " with " << c.b;
    }
    // The same through a sum of two sets of those states (sets of no cache take no part).
    const MASSPR_props_s pair[2] = {Set(MASSPR_asserted, 1, 0, 0, 0), Set(MASSPR_cached, 1, 0, 0, 0)};
    // The overall state and the mass state are both checked, since each quantity has a state of
    // its own beside the overall one.
    const MASSPR_props_s s = SumOf(pair, 2);
    EXPECT_EQ(s.cache_state, regime == Regime::New ? MASSPR_asserted : MASSPR_cached);
    EXPECT_EQ(s.mass_state, regime == Regime::New ? MASSPR_asserted : MASSPR_cached);
    MASSPR_props_s stale[2] = {Set(MASSPR_cached, 1, 0, 0, 0), Set(MASSPR_cached, 1, 0, 0, 0)};
    // Only the centre of one set is out of date. The sum must report that for the centre alone and
    // leave the overall state cached, so states do not spread from one quantity to the whole set.
    stale[1].cofm_state = MASSPR_out_of_date;
    EXPECT_EQ(SumOf(stale, 2).cofm_state, MASSPR_out_of_date);
    EXPECT_EQ(SumOf(stale, 2).cache_state, MASSPR_cached);
  });
}

TEST(MassArithmetic, LegacyCombinationOfAnEmptyStateIsAnInternalErrorWhileChecking) {
  mass_test::InProcess(Regime::Legacy, [] {
    MACH__checking_level = 1;
    EXPECT_THROW(MASSPR__combine_states(MASSPR_no_cache, MASSPR_cached), Kora::Error::Exception);
    MACH__checking_level = 0;
  });
  // The new regime accepts an empty state even while checking, and the other state wins.
  mass_test::InProcess(Regime::New, [] {
    MACH__checking_level = 1;
    EXPECT_EQ(MASSPR__combine_states(MASSPR_no_cache, MASSPR_cached), MASSPR_cached);
    MACH__checking_level = 0;
  });
}

TEST(MassArithmetic, DensityOfAVolumeBelowTheKernelResolutionIsZero) {
  mass_test::InProcess(Regime::New, [] {
    // The set itself still says density 1000, so neither result below can be a value passed on
    // from the input; the sum divides its total mass by its total volume.
    MASSPR_props_s tiny[1] = {Set(MASSPR_cached, 1.0, 0, 0, 0)};
    // The limit is (1e-7)³ = 1e-21. At 1e-22 the division is left out and the density is exactly
    // 0; at 1e-20 it is done, giving 1 / 1e-20 = 1e20.
    tiny[0].volume[0] = 1e-22;  // below (1e-7 m)³
    EXPECT_EQ(SumOf(tiny, 1).density, 0.0);
    tiny[0].volume[0] = 1e-20;
    EXPECT_DOUBLE_EQ(SumOf(tiny, 1).density, 1e20);
  });
}

TEST(MassArithmetic, TransformByTranslationMovesOnlyTheCentre) {
  const double inertia[6] = {1.0, 2.0, 3.0, 0.1, 0.2, 0.3};
  MASSPR_props_s p = Set(MASSPR_cached, 2.0, 1, 2, 3, inertia);
  p.cofm[3] = 0.01;
  p.mofi[6] = 0.02;
  // The transform works in place, so the old values are kept for the comparison.
  const MASSPR_props_s before = p;
  // The matrix is stored by rows, with the translation in elements 3, 7 and 11. The centre (1, 2,
  // 3) moves by (10, -20, 30) to (11, -18, 33).
  const double move[16] = {1, 0, 0, 10, 0, 1, 0, -20, 0, 0, 1, 30, 0, 0, 0, 1};
  MASSPR_transform_properties(move, &p);
  EXPECT_DOUBLE_EQ(p.cofm[0], 11.0);
  EXPECT_DOUBLE_EQ(p.cofm[1], -18.0);
  EXPECT_DOUBLE_EQ(p.cofm[2], 33.0);
  EXPECT_EQ(p.cofm[3], 0.01) << "bounds are not moved";
  // The inertia values refer to the centre of mass and move with it, so a pure translation changes
  // none of them. The loop also covers slot 6, the bound.
  for (int i = 0; i < 7; ++i) EXPECT_DOUBLE_EQ(p.mofi[i], before.mofi[i]);
  EXPECT_EQ(p.mass[0], before.mass[0]);
  EXPECT_EQ(p.cache_state, before.cache_state);
}

TEST(MassArithmetic, TransformByAQuarterTurnAboutZRotatesTheTensor) {
  const double inertia[6] = {1.0, 2.0, 3.0, 0.1, 0.2, 0.3};  // Ixx Iyy Izz Ixy Ixz Iyz
  MASSPR_props_s p = Set(MASSPR_cached, 2.0, 1, 0, 5, inertia);
  // x becomes y, y becomes -x; then moved by (0, 0, 1).
  const double turn[16] = {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 1};
  // The rotation is applied before the translation: (1, 0, 5) turns to (0, 1, 5) and then moves to
  // (0, 1, 6). The tensor takes part in the rotation only. Its six values all differ in size, so
  // each result can be traced to one source value.
  MASSPR_transform_properties(turn, &p);
  EXPECT_NEAR(p.cofm[0], 0.0, 1e-15);
  EXPECT_DOUBLE_EQ(p.cofm[1], 1.0);
  EXPECT_DOUBLE_EQ(p.cofm[2], 6.0);
  EXPECT_DOUBLE_EQ(p.mofi[0], 2.0) << "Ixx and Iyy swap";
  EXPECT_DOUBLE_EQ(p.mofi[1], 1.0);
  EXPECT_DOUBLE_EQ(p.mofi[2], 3.0);
  EXPECT_DOUBLE_EQ(p.mofi[3], -0.1) << "Ixy changes sign";
  EXPECT_DOUBLE_EQ(p.mofi[4], -0.3) << "the new Ixz is -Iyz";
  EXPECT_DOUBLE_EQ(p.mofi[5], 0.2) << "the new Iyz is Ixz";
}

TEST(MassArithmetic, EqualityComparesValuesNotStatesOrCentreBounds) {
  const double inertia[6] = {1, 2, 3, 0, 0, 0};
  const MASSPR_props_s a = Set(MASSPR_cached, 2.0, 1, 2, 3, inertia);
  // Everything changed from here to the first comparison has to be ignored by it: states, origins,
  // and the bounds of centre and inertia.
  MASSPR_props_s b = a;
  b.cache_state = MASSPR_asserted;
  b.mass_state = MASSPR_unknown;
  b.cofm[3] = 5.0;
  b.mofi[6] = 7.0;
  b.mass_origin = 2;
  EXPECT_TRUE(MASSPR_are_properties_equal(&a, &b, 1e-9));
  // The difference of 1e-6 lies between the two tolerances used next, so the same pair is unequal
  // at 1e-9 and equal at 1e-5.
  b.mass[1] = 1e-6;  // the mass bound is compared
  EXPECT_FALSE(MASSPR_are_properties_equal(&a, &b, 1e-9));
  EXPECT_TRUE(MASSPR_are_properties_equal(&a, &b, 1e-5));
  // Starting again from an exact copy leaves the units as the only difference. Not even a
  // tolerance of 1.0 makes up for it, as units must match and are not converted.
  b = a;
  b.units = MASSPR_units_gm;
  EXPECT_FALSE(MASSPR_are_properties_equal(&a, &b, 1.0));
  MASSPR_props_s copy;
  MASSPR_copy_properties(&b, &copy);
  EXPECT_EQ(copy.units, MASSPR_units_gm);
  // At a tolerance of 0.0 equal values still pass, so only a difference above the tolerance
  // counts.
  EXPECT_TRUE(MASSPR_are_properties_equal(&b, &copy, 0.0));
}

// The derived properties of a set with the work coordinate system of acom (no work part: the
// measurement switch's unit for its origin).
class DerivedProperties : public ::testing::Test {
 protected:
  // The calculation reads process-wide settings for its units and axes. Resetting them before and
  // after each test keeps one test's settings out of the next.
  void SetUp() override { LEGACY_commons_reset(); }
  void TearDown() override { LEGACY_commons_reset(); }
};

TEST_F(DerivedProperties, TableOfFirstMomentsProductsPrincipalAxesAndRadii) {
  const double inertia[6] = {4.0, 5.0, 6.0, 0.5, 0.0, 0.0};
  MASSPR_props_s p = Set(MASSPR_cached, 2.0, 1, 2, 3, inertia);
  p.mass[1] = 0.1;
  p.cofm[3] = 0.01;
  double v[MASSPR_N_OTHER_PROPS];
  double b[MASSPR_N_OTHER_BOUNDS];
  // The fill value makes an untouched slot visible: the slots expected to be 0 further down pass
  // only if the calculation writes them.
  for (double& x : v) x = 99.0;
  MASSPR_calculate_other_props(&p, v, b);
  EXPECT_DOUBLE_EQ(v[2], 2.0);
  // The first moments are mass times centre: 2·1, 2·2 and 2·3.
  EXPECT_DOUBLE_EQ(v[6], 2.0);
  EXPECT_DOUBLE_EQ(v[7], 4.0);
  EXPECT_DOUBLE_EQ(v[8], 6.0);
  // Moments about the origin add the mass times the squared distance from each axis: 4 + 2·13 =
  // 30, 5 + 2·10 = 25 and 6 + 2·5 = 16.
  EXPECT_DOUBLE_EQ(v[9], 4.0 + 2.0 * (4 + 9));
  EXPECT_DOUBLE_EQ(v[10], 5.0 + 2.0 * (1 + 9));
  EXPECT_DOUBLE_EQ(v[11], 6.0 + 2.0 * (1 + 4));
  // Half the sum of the three central moments, (4 + 5 + 6) / 2.
  EXPECT_DOUBLE_EQ(v[15], 7.5);
  EXPECT_DOUBLE_EQ(v[16], 2.0 * 2 * 3);
  // The set stores products as tensor entries, which carry a minus sign, while this table holds
  // the plain products. The own value is therefore subtracted, 4 - 0.5 = 3.5, and the central
  // product in v[21] is the stored 0.5 negated.
  EXPECT_DOUBLE_EQ(v[18], 2.0 * 1 * 2 - 0.5);
  EXPECT_DOUBLE_EQ(v[21], -0.5);
  // Principal moments of [[4, .5, 0], [.5, 5, 0], [0, 0, 6]], largest first, with a right-handed
  // orthonormal frame.
  const double r = std::sqrt(0.25 + 0.25);
  // The x-y block has mean 4.5 and radius r of about 0.707, giving 5.207 and 3.793. The z moment
  // of 6 is decoupled and comes first.
  EXPECT_NEAR(v[31], 6.0, 1e-9);
  EXPECT_NEAR(v[32], 4.5 + r, 1e-9);
  EXPECT_NEAR(v[33], 4.5 - r, 1e-9);
  const double* x = v + 22;
  const double* y = v + 25;
  const double* z = v + 28;
  EXPECT_NEAR(x[0] * x[0] + x[1] * x[1] + x[2] * x[2], 1.0, 1e-12);
  EXPECT_NEAR(x[0] * y[0] + x[1] * y[1] + x[2] * y[2], 0.0, 1e-9);
  // One component of the cross product is enough to tell a right-handed frame from a left-handed
  // one here: x lies along z, and the product of 0.5 tilts the other two axes so that z[0] is not
  // zero.
  EXPECT_NEAR(x[1] * y[2] - x[2] * y[1], z[0], 1e-12);
  // The sign of a principal axis is arbitrary, so only its size is compared.
  EXPECT_NEAR(std::fabs(x[2]), 1.0, 1e-9) << "the largest moment is about z";
  // A radius of gyration is the root of moment over mass, here sqrt(30 / 2).
  EXPECT_DOUBLE_EQ(v[34], std::sqrt(v[9] / 2.0));
  EXPECT_DOUBLE_EQ(v[40], std::sqrt(7.5 / 2.0));
  EXPECT_DOUBLE_EQ(v[46], 1000.0);
  for (int i : {41, 42, 43, 44, 45, 47}) EXPECT_EQ(v[i], 0.0);
  EXPECT_DOUBLE_EQ(b[2], 0.1);
  EXPECT_DOUBLE_EQ(b[3], 0.01);
  // The bound of a first moment is the worst case of both factors at their upper limits: 1.01 ·
  // 2.1 - 1 · 2 = 0.121.
  EXPECT_NEAR(b[4], std::fabs(1.01 * 2.1 - 2.0), 1e-12);
}

TEST_F(DerivedProperties, WorkCoordinateSystemOriginAndAxesAreApplied) {
  const double inertia[6] = {1.0, 2.0, 3.0, 0.25, 0.0, 0.0};
  // The set is in metres while the part below is in millimetres, so the work origin has to be
  // converted: 1000 mm is 1 m, which cancels the centre's x.
  const MASSPR_props_s p = Set(MASSPR_cached, 2.0, 1, 2, 3, inertia);
  // A millimetre work part; the work origin at x = 1000 mm and the work axes X = (0, 1, 0),
  // Y = (-1, 0, 0), Z = (0, 0, 1).
  const tag_t part = PART_create("mass_wcs_part", PART_UNITS_MM);
  // The calculation takes its coordinate system from the work part, so this has to come before the
  // call.
  CONTEXT_set_work_part_quiet(part);
  const double origin[3] = {1000.0, 0.0, 0.0}, axes[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  SetPartWcs(part, origin, axes);
  double v[MASSPR_N_OTHER_PROPS];
  double b[MASSPR_N_OTHER_BOUNDS];
  MASSPR_calculate_other_props(&p, v, b);
  EXPECT_NEAR(v[3], 2.0, 1e-12) << "(0, 2, 3) from the origin, in the work axes";
  EXPECT_NEAR(v[4], 0.0, 1e-12);
  EXPECT_NEAR(v[5], 3.0, 1e-12);
  // The work X axis is the absolute Y axis, so the first two moments trade places: 2 and then 1.
  EXPECT_NEAR(v[12], 2.0, 1e-12) << "Txx in the work axes is the absolute Iyy";
  EXPECT_NEAR(v[13], 1.0, 1e-12);
  EXPECT_NEAR(v[21], 0.25, 1e-12) << "-Txy with Txy = -Ixy";
  // The work part is cleared before the part is closed, so that the context does not keep the tag
  // of a closed part.
  CONTEXT_set_work_part_quiet(NULL_TAG);
  PART_close(part);
}

TEST_F(DerivedProperties, ZeroMassLeavesEveryRadiusZero) {
  const double inertia[6] = {1.0, 1.0, 1.0, 0, 0, 0};
  const MASSPR_props_s p = Set(MASSPR_cached, 0.0, 1, 1, 1, inertia);
  double v[MASSPR_N_OTHER_PROPS];
  double b[MASSPR_N_OTHER_BOUNDS];
  MASSPR_calculate_other_props(&p, v, b);
  // With no mass to divide by, the seven radii are exactly 0 instead of infinite. The moments do
  // not depend on that division and are still filled in, as the last check shows.
  for (int i = 34; i <= 40; ++i) EXPECT_EQ(v[i], 0.0) << i;
  EXPECT_DOUBLE_EQ(v[12], 1.0);
}

// ---- Stored quantity of an object ----

// Names every slot of the record as the source of its quantities (version 2), as the value-source
// logic does once the record is complete.
void MakeSourcesUpToDate(tag_t carrier) {
  Kora::MASSPR* r = mass_store_test::WritableRecord(carrier);
  // A fatal assertion needs a function returning void and leaves only this helper, not the calling
  // test.
  ASSERT_NE(r, nullptr);
  r->m_version = MASSPR_version_typed;
  r->m_massOrigin = r->m_densityOrigin = r->m_volumeOrigin = r->m_areaOrigin = 0;
  for (int32_t& o : r->m_gravityCenterOrigin) o = 0;
  for (int32_t& o : r->m_inertiaOrigin) o = 0;
}

TEST(MassStoredQuantity, AnObjectWithoutRecordAnswersFalseAndZero) {
  mass_test::InBothRegimes([](Regime) {
    const tag_t part = mass_store_test::NewRootPart("quantity_none");
    // The start value is not 0, so the check below proves that a failed query overwrites the
    // caller's variable.
    double value = 5.0;
    EXPECT_FALSE(MASSPR_ask_mass_attr_value(mass_store_test::Holder(part), &value));
    EXPECT_EQ(value, 0.0);
  });
}

TEST(MassStoredQuantity, LegacyReaderUsesTheOwnSetThenThePartOfAnOccurrence) {
  mass_test::InProcess(Regime::Legacy, [] {
    const tag_t child = mass_store_test::NewRootPart("quantity_child");
    MASSPR_props_s block = mass_store_test::Block(MASSPR_cached);
    // The area keeps its number and loses only its state. The reader has to go by the state and
    // refuse the value.
    block.area_state = MASSPR_unknown;
    ASSERT_TRUE(MASSPR_store_values(mass_store_test::Holder(child), &block, true));
    double value = 0.0;
    EXPECT_TRUE(MASSPR_ask_mass_attr_value(mass_store_test::Holder(child), &value));
    EXPECT_DOUBLE_EQ(value, 0.78);
    EXPECT_TRUE(MASSPR_ask_volume_attr_value(mass_store_test::Holder(child), &value));
    EXPECT_DOUBLE_EQ(value, 1e-4);
    EXPECT_FALSE(MASSPR_ask_area_attr_value(mass_store_test::Holder(child), &value)) << "an unknown area";
    // The variable still held the volume from the query before, so 0 here means that it was
    // cleared.
    EXPECT_EQ(value, 0.0);

    const tag_t assembly = mass_store_test::NewRootPart("quantity_assembly");
    const std::vector<tag_t> occs = mass_store_test::AddComponents(assembly, child, {{}});
    ASSERT_EQ(occs.size(), 1u);
    EXPECT_TRUE(MASSPR_ask_mass_attr_value(occs[0], &value)) << "an occurrence without values reads its part's";
    EXPECT_DOUBLE_EQ(value, 0.78);
    EXPECT_FALSE(MASSPR_ask_area_attr_value(occs[0], &value)) << "the part's area is unknown";
  });
}

TEST(MassStoredQuantity, NewReaderPrefersThePartOfAnOccurrenceWithComputedValues) {
  mass_test::InProcess(Regime::New, [] {
    const tag_t child = mass_store_test::NewRootPart("quantity_new_child");
    MASSPR_props_s block = mass_store_test::Block(MASSPR_cached);
    ASSERT_TRUE(MASSPR_store_values(mass_store_test::Holder(child), &block, true));
    const tag_t assembly = mass_store_test::NewRootPart("quantity_new_assembly");
    const std::vector<tag_t> occs = mass_store_test::AddComponents(assembly, child, {{}});
    ASSERT_EQ(occs.size(), 1u);
    // A mass other than the part's 0.78 shows which of the two sets answered.
    MASSPR_props_s own = mass_store_test::Block(MASSPR_cached);
    own.mass[0] = 1.5;
    ASSERT_TRUE(MASSPR_store_values(occs[0], &own, true));
    // This has to follow each store, because the sources are named on a record that already
    // exists. The assertion after it makes sure that stale sources are not the reason why the
    // part's value is preferred.
    MakeSourcesUpToDate(occs[0]);
    ASSERT_TRUE(Kora::Mass::Utils::IsValueSourceUpToDate(occs[0]));
    double value = 0.0;
    EXPECT_TRUE(MASSPR_ask_mass_attr_value(occs[0], &value));
    EXPECT_DOUBLE_EQ(value, 0.78) << "a computed occurrence set gives way to its part's";
    // An asserted occurrence set is its own answer.
    MASSPR_props_s asserted = own;
    // Only the overall and the mass state change, and the stored mass stays 1.5, so the different
    // answer comes from the state alone.
    asserted.cache_state = asserted.mass_state = MASSPR_asserted;
    ASSERT_TRUE(MASSPR_store_values(occs[0], &asserted, true));
    MakeSourcesUpToDate(occs[0]);
    EXPECT_TRUE(MASSPR_ask_mass_attr_value(occs[0], &value));
    EXPECT_DOUBLE_EQ(value, 1.5);
  });
}

}  // namespace
