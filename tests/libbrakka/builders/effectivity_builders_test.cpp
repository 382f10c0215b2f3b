// The basic effectivity builder (design range, formula of one unit, merged formulas, unit texts)
// and the effectivity condition builder (range checks, the merging of ranges, open ends, removal,
// the formula handed over at commit) with undo of their properties.
#include <kora/dm_effectivity.h>
#include <kora/syslog.h>
#include <vuvorov_effectivity.h>

#include <utility>
#include <vector>

#include "builders_support.h"

namespace builders_test {
namespace {

using Kora::UString;
using Kora::Assy::Core::CollaborativeDesign;
using Kora::GatewayJA::BasicEffectivityBuilder;
using Kora::GatewayJA::EffectivityConditionBuilder;
using Ranges = std::vector<std::pair<int, int>>;

// The open end is held as the greatest int and stock-out as the number just below it. Both
// therefore behave as very large last units when ranges are compared, and an open end wins over a
// stock-out.
constexpr int kOpen = 2147483647;
constexpr int kStockOut = 2147483646;

class Effectivity : public BuilderFixture {
 protected:
  CollaborativeDesign* Design(const char* range) { return Kora::Assy::Core::CreateCollaborativeDesign(part_, UString(range)); }
  // The design carries one range and "unit=1-100" is the separate validation basis, so a test can
  // tell which of the two a limit came from.
  BasicEffectivityBuilder* Basic(CollaborativeDesign* design, const char* formula = "") {
    return Kora::GatewayJA::BasicEffectivityBuilderFactory::Create(part(), design, UString("unit=1-100"),
                                                                   UString(formula));
  }
  EffectivityConditionBuilder* Condition(CollaborativeDesign* design) {
    EffectivityConditionBuilder* c = Kora::GatewayJA::EffectivityConditionBuilderFactory::Create(
        part(), design, UString("unit=1-100"), UString());
    // The type matters: a builder of type Unit refuses an open end, as a later test shows, so the
    // range tests need UnitRange.
    c->SetEffectivityType(JA_EFFECTIVITY_CONDITION_BUILDER_EffectivityConditionType_UnitRange);
    return c;
  }
};

TEST_F(Effectivity, BasicBuilderTakesTheDesignsRangeAndMakesUnitFormulas) {
  BasicEffectivityBuilder* b = Basic(Design("unit=10-90"), "unit=12-12");
  // The limits are those of the design, 10 and 90, not the 1 and 100 of the validation basis. The
  // formula given at creation is kept as it is.
  EXPECT_EQ(b->GetMinUnitEffectivityValue(), 10);
  EXPECT_EQ(b->GetMaxUnitEffectivityValue(), 90);
  EXPECT_EQ(b->GetEffectivityFormula(), UString("unit=12-12"));
  EXPECT_EQ(b->GetValidationBasisEffectivityFormula(), UString("unit=1-100"));

  BasicEffectivityBuilder* no_range = Basic(Design(""));
  // A design without a range gives 0 for both limits. As units start at 1, 0 can't be confused
  // with a real limit.
  EXPECT_EQ(no_range->GetMinUnitEffectivityValue(), 0);
  EXPECT_EQ(no_range->GetMaxUnitEffectivityValue(), 0);

  // One unit is written as a range with equal ends, "unit=5-5", while the display text shortens it
  // to "Units 5".
  b->SetUnitEffectivityValue(5);
  EXPECT_EQ(b->GetUnitEffectivityValue(), 5);
  EXPECT_EQ(b->GetEffectivityFormula(), UString("unit=5-5"));
  EXPECT_EQ(b->GetEffectivityDisplayString(), UString("Units 5"));
  // A unit must be at least 1. The refusal comes before anything is stored, so value and formula
  // still agree afterwards.
  for (int bad : {0, -3}) {
    EXPECT_EQ(CodeOf([&] { b->SetUnitEffectivityValue(bad); }), 720285);
    EXPECT_EQ(b->GetUnitEffectivityValue(), 5);
    EXPECT_EQ(b->GetEffectivityFormula(), UString("unit=5-5"));
  }
  // Value and formula are two properties set by one call, so the undo has to bring both back.
  ChangeThenUndo([&] { b->SetUnitEffectivityValue(7); });
  EXPECT_EQ(b->GetUnitEffectivityValue(), 5);
  EXPECT_EQ(b->GetEffectivityFormula(), UString("unit=5-5"));
  EXPECT_EQ(Owned(b->ask_journal_class_name()), "QVOpen.BasicEffectivityBuilder");
}

TEST_F(Effectivity, UpdateBuilderDetailsKeepsOneFormulaAndMergesSeveral) {
  BasicEffectivityBuilder* b = Basic(nullptr);
  // A design is required here, although the builder itself can be made without one.
  EXPECT_EQ(CodeOf([&] { b->UpdateBuilderDetails(nullptr, UString(), {UString("unit=1-2")}); }), 720244);
  CollaborativeDesign* design = Design("unit=1-50");
  // A single formula is taken over unmerged, and the maximum now comes from the new design, 50.
  b->UpdateBuilderDetails(design, UString("unit=1-50"), {UString("unit=3-4,8-9")});
  EXPECT_EQ(b->GetEffectivityFormula(), UString("unit=3-4,8-9"));
  EXPECT_EQ(b->GetEffectivityDisplayString(), UString("Units 3-4, 8-9"));
  EXPECT_EQ(b->GetMaxUnitEffectivityValue(), 50);
  // Several formulas are merged into one: 1-5 and 4-8 share units 4 and 5 and become 1-8, while
  // 20-open touches nothing and stays a range of its own.
  b->UpdateBuilderDetails(design, UString("unit=1-50"), {UString("unit=1-5"), UString("unit=4-8,20-open")});
  EXPECT_EQ(b->GetEffectivityFormula(), UString("unit=1-8,20-open"));
  EXPECT_EQ(b->GetEffectivityDisplayString(), UString("Units 1-8, 20 and up"));

  // A valid formula is stored as written: "unit=6" is not expanded to "unit=6-6". One that cannot
  // be read raises its code and leaves the stored formula alone.
  b->ValidateEffectivityFormulaCore(UString("unit=6"), design);
  EXPECT_EQ(b->GetEffectivityFormula(), UString("unit=6"));
  EXPECT_EQ(b->GetEffectivityDisplayString(), UString("Units 6"));
  EXPECT_EQ(CodeOf([&] { b->ValidateEffectivityFormulaCore(UString("units 6"), design); }), DM_ERR_BAD_FORMULA);
  EXPECT_EQ(b->GetEffectivityFormula(), UString("unit=6"));
}

TEST_F(Effectivity, ValidateStrUnitTakesWholePositiveNumbersOnly) {
  BasicEffectivityBuilder* b = Basic(nullptr);
  // The result is returned as a code, 0 for a good text, and is not raised. The whole text must be
  // digits, so a sign, a leading blank or trailing letters are refused. 2147483647 is the greatest
  // int and passes; one more would overflow and is refused.
  const struct {
    const char* text;
    int code;
  } cases[] = {{"3", 0}, {"12", 0}, {"2147483647", 0}, {"", 720285}, {"abc", 720285}, {"0", 720285},
               {"-3", 720285}, {"7abc", 720285}, {"+4", 720285}, {" 5", 720285}, {"2147483648", 720285}};
  for (const auto& c : cases) EXPECT_EQ(b->ValidateStrUnit(UString(c.text)), c.code) << '"' << c.text << '"';
}

TEST_F(Effectivity, RangesAreCheckedAgainstTheDesignRange) {
  EffectivityConditionBuilder* c = Condition(Design("unit=1-100"));
  EXPECT_EQ(c->GetMinUnitEffectivityValue(), 1);
  EXPECT_EQ(c->GetMaxUnitEffectivityValue(), 100);
  // Two codes are told apart: 720285 for a range that is wrong in itself, starting below 1 or
  // ending before it starts, and 720286 for one that goes past the design's maximum, such as
  // 90-120 against 100. The rows share one builder, so the last range, 1-100, swallows the earlier
  // 5-10.
  const struct {
    int first, last, code;
  } cases[] = {{5, 10, 0}, {0, 3, 720285}, {90, 120, 720286}, {10, 5, 720285}, {1, 100, 0}};
  for (const auto& r : cases) EXPECT_EQ(c->AddUnitEffectivity(r.first, r.last), r.code) << r.first << "-" << r.last;
  // An open end has no last unit and so cannot fit a design that stops at 100.
  EXPECT_EQ(c->AddUnitEffectivity(20, JA_EFFECTIVITY_CONDITION_BUILDER_ToUnitType_OpenEnd), 720286);
  EXPECT_EQ(c->GetRanges(), (Ranges{{1, 100}}));
  // The maximum itself still belongs to the range: 100 is taken and 101 is refused.
  EXPECT_EQ(c->ValidateEffectivityValue(100), 0);
  EXPECT_EQ(c->ValidateEffectivityValue(101), 720286);

  // An unreadable design range leaves the builder without one: any range of units is taken.
  EffectivityConditionBuilder* free = Condition(Design("range 1 to 9"));
  // A maximum of 0 means no limit, not a limit of 0, which is why 500-900 is taken.
  EXPECT_EQ(free->GetMaxUnitEffectivityValue(), 0);
  EXPECT_EQ(free->AddUnitEffectivity(500, 900), 0);
}

TEST_F(Effectivity, RangesMerge) {
  // Ranges merge only when they share a unit. Adding 4-12 to 1-5 and 10-15 touches both, so one
  // range remains, from the smallest start to the greatest end: 1-15. Adding 6-9 merely adjoins
  // 1-5 and 10-15 and stays apart.
  const struct {
    const char* name;
    Ranges added;
    Ranges expected;
  } cases[] = {
      {"overlap at both ends", {{1, 5}, {10, 15}, {4, 12}}, {{1, 15}}},
      {"between two ranges", {{1, 5}, {10, 15}, {6, 9}}, {{1, 5}, {6, 9}, {10, 15}}},
      {"inside a range", {{1, 5}, {3, 4}}, {{1, 5}}},
      {"covering ranges", {{3, 4}, {7, 8}, {1, 10}}, {{1, 10}}},
      {"overlap at the start", {{5, 9}, {2, 6}}, {{2, 9}}},
      {"into an open end", {{20, kOpen}, {10, 25}}, {{10, kOpen}}},
      {"adjoining stay apart", {{1, 5}, {6, 8}}, {{1, 5}, {6, 8}}},
  };
  for (const auto& c : cases) {
    // A fresh builder for each row, so no ranges carry over, and without a design, so no maximum
    // gets in the way.
    EffectivityConditionBuilder* b = Condition(nullptr);
    for (const auto& [first, last] : c.added) ASSERT_EQ(b->AddUnitEffectivity(first, last), 0) << c.name;
    // The order counts in this comparison: ranges are kept by their first unit, whatever order
    // they were added in.
    EXPECT_EQ(b->GetRanges(), c.expected) << c.name;
    OM_delete_object(b);
  }
}

TEST_F(Effectivity, OpenEndsStockOutAndRemoval) {
  EffectivityConditionBuilder* c = Condition(nullptr);
  EXPECT_EQ(c->AddUnitEffectivity(20, JA_EFFECTIVITY_CONDITION_BUILDER_ToUnitType_OpenEnd), 0);
  EXPECT_EQ(c->AddUnitEffectivity(3, JA_EFFECTIVITY_CONDITION_BUILDER_ToUnitType_StockOut), 0);
  // The stock-out range from 3 overlaps the open one from 20, and the merged range takes the
  // greater end, which is the open one.
  EXPECT_EQ(c->GetRanges(), (Ranges{{3, kOpen}}));
  // Removal needs a range exactly as it is held. 3-30 lies inside 3-open but is not cut out of it,
  // and a stock-out end does not match an open one.
  EXPECT_EQ(c->RemoveUnitEffectivity(3, 30), 720285);
  EXPECT_EQ(c->RemoveUnitEffectivity(3, JA_EFFECTIVITY_CONDITION_BUILDER_ToUnitType_StockOut), 720285);
  EXPECT_EQ(c->RemoveUnitEffectivity(3, JA_EFFECTIVITY_CONDITION_BUILDER_ToUnitType_OpenEnd), 0);
  EXPECT_TRUE(c->GetRanges().empty());
  EXPECT_EQ(c->AddUnitEffectivity(8, JA_EFFECTIVITY_CONDITION_BUILDER_ToUnitType_StockOut), 0);
  EXPECT_EQ(c->GetRanges(), (Ranges{{8, kStockOut}}));

  c->SetEffectivityType(JA_EFFECTIVITY_CONDITION_BUILDER_EffectivityConditionType_Unit);
  // For a builder of type Unit this refusal is raised as an error, while the range errors above
  // come back as return values. Removing a range that is already held still works.
  EXPECT_EQ(CodeOf([&] { c->AddUnitEffectivity(9, JA_EFFECTIVITY_CONDITION_BUILDER_ToUnitType_OpenEnd); }), 720285);
  EXPECT_EQ(c->RemoveUnitEffectivity(8, JA_EFFECTIVITY_CONDITION_BUILDER_ToUnitType_StockOut), 0);
}

TEST_F(Effectivity, CommitHandsTheFormulaToTheBasicBuilder) {
  CollaborativeDesign* design = Design("unit=1-100");
  BasicEffectivityBuilder* basic = Basic(design);
  EffectivityConditionBuilder* c = Condition(design);
  c->RegisterBasicEffectivityBuilder(basic);
  // A commit with no ranges is valid and hands over an empty formula, so the basic builder shows
  // "No units" and does not keep an older formula.
  EXPECT_EQ(c->commit(), 0u);
  EXPECT_EQ(basic->GetEffectivityFormula(), UString("unit="));
  EXPECT_EQ(basic->GetEffectivityDisplayString(), UString("No units"));
  // Added out of order, to see that the formula is written by first unit: "unit=1-5,10-15". The
  // stock-out range refused next must leave no trace in it.
  c->AddUnitEffectivity(10, 15);
  c->AddUnitEffectivity(1, 5);
  EXPECT_EQ(c->AddUnitEffectivity(50, JA_EFFECTIVITY_CONDITION_BUILDER_ToUnitType_StockOut), 720286);
  // The commit changes another object, the basic builder, and the undo must reach that too. The
  // two ranges were added before the undone step, so the second commit still finds them.
  ChangeThenUndo([&] { c->commit(); });
  EXPECT_EQ(basic->GetEffectivityFormula(), UString("unit="));
  EXPECT_EQ(c->commit(), 0u);
  EXPECT_EQ(c->GetEffectivityFormula().str(), "unit=1-5,10-15");
  EXPECT_EQ(basic->GetEffectivityFormula().str(), "unit=1-5,10-15");
  EXPECT_EQ(basic->GetEffectivityDisplayString().str(), "Units 1-5, 10-15");

  // The two maps go with the builder.
  const tag_t map = c->GetListMap()->askTag();
  OM_delete_object(c);
  EXPECT_EQ(TAG_ask_pointer_of_tag(map), nullptr);
}

}  // namespace
}  // namespace builders_test
