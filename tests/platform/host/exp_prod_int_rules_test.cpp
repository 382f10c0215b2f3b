// The expression library's side of the product-interface rule: assignments split into their sides,
// and texts validated by the rule's answers for the expressions of other parts they reach.
#include <gtest/gtest.h>
#include <kora/exp.h>
#include <kora/exp_interpart.h>
#include <kora/exp_prod_int_rules.h>
#include <kora/link_contexts.h>
#include <kora/part.h>

#include <map>
#include <string>
#include <vector>

#include "om_test_support.h"

namespace {

TEST(ExpProdIntRules, AssignmentsSplitAtTheirLoneEqualsSign) {
  struct Case {
    const char* text;
    bool split;
    const char* lhs;
    const char* rhs;
    const char* units;
  };
  // The sign that splits is one that is not part of ==, <= or the like: "t = a <= b" splits at its
  // first sign, and "a == b" has none to split at. A missing name, a units bracket left open or a
  // text with no sign at all is refused.
  const Case cases[] = {
      {"p1 = 10", true, "p1", "10", ""},
      {"[mm] length=2*\"bracket\"::width", true, "length", "2*\"bracket\"::width", "mm"},
      {"flag = if(a == b, 1, 0)", true, "flag", "if(a == b, 1, 0)", ""},
      {"t = a <= b", true, "t", "a <= b", ""},
      {"label = \"x=y\"", true, "label", "\"x=y\"", ""},
      {"\"bracket\"::width = 12", true, "\"bracket\"::width", "12", ""},
      {"a == b", false, "", "", ""},
      {" = 3", false, "", "", ""},
      {"[mm = 3", false, "", "", ""},
      {"p2", false, "", "", ""},
  };
  for (const Case& c : cases) {
    // The outputs start as "x", so the refused rows also prove that all three are emptied and not
    // merely left alone.
    Kora::UString lhs("x");
    Kora::UString rhs("x");
    Kora::UString units("x");
    EXPECT_EQ(EXP__dissect_assignment_with_units(c.text, &lhs, &rhs, &units), c.split) << c.text;
    EXPECT_EQ(lhs.str(), c.lhs) << c.text;
    EXPECT_EQ(rhs.str(), c.rhs) << c.text;
    EXPECT_EQ(units.str(), c.units) << c.text;
  }
}

// The rule's answers by source expression, and what was reported.
std::map<tag_t, int> g_answers;
std::vector<std::string> g_reported;
// Counting first keeps a mere question from adding an entry to the map. A source without an entry
// is answered 0, which allows it; the tests use 1 to warn and 2 to prevent.
int Answer(tag_t source) { return g_answers.count(source) ? g_answers[source] : 0; }
void Report(const char* name, PROD_INT_interpart_reference_list*) { g_reported.emplace_back(name); }

class ExpProdIntValidationTest : public omtest::OmFixture {
 protected:
  void SetUp() override {
    OmFixture::SetUp();
    // The registered functions are shared by the whole process, so the earlier pair is kept here
    // for TearDown to put back.
    EXP_ask_prod_int_rule_fns(&saved_rule_, &saved_report_);
    EXP_register_prod_int_rule_fns(Answer, Report);
    // The map and the list outlive a single test, so answers left by the previous one must go.
    g_answers.clear();
    g_reported.clear();
    source_ = PART_create("bracket", PART_UNITS_MM);
    target_ = PART_create("pin", PART_UNITS_MM);
    width_ = EXP_create_number_expression(source_, "width = 12", {});
    depth_ = EXP_create_number_expression(source_, "depth = 3", {});
    // The target now reaches depth through a cached value of its own, while width is not linked at
    // all. The tests thus have both routes to a source: by cached expression and by foreign name
    // alone.
    EXP_kf_create_interpart_exp(target_, "w", depth_);
  }
  void TearDown() override {
    EXP_register_prod_int_rule_fns(saved_rule_, saved_report_);
    // The target holds the inter-part expression, so it is closed before the part it reads from.
    PART_close(target_);
    PART_close(source_);
    OmFixture::TearDown();
  }
  // Empties the report list first, so that g_reported speaks only for the latest call.
  bool Validate(const std::vector<Kora::UString>& texts) {
    g_reported.clear();
    return EXP_validate_expression_as_prod_int(EXP__ask_exp_part_of_part(target_), texts, nullptr);
  }
  EXP_prod_int_rule_fn_t saved_rule_ = nullptr;
  EXP_prod_int_report_fn_t saved_report_ = nullptr;
  tag_t source_ = NULL_TAG;
  tag_t target_ = NULL_TAG;
  tag_t width_ = NULL_TAG;
  tag_t depth_ = NULL_TAG;
};

TEST_F(ExpProdIntValidationTest, NamesOfOtherPartsExpressionsGoToTheRule) {
  const Kora::UString foreign("2 * \"bracket\"::width");
  // The formula of an inter-part expression names its cached value by the source's foreign name.
  const Kora::UString through_cached(EXP_ask_formula(EXP_generic_ask_exp_of_var(target_, "w")));
  ASSERT_EQ(through_cached.str(), "\"bracket\"::depth");

  EXPECT_TRUE(Validate({"x", foreign, through_cached}));
  EXPECT_TRUE(g_reported.empty()) << "allowed names are not reported";

  g_answers[width_] = 1;  // warn: reported, still valid
  EXPECT_TRUE(Validate({"x", foreign}));
  EXPECT_EQ(g_reported, (std::vector<std::string>{"\"bracket\"::width"}));

  // The warning on width_ still stands, but this text does not name width, so exactly one report
  // is expected.
  g_answers[depth_] = 2;  // prevent
  EXPECT_FALSE(Validate({"x", through_cached}));
  ASSERT_EQ(g_reported.size(), 1u);

  // The foreign name now stands as the first text, the left-hand side, and the harmless "1" is the
  // formula.
  g_answers[width_] = 2;
  EXPECT_FALSE(Validate({"\"bracket\"::width", "1"})) << "a left-hand side is checked as well";
}

TEST_F(ExpProdIntValidationTest, WhatTheRuleCannotReachIsValidAndUnreadableTextIsNot) {
  // With width_ set to prevent, a text that did reach it would come back invalid.
  g_answers[width_] = 2;
  EXPECT_TRUE(Validate({"x", "\"absent\"::width + 1"})) << "a part that is not loaded is not checked";
  EXPECT_TRUE(Validate({"x", "\"bracket\"::height"})) << "no such expression";
  EXPECT_TRUE(Validate({"x", "\"pin\"::w"})) << "the part's own expressions are not another part's";
  EXPECT_FALSE(Validate({"x", "2 * (3"}));
  EXPECT_TRUE(g_reported.empty());

  // With both functions null, the prevent answer for width_ is never asked for. TearDown puts the
  // saved pair back.
  EXP_register_prod_int_rule_fns(nullptr, nullptr);
  EXPECT_TRUE(Validate({"x", "\"bracket\"::width"})) << "nothing is checked without a rule";
}

}  // namespace
