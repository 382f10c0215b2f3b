// The mass record store: which objects carry records, records made, read, written and deleted in
// both regimes, value-type slots and origins, the legacy reader, storing outside the work part,
// storing only what improves, cache states, asserted values on occurrences, and the notifications
// of changed, suppressed and exported solids.
#include <es_solids.h>
#include <gemkor/gemkor.h>
#include <gemkor/qw_query_body.h>
#include <gtest/gtest.h>
#include <kora/assy.h>
#include <kora/error.h>
#include <kora/masspr_record.h>
#include <kora/occ_parts.h>
#include <kora/om.h>
#include <kora/part_files.h>
#include <kora/part_state.h>
#include <kora/part_structure.h>
#include <kora/prom.h>
#include <kora/refset.h>
#include <kora/rm_records.h>
#include <kora/weight.h>
#include <mass/mass_internal.h>
#include <massprops.h>
#include <support/solids_fixture.h>

#include <functional>

#include "mass_regime.h"
#include "mass_store_support.h"

namespace {

using Kora::MASSPR;
using mass_test::Regime;
using namespace mass_store_test;

// Hands back the code of the kora exception that the call throws, or 0 when the call returns
// normally. A missing exception therefore shows up as an unequal code in the caller's EXPECT_EQ.
// Exceptions of other types are not caught here and reach the test itself.
int CodeOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const Kora::Error::Exception& e) {
    return e.askCode();
  }
  return 0;
}

// Two questions are kept apart here. MASSPR__record_carrier maps an object to the one whose record
// counts for it, so a part gives its holder, while MASSPR__may_carry_record asks about the object
// itself and denies the part. Code that starts from a part has to resolve it first. A reference
// set and the null tag resolve to nothing.
TEST(MassRecordStore, RecordCarriersResolveByClass) {
  mass_test::InBothRegimes([](Regime regime) {
    const tag_t child = NewRootPart("carrier_child");
    const tag_t assembly = NewRootPart("carrier_assembly");
    // One default placement yields one occurrence, which at(0) picks out.
    const tag_t occ = AddComponents(assembly, child, {{}}).at(0);
    const tag_t holder = Holder(child);
    const tag_t ref_set = OCC_create_ref_set(child, "MASS");
    EXPECT_EQ(MASSPR__record_carrier(child), holder);
    EXPECT_EQ(MASSPR__record_carrier(holder), holder);
    EXPECT_EQ(MASSPR__record_carrier(occ), occ);
    EXPECT_EQ(MASSPR__record_carrier(ref_set), NULL_TAG);
    EXPECT_EQ(MASSPR__record_carrier(NULL_TAG), NULL_TAG);
    EXPECT_TRUE(MASSPR__may_carry_record(holder));
    EXPECT_TRUE(MASSPR__may_carry_record(occ));
    EXPECT_FALSE(MASSPR__may_carry_record(child));
    EXPECT_FALSE(MASSPR__may_carry_record(ref_set));

    MASSPR_props_s set = Block();
    // The assembly was made last and is the work part, so the child's holder lies outside it and
    // the store has to be forced.
    ASSERT_TRUE(MASSPR_store_values(holder, &set, true));
    // The typed ask resolves a part to its holder only in the new regime; the legacy one asks the
    // object itself, which carries nothing.
    EXPECT_EQ(MASSPR_ask_cache_state(child, MASSPR_value_legacy),
              regime == Regime::New ? MASSPR_cached : MASSPR_no_cache);
    EXPECT_EQ(MASSPR_ask_cache_state(ref_set, MASSPR_value_computed), MASSPR_no_cache);
    // Unlike the cache state above, the version asked of a part is that of its holder's record in
    // both regimes. The regimes differ in the version that the store wrote.
    EXPECT_EQ(MASSPR_ask_version(child), regime == Regime::New ? MASSPR_version_typed : MASSPR_version_legacy);
    EXPECT_EQ(MASSPR_ask_version(ref_set), MASSPR_version_none);
  });
}

// Follows one holder through its whole life: read without a record, store, read back, a second
// creation, deletion, and deletion of what is already gone. The null tag comes last.
TEST(MassRecordStore, RecordsAreMadeReadAndDeletedInBothRegimes) {
  mass_test::InBothRegimes([](Regime) {
    const tag_t part = NewRootPart("lifecycle");
    const tag_t holder = Holder(part);
    MASSPR_props_s read;
    MASSPR_init_properties(MASSPR_asserted, &read);
    // These values are planted so that a failed read can be seen to wipe them: the type falls back
    // from asserted to legacy, the origin from 3 to -1 and the mass from 9.0 to 0.0. A caller that
    // reuses the structure after a failure has to set the value type again.
    read.value_type = MASSPR_value_asserted;
    read.mass_origin = 3;
    read.mass[0] = 9.0;
    EXPECT_EQ(MASSPR_ask_values(holder, &read), MASSPR_fail_no_record);
    EXPECT_EQ(read.value_type, MASSPR_value_legacy);
    EXPECT_EQ(read.cache_state, MASSPR_no_cache);
    EXPECT_EQ(read.mass_state, MASSPR_no_cache);
    EXPECT_EQ(read.mass_origin, -1);
    EXPECT_EQ(read.mass[0], 0.0);
    EXPECT_EQ(MASSPR_ask_cache_state(holder), MASSPR_no_cache);
    EXPECT_EQ(MASSPR_ask_version(part), MASSPR_version_none);

    MASSPR_props_s set = Block();
    // No force is needed, since the holder's part was just made and is the work part.
    ASSERT_TRUE(MASSPR_store_values(holder, &set, false));
    EXPECT_TRUE(MASSPR__has_record(holder));
    EXPECT_EQ(MASSPR_ask_cache_state(holder), MASSPR_cached);
    MASSPR_init_properties(MASSPR_no_cache, &read);
    // The comparisons below are exact because values go into the record and come out without a
    // unit conversion. They include the elements behind the plain components, cofm[3] after three
    // coordinates and mofi[6] after six inertia terms, which a copy loop that stops at 3 or 6
    // would lose.
    ASSERT_EQ(MASSPR_ask_values(holder, &read), MASSPR_fail_none);
    EXPECT_EQ(read.accuracy, 0.99);
    EXPECT_EQ(read.density, 7800.0);
    EXPECT_EQ(read.mass[0], 0.78);
    EXPECT_EQ(read.mass[1], 1e-8);
    EXPECT_EQ(read.cofm[1], 0.025);
    EXPECT_EQ(read.cofm[3], 1e-9);
    EXPECT_EQ(read.mofi[5], 3e-5);
    EXPECT_EQ(read.mofi[6], 1e-10);
    EXPECT_EQ(read.mofi_state, MASSPR_cached);

    MASSPR* made = nullptr;
    // Creation over an existing record reports a failure but still hands out that record, so a
    // caller may go on with the pointer in either case.
    EXPECT_EQ(MASSPR__create_record(holder, &made), MASSPR_fail_record_exists);
    EXPECT_EQ(made, WritableRecord(holder));
    // This record holds no limits, so deleting the properties removes it altogether; with a limit
    // it would stay and be marked out of date.
    EXPECT_EQ(MASSPR_delete_props(holder), MASSPR_fail_none);
    EXPECT_FALSE(MASSPR__has_record(holder));
    EXPECT_EQ(MASSPR__delete_record(holder), MASSPR_fail_none) << "no record is no failure";

    // The null tag is treated in two ways: creating and deleting a record throw the internal
    // error, while a store returns false, even a forced one.
    EXPECT_EQ(CodeOf([] { MASSPR__create_record(NULL_TAG, nullptr); }), ERROR_CODE_INTERNAL);
    EXPECT_EQ(CodeOf([] { MASSPR__delete_record(NULL_TAG); }), ERROR_CODE_INTERNAL);
    EXPECT_FALSE(MASSPR_store_values(NULL_TAG, &set, true));
  });
}

// In the new regime a record holds a slot for each value type beside the legacy set. A store fills
// its slot, and a quantity moves on into the legacy set when its origin names that slot. The test
// stores computed, asserted and user-defined values in turn and looks at the legacy set after
// each.
TEST(MassRecordStore, ValueTypeSlotsMirrorIntoTheLegacySetThroughTheirOrigins) {
  mass_test::InProcess(Regime::New, [] {
    const tag_t part = NewRootPart("slots");
    const tag_t holder = Holder(part);
    MASSPR_props_s computed = Block();
    computed.value_type = MASSPR_value_computed;
    // The store makes the record and fills the computed slot, yet the legacy read below still
    // reports no cache, because the origins of a new record name no slot.
    ASSERT_TRUE(MASSPR_store_values(holder, &computed, true));
    MASSPR_props_s legacy;
    MASSPR_init_properties(MASSPR_no_cache, &legacy);
    MASSPR_ask_values(holder, &legacy);
    EXPECT_EQ(legacy.cache_state, MASSPR_no_cache) << "no origin names the computed slot";
    EXPECT_EQ(legacy.mass[0], 0.0);

    // The asserted slot supplies the mass and the y of the centre.
    OM_set_int(WritableRecord(holder), MASSPR::m_massOriginAttId, MASSPR_value_asserted);
    // Origins of the centre are kept per coordinate, and element 1 is y. They have to be in place
    // before the asserted store, as it is that store which copies the named quantities into the
    // legacy set.
    OM_set_int_elem(WritableRecord(holder), MASSPR::m_gravityCenterOriginAttId, 1, MASSPR_value_asserted);
    MASSPR_props_s asserted = Block(MASSPR_asserted);
    asserted.value_type = MASSPR_value_asserted;
    asserted.mass[0] = 3.0;
    asserted.volume[0] = 5e-4;
    asserted.cofm[0] = 1.0;
    asserted.cofm[1] = 2.0;
    // Of the asserted values, mass 3.0 and the centre's y of 2.0 reach the legacy set. The volume
    // 5e-4 and the centre's x of 1.0 stay behind in the slot, and the legacy fields for them
    // remain 0.
    ASSERT_TRUE(MASSPR_store_values(holder, &asserted, true));
    const MASSPR* r = Record(holder);
    EXPECT_EQ(OM_ask_real_elem(r, MASSPR::massAttId, 0), 3.0);
    EXPECT_EQ(OM_ask_int(r, MASSPR::massstAttId), MASSPR_asserted);
    EXPECT_EQ(OM_ask_real_elem(r, MASSPR::volumeAttId, 0), 0.0) << "the volume has no origin";
    EXPECT_EQ(OM_ask_real_elem(r, MASSPR::cofmAttId, 0), 0.0);
    EXPECT_EQ(OM_ask_real_elem(r, MASSPR::cofmAttId, 1), 2.0);
    EXPECT_EQ(OM_ask_int(r, MASSPR::cofmstAttId), MASSPR_asserted);
    // The slots lie one after another in a single array with two mass numbers for each value type,
    // so the mass of type v stands at 2 * v. For the computed type, which is 0, that is element 0.
    EXPECT_EQ(OM_ask_real_elem(r, MASSPR::m_massAttId, 2 * MASSPR_value_computed), 0.78) << "the computed slot stays";

    // A slot that is no origin changes nothing of the legacy set.
    MASSPR_props_s user = Block(MASSPR_asserted);
    user.value_type = MASSPR_value_user_defined_1;
    user.mass[0] = 5.0;
    ASSERT_TRUE(MASSPR_store_values(holder, &user, true));
    EXPECT_EQ(OM_ask_real_elem(r, MASSPR::massAttId, 0), 3.0);
    EXPECT_EQ(OM_ask_int(r, MASSPR::massstAttId), MASSPR_asserted);

    MASSPR_props_s slot;
    MASSPR_init_properties(MASSPR_no_cache, &slot);
    slot.value_type = MASSPR_value_user_defined_1;
    // 42 is no origin that the record holds, so finding it again after the read proves that the
    // field was not touched.
    slot.mass_origin = 42;
    ASSERT_EQ(MASSPR_ask_values(holder, &slot), MASSPR_fail_none);
    EXPECT_EQ(slot.mass[0], 5.0);
    EXPECT_EQ(slot.cache_state, MASSPR_asserted);
    // A successful slot read keeps the requested value type, whereas a read that finds no record
    // resets it to legacy.
    EXPECT_EQ(slot.value_type, MASSPR_value_user_defined_1);
    EXPECT_EQ(slot.mass_origin, 42) << "a slot read leaves the origins as the caller set them";
    // The legacy read does fill in the origins. It has one cofm_origin for three stored
    // coordinates and reports that of x, so -1 there does not rule out an origin for y, which is
    // asserted here.
    MASSPR_ask_values(holder, &legacy);
    EXPECT_EQ(legacy.mass_origin, MASSPR_value_asserted);
    EXPECT_EQ(legacy.cofm_origin, -1) << "the origin of the centre's x";
    EXPECT_EQ(MASSPR_ask_cache_state(holder, MASSPR_value_user_defined_1), MASSPR_asserted);
  });
}

// Calls the legacy reader directly, first without a record and then on one whose fields are set by
// hand, so that no store can tidy the states beforehand.
TEST(MassRecordStore, LegacyReaderZeroesUnknownQuantitiesAndReadsOn) {
  mass_test::InProcess(Regime::Legacy, [] {
    const tag_t holder = Holder(NewRootPart("legacy_reader"));
    MASSPR_props_s read;
    // Starting from cached makes the reader's own reset visible: the state found afterwards has to
    // come from the read and not from the initialisation.
    MASSPR_init_properties(MASSPR_cached, &read);
    MASSPR__read_record_values(holder, &read);
    EXPECT_EQ(read.cache_state, MASSPR_no_cache);
    EXPECT_EQ(read.accuracy, -9999.999) << "no record: the accuracy reader's mark";

    MASSPR* r = nullptr;
    ASSERT_EQ(MASSPR__create_record(holder, &r), MASSPR_fail_none);
    OM_set_int(r, MASSPR::ststatAttId, MASSPR_cached);
    OM_set_real(r, MASSPR::accAttId, 0.9);
    OM_set_real_elem(r, MASSPR::areaAttId, 0, 5.0);
    // The area is stored as 5.0 but declared unknown, so it has to be read as 0.0. The quantities
    // set below keep the states a new record gives them and must still be read, which shows that
    // an unknown area does not end the read.
    OM_set_int(r, MASSPR::areastAttId, MASSPR_unknown);
    OM_set_real_elem(r, MASSPR::volumeAttId, 0, 2e-4);
    OM_set_real_elem(r, MASSPR::massAttId, 0, 1.5);
    OM_set_real_elem(r, MASSPR::cofmAttId, 2, 0.25);
    OM_set_real_elem(r, MASSPR::mofiAttId, 1, 0.125);
    MASSPR__read_record_values(holder, &read);
    EXPECT_EQ(read.cache_state, MASSPR_cached);
    EXPECT_EQ(read.area_state, MASSPR_unknown);
    EXPECT_EQ(read.area[0], 0.0);
    EXPECT_EQ(read.accuracy, 0.9);
    EXPECT_EQ(read.volume[0], 2e-4);
    EXPECT_EQ(read.mass[0], 1.5);
    EXPECT_EQ(read.cofm[2], 0.25);
    EXPECT_EQ(read.mofi[1], 0.125);
  });
}

// A store that is not forced is refused when the object belongs to another part than the work
// part. Two things lift this: the force argument, and, for an occurrence, an augmented data
// prototype that is the work part.
TEST(MassRecordStore, OutsideTheWorkPartOnlyForcedOrAugmentedStoresWrite) {
  mass_test::InBothRegimes([](Regime) {
    const tag_t child = NewRootPart("outside_child");
    const tag_t assembly = NewRootPart("outside_assembly");
    const tag_t occ = AddComponents(assembly, child, {{}}).at(0);
    // Making this part moves the work part away from both the child and the assembly, so the
    // child's holder and the occurrence are both outside it.
    const tag_t other = NewRootPart("outside_work");  // the work part now
    MASSPR_props_s set = Block();
    EXPECT_FALSE(MASSPR_store_values(Holder(child), &set, false));
    // A refused store must leave no empty record behind, since later questions would find that
    // record.
    EXPECT_FALSE(MASSPR__has_record(Holder(child)));
    EXPECT_FALSE(MASSPR_store_values(occ, &set, false));
    EXPECT_FALSE(MASSPR_store_values_maybe(Holder(child), &set, false));
    EXPECT_TRUE(MASSPR_store_values(Holder(child), &set, true));
    // The occurrence was refused a moment ago with the same arguments. With its augmented data
    // prototype set to the work part the same store succeeds without force.
    Kora::OCC_part_occurrence::SetAugmentedDataPrototype(occ, other);
    EXPECT_TRUE(MASSPR_store_values(occ, &set, false));
    EXPECT_EQ(MASSPR_ask_cache_state(occ), MASSPR_cached);
  });
}

TEST(MassRecordStore, StoreMaybeStoresOnlyWhatImproves) {
  // One row pairs what the record holds with what is offered to it. For a stored state of
  // MASSPR_no_cache no record is made and the stored accuracy goes unused.
  struct Case {
    MASSPR_cache_e stored;  // MASSPR_no_cache: no record
    double stored_accuracy;
    MASSPR_cache_e given;
    double accuracy;
    bool stores;
  };
  // Between two cached sets the accuracy must rise: 0.995 gives way to 0.999 but not to another
  // 0.995. An asserted set yields to an asserted one, even from 0.9 down to 0.5, and to neither a
  // cached nor an inherited one. Inherited and out-of-date sets yield to a cached one of lower
  // accuracy. Without a record a cached or inherited set is taken, but one without a cache is not,
  // and an out-of-date set does not replace a cached one.
  const Case cases[] = {
      {MASSPR_cached, 0.995, MASSPR_cached, 0.99, false},   {MASSPR_cached, 0.995, MASSPR_cached, 0.999, true},
      {MASSPR_cached, 0.995, MASSPR_cached, 0.995, false},  {MASSPR_asserted, 0.9, MASSPR_cached, 0.999, false},
      {MASSPR_asserted, 0.9, MASSPR_inherited, 0.9, false}, {MASSPR_asserted, 0.9, MASSPR_asserted, 0.5, true},
      {MASSPR_inherited, 0.9, MASSPR_cached, 0.5, true},    {MASSPR_out_of_date, 0.9, MASSPR_cached, 0.5, true},
      {MASSPR_no_cache, 0.0, MASSPR_cached, 0.5, true},     {MASSPR_no_cache, 0.0, MASSPR_inherited, 0.5, true},
      {MASSPR_no_cache, 0.0, MASSPR_no_cache, 0.5, false},  {MASSPR_cached, 0.9, MASSPR_out_of_date, 0.99, false},
  };
  mass_test::InBothRegimes([&](Regime) {
    int n = 0;
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << "case " << n);
      // The counter rises inside the name, after the trace message has taken it, so the trace
      // counts rows from 0 while the part names count from 1: row 3 uses maybe_4. The new part is
      // the work part, so the store below cannot be refused for lying outside it.
      const tag_t holder = Holder(NewRootPart(("maybe_" + std::to_string(++n)).c_str()));
      if (c.stored != MASSPR_no_cache) {
        MASSPR_props_s first = Block(c.stored, c.stored_accuracy);
        ASSERT_TRUE(MASSPR_store_values(holder, &first, true));
      }
      MASSPR_props_s set = Block(c.given, c.accuracy);
      // 2.5 differs from the mass Block() supplies, so reading it back tells whether the offered
      // set got into the record. The return value and the stored data are thus checked against
      // each other.
      set.mass[0] = 2.5;
      EXPECT_EQ(MASSPR_store_values_maybe(holder, &set, false), c.stores);
      MASSPR_props_s read;
      MASSPR_init_properties(MASSPR_no_cache, &read);
      MASSPR_ask_values(holder, &read);
      EXPECT_EQ(read.mass[0] == 2.5, c.stores);
    }
  });
}

// Compares two ways to write a state. MASSPR_set_cache_state changes the state of an existing set
// and clears values with it, while MASSPR_set_cache_state_only writes the state of one slot and
// needs no record beforehand.
TEST(MassRecordStore, CacheStatesAndTheStateOnlyWrite) {
  mass_test::InBothRegimes([](Regime regime) {
    const tag_t holder = Holder(NewRootPart("states"));
    MASSPR_props_s set = Block();
    ASSERT_TRUE(MASSPR_store_values(holder, &set, true));
    // The state handed back is the one before the change: cached, although out of date was just
    // written.
    EXPECT_EQ(MASSPR_set_cache_state(holder, MASSPR_out_of_date), MASSPR_cached);
    MASSPR_props_s read;
    MASSPR_init_properties(MASSPR_no_cache, &read);
    MASSPR_ask_values(holder, &read);
    EXPECT_EQ(read.cache_state, MASSPR_out_of_date);
    EXPECT_EQ(read.mass[0], 0.0) << "an out-of-date set keeps no mass";
    EXPECT_EQ(read.mass_state, MASSPR_out_of_date);
    // The legacy regime keeps the centre and inertia whose own states are no zero states.
    EXPECT_EQ(read.cofm[0], regime == Regime::New ? 0.0 : 0.05);
    EXPECT_EQ(read.mofi[3], regime == Regime::New ? 0.0 : 1e-5);

    const tag_t fresh = Holder(NewRootPart("state_only"));
    // The holder has no record yet, so the call makes one, of the typed version even in the legacy
    // regime. Here the result is the state just written, not the earlier one as with
    // MASSPR_set_cache_state.
    EXPECT_EQ(MASSPR_set_cache_state_only(fresh, MASSPR_value_computed, MASSPR_cached), MASSPR_cached);
    EXPECT_EQ(MASSPR_ask_version(fresh), MASSPR_version_typed);
    EXPECT_EQ(OM_ask_int_elem(Record(fresh), MASSPR::m_ststatAttId, 0), MASSPR_cached);
    // The state went into the slot, so a reader of the legacy set still finds no cache.
    EXPECT_EQ(OM_ask_int(Record(fresh), MASSPR::ststatAttId), MASSPR_no_cache);
    EXPECT_TRUE(MASSPR__set_version(fresh, MASSPR_version_legacy_ref_set));
    EXPECT_EQ(MASSPR_ask_version(fresh), MASSPR_version_legacy_ref_set);
    // A version can be written where a record exists; without one the call returns false.
    EXPECT_FALSE(MASSPR__set_version(Holder(NewRootPart("no_record")), MASSPR_version_typed));
  });
}

TEST(MassRecordStore, DeletingPropertiesKeepsARecordThatHoldsLimits) {
  mass_test::InBothRegimes([](Regime) {
    const tag_t part = NewRootPart("limits_kept");
    const tag_t holder = Holder(part);
    // The limit is given to the part but kept in the holder's record, the same one that the store
    // below fills. Removing that record together with the values would lose the limit of 12.0, so
    // the deletion marks it out of date instead.
    MASSPR_set_max_weight(part, 12.0);
    MASSPR_props_s set = Block();
    ASSERT_TRUE(MASSPR_store_values(holder, &set, true));
    EXPECT_EQ(MASSPR_delete_props(holder), MASSPR_fail_none);
    EXPECT_TRUE(MASSPR__has_record(holder));
    EXPECT_EQ(MASSPR_ask_cache_state(holder), MASSPR_out_of_date);
    EXPECT_EQ(MASSPR_ask_maximum_limit(part), 12.0);
    EXPECT_EQ(MASSPR_ask_maximum_limit(holder), 12.0) << "the holder carries the part's limits";
  });
}

TEST(MassRecordStore, AssertionsOnOccurrencesAreKeptInTheOccurrencesAxes) {
  mass_test::InBothRegimes([](Regime) {
    const tag_t child = NewRootPart("assert_child");
    const tag_t assembly = NewRootPart("assert_assembly");
    // The child turned a quarter about z and moved 100 mm along x.
    const tag_t occ = AddComponents(assembly, child, {{100, 0, 0, 90}}).at(0);
    MASSPR_props_s set = Block(MASSPR_asserted);
    set.units = MASSPR_units_gm;  // grams and millimetres, converted on the way in
    set.mass[0] = 780.0;
    set.cofm[0] = 100.0;
    set.cofm[1] = 50.0;
    set.cofm[2] = 0.0;
    // The centre is given as (100, 50, 0) mm in the assembly. Taking off the move of 100 leaves
    // (0, 50, 0), and turning back by 90 degrees gives (50, 0, 0), hence x = 0.05 m and y = 0 in
    // the occurrence's axes. The mass of 780 g becomes 0.78 kg. The turn goes through
    // floating-point arithmetic, so the checks allow a tolerance.
    MASSPR_place_assertions_on_objects(1, &occ, &set, true);
    MASSPR_props_s read;
    MASSPR_init_properties(MASSPR_no_cache, &read);
    ASSERT_EQ(MASSPR_ask_values(occ, &read), MASSPR_fail_none);
    EXPECT_EQ(read.cache_state, MASSPR_asserted);
    EXPECT_NEAR(read.mass[0], 0.78, 1e-12);
    EXPECT_NEAR(read.cofm[0], 0.05, 1e-12);
    EXPECT_NEAR(read.cofm[1], 0.0, 1e-12);

    // An inherited set does not replace an asserted one.
    MASSPR_props_s inherited = Block(MASSPR_inherited);
    inherited.mass[0] = 9.0;
    MASSPR_place_assertions_on_objects(1, &occ, &inherited, false, true);
    MASSPR_ask_values(occ, &read);
    EXPECT_NEAR(read.mass[0], 0.78, 1e-12);

    // A subset in collaborative design refuses the assertion; objects before it keep theirs.
    PART_set_subset_part(child, true);
    RTENV_set_cpd_active(true);
    // The order matters: the holder comes first and is written before the child raises the error.
    // The assertions are placed one by one and nothing is rolled back, so a caller that catches
    // the error has to expect a partly finished list.
    const tag_t objects[2] = {Holder(assembly), child};
    MASSPR_props_s second = Block(MASSPR_asserted);
    EXPECT_EQ(CodeOf([&] { MASSPR_place_assertions_on_objects(2, objects, &second, false, true); }),
              WEIGHT_ERR_SUBSET_DISABLED);
    EXPECT_EQ(MASSPR_ask_cache_state(Holder(assembly)), MASSPR_asserted);
    EXPECT_EQ(MASSPR_ask_cache_state(Holder(child)), MASSPR_no_cache);
    RTENV_set_cpd_active(false);
  });
}

// ---- Solids ------------------------------------------------------------------------------------

class MassSolidRecords : public solids_fixture::SolidsTest {
 protected:
  // A cached part record, so that a part change shows.
  void CacheThePart() {
    MASSPR_props_s set = Block();
    ASSERT_TRUE(MASSPR_store_values(PART_ask_part_attribute(part_), &set, true));
  }
  // The store is checked with EXPECT and not ASSERT, because ASSERT returns without a value and
  // does not compile in a function that returns a tag.
  tag_t BodyWithRecord(int kernel_body, int id) {
    const tag_t body = MakeSolids(kernel_body, id).body;
    MASSPR_props_s set = Block();
    EXPECT_TRUE(MASSPR_store_values(body, &set, true));
    return body;
  }
  // Returns a kernel body and not a tag; BodyWithRecord turns it into a solid of the part. The
  // partition scope is opened first and lives to the end, so the block and the sheet taken from
  // its first face are both made inside it.
  int MakeSheet() {
    Kora::Part::KernelPartitionScope scope(part_);
    const int block = MakeBlock();
    int sheet = 0;
    const int face = KernelFaces(block).at(0);
    EXPECT_EQ(QW_FACE_make_sheet_body(1, &face, &sheet), 0);
    return sheet;
  }
};

TEST_F(MassSolidRecords, AChangedSolidLosesItsRecordAndTellsItsPart) {
  mass_test::InProcess(Regime::Legacy, [&] {
    ReasonLog invalidated(MASSPR_REASON_CACHE_INVALIDATED);
    const tag_t body = BodyWithRecord(MakeBlock(), 1);
    // Cached after the body is made, so the out-of-date state found below comes from the change
    // alone.
    CacheThePart();
    MASSPR_solid_changed(body);
    EXPECT_FALSE(MASSPR__has_record(body));
    EXPECT_EQ(MASSPR_ask_cache_state_of_part(part_), MASSPR_out_of_date);
    EXPECT_EQ(invalidated.count(part_), 1);

    // A body outside the part's mass reference set is no change of the part.
    const tag_t outside = BodyWithRecord(MakeCylinder(), 2);
    // The set holds the block alone. Once it is named as the part's mass reference set, the
    // cylinder no longer counts towards the part, though a change still costs the cylinder its own
    // record.
    const tag_t ref_set = OCC_create_ref_set(part_, "MASS");
    OCC_add_to_reference_set(ref_set, body, false);
    MASSPR_set_ref_set_name_of_part(part_, "MASS");
    CacheThePart();
    // The first half has already logged a notice for the part, which would spoil the check for an
    // empty log.
    invalidated.clear();
    MASSPR_solid_changed(outside);
    EXPECT_FALSE(MASSPR__has_record(outside));
    EXPECT_EQ(MASSPR_ask_cache_state_of_part(part_), MASSPR_cached);
    EXPECT_TRUE(invalidated.tags().empty());
  });
}

// Sheets take two paths: a change deletes the sheet's record but leaves the part cached, while a
// suppression deletes the record and also notifies the part.
TEST_F(MassSolidRecords, SheetsAndSleepingBodies) {
  mass_test::InProcess(Regime::Legacy, [&] {
    ReasonLog invalidated(MASSPR_REASON_CACHE_INVALIDATED);
    const tag_t sheet = BodyWithRecord(MakeSheet(), 1);
    EXPECT_TRUE(ES_solid_is_a_sheet_body(sheet));
    const tag_t block = BodyWithRecord(MakeBlock(), 2);
    EXPECT_FALSE(ES_solid_is_a_sheet_body(block));
    CacheThePart();
    MASSPR_solid_changed(sheet);
    EXPECT_FALSE(MASSPR__has_record(sheet));
    EXPECT_EQ(MASSPR_ask_cache_state_of_part(part_), MASSPR_cached) << "a sheet has no mass of the part";
    EXPECT_TRUE(invalidated.tags().empty());

    // Suppressing a sheet of the reference set tells the part.
    MASSPR_props_s set = Block();
    MASSPR_store_values(sheet, &set, true);
    // The record had to be stored again because the change above removed it. The log was empty up
    // to here, so the single notice comes from the suppression.
    MASSPR_solid_suppressed(sheet);
    EXPECT_FALSE(MASSPR__has_record(sheet));
    EXPECT_EQ(invalidated.count(part_), 1);

    RM_set_sleep_state(block, true);
    MASSPR_solid_changed(block);
    EXPECT_TRUE(MASSPR__has_record(block)) << "a sleeping body is left alone";
  });
}

// A promotion at rest, or one that lost its home or its base, follows no change: its record stays.
TEST_F(MassSolidRecords, PromotionsOutOfTouchKeepTheirRecords) {
  mass_test::InProcess(Regime::Legacy, [&] {
    const tag_t component = PART_create("promotion_component", PART_UNITS_MM);
    const tag_t placed = ASSY_create_component(part_, component, "C", nullptr, "");
    const tag_t promotion = BodyWithRecord(MakeBlock(), 1);
    PROM_make_promotion(promotion, PART_ask_part_attribute(component));
    PROM_set_object_dormant(promotion, true);
    MASSPR_solid_changed(promotion);
    EXPECT_TRUE(MASSPR__has_record(promotion)) << "dormant";
    PROM_set_object_dormant(promotion, false);
    // Without the placed component the promotion has no home in the part. The record is still the
    // one stored at the start, since the dormant step kept it.
    ASSY_delete_component(placed);
    MASSPR_solid_changed(promotion);
    EXPECT_TRUE(MASSPR__has_record(promotion)) << "homeless";
    ASSY_create_component(part_, component, "C", nullptr, "");
    // The last step is the counterproof: awake and with its component back, the same promotion
    // does lose its record, so the two earlier steps kept it for the promotion's condition and not
    // because promotions are skipped altogether.
    MASSPR_solid_changed(promotion);
    EXPECT_FALSE(MASSPR__has_record(promotion)) << "at home and awake";
  });
}

// A body's limits are those its own record holds; it has no part to fall back to.
TEST_F(MassSolidRecords, DeletingTheValuesOfABodyKeepsOnlyARecordWithLimits) {
  mass_test::InBothRegimes([&](Regime) {
    const tag_t body = BodyWithRecord(MakeBlock(), 1);
    EXPECT_EQ(MASSPR_delete_props(body), MASSPR_fail_none);
    EXPECT_FALSE(MASSPR__has_record(body));

    const tag_t limited = BodyWithRecord(MakeCylinder(), 2);
    // The limit is written straight into the body's record, and it is the one difference from the
    // first body. That alone turns deletion of the record into marking it out of date.
    OM_set_real(WritableRecord(limited), MASSPR::maxmsAttId, 2.0);
    EXPECT_EQ(MASSPR_delete_props(limited), MASSPR_fail_none);
    EXPECT_TRUE(MASSPR__has_record(limited));
    EXPECT_EQ(MASSPR_ask_cache_state(limited), MASSPR_out_of_date);
  });
}

TEST_F(MassSolidRecords, AnExportFromAPromotionDropsTheExportedRecord) {
  mass_test::InProcess(Regime::Legacy, [&] {
    const tag_t base = BodyWithRecord(MakeBlock(), 1);
    const tag_t exported = BodyWithRecord(MakeCylinder(), 2);
    // The same exported body serves both calls. Its record survives the first and goes with the
    // second, so the outcome depends on whether the source is a promotion, not on the exported
    // body.
    MASSPR_solid_exported(base, exported);
    EXPECT_TRUE(MASSPR__has_record(exported)) << "the source is no promotion";
    const tag_t assembly = PART_create("export_assembly", PART_UNITS_MM);
    const tag_t promotion = PART_ask_part_attribute(assembly);
    PROM_make_promotion(promotion, base);
    MASSPR_solid_exported(promotion, exported);
    EXPECT_FALSE(MASSPR__has_record(exported));
  });
}

}  // namespace
