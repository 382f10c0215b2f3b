// Reference sets for mass: the preferred names of the customer defaults in their own order and
// without regard to case, the entire part stored as no name, the model reference sets as the
// fallback, the name the choice would take now, parts that keep their legacy reference set (and
// those that no longer may), and loading the kept reference set.
#include <gtest/gtest.h>
#include <kora/masspr_record.h>
#include <kora/part_load.h>
#include <kora/part_structure.h>
#include <kora/pman.h>
#include <kora/refset.h>
#include <mass/mass_internal.h>
#include <mass_utils.h>
#include <massprops.h>

#include <string>
#include <utility>

#include "mass_regime.h"
#include "mass_store_support.h"

namespace {

using Kora::MASSPR;
using Kora::Mass::Utils;
using mass_test::Regime;
using namespace mass_store_test;

// Comparing the result as a std::string makes the checks exact in spelling, so "ZED" and "Zed"
// count as different names here although the choice itself ignores case.
std::string Stored(tag_t part) { return MASSPR_ask_ref_set_name_of_part(part).str(); }

// The record is dereferenced unchecked, so ask only after MarkLegacy or SetDefaultRefSet has given
// the part one.
int VersionOf(tag_t part) { return Record(Holder(part))->m_version; }

// A part with a record of the given version that names the reference set.
void MarkLegacy(tag_t part, const char* ref_set, int version) {
  MASSPR__create_record(Holder(part), nullptr);
  MASSPR* record = WritableRecord(Holder(part));
  // Writing the two attributes directly fixes the exact pair of name and version. The name is not
  // compared with the part's sets here, which the "Gone" case below depends on.
  OM_set_text(record, MASSPR::refsetAttId, ref_set);
  OM_set_int(record, MASSPR::m_versionAttId, version);
}

TEST(MassRefSets, ThePreferredListDecidesInItsOwnOrderWithoutRegardToCase) {
  mass_test::InProcess(Regime::New, [] {
    PMAN_set_builtin("QV_MassReferenceSets", "Zed; Entire Part");
    // The part's names in byte order put "Entire Part" before "ZED".
    const tag_t part = NewRootPart("refsets_order");
    const tag_t zed = OCC_create_ref_set(part, "ZED");
    // A competing fallback: if "Zed" failed to match "ZED", this set could be chosen instead and
    // the checks would notice.
    OCC_create_ref_set(part, "MODEL");
    EXPECT_EQ(Utils::GetCurrentlyUsedRefSet(part).str(), "ZED");
    Utils::SetDefaultRefSet(part);
    EXPECT_EQ(Stored(part), "ZED");
    // Starts as the opposite of the expected answer, so the check below also proves that the call
    // writes the flag.
    bool whole = true;
    EXPECT_EQ(MASSPR_ask_ref_set_of_part(part, &whole), zed);
    EXPECT_FALSE(whole);
    EXPECT_EQ(VersionOf(part), MASSPR_version_typed);
  });
}

TEST(MassRefSets, AMixedCaseNameIsChosenInThePartsOwnSpelling) {
  mass_test::InProcess(Regime::New, [] {
    PMAN_set_builtin("QV_MassReferenceSets", "Mass Body");  // read upper-cased
    const tag_t part = NewRootPart("refsets_case");
    const tag_t mass = OCC_create_ref_set(part, "Mass Body");
    OCC_create_ref_set(part, "MODEL");
    // The preference arrives as "MASS BODY" and matches the set "Mass Body". Returning the
    // preference's text instead of the part's name would fail here.
    EXPECT_EQ(Utils::GetCurrentlyUsedRefSet(part).str(), "Mass Body");
    Utils::SetDefaultRefSet(part);
    EXPECT_EQ(Stored(part), "Mass Body") << "not the model fallback";
    bool whole = true;
    EXPECT_EQ(MASSPR_ask_ref_set_of_part(part, &whole), mass) << "the stored name finds the set";
  });
}

TEST(MassRefSets, TheEntirePartIsStoredAsNoName) {
  mass_test::InProcess(Regime::New, [] {
    PMAN_set_builtin("QV_MassReferenceSets", "Entire Part");
    const tag_t part = NewRootPart("refsets_entire");
    OCC_create_ref_set(part, "MODEL");
    // With a real name stored first, the later check shows that SetDefaultRefSet overwrites it,
    // not merely that nothing was ever written.
    MASSPR_set_ref_set_name_of_part(part, Kora::UString("MODEL"));
    // "MODEL" is the stored name at this point, so the answer comes from the preferred list and
    // not from the record.
    EXPECT_EQ(Utils::GetCurrentlyUsedRefSet(part).str(), "Entire Part");
    Utils::SetDefaultRefSet(part);
    EXPECT_EQ(Stored(part), "");
    bool whole = false;
    EXPECT_EQ(MASSPR_ask_ref_set_of_part(part, &whole), NULL_TAG);
    EXPECT_TRUE(whole);
  });
}

TEST(MassRefSets, WithoutAPreferredNameAModelReferenceSetOrNothing) {
  mass_test::InProcess(Regime::New, [] {
    PMAN_set_builtin("QV_MassReferenceSets", "Other");
    const tag_t part = NewRootPart("refsets_model");
    // Created before "MODEL" and ahead of it in byte order, so taking simply the first set would
    // give the wrong name.
    OCC_create_ref_set(part, "AAA");
    OCC_create_ref_set(part, "MODEL");
    Utils::SetDefaultRefSet(part);
    EXPECT_EQ(Stored(part), "MODEL");

    const tag_t bare = NewRootPart("refsets_none");
    EXPECT_EQ(Utils::GetCurrentlyUsedRefSet(bare).str(), "Empty");
    // Must stay ahead of the SetDefaultRefSet call below, which does store a choice.
    EXPECT_FALSE(MASSPR__has_record(Holder(bare))) << "asking stores nothing";
    OCC_create_ref_set(bare, "AAA");
    Utils::SetDefaultRefSet(bare);
    EXPECT_EQ(Stored(bare), "Empty") << "nothing qualifies";
    bool whole = true;
    // Tells two outcomes apart: the entire part gives NULL_TAG with the flag true, while "Empty"
    // gives a real tag with the flag false.
    const tag_t empty = MASSPR_ask_ref_set_of_part(bare, &whole);
    EXPECT_FALSE(whole) << "no bodies, not the whole part";
    ASSERT_NE(empty, NULL_TAG) << "the part's empty reference set";
    EXPECT_TRUE(OCC_ask_ref_set_members(empty).empty());
  });
}

TEST(MassRefSets, ALegacyPartKeepsAReferenceSetOfItsOwn) {
  mass_test::InProcess(Regime::New, [] {
    PMAN_set_builtin("QV_MassReferenceSets", "Zed");
    const tag_t part = NewRootPart("refsets_legacy");
    const tag_t kept = OCC_create_ref_set(part, "LEGACY");
    // This set is on the preferred list, so keeping "LEGACY" shows that the legacy rule goes
    // before the list.
    OCC_create_ref_set(part, "ZED");
    MarkLegacy(part, "LEGACY", MASSPR_version_legacy);
    // Gives the load check further down something to prove.
    PART_set_fully_loaded(part, false);
    unsigned int ref_set = 99;
    EXPECT_TRUE(Utils::IsPartUsingLegacyReferenceSet(part, &ref_set));
    EXPECT_EQ(ref_set, kept);
    // The question is not read-only: it moves the version from legacy to legacy_ref_set, and
    // SetDefaultRefSet below starts from that state.
    EXPECT_EQ(VersionOf(part), MASSPR_version_legacy_ref_set) << "marked the first time it is examined";
    Utils::SetDefaultRefSet(part);
    EXPECT_EQ(Stored(part), "LEGACY");
    EXPECT_EQ(VersionOf(part), MASSPR_version_legacy_ref_set);
    EXPECT_TRUE(PART_is_part_fully_loaded(part)) << "the kept reference set is loaded";
    // A second run must change nothing, since a kept set stays kept.
    Utils::SetDefaultRefSet(part);
    EXPECT_EQ(VersionOf(part), MASSPR_version_legacy_ref_set);
    // A null output pointer gives false, as does a null part on the next line.
    EXPECT_FALSE(Utils::IsPartUsingLegacyReferenceSet(part, nullptr));
    EXPECT_FALSE(Utils::IsPartUsingLegacyReferenceSet(NULL_TAG, &ref_set));
  });
}

TEST(MassRefSets, ALegacyPartWhoseReferenceSetNoLongerQualifiesChoosesAnew) {
  mass_test::InProcess(Regime::New, [] {
    PMAN_set_builtin("QV_MassReferenceSets", "Zed");
    // {stored name, what the set is}
    const std::pair<const char*, const char*> cases[] = {
        {"MODEL", "a model reference set"}, {"", "the whole part"}, {"Gone", "a set the part lacks"}};
    int n = 0;
    for (const auto& [name, what] : cases) {
      SCOPED_TRACE(what);
      const tag_t part = NewRootPart(("refsets_anew_" + std::to_string(++n)).c_str());
      OCC_create_ref_set(part, "MODEL");
      OCC_create_ref_set(part, "ZED");
      // The version is the same as in the test that keeps its set, so the stored name alone makes
      // the difference.
      MarkLegacy(part, name, MASSPR_version_legacy);
      unsigned int ref_set = 99;
      EXPECT_FALSE(Utils::IsPartUsingLegacyReferenceSet(part, &ref_set));
      // The output is reset to NULL_TAG even when the answer is no, so the 99 does not survive.
      EXPECT_EQ(ref_set, NULL_TAG);
      Utils::SetDefaultRefSet(part);
      EXPECT_EQ(Stored(part), "ZED");
      // A new choice ends at the typed version, whereas a kept set stays at legacy_ref_set.
      EXPECT_EQ(VersionOf(part), MASSPR_version_typed);
    }
  });
}

}  // namespace
