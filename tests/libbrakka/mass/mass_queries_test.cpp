// Mass property queries and object resolution: the tag test, record holders of parts,
// occurrences, references, solids and other objects (subset parts refused for writing), the solid
// body behind a tag, component objects and single-part mode; the computed values of an object,
// the in-use values by their sources with implied quantities recomputed for occurrences (never an
// infinity), the sum over a selection, and the derived properties of values and limits.
#include <gtest/gtest.h>
#include <kora/features.h>
#include <kora/masspr_record.h>
#include <kora/occ.h>
#include <kora/occ_parts.h>
#include <kora/part.h>
#include <kora/part_attribute.h>
#include <kora/part_state.h>
#include <kora/part_structure.h>
#include <kora/pman.h>
#include <mass/mass_internal.h>
#include <mass_utils.h>
#include <massprops.h>

#include <cmath>
#include <string>
#include <vector>

#include "mass_establish_support.h"
#include "mass_regime.h"
#include "mass_sources_support.h"
#include "mass_store_support.h"

namespace {

using Kora::MASSPR;
using Kora::Mass::Utils;
using mass_test::Regime;
using namespace mass_store_test;
using namespace mass_sources_test;

// Passes one object through an interface that takes arrays. The tag is copied into a local so that
// there is an address of the right type, and the set arrives by value so its address can be passed
// too.
void Assign(tag_t tag, MASSPR_props_s set) {
  unsigned int t = tag;
  Utils::SetAssignment(1, &t, &set);
}

// Chooses where each in-use quantity comes from. In these tests origin 0 takes the computed value,
// 1 the first assigned one, and -1 leaves the quantity without a source.
void Set(tag_t tag, MASSPR_value_source_s sources) {
  unsigned int t = tag;
  Utils::SetValueSources(1, &t, &sources);
}

// Starts from an initialised set in state MASSPR_no_cache, so a slot without values can be
// recognised by its state. The type is filled in after the initialisation and before the call,
// which reads it to select the slot. Exceptions collected on the way are not handed back.
MASSPR_props_s Query(tag_t tag, MASSPR_value_type_s type, bool occurrence_values) {
  MASSPR_props_s p;
  MASSPR_init_properties(MASSPR_no_cache, &p);
  p.value_type = type;
  mass_est_test::Exceptions exceptions;
  Utils::GetMassProperties(tag, &p, false, exceptions.get(), occurrence_values);
  return p;
}

// Follows one child part, its solid, a feature, an occurrence and a reference through the
// different resolvers. Each resolver answers NULL_TAG for a kind of object it does not cover, so
// callers have to test the result before using it.
TEST(MassQueries, ObjectsResolveToTheirRecordHolders) {
  mass_test::InProcess(Regime::New, [] {
    mass_est_test::StartKernel();
    const tag_t child = mass_est_test::NewPart("resolve_child");
    const tag_t solid = mass_est_test::Solid(child, mass_est_test::KernelBlock(child, 0.1, 0.1, 0.1));
    const tag_t feature = FREC_create_feature(child, "Block", {solid});
    const tag_t assembly = NewRootPart("resolve_assembly");
    const tag_t occ = AddComponents(assembly, child, {{}}).at(0);
    const tag_t reference = OCC_ask_part_ref_of_part_occ(occ);
    // Stops the test on a null reference, because the later check compares the resolver's answer
    // with this tag and could then pass by comparing null with null.
    ASSERT_NE(reference, NULL_TAG);

    EXPECT_FALSE(Utils::IsTagOK(NULL_TAG));
    EXPECT_TRUE(Utils::IsTagOK(child));
    // Made only to be deleted: it leaves a tag that is not null but has no object behind it, which
    // a plain null test would let through.
    const tag_t gone = FREC_create_feature(child, "Gone");
    OM_delete_object_of_tag(gone);
    EXPECT_FALSE(Utils::IsTagOK(gone)) << "a deleted object";

    // The second argument says whether the holder is wanted for writing. A part leads to a
    // separate holder, whereas an occurrence, a reference and a solid are their own holders.
    EXPECT_EQ(Utils::GetMassContainer(child, false), Holder(child));
    EXPECT_EQ(Utils::GetMassContainer(Holder(child), false), Holder(child)) << "entity type 11";
    EXPECT_EQ(Utils::GetMassContainer(occ, true), occ);
    EXPECT_EQ(Utils::GetMassContainer(reference, true), reference);
    EXPECT_EQ(Utils::GetMassContainer(solid, true), solid);
    EXPECT_EQ(Utils::GetMassContainer(feature, false), NULL_TAG);
    EXPECT_EQ(Utils::GetMassContainer(gone, false), NULL_TAG);
    PART_set_subset_part(child, true);
    // With the mode on, only the request for writing is refused and reading still finds the
    // holder. Once it is off, writing works again although the part is still marked as a subset.
    RTENV_set_cpd_active(true);
    EXPECT_EQ(Utils::GetMassContainer(child, true), NULL_TAG) << "a subset part refused for writing";
    EXPECT_EQ(Utils::GetMassContainer(child, false), Holder(child));
    RTENV_set_cpd_active(false);
    EXPECT_EQ(Utils::GetMassContainer(child, true), Holder(child));

    // Steps from the occurrence to its part's holder, unlike GetMassContainer above, which answers
    // the occurrence itself.
    EXPECT_EQ(Utils::GetPartMassContainerOfPartOcc(occ), Holder(child));
    EXPECT_EQ(Utils::GetPartMassContainerOfPartOcc(child), NULL_TAG) << "no occurrence";
    EXPECT_EQ(Utils::GetPartMassContainerOfPartOcc(NULL_TAG), NULL_TAG);

    EXPECT_EQ(Utils::GetValidSolidBody(NULL_TAG), NULL_TAG);
    EXPECT_EQ(Utils::GetValidSolidBody(solid), solid);
    EXPECT_EQ(Utils::GetValidSolidBody(feature), solid) << "the body the feature makes";
    // The new feature lists another feature, not a solid. The search does not go on through that
    // feature to the solid it makes.
    EXPECT_EQ(Utils::GetValidSolidBody(FREC_create_feature(child, "Datum", {feature})), NULL_TAG)
        << "a feature whose body is no solid";
    EXPECT_EQ(Utils::GetValidSolidBody(child), NULL_TAG);
    EXPECT_EQ(Utils::GetValidSolidBody(occ), NULL_TAG);

    EXPECT_EQ(Utils::GetValidComponentObject(occ), occ);
    // A part is accepted as well and stands for its root occurrence.
    EXPECT_EQ(Utils::GetValidComponentObject(assembly), OCC_ask_root_part_occ(assembly));
    EXPECT_EQ(Utils::GetValidComponentObject(solid), NULL_TAG);
    EXPECT_EQ(Utils::GetValidComponentObject(NULL_TAG), NULL_TAG);

    EXPECT_FALSE(Utils::IsInSinglePart()) << "the root part has a component";
    // The answer depends on the displayed part: the child has no components of its own, so showing
    // it switches to single-part mode.
    CONTEXT_set_display_part(child);
    EXPECT_TRUE(Utils::IsInSinglePart());
  });
}

TEST(MassQueries, ComputedValuesOfPartsAndSolids) {
  mass_test::InProcess(Regime::New, [] {
    mass_est_test::StartKernel();
    const tag_t part = mass_est_test::NewPart("computed_part");
    const tag_t solid = mass_est_test::Solid(part, mass_est_test::KernelBlock(part, 0.1, 0.1, 0.1));
    // Mass 8, density 2 and volume 4 fit together, as 2 * 4 = 8.
    StoreSlot(Holder(part), SlotSet(MASSPR_value_computed, MASSPR_cached, 8, 2, 4));
    mass_est_test::Exceptions exceptions;
    MASSPR_props_s p;
    MASSPR_init_properties(MASSPR_no_cache, &p);
    // The type has to be set before the call, as it is both the request and part of the result.
    p.value_type = MASSPR_value_computed;
    EXPECT_TRUE(Utils::GetComputedMassProperties(part, &p, false, exceptions.get(), false));
    EXPECT_EQ(p.mass[0], 8.0);
    EXPECT_EQ(p.cache_state, MASSPR_cached);

    MASSPR_props_s none;
    MASSPR_init_properties(MASSPR_no_cache, &none);
    none.value_type = MASSPR_value_computed;
    // The solid exists but nothing has been stored on it yet. The same query succeeds below once
    // its computed slot is filled.
    EXPECT_FALSE(Utils::GetComputedMassProperties(solid, &none, false, exceptions.get(), false)) << "no record";
    StoreSlot(solid, SlotSet(MASSPR_value_computed, MASSPR_cached, 3, 2, 1.5));
    none.value_type = MASSPR_value_computed;  // the failed read cleared the set
    EXPECT_TRUE(Utils::GetComputedMassProperties(solid, &none, false, exceptions.get(), false));
    EXPECT_EQ(none.mass[0], 3.0);

    p.value_type = MASSPR_value_asserted;
    EXPECT_FALSE(Utils::GetComputedMassProperties(part, &p, false, exceptions.get(), false)) << "no computed type";
    // Put back to the computed type, so the two refusals that follow are caused by the tag and not
    // by the type.
    p.value_type = MASSPR_value_computed;
    EXPECT_FALSE(Utils::GetComputedMassProperties(Holder(part), &p, false, exceptions.get(), false))
        << "an attribute is no object of mass properties";
    EXPECT_FALSE(Utils::GetComputedMassProperties(NULL_TAG, &p, false, exceptions.get(), false));
  });
}

// A caller must look at the state of each quantity before using its number: for an unknown mass,
// the number is whatever the caller's structure held before.
TEST(MassQueries, AnInUseQuantityWithoutASourceIsUnknown) {
  mass_test::InProcess(Regime::New, [] {
    const tag_t part = NewRootPart("in_use_unknown");
    StoreSlot(Holder(part), SlotSet(MASSPR_value_computed, MASSPR_cached, 8, 2, 4));
    MASSPR_value_source_s sources = Sources(0);
    // Takes the source away from the mass alone; density and volume keep the computed set as
    // theirs and are answered as 2 and 4.
    sources.massOrigin = -1;
    Set(part, sources);
    MASSPR_props_s p;
    MASSPR_init_properties(MASSPR_no_cache, &p);
    // Recognisable numbers for the mass and its bound. Finding them unchanged shows that the query
    // did not write either one.
    p.mass[0] = 123.0;
    p.mass[1] = 7.0;
    mass_est_test::Exceptions exceptions;
    Utils::GetMassProperties(part, &p, false, exceptions.get(), false);
    EXPECT_EQ(p.mass_state, MASSPR_unknown);
    EXPECT_EQ(p.mass[0], 123.0) << "as initialised";
    EXPECT_EQ(p.mass[1], 7.0);
    EXPECT_EQ(p.density, 2.0);
    EXPECT_EQ(p.volume[0], 4.0);
    EXPECT_EQ(p.accuracy, 0.99) << "the computed set's accuracy";
  });
}

TEST(MassQueries, OccurrenceValuesRecomputeImpliedQuantitiesWithoutDividingByZero) {
  mass_test::InProcess(Regime::New, [] {
    // Computed mass 8, density 2, volume 4. After the derivation one slot value changes behind the
    // in-use set's back; occurrence values recompute the implied quantity from the slots.
    struct Case {
      const char* name;
      double mass, density, volume;  // assigned (-1 none)
      int mass_origin, density_origin, volume_origin;
      // The stored field and the element in it that is overwritten. Density has one element for
      // each slot, so slot 1 is element 1. Volume has a value and a bound for each slot, so the
      // value of slot 1 is element 2.
      const Kora::OM::AttributeId* changed;
      int changed_index;
      double changed_value;
      double recomputed, kept;  // the implied quantity with and without occurrence values
    };
    // In the first case the assigned mass 10 over the computed density 2 gives volume 5; with
    // density changed to 4 it becomes 10 / 4 = 2.5. In the third, 10 / 5 = 2 turns into 10 / 4 =
    // 2.5. In the last, 4 * 3 = 12 turns into 5 * 3 = 15. A zero divisor gives 0.
    const Case cases[] = {
        {"volume from the density's source", 10, -1, -1, 1, 0, 0, &MASSPR::m_densityAttId, 0, 4.0, 2.5, 5.0},
        {"volume over a zero density", 10, -1, -1, 1, 0, 0, &MASSPR::m_densityAttId, 0, 0.0, 0.0, 5.0},
        {"density from the mass and volume sources", 10, -1, 5, 1, 0, 1, &MASSPR::m_volumeAttId, 2, 4.0, 2.5, 2.0},
        {"density over a zero volume", 10, -1, 5, 1, 0, 1, &MASSPR::m_volumeAttId, 2, 0.0, 0.0, 2.0},
        {"mass from the density and volume sources", -1, 4, 3, 0, 1, 1, &MASSPR::m_densityAttId, 1, 5.0, 15.0, 12.0},
    };
    int n = 0;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      const tag_t part = NewRootPart(("implied_" + std::to_string(++n)).c_str());
      StoreSlot(Holder(part), SlotSet(MASSPR_value_computed, MASSPR_cached, 8, 2, 4));
      MASSPR_props_s assigned = SlotSet(MASSPR_value_asserted, MASSPR_asserted, std::fmax(c.mass, 0),
                                        std::fmax(c.density, 0), std::fmax(c.volume, 0));
      // The -1 was raised to 0 for the structure, so the state has to say that the quantity is not
      // assigned. Otherwise the 0 would count as an assigned value.
      if (c.mass < 0) assigned.mass_state = MASSPR_no_cache;
      if (c.density < 0) assigned.density_state = MASSPR_no_cache;
      if (c.volume < 0) assigned.volume_state = MASSPR_no_cache;
      Assign(part, assigned);
      MASSPR_value_source_s sources = Sources(0);
      sources.massOrigin = c.mass_origin;
      sources.densityOrigin = c.density_origin;
      sources.volumeOrigin = c.volume_origin;
      Set(part, sources);
      // Writes straight into the record after Set has derived the in-use values, which leaves
      // those values behind the slots. Done before Set, the derivation would already use the new
      // number and the kept column would no longer hold.
      OM_set_real_elem(WritableRecord(Holder(part)), *c.changed, c.changed_index, c.changed_value);

      // The last argument is the only difference between the two queries: true recomputes the
      // implied quantity from the slots, false gives the value derived earlier.
      const MASSPR_props_s own = Query(part, MASSPR_value_legacy, true);
      const MASSPR_props_s kept = Query(part, MASSPR_value_legacy, false);
      EXPECT_EQ(own.cache_state, MASSPR_asserted);
      // Picks the quantity to compare: volume if it is not assigned, else density, else mass.
      // Volume has to be asked first, because the first two cases assign neither volume nor
      // density and there the density comes from the computed set.
      const bool volume = c.volume < 0, density = !volume && c.density < 0;
      const double got = volume ? own.volume[0] : density ? own.density : own.mass[0];
      const double was = volume ? kept.volume[0] : density ? kept.density : kept.mass[0];
      const MASSPR_cache_e state = volume ? own.volume_state : density ? own.density_state : own.mass_state;
      EXPECT_TRUE(std::isfinite(got));
      EXPECT_DOUBLE_EQ(got, c.recomputed);
      EXPECT_DOUBLE_EQ(was, c.kept);
      EXPECT_EQ(state, MASSPR_implied);
      if (volume) {
        EXPECT_EQ(own.volume[1], 0.0) << "the bound of a recomputed volume";
      } else if (!density) {
        EXPECT_EQ(own.mass[1], 0.0) << "the bound of a recomputed mass";
      }
    }
  });
}

// The child and its occurrence get different values in the same slot, 5 and 7, so the number read
// tells whose assignment was used.
TEST(MassQueries, AnOccurrenceShowsItsPartsAssignmentUnlessItsOwnAreAsked) {
  mass_test::InProcess(Regime::New, [] {
    const tag_t child = NewRootPart("assigned_child");
    const tag_t assembly = NewRootPart("assigned_assembly");
    const tag_t occ = AddComponents(assembly, child, {{}}).at(0);
    Assign(child, SlotSet(MASSPR_value_user_defined_2, MASSPR_asserted, 5, 1, 5));
    Assign(occ, SlotSet(MASSPR_value_user_defined_2, MASSPR_asserted, 7, 1, 7));
    const MASSPR_props_s of_part = Query(occ, MASSPR_value_user_defined_2, false);
    const MASSPR_props_s own = Query(occ, MASSPR_value_user_defined_2, true);
    EXPECT_EQ(of_part.cache_state, MASSPR_asserted);
    EXPECT_EQ(of_part.mass[0], 5.0) << "the part's assignment";
    EXPECT_EQ(own.cache_state, MASSPR_asserted);
    EXPECT_EQ(own.mass[0], 7.0) << "the occurrence's own";
    EXPECT_EQ(Query(child, MASSPR_value_user_defined_2, false).mass[0], 5.0);
    EXPECT_EQ(Query(child, MASSPR_value_user_defined_3, false).cache_state, MASSPR_no_cache) << "an empty slot";
  });
}

TEST(MassQueries, ASelectionSumsOnlyWhenEverySetHasValues) {
  mass_test::InProcess(Regime::New, [] {
    const tag_t first = NewRootPart("selection_first");
    const tag_t second = NewRootPart("selection_second");
    StoreSlot(Holder(first), SlotSet(MASSPR_value_computed, MASSPR_cached, 1, 2, 0.5));
    StoreSlot(Holder(second), SlotSet(MASSPR_value_computed, MASSPR_cached, 3, 3, 1));
    const unsigned int tags[2] = {first, second};
    mass_est_test::Exceptions exceptions;
    MASSPR_props_s p;
    MASSPR_init_properties(MASSPR_no_cache, &p);
    p.value_type = MASSPR_value_computed;
    Utils::GetMassProperties(2, tags, &p, false, exceptions.get(), false);
    EXPECT_EQ(p.cache_state, MASSPR_cached);
    EXPECT_DOUBLE_EQ(p.mass[0], 4.0);
    EXPECT_DOUBLE_EQ(p.volume[0], 1.5);

    // Stores the same numbers again and changes just the state, so it is the state of this one
    // object that makes the sum fail.
    StoreSlot(Holder(second), SlotSet(MASSPR_value_computed, MASSPR_out_of_date, 3, 3, 1));
    MASSPR_props_s unchanged;
    MASSPR_init_properties(MASSPR_no_cache, &unchanged);
    unchanged.value_type = MASSPR_value_computed;
    // A number no sum here could give. It stays in place, so a refused sum leaves the caller's
    // structure alone and has to be recognised by the state.
    unchanged.mass[0] = 99.0;
    Utils::GetMassProperties(2, tags, &unchanged, false, exceptions.get(), false);
    EXPECT_EQ(unchanged.mass[0], 99.0);
    EXPECT_EQ(unchanged.cache_state, MASSPR_no_cache);
    // One object is read as it is, whatever its state; none reads nothing.
    Utils::GetMassProperties(1, tags + 1, &unchanged, false, exceptions.get(), false);
    EXPECT_EQ(unchanged.cache_state, MASSPR_out_of_date);
    // A copy with the summed mass 4 in it, to show that a count of 0 leaves the result as it was
    // and does not clear it.
    MASSPR_props_s nothing = p;
    Utils::GetMassProperties(0, tags, &nothing, false, exceptions.get(), false);
    EXPECT_EQ(nothing.mass[0], 4.0);
  });
}

TEST(MassQueries, OtherPropertiesOfValuesAndOfLimits) {
  mass_test::InProcess(Regime::New, [] {
    const tag_t first = NewRootPart("other_first");
    const tag_t second = NewRootPart("other_second");
    StoreSlot(Holder(first), SlotSet(MASSPR_value_computed, MASSPR_cached, 1, 2, 0.5));
    StoreSlot(Holder(second), SlotSet(MASSPR_value_computed, MASSPR_cached, 3, 3, 1));
    unsigned int tags[2] = {first, second};
    double values[MASSPR_N_OTHER_PROPS];
    double bounds[MASSPR_N_OTHER_BOUNDS];
    // The third argument selects the values to derive from: computed ones here, minima with 7 and
    // maxima with 8 further down. Volumes add up to 0.5 + 1 = 1.5 and masses to 1 + 3 = 4.
    Utils::GetMassOtherProperties(2, tags, 1, values, bounds, false);  // 1: the computed values
    EXPECT_DOUBLE_EQ(values[1], 1.5) << "the summed volume";
    EXPECT_DOUBLE_EQ(values[2], 4.0) << "the summed mass";

    MASSPR_limits_s limits{};
    // Index 0 of each limit is the maximum and index 1 the minimum. A number counts only if its
    // status flag is set, so the two are filled in together.
    limits.massStatus[0] = true;
    limits.mass[0] = 5.0;
    for (int i = 0; i < 3; ++i) {
      limits.gravityCenterStatus[i][0] = true;
      limits.gravityCenter[i][0] = 0.1 * (i + 1);
    }
    // Leaves the minimum centre incomplete on purpose: x and y are set and z is not.
    limits.gravityCenterStatus[0][1] = limits.gravityCenterStatus[1][1] = true;  // minimum z not set
    limits.gravityCenter[0][1] = limits.gravityCenter[1][1] = 0.05;
    limits.massStatus[1] = true;
    limits.mass[1] = 2.0;
    Utils::SetMassLimits(1, tags, &limits);
    Utils::GetMassOtherProperties(1, tags, 8, values, bounds, false);  // the maxima
    EXPECT_DOUBLE_EQ(values[2], 5.0);
    EXPECT_EQ(values[1], 0.0) << "no volume limit";
    // Entries 6 to 8 are mass times centre coordinate, here 5 * 0.1 = 0.5 for x and 5 * 0.3 = 1.5
    // for z.
    EXPECT_DOUBLE_EQ(values[6], 5.0 * 0.1) << "the centre, all three coordinates set";
    EXPECT_DOUBLE_EQ(values[8], 5.0 * 0.3);
    Utils::GetMassOtherProperties(1, tags, 8, values, bounds, true);
    EXPECT_DOUBLE_EQ(values[2], 5.0) << "the mass is not among the converted entries";
    // The conversion turns 0.5 kilogram metres into 500 kilogram millimetres, hence the factor 1e3
    // and a tolerance in place of an exact comparison.
    EXPECT_NEAR(values[6], 5.0 * 0.1 * 1e3, 1e-9) << "kilogram millimetres";
    Utils::GetMassOtherProperties(1, tags, 7, values, bounds, false);  // the minima
    EXPECT_DOUBLE_EQ(values[2], 2.0);
    // With a complete centre this would be 2 * 0.05 = 0.1. The missing z drops the x entry as
    // well.
    EXPECT_EQ(values[6], 0.0) << "the centre needs all three coordinates";

    // The array still holds the minimum mass 2 from the call before, so the zeros show that the
    // entries checked are reset even when nothing is summed.
    Utils::GetMassOtherProperties(2, tags, 9, values, bounds, false);  // no selector: nothing summed
    for (int i : {0, 1, 2, 6, 9, 15}) EXPECT_EQ(values[i], 0.0) << i;
  });
}

}  // namespace
