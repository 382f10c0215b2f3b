// Assignments and derived values: storing an assigned set and completing mass, density and volume
// of the in-use set by the sources and the derive option (no division by zero), nothing derived
// for a set that is not asserted, reading a slot back (transformed for an occurrence), removing a
// slot with its notification, and subset parts skipped.
#include <gtest/gtest.h>
#include <kora/masspr_record.h>
#include <kora/occ.h>
#include <kora/part_state.h>
#include <kora/part_structure.h>
#include <mass/mass_internal.h>
#include <mass_utils.h>
#include <massprops.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "mass_regime.h"
#include "mass_sources_support.h"
#include "mass_store_support.h"

namespace {

using Kora::MASSPR;
using Kora::Mass::Utils;
using mass_test::Regime;
using namespace mass_store_test;
using namespace mass_sources_test;

void Assign(tag_t tag, MASSPR_props_s set) {
  unsigned int t = tag;
  Utils::SetAssignment(1, &t, &set);
}

void Set(tag_t tag, MASSPR_value_source_s sources) {
  unsigned int t = tag;
  Utils::SetValueSources(1, &t, &sources);
}

// An assigned set (value type 1) with only the quantities given asserted.
MASSPR_props_s Assigned(double mass, double density, double volume) {
  MASSPR_props_s p = SlotSet(MASSPR_value_asserted, MASSPR_asserted, std::max(mass, 0.0), std::max(density, 0.0),
                             std::max(volume, 0.0));
  if (mass < 0) p.mass_state = MASSPR_no_cache;
  if (density < 0) p.density_state = MASSPR_no_cache;
  if (volume < 0) p.volume_state = MASSPR_no_cache;
  return p;
}

TEST(MassAssignments, TheMissingOnesOfMassDensityAndVolumeAreDerived) {
  mass_test::InProcess(Regime::New, [] {
    // Computed: mass 8, density 2, volume 4. Assigned values of -1 are not assigned; origins 1
    // name the assigned set, 0 the computed one.
    struct Case {
      const char* name;
      double mass, density, volume;
      int mass_origin, density_origin, volume_origin, derive_option;
      double in_use_mass, in_use_density, in_use_volume;
      MASSPR_cache_e mass_state, density_state, volume_state;
    };
    const MASSPR_cache_e A = MASSPR_asserted, C = MASSPR_cached, I = MASSPR_implied;
    const Case cases[] = {
        {"mass", 10, -1, -1, 1, 0, 0, 0, 10, 2, 5, A, C, I},
        {"mass, density kept", 10, -1, -1, 1, 0, 0, 6, 10, 2.5, 4, A, I, C},
        {"mass and density", 10, 4, -1, 1, 1, 0, 0, 10, 4, 2.5, A, A, I},
        {"density and volume", -1, 4, 3, 0, 1, 1, 0, 12, 4, 3, I, A, A},
        {"mass and volume", 10, -1, 5, 1, 0, 1, 0, 10, 2, 5, A, I, A},
        {"density", -1, 3, -1, 0, 1, 0, 0, 12, 3, 4, I, A, C},
        {"density, volume derived", -1, 4, -1, 0, 1, 0, 3, 8, 4, 2, C, A, I},
        {"density 0, volume derived", -1, 0, -1, 0, 1, 0, 3, 8, 0, 0, C, A, I},
        {"volume", -1, -1, 5, 0, 0, 1, 0, 10, 2, 5, I, C, A},
        {"volume, density derived", -1, -1, 5, 0, 0, 1, 5, 8, 1.6, 5, C, I, A},
        {"volume 0, density derived", -1, -1, 0, 0, 0, 1, 5, 8, 0, 0, C, I, A},
        {"mass and volume 0", 10, -1, 0, 1, 0, 1, 0, 10, 0, 0, A, I, A},
        {"all three", 10, 4, 3, 1, 1, 1, 0, 10, 4, 3, A, A, A},
    };
    int n = 0;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      const tag_t part = NewRootPart(("derive_" + std::to_string(++n)).c_str());
      StoreSlot(Holder(part), SlotSet(MASSPR_value_computed, MASSPR_cached, 8, 2, 4));
      Assign(part, Assigned(c.mass, c.density, c.volume));
      MASSPR_value_source_s sources = Sources(0, c.derive_option);
      sources.massOrigin = c.mass_origin;
      sources.densityOrigin = c.density_origin;
      sources.volumeOrigin = c.volume_origin;
      Set(part, sources);
      const MASSPR_props_s in_use = Stored(Holder(part));
      EXPECT_EQ(in_use.cache_state, MASSPR_asserted);
      EXPECT_DOUBLE_EQ(in_use.mass[0], c.in_use_mass);
      EXPECT_DOUBLE_EQ(in_use.density, c.in_use_density);
      EXPECT_DOUBLE_EQ(in_use.volume[0], c.in_use_volume);
      EXPECT_TRUE(std::isfinite(in_use.density) && std::isfinite(in_use.volume[0]));
      EXPECT_EQ(in_use.mass_state, c.mass_state);
      EXPECT_EQ(in_use.density_state, c.density_state);
      EXPECT_EQ(in_use.volume_state, c.volume_state);
    }
  });
}

TEST(MassAssignments, AnAssignmentDerivesAgainWhenTheSourcesNameIt) {
  mass_test::InProcess(Regime::New, [] {
    const tag_t part = NewRootPart("derive_again");
    StoreSlot(Holder(part), SlotSet(MASSPR_value_computed, MASSPR_cached, 8, 2, 4));
    Assign(part, Assigned(10, -1, -1));
    MASSPR_value_source_s sources = Sources(0);
    sources.massOrigin = 1;
    Set(part, sources);
    ASSERT_DOUBLE_EQ(Stored(Holder(part)).volume[0], 5.0);
    // A new mass in the named slot reaches the in-use set and its derived volume at once.
    Assign(part, Assigned(16, -1, -1));
    EXPECT_DOUBLE_EQ(Stored(Holder(part)).mass[0], 16.0);
    EXPECT_DOUBLE_EQ(Stored(Holder(part)).volume[0], 8.0);
    EXPECT_EQ(Stored(Holder(part), MASSPR_value_asserted).mass[0], 16.0);
  });
}

TEST(MassAssignments, NothingIsDerivedForAnInUseSetThatIsNotAsserted) {
  mass_test::InProcess(Regime::New, [] {
    const tag_t part = NewRootPart("derive_cached");
    StoreSlot(Holder(part), SlotSet(MASSPR_value_computed, MASSPR_cached, 8, 2, 4));
    StoreSlot(Holder(part), SlotSet(MASSPR_value_asserted, MASSPR_asserted, 10, 2, 4));
    Set(part, Sources(0));
    MASSPR* record = WritableRecord(Holder(part));
    OM_set_int(record, MASSPR::m_massOriginAttId, 1);  // named, but the set stays cached
    MASSPR_props_s given = Assigned(10, -1, -1);
    Utils::UpdateDerivedValue(part, Holder(part), &given);
    const MASSPR_props_s in_use = Stored(Holder(part));
    EXPECT_EQ(in_use.cache_state, MASSPR_cached);
    EXPECT_EQ(in_use.mass[0], 8.0);
    EXPECT_EQ(in_use.volume[0], 4.0);
    EXPECT_EQ(in_use.volume_state, MASSPR_cached);
    // Null tags do nothing.
    Utils::UpdateDerivedValue(NULL_TAG, Holder(part), &given);
    Utils::UpdateDerivedValue(part, NULL_TAG, &given);
  });
}

TEST(MassAssignments, ReadingASlotBack) {
  mass_test::InProcess(Regime::New, [] {
    const tag_t child = NewRootPart("assignment_child");
    const tag_t assembly = NewRootPart("assignment_assembly");
    const tag_t occ = AddComponents(assembly, child, {{100, 0, 0, 90}}).at(0);  // millimetres, degrees

    // Value type -1 is no slot: the set stays as given.
    MASSPR_props_s untouched = SlotSet(MASSPR_value_legacy, MASSPR_unknown, 1, 1, 1);
    Utils::GetAssignment(occ, &untouched, false);
    EXPECT_EQ(untouched.cache_state, MASSPR_unknown);

    // A user-defined set placed on the occurrence in the assembly's frame reads back in it.
    MASSPR_props_s placed = Block(MASSPR_asserted);
    placed.value_type = MASSPR_value_user_defined_1;
    placed.cofm[0] = 0.2;
    placed.cofm[1] = 0.3;
    Assign(occ, placed);
    ASSERT_TRUE(MASSPR__has_record(occ));
    MASSPR_props_s own;
    MASSPR_init_properties(MASSPR_no_cache, &own);
    own.value_type = MASSPR_value_user_defined_1;
    own.accuracy = 0.5;
    own.mass_origin = 4;
    Utils::GetAssignment(occ, &own, false);
    EXPECT_EQ(own.cache_state, MASSPR_asserted);
    EXPECT_NEAR(own.cofm[0], 0.2, 1e-12);
    EXPECT_NEAR(own.cofm[1], 0.3, 1e-12);
    EXPECT_EQ(own.mass[0], 0.78);
    EXPECT_EQ(own.accuracy, 0.5) << "the accuracy is not the slot's";
    EXPECT_EQ(own.mass_origin, 4) << "nor are the origins";
    // The record keeps it in the occurrence's own axes: rotated by -90 degrees about its origin.
    const MASSPR* record = Record(occ);
    const int slot = MASSPR_value_user_defined_1;
    EXPECT_NEAR(record->m_cofm[4 * slot + 0], 0.3, 1e-12);
    EXPECT_NEAR(record->m_cofm[4 * slot + 1], -(0.2 - 0.1), 1e-12);
    // Another slot of the occurrence holds nothing.
    MASSPR_props_s other;
    MASSPR_init_properties(MASSPR_no_cache, &other);
    other.value_type = MASSPR_value_user_defined_2;
    Utils::GetAssignment(occ, &other, false);
    EXPECT_EQ(other.cache_state, MASSPR_no_cache);
  });
}

TEST(MassAssignments, AnOccurrenceKeepsItsDerivedSetInItsOwnAxes) {
  mass_test::InProcess(Regime::New, [] {
    const tag_t child = NewRootPart("derive_occ_child");
    const tag_t assembly = NewRootPart("derive_occ_assembly");
    const tag_t occ = AddComponents(assembly, child, {{100, 50, 0, 90}}).at(0);
    MASSPR_props_s given = Assigned(10, -1, -1);
    given.cofm[0] = 0.2;
    given.cofm[1] = 0.3;
    given.mofi[3] = 4e-5;
    Assign(occ, given);
    MASSPR_value_source_s sources = Sources(1);
    sources.densityOrigin = 0;
    sources.volumeOrigin = 0;
    for (int round = 0; round < 2; ++round) {
      Set(occ, sources);
      const MASSPR_props_s in_use = Stored(occ);
      const MASSPR_props_s slot = Stored(occ, MASSPR_value_asserted);
      ASSERT_EQ(in_use.cache_state, MASSPR_asserted);
      EXPECT_EQ(in_use.mass[0], 10.0);
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(in_use.cofm[k], slot.cofm[k], 1e-12) << "round " << round << " " << k;
      for (int k = 0; k < 6; ++k) EXPECT_NEAR(in_use.mofi[k], slot.mofi[k], 1e-15) << "round " << round << " " << k;
    }
  });
}

TEST(MassAssignments, RemovingASlotClearsItAndAnnouncesIt) {
  mass_test::InProcess(Regime::New, [] {
    ReasonLog invalidated(MASSPR_REASON_CACHE_INVALIDATED);
    const tag_t part = NewRootPart("assignment_remove");
    MASSPR_props_s asserted = Block(MASSPR_asserted);
    asserted.value_type = MASSPR_value_asserted;
    Assign(part, asserted);
    MASSPR_props_s user = Block(MASSPR_asserted);
    user.value_type = MASSPR_value_user_defined_3;
    Assign(part, user);
    Set(part, Sources(1));
    invalidated.clear();

    unsigned int tag = part;
    Utils::RemoveAssignment(1, &tag, MASSPR_value_asserted);
    EXPECT_EQ(invalidated.tags(), std::vector<tag_t>{part});
    const MASSPR_props_s cleared = Stored(Holder(part), MASSPR_value_asserted);
    EXPECT_EQ(cleared.cache_state, MASSPR_no_cache);
    for (MASSPR_cache_e s : {cleared.mass_state, cleared.density_state, cleared.volume_state, cleared.area_state,
                             cleared.cofm_state, cleared.mofi_state}) {
      EXPECT_EQ(s, MASSPR_no_cache);
    }
    const MASSPR* record = Record(Holder(part));
    const int slot = MASSPR_value_asserted;
    EXPECT_EQ(record->m_density[slot], 0.0);
    for (int k = 0; k < 2; ++k) {
      EXPECT_EQ(record->m_mass[2 * slot + k], 0.0);
      EXPECT_EQ(record->m_volume[2 * slot + k], 0.0);
      EXPECT_EQ(record->m_area[2 * slot + k], 0.0);
    }
    for (int k = 0; k < 4; ++k) EXPECT_EQ(record->m_cofm[4 * slot + k], 0.0);
    for (int k = 0; k < 7; ++k) EXPECT_EQ(record->m_mofi[7 * slot + k], 0.0);
    EXPECT_EQ(record->m_massOrigin, 1) << "the origins stay";
    EXPECT_EQ(Stored(Holder(part), MASSPR_value_user_defined_3).mass[0], 0.78) << "the other slots stay";
  });
}

TEST(MassAssignments, ASubsetPartIsSkipped) {
  mass_test::InProcess(Regime::New, [] {
    ReasonLog invalidated(MASSPR_REASON_CACHE_INVALIDATED);
    const tag_t subset = NewRootPart("assignment_subset");
    const tag_t other = NewRootPart("assignment_other");
    PART_set_subset_part(subset, true);
    RTENV_set_cpd_active(true);
    unsigned int tags[2] = {subset, other};
    MASSPR_props_s set = Block(MASSPR_asserted);
    set.value_type = MASSPR_value_asserted;
    Utils::SetAssignment(2, tags, &set);
    EXPECT_FALSE(MASSPR__has_record(Holder(subset)));
    EXPECT_EQ(Stored(Holder(other), MASSPR_value_asserted).mass[0], 0.78);
    invalidated.clear();
    Utils::RemoveAssignment(2, tags, MASSPR_value_asserted);
    EXPECT_EQ(invalidated.tags(), std::vector<tag_t>{other});
    RTENV_set_cpd_active(false);
  });
}

}  // namespace
