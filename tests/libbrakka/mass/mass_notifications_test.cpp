// Module initialisation and change notifications: the reasons and subscriptions of each regime,
// the host events followed, part changes in both regimes with their re-entry through the cache-state
// setters, occurrence, part reference and reference set changes.
#include <gtest/gtest.h>
#include <kora/attr.h>
#include <kora/callback.h>
#include <kora/confg.h>
#include <kora/error.h>
#include <kora/masspr_record.h>
#include <kora/occ_parts.h>
#include <kora/occ_shadow.h>
#include <kora/om.h>
#include <kora/part_state.h>
#include <kora/refset.h>
#include <kora/weight.h>
#include <mass/mass_internal.h>
#include <massprops.h>

#include <vector>

#include "mass_regime.h"
#include "mass_store_support.h"

namespace {

using Kora::MASSPR;
using mass_test::Regime;
using namespace mass_store_test;

// Reasons that get a callback in the new regime only. The quantity reason is not in the list
// because both regimes follow it.
const int kNewRegimeReasons[] = {PART_open_complete_reason,      OCC_suppress_comp_reason,
                                 OCC_unsuppress_comp_reason,     OCC_suppress_part_occ_reason,
                                 OCC_unsuppress_part_occ_reason, OCC_post_delete_comp_reason,
                                 PART_open_as_part_reason};

// A rolled-up attribute that refreshing a part's rolled-up attributes takes away (no rolled-up
// quantity is switched on, so nothing is written back).
const Kora::Attr::Desc kRolledUp("Rolled-Up Mass Properties", "QV_MassPropRollupMass", Kora::Attr::Number);
// Plants a marker: if the attribute is gone afterwards, the refresh of the rolled-up attributes
// has run on that part. The value 1.0 does not matter, only its presence.
void PlantRolledUp(tag_t part) {
  Kora::Attr::SetUserAttribute(Holder(part), kRolledUp, Kora::Attr::Attr::MakeNumber(1.0));
}
// The value read is thrown away; the result says only whether the attribute exists.
bool HasRolledUp(tag_t part) {
  Kora::Attr::Attr a;
  return Kora::Attr::GetUserAttribute(Holder(part), kRolledUp, &a);
}

// A part whose record is current for the new regime with its computed values cached.
void CacheComputed(tag_t part) {
  // Two stores are needed because the computed set and the record itself have separate states, and
  // a part change looks at both. As in other helpers, a failed ASSERT_TRUE leaves only this
  // function.
  MASSPR_props_s set = Block();
  set.value_type = MASSPR_value_computed;
  ASSERT_TRUE(MASSPR_store_values(Holder(part), &set, true));
  MASSPR_props_s legacy = Block();
  ASSERT_TRUE(MASSPR_store_values(Holder(part), &legacy, true));
}

TEST(MassNotifications, InitialisationRegistersOncePerProcessAndRegime) {
  mass_test::InBothRegimes([](Regime regime) {
    // Counts are taken before the initialisation and compared as differences, so callbacks
    // registered earlier do not disturb the test.
    const int quantity = CALLBACK_ask_function_count(OCC_set_occ_quantity_reason);
    std::vector<int> before;
    for (int r : kNewRegimeReasons) before.push_back(CALLBACK_ask_function_count(r));
    // Each call returns a number one higher than the last. With n here, the first module
    // initialisation uses n + 1, the second must use none, and the call below gets n + 2; a
    // repeated registration would make it n + 3.
    const int tables = WEIGHT_init_error_table();
    MASSPR_init_module();
    MASSPR_init_module();
    EXPECT_EQ(WEIGHT_init_error_table(), tables + 2) << "the table was registered once, by the first call";
    EXPECT_EQ(ERROR_decode(WEIGHT_ERR_SUBSET_DISABLED), "Weight operations on a subset are disabled");
    for (const char* reason : {MASSPR_REASON_CACHE_INVALIDATED, MASSPR_REASON_CACHE_UPDATED,
                               MASSPR_REASON_WEIGHT_LIMITS_SET, MASSPR_REASON_COMPONENT_GROUP_UPDATED}) {
      EXPECT_GE(CALLBACK_ask_reason_number(reason), 1) << reason;
    }
    // One more callback after two initialisations, in both regimes: the second call must not
    // subscribe again, or each event would be handled twice.
    EXPECT_EQ(CALLBACK_ask_function_count(OCC_set_occ_quantity_reason), quantity + 1);
    // In the legacy regime the counts of the listed reasons must not move at all.
    const int added = regime == Regime::New ? 1 : 0;
    for (size_t i = 0; i < before.size(); ++i) {
      EXPECT_EQ(CALLBACK_ask_function_count(kNewRegimeReasons[i]), before[i] + added) << i;
    }
  });
}

TEST(MassNotifications, AQuantityChangeOfAnOccurrenceUpdatesItsCache) {
  mass_test::InBothRegimes([](Regime) {
    MASSPR_init_module();
    ReasonLog updated(MASSPR_REASON_CACHE_UPDATED);
    const tag_t child = NewRootPart("quantity_child");
    const tag_t assembly = NewRootPart("quantity_assembly");
    const tag_t occ = AddComponents(assembly, child, {{}}).at(0);
    // Calls the subscribers by hand, without changing the occurrence, to show that the event alone
    // is not enough while no count has been set.
    CALLBACK_call_list(OCC_set_occ_quantity_reason, &occ);
    EXPECT_TRUE(updated.tags().empty()) << "no component count yet";
    // No list is called by hand this time; setting the quantity raises the event itself, and the
    // one update names the occurrence.
    OCC_set_occ_quantity(occ, 3);
    EXPECT_EQ(updated.tags(), std::vector<tag_t>{occ});
    // A shadow occurrence speaks for its real one.
    const tag_t shadow = OCC_ask_shadow_occurrence(OCC_create_shadow_part(assembly), occ);
    updated.clear();
    CALLBACK_call_list(OCC_set_occ_quantity_reason, &shadow);
    // The event was raised with the shadow's tag, but the update carries the tag of the real
    // occurrence.
    EXPECT_EQ(updated.tags(), std::vector<tag_t>{occ});
  });
}

TEST(MassNotifications, HostEventsOfTheNewRegime) {
  mass_test::InBothRegimes([](Regime regime) {
    MASSPR_init_module();
    // In the legacy regime the events below have no subscriber from this module, so each check
    // expects the state from before the event.
    const bool on = regime == Regime::New;
    ReasonLog updated(MASSPR_REASON_CACHE_UPDATED);
    ReasonLog invalidated(MASSPR_REASON_CACHE_INVALIDATED);
    const tag_t child = NewRootPart("events_child");
    const tag_t assembly = NewRootPart("events_assembly");
    const tag_t occ = AddComponents(assembly, child, {{}}).at(0);
    const tag_t root_occ = OCC_ask_root_part_occ(assembly);

    CALLBACK_call_list(PART_open_complete_reason, &assembly);
    // The event carries the part, whereas the update is reported for the part's root occurrence.
    EXPECT_EQ(updated.count(root_occ), on ? 1 : 0);

    // Suppressions refresh the rolled-up attributes of the part the occurrence lies in.
    PlantRolledUp(assembly);
    // Events with no data and events with a null tag both have to be ignored, which the marker
    // still being there confirms.
    CALLBACK_call_list(OCC_suppress_part_occ_reason, nullptr);
    const tag_t none = NULL_TAG;
    CALLBACK_call_list(OCC_unsuppress_part_occ_reason, &none);
    EXPECT_TRUE(HasRolledUp(assembly));
    CALLBACK_call_list(OCC_suppress_part_occ_reason, &occ);
    EXPECT_EQ(HasRolledUp(assembly), !on);
    // The suppression before has taken the marker away in the new regime, so it is planted again
    // for the next event.
    PlantRolledUp(assembly);
    // The two kinds of suppression event carry different tags: the part occurrence ones an
    // occurrence, the component ones a component. Both must lead to the same assembly.
    const tag_t component = OCC_ask_component_of_part_occ(occ);
    CALLBACK_call_list(OCC_unsuppress_comp_reason, &component);
    EXPECT_EQ(HasRolledUp(assembly), !on);

    // Objects opened as parts of their own refresh the parts that hold their occurrences.
    PlantRolledUp(assembly);
    Kora::OM::Set* objects = OM_create_tag_set();
    // The set holds the component that was opened; the refresh has to find its way from there to
    // the assembly, whose marker is checked.
    OM_insert_into_tag_set(objects, component);
    PART_open_as_part_data_s opened{assembly, child, objects};
    CALLBACK_call_list(PART_open_as_part_reason, &opened);
    EXPECT_EQ(HasRolledUp(assembly), !on);

    // A deleted component changes the root part.
    CacheComputed(assembly);
    // Drops whatever preparing the part has logged, so that the count below belongs to the
    // deletion alone.
    invalidated.clear();
    CALLBACK_call_list(OCC_post_delete_comp_reason, &assembly);
    // Asks for more than zero and not for an exact number, since one part change can notify more
    // than once through its re-entry.
    EXPECT_EQ(invalidated.count(assembly) > 0, on);
    EXPECT_EQ(MASSPR_ask_cache_state_of_part(assembly), on ? MASSPR_out_of_date : MASSPR_cached);

    // A configuration change: its part occurrences, or without configuration the context's part.
    invalidated.clear();
    CONFG_set_active_configuration(assembly, CONFG_create_configuration(assembly, "Heavy"));
    EXPECT_EQ(invalidated.count(child), on ? 1 : 0) << "the occurrence's part";
    // Nothing was ever stored on the occurrence, so the legacy regime still reports no cache; in
    // the new regime the change marks it out of date all the same.
    EXPECT_EQ(MASSPR_ask_cache_state(occ), on ? MASSPR_out_of_date : MASSPR_no_cache);
    // The deletion has left the part out of date, and a part that is not cached does not change
    // again, so its values are cached anew first.
    CacheComputed(assembly);
    invalidated.clear();
    CONFG_notify_context_change(assembly);
    EXPECT_EQ(invalidated.count(assembly) > 0, on);
  });
}

TEST(MassNotifications, APartChangeInTheNewRegimeReentersThroughTheSetters) {
  mass_test::InProcess(Regime::New, [] {
    ReasonLog invalidated(MASSPR_REASON_CACHE_INVALIDATED);
    const tag_t part = NewRootPart("changed_new");
    CacheComputed(part);
    PlantRolledUp(part);
    MASSPR_part_changed(part);
    // Both states have to go: the record's own here and the computed set's on the next line.
    EXPECT_EQ(MASSPR_ask_cache_state_of_part(part), MASSPR_out_of_date);
    EXPECT_EQ(MASSPR_ask_cache_state_of_part(part, MASSPR_value_computed), MASSPR_out_of_date);
    EXPECT_FALSE(HasRolledUp(part));
    // The setter's own part change runs the work once more before the outer call finishes it;
    // the innermost call finds nothing cached.
    EXPECT_EQ(invalidated.count(part), 2);
    invalidated.clear();
    // The same call on the same part again. Out-of-date values end the work at once, which is also
    // what stops the re-entry.
    MASSPR_part_changed(part);
    EXPECT_TRUE(invalidated.tags().empty()) << "nothing cached any more";

    // A record of version 1 follows the legacy path: only the record's state changes.
    const tag_t old = NewRootPart("changed_version_1");
    MASSPR_props_s legacy = Block();
    ASSERT_TRUE(MASSPR_store_values(Holder(old), &legacy, true));
    // Done after the store, so that the record stands at version 1 when the change arrives
    // although the regime is the new one.
    ASSERT_TRUE(MASSPR__set_version(old, MASSPR_version_legacy));
    MASSPR_part_changed(old);
    EXPECT_EQ(MASSPR_ask_cache_state_of_part(old), MASSPR_out_of_date);
    // No computed set was ever stored for this part, and the legacy path does not create a state
    // for it.
    EXPECT_EQ(MASSPR_ask_cache_state_of_part(old, MASSPR_value_computed), MASSPR_no_cache);
    // One notification against two above: this path changes the state without going through the
    // setter that raises a part change of its own.
    EXPECT_EQ(invalidated.count(old), 1);
  });
}

TEST(MassNotifications, PartsThatAreNotCachedDoNotChange) {
  mass_test::InBothRegimes([](Regime regime) {
    ReasonLog invalidated(MASSPR_REASON_CACHE_INVALIDATED);
    int n = 0;
    // The third state stands for a part on which nothing is stored at all, since the block below
    // is skipped for it.
    for (MASSPR_cache_e state : {MASSPR_asserted, MASSPR_out_of_date, MASSPR_no_cache}) {
      const tag_t part = NewRootPart(("unchanged_" + std::to_string(++n)).c_str());
      if (state != MASSPR_no_cache) {
        MASSPR_props_s set = Block(state);
        // In the new regime the first store fills the computed set and the second the record's
        // own; both must hold the state, because a part change looks at the computed values too.
        if (regime == Regime::New) set.value_type = MASSPR_value_computed;
        ASSERT_TRUE(MASSPR_store_values(Holder(part), &set, true));
        MASSPR_props_s legacy = Block(state);
        ASSERT_TRUE(MASSPR_store_values(Holder(part), &legacy, true));
      }
      MASSPR_part_changed(part);
      EXPECT_EQ(MASSPR_ask_cache_state_of_part(part), state);
    }
    // Checked once for the three parts together, and before the cached part below adds its own
    // entry.
    EXPECT_TRUE(invalidated.tags().empty());

    // The counterpart: the same call on a part that is cached does go through. Only the legacy
    // regime is checked here, as the new one has a test of its own.
    const tag_t cached = NewRootPart("changed_legacy_path");
    MASSPR_props_s set = Block();
    ASSERT_TRUE(MASSPR_store_values(Holder(cached), &set, true));
    if (regime == Regime::Legacy) {
      MASSPR_part_changed(cached);
      EXPECT_EQ(MASSPR_ask_cache_state_of_part(cached), MASSPR_out_of_date);
      EXPECT_EQ(invalidated.tags(), std::vector<tag_t>{cached});
    }
  });
}

TEST(MassNotifications, TheCacheStateSettersOfAPart) {
  mass_test::InBothRegimes([](Regime regime) {
    ReasonLog invalidated(MASSPR_REASON_CACHE_INVALIDATED);
    const tag_t part = NewRootPart("setters");
    MASSPR_props_s set = Block(MASSPR_asserted);
    ASSERT_TRUE(MASSPR_store_values(Holder(part), &set, true));
    // The setters return the state from before the call, so setting asserted on an asserted part
    // gives asserted, and the next call still returns asserted while it sets cached.
    EXPECT_EQ(MASSPR_set_cache_state_of_part(part, MASSPR_asserted), MASSPR_asserted);
    EXPECT_EQ(MASSPR_set_cache_state_of_part(part, MASSPR_cached), MASSPR_asserted);
    EXPECT_EQ(MASSPR_ask_cache_state_of_part(part), MASSPR_cached);
    EXPECT_TRUE(invalidated.tags().empty());
    if (regime == Regime::New) {
      MASSPR_props_s computed = Block();
      computed.value_type = MASSPR_value_computed;
      ASSERT_TRUE(MASSPR_store_values(Holder(part), &computed, true));
      // Cached on cached: the returned state equals the new one, and no part change may follow.
      EXPECT_EQ(MASSPR_set_cache_state_of_part(part, MASSPR_value_computed, MASSPR_cached), MASSPR_cached);
      EXPECT_TRUE(invalidated.tags().empty()) << "the state in place changes nothing";
      // With the computed values cached, the record going out of date is a part change.
      EXPECT_EQ(MASSPR_set_cache_state_of_part(part, MASSPR_out_of_date), MASSPR_cached);
      // One notification where MASSPR_part_changed gives two: the change starts at the setter
      // here, so there is no outer call to add its own.
      EXPECT_EQ(invalidated.count(part), 1);
      // The call named the record's state only; the computed set has followed through the part
      // change.
      EXPECT_EQ(MASSPR_ask_cache_state_of_part(part, MASSPR_value_computed), MASSPR_out_of_date);
    } else {
      // The legacy regime has one set: the typed setter works on it, and a cached part going out of
      // date raises no part change.
      EXPECT_EQ(MASSPR_set_cache_state_of_part(part, MASSPR_value_computed, MASSPR_out_of_date), MASSPR_cached);
      // The typed call went to the one legacy set, so the state asked without a type has changed.
      EXPECT_EQ(MASSPR_ask_cache_state_of_part(part), MASSPR_out_of_date);
      EXPECT_TRUE(invalidated.tags().empty());
    }
  });
}

TEST(MassNotifications, OccurrenceChanges) {
  mass_test::InBothRegimes([](Regime regime) {
    ReasonLog invalidated(MASSPR_REASON_CACHE_INVALIDATED);
    const tag_t child = NewRootPart("occ_changed_child");
    const tag_t assembly = NewRootPart("occ_changed_assembly");
    const tag_t occ = AddComponents(assembly, child, {{}}).at(0);
    MASSPR_props_s set = Block();
    ASSERT_TRUE(MASSPR_store_values(occ, &set, true));
    if (regime == Regime::New) {
      // Confirms that the computed state of the occurrence is cached before the change, so that
      // out of date below can be put down to the change itself.
      ASSERT_EQ(MASSPR_set_cache_state_only(occ, MASSPR_value_computed, MASSPR_cached), MASSPR_cached);
    }
    const tag_t shadow = OCC_ask_shadow_occurrence(OCC_create_shadow_part(assembly), occ);
    // Unlike the quantity event, this call does not pass from the shadow to its real occurrence.
    // It comes first, while the values are still cached and a wrong change would be visible.
    MASSPR_part_occ_changed(shadow);
    EXPECT_EQ(MASSPR_ask_cache_state(occ), MASSPR_cached) << "a shadow occurrence changes nothing";
    EXPECT_TRUE(invalidated.tags().empty());
    MASSPR_part_occ_changed(occ);
    EXPECT_EQ(MASSPR_ask_cache_state(occ), MASSPR_out_of_date);
    if (regime == Regime::New) {
      EXPECT_EQ(MASSPR_ask_cache_state(occ, MASSPR_value_computed), MASSPR_out_of_date);
    }
    // The notification names the part the occurrence refers to and not the occurrence, and there
    // is exactly one in either regime.
    EXPECT_EQ(invalidated.tags(), std::vector<tag_t>{child});
  });
}

TEST(MassNotifications, PartReferenceAndReferenceSetChanges) {
  mass_test::InProcess(Regime::Legacy, [] {
    ReasonLog invalidated(MASSPR_REASON_CACHE_INVALIDATED);
    const tag_t part = NewRootPart("refs");
    const tag_t holder = Holder(part);
    // The holder has no record yet, so there is nothing to remove and nothing to announce.
    MASSPR_part_ref_changed(holder);
    EXPECT_TRUE(invalidated.tags().empty()) << "a carrier without record";
    MASSPR_props_s set = Block();
    ASSERT_TRUE(MASSPR_store_values(holder, &set, true));
    MASSPR_part_ref_changed(holder);
    EXPECT_FALSE(MASSPR__has_record(holder)) << "its record goes";
    // Removing the record is silent here because the notifications go to occurrences that refer to
    // the part, and this one has none.
    EXPECT_TRUE(invalidated.tags().empty()) << "no occurrence refers to it";

    const tag_t named = OCC_create_ref_set(part, "MASS");
    const tag_t other = OCC_create_ref_set(part, "OTHER");
    // Ties the settings of the part to one of the two reference sets; a change counts only if it
    // is in the set with this name.
    MASSPR_set_ref_set_name_of_part(part, "MASS");
    // The reference change above has deleted the record, so the values have to be stored again
    // before there is a cached state to lose.
    ASSERT_TRUE(MASSPR_store_values(holder, &set, true));
    // The unrelated set goes first, while the part is still cached; after the named one, an
    // unwanted change could no longer be seen.
    MASSPR_ref_set_changed(other);
    EXPECT_EQ(MASSPR_ask_cache_state_of_part(part), MASSPR_cached) << "a set the settings do not name";
    MASSPR_ref_set_changed(named);
    EXPECT_EQ(MASSPR_ask_cache_state_of_part(part), MASSPR_out_of_date);
    // The log has not been cleared since the start, so a single entry also confirms that none of
    // the earlier calls notified.
    EXPECT_EQ(invalidated.tags(), std::vector<tag_t>{part});
  });
}

}  // namespace
