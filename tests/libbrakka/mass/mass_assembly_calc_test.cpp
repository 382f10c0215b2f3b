// The assembly mass calculation's progress in the status area, the user's abort between items,
// and the search for occurrence parts below one that need a calculation.
#include <gtest/gtest.h>
#include <kora/assy.h>
#include <kora/occ.h>
#include <kora/ui_dialogs.h>
#include <kora/ui_status.h>
#include <mass_utils.h>
#include <massprops.h>

#include <string>
#include <vector>

#include "mass_regime.h"
#include "mass_store_support.h"

namespace {

using Kora::Mass::Utils;
using mass_test::Regime;
using namespace mass_store_test;

constexpr const char* kDone = "Component weight calculation completed";

TEST(MassAssemblyCalc, ProgressCountsTheSelectedObjects) {
  mass_test::InProcess(Regime::New, [] {
    const tag_t leaf = PART_create("calc_leaf", PART_UNITS_MM);
    const tag_t top = NewRootPart("calc_top");
    ASSY_create_component(top, leaf, "L1", nullptr, "");
    ASSY_create_component(top, leaf, "L2", nullptr, "");
    const std::vector<tag_t> occs = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(top));
    const double accuracy = 0.99;

    UI_clear_status_history();
    Utils::CalculateMassProperties(0, nullptr, accuracy);
    EXPECT_EQ(UI_ask_status_history(), std::vector<std::string>{kDone}) << "a count of 0 shows only the done text";

    UI_clear_status_history();
    unsigned int one = top;
    Utils::CalculateMassProperties(1, &one, accuracy);
    for (const std::string& text : UI_ask_status_history()) {
      EXPECT_EQ(text.find("Calculating component weight properties"), std::string::npos) << text;
    }

    UI_clear_status_history();
    unsigned int two[2] = {occs[0], occs[1]};
    Utils::CalculateMassProperties(2, two, accuracy);
    const std::vector<std::string>& shown = UI_ask_status_history();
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
    ABORT_request_abort();
    unsigned int tags[2] = {top, top};
    Utils::CalculateMassProperties(2, tags, 0.99);
    EXPECT_FALSE(ABORT_ask_flag_status()) << "the abort is cleared";
    EXPECT_EQ(UI_ask_status_history(), std::vector<std::string>{"Component weight calculation interrupted"});
    EXPECT_EQ(MASSPR_ask_cache_state(Holder(top), MASSPR_value_computed), MASSPR_no_cache);
  });
}

TEST(MassAssemblyCalc, OnlyOccurrencePartsHaveChildrenToCalculate) {
  mass_test::InProcess(Regime::New, [] {
    const tag_t top = NewRootPart("calc_children");
    const tag_t occ = OCC_ask_root_part_occ(top);
    EXPECT_TRUE(Utils::GetAllChildrenOccPartsForCalculation(occ, 0.99, true).empty());
    EXPECT_TRUE(Utils::GetAllChildrenOccPartsForCalculation(top, 0.99, true).empty()) << "no components";
  });
}

}  // namespace
