// The switches of product interfaces and the warning of the encourage-interfaces rule.
#include <kora/ui_dialogs.h>
#include <prod_int_switches.h>

#include <string>
#include <vector>

namespace {
bool g_rule_bypass = false;

// The answers of the warning's three buttons: "Continue", a hidden one and the dialog's own.
constexpr int kAnswerContinue = -2;
}  // namespace

bool PROD_INT_is_prod_int_enabled() { return true; }

void PROD_INT_set_prod_int_rule_bypass_flag(bool bypass) { g_rule_bypass = bypass; }

bool PROD_INT_get_prod_int_rule_bypass_flag() { return g_rule_bypass; }

int PROD_INT_give_warning(const Kora::UString& title, const Kora::UString& message) {
  const Kora::UString lines = message + Kora::UString("\nThis part is set to encourage the use of interface objects.") +
                              Kora::UString("\nAre you sure you want to continue this operation?");
  const std::vector<std::string> buttons = {"Continue", "", "Cancel"};
  const int answer = mtWarningDialog(title, lines, true, buttons);
  return answer == kAnswerContinue || answer == 0 ? 0 : 1;
}
