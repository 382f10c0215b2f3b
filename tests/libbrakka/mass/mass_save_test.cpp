// Save-time mass processing: nothing without update on save (or with the override default at 2),
// the legacy regime's own-bodies calculation stored only in the work part, the new regime's
// calculation of the saved part with the rolled-up attributes of the root part, and a failing
// calculation rolled back to the undo mark and raised again.
#include <gemkor/gemkor.h>
#include <gtest/gtest.h>
#include <kora/assy.h>
#include <kora/attr.h>
#include <kora/context.h>
#include <kora/error.h>
#include <kora/occ.h>
#include <kora/part_attribute.h>
#include <kora/pman.h>
#include <kora/refset.h>
#include <kora/undo.h>
#include <mass/mass_internal.h>
#include <kora/part_state.h>
#include <mass_pman_utils.h>
#include <mass_utils.h>
#include <massprops.h>

#include <string>

#include "mass_establish_support.h"
#include "mass_regime.h"

namespace {

using namespace mass_est_test;
using mass_test::Regime;

// A part with one block of 1 kg in its "MODEL" reference set.
tag_t BlockPart(const std::string& name, int* kernel_body = nullptr) {
  const tag_t part = NewPart(name);
  const int body = KernelBlock(part, 0.1, 0.1, 0.1);
  // Kernel lengths are metres and density unit type 4 is kg/m^3, so the block weighs 0.1 * 0.1 *
  // 0.1 * 1000 = 1 kg; the masses the tests expect rest on this.
  SetDensity(body, 4, 1000.0);
  const tag_t solid = Solid(part, body);
  OCC_add_to_reference_set(OCC_create_ref_set(part, "MODEL"), solid, false);
  if (kernel_body != nullptr) *kernel_body = body;
  return part;
}

// Answers only whether the part's attribute holder carries the numeric attribute with this title
// in this category; the value that is read goes unused.
bool HasRolledUpMass(tag_t part) {
  Kora::Attr::Attr attr;
  return Kora::Attr::GetUserAttribute(
      PART_ask_part_attribute(part),
      Kora::Attr::Desc(Kora::UString("Rolled-Up Mass Properties"), Kora::Mass::PmanUtils::RollUpMassAttrTitle(),
                       Kora::Attr::Number),
      &attr);
}

// Counts the undo marks set while it lives.
class MarksSet {
 public:
  MarksSet() {
    // The callback gets the address of n_, so the object has to stay where it is for as long as it
    // is registered; this is why copying is deleted.
    UNDO_QK_register_misc_cb(UNDO_QK_MISC_MARK_SET, UNDO_QK_ANY_MARK, UNDO_QK_any_visibility, Count, &n_, &id_);
  }
  // Without this the callback would go on writing to n_ after the object is gone.
  ~MarksSet() { UNDO_QK_unregister_misc_cb(id_); }
  MarksSet(const MarksSet&) = delete;
  MarksSet& operator=(const MarksSet&) = delete;
  // Counts marks as they are set and does not go down when one is deleted: a mark set and deleted
  // again still counts as 1.
  int count() const { return n_; }

 private:
  static int Count(int, void* n) { return ++*static_cast<int*>(n); }
  int n_ = 0;
  int id_ = 0;
};

TEST(MassSave, NothingHappensWithoutUpdateOnSave) {
  mass_test::InBothRegimes([](Regime) {
    StartKernel();
    const tag_t part = BlockPart("not_updated");
    MASSPR_set_update_on_save(part, 0);
    // Made only after the part is built, so marks set while building it are not counted.
    MarksSet marks;
    MASSPR_save_part(part);
    EXPECT_EQ(MASSPR_ask_cache_state_of_part(part, RegimeValueType()), MASSPR_no_cache);
    EXPECT_EQ(marks.count(), 0) << "no undo mark is set";
  });
}

TEST(MassSave, TheOverrideDefaultTwoNeverRecalculates) {
  mass_test::InBothRegimes([](Regime) {
    StartKernel();
    PMAN_set_builtin("Assemblies_OverrideGenerateWeightData", "2");
    const tag_t part = BlockPart("overridden");
    // Update on save is on here, so the missing values can only come from the default.
    MASSPR_set_update_on_save(part, 1);
    MASSPR_save_part(part);
    EXPECT_EQ(MASSPR_ask_cache_state_of_part(part, RegimeValueType()), MASSPR_no_cache);
  });
}

TEST(MassSave, TheLegacyRegimeCalculatesTheWorkPartsOwnBodies) {
  mass_test::InProcess(Regime::Legacy, [] {
    StartKernel();
    PMAN_set_builtin("Assemblies_WeightDataAccuracy", "0.995");
    const tag_t child = BlockPart("legacy_saved_child");
    const tag_t assembly = BlockPart("legacy_saved");
    ASSY_create_component(assembly, child, "C", nullptr, "");
    MASSPR_set_update_on_save(assembly, 1);
    // The two counts check different things: MarksSet sees a mark being set, while this one sees
    // how many exist. One mark set with the same number left means that it was deleted again.
    const int marks_before = UNDO_QK_ask_mark_count();
    MarksSet marks;
    MASSPR_save_part(assembly);
    EXPECT_EQ(marks.count(), 1);
    EXPECT_EQ(UNDO_QK_ask_mark_count(), marks_before) << "the save's mark is deleted again";
    MASSPR_props_s set = EmptySet();
    ASSERT_EQ(MASSPR_ask_part_values(assembly, &set), MASSPR_fail_none);
    EXPECT_EQ(set.cache_state, MASSPR_cached);
    // The assembly holds a 1 kg block and a component of 1 kg, so a result of 2.0 would mean that
    // the component had been added.
    EXPECT_NEAR(set.mass[0], 1.0, 1e-9) << "its own body only";
    // The accuracy comes from the customer default set at the start of the test.
    EXPECT_EQ(set.accuracy, 0.995);
    EXPECT_EQ(MASSPR_ask_cache_state_of_part(child), MASSPR_no_cache) << "no recursion";

    const tag_t other = BlockPart("legacy_not_work");
    MASSPR_set_update_on_save(other, 1);
    // Makes sure that `other` is saved while a different part is the work part, although its own
    // update on save is on.
    CONTEXT_set_work_part_quiet(assembly);
    MASSPR_save_part(other);
    EXPECT_EQ(MASSPR_ask_cache_state_of_part(other), MASSPR_no_cache) << "stored only in the work part";
  });
}

TEST(MassSave, TheNewRegimeCalculatesTheSavedPartAndRollsUpTheRoot) {
  mass_test::InProcess(Regime::New, [] {
    StartKernel();
    PMAN_set_builtin("QV_CreateRollupMassAttribute", "1");
    const tag_t child = BlockPart("new_saved_child");
    const tag_t assembly = BlockPart("new_saved_root");
    ASSY_create_component(assembly, child, "C", nullptr, "");
    // The rest of the test depends on the assembly being the root: the child's save must be that
    // of a part that is not the root.
    ASSERT_EQ(Kora::Part::Context::GetCoreRootPartTag(), assembly);

    // A component part that is not the root: recalculated, no rolled-up attributes either way.
    MASSPR_set_update_on_save(child, 1);
    MASSPR_save_part(child);
    EXPECT_EQ(MASSPR_ask_cache_state_of_part(child, MASSPR_value_computed), MASSPR_cached);
    EXPECT_FALSE(HasRolledUpMass(child));

    MASSPR_set_update_on_save(assembly, 1);
    MASSPR_save_part(assembly);
    EXPECT_EQ(MASSPR_ask_cache_state_of_part(assembly, MASSPR_value_computed), MASSPR_cached);
    EXPECT_TRUE(Kora::Mass::Utils::IsValueSourceUpToDate(assembly));
    EXPECT_TRUE(HasRolledUpMass(assembly));
    MASSPR_props_s total = EmptySet();
    EXPECT_TRUE(MASSPR_get_props_of_part(assembly, &total, nullptr));
    // The own block and the component's block, 1.0 + 1.0 kg, unlike the legacy regime, which
    // stores the own body only.
    EXPECT_NEAR(total.mass[0], 2.0, 1e-9);

    // In single-part mode the root's rolled-up attributes go.
    ASSY_delete_component(ASSY_ask_components_of_part(assembly).at(0));
    // Deleting the only component leaves the assembly without any, which is what brings about
    // single-part mode; the save below still runs with the update on save set earlier.
    ASSERT_TRUE(Kora::Mass::Utils::IsInSinglePart());
    MASSPR_save_part(assembly);
    EXPECT_FALSE(HasRolledUpMass(assembly));
  });
}

// A solid whose kernel body is gone fails the calculation after another solid's values were
// stored: the save rolls that back and raises the failure again.
TEST(MassSave, AFailingCalculationIsUndoneAndRaisedAgain) {
  mass_test::InProcess(Regime::Legacy, [] {
    StartKernel();
    const tag_t part = NewPart("failing_save");
    const tag_t sound = Solid(part, KernelBlock(part, 0.1, 0.1, 0.1));
    int lost = KernelBlock(part, 0.1, 0.1, 0.1, {1, 0, 0});
    // The solid is tied to its kernel body while that still exists; deleting the body afterwards
    // leaves a solid whose calculation has to fail.
    Solid(part, lost);
    QW_ENTITY_delete(1, &lost);
    MASSPR_set_update_on_save(part, 1);
    // Set before the save so that the checks below can tell the save's own mark from one that was
    // already there: only the former may go.
    const int before = UNDO_QK_set_mark(UNDO_QK_visible, "before");
    // Stays 0 when nothing is raised, so the check after the catch also fails if the save swallows
    // the error.
    int code = 0;
    try {
      MASSPR_save_part(part);
    } catch (const Kora::Error::Exception& e) {
      code = e.askCode();
      bool stamped = false;
      // One place naming a mass_save file is enough; the exception may carry others from deeper
      // calls.
      for (const auto& place : e.askSourcePlaces()) stamped = stamped || place.file.find("mass_save") != std::string::npos;
      EXPECT_TRUE(stamped);
    }
    EXPECT_NE(code, 0) << "the failure reaches the caller";
    // The sound solid was made first, so its values were stored before the failure and only the
    // rollback can have removed its record.
    EXPECT_FALSE(MASSPR__has_record(sound)) << "the sound solid's stored values were undone";
    EXPECT_EQ(MASSPR_ask_cache_state_of_part(part), MASSPR_no_cache);
    EXPECT_EQ(UNDO_QK_ask_last_mark(), before) << "the save's own mark is deleted";
    // Deleting by the remembered number answers 0 only if the rollback went no further back than
    // the save's own mark.
    EXPECT_EQ(UNDO_QK_delete_mark(before), 0) << "the mark set before the save is still there";
  });
}

}  // namespace
