// The expression store of an expression and the part a foreign part name names, as the
// expression library resolves the names of inter-part expressions.
#pragma once

#include <kora/link_contexts.h>
#include <kora/tag.h>

// The store of the expression's own part; null for a tag that is no live expression of a loaded part.
const Kora::ESS_part* EXP__ask_exp_part_of_exp(tag_t expression);
// The loaded part the part name of a foreign name names (enclosing quotes dropped), seen from the
// store's part; NULL_TAG for a null store or name, or no such part loaded.
tag_t EXP_ask_part_of_name(const Kora::ESS_part* exp_part, const char* part_name);
// The expression library's own spelling of the same look-up.
inline tag_t EXP_ask_part_of_name_(const Kora::ESS_part* exp_part, const char* part_name) {
  return EXP_ask_part_of_name(exp_part, part_name);
}
