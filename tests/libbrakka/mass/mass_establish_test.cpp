// Establishing parts and occurrences: assemblies of rotated, translated, repeated and nested
// occurrences against closed forms, reuse of stored sets and recalculation after a part change,
// the accuracy rule, asserted parts, the exceptions list and its single reason, the component
// filters, fresh walks, where values are stored, limits, and the self-intersection question.
#include <gtest/gtest.h>
#include <kora/assy.h>
#include <kora/context.h>
#include <kora/cset.h>
#include <kora/error.h>
#include <kora/occ.h>
#include <kora/occ_parts.h>
#include <kora/part_attribute.h>
#include <kora/part_files.h>
#include <kora/part_state.h>
#include <kora/pman.h>
#include <kora/prom.h>
#include <kora/rm_records.h>
#include <kora/ui_dialogs.h>
#include <kora/undo.h>
#include <gemkor/gemkor.h>
#include <mass/mass_internal.h>
#include <mass_toggle.h>
#include <massprops.h>
#include <platform/gemkor/block_topology.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "mass_establish_support.h"
#include "mass_regime.h"
#include "support/kernel_tmp_dir.h"

namespace {

using namespace mass_est_test;
using mass_test::Regime;

using Mat = std::array<double, 9>;
using Vec = std::array<double, 3>;

// A placement in model units: a rotation of `degrees` about the x or z axis and a translation.
std::array<double, 16> Placement(char axis, double degrees, const Vec& t) {
  const double a = degrees * std::numbers::pi / 180.0, c = std::cos(a), s = std::sin(a);
  if (axis == 'x') return {1, 0, 0, t[0], 0, c, -s, t[1], 0, s, c, t[2], 0, 0, 0, 1};
  return {c, -s, 0, t[0], s, c, 0, t[1], 0, 0, 1, t[2], 0, 0, 0, 1};
}

Mat RotationOf(const std::array<double, 16>& p) { return {p[0], p[1], p[2], p[4], p[5], p[6], p[8], p[9], p[10]}; }

Mat Product(const Mat& a, const Mat& b) {
  Mat out{};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      for (int k = 0; k < 3; ++k) out[r * 3 + c] += a[r * 3 + k] * b[k * 3 + c];
    }
  }
  return out;
}

Mat Transposed(const Mat& a) { return {a[0], a[3], a[6], a[1], a[4], a[7], a[2], a[5], a[8]}; }

// One body of known mass, centre and tensor (about its centre) placed by rotation and translation
// (metres), all by hand: the sum the walks must reproduce.
struct Placed {
  double mass;
  Vec centre;
  Mat tensor;
};

Placed Place(double mass, const Vec& centre, const Mat& tensor, const Mat& r, const Vec& t) {
  Placed p{mass, {}, Product(Product(r, tensor), Transposed(r))};
  for (int i = 0; i < 3; ++i) {
    p.centre[i] = t[i];
    for (int k = 0; k < 3; ++k) p.centre[i] += r[i * 3 + k] * centre[k];
  }
  return p;
}

Placed Sum(const std::vector<Placed>& parts) {
  Placed total{0, {}, {}};
  for (const Placed& p : parts) {
    total.mass += p.mass;
    for (int i = 0; i < 3; ++i) total.centre[i] += p.mass * p.centre[i];
  }
  for (int i = 0; i < 3; ++i) total.centre[i] /= total.mass;
  for (const Placed& p : parts) {
    const Vec d{p.centre[0] - total.centre[0], p.centre[1] - total.centre[1], p.centre[2] - total.centre[2]};
    const double d2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) {
        total.tensor[r * 3 + c] += p.tensor[r * 3 + c] + p.mass * ((r == c ? d2 : 0.0) - d[r] * d[c]);
      }
    }
  }
  return total;
}

void ExpectPlaced(const MASSPR_props_s& set, const Placed& expected, double tolerance) {
  EXPECT_NEAR(set.mass[0], expected.mass, tolerance * expected.mass);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(set.cofm[i], expected.centre[i], 1e-9) << "centre " << i;
  double largest = 0;
  for (double v : expected.tensor) largest = std::max(largest, std::fabs(v));
  const int entries[6] = {0, 4, 8, 1, 2, 5};  // Ixx, Iyy, Izz, Ixy, Ixz, Iyz
  for (int k = 0; k < 6; ++k) {
    EXPECT_NEAR(set.mofi[k], expected.tensor[entries[k]], tolerance * largest) << "inertia " << k;
  }
}

// A child part with one block of 0.78 kg.
struct BlockChild {
  explicit BlockChild(const char* name, PART_units_t units = PART_UNITS_MM) {
    part = NewPart(name, units);
    body = KernelBlock(part, 0.1, 0.05, 0.02);
    SetDensity(body, 4, 7800.0);
    solid = Solid(part, body);
    const Closed form = BlockForm(0.1, 0.05, 0.02);
    mass = form.volume * 7800.0;
    centre = form.centre;
    tensor = {form.inertia[0] * 7800, 0, 0, 0, form.inertia[1] * 7800, 0, 0, 0, form.inertia[2] * 7800};
  }
  tag_t part, solid;
  int body;
  double mass;
  Vec centre;
  Mat tensor;
};

Vec Metres(const std::array<double, 16>& p) { return {p[3] / 1000, p[7] / 1000, p[11] / 1000}; }

TEST(MassEstablish, AnAssemblySumsItsTransformedOccurrences) {
  mass_test::InBothRegimes([](Regime) {
    StartKernel();
    BlockChild child("summed_child");
    const tag_t sub = NewPart("summed_sub");
    const auto nested = Placement('x', 45, {50, 0, 0});
    ASSY_create_component(sub, child.part, "N1", nested.data(), "");
    const tag_t assembly = NewPart("summed_assembly");
    const std::array<std::array<double, 16>, 3> placements = {
        Placement('z', 0, {100, 0, 0}), Placement('z', 90, {0, 200, 0}), Placement('z', 30, {0, 0, 50})};
    std::vector<Placed> expected;
    for (size_t i = 0; i < placements.size(); ++i) {
      ASSY_create_component(assembly, child.part, ("C" + std::to_string(i)).c_str(), placements[i].data(), "");
      expected.push_back(
          Place(child.mass, child.centre, child.tensor, RotationOf(placements[i]), Metres(placements[i])));
    }
    const auto sub_place = Placement('z', 90, {0, 0, 300});
    ASSY_create_component(assembly, sub, "S", sub_place.data(), "");
    const Placed inner =
        Place(child.mass, child.centre, child.tensor, RotationOf(nested), Metres(nested));
    expected.push_back(Place(inner.mass, inner.centre, inner.tensor, RotationOf(sub_place), Metres(sub_place)));
    Exceptions exceptions;
    const MASSPR_props_s set = EstablishPart(assembly, 0.999, true, exceptions.get());
    EXPECT_NE(set.cache_state, MASSPR_no_cache);
    ExpectPlaced(set, Sum(expected), 1e-9);
    EXPECT_EQ(exceptions.Count(MASSPR_exception_calculation_failed), 0);
    // The part's own set holds only its own (no) bodies; without recursion that is the answer.
    const MASSPR_props_s own = EstablishPart(assembly, 0.999, false);
    EXPECT_EQ(own.mass[0], 0.0);
  });
}

// Placements are in the units of the part that holds the component: an inch leaf 100 mm into a
// millimetre sub-assembly that sits 10 inches into an inch assembly. The part walk, the occurrence
// walk and the fresh walk all place the leaf in metres.
TEST(MassEstablish, OccurrencesArePlacedInTheUnitsOfTheirParents) {
  mass_test::InBothRegimes([](Regime) {
    StartKernel();
    BlockChild child("inch_leaf", PART_UNITS_INCH);
    const tag_t sub = NewPart("millimetre_sub", PART_UNITS_MM);
    const auto nested = Placement('z', 90, {100, 0, 0});
    ASSY_create_component(sub, child.part, "L", nested.data(), "");
    const tag_t assembly = NewPart("inch_assembly", PART_UNITS_INCH);
    const auto placed = Placement('x', 30, {10, 0, 0});
    ASSY_create_component(assembly, sub, "S", placed.data(), "");
    const Placed inner = Place(child.mass, child.centre, child.tensor, RotationOf(nested), {0.1, 0, 0});
    const Placed expected = Place(inner.mass, inner.centre, inner.tensor, RotationOf(placed), {0.254, 0, 0});
    ExpectPlaced(EstablishPart(assembly, 0.999, true), expected, 1e-9);
    const tag_t occ = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(assembly)).at(0);
    MASSPR_props_s walked = EmptySet();
    MASSPR_establish_props_of_po(occ, assembly, 0.999, true, &walked, nullptr);
    ExpectPlaced(walked, expected, 1e-9);
    MASSPR_props_s fresh = EmptySet();
    MASSPR_ask_calculated_props_of_po(occ, assembly, 0.999, true, &fresh, nullptr);
    ExpectPlaced(fresh, expected, 1e-9);
  });
}

// Why a result is incomplete is recorded: a mass reference set that is not there (3, and 2 as
// nothing could be calculated), an incomplete part (15, the values still calculated) and a
// failure while the solids are calculated (16, passed on, nothing stored).
TEST(MassEstablish, TheReasonsForAnIncompleteResultAreRecorded) {
  mass_test::InBothRegimes([](Regime) {
    StartKernel();
    {
      BlockChild child("missing_set");
      MASSPR_set_ref_set_name_of_part(child.part, Kora::UString("NO_SUCH_SET"));
      Exceptions exceptions;
      const MASSPR_props_s set = EstablishPart(child.part, 0.99, false, exceptions.get());
      EXPECT_TRUE(exceptions.Has(MASSPR_exception_ref_set_not_found, true));
      EXPECT_TRUE(exceptions.Has(MASSPR_exception_calculation_failed, true));
      EXPECT_EQ(set.cache_state, MASSPR_no_cache);
    }
    {
      BlockChild child("incomplete");
      PART_set_incomplete(child.part, true);
      Exceptions exceptions;
      const MASSPR_props_s set = EstablishPart(child.part, 0.99, false, exceptions.get());
      EXPECT_TRUE(exceptions.Has(MASSPR_exception_incomplete_part, true));
      EXPECT_NEAR(set.mass[0], child.mass, 1e-9);
    }
    {
      BlockChild child("failing");
      QW_ENTITY_delete(1, &child.body);
      Exceptions exceptions;
      bool raised = false;
      try {
        EstablishPart(child.part, 0.99, false, exceptions.get());
      } catch (const Kora::Error::Exception&) {
        raised = true;
      }
      EXPECT_TRUE(raised);
      EXPECT_TRUE(exceptions.Has(MASSPR_exception_calculation_error, true));
      EXPECT_EQ(MASSPR_ask_cache_state_of_part(child.part, RegimeValueType()), MASSPR_no_cache);
    }
  });
}

// A promoted solid whose source sleeps is named once for the part (20, flagged), by the calculation
// and by the list of what a calculation would meet, and still counts; awake, nothing is said.
TEST(MassEstablish, APromotionOfASleepingSourceIsNamed) {
  mass_test::InBothRegimes([](Regime) {
    StartKernel();
    for (bool asleep : {false, true}) {
      const std::string name = asleep ? "asleep" : "awake";
      BlockChild child((name + "_source").c_str());
      const tag_t assembly = NewPart(name + "_promoting");
      ASSY_create_component(assembly, child.part, "C", nullptr, "");
      const tag_t promoted = Solid(assembly, KernelBlock(assembly, 0.1, 0.05, 0.02));
      PROM_make_promotion(promoted, child.solid);
      RM_set_sleep_state(child.solid, asleep);
      Exceptions calculated;
      const MASSPR_props_s set = EstablishPart(assembly, 0.99, false, calculated.get());
      EXPECT_EQ(calculated.Count(MASSPR_exception_sleeping_promotion), asleep ? 1 : 0) << asleep;
      EXPECT_EQ(calculated.Has(MASSPR_exception_sleeping_promotion, true), asleep);
      EXPECT_NE(set.cache_state, MASSPR_no_cache) << "the promotion still counts";
      Exceptions listed;
      MASSPR_props_s none = EmptySet();
      MASSPR_get_calculate_exceptions_of_part(assembly, NULL_TAG, &none, listed.get(), false);
      EXPECT_EQ(listed.Has(MASSPR_exception_sleeping_promotion, true), asleep) << asleep;
    }
  });
}

// A second establish of an unchanged assembly reuses what the first stored; a part change makes
// the part's values stale, and the next establish calculates them again.
TEST(MassEstablish, StoredSetsAreReusedUntilThePartChanges) {
  mass_test::InBothRegimes([](Regime) {
    StartKernel();
    BlockChild child("changing_child");
    const tag_t assembly = NewPart("changing_assembly");
    ASSY_create_component(assembly, child.part, "A", nullptr, "");
    const auto shifted = Placement('z', 0, {300, 0, 0});
    ASSY_create_component(assembly, child.part, "B", shifted.data(), "");
    EXPECT_NEAR(EstablishPart(assembly, 0.99, true).mass[0], 2 * child.mass, 1e-9);
    SetDensity(child.body, 4, 2 * 7800.0);  // the record is not told
    EXPECT_NEAR(EstablishPart(assembly, 0.99, true).mass[0], 2 * child.mass, 1e-9) << "reused";
    MASSPR_part_changed(child.part);
    EXPECT_NEAR(EstablishPart(assembly, 0.99, true).mass[0], 4 * child.mass, 1e-9) << "recalculated";
  });
}

// The records a walk found are what the record store keeps found while no record comes or goes:
// after an establish that kept them, a changed value, a record deleted, an undo that brings it back
// and a part closed and opened again are each seen by the next establish.
TEST(MassEstablish, ChangesAfterAnEstablishAreSeenByTheNext) {
  mass_test::InBothRegimes([](Regime) {
    StartKernel();
    KernelTmpDir directory;
    BlockChild child("kept_child");
    const tag_t assembly = NewPart("kept_assembly");
    ASSY_create_component(assembly, child.part, "A", nullptr, "");
    const auto shifted = Placement('z', 0, {300, 0, 0});
    ASSY_create_component(assembly, child.part, "B", shifted.data(), "");
    const auto mass = [assembly] { return EstablishPart(assembly, 0.99, true).mass[0]; };
    EXPECT_NEAR(mass(), 2 * child.mass, 1e-9);
    EXPECT_NEAR(mass(), 2 * child.mass, 1e-9) << "reused";
    SetDensity(child.body, 4, 2 * 7800.0);  // the records are not told: only a calculation sees it

    // A value written into a record that was found.
    const int before_assertion = UNDO_QK_set_mark(UNDO_QK_visible, "before the assertion");
    MASSPR_props_s given = EmptySet();
    MASSPR_init_properties(MASSPR_asserted, &given);
    given.value_type = RegimeValueType();
    given.mass[0] = 12.5;
    given.accuracy = 0.5;
    ASSERT_TRUE(MASSPR_store_part_values(child.part, &given, true));
    EXPECT_NEAR(mass(), 25.0, 1e-9) << "the asserted values";
    ASSERT_EQ(UNDO_QK_undo_to_mark(before_assertion), 0);
    EXPECT_NEAR(mass(), 2 * child.mass, 1e-9) << "the values undone";

    // A record deleted, and brought back by undo (the one the calculation made goes).
    const int before_deletion = UNDO_QK_set_mark(UNDO_QK_visible, "before the deletion");
    ASSERT_EQ(MASSPR__delete_record(PART_find_part_attribute(child.part)), MASSPR_fail_none);
    EXPECT_NEAR(mass(), 4 * child.mass, 1e-9) << "calculated at the new density";
    ASSERT_EQ(UNDO_QK_undo_to_mark(before_deletion), 0);
    EXPECT_NEAR(mass(), 2 * child.mass, 1e-9) << "the record brought back";

    // The child part closed and opened again: its records are new objects.
    ASSERT_TRUE(MASSPR_store_part_values(child.part, &given, true));
    const std::string file = directory.path() + "/kept_child.prt";
    ASSERT_EQ(PART_save(child.part, file.c_str()), 0) << PART_FILES_ask_last_failure().message;
    EXPECT_NEAR(mass(), 25.0, 1e-9);
    PART_close(child.part);
    tag_t reopened = NULL_TAG;
    ASSERT_EQ(PART_open(file.c_str(), &reopened), 0) << PART_FILES_ask_last_failure().message;
    CONTEXT_set_work_part_quiet(assembly);
    CONTEXT_set_display_part(assembly);
    given.mass[0] = 7.5;
    ASSERT_TRUE(MASSPR_store_part_values(reopened, &given, true));
    EXPECT_NEAR(mass(), 15.0, 1e-9) << "the reopened part's record";
  });
}

TEST(MassEstablish, AStoredSetIsReusedAtItsAccuracyOrCoarser) {
  mass_test::InBothRegimes([](Regime) {
    StartKernel();
    BlockChild child("accurate_child");
    const tag_t assembly = NewPart("accurate_assembly");
    ASSY_create_component(assembly, child.part, "A", nullptr, "");
    EstablishPart(assembly, 0.999, true);
    SetDensity(child.body, 4, 2 * 7800.0);
    EXPECT_NEAR(EstablishPart(assembly, 0.99, true).mass[0], child.mass, 1e-9);
    EXPECT_NEAR(EstablishPart(assembly, 0.999 + 5e-11, true).mass[0], child.mass, 1e-9) << "within 1e-10";
    EXPECT_NEAR(EstablishPart(assembly, 0.9999, true).mass[0], 2 * child.mass, 1e-9);
  });
}

TEST(MassEstablish, AnAssertedPartIsNeitherRecalculatedNorRecursedInto) {
  mass_test::InBothRegimes([](Regime) {
    StartKernel();
    BlockChild child("under_asserted");
    const tag_t assembly = NewPart("asserted_assembly");
    ASSY_create_component(assembly, child.part, "A", nullptr, "");
    MASSPR_props_s given = EmptySet();
    MASSPR_init_properties(MASSPR_asserted, &given);
    given.value_type = RegimeValueType();
    given.mass[0] = 12.5;
    given.accuracy = 0.5;
    ASSERT_TRUE(MASSPR_store_part_values(assembly, &given, true));
    Exceptions exceptions;
    const MASSPR_props_s set = EstablishPart(assembly, 0.999, true, exceptions.get());
    EXPECT_EQ(set.mass[0], 12.5);
    EXPECT_EQ(set.cache_state, MASSPR_asserted);
    EXPECT_TRUE(exceptions.Has(MASSPR_exception_asserted, true));
    EXPECT_EQ(MASSPR_ask_cache_state_of_part(child.part, RegimeValueType()), MASSPR_no_cache)
        << "the component was not walked";
  });
}

TEST(MassEstablish, TheExceptionsListCountsRepeats) {
  Exceptions exceptions;
  MASSPR__add_exception(exceptions.get(), MASSPR_exception_asserted, "p", Kora::UString("occ"), false);
  MASSPR__add_exception(exceptions.get(), MASSPR_exception_asserted, "p", Kora::UString("occ"), false);
  MASSPR__add_exception(exceptions.get(), MASSPR_exception_asserted, "p", Kora::UString("occ"), true);
  MASSPR__add_exception(exceptions.get(), MASSPR_exception_asserted, "q", Kora::UString("occ"), false);
  ASSERT_EQ((*exceptions).n_exceptions, 3);
  EXPECT_EQ((*exceptions).repeat_counts[0], 2);
  EXPECT_STREQ((*exceptions).descriptions[0], "occ");
  EXPECT_EQ((*exceptions).repeat_counts[1], 1);
  MASSPR__add_exception(nullptr, MASSPR_exception_asserted, "p", Kora::UString(), false);
  MASSPR_free_exceptions(exceptions.get());
  EXPECT_EQ((*exceptions).n_exceptions, 0);
  EXPECT_EQ((*exceptions).reasons, nullptr) << "reusable after a free";
}

TEST(MassEstablish, TheSingleReasonKeepsTheMostTellingOne) {
  struct Case {
    MASSPR_exception_reason_e current, added;
    bool flag;
    MASSPR_exception_reason_e result;
  };
  const Case cases[] = {
      {MASSPR_exception_out_of_date, MASSPR_exception_over_weight, true, MASSPR_exception_out_of_date},
      {MASSPR_exception_over_weight, MASSPR_exception_under_weight, false, MASSPR_exception_over_weight},
      {MASSPR_exception_none, MASSPR_exception_out_of_date, false, MASSPR_exception_no_cache},
      {MASSPR_exception_none, MASSPR_exception_out_of_date, true, MASSPR_exception_out_of_date},
      {MASSPR_exception_asserted, MASSPR_exception_reserved_6, true, MASSPR_exception_asserted},
      {MASSPR_exception_asserted, MASSPR_exception_named_cset, false, MASSPR_exception_named_cset},
      {MASSPR_exception_none, MASSPR_exception_not_in_cset, false, MASSPR_exception_none},
      {MASSPR_exception_none, MASSPR_exception_not_in_cset, true, MASSPR_exception_not_in_cset},
      {MASSPR_exception_ref_set_mismatch, MASSPR_exception_calculation_failed, true,
       MASSPR_exception_ref_set_mismatch},
      {MASSPR_exception_none, static_cast<MASSPR_exception_reason_e>(40), false,
       static_cast<MASSPR_exception_reason_e>(40)},
  };
  for (const Case& c : cases) {
    MASSPR_exception_reason_e reason = c.current;
    MASSPR_add_single_exception(&reason, c.added, c.flag);
    EXPECT_EQ(reason, c.result) << c.current << " + " << c.added << " flag " << c.flag;
  }
  MASSPR_add_single_exception(nullptr, MASSPR_exception_asserted, true);
}

// Components that do not count contribute a zero set: an occurrence excluded from spatial search
// (entry 19), one outside the component set (no entry from the walk), a reference-only one when
// the customer default says so (entry 18).
TEST(MassEstablish, ComponentsThatDoNotCountContributeNothing) {
  mass_test::InBothRegimes([](Regime) {
    StartKernel();
    PMAN_set_builtin("Assemblies_ExcludeReferenceOnlyCompInWeightCal", "1");
    BlockChild child("filtered_child");
    const tag_t assembly = NewPart("filtered_assembly");
    const tag_t a = ASSY_create_component(assembly, child.part, "A", nullptr, "");
    ASSY_create_component(assembly, child.part, "B", nullptr, "");
    ASSY_create_component(assembly, child.part, "C", nullptr, "");
    const tag_t d = ASSY_create_component(assembly, child.part, "D", nullptr, "");
    const std::vector<tag_t> occs = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(assembly));
    ASSERT_EQ(occs.size(), 4u);
    OCC_set_excluded_from_spatial_search(occs[1], true);
    QKMGR_set_reference_only_in_qk(occs[2], true);
    Exceptions all;
    EXPECT_NEAR(EstablishPart(assembly, 0.99, true, all.get()).mass[0], 2 * child.mass, 1e-9);
    EXPECT_EQ(all.Count(MASSPR_exception_excluded_spatial), 1);
    EXPECT_EQ(all.Count(MASSPR_exception_reference_only), 1);

    const tag_t set = CSET_create(assembly, "HALF");
    CSET_add_member(set, a);
    CSET_add_member(set, d);
    MASSPR_set_cset_name_of_part(assembly, Kora::UString("HALF"));
    QKMGR_set_reference_only_in_qk(occs[2], false);
    MASSPR_part_changed(assembly);
    Exceptions named;
    EXPECT_NEAR(EstablishPart(assembly, 0.99, true, named.get()).mass[0], 2 * child.mass, 1e-9);
    EXPECT_TRUE(named.Has(MASSPR_exception_named_cset, true));
    EXPECT_EQ(named.Count(MASSPR_exception_not_in_cset), 0);
  });
}

// A part loader that opens the file a component names.
tag_t OpenComponentFile(const char*, const char* file) {
  tag_t part = NULL_TAG;
  return PART_open(file, &part) == 0 ? part : NULL_TAG;
}

// A component whose part cannot be had (its file is gone when the loader asks for it, or it was
// unloaded after it was loaded and nothing loads it again) adds nothing to the sum and says so
// (entry 1, an unreliable reason): the sum of the loaded components is never taken for the whole.
// The same holds for the next establish, for the stored-values read and for the calculation's
// exceptions. An unloaded part whose file is there is loaded again and counts; so do the values an
// earlier establish stored for the occurrence while its part was loaded.
TEST(MassEstablish, AComponentWhosePartIsNotLoadedLeavesTheSumIncomplete) {
  mass_test::InBothRegimes([](Regime) {
    StartKernel();
    KernelTmpDir directory;
    const ASSY_part_loader_fn_t former = ASSY_ask_part_loader();
    BlockChild kept("kept_beside_missing");
    struct Case {
      const char* name;
      bool unload;       // else closed
      bool remove_file;  // before the establish
      bool loader;       // a loader that opens the component's file
      bool stored;       // established once while loaded
      bool counts;       // loaded again, or its stored values used
    };
    for (const Case& c :
         {Case{"file_missing", false, true, true, false, false}, Case{"unloaded", true, false, false, false, false},
          Case{"unloaded_file_there", true, false, true, false, true},
          Case{"unloaded_values_stored", true, false, false, true, true}}) {
      SCOPED_TRACE(c.name);
      BlockChild gone(c.name);
      const std::string gone_name = PART_ask_name(gone.part);
      const std::string file = directory.path() + "/" + c.name + ".prt";
      ASSERT_EQ(PART_save(gone.part, file.c_str()), 0) << PART_FILES_ask_last_failure().message;
      const tag_t assembly = NewPart(std::string(c.name) + "_assembly");
      ASSY_create_component(assembly, kept.part, "K", nullptr, "");
      ASSY_create_component(assembly, gone.part, "G", nullptr, "");
      ASSERT_EQ(OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(assembly)).size(), 2u);
      if (c.stored) {
        EXPECT_NEAR(EstablishPart(assembly, 0.99, true).mass[0], 2 * kept.mass, 1e-9);
      }
      if (c.unload) {
        PART_unload(gone.part);
      } else {
        PART_close(gone.part);
      }
      if (c.remove_file) std::filesystem::remove(file);
      ASSY_register_part_loader(c.loader ? OpenComponentFile : nullptr);
      for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        Exceptions exceptions;
        const MASSPR_props_s set = EstablishPart(assembly, 0.99, true, exceptions.get());
        EXPECT_NEAR(set.mass[0], c.counts ? 2 * kept.mass : kept.mass, 1e-9);
        EXPECT_EQ(exceptions.Count(MASSPR_exception_part_not_loaded), c.counts ? 0 : 1);
        if (c.counts) continue;
        EXPECT_TRUE(exceptions.Has(MASSPR_exception_part_not_loaded, false));
        for (int i = 0; i < (*exceptions).n_exceptions; ++i) {
          if ((*exceptions).reasons[i] == MASSPR_exception_part_not_loaded) {
            EXPECT_EQ((*exceptions).part_names[i], gone_name);  // named as its component remembers it
          }
        }
      }
      if (c.counts) continue;
      MASSPR_props_s read = EmptySet();
      MASSPR_exception_reason_e reason = MASSPR_exception_none;
      MASSPR_get_props_of_part_simple(assembly, &read, &reason, true);
      EXPECT_TRUE(MASSPR__is_unreliable_reason(reason)) << reason;
      Exceptions calculation;
      MASSPR_props_s calculated = EmptySet();
      MASSPR_get_calculate_exceptions_of_part(assembly, NULL_TAG, &calculated, calculation.get(), true);
      EXPECT_TRUE(calculation.Has(MASSPR_exception_part_not_loaded, false));
    }
    ASSY_register_part_loader(former);
  });
}

// The customer default is read when a component is tested: a change counts from the next walk on.
TEST(MassEstablish, ReferenceOnlyComponentsCountWhileTheDefaultIsOff) {
  mass_test::InProcess(Regime::New, [] {
    StartKernel();
    BlockChild child("kept_child");
    const tag_t assembly = NewPart("kept_assembly");
    ASSY_create_component(assembly, child.part, "A", nullptr, "");
    QKMGR_set_reference_only_in_qk(OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(assembly)).at(0), true);
    EXPECT_NEAR(EstablishPart(assembly, 0.99, true).mass[0], child.mass, 1e-9);
    PMAN_set_builtin("Assemblies_ExcludeReferenceOnlyCompInWeightCal", "1");
    MASSPR_part_changed(assembly);
    Exceptions excluded;
    EXPECT_NEAR(EstablishPart(assembly, 0.99, true, excluded.get()).mass[0], 0.0, 1e-12);
    EXPECT_EQ(excluded.Count(MASSPR_exception_reference_only), 1);
  });
}

TEST(MassEstablish, AFreshWalkCalculatesAndNeverWritesARecord) {
  mass_test::InBothRegimes([](Regime) {
    StartKernel();
    BlockChild child("fresh_child");
    const tag_t assembly = NewPart("fresh_assembly");
    ASSY_create_component(assembly, child.part, "A", nullptr, "");
    const tag_t occ = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(assembly)).at(0);
    MASSPR_props_s set = EmptySet();
    MASSPR_ask_calculated_props_of_po(occ, assembly, 0.99, true, &set, nullptr);
    EXPECT_NEAR(set.mass[0], child.mass, 1e-9);
    EXPECT_FALSE(MASSPR__has_record(occ));
    EXPECT_EQ(MASSPR_ask_cache_state_of_part(child.part, RegimeValueType()), MASSPR_no_cache);
    set = EmptySet();
    MASSPR_establish_props_of_po(occ, assembly, 0.99, true, &set, nullptr);
    EXPECT_NEAR(set.mass[0], child.mass, 1e-9);
    EXPECT_EQ(MASSPR_ask_cache_state_of_part(child.part, RegimeValueType()), MASSPR_cached) << "this one stores";
  });
}

// Both occurrence walks take a named component set the same way: refreshed, and noted with entry 17.
TEST(MassEstablish, BothOccurrenceWalksNoteANamedComponentSet) {
  mass_test::InBothRegimes([](Regime) {
    StartKernel();
    BlockChild child("named_fresh_child");
    const tag_t assembly = NewPart("named_fresh_assembly");
    const tag_t a = ASSY_create_component(assembly, child.part, "A", nullptr, "");
    ASSY_create_component(assembly, child.part, "B", nullptr, "");
    const tag_t set = CSET_create(assembly, "ONLY_A");
    CSET_add_member(set, a);
    MASSPR_set_cset_name_of_part(assembly, Kora::UString("ONLY_A"));
    const tag_t root = OCC_ask_root_part_occ(assembly);
    for (bool fresh : {true, false}) {
      SCOPED_TRACE(fresh ? "calculated" : "established");
      Exceptions exceptions;
      MASSPR_props_s props = EmptySet();
      if (fresh) {
        MASSPR_ask_calculated_props_of_po(root, assembly, 0.99, true, &props, exceptions.get());
      } else {
        MASSPR_establish_props_of_po(root, assembly, 0.99, true, &props, exceptions.get());
      }
      EXPECT_NEAR(props.mass[0], child.mass, 1e-9) << "only the member counts";
      EXPECT_TRUE(exceptions.Has(MASSPR_exception_named_cset, true));
      EXPECT_EQ(exceptions.Count(MASSPR_exception_cset_not_found), 0);
    }
  });
}

TEST(MassEstablish, TheLegacyRegimeStoresOnlyTheWorkPartsOwnValues) {
  mass_test::InProcess(Regime::Legacy, [] {
    StartKernel();
    BlockChild child("legacy_work");
    EstablishPart(child.part, 0.99, false);
    EXPECT_EQ(MASSPR_ask_cache_state_of_part(child.part), MASSPR_cached);
    BlockChild other("legacy_other");
    CONTEXT_set_work_part_quiet(child.part);
    EXPECT_NEAR(EstablishPart(other.part, 0.99, false).mass[0], other.mass, 1e-9);
    EXPECT_EQ(MASSPR_ask_cache_state_of_part(other.part), MASSPR_no_cache);
  });
}

TEST(MassEstablish, LimitsAreTestedOnTheSummedMassWhenItIsWhole) {
  mass_test::InBothRegimes([](Regime) {
    StartKernel();
    BlockChild child("limited_child");
    const tag_t assembly = NewPart("limited_assembly");
    ASSY_create_component(assembly, child.part, "A", nullptr, "");
    MASSPR_set_max_weight(assembly, 0.5);
    Exceptions recursed;
    EstablishPart(assembly, 0.99, true, recursed.get());
    EXPECT_TRUE(recursed.Has(MASSPR_exception_over_weight, true));
    Exceptions own;
    EstablishPart(assembly, 0.99, false, own.get());
    EXPECT_EQ(own.Count(MASSPR_exception_over_weight), 0) << "the part's own set of an assembly is no total";
    MASSPR_set_min_weight(child.part, 1.0);
    Exceptions under;
    EstablishPart(child.part, 0.99, false, under.get());
    EXPECT_TRUE(under.Has(MASSPR_exception_under_weight, true));
  });
}

// A part holding a block whose vertex lies off its face (the body check reports it) and a sound one.
tag_t FaultyPart(const char* name, bool with_sound_body) {
  const tag_t part = NewPart(name);
  int faulty = 0;
  {
    Kora::Part::KernelPartitionScope scope(part);
    block_topology::Block block;
    block.points[6].coord[2] += 0.001;
    faulty = block.Make();
  }
  EXPECT_NE(faulty, 0);
  Solid(part, faulty);
  if (with_sound_body) Solid(part, KernelBlock(part, 0.1, 0.1, 0.1, {1, 0, 0}));
  return part;
}

// The augmented data of an occurrence that cannot be calculated (the question declined) stores
// nothing: a zero set must not pass for the augmented part's values.
TEST(MassEstablish, AnAugmentedSetThatWasNotCalculatedIsNotStored) {
  mass_test::InBothRegimes([](Regime) {
    StartKernel();
    BlockChild child("augmented_child");
    const tag_t extra = FaultyPart("augmented_faulty", false);
    const tag_t assembly = NewPart("augmented_assembly");
    ASSY_create_component(assembly, child.part, "A", nullptr, "");
    const tag_t occ = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(assembly)).at(0);
    Kora::OCC_part_occurrence::SetAugmentedDataPrototype(occ, extra);
    MT_clear_shown_dialogs();
    MT_queue_dialog_answer(MT_ANSWER_OK);
    const MASSPR_props_s set = EstablishPart(assembly, 0.99, true);
    EXPECT_EQ(MT_ask_shown_dialogs().size(), 1u);
    EXPECT_NEAR(set.mass[0], child.mass, 1e-9);
    EXPECT_EQ(MASSPR_ask_cache_state_of_part(extra, RegimeValueType()), MASSPR_no_cache) << "nothing stored";
    EXPECT_EQ(MASSPR_ask_cache_state_of_part(child.part, RegimeValueType()), MASSPR_cached);
  });
}

// Declining the question for any self-intersecting solid skips the part: no values, nothing
// stored, entry 2; going on calculates it.
TEST(MassEstablish, DecliningTheSelfIntersectionQuestionSkipsThePart) {
  mass_test::InBothRegimes([](Regime) {
    StartKernel();
    for (bool with_sound_body : {false, true}) {
      SCOPED_TRACE(with_sound_body ? "faulty body first, sound body last" : "one faulty body");
      const tag_t part = FaultyPart(with_sound_body ? "faulty_two" : "faulty_one", with_sound_body);
      MT_clear_shown_dialogs();
      MT_queue_dialog_answer(MT_ANSWER_OK);
      Exceptions exceptions;
      const MASSPR_props_s set = EstablishPart(part, 0.99, false, exceptions.get());
      ASSERT_EQ(MT_ask_shown_dialogs().size(), 1u);
      EXPECT_EQ(MT_ask_shown_dialogs()[0].id, "MassProp_Part_BodyIsSelfIntersection");
      EXPECT_NE(MT_ask_shown_dialogs()[0].message.find("contains a self-intersecting body"), std::string::npos);
      EXPECT_EQ(set.cache_state, MASSPR_no_cache);
      EXPECT_EQ(set.mass[0], 0.0);
      EXPECT_TRUE(exceptions.Has(MASSPR_exception_calculation_failed, true));
      EXPECT_EQ(MASSPR_ask_cache_state_of_part(part, RegimeValueType()), MASSPR_no_cache) << "nothing stored";

      MT_clear_shown_dialogs();
      MT_queue_dialog_answer(MT_ANSWER_PROCEED);
      const MASSPR_props_s calculated = EstablishPart(part, 0.99, false);
      EXPECT_EQ(calculated.cache_state, MASSPR_cached);
      EXPECT_GT(calculated.volume[0], 0.0);

      // Stored values that are only less accurate than asked survive a calculation that is
      // declined: they come back with entry 12, not as a zero set.
      MT_queue_dialog_answer(MT_ANSWER_OK);
      Exceptions finer;
      const MASSPR_props_s kept = EstablishPart(part, 0.9999, false, finer.get());
      EXPECT_TRUE(finer.Has(MASSPR_exception_less_accurate, true));
      EXPECT_NEAR(kept.volume[0], calculated.volume[0], 1e-12);
      EXPECT_EQ(kept.accuracy, 0.99);
      PART_close(part);
    }
  });
}

}  // namespace
