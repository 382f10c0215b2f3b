// Stored mass properties read without calculating: parts without or with stale records, asserted
// roots, components outside the component set, quantities, several occurrences at once, the
// record an occurrence takes its values from, the texts of reasons, the exceptions a calculation
// would meet, and reads that leave every record as it was.
#include <gtest/gtest.h>
#include <kora/assy.h>
#include <kora/cset.h>
#include <kora/masspr_record.h>
#include <kora/occ.h>
#include <kora/occ_parts.h>
#include <kora/part_attribute.h>
#include <kora/rm_records.h>
#include <mass/mass_internal.h>
#include <massprops.h>

#include <vector>

#include "mass_establish_support.h"
#include "mass_regime.h"

namespace {

using namespace mass_est_test;
using mass_test::Regime;

struct Assembly {
  explicit Assembly(const char* name, int copies = 1) {
    child = NewPart(std::string(name) + "_child");
    body = KernelBlock(child, 0.1, 0.1, 0.1);
    SetDensity(body, 4, 1000.0);
    solid = Solid(child, body);
    part = NewPart(std::string(name) + "_assembly");
    for (int i = 0; i < copies; ++i) {
      // Row-major placement with the x translation as the fourth entry, so the copies stand at 0,
      // 200, 400 and so on. The offset keeps their centres apart, which makes the summed centre
      // and inertia depend on the placements.
      const double place[16] = {1, 0, 0, 200.0 * i, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
      ASSY_create_component(part, child, ("C" + std::to_string(i)).c_str(), place, "");
    }
    // Asked after the loop, so the list holds the occurrences of every copy just created; tests
    // index into it by copy number.
    occs = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(part));
  }
  tag_t child, solid, part;
  int body;
  std::vector<tag_t> occs;
};

// Both ways of reading a part must report failure through the return value, the state and the
// reason together.
TEST(MassStored, APartWithoutRecordReadsAsNoCache) {
  mass_test::InBothRegimes([](Regime) {
    StartKernel();
    const tag_t part = NewPart("unrecorded");
    MASSPR_props_s set = EmptySet();
    // A leftover mass, so that the zero expected below proves the read clears the caller's set
    // even when it finds nothing.
    set.mass[0] = 3.0;
    Exceptions exceptions;
    EXPECT_FALSE(MASSPR_get_props_of_part(part, &set, exceptions.get()));
    EXPECT_EQ(set.cache_state, MASSPR_no_cache);
    EXPECT_EQ(set.mass[0], 0.0);
    EXPECT_TRUE(exceptions.Has(MASSPR_exception_no_cache, true));
    // Starts at a reason other than the expected one, so a read that leaves it unwritten is
    // noticed.
    MASSPR_exception_reason_e reason = MASSPR_exception_asserted;
    EXPECT_FALSE(MASSPR_get_props_of_part_simple(part, &set, &reason, true));
    EXPECT_EQ(reason, MASSPR_exception_no_cache);
  });
}

// Values are established first and then marked stale, so the record does hold a mass. The zero
// expected from the read shows that stale values are withheld, not passed on with a warning.
TEST(MassStored, AStaleRecordReadsAsOutOfDate) {
  mass_test::InBothRegimes([](Regime) {
    StartKernel();
    Assembly a("stale");
    EstablishPart(a.child, 0.99, false);
    // The state is kept per value type, so the type must be the one the running regime reads;
    // marking another type would leave the record current.
    MASSPR_set_cache_state(PART_ask_part_attribute(a.child), RegimeValueType(), MASSPR_out_of_date);
    MASSPR_props_s set = EmptySet();
    MASSPR_exception_reason_e reason = MASSPR_exception_none;
    EXPECT_FALSE(MASSPR_get_props_of_part_simple(a.child, &set, &reason, true));
    EXPECT_EQ(reason, MASSPR_exception_out_of_date);
    EXPECT_EQ(set.cache_state, MASSPR_out_of_date);
    EXPECT_EQ(set.mass[0], 0.0);
    Kora::UString text("keep");
    // The return value follows the flag passed in, here true, although the reason describes a
    // failed read. The text must be replaced, hence the recognisable "keep" beforehand.
    EXPECT_TRUE(MASSPR_present_value(&set, true, reason, &set.mass[0], &text));
    EXPECT_EQ(text.str(), "out of date");
  });
}

// Two 1 kg children would sum to 2 kg. The asserted 7 kg can therefore come from nowhere but the
// root's own values.
TEST(MassStored, AnAssertedRootIsReadWithoutItsChildren) {
  mass_test::InBothRegimes([](Regime) {
    StartKernel();
    Assembly a("asserted_root", 2);
    EstablishPart(a.part, 0.99, true);
    MASSPR_props_s given = EmptySet();
    MASSPR_init_properties(MASSPR_asserted, &given);
    given.value_type = RegimeValueType();
    given.mass[0] = 7.0;
    ASSERT_TRUE(MASSPR_store_part_values(a.part, &given, true));
    MASSPR_props_s set = EmptySet();
    MASSPR_exception_reason_e reason = MASSPR_exception_none;
    EXPECT_TRUE(MASSPR_get_props_of_part_simple(a.part, &set, &reason, true));
    // The read succeeds and still gives a reason: asserted qualifies the values and does not
    // reject them.
    EXPECT_EQ(reason, MASSPR_exception_asserted);
    EXPECT_EQ(set.mass[0], 7.0);
  });
}

// Compares the stored read with what the establishing run returned, then narrows the component set
// and finally reads the occurrences as a group.
TEST(MassStored, AnAssemblyReadsTheSumOfItsComponentsStoredValues) {
  mass_test::InBothRegimes([](Regime) {
    StartKernel();
    Assembly a("read_sum", 3);
    const MASSPR_props_s established = EstablishPart(a.part, 0.99, true);
    MASSPR_props_s set = EmptySet();
    Exceptions exceptions;
    EXPECT_TRUE(MASSPR_get_props_of_part(a.part, &set, exceptions.get()));
    EXPECT_NEAR(set.mass[0], 3.0, 1e-9);
    EXPECT_NEAR(set.cofm[0], established.cofm[0], 1e-12);
    EXPECT_NEAR(set.mofi[2], established.mofi[2], 1e-12);

    // Outside the component set: single reason 14 with the caller's flag and a zero set.
    const tag_t named = CSET_create(a.part, "FIRST");
    // The first occurrence's component is the sole member added, which leaves the second
    // occurrence outside the set.
    CSET_add_member(named, OCC_ask_component_of_part_occ(a.occs[0]));
    MASSPR_set_cset_name_of_part(a.part, Kora::UString("FIRST"));
    MASSPR_exception_reason_e reason = MASSPR_exception_none;
    set = EmptySet();
    MASSPR_get_props_of_po_simple(a.occs[1], a.part, &set, &reason);
    EXPECT_EQ(reason, MASSPR_exception_not_in_cset);
    EXPECT_EQ(set.mass[0], 0.0);
    // An excluded occurrence contributes a valid zero, cached at full accuracy, so it differs from
    // the no-cache state of a part without values.
    EXPECT_EQ(set.cache_state, MASSPR_cached);
    EXPECT_EQ(set.accuracy, 1.0);

    // Several occurrences at once, each without recursion.
    MASSPR_set_cset_name_of_part(a.part, Kora::UString("AllComponents"));
    set = EmptySet();
    reason = MASSPR_exception_none;
    // The three single readings of 1 kg must add up to the same 3 kg as the read of the whole
    // assembly.
    EXPECT_TRUE(MASSPR_get_props_of_pos_simple(a.occs.data(), 3, &set, &reason));
    EXPECT_NEAR(set.mass[0], 3.0, 1e-9);
  });
}

// Quantity scales the extensive values and leaves the position alone: with 3 pieces, mass, volume,
// area and the six inertia values triple while the centre stays put.
TEST(MassStored, AnOccurrencesQuantityMultipliesItsMass) {
  mass_test::InProcess(Regime::New, [] {
    StartKernel();
    Assembly a("quantity");
    EstablishPart(a.part, 0.99, true);
    // The baseline must be read before the quantity changes, since the later checks are ratios to
    // it.
    MASSPR_props_s one = EmptySet();
    MASSPR_get_props_of_po(a.occs[0], a.part, &one, nullptr, true);
    OCC_set_occ_quantity(a.occs[0], 3);
    MASSPR_props_s three = EmptySet();
    MASSPR_get_props_of_po(a.occs[0], a.part, &three, nullptr, true);
    EXPECT_NEAR(three.mass[0], 3 * one.mass[0], 1e-12);
    EXPECT_NEAR(three.volume[0], 3 * one.volume[0], 1e-15);
    EXPECT_NEAR(three.area[0], 3 * one.area[0], 1e-12);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(three.cofm[k], one.cofm[k], 1e-12);
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(three.mofi[k], 3 * one.mofi[k], 1e-12);
    // Quantity zero is the edge where a centre recomputed as first moment over mass would divide
    // by zero; the stored centre has to come through.
    OCC_set_occ_quantity(a.occs[0], 0);
    MASSPR_props_s none = EmptySet();
    MASSPR_get_props_of_po(a.occs[0], a.part, &none, nullptr, true);
    EXPECT_EQ(none.mass[0], 0.0);
    EXPECT_NEAR(none.cofm[0], one.cofm[0], 1e-12) << "the centre stays";
  });
}

// The flag decides whether the value is handed out, and the reason decides the text. The two are
// independent, so each combination below checks both outputs.
TEST(MassStored, ReasonsTurnIntoTheirTexts) {
  MASSPR_props_s set;
  MASSPR_init_properties(MASSPR_cached, &set);
  set.mass[0] = 2.5;
  double value = -1.0;
  Kora::UString text("before");
  EXPECT_TRUE(MASSPR_present_value(&set, true, MASSPR_exception_over_weight, &value, &text));
  EXPECT_EQ(value, 2.5);
  EXPECT_EQ(text.str(), "over weight");
  EXPECT_TRUE(MASSPR_present_value(&set, true, MASSPR_exception_named_cset, &value, &text));
  EXPECT_EQ(text.str(), "over weight") << "reason 17 leaves the text";
  // Reset to a marker, because the earlier calls left 2.5 here and an unwanted write of the same
  // number would go unseen.
  value = -1.0;
  EXPECT_FALSE(MASSPR_present_value(&set, false, MASSPR_exception_less_accurate, &value, &text));
  EXPECT_EQ(value, -1.0);
  EXPECT_EQ(text.str(), "unreliable");
  MASSPR_present_value(&set, false, MASSPR_exception_ref_set_mismatch, &value, &text);
  EXPECT_EQ(text.str(), "Unreliable value(reference set mismatch)");
  MASSPR_present_value(&set, false, MASSPR_exception_reference_only, &value, &text);
  EXPECT_EQ(text.str(), "Component is Reference-Only");
}

// A legacy occurrence whose part attribute holds better values than its own record takes them
// from the attribute, and the read leaves the occurrence's own record in place.
TEST(MassStored, ReadsLeaveTheOccurrencesOwnRecord) {
  mass_test::InProcess(Regime::Legacy, [] {
    StartKernel();
    Assembly a("kept_record");
    EstablishPart(a.part, 0.999, true);
    // The occurrence's own record differs in both accuracy and mass: 0.9 and 0.5 kg, against the
    // attribute's values established at 0.999 and 1 kg. The mass read back tells which source was
    // chosen.
    MASSPR_props_s own = EmptySet();
    MASSPR_init_properties(MASSPR_cached, &own);
    own.accuracy = 0.9;
    own.mass[0] = 0.5;
    ASSERT_TRUE(MASSPR_store_values(a.occs[0], &own, true));
    MASSPR_props_s set = EmptySet();
    Exceptions exceptions;
    EXPECT_TRUE(MASSPR_get_props_of_po(a.occs[0], a.part, &set, exceptions.get(), true));
    EXPECT_NEAR(set.mass[0], 1.0, 1e-9) << "the attribute's more accurate values";
    EXPECT_TRUE(MASSPR__has_record(a.occs[0])) << "a read deletes nothing";
    EXPECT_EQ(MASSPR_ask_cache_state(a.occs[0]), MASSPR_cached);
  });
}

// The augmented pass of the legacy choice decides by its own marks: an augmented-data part without
// values gives the asserted placeholder, whatever the first pass chose for the occurrence.
TEST(MassStored, TheAugmentedPassStartsWithFreshMarks) {
  mass_test::InProcess(Regime::Legacy, [] {
    StartKernel();
    Assembly a("augmented");
    EstablishPart(a.part, 0.99, true);
    const tag_t extra = NewPart("augmented_data");
    Kora::OCC_part_occurrence::SetAugmentedDataPrototype(a.occs[0], extra);
    PART_ask_part_attribute(extra);  // an attribute holder without values
    MASSPR_props_s own = EmptySet();
    MASSPR_props_s augmented = EmptySet();
    // One call fills both sets, the occurrence's own and that of its augmented data, so a mark
    // left from the first choice could influence the second.
    MASSPR__read_occurrence_sets(a.occs[0], &own, &augmented);
    EXPECT_EQ(own.cache_state, MASSPR_cached) << "taken from the part attribute";
    EXPECT_EQ(augmented.cache_state, MASSPR_asserted);
  });
}

TEST(MassStored, NewRegimeOccurrencesTakeTheirPartsValues) {
  mass_test::InProcess(Regime::New, [] {
    StartKernel();
    Assembly a("new_choice");
    // The occurrence says cached, but its part holds nothing: an empty set.
    MASSPR_set_cache_state_only(a.occs[0], MASSPR_value_computed, MASSPR_cached);
    MASSPR_props_s own = EmptySet();
    MASSPR_props_s augmented = EmptySet();
    MASSPR__read_occurrence_sets(a.occs[0], &own, &augmented);
    EXPECT_EQ(own.cache_state, MASSPR_no_cache);
    EstablishPart(a.part, 0.99, true);
    // Cleared again so that the cached state expected next cannot be left over from an earlier
    // read.
    own = EmptySet();
    MASSPR__read_occurrence_sets(a.occs[0], &own, &augmented);
    EXPECT_EQ(own.cache_state, MASSPR_cached);
    EXPECT_NEAR(own.mass[0], 1.0, 1e-9);
  });
}

// The query walks the assembly without storing anything. One occurrence is excluded from spatial
// search, which gives it an exception to find, and the child must still have no cache afterwards.
TEST(MassStored, CalculationExceptionsListWhatACalculationWouldMeet) {
  mass_test::InBothRegimes([](Regime) {
    StartKernel();
    Assembly a("calc_exceptions", 2);
    OCC_set_excluded_from_spatial_search(a.occs[1], true);
    MASSPR_props_s set = EmptySet();
    Exceptions exceptions;
    MASSPR_get_calculate_exceptions_of_part(a.part, NULL_TAG, &set, exceptions.get(), true);
    EXPECT_TRUE(exceptions.Has(MASSPR_exception_excluded_spatial, false));
    EXPECT_EQ(exceptions.Count(MASSPR_exception_part_not_loaded), 0);
    EXPECT_EQ(MASSPR_ask_cache_state_of_part(a.child, RegimeValueType()), MASSPR_no_cache) << "nothing calculated";
  });
}

}  // namespace
