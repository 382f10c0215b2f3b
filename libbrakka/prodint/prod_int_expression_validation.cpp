// Inter-part expressions validated against the product-interface rule of the parts they reach:
// the host's expression library reads the texts and asks the rule check of each expression of
// another part they name; offending names are reported into a list that becomes the message the
// user is shown.
#include <kora/exp_prod_int_rules.h>
#include <kora/ui_dialogs.h>
#include <prod_int_messages.h>
#include <prod_int_switches.h>

namespace {

const Kora::UString g_validation_title("Inter-part Expression Validation");

int RuleOfSourceExpression(tag_t source) { return PROD_INT_check_tag_rule_violation(source, false, true); }

// The expression library asks the rule through these from the time the library is loaded.
[[maybe_unused]] const int g_rule_fns =
    EXP_register_prod_int_rule_fns(RuleOfSourceExpression, PROD_INT_add_interpart_reference_message);

Kora::UString Message(int code) {
  Kora::UString text;
  PROD_INT_ask_error_message(&text, code);
  return text;
}

struct Outcome {
  bool valid = true;
  Kora::UString combined;  // the combined message of the offending names, "" when none
};

// Validates the texts with a fresh reference list and builds the combined message (which empties it).
Outcome Validate(const Kora::ESS_part* store, const std::vector<Kora::UString>& texts) {
  PROD_INT_register_error_table();
  PROD_INT_interpart_reference_list list{0, 0, nullptr};
  Outcome outcome;
  try {
    outcome.valid = EXP_validate_expression_as_prod_int(store, texts, &list);
  } catch (...) {
    PROD_INT_clear_interpart_reference_message(&list);
    throw;
  }
  PROD_INT_ask_interpart_reference_message(&outcome.combined, &list);
  return outcome;
}

}  // namespace

const Kora::UString& PROD_INT_ask_validation_title() { return g_validation_title; }

int PROD_INT_are_expressions_valid(const Kora::ESS_part* store, const std::vector<Kora::UString>& assignments,
                                   std::vector<Kora::UString>* messages) {
  std::vector<Kora::UString> texts;
  for (const Kora::UString& assignment : assignments) {
    Kora::UString lhs;
    Kora::UString rhs;
    Kora::UString units;
    // A text that holds no assignment is validated whole, as a formula: the names it reaches are
    // checked as a right-hand side's are, and only a text that does not read as a formula fails.
    if (!EXP__dissect_assignment_with_units(assignment, &lhs, &rhs, &units)) {
      texts.push_back(assignment);
      continue;
    }
    texts.push_back(lhs);
    texts.push_back(rhs);
  }
  const Outcome outcome = Validate(store, texts);
  int result = outcome.valid ? 0 : 1;
  if (!outcome.combined.empty()) {
    Kora::UString second;
    if (outcome.valid) {
      result = PROD_INT_give_warning(g_validation_title, outcome.combined);
      second = Message(PROD_INT_ERR_CHOSE_ONLY_INTERFACE_EXPRESSIONS);
    } else {
      second = Message(PROD_INT_ERR_ONLY_INTERFACE_EXPRESSIONS);
    }
    if (result == 1 && messages != nullptr) {
      messages->push_back(outcome.combined);
      messages->push_back(second);
      messages->push_back(Message(PROD_INT_ERR_LINK_NOT_CREATED));
    }
  }
  return result;
}

int PROD_INT_is_expression_valid(const Kora::ESS_part* store, const Kora::UString& lhs, const Kora::UString& rhs) {
  const Outcome outcome = Validate(store, {lhs, rhs});
  if (outcome.combined.empty()) {
    if (outcome.valid) return 0;
    mtErrorDialog(g_validation_title, Message(PROD_INT_ERR_PARSING_EXPRESSION), true);
    return 1;
  }
  if (outcome.valid) return PROD_INT_give_warning(g_validation_title, outcome.combined);
  const Kora::UString lines = outcome.combined + Kora::UString("\n") + Message(PROD_INT_ERR_ONLY_INTERFACE_EXPRESSIONS) +
                              Kora::UString("\n") + Message(PROD_INT_ERR_LINK_NOT_CREATED);
  mtErrorDialog(g_validation_title, lines, true);
  return 1;
}
