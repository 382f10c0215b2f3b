// The expression library's side of the product-interface rule: assignments split into their two
// sides, and the validation of expression texts against the rule of the parts whose expressions
// they reach. Whether an expression of another part may be referenced is the product-interface
// library's answer, registered with the expression library when that library is loaded.
#pragma once

#include <kora/link_contexts.h>
#include <kora/tag.h>
#include <kora/ustring.h>

#include <vector>

struct PROD_INT_interpart_reference_list;

// Splits an assignment "name = formula" at its first lone "=" (not part of "==", "!=", "<=",
// ">=", nor inside a quoted text). A unit in brackets before the name ("[mm] length = 10") goes to
// `units` (empty without one). Both sides are trimmed. False, with all three empty, when the text
// holds no assignment or its left-hand side is empty.
bool EXP__dissect_assignment_with_units(const Kora::UString& text, Kora::UString* lhs, Kora::UString* rhs,
                                        Kora::UString* units);

// Whether the formula reads (names need not exist).
bool EXP__is_readable_formula(const char* formula);

// The product-interface library's answers: the rule's response (0 allowed, 1 warn, 2 prevent) to
// referencing an expression of another part, and the report of an offending name into the list
// the validation's caller passed.
using EXP_prod_int_rule_fn_t = int (*)(tag_t source_expression);
using EXP_prod_int_report_fn_t = void (*)(const char* name, PROD_INT_interpart_reference_list* list);
// Registers both (null withdraws them); answers 0.
int EXP_register_prod_int_rule_fns(EXP_prod_int_rule_fn_t rule, EXP_prod_int_report_fn_t report);
// The answers registered now (null when none).
void EXP_ask_prod_int_rule_fns(EXP_prod_int_rule_fn_t* rule, EXP_prod_int_report_fn_t* report);

// Validates the texts (left- and right-hand sides) of the store's part under the product-interface
// rule. Every foreign name a text uses that names an expression of another loaded part is put to
// the rule; a name the rule warns about
// or prevents is reported into `list` once per text it appears in. False when a text does not read
// or a name is prevented; true otherwise (also while no rule is registered, when nothing is
// checked, or for a source whose part is not loaded).
bool EXP_validate_expression_as_prod_int(const Kora::ESS_part* store, const std::vector<Kora::UString>& texts,
                                         PROD_INT_interpart_reference_list* list);
