// The node view of the host's expressions: an expression of class Kora::EXPRESSION is a host
// expression (name, formula, unit, lock, users by name) whose definition is one node of a type
// (a number, a variable, a parameter, a built-in function, a condition, an operator, a user
// function) with its operands, which are expressions of the same part. The node's operands live in
// a node object of the node's class owned by the expression; the formula is written from the node,
// so values, users and undo all come from the one expression.
#pragma once

#include <kora/exp.h>
#include <kora/om.h>
#include <kora/tag.h>

#include <string>

// Node types.
constexpr int EXP_NODE_NUMBER = 0;
constexpr int EXP_NODE_VARIABLE = 1;
constexpr int EXP_NODE_PARAMETER = 2;
constexpr int EXP_NODE_BUILTIN = 3;
constexpr int EXP_NODE_CONDITION = 4;
constexpr int EXP_NODE_FIRST_BINARY = 5;   // 5 +, 6 -, 7 *, 8 /, 9 ^, 10 ==, 11 !=, 12 <, 13 <=,
constexpr int EXP_NODE_LAST_BINARY = 18;   // 14 >, 15 >=, 16 &&, 17 ||, 18 % (remainder)
constexpr int EXP_NODE_NEGATE = 19;
constexpr int EXP_NODE_NOT = 20;
constexpr int EXP_NODE_USER_FUNCTION = 21;
constexpr int EXP_NODE_PLUS = 22;
constexpr int EXP_NODE_LAST_TYPE = 22;
// Built-in function codes of type 3 nodes: 0 abs, 1 sqrt, 2 exp, 3 log, 4 log10, 5 sin, 6 cos,
// 7 tan, 8 asin, 9 acos, 10 atan, 11 atan2, 12 min, 13 max, 14 floor, 15 ceil.
constexpr int EXP_BUILTIN_LAST_CODE = 15;
// States: 0 not evaluated since its definition or an operand changed, 1 evaluated, 2 locked (the
// host expression's lock).
constexpr int EXP_STATE_NOT_EVALUATED = 0;
constexpr int EXP_STATE_EVALUATED = 1;
constexpr int EXP_STATE_LOCKED = 2;

constexpr int EXP_NODE_ERR_NOT_NODE = 1050040;     // the tag names no node expression
constexpr int EXP_NODE_ERR_BAD_OPERAND = 1050041;  // an operand missing, or no expression of the node's part

namespace Kora {

extern OM::ClassIdentifier EXPRESSIONClassId, EXP_nodeClassId, VARIABLEClassId, PARAMETERClassId, BUILTINClassId,
    IF_EXPClassId, UNOPClassId, BINOPClassId, UFUNCClassId;

class EXPRESSION : public EXP_expression {
 public:
  using EXP_expression::EXP_expression;
  // The state, 2 while the expression is locked.
  int AskState() const { return m_locked ? EXP_STATE_LOCKED : m_state; }

  int32_t m_type = EXP_NODE_NUMBER;
  int32_t m_state = EXP_STATE_NOT_EVALUATED;
  int32_t m_flag = 0;
  int32_t m_version = 0;
  double m_number = 0.0;          // type 0: the value ...
  tag_t m_numberRef = NULL_TAG;   // ... or the expression whose value it takes
  int32_t m_integer = 0;          // type 0: the integer of its definition; type 3: the function code
  tag_t m_node = NULL_TAG;        // the node object (owned), NULL_TAG for a number
  static OM::AttributeId m_typeAttId, m_stateAttId, m_flagAttId, m_versionAttId, m_numberAttId, m_numberRefAttId,
      m_integerAttId, m_nodeAttId;
};

// The operands of a node, kept by the node's class.
class EXP_node : public OM::TaggedObject {
 public:
  EXP_node(OM::ClassIdentifier class_id, void* argument) : OM::TaggedObject(class_id, argument) {}
};
class VARIABLE : public EXP_node {
 public:
  using EXP_node::EXP_node;
  tag_t exp = NULL_TAG;
  char* name = nullptr;
  char* cmnt = nullptr;
  char* str = nullptr;
  static OM::AttributeId expAttId, nameAttId, cmntAttId, strAttId;
};
class PARAMETER : public EXP_node {
 public:
  using EXP_node::EXP_node;
  tag_t exp = NULL_TAG;
  char* str = nullptr;
  static OM::AttributeId expAttId, strAttId;
};
class BUILTIN : public EXP_node {
 public:
  using EXP_node::EXP_node;
  OM::TagVla arg_list;
  static OM::AttributeId arg_listAttId;
};
class IF_EXP : public EXP_node {
 public:
  using EXP_node::EXP_node;
  tag_t cond = NULL_TAG;
  tag_t then = NULL_TAG;
  tag_t elsee = NULL_TAG;
  static OM::AttributeId condAttId, thenAttId, elseeAttId;
};
class UNOP : public EXP_node {
 public:
  using EXP_node::EXP_node;
  tag_t operand = NULL_TAG;
  static OM::AttributeId operandAttId;
};
class BINOP : public UNOP {
 public:
  using UNOP::UNOP;
  tag_t operand1 = NULL_TAG;
  tag_t operand2 = NULL_TAG;
  static OM::AttributeId operand1AttId, operand2AttId;
};
class UFUNC : public EXP_node {
 public:
  using EXP_node::EXP_node;
  char* fnctn = nullptr;
  OM::TagVla arg_list;
  static OM::AttributeId fnctnAttId, arg_listAttId;
};

}  // namespace Kora

// A node definition, as the expression editor hands it over.
struct EXP_node_arguments_s {
  int kind = 0;   // 1: `flag` is the expression's new flag
  int type = EXP_NODE_NUMBER;
  int flag = 0;
  double value = 0.0;        // type 0: the value ...
  tag_t value_ref = NULL_TAG;  // ... or the expression whose value it takes
  int integer = 0;           // type 0: an integer kept with the number; type 3: the function code
  // Type 1 and 2: [0] the expression (exp); 4: cond, then, else; 5 to 18: the two operands; 19, 20
  // and 22: [0] the operand.
  tag_t operands[3] = {NULL_TAG, NULL_TAG, NULL_TAG};
  const char* name = nullptr;     // type 1: the variable's name (the expression it names when exp is null)
  const char* comment = nullptr;  // type 1
  const char* str = nullptr;      // types 1 and 2: the text the editor showed
  const char* function = nullptr;  // type 21: the user function's name
  int n_args = 0;                  // types 3 and 21: the arguments
  const tag_t* args = nullptr;
};

// A node expression of the part: a Number node of the value, named as EXP_create_expression
// names expressions (and refused for the same reasons).
tag_t EXP_create_node_expression(tag_t part, const char* name, double value,
                                 const Kora::Part::Unit::TypeRef& unit = {});
// The node expression of a tag; null for any other tag.
Kora::EXPRESSION* EXP_ask_node_expression(tag_t tag);
// The node class of a type (0 for a number, which keeps its value on the expression itself; 0 for
// a type outside 0 to 22).
Kora::OM::ClassIdentifier EXP_NODE_class_of_type(int type);
// The expression's node object of the class, made (in place of one of another class, which is
// deleted) when it has none; null for class 0 (the node object it had is deleted).
Kora::EXP_node* EXP_NODE_establish_node(Kora::EXPRESSION* expression, Kora::OM::ClassIdentifier class_id);
// The formula a node definition gives the expression: operands by their expressions' names.
// Raises EXP_NODE_ERR_BAD_OPERAND for a missing operand, one that is no other expression of the
// expression's part, an unknown built-in code or a type outside 0 to 22. Nothing changes.
std::string EXP_NODE_formula_of_definition(const Kora::EXPRESSION* expression, const EXP_node_arguments_s& definition);

// Evaluates a node expression: 0 and its value, its state becoming evaluated (a locked one keeps
// its state), or the host's evaluation code (EXP_kf_ask_value_of_exp) with value 0.
int num_eval_exp(Kora::EXPRESSION* expression, double* value);

// Version numbers of node expressions (advanced by each change of their value).
void ESS_set_version_number(tag_t object, int version);
int ESS_ask_version_number(tag_t object);
