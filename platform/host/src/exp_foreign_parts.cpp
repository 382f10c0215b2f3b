// Stores of expressions and the parts of foreign part names.
#include <kora/exp.h>
#include <kora/exp_foreign_parts.h>
#include <kora/exp_interpart.h>
#include <kora/part.h>

const Kora::ESS_part* EXP__ask_exp_part_of_exp(tag_t expression) {
  if (!EXP_is_exp_valid(expression)) return nullptr;
  return EXP__ask_exp_part_of_part(PART_ask_part_of_object(expression));
}

tag_t EXP_ask_part_of_name(const Kora::ESS_part* exp_part, const char* part_name) {
  if (exp_part == nullptr || part_name == nullptr || *part_name == '\0') return NULL_TAG;
  const Kora::UString name = EXP__strip_quotes_from_name(part_name);
  if (name.empty()) return NULL_TAG;
  return PART_find_part(name.c_str());
}
