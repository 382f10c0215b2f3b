// The assembly mass calculation's progress in the status area, the user's abort between items,
// the search for occurrence parts below one that need a calculation, and a failing item turned
// into a warning or passed on by its code.
#include <gtest/gtest.h>
#include <kora/assy.h>
#include <kora/callback.h>
#include <kora/context.h>
#include <kora/error.h>
#include <kora/occ.h>
#include <kora/occ_parts.h>
#include <kora/refset.h>
#include <kora/syslog.h>
#include <kora/ui_dialogs.h>
#include <kora/ui_status.h>
#include <mass_utils.h>
#include <massprops.h>

#include <string>
#include <vector>

#include "mass_establish_support.h"
#include "mass_regime.h"
#include "mass_store_support.h"

namespace {

using Kora::Mass::Utils;
using mass_test::Regime;
using namespace mass_store_test;

// The last status text of a calculation that runs to its end; an aborted one shows a different
// text.
constexpr const char* kDone = "Component weight calculation completed";

TEST(MassAssemblyCalc, ProgressCountsTheSelectedObjects) {
  mass_test::InProcess(Regime::New, [] {
    const tag_t leaf = PART_create("calc_leaf", PART_UNITS_MM);
    const tag_t top = NewRootPart("calc_top");
    ASSY_create_component(top, leaf, "L1", nullptr, "");
    ASSY_create_component(top, leaf, "L2", nullptr, "");
    const std::vector<tag_t> occs = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(top));
    const double accuracy = 0.99;

    // The history keeps growing across calls, so it is cleared before each calculation whose texts
    // are compared.
    UI_clear_status_history();
    Utils::CalculateMassProperties(0, nullptr, accuracy);
    EXPECT_EQ(UI_ask_status_history(), std::vector<std::string>{kDone}) << "a count of 0 shows only the done text";

    UI_clear_status_history();
    // The calculation takes its tags as unsigned int, hence the copy. A single object has no "1/1"
    // counter, and the loop checks each text because others may still be shown.
    unsigned int one = top;
    Utils::CalculateMassProperties(1, &one, accuracy);
    for (const std::string& text : UI_ask_status_history()) {
      EXPECT_EQ(text.find("Calculating component weight properties"), std::string::npos) << text;
    }

    UI_clear_status_history();
    unsigned int two[2] = {occs[0], occs[1]};
    Utils::CalculateMassProperties(2, two, accuracy);
    const std::vector<std::string>& shown = UI_ask_status_history();
    // Further texts may come between the last counter and the done text, so the size is only a
    // minimum and the end is read with back(). The assertion also guards the indexing below.
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown[0], "Calculating component weight properties 1/2");
    EXPECT_EQ(shown[1], "Calculating component weight properties 2/2");
    EXPECT_EQ(shown.back(), kDone);
  });
}

TEST(MassAssemblyCalc, AnAbortBeforeTheFirstItemCalculatesNothing) {
  mass_test::InProcess(Regime::New, [] {
    const tag_t top = NewRootPart("calc_abort");
    UI_clear_status_history();
    // The request is already pending when the calculation starts, so it has to be noticed before
    // the first item is handled.
    ABORT_request_abort();
    unsigned int tags[2] = {top, top};
    Utils::CalculateMassProperties(2, tags, 0.99);
    EXPECT_FALSE(ABORT_ask_flag_status()) << "the abort is cleared";
    // The history is compared as a whole: neither a "1/2" counter nor the done text may appear
    // beside the interruption.
    EXPECT_EQ(UI_ask_status_history(), std::vector<std::string>{"Component weight calculation interrupted"});
    EXPECT_EQ(MASSPR_ask_cache_state(Holder(top), MASSPR_value_computed), MASSPR_no_cache);
  });
}

TEST(MassAssemblyCalc, OnlyOccurrencePartsHaveChildrenToCalculate) {
  mass_test::InProcess(Regime::New, [] {
    const tag_t top = NewRootPart("calc_children");
    const tag_t occ = OCC_ask_root_part_occ(top);
    EXPECT_TRUE(Utils::GetAllChildrenOccPartsForCalculation(occ, 0.99, true).empty());
    // A part tag is accepted as well as an occurrence, and the answer is an empty list, not an
    // error.
    EXPECT_TRUE(Utils::GetAllChildrenOccPartsForCalculation(top, 0.99, true).empty()) << "no components";
  });
}

// A part with one block of 1 kg in its "MODEL" reference set.
tag_t BlockPart(const std::string& name) {
  // The edges of 0.1 m give a volume of 0.001 m³, which at density 1000 is the 1 kg that the
  // assembly totals below are built from.
  const tag_t part = mass_est_test::NewPart(name);
  const int body = mass_est_test::KernelBlock(part, 0.1, 0.1, 0.1);
  mass_est_test::SetDensity(body, 4, 1000.0);
  OCC_add_to_reference_set(OCC_create_ref_set(part, "MODEL"), mass_est_test::Solid(part, body), false);
  return part;
}

// Record holders that are no solid bodies (a part attribute, a part reference) are passed over;
// a solid body is established as a solid.
TEST(MassAssemblyCalc, OnlySolidBodiesAreEstablishedAsSolids) {
  mass_test::InProcess(Regime::New, [] {
    mass_est_test::StartKernel();
    const tag_t leaf = mass_est_test::NewPart("calc_holder_leaf");
    const tag_t solid = mass_est_test::Solid(leaf, mass_est_test::KernelBlock(leaf, 0.1, 0.1, 0.1));
    const tag_t top = NewRootPart("calc_holders");
    ASSY_create_component(top, leaf, "L", nullptr, "");
    const tag_t occ = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(top)).at(0);
    const tag_t reference = OCC_ask_part_ref_of_part_occ(occ);
    ASSERT_NE(reference, NULL_TAG);
    CONTEXT_set_work_part_quiet(leaf);
    MACH__checking_level = 1;
    // The log is cleared right before the call, so an error text found afterwards comes from this
    // calculation.
    SYSLOG_clear();
    unsigned int tags[3] = {Holder(top), reference, solid};
    Utils::CalculateMassProperties(3, tags, 0.99);
    MACH__checking_level = 0;
    EXPECT_EQ(SYSLOG_ask_contents().find("*** Error"), std::string::npos) << SYSLOG_ask_contents();
    // Being passed over also means that nothing is stored: both holders stay without a cached set,
    // while the solid in the same call gets one.
    EXPECT_EQ(MASSPR_ask_cache_state(Holder(top), MASSPR_value_computed), MASSPR_no_cache);
    EXPECT_EQ(MASSPR_ask_cache_state(reference, MASSPR_value_computed), MASSPR_no_cache);
    EXPECT_EQ(MASSPR_ask_cache_state(solid, MASSPR_value_computed), MASSPR_cached);
  });
}

// A selected occurrence is established with everything below it, and the parts found below it are
// calculated once each, however their units differ; what stays good is not calculated again,
// until a finer accuracy is asked.
TEST(MassAssemblyCalc, ASelectedOccurrenceIsCalculatedWithItsComponentsWhileTheyNeedIt) {
  mass_test::InProcess(Regime::New, [] {
    mass_est_test::StartKernel();
    const tag_t leaf = BlockPart("calc_block");
    const tag_t sub = mass_est_test::NewPart("calc_inch_sub", PART_UNITS_INCH);
    // The translation is in the units of the part that receives the component: 4 inches in the
    // sub-assembly, or 0.1016 m, and 1000 mm, or 1 m, in the top part.
    const double four_inches[16] = {1, 0, 0, 4, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    ASSY_create_component(sub, leaf, "L1", four_inches, "");
    ASSY_create_component(sub, leaf, "L2", nullptr, "");
    const tag_t top = NewRootPart("calc_mixed_top");
    const double one_metre[16] = {1, 0, 0, 1000, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    ASSY_create_component(top, sub, "S", one_metre, "");
    unsigned int occ = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(top)).at(0);
    ReasonLog updated("QKII: mass pr cache updated");
    // Each reading starts from a fresh empty set, so values from an earlier reading cannot hide a
    // missing answer.
    const auto in_use = [](tag_t object) {
      MASSPR_props_s set = mass_est_test::EmptySet();
      mass_est_test::Exceptions exceptions;
      Utils::GetMassProperties(object, &set, false, exceptions.get(), true);
      return set;
    };

    Utils::CalculateMassProperties(1, &occ, 0.99);
    const MASSPR_props_s walked = in_use(occ);
    EXPECT_EQ(walked.cache_state, MASSPR_cached);
    // The block is one part placed twice, so its 1 kg counts once for each placement.
    EXPECT_NEAR(walked.mass[0], 2.0, 1e-9);
    // The blocks sit at 0 and 0.1016 m in the sub-assembly, which puts their common centre at
    // 0.0508 m; the 1 m placement brings it to 1.0508 m. The height of 0.05 m is half a block.
    EXPECT_NEAR(walked.cofm[0], 1.0 + 0.0254 * 4 / 2, 1e-9);
    EXPECT_NEAR(walked.cofm[2], 0.05, 1e-9);
    EXPECT_EQ(MASSPR_ask_cache_state_of_part(leaf, MASSPR_value_computed), MASSPR_cached);
    // The notification may carry either the part or its record holder, so both are counted.
    EXPECT_GT(updated.count(Holder(leaf)) + updated.count(leaf), 0) << "the part below is stored";

    // The log has to be emptied between the runs, or the updates of the first one would be taken
    // for new ones.
    updated.clear();
    Utils::CalculateMassProperties(1, &occ, 0.99);
    EXPECT_TRUE(updated.tags().empty()) << "nothing needs a calculation";

    updated.clear();
    // The stored values are good to 0.99 only, so asking for 0.999 makes them insufficient
    // although no geometry has changed.
    Utils::CalculateMassProperties(1, &occ, 0.999);
    EXPECT_FALSE(updated.tags().empty()) << "a finer accuracy than stored";
    EXPECT_NEAR(in_use(occ).accuracy, 0.999, 1e-12);
  });
}

// Raises an error of a code while the values of one part are stored (the cache-updated
// notification comes from inside the establishing).
class FailWhileStoring {
 public:
  // The part and the code are set before the function is registered, because the callback reads
  // both through the pointer handed over here.
  FailWhileStoring(tag_t part, int code) : part_(part), code_(code) {
    id_ = CALLBACK_add_function(CALLBACK_add_reason("QKII: mass pr cache updated"), &FailWhileStoring::Heard, this);
  }
  // The registration holds a raw pointer to this object, so it has to end no later than the object
  // does.
  ~FailWhileStoring() { CALLBACK_remove_function(id_); }
  // A copy would remove the same registration a second time, and the callback would still point to
  // the first object.
  FailWhileStoring(const FailWhileStoring&) = delete;
  FailWhileStoring& operator=(const FailWhileStoring&) = delete;

 private:
  // Static, because the registration takes a plain function; the last argument brings the object
  // back.
  static void Heard(int, const void* data, void* self) {
    const auto* me = static_cast<FailWhileStoring*>(self);
    const tag_t tag = *static_cast<const tag_t*>(data);
    // The tag may be the part itself or an object inside it. Notifications for other parts pass
    // without an error, so only the chosen part fails.
    if (tag == me->part_ || PART_ask_part_of_object(tag) == me->part_) {
      ERROR_raise(__FILE__, __LINE__, me->code_, "planted failure");
    }
  }
  tag_t part_;
  int code_;
  CALLBACK_registered_fn_s id_{};
};

TEST(MassAssemblyCalc, AFailingPartIsAWarningAndTheNextPartIsCalculated) {
  mass_test::InProcess(Regime::New, [] {
    mass_est_test::StartKernel();
    const tag_t failing = BlockPart("calc_failing");
    const tag_t sound = BlockPart("calc_sound");
    MT_clear_shown_dialogs();
    // Planted only after both parts are built, and in force until the end of the test body.
    FailWhileStoring fail(failing, 1234567);
    // The failing part comes first, so a cached result for the second one proves that the loop
    // went on after the error.
    unsigned int tags[2] = {failing, sound};
    Utils::CalculateMassProperties(2, tags, 0.99);
    // Exactly one dialog is expected, so the sound part gives no warning; the assertion also
    // guards the access to the first record.
    ASSERT_EQ(MT_ask_shown_dialogs().size(), 1u);
    const MT_dialog_record_s& shown = MT_ask_shown_dialogs()[0];
    EXPECT_EQ(shown.kind, MT_DIALOG_INFORMATION);
    EXPECT_EQ(shown.title, "Invalid Part Warning");
    EXPECT_EQ(shown.message, "The part 'calc_failing' cannot be computed due to an invalid solid body.");
    EXPECT_EQ(MASSPR_ask_cache_state(Holder(sound), MASSPR_value_computed), MASSPR_cached) << "the next item goes on";
  });
}

TEST(MassAssemblyCalc, AMassErrorStopsTheCalculationAndReachesTheCaller) {
  mass_test::InProcess(Regime::New, [] {
    mass_est_test::StartKernel();
    const tag_t failing = BlockPart("calc_mass_error");
    const tag_t next = BlockPart("calc_not_reached");
    MT_clear_shown_dialogs();
    // This code is treated differently from the one in the test before: it is passed on to the
    // caller and not turned into a dialog.
    FailWhileStoring fail(failing, 4515005);
    unsigned int tags[2] = {failing, next};
    // Starting at 0 makes the test fail if nothing is thrown, since the code would then never be
    // set.
    int code = 0;
    try {
      Utils::CalculateMassProperties(2, tags, 0.99);
    } catch (const Kora::Error::Exception& e) {
      code = e.askCode();
    }
    EXPECT_EQ(code, 4515005);
    EXPECT_TRUE(MT_ask_shown_dialogs().empty());
    // The second part is built just like the sound one above, so its missing result shows that the
    // loop ended at the error.
    EXPECT_EQ(MASSPR_ask_cache_state(Holder(next), MASSPR_value_computed), MASSPR_no_cache);
  });
}

}  // namespace
