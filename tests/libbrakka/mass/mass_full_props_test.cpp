// Full mass properties for data management and mass data sets: what a part's record, limits and
// weight-limit attributes give the data-management fields, the derived block and its bounds, the
// context around a retrieval, and the six value sets of a data set with its copies.
#include <gtest/gtest.h>
#include <kora/context.h>
#include <kora/exp.h>
#include <kora/masspr_record.h>
#include <kora/om.h>
#include <mass/mass_internal.h>
#include <mass_full_props.h>
#include <mass_utils.h>
#include <massprops.h>

#include "mass_regime.h"
#include "mass_store_support.h"

namespace {

using Kora::Mass::FullMassProps;
using Kora::Mass::MassPropDataSet;
using mass_test::Regime;
using namespace mass_store_test;

// The protected setters, reached as the data-management integration's own subclass would.
class Probe : public FullMassProps {
 public:
  using FullMassProps::SetDefinedMaxMass;
  using FullMassProps::SetLimitation;
  using FullMassProps::SetMassPropSimple;
};

// The block comes in by value, so changing its value type here leaves the caller's copy alone.
// ASSERT_TRUE returns from this helper only: after a failed store the calling test still runs on,
// with the failure recorded.
void Store(tag_t part, MASSPR_props_s set) {
  set.value_type = MASSPR_value_legacy;
  ASSERT_TRUE(MASSPR_store_part_values(part, &set, true));
}

TEST(MassFullProps, OutOfDateValuesAloneAreNoMassData) {
  mass_test::InBothRegimes([](Regime) {
    const tag_t part = NewRootPart("full_stale");
    // Nothing but this out-of-date set is on the part, so the false result below can only come
    // from its state and not from a missing record.
    Store(part, Block(MASSPR_out_of_date));
    FullMassProps props;
    EXPECT_FALSE(props.RetrieveMassPropsFromPart(part));
    EXPECT_EQ(props.m_setState, MASSPR_out_of_date);
    EXPECT_EQ(props.m_massState, MASSPR_out_of_date) << "the value fields are filled all the same";

    // A maximum weight limit is mass data, whatever the limit record said.
    MASSPR_set_max_weight(part, 12.5);
    // The stored set is still out of date at this point; the limit of 12.5 alone turns the answer
    // from false to true.
    EXPECT_TRUE(props.RetrieveMassPropsFromPart(part));
    EXPECT_TRUE(props.m_maxMassDefined);
    EXPECT_EQ(props.m_maxMass, 12.5);
    EXPECT_FALSE(props.m_minMassDefined);
  });
}

TEST(MassFullProps, OneAssertedDensityIsMassData) {
  mass_test::InBothRegimes([](Regime) {
    const tag_t part = NewRootPart("full_density");
    Store(part, Block(MASSPR_unknown));
    // The state goes straight into the record after the store, so the density is the one state
    // that differs from the unknown block just written.
    OM_set_int(WritableRecord(Holder(part)), Kora::MASSPR::densstAttId, MASSPR_asserted);
    FullMassProps props;
    EXPECT_TRUE(props.RetrieveMassPropsFromPart(part)) << props.m_setState << " " << props.m_densityState;
  });
}

TEST(MassFullProps, TheDerivedBlockTakesEachTripleWithItsOwnBounds) {
  mass_test::InProcess(Regime::New, [] {
    const MASSPR_props_s set = Block(MASSPR_cached);
    double a[MASSPR_N_OTHER_PROPS];
    double b[MASSPR_N_OTHER_BOUNDS];
    // The expected values come from the same block as the probe's, which is why the comparisons
    // below are exact and need no tolerance.
    MASSPR_calculate_other_props(&set, a, b);
    Probe probe;
    probe.SetMassPropSimple(&set);
    // Values and bounds are laid out differently, so each triple has two offsets. For k = 2 the
    // first moments are a[8] with b[6], the work-axis moments a[11] with b[9], and the products
    // a[18] with b[12]. The values skip from 11 to 16 while the bounds run on without a gap.
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(probe.m_firstMoments[k], a[6 + k]);
      EXPECT_EQ(probe.m_firstMomentBounds[k], b[4 + k]);
      EXPECT_EQ(probe.m_workAxisMoments[k], a[9 + k]);
      EXPECT_EQ(probe.m_workAxisMomentBounds[k], b[7 + k]);
      EXPECT_EQ(probe.m_workAxisProducts[k], a[16 + k]);
      EXPECT_EQ(probe.m_workAxisProductBounds[k], b[10 + k]) << "the products' bounds, not moments " << k;
    }
    // One element from inside the axes is enough to catch a shifted copy: element 4 at a[26] puts
    // the first one at a[22].
    EXPECT_EQ(probe.m_principalAxes[4], a[26]);
    EXPECT_EQ(probe.m_sphericalRadius, a[40]);
    // A null block has to leave the values of the previous call in place, so the mass checked next
    // is still the one set above.
    probe.SetMassPropSimple(nullptr);  // nothing
    EXPECT_EQ(probe.m_mass[0], 0.78);
  });
}

TEST(MassFullProps, TheAnyLimitFlagsDescribeTheLatestRecordOnly) {
  mass_test::InProcess(Regime::New, [] {
    Probe probe;
    // Value-initialised, so each status starts out false and just the two set below are on. The
    // second index is 0 for a maximum and 1 for a minimum.
    MASSPR_limits_s limits{};
    limits.gravityCenterStatus[2][0] = true;
    // The last component is used on purpose-built ground: a scan that stopped short of index 5
    // would leave the inertia flag off.
    limits.inertiaStatus[5][1] = true;
    probe.SetLimitation(&limits);
    EXPECT_TRUE(probe.m_anyMaxCenterOfMassDefined);
    EXPECT_FALSE(probe.m_anyMinCenterOfMassDefined);
    EXPECT_TRUE(probe.m_anyMinInertiaDefined);
    const MASSPR_limits_s none{};
    // Same probe, second record: flags that were only ever switched on, and not reset for each
    // record, would still be true here.
    probe.SetLimitation(&none);
    EXPECT_FALSE(probe.m_anyMaxCenterOfMassDefined);
    EXPECT_FALSE(probe.m_anyMinInertiaDefined);

    // The flag depends on the value being non-zero, not on its sign: -1.0 counts as defined, while
    // 0.0 takes the definition back.
    probe.SetDefinedMaxMass(-1.0);
    EXPECT_TRUE(probe.m_maxMassDefined);
    probe.SetDefinedMaxMass(0.0);
    EXPECT_FALSE(probe.m_maxMassDefined);
  });
}

TEST(MassFullProps, TheContextIsThePartOnlyWhileItIsRead) {
  mass_test::InProcess(Regime::New, [] {
    const tag_t other = NewRootPart("full_other");
    const tag_t part = PART_create("full_read", PART_UNITS_MM);
    Store(part, Block(MASSPR_cached));
    // Work part and display part both point away from the part to be read, so a retrieval that
    // left its own context behind would show in the two checks after the call.
    CONTEXT_set_work_part_quiet(other);
    CONTEXT_set_display_part(other);
    FullMassProps props;
    EXPECT_TRUE(props.RetrieveMassPropsFromPart(part));
    EXPECT_EQ(CONTEXT_ask_root_part(), other);
    EXPECT_EQ(CONTEXT_ask_work_part(), other);
  });
}

TEST(MassFullProps, ADataSetHoldsEveryValueTypeAndCopiesWithoutExceptions) {
  mass_test::InProcess(Regime::New, [] {
    const tag_t part = NewRootPart("data_set");
    MASSPR_props_s asserted = Block(MASSPR_asserted);
    asserted.value_type = MASSPR_value_asserted;
    asserted.mass[0] = 2.5;
    ASSERT_TRUE(MASSPR_store_part_values(part, &asserted, true));
    const auto data = MassPropDataSet::GetMassPropDataSet(part, false);
    ASSERT_NE(data, nullptr);
    // Valid types run from 0 to 5. The value 6 is the first one past the end, and the negative
    // ones must not be used as an index either.
    for (int type : {-1, 6, -2}) EXPECT_EQ(data->GetMassProp(type), nullptr) << type;
    EXPECT_EQ(data->GetMassProp(0), data->GetComputedMassProp());
    // Only the asserted set was stored, yet each type has a block to hand out, labelled with its
    // own index.
    for (int type = 0; type < MASSPR_N_VALUE_TYPES; ++type) EXPECT_EQ(data->GetMassProp(type)->value_type, type);
    EXPECT_EQ(data->GetMassProp(MASSPR_value_asserted)->mass[0], 2.5);
    const MassPropDataSet copy(*data);
    // Exceptions are the part of a data set that a copy does not take over; the values are
    // compared with a tolerance of 0.0 below, so they must match exactly.
    EXPECT_EQ(copy.GetExceptions().n_exceptions, 0);
    for (int type = 0; type < MASSPR_N_VALUE_TYPES; ++type) {
      EXPECT_TRUE(MASSPR_are_properties_equal(copy.GetMassProp(type), data->GetMassProp(type), 0.0)) << type;
    }
    EXPECT_EQ(copy.GetAccuracy(), data->GetComputedMassProp()->accuracy);

    // An expression is no mass object.
    const tag_t expression = EXP_create_number_expression(part, "data_set_len=1.0", {});
    EXPECT_EQ(MassPropDataSet::GetMassPropDataSet(expression, false), nullptr);
  });
}

}  // namespace
