// Redefinition of expression nodes in place, and the marking of an expression's users as not
// evaluated.
#pragma once

#include <brakka_export.h>
#include <kora/exp_nodes.h>

constexpr int ES_ERR_EXPRESSION_NODE = 680005;  // "Unable to redefine locked expression %p", "Invalid expression type in %p"
// A value that moves by no more than this is no change for the update.
constexpr double ES_EXPRESSION_VALUE_TOLERANCE = 1e-7;

// Redefines the expression's node from the arguments: its type, state 0, its flag (arguments of
// kind 1), the operands on its node object and the formula they give. When it had a value before
// and the value moved by more than ES_EXPRESSION_VALUE_TOLERANCE (and the modeller's root is not
// suppressing), the expression is logged as changed for the update, its version advances and its
// users are marked not evaluated. A locked expression, and a type outside 0 to 22, raise
// ES_ERR_EXPRESSION_NODE; operands that give no formula raise the host's expression errors; in
// every failure the expression stays as it was. Answers the expression.
BRAKKA_EXPORT Kora::EXPRESSION* edit_exp_node(Kora::EXPRESSION* expression, const EXP_node_arguments_s* arguments);
// Marks every expression that refers to it, and theirs in turn, as not evaluated (logged for undo).
BRAKKA_EXPORT void edit_exp_usedby(Kora::EXPRESSION* expression);
