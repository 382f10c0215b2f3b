// Mass limits: reading the limits of a record holder (only set limits carry values), writing one
// limits record to several objects with their notifications, the caller's record left in its
// units, conversion on reading, record versions, and subset parts skipped.
#include <gtest/gtest.h>
#include <kora/masspr_record.h>
#include <kora/part_state.h>
#include <kora/part_structure.h>
#include <kora/pman.h>
#include <mass/mass_internal.h>
#include <mass_utils.h>
#include <massprops.h>

#include <string>
#include <utility>
#include <vector>

#include "mass_regime.h"
#include "mass_store_support.h"

namespace {

using Kora::MASSPR;
using Kora::Mass::Utils;
using mass_test::Regime;
using namespace mass_store_test;

// Kilograms in one pound, exact by definition; 10 pounds are 4.5359237 kg.
constexpr double kLb = 0.45359237;

// Compares statuses and values exactly, including values whose status is off. That suits a record
// read back as stored, but not one that has been through a unit conversion and may differ by
// rounding.
bool SameLimits(const MASSPR_limits_s& a, const MASSPR_limits_s& b) {
  bool same = true;
  // Index k is 0 for the maximum and 1 for the minimum, as in the limits record itself.
  for (int k = 0; k < 2; ++k) {
    same = same && a.massStatus[k] == b.massStatus[k] && a.mass[k] == b.mass[k];
    same = same && a.densityStatus[k] == b.densityStatus[k] && a.density[k] == b.density[k];
    same = same && a.volumeStatus[k] == b.volumeStatus[k] && a.volume[k] == b.volume[k];
    same = same && a.areaStatus[k] == b.areaStatus[k] && a.area[k] == b.area[k];
    for (int i = 0; i < 3; ++i) {
      same = same && a.gravityCenterStatus[i][k] == b.gravityCenterStatus[i][k] &&
             a.gravityCenter[i][k] == b.gravityCenter[i][k];
    }
    for (int i = 0; i < 6; ++i) {
      same = same && a.inertiaStatus[i][k] == b.inertiaStatus[i][k] && a.inertia[i][k] == b.inertia[i][k];
    }
  }
  return same;
}

TEST(MassLimits, OnlySetLimitsCarryValuesWhenRead) {
  mass_test::InBothRegimes([](Regime) {
    const tag_t part = NewRootPart("limits_read");
    MASSPR_limits_s none{};
    // A marker value: the failed read must return false without clearing or overwriting what the
    // caller had in the record.
    none.area[1] = 42.0;
    EXPECT_FALSE(MASSPR__read_limit_record(Holder(part), &none)) << "no record";
    EXPECT_EQ(none.area[1], 42.0) << "untouched";

    MASSPR_limits_s limits{};
    limits.areaStatus[0] = true;
    limits.area[0] = 0.25;
    limits.area[1] = 0.125;  // a minimum given without its status
    unsigned int tag = part;
    // The setter takes a count and an array of tags, so the address of a single tag serves as an
    // array of one.
    Utils::SetMassLimits(1, &tag, &limits);

    MASSPR_limits_s read{};
    // The record will hold 0.125 here with its status off. Reading back 9.0 shows that the stored
    // number is not handed out for an unset limit.
    read.area[1] = 9.0;
    read.volumeStatus[1] = true;  // the record's status replaces the caller's
    EXPECT_TRUE(MASSPR__read_limit_record(Holder(part), &read));
    EXPECT_TRUE(read.areaStatus[0]);
    // The limit was given in display units and converted on writing, so the expected value goes
    // through the same conversion and can be compared exactly.
    EXPECT_EQ(read.area[0], Utils::ConvertAreaUnit(0.25, false)) << "in base units";
    EXPECT_FALSE(read.areaStatus[1]);
    EXPECT_EQ(read.area[1], 9.0) << "an unset limit keeps the caller's value";
    EXPECT_FALSE(read.volumeStatus[1]);
    // The unset minimum was written with the value given all the same.
    EXPECT_EQ(OM_ask_real_elem(Record(Holder(part)), MASSPR::m_areaLimitAttId, 1), 0.125) << "as given";

    // A record without any set limit reads as none.
    limits.areaStatus[0] = false;
    Utils::SetMassLimits(1, &tag, &limits);
    // The record still exists, unlike in the first check of this test. The result says whether a
    // limit is set, not whether there is a record.
    EXPECT_FALSE(MASSPR__read_limit_record(Holder(part), &read));
  });
}

TEST(MassLimits, EveryLimitReachesItsRecordAttribute) {
  mass_test::InProcess(Regime::New, [] {
    const tag_t part = NewRootPart("limits_every");
    MASSPR_limits_s limits{};
    // Counts up so that no two limits share a value and a swapped attribute would show. Each round
    // of k uses 4 + 3 + 6 = 13 values: mass[0] is 1, mass[1] is 14, and inertia[5][1] is 26.
    double v = 1.0;
    for (int k = 0; k < 2; ++k) {
      limits.massStatus[k] = limits.densityStatus[k] = limits.volumeStatus[k] = limits.areaStatus[k] = true;
      limits.mass[k] = v++;
      limits.density[k] = v++;
      limits.volume[k] = v++;
      limits.area[k] = v++;
      for (int i = 0; i < 3; ++i) {
        limits.gravityCenterStatus[i][k] = true;
        limits.gravityCenter[i][k] = v++;
      }
      for (int i = 0; i < 6; ++i) {
        limits.inertiaStatus[i][k] = true;
        limits.inertia[i][k] = v++;
      }
    }
    unsigned int tag = part;
    Utils::SetMassLimits(1, &tag, &limits);
    // Stored in base units (the default inertia unit is kilogram square millimetres).
    MASSPR_limits_s base = limits;
    Utils::ConvertMassLimitUnits(&base, false);
    // Guards the test itself: if the inertia conversion changed nothing, the comparisons below
    // could not tell a converted value from an unconverted one.
    ASSERT_NE(base.inertia[0][0], limits.inertia[0][0]);
    const MASSPR* r = Record(Holder(part));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->maxms, base.mass[0]) << "the mass limits are the weight limits";
    EXPECT_EQ(r->minms, base.mass[1]);
    // The weight limit call reads the same field as the limits record, so a limit set one way is
    // visible the other way.
    EXPECT_EQ(MASSPR_ask_maximum_limit(part), base.mass[0]);
    for (int k = 0; k < 2; ++k) {
      EXPECT_EQ(r->m_massLimitStatus[k], 1);
      EXPECT_EQ(r->m_densityLimit[k], base.density[k]);
      EXPECT_EQ(r->m_volumeLimit[k], base.volume[k]);
      EXPECT_EQ(r->m_areaLimit[k], base.area[k]);
      // The record keeps the pairs flat, with maximum and minimum side by side. For i = 2 and k =
      // 1 the index is 5, the last of the six centre entries; the inertia below ends at 2 * 5 + 1
      // = 11.
      for (int i = 0; i < 3; ++i) EXPECT_EQ(r->m_gravityCenterLimit[2 * i + k], base.gravityCenter[i][k]);
      for (int i = 0; i < 6; ++i) EXPECT_EQ(r->m_inertiaLimit[2 * i + k], base.inertia[i][k]);
    }
    MASSPR_limits_s read{};
    Utils::GetMassLimits(part, &read, false);
    // Exact equality holds because this read asks for no conversion. It also covers the statuses
    // that were not checked on the record directly.
    EXPECT_TRUE(SameLimits(read, base)) << "read back as stored";
    Utils::GetMassLimits(part, &read, true);
    // This value has been converted on writing and back on reading, so it is compared within a
    // tolerance: 26 again, give or take rounding.
    EXPECT_NEAR(read.inertia[5][1], limits.inertia[5][1], 1e-9) << "and in display units";
  });
}

TEST(MassLimits, OneRecordToSeveralObjectsLeavesTheCallersRecordInItsUnits) {
  mass_test::InProcess(Regime::New, [] {
    PMAN_set_builtin("QV_MassAttributeUnitsMassUnit", "5");  // pounds
    ReasonLog log(MASSPR_REASON_WEIGHT_LIMITS_SET);
    // Created in the opposite order to the tag array below, so the log can show that notifications
    // follow the array and not the order of creation.
    const tag_t second = NewRootPart("limits_second");
    const tag_t first = NewRootPart("limits_first");
    MASSPR_limits_s limits{};
    limits.massStatus[0] = true;
    limits.mass[0] = 10.0;  // pounds
    limits.mass[1] = 3.0;   // unset: not converted
    unsigned int tags[2] = {first, second};
    Utils::SetMassLimits(2, tags, &limits);
    EXPECT_EQ(limits.mass[0], 10.0) << "the caller's record is not converted in place";
    // One notification for each object written, even though both come from a single call.
    EXPECT_EQ(log.tags(), (std::vector<tag_t>{first, second}));
    for (tag_t part : tags) {
      EXPECT_NEAR(Record(Holder(part))->maxms, 10.0 * kLb, 1e-12) << "stored in kilograms";
      // Stored exactly as given, since its status is off: 3.0 and not 3 * 0.45359237.
      EXPECT_EQ(Record(Holder(part))->minms, 3.0);
    }
    // Asked converted, in the part's mass unit; unconverted, in kilograms.
    MASSPR_limits_s read{};
    Utils::GetMassLimits(first, &read, true);
    // Written as 10 pounds, stored as about 4.536 kg and converted back, hence the small
    // tolerance.
    EXPECT_NEAR(read.mass[0], 10.0, 1e-12);
    Utils::GetMassLimits(first, &read, false);
    EXPECT_NEAR(read.mass[0], 10.0 * kLb, 1e-12);
    // Writing the same record again gives the same limits, not a second conversion.
    Utils::SetMassLimits(1, tags, &limits);
    // Had the first call converted the caller's record in place, this one would have stored 10 *
    // 0.45359237 * 0.45359237, about 2.057.
    EXPECT_NEAR(Record(Holder(first))->maxms, 10.0 * kLb, 1e-12);
  });
}

TEST(MassLimits, StoringLimitsMarksTheRecordTypedUnlessItKeepsItsLegacyReferenceSet) {
  mass_test::InProcess(Regime::New, [] {
    // {version before (0: no record), version after}
    const std::pair<int, int> cases[] = {{0, 2}, {1, 2}, {2, 2}, {3, 3}};
    // Numbers the parts so that each case gets a name of its own.
    int n = 0;
    for (const auto& [before, after] : cases) {
      const tag_t part = NewRootPart(("limits_version_" + std::to_string(++n)).c_str());
      // Version 0 skips this block, which leaves the part without a record; the limits call then
      // has to make one, and it comes out as version 2.
      if (before != 0) {
        MASSPR__create_record(Holder(part), nullptr);
        // The version is forced into the record directly, before the limits are written, so that
        // the setter meets the state named in the case.
        OM_set_int(WritableRecord(Holder(part)), MASSPR::m_versionAttId, before);
      }
      MASSPR_limits_s limits{};
      // A single minimum volume limit is enough to make the setter touch the record and its
      // version.
      limits.volumeStatus[1] = true;
      limits.volume[1] = 1e-3;
      unsigned int tag = part;
      Utils::SetMassLimits(1, &tag, &limits);
      ASSERT_NE(Record(Holder(part)), nullptr) << "a record is made for the limits";
      // Versions 1 and 2 both end at 2, but 3 stays 3: the version is raised to typed and not
      // simply overwritten.
      EXPECT_EQ(Record(Holder(part))->m_version, after) << "version " << before;
    }
  });
}

TEST(MassLimits, ObjectsWithoutARecordHolderForWritingAreSkipped) {
  mass_test::InBothRegimes([](Regime) {
    ReasonLog log(MASSPR_REASON_WEIGHT_LIMITS_SET);
    const tag_t subset = NewRootPart("limits_subset");
    const tag_t other = NewRootPart("limits_other");
    PART_set_subset_part(subset, true);
    // The subset is refused for writing with this setting on, so both it and the subset mark are
    // set before the limits are written.
    RTENV_set_cpd_active(true);
    MASSPR_limits_s limits{};
    limits.massStatus[0] = true;
    limits.mass[0] = 5.0;
    // The one valid object comes last. A setter that gave up at the first null or refused tag,
    // instead of going on to the next, would never reach it.
    unsigned int tags[3] = {NULL_TAG, subset, other};
    Utils::SetMassLimits(3, tags, &limits);
    EXPECT_EQ(log.tags(), std::vector<tag_t>{other});
    // Skipping has to happen before a record is made, otherwise an empty one would be left on the
    // subset.
    EXPECT_FALSE(MASSPR__has_record(Holder(subset)));
    // Reading does not refuse the subset.
    MASSPR_limits_s read{};
    Utils::GetMassLimits(other, &read, false);
    EXPECT_TRUE(read.massStatus[0]);
    // Only EXPECT checks stand between switching the setting on and this line, so a failed check
    // does not keep it from being switched off again.
    RTENV_set_cpd_active(false);
  });
}

}  // namespace
