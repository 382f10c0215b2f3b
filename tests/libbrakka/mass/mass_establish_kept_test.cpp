// A second establish of an unchanged assembly gives the first one's answer, entries and component
// set refresh again without walking; after any change of what the establish reads, the next one
// sees the change.
#include <gtest/gtest.h>
#include <kora/assy.h>
#include <kora/callback.h>
#include <kora/context.h>
#include <kora/cset.h>
#include <kora/error.h>
#include <kora/obj_names.h>
#include <kora/occ.h>
#include <kora/occ_parts.h>
#include <kora/part_files.h>
#include <kora/part_state.h>
#include <kora/pman.h>
#include <kora/refset.h>
#include <kora/undo.h>
#include <mass/mass_internal.h>
#include <massprops.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "mass_establish_support.h"
#include "mass_regime.h"
#include "support/kernel_tmp_dir.h"

namespace {

using namespace mass_est_test;
using mass_test::Regime;

// Kilograms per cubic metre, as the block sides are given in metres. The light block weighs 0.1 *
// 0.05 * 0.02 * 7800 = 0.78 and the heavy one 1.56, so the whole assembly comes to 2.34.
constexpr double kDensity = 7800.0;
// Two rows of kChanges use this default: one switches it on after an establish was kept, the other
// has it on from the start.
constexpr const char* kExcludeReferenceOnly = "Assemblies_ExcludeReferenceOnlyCompInWeightCal";

// An assembly of a light block part (A, at the origin) and a heavy one (B, 300 mm along x), each
// block with its solid in a reference set "MASS" that is the part's mass reference set.
struct Assembly {
  // The kernel must be running before this is constructed, since the children are built from
  // kernel blocks; the tests call StartKernel first.
  Assembly() {
    light = Child("kept_light", 0.1);
    heavy = Child("kept_heavy", 0.2);
    light_mass = 0.1 * 0.05 * 0.02 * kDensity;
    heavy_mass = 0.2 * 0.05 * 0.02 * kDensity;
    part = NewPart("kept_assembly");
    a = ASSY_create_component(part, light, "A", nullptr, "");
    // The matrix is written row by row with the shift in the fourth column. The shift is in
    // millimetres while centres of mass come back in metres, so 300 here is 0.3 in the
    // expectations.
    const double shifted[16] = {1, 0, 0, 300, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    b = ASSY_create_component(part, heavy, "B", shifted, "");
    // The occurrences are taken in the order the components were created, A then B. Using at()
    // makes a missing child throw instead of reading past the end.
    const std::vector<tag_t> occs = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(part));
    occ_a = occs.at(0);
    occ_b = occs.at(1);
  }

  // Static because the constructor calls it before the members are set. The solid must be in the
  // reference set and the set named on the part, as the establish looks for the part's mass solids
  // there.
  static tag_t Child(const char* name, double length) {
    const tag_t child = NewPart(name);
    const int body = KernelBlock(child, length, 0.05, 0.02);
    SetDensity(body, 4, kDensity);
    const tag_t solid = Solid(child, body);
    OCC_add_to_reference_set(OCC_create_ref_set(child, "MASS"), solid, false);
    MASSPR_set_ref_set_name_of_part(child, Kora::UString("MASS"));
    return child;
  }

  // Displays the assembly each time, then asks at accuracy 0.99 with recursion into the
  // components. The work part is set only when there is none, so a test that chose another work
  // part keeps it.
  MASSPR_props_s Establish(QF_WEIGHT_exceptions_s* exceptions = nullptr) const {
    CONTEXT_set_display_part(part);
    if (CONTEXT_ask_work_part() == NULL_TAG) CONTEXT_set_work_part_quiet(part);  // none after an unload
    return EstablishPart(part, 0.99, true, exceptions);
  }

  // A component set "BOTH" of both components, named as the assembly's mass component set.
  tag_t NameSetOfBoth() const {
    // The establish finds the set by its name, so creating and filling it is not enough: the name
    // must also be stored on the assembly. The tag is returned for tests that refresh or thin the
    // set.
    const tag_t set = CSET_create(part, "BOTH");
    CSET_add_member(set, a);
    CSET_add_member(set, b);
    MASSPR_set_cset_name_of_part(part, Kora::UString("BOTH"));
    return set;
  }

  tag_t light, heavy, part, a, b, occ_a, occ_b;
  double light_mass, heavy_mass;
};

// Builds a set of values stated by a user, not calculated. It is initialised as asserted first,
// and the value type of the running regime, the mass and an accuracy of 0.5 are then filled in.
MASSPR_props_s AssertedSet(double mass) {
  MASSPR_props_s set = EmptySet();
  MASSPR_init_properties(MASSPR_asserted, &set);
  set.value_type = RegimeValueType();
  set.mass[0] = mass;
  set.accuracy = 0.5;
  return set;
}

// Every field the same, bit for bit (the set's padding aside).
bool SameAnswer(const MASSPR_props_s& x, const MASSPR_props_s& y) {
  // Taking the arguments by reference keeps arrays as arrays, so sizeof covers the whole field and
  // not a pointer. Comparing bytes also means that 0.0 and -0.0 differ, and that a NaN equals one
  // with the same bits.
  const auto same = [](const auto& u, const auto& v) { return std::memcmp(&u, &v, sizeof u) == 0; };
  return same(x.value_type, y.value_type) && same(x.units, y.units) && same(x.cache_state, y.cache_state) &&
         same(x.accuracy, y.accuracy) && same(x.density, y.density) && same(x.density_state, y.density_state) &&
         same(x.density_origin, y.density_origin) && same(x.area, y.area) && same(x.area_state, y.area_state) &&
         same(x.area_origin, y.area_origin) && same(x.volume, y.volume) && same(x.volume_state, y.volume_state) &&
         same(x.volume_origin, y.volume_origin) && same(x.mass, y.mass) && same(x.mass_state, y.mass_state) &&
         same(x.mass_origin, y.mass_origin) && same(x.cofm, y.cofm) && same(x.cofm_state, y.cofm_state) &&
         same(x.cofm_origin, y.cofm_origin) && same(x.mofi, y.mofi) && same(x.mofi_state, y.mofi_state) &&
         same(x.mofi_origin, y.mofi_origin) && same(x.derive_option, y.derive_option);
}

// Two lists are the same when they hold the same entries in the same order with the same repeat
// counts. The lengths are compared first so that the loop stays inside both lists; two empty lists
// are equal.
bool SameLists(const QF_WEIGHT_exceptions_s& x, const QF_WEIGHT_exceptions_s& y) {
  if (x.n_exceptions != y.n_exceptions) return false;
  for (int i = 0; i < x.n_exceptions; ++i) {
    // Names and descriptions are compared by content, since two lists may hold equal texts at
    // different addresses.
    if (x.reasons[i] != y.reasons[i] || x.flags[i] != y.flags[i] || x.repeat_counts[i] != y.repeat_counts[i] ||
        std::strcmp(x.part_names[i], y.part_names[i]) != 0 || std::strcmp(x.descriptions[i], y.descriptions[i]) != 0) {
      return false;
    }
  }
  return true;
}

// Runs on through the whole process, so the test compares it with a value noted earlier and does
// not expect an absolute count.
int g_group_events = 0;
void CountGroupEvent(int, const void*, void*) { ++g_group_events; }

// A named component set of both components is the assembly's: every establish refreshes it and
// raises its event, including one given again.
TEST(MassEstablishKept, AnUnchangedAssemblyGivesTheSameAnswerEntriesAndRefreshAgain) {
  mass_test::InBothRegimes([](Regime) {
    StartKernel();
    Assembly assembly;
    const tag_t set = assembly.NameSetOfBoth();
    // The limit of 1.0 lies below the total of 2.34, so each establish has an over-weight entry to
    // give again besides the one for the named set.
    MASSPR_set_max_weight(assembly.part, 1.0);  // an entry of the total: over weight
    CALLBACK_add_function(CALLBACK_add_reason(MASSPR_REASON_COMPONENT_GROUP_UPDATED), CountGroupEvent, nullptr);

    Exceptions first;
    assembly.Establish(first.get());  // calculates and stores
    // This counter tells how many establishes were answered from a kept result. An unchanged count
    // after an establish means that it walked the assembly.
    const int kept_before = MASSPR__ask_kept_establish_count();
    Exceptions second;
    // The first establish stored values and so changed what it had read. This second one finds the
    // stored values, walks once more, and its answer is the one that is kept.
    const MASSPR_props_s walked = assembly.Establish(second.get());
    EXPECT_EQ(MASSPR__ask_kept_establish_count(), kept_before) << "an establish that stored is never kept";
    EXPECT_NEAR(walked.mass[0], assembly.light_mass + assembly.heavy_mass, 1e-9);
    EXPECT_TRUE(second.Has(MASSPR_exception_named_cset, true));
    EXPECT_TRUE(second.Has(MASSPR_exception_over_weight, true));

    // The call refreshes the set itself and returns its running count, so the number noted already
    // includes this refresh.
    const int refreshes = CSET_update_cset(set);
    const int events = g_group_events;
    // Two rounds show that answering from the kept result does not use it up.
    for (int again = 0; again < 2; ++again) {
      Exceptions kept;
      const MASSPR_props_s answer = assembly.Establish(kept.get());
      EXPECT_TRUE(SameAnswer(answer, walked)) << "the same answer, to the bit";
      EXPECT_TRUE(SameLists(*kept, *second)) << "the same entries";
    }
    EXPECT_EQ(MASSPR__ask_kept_establish_count(), kept_before + 2);
    // The three further refreshes are the two establishes of the loop and this call itself. The
    // event count below still rises by only two, so a direct refresh raises no event.
    EXPECT_EQ(CSET_update_cset(set), refreshes + 3) << "the set refreshed by each establish";
    EXPECT_EQ(g_group_events, events + 2);

    // Entries given again are added as any others: to a list that already holds them, as repeats.
    Exceptions twice;
    assembly.Establish(twice.get());
    assembly.Establish(twice.get());
    EXPECT_EQ(twice.Repeats(MASSPR_exception_over_weight), 2);
    // Without a list the answer is the same.
    const MASSPR_props_s unlisted = assembly.Establish();
    EXPECT_TRUE(SameAnswer(unlisted, walked));
  });
}

// One establish at another accuracy, of an occurrence, or not recursing is another question.
TEST(MassEstablishKept, EachQuestionIsKeptForItself) {
  mass_test::InProcess(Regime::New, [] {
    StartKernel();
    Assembly assembly;
    assembly.Establish();
    const double both = assembly.light_mass + assembly.heavy_mass;
    // After the storing establish, round 0 walks each question and round 1 asks the same ones
    // again. The expected numbers are the same in both, so an answer kept for one question but
    // given to another would show.
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round == 0 ? "walked" : "kept");
      EXPECT_NEAR(assembly.Establish().mass[0], both, 1e-9);
      // The same part and accuracy as the line above, but without recursion: the assembly has no
      // solids of its own, so the mass is 0 and not 2.34.
      EXPECT_NEAR(EstablishPart(assembly.part, 0.99, false).mass[0], 0.0, 1e-12) << "the assembly's own solids";
      EXPECT_NEAR(EstablishPart(assembly.heavy, 0.99, false).mass[0], assembly.heavy_mass, 1e-9);
      MASSPR_props_s occ = EmptySet();
      // Asks for the occurrence of B seen from the assembly, so the centre of mass lies at the 0.3
      // m shift, while the mass is that of the heavy part alone.
      MASSPR_establish_props_of_po(assembly.occ_b, assembly.part, 0.99, true, &occ, nullptr);
      EXPECT_NEAR(occ.mass[0], assembly.heavy_mass, 1e-9);
      EXPECT_NEAR(occ.cofm[0], 0.3, 1e-9);
    }
    // A coarser accuracy is answered from the stored sets; a finer one calculates again.
    EXPECT_NEAR(EstablishPart(assembly.part, 0.9, true).mass[0], both, 1e-9);
    EXPECT_NEAR(EstablishPart(assembly.part, 0.999, true).mass[0], both, 1e-9);
  });
}

// An establish that raised leaves nothing kept: the next one walks.
int g_raises_left = 0;
// The count is lowered before raising, because nothing after ERROR_raise runs; the next refresh
// then passes.
void RaiseOnce(int, const void*, void*) {
  if (g_raises_left > 0) {
    --g_raises_left;
    ERROR_raise(__FILE__, __LINE__, 1, "refresh refused");
  }
}

TEST(MassEstablishKept, AnEstablishThatRaisedIsNotKept) {
  mass_test::InProcess(Regime::New, [] {
    StartKernel();
    Assembly assembly;
    assembly.NameSetOfBoth();
    CALLBACK_add_function(CALLBACK_add_reason(MASSPR_REASON_COMPONENT_GROUP_UPDATED), RaiseOnce, nullptr);
    // Nothing is armed yet, so this establish succeeds and stores. The one that raises is
    // therefore the walk that would otherwise have been kept.
    assembly.Establish();
    g_raises_left = 1;
    EXPECT_THROW(assembly.Establish(), Kora::Error::Exception);
    const int kept = MASSPR__ask_kept_establish_count();
    // This establish has to walk, as the one that raised left no answer behind. It completes, is
    // kept, and the one after it raises the count by 1.
    EXPECT_NEAR(assembly.Establish().mass[0], assembly.light_mass + assembly.heavy_mass, 1e-9);
    EXPECT_EQ(MASSPR__ask_kept_establish_count(), kept) << "walked";
    assembly.Establish();
    EXPECT_EQ(MASSPR__ask_kept_establish_count(), kept + 1);
  });
}

// A handler of the component-set refresh that takes a member out changes what the establish then
// sums: a kept answer from before the change is not given.
tag_t g_set_to_thin = NULL_TAG;
tag_t g_member_to_drop = NULL_TAG;
// The set's tag is cleared before the member is removed, so the handler acts once even if removing
// the member raises the event again. With no tag set it does nothing, which lets the test register
// it early.
void DropAMemberOnce(int, const void*, void*) {
  if (g_set_to_thin == NULL_TAG) return;
  const tag_t set = g_set_to_thin;
  g_set_to_thin = NULL_TAG;
  CSET_remove_member(set, g_member_to_drop);
}

TEST(MassEstablishKept, ARefreshHandlerThatChangesTheSetIsSeenAtOnce) {
  mass_test::InProcess(Regime::New, [] {
    StartKernel();
    Assembly assembly;
    const tag_t set = assembly.NameSetOfBoth();
    CALLBACK_add_function(CALLBACK_add_reason(MASSPR_REASON_COMPONENT_GROUP_UPDATED), DropAMemberOnce, nullptr);
    // Two rounds are needed to reach a kept answer: the first establish stores values, the second
    // walks them and is kept.
    for (int round = 0; round < 2; ++round) {  // stores, then is kept
      Exceptions entries;
      assembly.Establish(entries.get());
    }
    const int kept = MASSPR__ask_kept_establish_count();
    {
      Exceptions entries;
      EXPECT_NEAR(assembly.Establish(entries.get()).mass[0], assembly.light_mass + assembly.heavy_mass, 1e-9);
      // Asserted because the rest of the test depends on it: if no answer were kept, the walk
      // after the change would prove nothing.
      ASSERT_EQ(MASSPR__ask_kept_establish_count(), kept + 1);
    }

    // The handler is armed only now, so member B is taken out during the refresh of the next
    // establish, after that establish has begun.
    g_set_to_thin = set;
    g_member_to_drop = assembly.b;
    Exceptions entries;
    // Only A is left, so the mass is 0.78 and not the kept 2.34. The kept answer must therefore be
    // checked after the set's refresh, not before it.
    EXPECT_NEAR(assembly.Establish(entries.get()).mass[0], assembly.light_mass, 1e-9) << "B left the set";
    EXPECT_EQ(MASSPR__ask_kept_establish_count(), kept + 1) << "walked";
    // The establish turns from the kept answer to a walk halfway through; entries added on both
    // ways would make this 2.
    EXPECT_EQ(entries.Repeats(MASSPR_exception_named_cset), 1) << "each entry once";
  });
}

// A part loader that opens the file a component names.
tag_t OpenComponentFile(const char*, const char* file) {
  // A failed open is reported as NULL_TAG, which leaves the component without a loaded part. The
  // first argument is not used.
  tag_t part = NULL_TAG;
  return PART_open(file, &part) == 0 ? part : NULL_TAG;
}

// What a load of a part finds depends on its file, which the host does not follow: while a
// component's part is not loaded, each establish tries to load it and none is kept.
TEST(MassEstablishKept, AnEstablishThatTriedToLoadAPartIsNotKept) {
  mass_test::InProcess(Regime::New, [] {
    StartKernel();
    KernelTmpDir folder;
    Assembly assembly;
    const std::string file = folder.path() + "/kept_heavy.prt";
    // This must come before the save, so that the values are in the file; closing the part then
    // removes it from the session.
    assembly.Establish();  // the part's values are stored on it, and filed with it
    ASSERT_EQ(PART_save(assembly.heavy, file.c_str()), 0);
    PART_close(assembly.heavy);
    // The file is moved away so that the loader finds nothing at the path and each attempt to load
    // fails.
    std::filesystem::rename(file, file + ".away");
    ASSY_register_part_loader(OpenComponentFile);
    const int kept = MASSPR__ask_kept_establish_count();
    // Three establishes without a change in between would normally include one from the kept
    // answer: stored, walked, kept. Here each must try the load again and give the 0.78 of the
    // light part.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(assembly.Establish().mass[0], assembly.light_mass, 1e-9);
    EXPECT_EQ(MASSPR__ask_kept_establish_count(), kept);
  });
}

// Each change of a state the establish reads, made after an establish was kept: the next establish
// gives the changed answer.
struct Change {
  // Shown as the trace of a failing row, since all the rows run through one test.
  const char* what;
  Regime regime;
  // May be null when the plain assembly is enough. It sets up a state the change then removes or
  // acts on, such as an assertion to undo.
  std::function<void(Assembly&, const std::string& folder)> before;  // before the establishes kept
  std::function<void(Assembly&, const std::string& folder)> change;
  // Gets the answer and the entries of the first establish after the change. It also gets the
  // assembly, so a row can look at stored state instead of the mass.
  std::function<void(const Assembly&, const MASSPR_props_s&, const Exceptions&)> expect;
};

void ExpectMass(const MASSPR_props_s& answer, double mass) { EXPECT_NEAR(answer.mass[0], mass, 1e-9); }

// The rows do not depend on each other, as each one runs on a new assembly. A row for a further
// state needs a change that shows in the answer, the entries or the stored values; the walk itself
// is checked by the test.
const Change kChanges[] = {
    {"a value asserted on a part's record", Regime::New, nullptr,
     [](Assembly& s, const std::string&) {
       // The asserted 12.5 replaces the heavy part's 1.56, so the total becomes 0.78 + 12.5 =
       // 13.28.
       MASSPR_props_s given = AssertedSet(12.5);
       ASSERT_TRUE(MASSPR_store_part_values(s.heavy, &given, true));
     },
     [](const Assembly& s, const MASSPR_props_s& answer, const Exceptions& entries) {
       ExpectMass(answer, s.light_mass + 12.5);
       EXPECT_TRUE(entries.Has(MASSPR_exception_asserted, false));
     }},
    {"an assertion undone", Regime::Legacy,
     [](Assembly& s, const std::string&) {
       // The mark is set before the assertion so that undoing to it takes back the assertion and
       // nothing earlier. The kept answer holds 13.28, and after the undo the total must be 2.34
       // again.
       UNDO_QK_set_mark(UNDO_QK_visible, "before the assertion");
       MASSPR_props_s given = AssertedSet(12.5);
       ASSERT_TRUE(MASSPR_store_part_values(s.heavy, &given, true));
     },
     [](Assembly&, const std::string&) { ASSERT_EQ(UNDO_QK_undo_to_last_mark(1), 0); },
     [](const Assembly& s, const MASSPR_props_s& answer, const Exceptions& entries) {
       ExpectMass(answer, s.light_mass + s.heavy_mass);
       EXPECT_EQ(entries.Count(MASSPR_exception_asserted), 0);
     }},
    {"a component's part unloaded", Regime::New, nullptr, [](Assembly& s, const std::string&) { PART_unload(s.heavy); },
     [](const Assembly& s, const MASSPR_props_s& answer, const Exceptions&) { ExpectMass(answer, s.light_mass); }},
    {"a part saved: no longer modified", Regime::New, nullptr,
     [](Assembly& s, const std::string& folder) {
       ASSERT_EQ(PART_save(s.heavy, (folder + "/kept_heavy.prt").c_str()), 0);
       ASSERT_FALSE(PART_ask_modified(s.heavy));
     },
     [](const Assembly& s, const MASSPR_props_s&, const Exceptions&) {
       // An occurrence of a part as saved keeps its values on the assembly's part reference.
       const std::vector<tag_t> refs = OCC_ask_part_refs_of_occ_part(s.heavy);
       ASSERT_FALSE(refs.empty());
       // The mass does not change when a part is saved, so the row checks where the values went
       // instead.
       EXPECT_EQ(MASSPR_ask_cache_state(refs.front(), MASSPR_value_computed), MASSPR_cached);
     }},
    {"a part made incomplete", Regime::New, nullptr,
     [](Assembly& s, const std::string&) { PART_set_incomplete(s.heavy, true); },
     [](const Assembly&, const MASSPR_props_s&, const Exceptions& entries) {
       EXPECT_TRUE(entries.Has(MASSPR_exception_incomplete_part, false));
     }},
    {"the assembly made the work part", Regime::Legacy,
     [](Assembly& s, const std::string&) { CONTEXT_set_work_part_quiet(s.light); },
     [](Assembly& s, const std::string&) { CONTEXT_set_work_part_quiet(s.part); },
     [](const Assembly& s, const MASSPR_props_s&, const Exceptions&) {
       // The light part was the work part while the answer was kept. Establish leaves an existing
       // work part alone, so the switch made by this row stays in force.
       EXPECT_EQ(MASSPR_ask_cache_state_of_part(s.part, MASSPR_value_legacy), MASSPR_cached)
           << "the work part's own values are stored";
     }},
    {"a component left out of the named component set", Regime::New,
     [](Assembly& s, const std::string&) {
       const tag_t set = CSET_create(s.part, "BOTH");
       CSET_add_member(set, s.a);
       CSET_add_member(set, s.b);
       MASSPR_set_cset_name_of_part(s.part, Kora::UString("BOTH"));
     },
     [](Assembly& s, const std::string&) { CSET_remove_member(CSET_ask_tag_of_name(s.part, "BOTH"), s.b); },
     [](const Assembly& s, const MASSPR_props_s& answer, const Exceptions&) { ExpectMass(answer, s.light_mass); }},
    {"a part's mass reference set renamed", Regime::New, nullptr,
     [](Assembly& s, const std::string&) { OCC_rename_ref_set(OCC_find_ref_set_by_name(s.heavy, "MASS"), "OTHER"); },
     [](const Assembly&, const MASSPR_props_s&, const Exceptions& entries) {
       EXPECT_TRUE(entries.Has(MASSPR_exception_ref_set_not_found, false));
     }},
    // The stored values stand until the part is told of the change; the walk that finds them is
    // made again.
    {"a solid taken out of a part's mass reference set", Regime::New, nullptr,
     [](Assembly& s, const std::string&) {
       const tag_t ref_set = OCC_find_ref_set_by_name(s.heavy, "MASS");
       OCC_delete_from_ref_set(ref_set, OCC_ask_ref_set_members(ref_set).at(0));
     },
     [](const Assembly& s, const MASSPR_props_s& answer, const Exceptions&) {
       // The total stays at 2.34 although the solid has left the set, so here only the count of
       // kept answers shows that the establish walked again.
       ExpectMass(answer, s.light_mass + s.heavy_mass);
     }},
    {"a component placed elsewhere", Regime::Legacy, nullptr,
     [](Assembly& s, const std::string&) {
       // This puts B 600 mm along y and back to 0 along x. The centre in y is 0.6 * 1.56 / 2.34 =
       // 0.4 m, and in x it drops to 0.
       const double moved[16] = {1, 0, 0, 0, 0, 1, 0, 600, 0, 0, 1, 0, 0, 0, 0, 1};
       ASSY_set_component_placement(s.b, moved);
     },
     [](const Assembly& s, const MASSPR_props_s& answer, const Exceptions&) {
       const double total = s.light_mass + s.heavy_mass;
       EXPECT_NEAR(answer.cofm[0], 0.0, 1e-9);
       EXPECT_NEAR(answer.cofm[1], 0.6 * s.heavy_mass / total, 1e-9);
     }},
    {"an occurrence excluded from spatial search", Regime::New, nullptr,
     [](Assembly& s, const std::string&) { OCC_set_excluded_from_spatial_search(s.occ_b, true); },
     [](const Assembly& s, const MASSPR_props_s& answer, const Exceptions& entries) {
       ExpectMass(answer, s.light_mass);
       EXPECT_TRUE(entries.Has(MASSPR_exception_excluded_spatial, false));
     }},
    {"an occurrence renamed", Regime::New,
     [](Assembly& s, const std::string&) { OCC_set_excluded_from_spatial_search(s.occ_b, true); },
     [](Assembly& s, const std::string&) { OM_set_object_name(s.occ_b, "RENAMED"); },
     [](const Assembly&, const MASSPR_props_s&, const Exceptions& entries) {
       // The occurrence was excluded beforehand because only then is there an entry that describes
       // it. The position in the list is not fixed, so all entries are searched for the new name.
       const QF_WEIGHT_exceptions_s& list = *entries;
       bool named = false;
       for (int i = 0; i < list.n_exceptions; ++i) named |= std::strcmp(list.descriptions[i], "RENAMED") == 0;
       EXPECT_TRUE(named) << "the entry describes the occurrence by its new name";
     }},
    {"the customer default excluding reference-only components", Regime::New,
     [](Assembly& s, const std::string&) { QKMGR_set_reference_only_in_qk(s.occ_b, true); },
     [](Assembly&, const std::string&) { PMAN_set_builtin(kExcludeReferenceOnly, "1"); },
     [](const Assembly& s, const MASSPR_props_s& answer, const Exceptions& entries) {
       // B was already marked reference-only but still counted until the default was switched on.
       // This default must take effect when changed in a running process, unlike the mass defaults
       // that keep their first value.
       ExpectMass(answer, s.light_mass);
       EXPECT_TRUE(entries.Has(MASSPR_exception_reference_only, false));
     }},
    {"an occurrence made reference-only", Regime::Legacy,
     [](Assembly&, const std::string&) { PMAN_set_builtin(kExcludeReferenceOnly, "1"); },
     [](Assembly& s, const std::string&) { QKMGR_set_reference_only_in_qk(s.occ_b, true); },
     [](const Assembly& s, const MASSPR_props_s& answer, const Exceptions&) { ExpectMass(answer, s.light_mass); }},
    {"a weight limit set", Regime::New, nullptr,
     [](Assembly& s, const std::string&) { MASSPR_set_max_weight(s.part, 1.0); },
     [](const Assembly&, const MASSPR_props_s&, const Exceptions& entries) {
       // The mass is the same as before; only the entry is new. An establish that compared just
       // the geometry and the stored values would miss this change.
       EXPECT_TRUE(entries.Has(MASSPR_exception_over_weight, true));
     }},
};

TEST(MassEstablishKept, TheNextEstablishSeesEachChange) {
  for (const Change& c : kChanges) {
    SCOPED_TRACE(c.what);
    // The row's regime is used here, so the changes are spread over both regimes and not each
    // tried in both.
    mass_test::InProcess(c.regime, [&] {
      StartKernel();
      KernelTmpDir folder;
      Assembly assembly;
      if (c.before) c.before(assembly, folder.path());
      // The first pass stores values and the second is the walk that gets kept. Whatever the
      // optional first step did is already part of that kept answer.
      for (int i = 0; i < 2; ++i) {
        Exceptions entries;
        assembly.Establish(entries.get());
      }
      const int kept = MASSPR__ask_kept_establish_count();
      {
        Exceptions entries;
        assembly.Establish(entries.get());
      }
      // Without this check a row could pass merely because nothing had been kept, and the change
      // would not be tested at all.
      ASSERT_EQ(MASSPR__ask_kept_establish_count(), kept + 1) << "the establish before the change was kept";
      c.change(assembly, folder.path());
      // A new list, so that the row's check sees the entries of this establish alone.
      Exceptions entries;
      const MASSPR_props_s after = assembly.Establish(entries.get());
      // An unchanged count means the kept answer was refused. It is checked for each row,
      // including those whose mass stays the same.
      EXPECT_EQ(MASSPR__ask_kept_establish_count(), kept + 1) << "walked again";
      c.expect(assembly, after, entries);
    });
  }
}

}  // namespace
