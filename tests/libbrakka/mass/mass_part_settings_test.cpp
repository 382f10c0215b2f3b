// Part mass settings: the defaults of a part without record, weight limits with their fallbacks and
// the limit of a part spread to its occurrences, the component set and its "QV_ComponentGroup"
// mirror, the reference set and the part changes it causes, update on save, and copying values and
// limits onto another carrier.
#include <gtest/gtest.h>
#include <kora/attr.h>
#include <kora/cset.h>
#include <kora/error.h>
#include <kora/masspr_record.h>
#include <kora/occ_parts.h>
#include <kora/part_load.h>
#include <kora/part_state.h>
#include <kora/part_structure.h>
#include <kora/pman.h>
#include <kora/prom.h>
#include <kora/refset.h>
#include <kora/sm.h>
#include <kora/weight.h>
#include <mass/mass_internal.h>
#include <massprops.h>

#include <functional>
#include <string>
#include <utility>

#include "mass_regime.h"
#include "mass_store_support.h"

namespace {

using Kora::MASSPR;
using mass_test::Regime;
using namespace mass_store_test;

// Runs the call and turns its outcome into a number: the code of a Kora exception, or 0 when
// nothing is thrown. An exception of another type is not caught here and goes on to the caller.
int CodeOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const Kora::Error::Exception& e) {
    return e.askCode();
  }
  return 0;
}

// Takes over the text: it is copied first and then released with SM_free, so the caller's pointer
// must not be used or freed again. A null pointer becomes "<null>", which keeps it apart from an
// empty name.
std::string Taken(char* text) {
  std::string out = text == nullptr ? "<null>" : text;
  SM_free(text);
  return out;
}

std::string ComponentGroupAttribute(tag_t part) {
  Kora::Attr::Attr a;
  if (!Kora::Attr::GetUserAttribute(Holder(part), {"QV_ComponentGroup", Kora::Attr::String}, &a)) return "<none>";
  return a.GetString().str();
}

// The queries come first and the record check after them, because the point is that asking leaves
// the part as it was. A setter placed before that check would break it.
TEST(MassPartSettings, APartWithoutRecordAnswersTheDefaults) {
  mass_test::InBothRegimes([](Regime) {
    const tag_t part = NewRootPart("settings_defaults");
    EXPECT_EQ(MASSPR_ask_cset_name_of_part(part).str(), "AllComponents");
    char* name = nullptr;
    // The same pointer is used for each query with an output argument, so every text has to go
    // through Taken before the next query overwrites the pointer.
    MASSPR_ask_cset_name_of_part(part, &name);
    EXPECT_EQ(Taken(name), "AllComponents");
    EXPECT_EQ(MASSPR_ask_ref_set_name_of_part(part).str(), "");
    MASSPR_ask_ref_set_name_of_part(part, &name);
    EXPECT_EQ(Taken(name), "");
    bool whole = false;
    EXPECT_EQ(MASSPR_ask_ref_set_of_part(part, &whole), NULL_TAG);
    EXPECT_TRUE(whole);
    EXPECT_EQ(MASSPR_ask_maximum_limit(part), -1.0);
    EXPECT_EQ(MASSPR_ask_minimum_limit(part), -1.0);
    // Starts at a value that is neither a default nor a limit: the 0.0 read afterwards proves that
    // the query writes its output even when it returns 0 for "no limit".
    double value = 7.0;
    EXPECT_EQ(MASSPR_ask_max_wt_lim_attr(part, &value), 0);
    EXPECT_EQ(value, 0.0);
    EXPECT_FALSE(MASSPR__has_record(Holder(part))) << "asking made no record";
    // A tag that is no part has no part attribute.
    EXPECT_EQ(MASSPR_ask_cset_name_of_part(NULL_TAG).str(), "");
    // For a null tag the two forms differ: the one returning a string gives an empty name, this
    // one still hands out the default name.
    MASSPR_ask_cset_name_of_part(NULL_TAG, &name);
    EXPECT_EQ(Taken(name), "AllComponents");
  });
}

TEST(MassPartSettings, LimitsFallBackFromOccurrencesToTheirPart) {
  mass_test::InBothRegimes([](Regime) {
    // The log has to exist before the first limit is set, since the counts below include the
    // announcements of both setters.
    ReasonLog limits(MASSPR_REASON_WEIGHT_LIMITS_SET);
    const tag_t child = NewRootPart("limits_child");
    const tag_t assembly = NewRootPart("limits_assembly");
    // Two placements of the same child, so that the limit has to reach more than one occurrence.
    const std::vector<tag_t> occs = AddComponents(assembly, child, {{}, {50, 0, 0}});
    MASSPR_set_max_weight(child, 20.0);
    MASSPR_set_min_weight(child, 2.0);
    EXPECT_EQ(MASSPR_ask_maximum_limit(child), 20.0);
    // Reads the stored field itself. The query above could also answer through a fallback, so it
    // would not prove that the value was written.
    EXPECT_EQ(OM_ask_real(Record(Holder(child)), MASSPR::maxmsAttId), 20.0);
    // Every occurrence of the part has it too, and was announced once.
    const std::vector<tag_t> all = OCC_ask_part_occs_of_occ_part(child);
    ASSERT_GE(all.size(), 2u);
    for (tag_t occ : all) {
      EXPECT_EQ(OM_ask_real(Record(occ), MASSPR::maxmsAttId), 20.0);
      EXPECT_EQ(limits.count(occ), 2) << "the maximum, then the minimum";
    }
    double value = 0;
    EXPECT_EQ(MASSPR_ask_max_wt_lim_attr(child, &value), 1);
    EXPECT_EQ(value, 20.0);
    EXPECT_EQ(MASSPR_ask_min_wt_lim_attr(occs[0], &value), 1);
    EXPECT_EQ(value, 2.0);

    // An occurrence's own limit hides the one spread from the part: occs[0] answers 12 while the
    // part still has 20. Storing -1 on occs[1] takes its own limit away, and the query then
    // answers the part's 20.
    MASSPR_set_max_weight(occs[0], 12.0);
    EXPECT_EQ(MASSPR_ask_maximum_limit(occs[0]), 12.0);
    MASSPR_set_max_weight(occs[1], -1.0);
    EXPECT_EQ(MASSPR_ask_maximum_limit(occs[1]), 20.0) << "its own is none: the part's";
    // Zero and negative values both count as no maximum and are answered as -1, not as the number
    // stored.
    for (double stored : {0.0, -3.5}) {
      MASSPR_set_max_weight(child, stored);
      EXPECT_EQ(MASSPR_ask_maximum_limit(child), -1.0) << stored;
    }
    // The loop above left the child without a maximum, so it is put back before the mass tests
    // below, which need the range from 2 to 20.
    MASSPR_set_max_weight(child, 20.0);
    // Over the maximum 20 and under the minimum 2, each beyond the tolerance only.
    const auto beyond = [child](double mass) {
      bool over = false, under = false;
      MASSPR__test_limits(child, mass, &over, &under);
      return std::pair{over, under};
    };
    EXPECT_EQ(beyond(20.5), std::pair(true, false));
    // The sum is really larger than 20 in double precision, so the negative answer comes from the
    // tolerance and not from rounding.
    EXPECT_EQ(beyond(20.0 + 1e-11), std::pair(false, false));
    EXPECT_EQ(beyond(1.5), std::pair(false, true));
    EXPECT_EQ(beyond(2.0), std::pair(false, false));
    MASSPR_set_min_weight(child, -1.0);
    EXPECT_EQ(beyond(0.0), std::pair(false, false)) << "no minimum";

    // A subset in collaborative design keeps its limits.
    PART_set_subset_part(child, true);
    // The refusal is checked with the part marked as a subset and this mode switched on. The limit
    // read afterwards is still 20, so the refused call stored nothing.
    RTENV_set_cpd_active(true);
    EXPECT_EQ(CodeOf([&] { MASSPR_set_max_weight(child, 30.0); }), WEIGHT_ERR_SUBSET_DISABLED);
    EXPECT_EQ(MASSPR_ask_maximum_limit(child), 20.0);
    RTENV_set_cpd_active(false);
  });
}

// The type of the name argument matters here: a Kora::UString updates the record and the mirror
// attribute, while a plain text updates the record alone. Swapping one form for the other changes
// what the mirror shows.
TEST(MassPartSettings, TheComponentSetAndItsAttribute) {
  mass_test::InBothRegimes([](Regime regime) {
    ReasonLog invalidated(MASSPR_REASON_CACHE_INVALIDATED);
    const tag_t part = NewRootPart("cset_part");
    const tag_t bolts = CSET_create(part, "Bolts");
    // The part has no stored name yet, so the setter must compare with the default name the part
    // answers. Comparing with the empty stored state would report a change and invalidate the
    // cache.
    MASSPR_set_cset_name_of_part(part, Kora::UString("AllComponents"));
    EXPECT_TRUE(invalidated.tags().empty()) << "the name it had";
    MASSPR_set_cset_name_of_part(part, Kora::UString("Bolts"));
    EXPECT_EQ(MASSPR_ask_cset_name_of_part(part).str(), "Bolts");
    EXPECT_EQ(ComponentGroupAttribute(part), "Bolts");
    EXPECT_EQ(invalidated.count(part), 1);
    char* name = nullptr;
    // Gives the tag of the set and, if asked, its name in memory the caller must release. Null is
    // accepted for the name when just the tag is wanted, as further down.
    EXPECT_EQ(MASSPR_ask_cset_of_part(part, &name), bolts);
    EXPECT_EQ(Taken(name), "Bolts");

    // Going back to the default is a real change and raises the count to 2. The record then holds
    // an empty text while the attribute holds the full name, and repeating the call leaves the
    // count at 2.
    MASSPR_set_cset_name_of_part(part, Kora::UString("AllComponents"));
    EXPECT_STREQ(OM_ask_text(Record(Holder(part)), MASSPR::cmpsetAttId), "") << "stored as no name";
    EXPECT_EQ(MASSPR_ask_cset_name_of_part(part).str(), "AllComponents");
    EXPECT_EQ(ComponentGroupAttribute(part), "AllComponents");
    EXPECT_EQ(MASSPR_ask_cset_of_part(part, nullptr), NULL_TAG);
    EXPECT_EQ(invalidated.count(part), 2);
    MASSPR_set_cset_name_of_part(part, Kora::UString("AllComponents"));
    EXPECT_EQ(invalidated.count(part), 2);

    // The text form leaves the attribute as it was.
    MASSPR_set_cset_name_of_part(part, "Nuts");
    EXPECT_EQ(MASSPR_ask_cset_name_of_part(part).str(), "Nuts");
    EXPECT_EQ(ComponentGroupAttribute(part), "AllComponents");
    EXPECT_EQ(MASSPR_ask_cset_of_part(part, nullptr), NULL_TAG) << "no such set";

    // Component sets of a partly loaded part are not looked at in the new regime.
    MASSPR_set_cset_name_of_part(part, "Bolts");
    PART_set_fully_loaded(part, false);
    EXPECT_EQ(MASSPR_ask_cset_of_part(part, nullptr), regime == Regime::New ? NULL_TAG : bolts);
    PART_set_fully_loaded(part, true);

    MACH__checking_level = 1;
    EXPECT_EQ(CodeOf([&] { MASSPR_set_cset_name_of_part(part, Kora::UString("")); }), ERROR_CODE_INTERNAL);
    // The cast gives the argument the type const char*, so the null reaches the text form of the
    // setter.
    EXPECT_EQ(CodeOf([&] { MASSPR_set_cset_name_of_part(part, static_cast<const char*>(nullptr)); }),
              ERROR_CODE_INTERNAL);
    MACH__checking_level = 0;
    PART_set_subset_part(part, true);
    RTENV_set_cpd_active(true);
    EXPECT_EQ(CodeOf([&] { MASSPR_set_cset_name_of_part(part, Kora::UString("Other")); }), WEIGHT_ERR_SUBSET_DISABLED);
    EXPECT_EQ(MASSPR_ask_cset_name_of_part(part).str(), "Bolts");
    RTENV_set_cpd_active(false);
  });
}

TEST(MassPartSettings, TheReferenceSetChangesThePartAndAssembliesPromotingFromIt) {
  mass_test::InProcess(Regime::Legacy, [] {
    ReasonLog invalidated(MASSPR_REASON_CACHE_INVALIDATED);
    const tag_t child = NewRootPart("refset_child");
    const tag_t assembly = NewRootPart("refset_assembly");
    AddComponents(assembly, child, {{}});
    const tag_t mass_set = OCC_create_ref_set(child, "MASS");
    // A promotion in the assembly of an object of the child.
    PROM_make_promotion(OCC_create_ref_set(assembly, "PROMOTED"), OCC_create_ref_set(child, "BASE"));
    // Both parts get valid values before the name changes. Without them there would be no stored
    // state that could be seen going out of date.
    for (tag_t p : {child, assembly}) {
      MASSPR_props_s set = Block();
      ASSERT_TRUE(MASSPR_store_values(Holder(p), &set, true));
    }
    MASSPR_set_ref_set_name_of_part(child, "MASS");
    // Preset to the opposite of the expected answer, so a query that leaves the flag alone is
    // noticed.
    bool whole = true;
    EXPECT_EQ(MASSPR_ask_ref_set_of_part(child, &whole), mass_set);
    EXPECT_FALSE(whole);
    EXPECT_EQ(invalidated.count(child), 1);
    EXPECT_EQ(invalidated.count(assembly), 1) << "its promotion comes from the child";
    EXPECT_EQ(MASSPR_ask_cache_state_of_part(assembly), MASSPR_out_of_date);

    // Emptied so that the next check sees just the repeated call and not the two announcements
    // counted above.
    invalidated.clear();
    MASSPR_set_ref_set_name_of_part(child, "MASS");
    EXPECT_TRUE(invalidated.tags().empty()) << "the same name changes nothing";
    // The tag alone is not enough to tell the cases apart. NULL_TAG with whole false means a name
    // without a matching set, NULL_TAG with whole true means no name and so the whole part.
    // Callers must look at both.
    MASSPR_set_ref_set_name_of_part(child, "GONE");
    EXPECT_EQ(MASSPR_ask_ref_set_of_part(child, &whole), NULL_TAG);
    EXPECT_FALSE(whole) << "a name that names no set is no whole part";
    MASSPR_set_ref_set_name_of_part(child, "");
    EXPECT_EQ(MASSPR_ask_ref_set_of_part(child, &whole), NULL_TAG);
    EXPECT_TRUE(whole);
    EXPECT_STREQ(OM_ask_text(Record(Holder(child)), MASSPR::refsetAttId), "");

    MACH__checking_level = 1;
    EXPECT_EQ(CodeOf([&] { MASSPR_set_ref_set_name_of_part(child, "Entire Part"); }), ERROR_CODE_INTERNAL);
    EXPECT_EQ(CodeOf([&] { MASSPR_set_ref_set_name_of_part(child, "None"); }), ERROR_CODE_INTERNAL);
    MACH__checking_level = 0;
  });
}

TEST(MassPartSettings, SettingAReferenceSetLoadsThePartFullyInTheNewRegime) {
  mass_test::InBothRegimes([](Regime regime) {
    const tag_t part = NewRootPart("refset_load");
    OCC_create_ref_set(part, "MASS");
    // Marked as partly loaded right before the setter, so a fully loaded part afterwards is the
    // setter's doing.
    PART_set_fully_loaded(part, false);
    MASSPR_set_ref_set_name_of_part(part, "MASS");
    EXPECT_EQ(PART_is_part_fully_loaded(part), regime == Regime::New);
  });
}

TEST(MassPartSettings, UpdateOnSave) {
  mass_test::InProcess(Regime::New, [] {
    // This default is on, yet the part answers 0 below: the query reads the part's own flag.
    // MASSPR_set_uos_from_defaults, used further down, is what carries the default into a part.
    PMAN_set_builtin("Assemblies_GenerateWeightData", "1");
    const tag_t part = NewRootPart("uos");
    int state = -1;
    MASSPR_ask_update_on_save(part, &state);
    EXPECT_EQ(state, 0);
    MASSPR_set_update_on_save(part, 1);
    MASSPR_ask_update_on_save(part, &state);
    EXPECT_EQ(state, 1);
    // The override is tried in both directions against the part's flag: "2" turns a part with 1
    // off, and "1" turns a part with 0 on.
    PMAN_set_builtin("Assemblies_OverrideGenerateWeightData", "2");
    MASSPR_ask_update_on_save(part, &state);
    EXPECT_EQ(state, 0) << "the override wins over the part";
    PMAN_set_builtin("Assemblies_OverrideGenerateWeightData", "1");
    MASSPR_set_update_on_save(part, 0);
    MASSPR_ask_update_on_save(part, &state);
    EXPECT_EQ(state, 1);
    // The query has just answered 1, but the stored flag is still 0: the override applies while
    // asking and is not written into the part.
    EXPECT_EQ(RM_ask_part_weight_data_flags(*PART_ask_rm_part_of_part(part)), 0);
    MACH__checking_level = 1;
    EXPECT_EQ(CodeOf([&] { MASSPR_set_update_on_save(part, 2); }), ERROR_CODE_INTERNAL);
    MACH__checking_level = 0;

    const tag_t fresh = PART_create("uos_fresh", PART_UNITS_MM);
    Kora::RM_part rm_part = *PART_ask_rm_part_of_part(fresh);
    MASSPR_set_uos_from_defaults(&rm_part);
    EXPECT_EQ(RM_ask_part_weight_data_flags(rm_part), 1);
  });
  mass_test::InProcess(Regime::New, [] {
    PMAN_set_builtin("Assemblies_GenerateWeightData", "3");
    const tag_t part = PART_create("uos_odd", PART_UNITS_MM);
    Kora::RM_part rm_part = *PART_ask_rm_part_of_part(part);
    // The flag is switched on first, so the 0 read below shows that an unknown default overwrites
    // it and does not just leave it.
    RM_set_part_weight_data_flags(rm_part, 1);
    MASSPR_set_uos_from_defaults(&rm_part);
    EXPECT_EQ(RM_ask_part_weight_data_flags(rm_part), 0) << "an unknown default is off";
  });
}

// One target goes through three stages that build on each other: nothing to copy, then limits
// alone, then limits and values. The first stage needs a target still without a record, so the
// order matters.
TEST(MassPartSettings, CopyingValuesAndLimitsOntoAnotherCarrier) {
  mass_test::InBothRegimes([](Regime regime) {
    const tag_t child = NewRootPart("copy_child");
    const tag_t other = NewRootPart("copy_other");
    const tag_t assembly = NewRootPart("copy_assembly");
    AddComponents(assembly, child, {{}});
    // One component is added here, yet the result is read at index 1: the list returned also holds
    // the child's component from the call before.
    const tag_t target = AddComponents(assembly, other, {{}}).at(1);  // no occurrence of the source's part
    CONTEXT_set_work_part_quiet(child);
    const tag_t source = Holder(child);
    MASSPR_copy_props_to_part_ref(source, true, target);
    EXPECT_FALSE(MASSPR__has_record(target)) << "a source without record gives nothing";

    // Setting a limit spreads it to the occurrences of the child. The target belongs to another
    // part, so the 9.0 found there later can only come from the copy.
    MASSPR_set_max_weight(child, 9.0);
    MASSPR_props_s stale = Block(MASSPR_out_of_date);
    ASSERT_TRUE(MASSPR_store_values(source, &stale, true));
    MASSPR_copy_props_to_part_ref(source, true, target);
    EXPECT_EQ(MASSPR_ask_cache_state(target), MASSPR_no_cache) << "an out-of-date set is not copied";
    EXPECT_EQ(OM_ask_real(Record(target), MASSPR::maxmsAttId), 9.0) << "the limits are";

    MASSPR_props_s set = Block(MASSPR_asserted);
    ASSERT_TRUE(MASSPR_store_values(source, &set, true));
    if (regime == Regime::New) {
      // A second set for the computed slot, with mass 4 to tell it from the 0.78 of the asserted
      // set.
      MASSPR_props_s computed = Block();
      computed.value_type = MASSPR_value_computed;
      computed.mass[0] = 4.0;
      ASSERT_TRUE(MASSPR_store_values(source, &computed, true));
    }
    MASSPR_copy_props_to_part_ref(source, true, target);
    MASSPR_props_s read;
    MASSPR_init_properties(MASSPR_no_cache, &read);
    MASSPR_ask_values(target, &read);
    EXPECT_EQ(read.cache_state, MASSPR_asserted);
    EXPECT_EQ(read.mass[0], 0.78);
    EXPECT_EQ(MASSPR_ask_version(target), MASSPR_ask_version(source));
    if (regime == Regime::New) {
      // The type in the structure is an input that selects the slot to read, so it has to be
      // changed before the same structure is used again.
      read.value_type = MASSPR_value_computed;
      MASSPR_ask_values(target, &read);
      EXPECT_EQ(read.mass[0], 4.0) << "the slots go along in the new regime";
    }
  });
}

}  // namespace
