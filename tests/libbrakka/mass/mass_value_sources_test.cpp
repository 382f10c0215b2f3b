// Value sources: the in-use set rebuilt from the slots the sources name with its set state,
// completeness by record version and origins, filling missing sources (all of them for an object
// without values) down an assembly and across the occurrences of a part, the refusal of subset
// parts, and the texts that name a source.
#include <gtest/gtest.h>
#include <kora/error.h>
#include <kora/masspr_record.h>
#include <kora/occ.h>
#include <kora/occ_parts.h>
#include <kora/part_state.h>
#include <kora/part_structure.h>
#include <kora/pman.h>
#include <kora/weight.h>
#include <mass/mass_internal.h>
#include <mass_pman_utils.h>
#include <mass_utils.h>
#include <massprops.h>

#include <functional>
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

// Runs the call and turns a thrown Kora exception into its code; 0 means that nothing was thrown.
// Exceptions of other types pass through to the caller.
int CodeOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const Kora::Error::Exception& e) {
    return e.askCode();
  }
  return 0;
}

// Starts from a set filled with -7, which is neither a slot number nor the -1 of a missing source.
// An object without a record therefore reads back as -7 throughout.
MASSPR_value_source_s Read(tag_t tag) {
  MASSPR_value_source_s s = Sources(-7);  // what the record leaves untouched shows
  Utils::GetValueSource(tag, &s);
  return s;
}

// Both arguments are taken by value because SetValueSources wants pointers to a count of tags and
// to the sources; the copies give it something to point at.
void Set(tag_t tag, MASSPR_value_source_s sources) {
  unsigned int t = tag;
  Utils::SetValueSources(1, &t, &sources);
}

// Every origin of the record as one list: mass, density, volume, area, centre x y z, inertia.
std::vector<int> Origins(const MASSPR_value_source_s& s) {
  // 4 single origins, 3 for the centre and 6 for the inertia make 13 entries, the length of the
  // vectors the tests below compare with.
  std::vector<int> all = {s.massOrigin, s.densityOrigin, s.volumeOrigin, s.areaOrigin};
  all.insert(all.end(), s.gravityCenterOrigin, s.gravityCenterOrigin + 3);
  all.insert(all.end(), s.inertiaOrigin, s.inertiaOrigin + 6);
  return all;
}

TEST(MassValueSources, TheInUseSetTakesEachQuantityFromTheSlotItsSourceNames) {
  mass_test::InProcess(Regime::New, [] {
    const tag_t part = NewRootPart("sources_in_use");
    // The two slots hold different but consistent sets: 7800 x 1e-4 = 0.78 here, 4000 x 5e-4 = 2.0
    // in the asserted one. Any value in use can thus be traced to its slot.
    StoreSlot(Holder(part), SlotSet(MASSPR_value_computed, MASSPR_cached, 0.78, 7800.0, 1e-4));
    MASSPR_props_s asserted = SlotSet(MASSPR_value_asserted, MASSPR_asserted, 2.0, 4000.0, 5e-4);
    // Area and inertia stay sourced from the computed set, so these values must not turn up in the
    // set in use. They differ from the computed ones to make a mix-up show.
    asserted.area[0] = 0.5;
    asserted.cofm[0] = 1.0;
    asserted.mofi[0] = 3.0;
    StoreSlot(Holder(part), asserted);

    MASSPR_value_source_s sources = Sources(0, 4);
    sources.massOrigin = 1;
    sources.densityOrigin = 1;
    sources.volumeOrigin = 1;
    sources.gravityCenterOrigin[0] = 1;  // x alone from the asserted set
    Set(part, sources);
    const MASSPR_value_source_s read = Read(part);
    EXPECT_EQ(Origins(read), Origins(sources));
    EXPECT_EQ(read.deriveOption, 4);

    // This reads the set in use, which was never stored directly; it exists because setting the
    // sources rebuilt it from the two slots.
    const MASSPR_props_s in_use = Stored(Holder(part));
    EXPECT_EQ(in_use.cache_state, MASSPR_asserted) << "something comes from an assigned set";
    EXPECT_EQ(in_use.mass[0], 2.0);
    EXPECT_EQ(in_use.density, 4000.0);
    EXPECT_EQ(in_use.volume[0], 5e-4);
    EXPECT_EQ(in_use.area[0], 0.017) << "from the computed set";
    EXPECT_EQ(in_use.cofm[0], 1.0);
    // The centre is resolved per coordinate: x is the asserted 1.0 while y keeps the computed
    // 0.025.
    EXPECT_EQ(in_use.cofm[1], 0.025);
    EXPECT_EQ(in_use.mofi[0], Block().mofi[0]);
    EXPECT_EQ(in_use.derive_option, 4);
  });
}

// Each case fills the slots, points every source at one origin and checks the state that the
// rebuilt set gets as a whole.
TEST(MassValueSources, TheSetStateOfTheInUseSet) {
  mass_test::InProcess(Regime::New, [] {
    struct Case {
      const char* name;
      int origin;
      // Fills the slots of the given holder before the sources are set. The order matters, as the
      // state is derived from what the slots hold at that moment.
      std::function<void(tag_t holder)> slots;
      MASSPR_cache_e expected;
    };
    const Case cases[] = {
        {"all asserted", 1, [](tag_t h) { StoreSlot(h, SlotSet(MASSPR_value_asserted, MASSPR_asserted, 1, 1, 1)); },
         MASSPR_asserted},
        {"all computed", 0, [](tag_t h) { StoreSlot(h, SlotSet(MASSPR_value_computed, MASSPR_cached, 1, 1, 1)); },
         MASSPR_cached},
        {"all computed, none there", 0, [](tag_t) {}, MASSPR_no_cache},
        {"all computed, one out of date", 0,
         [](tag_t h) {
           MASSPR_props_s s = SlotSet(MASSPR_value_computed, MASSPR_cached, 1, 1, 1);
           // Only the inertia is stale, yet the whole set must come out as out of date: one stale
           // quantity outweighs the cached others.
           s.mofi_state = MASSPR_out_of_date;
           StoreSlot(h, s);
         },
         MASSPR_out_of_date},
    };
    int n = 0;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      // A fresh part for each case, with a numbered name, keeps slots stored by one case out of
      // the next.
      const tag_t part = NewRootPart(("sources_state_" + std::to_string(++n)).c_str());
      c.slots(Holder(part));
      Set(part, Sources(c.origin));
      EXPECT_EQ(Stored(Holder(part)).cache_state, c.expected);
    }
  });
}

TEST(MassValueSources, CompleteOnlyInATypedRecordWithEveryOriginNamed) {
  mass_test::InProcess(Regime::New, [] {
    const tag_t part = NewRootPart("sources_complete");
    EXPECT_FALSE(Utils::IsValueSourceUpToDate(part)) << "no record";
    StoreSlot(Holder(part), SlotSet(MASSPR_value_computed, MASSPR_cached, 1, 1, 1));
    StoreSlot(Holder(part), SlotSet(MASSPR_value_asserted, MASSPR_asserted, 2, 1, 1));
    MASSPR_value_source_s sources = Sources(0);
    sources.massOrigin = 1;
    // One gap among the 13 origins is enough to make the record incomplete.
    sources.inertiaOrigin[5] = -1;
    Set(part, sources);
    EXPECT_FALSE(Utils::IsValueSourceUpToDate(part)) << "the YZ inertia has no source";

    // Fills only the gaps: inertia origin 5 goes from -1 to 0, while the mass keeps origin 1.
    EXPECT_TRUE(Utils::UpdateSourceType(part));
    EXPECT_TRUE(Utils::IsValueSourceUpToDate(part));
    const MASSPR_value_source_s read = Read(part);
    EXPECT_EQ(read.inertiaOrigin[5], 0) << "a missing source becomes the computed set";
    EXPECT_EQ(read.massOrigin, 1) << "a named source stays";

    // A legacy record is never complete.
    OM_set_int(WritableRecord(Holder(part)), MASSPR::m_versionAttId, MASSPR_version_legacy);
    EXPECT_FALSE(Utils::IsValueSourceUpToDate(part));
    // The origins are untouched since the last check, so the version alone decides: this one
    // counts as typed and the record is complete again.
    OM_set_int(WritableRecord(Holder(part)), MASSPR::m_versionAttId, MASSPR_version_legacy_ref_set);
    EXPECT_TRUE(Utils::IsValueSourceUpToDate(part));
  });
}

TEST(MassValueSources, AnObjectWithoutValuesGetsEverySourceFromTheComputedSet) {
  mass_test::InProcess(Regime::New, [] {
    const tag_t part = NewRootPart("sources_no_cache");
    // An asserted slot, but an in-use set that holds nothing.
    StoreSlot(Holder(part), SlotSet(MASSPR_value_asserted, MASSPR_asserted, 2, 1, 1));
    MASSPR* record = WritableRecord(Holder(part));
    // Written straight to the attribute, because SetValueSources would rebuild the set in use from
    // the asserted slot and the object would no longer be without values. The next line checks
    // that precondition.
    OM_set_int(record, MASSPR::m_massOriginAttId, 1);
    ASSERT_EQ(Stored(Holder(part)).cache_state, MASSPR_no_cache);
    EXPECT_TRUE(Utils::UpdateSourceType(part));
    // Unlike the fill of a record that has values, where a named source stays, here the mass
    // origin 1 is reset to 0 as well.
    EXPECT_EQ(Origins(Read(part)), std::vector<int>(13, 0)) << "even the source that named an assigned set";
    EXPECT_FALSE(Utils::UpdateSourceType(NULL_TAG));
  });
}

TEST(MassValueSources, MissingSourcesAreFilledDownAnAssemblyAndAcrossTheOccurrencesOfAPart) {
  mass_test::InProcess(Regime::New, [] {
    const tag_t leaf = NewRootPart("sources_leaf");
    const tag_t sub = NewRootPart("sources_sub");
    AddComponents(sub, leaf, {{}});
    const tag_t assembly = NewRootPart("sources_assembly");
    // Three occurrences of the sub-assembly, each with one leaf below it, give six occurrences
    // under the root occurrence.
    const std::vector<tag_t> occs = AddComponents(assembly, sub, {{}, {10, 0, 0}, {20, 0, 0}});
    ASSERT_EQ(occs.size(), 3u);
    // Below the root occurrence: every occurrence, at every level, and the root occurrence itself.
    const tag_t root = OCC_ask_root_part_occ(assembly);
    EXPECT_TRUE(Utils::UpdateSourceType(root));
    for (tag_t occ : occs) {
      EXPECT_TRUE(Utils::IsValueSourceUpToDate(occ)) << occ;
      for (tag_t grandchild : OCC_ask_children_of_part_occ(occ)) EXPECT_TRUE(Utils::IsValueSourceUpToDate(grandchild));
    }
    EXPECT_TRUE(Utils::IsValueSourceUpToDate(root));

    // A part: its own record and its occurrences in the root part, not those of other parts.
    const tag_t other = NewRootPart("sources_other_assembly");
    const tag_t elsewhere = AddComponents(other, leaf, {{}}).at(0);
    // Created after the other assembly so that this one is the root part when the leaf is updated;
    // the fill across occurrences depends on which part is root.
    const tag_t top = NewRootPart("sources_top");
    const std::vector<tag_t> in_root = AddComponents(top, leaf, {{}, {5, 0, 0}});
    EXPECT_TRUE(Utils::UpdateSourceType(leaf));
    EXPECT_TRUE(Utils::IsValueSourceUpToDate(leaf));
    for (tag_t occ : in_root) EXPECT_TRUE(Utils::IsValueSourceUpToDate(occ));
    // The check is for a missing record, not just an incomplete one: the update must not even
    // create one there.
    EXPECT_FALSE(MASSPR__has_record(elsewhere)) << "an occurrence outside the root part";
  });
}

TEST(MassValueSources, ASubsetPartRefusesNewSourcesAndStopsTheWalk) {
  mass_test::InProcess(Regime::New, [] {
    const tag_t first = NewRootPart("sources_first");
    const tag_t subset = NewRootPart("sources_subset");
    const tag_t last = NewRootPart("sources_last");
    PART_set_subset_part(subset, true);
    // The refusal is set up by two things together, the subset mark on the part and this runtime
    // switch, which is turned off again at the end.
    RTENV_set_cpd_active(true);
    // The refused part sits in the middle, so that one call shows both what happens before it and
    // what happens after it.
    unsigned int tags[3] = {first, subset, last};
    MASSPR_value_source_s sources = Sources(0);
    EXPECT_EQ(CodeOf([&] { Utils::SetValueSources(3, tags, &sources); }), WEIGHT_ERR_SUBSET_DISABLED);
    // The call is not atomic: objects handled before the exception are not rolled back, so a
    // caller that catches it is left with a partial change.
    EXPECT_EQ(Origins(Read(first)), std::vector<int>(13, 0)) << "the object before it keeps its new sources";
    EXPECT_EQ(Origins(Read(last)), std::vector<int>(13, -7)) << "no record after it";
    RTENV_set_cpd_active(false);
  });
}

TEST(MassValueSources, TheTextsThatNameASource) {
  mass_test::InProcess(Regime::New, [] {
    // Only titles 1 and 4 are set. The title number is the value type less one: type 2 reads title
    // 1, "Supplier", and type 5 reads title 4, "Test rig".
    PMAN_set_builtin("QV_MassUserDefinedType1Title", "Supplier");
    PMAN_set_builtin("QV_MassUserDefinedType4Title", "Test rig");
    struct Case {
      MASSPR_cache_e set, quantity;
      int type;
      std::string text;
    };
    // An implied quantity is decided before the type is looked at: types 0 and 3 both give
    // "Derived" in an asserted set, and a cached set gives "From Design". Otherwise the type picks
    // the text, and types outside the known range, 6 and -1, give an empty one.
    const Case cases[] = {
        {MASSPR_asserted, MASSPR_implied, 0, "Derived"},
        {MASSPR_asserted, MASSPR_implied, 3, "Derived"},
        {MASSPR_cached, MASSPR_implied, 0, "From Design"},
        {MASSPR_cached, MASSPR_cached, 1, "Asserted"},
        {MASSPR_asserted, MASSPR_asserted, 2, "Supplier"},
        {MASSPR_cached, MASSPR_cached, 5, "Test rig"},
        {MASSPR_cached, MASSPR_cached, 6, ""},
        {MASSPR_cached, MASSPR_cached, -1, ""},
    };
    for (const Case& c : cases) {
      EXPECT_EQ(Utils::GetValueSourceString(c.set, c.quantity, static_cast<MASSPR_value_type_s>(c.type)).str(), c.text)
          << c.set << " " << c.quantity << " " << c.type;
    }
  });
}

}  // namespace
