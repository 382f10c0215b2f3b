// Inter-part expressions validated against the product-interface rule of the part they reach: the
// answer, the message lines and the dialogs, for a source part that warns and one that prevents.
#include <gtest/gtest.h>
#include <kora/exp.h>
#include <kora/exp_interpart.h>
#include <kora/link_contexts.h>
#include <kora/part.h>
#include <kora/ui_dialogs.h>
#include <prod_int_messages.h>

#include <string>
#include <vector>

#include "libbrakka/prodint/rule_test_support.h"

namespace {

// The tests compare these texts in full, so they must match the library's wording to the
// character.
const char* const kNotInterfaces = "You have chosen the following objects that are not product interfaces:";
const char* const kOnlyInterfaces =
    "Only expressions that are in the product interface may be referenced in this part.";
// Stands in place of kOnlyInterfaces when the source part merely warns and the user declines.
const char* const kChoseOnlyInterfaces =
    "You chose to reference only expressions that are in the product interface in this part.";
const char* const kNotCreated = "The link will not be created.";

// Expressions of the source part are used in assignments made in other_. In these tests
// Settings(2, 0) makes the source part prevent such use and Settings(1, 0) makes it warn.
class ProdIntExpressionValidationTest : public prodint_test::InterfaceParts {
 protected:
  void SetUp() override {
    InterfaceParts::SetUp();
    width_ = EXP_create_number_expression(source_, "width = 12", {});
    depth_ = EXP_create_number_expression(source_, "depth = 3", {});
    // Shown dialogs and queued answers are kept outside the fixture, so leftovers of an earlier
    // test are dropped first.
    MT_clear_shown_dialogs();
    MT_clear_dialog_answers();
  }
  // The foreign name of an expression of the source part.
  std::string Foreign(const char* name) const { return "\"" + std::string(PART_ask_name(source_)) + "\"::" + name; }
  // Returns 0 when the assignments may go ahead and 1 when they are stopped. The messages are
  // appended to lines, so a test clears it before it counts them again.
  int AreValid(const std::vector<Kora::UString>& assignments, std::vector<std::string>* lines) {
    std::vector<Kora::UString> messages;
    const int result = PROD_INT_are_expressions_valid(EXP__ask_exp_part_of_part(other_), assignments, &messages);
    for (const Kora::UString& m : messages) lines->push_back(m.str());
    return result;
  }
  tag_t width_ = NULL_TAG;
  tag_t depth_ = NULL_TAG;
};

TEST_F(ProdIntExpressionValidationTest, APreventingPartStopsTheAssignmentsWithTheReasons) {
  // Depth is published and width is not, so for 2 * width + depth the message names width alone.
  // The second assignment, b = 1, reaches no other part and adds nothing.
  Settings(2, 0);
  Publish(depth_);
  std::vector<std::string> lines;
  EXPECT_EQ(AreValid({"a = 2 * " + Foreign("width") + " + " + Foreign("depth"), "b = 1"}, &lines), 1);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], std::string(kNotInterfaces) + "\n    " + Foreign("width") + ".");
  EXPECT_EQ(lines[1], kOnlyInterfaces);
  EXPECT_EQ(lines[2], kNotCreated);
  EXPECT_TRUE(MT_ask_shown_dialogs().empty()) << "the caller shows the lines";

  lines.clear();
  EXPECT_EQ(AreValid({"a = " + Foreign("depth")}, &lines), 0) << "a published expression may be used";
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(AreValid({"a = 2 * (3"}, &lines), 1) << "a text that does not read stops without names";
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(AreValid({"2 * " + Foreign("width")}, &lines), 1) << "a text without assignment is read whole";
  EXPECT_EQ(lines.size(), 3u);
}

TEST_F(ProdIntExpressionValidationTest, AWarningPartAsksTheUser) {
  Settings(1, 0);
  const std::string assignment = "a = " + Foreign("width");
  std::vector<std::string> lines;
  // The answer has to be queued before the call, since the dialog opens and takes its answer
  // inside it.
  MT_queue_dialog_answer(-2);  // Continue
  EXPECT_EQ(AreValid({assignment}, &lines), 0);
  EXPECT_TRUE(lines.empty());
  ASSERT_EQ(MT_ask_shown_dialogs().size(), 1u);
  EXPECT_EQ(MT_ask_shown_dialogs()[0].title, "Inter-part Expression Validation");
  // Searching backwards from position 0 can match just at the start, so a result of 0 means the
  // message begins with this text, whatever follows.
  EXPECT_EQ(MT_ask_shown_dialogs()[0].message.rfind(std::string(kNotInterfaces) + "\n    " + Foreign("width") + ".", 0),
            0u);

  MT_queue_dialog_answer(-3);  // the dialog's own button stops
  EXPECT_EQ(AreValid({assignment}, &lines), 1);
  EXPECT_EQ(lines, (std::vector<std::string>{std::string(kNotInterfaces) + "\n    " + Foreign("width") + ".",
                                             kChoseOnlyInterfaces, kNotCreated}));
}

// Unlike the call for a list of assignments, this one shows its messages itself, so the recorded
// dialogs are checked instead of returned lines.
TEST_F(ProdIntExpressionValidationTest, OneExpressionIsValidatedWithItsOwnDialogs) {
  const Kora::ESS_part* store = EXP__ask_exp_part_of_part(other_);
  Settings(2, 0);
  EXPECT_EQ(PROD_INT_is_expression_valid(store, "a", "2 * 3"), 0);
  EXPECT_TRUE(MT_ask_shown_dialogs().empty());

  EXPECT_EQ(PROD_INT_is_expression_valid(store, "a", "2 * (3"), 1);
  ASSERT_EQ(MT_ask_shown_dialogs().size(), 1u);
  EXPECT_EQ(MT_ask_shown_dialogs()[0].kind, MT_DIALOG_ERROR);
  EXPECT_EQ(MT_ask_shown_dialogs()[0].message, "An error was encountered while parsing the expression.");

  // Cleared so that the count below covers the next call alone.
  MT_clear_shown_dialogs();
  EXPECT_EQ(PROD_INT_is_expression_valid(store, "a", Foreign("width").c_str()), 1);
  ASSERT_EQ(MT_ask_shown_dialogs().size(), 1u);
  EXPECT_EQ(MT_ask_shown_dialogs()[0].kind, MT_DIALOG_ERROR);
  // The three lines that the list call returns for a preventing part arrive here joined by line
  // breaks in one dialog.
  EXPECT_EQ(MT_ask_shown_dialogs()[0].message, std::string(kNotInterfaces) + "\n    " + Foreign("width") + ".\n" +
                                                   kOnlyInterfaces + "\n" + kNotCreated);

  Settings(1, 0);
  MT_clear_shown_dialogs();
  // Continue lets the expression through with 0, and the dialog is a warning where the preventing
  // part gave an error.
  MT_queue_dialog_answer(-2);
  EXPECT_EQ(PROD_INT_is_expression_valid(store, "a", Foreign("width").c_str()), 0);
  ASSERT_EQ(MT_ask_shown_dialogs().size(), 1u);
  EXPECT_EQ(MT_ask_shown_dialogs()[0].kind, MT_DIALOG_WARNING);
}

}  // namespace
