// Migration of mass data: version-1 records of the legacy weight management becoming computed or
// asserted sets with value sources and limit statuses, records left alone once they have origins,
// and the post-load migrator with its migration point, release threshold and customer default.
#include <gtest/gtest.h>
#include <kora/masspr_record.h>
#include <kora/om.h>
#include <kora/part_history.h>
#include <kora/pman.h>
#include <mass/mass_internal.h>
#include <mass_migration.h>
#include <mass_utils.h>
#include <massprops.h>

#include "mass_regime.h"
#include "mass_store_support.h"

namespace {

using Kora::MASSPR;
using mass_test::Regime;
using namespace mass_store_test;

// States and limit for a legacy record. The defaults describe a part with calculated values whose
// area and moments of inertia are unknown; a test changes just the states it is about.
struct Legacy {
  int set = MASSPR_cached;
  int density = MASSPR_cached, volume = MASSPR_cached, mass = MASSPR_cached, area = MASSPR_unknown;
  int cofm = MASSPR_cached, mofi = MASSPR_unknown;
  // Negative stands for no limit; migration turns this into a limit status of 0, and a value such
  // as 250.0 into 1.
  double max_limit = -1.0;
};

// A record as the legacy regime wrote it: version 1, the in-use set only, no origins.
void WriteLegacyRecord(tag_t holder, const Legacy& l) {
  MASSPR* record = nullptr;
  ASSERT_EQ(MASSPR__create_record(holder, &record), MASSPR_fail_none);
  // The pointer from the creation call is replaced by the writable record, and the attributes
  // below are set through that one.
  record = WritableRecord(holder);
  OM_set_int(record, MASSPR::m_versionAttId, MASSPR_version_legacy);
  OM_set_real(record, MASSPR::accAttId, 0.99);
  // Density, volume and mass agree with each other: 7800 * 1e-4 = 0.78. The tests can therefore
  // look for the same three numbers whether the volume is called cached or implied.
  OM_set_real(record, MASSPR::denstyAttId, 7800.0);
  OM_set_real_elem(record, MASSPR::volumeAttId, 0, 1e-4);
  OM_set_real_elem(record, MASSPR::massAttId, 0, 0.78);
  OM_set_real_elem(record, MASSPR::areaAttId, 0, 0.017);
  // Three different coordinates, 0.01, 0.02 and 0.03.
  for (int k = 0; k < 3; ++k) OM_set_real_elem(record, MASSPR::cofmAttId, k, 0.01 * (k + 1));
  OM_set_int(record, MASSPR::ststatAttId, l.set);
  OM_set_int(record, MASSPR::densstAttId, l.density);
  OM_set_int(record, MASSPR::volstAttId, l.volume);
  OM_set_int(record, MASSPR::massstAttId, l.mass);
  OM_set_int(record, MASSPR::areastAttId, l.area);
  OM_set_int(record, MASSPR::cofmstAttId, l.cofm);
  OM_set_int(record, MASSPR::mofistAttId, l.mofi);
  OM_set_real(record, MASSPR::maxmsAttId, l.max_limit);
}

// Reads one typed value set of a holder. The result of the query is not checked, so a set that
// cannot be read shows up as values that fail the caller's comparison.
MASSPR_props_s Slot(tag_t holder, MASSPR_value_type_s type) {
  MASSPR_props_s set;
  MASSPR_init_properties(MASSPR_no_cache, &set);
  // Set after the initialisation and before the query, because it tells the query which of the
  // sets is wanted.
  set.value_type = type;
  MASSPR_ask_values(holder, &set);
  return set;
}

TEST(MassMigration, AVersionOnePartMigratesItsCachedValuesWithTheirSources) {
  mass_test::InProcess(Regime::New, [] {
    const tag_t part = NewRootPart("migrate_cached");
    WriteLegacyRecord(Holder(part), Legacy{});
    // This entry takes the part, while MigrateMassProps in the next test takes the record holder.
    Kora::Mass::Utils::PartMigrator(part, false);
    // The legacy set was cached, that is calculated, so its values land in the computed set.
    const MASSPR_props_s computed = Slot(Holder(part), MASSPR_value_computed);
    EXPECT_EQ(computed.mass[0], 0.78);
    EXPECT_EQ(computed.density, 7800.0);
    EXPECT_EQ(computed.volume[0], 1e-4);
    const MASSPR* r = Record(Holder(part));
    // An origin of 0 means the value comes from the computed set, 1 from the asserted set, and -1
    // that it has no source.
    EXPECT_EQ(r->m_densityOrigin, 0);
    EXPECT_EQ(r->m_volumeOrigin, 0);
    EXPECT_EQ(r->m_massOrigin, 0);
    EXPECT_EQ(r->m_areaOrigin, -1) << "an unknown area keeps no source";
    EXPECT_EQ(r->m_gravityCenterOrigin[2], 0);
    EXPECT_EQ(r->m_inertiaOrigin[0], -1);
    EXPECT_EQ(r->m_massLimitStatus[0], 0) << "a legacy limit of -1 is no limit";
    // The process flag must not stay on once the migration has returned.
    EXPECT_FALSE(Kora::Mass::Utils::IsInMigrateProcess());
  });
}

TEST(MassMigration, AnAssertedSetWithAnImpliedVolumeBecomesTheAssertedSet) {
  mass_test::InProcess(Regime::New, [] {
    const tag_t part = NewRootPart("migrate_asserted");
    Legacy l;
    l.set = MASSPR_asserted;
    l.density = MASSPR_asserted;
    l.mass = MASSPR_asserted;
    // Mass and density are asserted and the volume follows from them: 0.78 / 7800 = 1e-4.
    l.volume = MASSPR_implied;
    l.area = MASSPR_implied;
    l.max_limit = 250.0;
    WriteLegacyRecord(Holder(part), l);
    Kora::Mass::Utils::MigrateMassProps(Holder(part));
    const MASSPR_props_s asserted = Slot(Holder(part), MASSPR_value_asserted);
    EXPECT_EQ(asserted.mass[0], 0.78);
    EXPECT_EQ(asserted.volume[0], 1e-4);
    const MASSPR* r = Record(Holder(part));
    // Implied is treated differently by quantity: the implied volume gets the asserted source, the
    // equally implied area gets none.
    EXPECT_EQ(r->m_volumeOrigin, 1);
    EXPECT_EQ(r->m_massOrigin, 1);
    EXPECT_EQ(r->m_areaOrigin, -1) << "only an asserted area is a source";
    EXPECT_EQ(r->m_massLimitStatus[0], 1) << "a legacy limit of 250 is a maximum";
    EXPECT_EQ(r->m_massLimitStatus[1], 0);

    // Once it has origins a record is left alone.
    OM_set_real_elem(WritableRecord(Holder(part)), MASSPR::massAttId, 0, 5.0);
    // Both changes are bait. A second migration would copy the in-use mass of 5.0 into the
    // asserted set and put the mass origin back to 1.
    OM_set_int(WritableRecord(Holder(part)), MASSPR::m_massOriginAttId, 0);
    Kora::Mass::Utils::MigrateMassProps(Holder(part));
    EXPECT_EQ(Record(Holder(part))->m_massOrigin, 0);
    // The in-use mass and the asserted set are stored apart, so the 5.0 written above does not
    // appear here.
    EXPECT_EQ(Slot(Holder(part), MASSPR_value_asserted).mass[0], 0.78);
  });
}

TEST(MassMigration, OnlyMigrationPoint56MakesAMigrator) {
  mass_test::InProcess(Regime::New, [] {
    const tag_t part = NewRootPart("migrator_point");
    Kora::Memory::SharedPtr<Kora::Part::IPartMigrator> migrator;
    // Any other point must leave the caller's pointer empty; this is checked before 56, while the
    // pointer has not yet been filled.
    CreatePostMigrator(55, part, migrator);
    EXPECT_EQ(migrator, nullptr);
    CreatePostMigrator(56, part, migrator);
    ASSERT_NE(migrator, nullptr);
    // The factory hands out the interface only, so the cast confirms which migrator was made. The
    // raw pointer is borrowed; the shared pointer keeps the object alive for the last check.
    auto* mass = dynamic_cast<Kora::MassUtils::Qv1872PostMigrator*>(migrator.get());
    ASSERT_NE(mass, nullptr);
    EXPECT_EQ(mass->GetPart(), part);
  });
}

// Whether loading a part whose previous save is `release`, with a record of `version`, migrates it.
bool MigratedAfterLoad(const char* release, MASSPR_version_s version, bool on) {
  if (on) PMAN_set_builtin("QV_MassUpdateMassPropertiesOnPartLoad", "1");
  const tag_t part = NewRootPart("migrator_release");
  WriteLegacyRecord(Holder(part), Legacy{});
  // Overwrites the version 1 that the helper has just written, so the same legacy contents can be
  // tried under either version.
  OM_set_int(WritableRecord(Holder(part)), MASSPR::m_versionAttId, version);
  // Order matters: the migrator looks at the entry before the newest one, so the release under
  // test goes in first and the session's own save after it.
  PART_add_history(part, release, "host", "user");
  PART_add_history(part, "QV 2000", "host", "user");  // the save of this session
  Kora::Memory::SharedPtr<Kora::Part::IPartMigrator> migrator;
  CreatePostMigrator(56, part, migrator);
  migrator->Migrate();
  // The legacy record has a cached mass, so a migration gives it origin 0; any other origin means
  // the record was left alone.
  return Record(Holder(part))->m_massOrigin == 0;
}

TEST(MassMigration, ThePostLoadMigratorFollowsTheReleaseOfThePreviousSave) {
  struct Case {
    const char* release;
    MASSPR_version_s version;
    bool on, migrated;
  };
  // A typed record is migrated after release 1872 but not after 1926, so the threshold lies
  // between them. A version-1 record is migrated even after 1926, an entry without a release
  // counts as old, and with the customer default off not even an old version-1 record is touched.
  const Case cases[] = {
      {"QV 1872", MASSPR_version_typed, true, true},    {"QV 1926", MASSPR_version_typed, true, false},
      {"QV 1926", MASSPR_version_legacy, true, true},   {"no release here", MASSPR_version_typed, true, true},
      {"QV 1872", MASSPR_version_legacy, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.release);
    // MigratedAfterLoad switches the customer default on but never off, so the last case depends
    // on getting an InProcess run of its own.
    mass_test::InProcess(Regime::New, [&] { EXPECT_EQ(MigratedAfterLoad(c.release, c.version, c.on), c.migrated); });
  }
}

TEST(MassMigration, TheSavedReleaseIsTheNumberAfterThePrefixOfTheSecondEntry) {
  mass_test::InProcess(Regime::New, [] {
    const tag_t part = NewRootPart("saved_release");
    using Kora::MassUtils::BaseMigrator;
    EXPECT_EQ(BaseMigrator::GetSavedRelease("QV ", part), 0) << "no history";
    PART_add_history(part, "Release QV 1872.3", "h", "u");
    // The only entry is the newest save, and there is none before it to take a release from,
    // although its text contains the prefix.
    EXPECT_EQ(BaseMigrator::GetSavedRelease("QV ", part), 0) << "one entry";
    PART_add_history(part, "QV 1999", "h", "u");
    // The prefix may stand inside the text, and the number ends at the dot: "Release QV 1872.3"
    // gives 1872. The newest entry, with 1999, is passed over.
    EXPECT_EQ(BaseMigrator::GetSavedRelease("QV ", part), 1872);
    // Two more entries make this bare prefix the second newest, so the 1 in the entry after it is
    // not used.
    PART_add_history(part, "QV ", "h", "u");
    PART_add_history(part, "QV 1", "h", "u");
    EXPECT_EQ(BaseMigrator::GetSavedRelease("QV ", part), 0) << "nothing after the prefix";
  });
}

}  // namespace
