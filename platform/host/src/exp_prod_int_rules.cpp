// Assignments split into their sides, and expression texts validated against the product-interface
// rule of the parts whose expressions they reach, through the answers the product-interface
// library registers.
#include <kora/exp.h>
#include <kora/exp_foreign_parts.h>
#include <kora/exp_interpart.h>
#include <kora/exp_prod_int_rules.h>

#include <cctype>
#include <string>

namespace {

EXP_prod_int_rule_fn_t g_rule = nullptr;
EXP_prod_int_report_fn_t g_report = nullptr;

std::string Trimmed(const std::string& s, size_t begin, size_t end) {
  while (begin < end && std::isspace(static_cast<unsigned char>(s[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(s[end - 1]))) --end;
  return s.substr(begin, end - begin);
}

// The position of the first "=" that is an assignment, npos when none.
size_t AssignmentSign(const std::string& s) {
  bool quoted = false;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '"') quoted = !quoted;
    if (quoted || c != '=') continue;
    const char before = i > 0 ? s[i - 1] : '\0';
    const char after = i + 1 < s.size() ? s[i + 1] : '\0';
    if (after == '=') {
      ++i;  // "==" compares
      continue;
    }
    if (before == '!' || before == '<' || before == '>') continue;
    return i;
  }
  return std::string::npos;
}

// The expression of another loaded part that a foreign name names; NULL_TAG for any other name
// (the values of other parts are always named by foreign names, cached ones included).
tag_t SourceOfName(const Kora::ESS_part* store, const Kora::UString& name) {
  Kora::UString part_name;
  Kora::UString exp_name;
  if (!EXP__dissect_foreign_exp(name.c_str(), &part_name, &exp_name)) return NULL_TAG;
  const tag_t part = EXP_ask_part_of_name(store, part_name.c_str());
  if (part == NULL_TAG || part == store->AskPart()) return NULL_TAG;
  return EXP_generic_ask_exp_of_var(part, exp_name.c_str());
}

}  // namespace

bool EXP__dissect_assignment_with_units(const Kora::UString& text, Kora::UString* lhs, Kora::UString* rhs,
                                        Kora::UString* units) {
  *lhs = Kora::UString();
  *rhs = Kora::UString();
  *units = Kora::UString();
  const std::string& s = text.str();
  const size_t sign = AssignmentSign(s);
  if (sign == std::string::npos) return false;
  std::string left = Trimmed(s, 0, sign);
  std::string unit;
  if (!left.empty() && left[0] == '[') {
    const size_t close = left.find(']');
    if (close == std::string::npos) return false;
    unit = Trimmed(left, 1, close);
    left = Trimmed(left, close + 1, left.size());
  }
  if (left.empty()) return false;
  *lhs = Kora::UString(left);
  *rhs = Kora::UString(Trimmed(s, sign + 1, s.size()));
  *units = Kora::UString(unit);
  return true;
}

int EXP_register_prod_int_rule_fns(EXP_prod_int_rule_fn_t rule, EXP_prod_int_report_fn_t report) {
  g_rule = rule;
  g_report = report;
  return 0;
}

void EXP_ask_prod_int_rule_fns(EXP_prod_int_rule_fn_t* rule, EXP_prod_int_report_fn_t* report) {
  *rule = g_rule;
  *report = g_report;
}

bool EXP_validate_expression_as_prod_int(const Kora::ESS_part* store, const std::vector<Kora::UString>& texts,
                                         PROD_INT_interpart_reference_list* list) {
  bool valid = true;
  for (const Kora::UString& text : texts) {
    if (!EXP__is_readable_formula(text.c_str())) {
      valid = false;
      continue;
    }
    if (store == nullptr || g_rule == nullptr) continue;
    for (const Kora::UString& name : EXP__ask_vars_of_exp_str_tol(store, text)) {
      const tag_t source = SourceOfName(store, name);
      if (source == NULL_TAG) continue;
      const int response = g_rule(source);
      if (response != 1 && response != 2) continue;
      if (g_report != nullptr) g_report(name.c_str(), list);
      if (response == 2) valid = false;
    }
  }
  return valid;
}
