// The switches of product interfaces and the warning of the encourage-interfaces rule.
#include <kora/ui_dialogs.h>
#include <prod_int_switches.h>

#include <string>
#include <vector>

namespace {
bool g_rule_bypass = false;
bool g_where_referenced_condensed = false;
bool g_fixing_in_post_load = false;

// The answers of the warning's three buttons: "Continue", a hidden one and the dialog's own.
constexpr int kAnswerContinue = -2;
}  // namespace

bool PROD_INT_is_prod_int_enabled() { return true; }

void PROD_INT_set_prod_int_rule_bypass_flag(bool bypass) { g_rule_bypass = bypass; }

bool PROD_INT_get_prod_int_rule_bypass_flag() { return g_rule_bypass; }

void PROD_INT_set_where_referenced_condensed(bool condensed) { g_where_referenced_condensed = condensed; }

bool PROD_INT_is_where_referenced_condensed() { return g_where_referenced_condensed; }

bool PROD_INT_is_fixing_prodint_in_post_load() { return g_fixing_in_post_load; }

void PROD_INT_set_fixing_prodint_in_post_load(bool fixing) { g_fixing_in_post_load = fixing; }

int PROD_INT_give_warning(const Kora::UString& title, const Kora::UString& message) {
  const char* const lines[] = {message.utf8_str(), "This part is set to encourage the use of interface objects.",
                               "Are you sure you want to continue this operation?"};
  // "Continue" answers -2; the second button is hidden (-4); the third, with the dialog's own
  // label, answers -3.
  const std::vector<std::string> buttons = {"Continue", "", "Cancel"};
  const int answer = mtWarningDialog(title, 3, lines, true, buttons);
  return answer == kAnswerContinue || answer == 0 ? 0 : 1;
}
