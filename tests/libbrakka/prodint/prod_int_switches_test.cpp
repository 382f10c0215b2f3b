// The rule bypass switch and the warning of the encourage-interfaces rule.
#include <gtest/gtest.h>
#include <kora/ui_dialogs.h>
#include <prod_int_switches.h>

namespace {

// Queues an answer, lets PROD_INT_give_warning show its dialog and checks the result against the
// recorded dialog, then switches the rule bypass on and off.
TEST(ProdIntSwitches, TheWarningGoesOnOnlyWhenTheUserChoosesContinue) {
  struct Case {
    int answer;
    int result;
  };
  // -2 is the first button ("Continue"), -3 the third (the dialog's own), -4 the hidden one.
  const Case cases[] = {{-2, 0}, {0, 0}, {-3, 1}, {-4, 1}, {1, 1}};
  for (const Case& c : cases) {
    // Cleared for each case, so the size check counts this call's dialog alone.
    MT_clear_shown_dialogs();
    MT_queue_dialog_answer(c.answer);
    EXPECT_EQ(PROD_INT_give_warning("Title", "two objects"), c.result) << c.answer;
    ASSERT_EQ(MT_ask_shown_dialogs().size(), 1u);
    const MT_dialog_record_s& shown = MT_ask_shown_dialogs().front();
    EXPECT_EQ(shown.kind, MT_DIALOG_WARNING);
    EXPECT_EQ(shown.title, "Title");
    EXPECT_EQ(shown.message,
              "two objects\nThis part is set to encourage the use of interface objects.\n"
              "Are you sure you want to continue this operation?");
    EXPECT_EQ(shown.buttons.at(0), "Continue");
  }
  MT_clear_dialog_answers();
}

TEST(ProdIntSwitches, TheRuleBypassIsOffUntilSet) {
  EXPECT_FALSE(PROD_INT_get_prod_int_rule_bypass_flag());
  PROD_INT_set_prod_int_rule_bypass_flag(true);
  EXPECT_TRUE(PROD_INT_get_prod_int_rule_bypass_flag());
  // The flag outlasts the call, so it is switched off for later tests.
  PROD_INT_set_prod_int_rule_bypass_flag(false);
  EXPECT_TRUE(PROD_INT_is_prod_int_enabled());
}

}  // namespace
