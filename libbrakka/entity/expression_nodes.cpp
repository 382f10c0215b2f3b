// Expression node redefinition: the node's type, state, flag and operands written on the host's
// node expression, the formula they give, and the change of value passed on to update and users.
#include <es_expression_nodes.h>
#include <kora/cm_root.h>
#include <kora/error.h>
#include <kora/exp.h>
#include <kora/om.h>
#include <kora/update_log.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

using Kora::EXPRESSION;

// Redefines an expression node in place and tells its users when the value moved. The value is
// taken before and after the edit; between the two, the definition is checked, its formula set,
// and the type, state, flag and operands are written. Only a numeric change beyond the tolerance,
// outside root suppression, logs the object, raises its version and marks direct and indirect
// users as not evaluated.
void SetTag(Kora::OM::Object* node, const Kora::OM::AttributeId& attribute, tag_t tag) {
  if (OM_ask_tag(node, attribute) != tag) OM_set_tag(node, attribute, tag);
}

void SetText(Kora::OM::Object* node, const Kora::OM::AttributeId& attribute, const char* text) {
  OM_set_text(node, attribute, text);
}

// A null array or a count of zero or less leaves the attribute empty.
void SetList(Kora::OM::Object* node, const Kora::OM::AttributeId& attribute, const EXP_node_arguments_s& a) {
  const int n = a.args != nullptr && a.n_args > 0 ? a.n_args : 0;
  const int old = OM_ask_array_length(node, attribute);
  // The old elements go first, since writing one argument over a list of three would otherwise
  // leave two stale ones behind.
  if (old > 0) OM_vremove_elems(node, attribute, 0, old);
  if (n > 0) OM_set_tags(node, attribute, 0, n, a.args);
}

// The operands of the node, on the node object of the type's class.
void SetOperands(EXPRESSION* e, const EXP_node_arguments_s& a) {
  const int type = a.type;
  // The node object must match the new type's class before its attributes are written, as each
  // branch below uses attributes of a different class.
  Kora::EXP_node* node = EXP_NODE_establish_node(e, EXP_NODE_class_of_type(type));
  if (type == EXP_NODE_NUMBER) {
    OM_set_real(e, EXPRESSION::m_numberAttId, a.value);
    SetTag(e, EXPRESSION::m_numberRefAttId, a.value_ref);
    OM_set_int(e, EXPRESSION::m_integerAttId, a.integer);
  } else if (type == EXP_NODE_VARIABLE) {
    SetTag(node, Kora::VARIABLE::expAttId, a.operands[0]);
    SetText(node, Kora::VARIABLE::nameAttId, a.name);
    SetText(node, Kora::VARIABLE::cmntAttId, a.comment);
    SetText(node, Kora::VARIABLE::strAttId, a.str);
  } else if (type == EXP_NODE_PARAMETER) {
    SetTag(node, Kora::PARAMETER::expAttId, a.operands[0]);
    SetText(node, Kora::PARAMETER::strAttId, a.str);
  } else if (type == EXP_NODE_BUILTIN) {
    // The integer is kept on the expression itself, while the argument list belongs to the node
    // object.
    OM_set_int(e, EXPRESSION::m_integerAttId, a.integer);
    SetList(node, Kora::BUILTIN::arg_listAttId, a);
  } else if (type == EXP_NODE_CONDITION) {
    SetTag(node, Kora::IF_EXP::condAttId, a.operands[0]);
    SetTag(node, Kora::IF_EXP::thenAttId, a.operands[1]);
    SetTag(node, Kora::IF_EXP::elseeAttId, a.operands[2]);
  } else if (type >= EXP_NODE_FIRST_BINARY && type <= EXP_NODE_LAST_BINARY) {
    SetTag(node, Kora::BINOP::operand1AttId, a.operands[0]);
    SetTag(node, Kora::BINOP::operand2AttId, a.operands[1]);
    // The first operand is stored a second time under the unary attribute, so both copies have to
    // be kept equal.
    SetTag(node, Kora::UNOP::operandAttId, a.operands[0]);
  } else if (type == EXP_NODE_USER_FUNCTION) {
    SetText(node, Kora::UFUNC::fnctnAttId, a.function);
    SetList(node, Kora::UFUNC::arg_listAttId, a);
  } else {  // 19, 20 and 22
    SetTag(node, Kora::UNOP::operandAttId, a.operands[0]);
  }
}

void MarkUsers(tag_t expression, std::set<tag_t>* marked) {
  for (tag_t user : EXP_ask_referencing_exps(expression)) {
    // A user reached by two paths is handled once, which also ends the recursion on a loop. If b
    // uses a, and c uses both a and b, then editing a visits c a single time.
    if (!marked->insert(user).second) continue;
    if (EXPRESSION* e = EXP_ask_node_expression(user)) {
      Kora::OM::OM__log(e);
      if (e->m_state != EXP_STATE_NOT_EVALUATED) OM_set_int(e, EXPRESSION::m_stateAttId, EXP_STATE_NOT_EVALUATED);
    }
    // The walk goes on even when this user was already marked not evaluated, so users further up
    // are still reached.
    MarkUsers(user, marked);
  }
}

}  // namespace

EXPRESSION* edit_exp_node(EXPRESSION* expression, const EXP_node_arguments_s* arguments) {
  double before = 0.0;
  // The old value has to be taken now, because the writes below replace the definition it comes
  // from.
  const bool had_value = num_eval_exp(expression, &before) == 0;
  if (expression->AskState() == EXP_STATE_LOCKED) {
    ERROR_raise(__FILE__, __LINE__, ES_ERR_EXPRESSION_NODE, "Unable to redefine locked expression %p",
                static_cast<void*>(expression));
  }
  const EXP_node_arguments_s& a = *arguments;
  // A bad type or operands are refused before anything changes.
  if (a.type < 0 || a.type > EXP_NODE_LAST_TYPE) {
    ERROR_raise(__FILE__, __LINE__, ES_ERR_EXPRESSION_NODE, "Invalid expression type in %p",
                static_cast<void*>(expression));
  }
  const std::string formula = EXP_NODE_formula_of_definition(expression, a);
  const tag_t tag = expression->GetTag();
  EXP_set_formula(tag, formula.c_str());  // checks names, cycles and kind before it writes

  Kora::OM::OM__log(expression);
  OM_set_int(expression, EXPRESSION::m_typeAttId, a.type);
  // The result of the former definition must no longer count as evaluated when the value is asked
  // again below.
  OM_set_int(expression, EXPRESSION::m_stateAttId, EXP_STATE_NOT_EVALUATED);
  // The flag attribute keeps its former value for any other kind.
  if (a.kind == 1) OM_set_int(expression, EXPRESSION::m_flagAttId, a.flag);
  SetOperands(expression, a);

  double after = 0.0;
  const bool has_value = num_eval_exp(expression, &after) == 0;
  // Both evaluations must succeed. A node that gains its first value, or loses the one it had, is
  // redefined without a log entry, a new version or marked users; so is one whose formula changed
  // but whose value stayed within the tolerance.
  if (had_value && has_value && std::fabs(after - before) > ES_EXPRESSION_VALUE_TOLERANCE &&
      !CM_ask_root_suppressing()) {
    UPDATE_log_object_changed(tag, 0);
    ESS_set_version_number(tag, ESS_ask_version_number(tag) + 1);
    edit_exp_usedby(expression);
  }
  return expression;
}

void edit_exp_usedby(EXPRESSION* expression) {
  // The edited expression starts in the set, so a path leading back to it neither marks it nor
  // walks its users again.
  std::set<tag_t> marked{expression->GetTag()};
  MarkUsers(expression->GetTag(), &marked);
}
