// Node expressions: the class Kora::EXPRESSION and its node classes, the formula written from a
// node, evaluation with the node's state, and version numbers.
#include <kora/error.h>
#include <kora/exp_nodes.h>
#include <kora/om.h>
#include <kora/part.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

namespace Kora {

OM::ClassIdentifier EXPRESSIONClassId = 0, EXP_nodeClassId = 0, VARIABLEClassId = 0, PARAMETERClassId = 0,
                    BUILTINClassId = 0, IF_EXPClassId = 0, UNOPClassId = 0, BINOPClassId = 0, UFUNCClassId = 0;
OM::AttributeId EXPRESSION::m_typeAttId, EXPRESSION::m_stateAttId, EXPRESSION::m_flagAttId,
    EXPRESSION::m_versionAttId, EXPRESSION::m_numberAttId, EXPRESSION::m_numberRefAttId, EXPRESSION::m_integerAttId,
    EXPRESSION::m_nodeAttId;
OM::AttributeId VARIABLE::expAttId, VARIABLE::nameAttId, VARIABLE::cmntAttId, VARIABLE::strAttId;
OM::AttributeId PARAMETER::expAttId, PARAMETER::strAttId;
OM::AttributeId BUILTIN::arg_listAttId;
OM::AttributeId IF_EXP::condAttId, IF_EXP::thenAttId, IF_EXP::elseeAttId;
OM::AttributeId UNOP::operandAttId;
OM::AttributeId BINOP::operand1AttId, BINOP::operand2AttId;
OM::AttributeId UFUNC::fnctnAttId, UFUNC::arg_listAttId;

namespace {

constexpr uint32_t kOwned = 0x00800000;  // the node object goes with its expression

const OM::AttributeDescriptor kExpressionAttributes[] = {
    {&EXPRESSIONClassId, &EXPRESSION::m_typeAttId, "type", nullptr, nullptr, 1, OM_ATT_INT, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&EXPRESSION::m_type>},
    {&EXPRESSIONClassId, &EXPRESSION::m_stateAttId, "state", nullptr, nullptr, 2, OM_ATT_INT, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&EXPRESSION::m_state>},
    {&EXPRESSIONClassId, &EXPRESSION::m_flagAttId, "flag", nullptr, nullptr, 3, OM_ATT_INT, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&EXPRESSION::m_flag>},
    {&EXPRESSIONClassId, &EXPRESSION::m_versionAttId, "version", nullptr, nullptr, 4, OM_ATT_INT, OM_ELEMENTS_ONE, 0,
     0, OM::AccessMember<&EXPRESSION::m_version>},
    {&EXPRESSIONClassId, &EXPRESSION::m_numberAttId, "number", nullptr, nullptr, 5, OM_ATT_REAL, OM_ELEMENTS_ONE, 0,
     0, OM::AccessMember<&EXPRESSION::m_number>},
    {&EXPRESSIONClassId, &EXPRESSION::m_numberRefAttId, "number_ref", nullptr, nullptr, 6, OM_ATT_TAG,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&EXPRESSION::m_numberRef>},
    {&EXPRESSIONClassId, &EXPRESSION::m_integerAttId, "integer", nullptr, nullptr, 7, OM_ATT_INT, OM_ELEMENTS_ONE, 0,
     0, OM::AccessMember<&EXPRESSION::m_integer>},
    {&EXPRESSIONClassId, &EXPRESSION::m_nodeAttId, "node", nullptr, nullptr, 8, OM_ATT_TAG, OM_ELEMENTS_ONE,
     kOwned, 0, OM::AccessMember<&EXPRESSION::m_node>},
};
const OM::AttributeDescriptor kVariableAttributes[] = {
    {&VARIABLEClassId, &VARIABLE::expAttId, "exp", nullptr, nullptr, 1, OM_ATT_TAG, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&VARIABLE::exp>},
    {&VARIABLEClassId, &VARIABLE::nameAttId, "name", nullptr, nullptr, 2, OM_ATT_TEXT, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&VARIABLE::name>},
    {&VARIABLEClassId, &VARIABLE::cmntAttId, "cmnt", nullptr, nullptr, 3, OM_ATT_TEXT, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&VARIABLE::cmnt>},
    {&VARIABLEClassId, &VARIABLE::strAttId, "str", nullptr, nullptr, 4, OM_ATT_TEXT, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&VARIABLE::str>},
};
const OM::AttributeDescriptor kParameterAttributes[] = {
    {&PARAMETERClassId, &PARAMETER::expAttId, "exp", nullptr, nullptr, 1, OM_ATT_TAG, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&PARAMETER::exp>},
    {&PARAMETERClassId, &PARAMETER::strAttId, "str", nullptr, nullptr, 2, OM_ATT_TEXT, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&PARAMETER::str>},
};
const OM::AttributeDescriptor kBuiltinAttributes[] = {
    {&BUILTINClassId, &BUILTIN::arg_listAttId, "arg_list", nullptr, nullptr, 1, OM_ATT_TAG, OM_ELEMENTS_VARIABLE, 0,
     0, OM::AccessMember<&BUILTIN::arg_list>},
};
const OM::AttributeDescriptor kIfAttributes[] = {
    {&IF_EXPClassId, &IF_EXP::condAttId, "cond", nullptr, nullptr, 1, OM_ATT_TAG, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&IF_EXP::cond>},
    {&IF_EXPClassId, &IF_EXP::thenAttId, "then", nullptr, nullptr, 2, OM_ATT_TAG, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&IF_EXP::then>},
    {&IF_EXPClassId, &IF_EXP::elseeAttId, "elsee", nullptr, nullptr, 3, OM_ATT_TAG, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&IF_EXP::elsee>},
};
const OM::AttributeDescriptor kUnopAttributes[] = {
    {&UNOPClassId, &UNOP::operandAttId, "operand", nullptr, nullptr, 1, OM_ATT_TAG, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&UNOP::operand>},
};
const OM::AttributeDescriptor kBinopAttributes[] = {
    {&BINOPClassId, &BINOP::operand1AttId, "operand1", nullptr, nullptr, 1, OM_ATT_TAG, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&BINOP::operand1>},
    {&BINOPClassId, &BINOP::operand2AttId, "operand2", nullptr, nullptr, 2, OM_ATT_TAG, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&BINOP::operand2>},
};
const OM::AttributeDescriptor kUfuncAttributes[] = {
    {&UFUNCClassId, &UFUNC::fnctnAttId, "fnctn", nullptr, nullptr, 1, OM_ATT_TEXT, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&UFUNC::fnctn>},
    {&UFUNCClassId, &UFUNC::arg_listAttId, "arg_list", nullptr, nullptr, 2, OM_ATT_TAG, OM_ELEMENTS_VARIABLE, 0, 0,
     OM::AccessMember<&UFUNC::arg_list>},
};

OM::ClassRegistrant g_expression(OM::SchemaClassRegistration(
    "Kora::EXP", "Kora::EXPRESSION", &EXPRESSIONClassId, "Kora::EXP_expression", 0, 8, kExpressionAttributes,
    OM::Object::CustomConstructObjectFunction<EXPRESSION>, OM::Object::SizeOfObjectFunction<EXPRESSION>));
OM::ClassRegistrant g_node(OM::SchemaClassRegistration("Kora::EXP", "Kora::EXP_node", &EXP_nodeClassId,
                                                       "Kora::OM::TaggedObject", OM_CLASS_FLAG_ABSTRACT, 0, nullptr,
                                                       nullptr, nullptr));
#define KORA_NODE_CLASS(T, super, attributes)                                                                   \
  OM::ClassRegistrant g_##T(OM::SchemaClassRegistration("Kora::EXP", "Kora::" #T, &T##ClassId, super, 0,       \
                                                        sizeof(attributes) / sizeof(attributes[0]), attributes, \
                                                        OM::Object::CustomConstructObjectFunction<T>,           \
                                                        OM::Object::SizeOfObjectFunction<T>))
KORA_NODE_CLASS(VARIABLE, "Kora::EXP_node", kVariableAttributes);
KORA_NODE_CLASS(PARAMETER, "Kora::EXP_node", kParameterAttributes);
KORA_NODE_CLASS(BUILTIN, "Kora::EXP_node", kBuiltinAttributes);
KORA_NODE_CLASS(IF_EXP, "Kora::EXP_node", kIfAttributes);
KORA_NODE_CLASS(UNOP, "Kora::EXP_node", kUnopAttributes);
KORA_NODE_CLASS(BINOP, "Kora::UNOP", kBinopAttributes);
KORA_NODE_CLASS(UFUNC, "Kora::EXP_node", kUfuncAttributes);
#undef KORA_NODE_CLASS

const char* const kBinaryOperators[] = {"+", "-", "*", "/", "^", "==", "!=", "<", "<=", ">", ">=", "&&", "||", "%"};
const char* BuiltinName(int code) {
  static const char* const names[] = {"abs",  "sqrt", "exp",  "log",   "log10", "sin", "cos",   "tan",
                                      "asin", "acos", "atan", "atan2", "min",   "max", "floor", "ceil"};
  return code >= 0 && code <= EXP_BUILTIN_LAST_CODE ? names[code] : nullptr;
}

// The name by which the formula refers to an operand.
std::string Operand(const EXPRESSION* expression, tag_t operand, const char* what) {
  auto* e = OM::TagToTypedPointer<EXP_generic>(operand, EXP_genericClassId);
  if (e == nullptr || OM_ask_owning_part(e) != OM_ask_owning_part(expression) || e == expression) {
    ERROR_raise(__FILE__, __LINE__, EXP_NODE_ERR_BAD_OPERAND, "Operand %s %u of expression %u is no other expression of its part",
                what, operand, expression->GetTag());
  }
  return std::string("(") + (e->m_name ? e->m_name : "") + ")";
}

std::string List(const EXPRESSION* expression, const std::vector<tag_t>& operands) {
  std::string out;
  for (size_t i = 0; i < operands.size(); ++i) out += (i ? ", " : "") + Operand(expression, operands[i], "argument");
  return out;
}

}  // namespace
}  // namespace Kora

using Kora::EXPRESSION;

tag_t EXP_create_node_expression(tag_t part, const char* name, double value, const Kora::Part::Unit::TypeRef& unit) {
  char number[40];
  std::snprintf(number, sizeof number, "%.17g", value);
  const std::string text = std::string(name ? name : "") + "=" + number;
  const tag_t tag = EXP_create_expression_of_class(Kora::EXPRESSIONClassId, part, "Number", text.c_str(), unit);
  OM_set_real(EXP_ask_node_expression(tag), EXPRESSION::m_numberAttId, value);
  return tag;
}

EXPRESSION* EXP_ask_node_expression(tag_t tag) {
  return Kora::OM::TagToTypedPointer<EXPRESSION>(tag, Kora::EXPRESSIONClassId);
}

Kora::OM::ClassIdentifier EXP_NODE_class_of_type(int type) {
  switch (type) {
    case EXP_NODE_VARIABLE:
      return Kora::VARIABLEClassId;
    case EXP_NODE_PARAMETER:
      return Kora::PARAMETERClassId;
    case EXP_NODE_BUILTIN:
      return Kora::BUILTINClassId;
    case EXP_NODE_CONDITION:
      return Kora::IF_EXPClassId;
    case EXP_NODE_NEGATE:
    case EXP_NODE_NOT:
    case EXP_NODE_PLUS:
      return Kora::UNOPClassId;
    case EXP_NODE_USER_FUNCTION:
      return Kora::UFUNCClassId;
    default:
      return type >= EXP_NODE_FIRST_BINARY && type <= EXP_NODE_LAST_BINARY ? Kora::BINOPClassId : 0;
  }
}

Kora::EXP_node* EXP_NODE_establish_node(EXPRESSION* expression, Kora::OM::ClassIdentifier class_id) {
  Kora::OM::Object* old = expression->m_node == NULL_TAG ? nullptr : TAG_ask_pointer_of_tag(expression->m_node);
  if (old != nullptr && class_id != 0 && OM_ask_object_class(old) == class_id) return static_cast<Kora::EXP_node*>(old);
  if (old != nullptr) {
    OM_set_tag(expression, EXPRESSION::m_nodeAttId, NULL_TAG);
    OM_delete_object(old);
  }
  if (class_id == 0) return nullptr;
  auto* node = static_cast<Kora::EXP_node*>(OM_create_object(class_id));
  OM_set_owning_part(node, OM_ask_owning_part(expression));
  OM_set_object_owner(node, expression);
  OM_set_tag(expression, EXPRESSION::m_nodeAttId, node->GetTag());
  return node;
}

std::string EXP_NODE_formula_of_definition(const EXPRESSION* e, const EXP_node_arguments_s& d) {
  using namespace Kora;
  const int type = d.type;
  const std::vector<tag_t> args(d.args, d.args + (d.args != nullptr && d.n_args > 0 ? d.n_args : 0));
  if (type == EXP_NODE_NUMBER) {
    if (d.value_ref != NULL_TAG) return Operand(e, d.value_ref, "value");
    char number[40];
    std::snprintf(number, sizeof number, "%.17g", d.value);
    return number;
  }
  if (type == EXP_NODE_VARIABLE) {
    if (d.operands[0] != NULL_TAG) return Operand(e, d.operands[0], "exp");
    // A variable of no expression names one of the part by its name.
    // Only a name: anything else would be read as a formula of its own.
    const std::string name = d.name != nullptr ? d.name : "";
    const bool is_name = !name.empty() && (std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_') &&
                         std::all_of(name.begin(), name.end(), [](char c) {
                           return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
                         });
    if (!is_name) {
      ERROR_raise(__FILE__, __LINE__, EXP_NODE_ERR_BAD_OPERAND, "Variable %u names no expression", e->GetTag());
    }
    return name;
  }
  if (type == EXP_NODE_PARAMETER) return Operand(e, d.operands[0], "exp");
  if (type == EXP_NODE_BUILTIN) {
    const char* f = BuiltinName(d.integer);
    if (f == nullptr) {
      ERROR_raise(__FILE__, __LINE__, EXP_NODE_ERR_BAD_OPERAND, "Expression %u names no built-in function %d",
                  e->GetTag(), d.integer);
    }
    return std::string(f) + "(" + List(e, args) + ")";
  }
  if (type == EXP_NODE_CONDITION) {
    return "if(" + Operand(e, d.operands[0], "cond") + ", " + Operand(e, d.operands[1], "then") + ", " +
           Operand(e, d.operands[2], "elsee") + ")";
  }
  if (type >= EXP_NODE_FIRST_BINARY && type <= EXP_NODE_LAST_BINARY) {
    return Operand(e, d.operands[0], "operand1") + " " + kBinaryOperators[type - EXP_NODE_FIRST_BINARY] + " " +
           Operand(e, d.operands[1], "operand2");
  }
  if (type == EXP_NODE_NEGATE || type == EXP_NODE_NOT || type == EXP_NODE_PLUS) {
    const char* op = type == EXP_NODE_NEGATE ? "-" : type == EXP_NODE_NOT ? "!" : "+";
    return op + Operand(e, d.operands[0], "operand");
  }
  if (type == EXP_NODE_USER_FUNCTION) {
    if (d.function == nullptr || d.function[0] == '\0') {
      ERROR_raise(__FILE__, __LINE__, EXP_NODE_ERR_BAD_OPERAND, "User function node %u names no function",
                  e->GetTag());
    }
    return std::string(d.function) + "(" + List(e, args) + ")";
  }
  ERROR_raise(__FILE__, __LINE__, EXP_NODE_ERR_BAD_OPERAND, "Expression %u: node type %d", e->GetTag(), type);
}

int num_eval_exp(EXPRESSION* expression, double* value) {
  const int code = EXP_kf_ask_value_of_exp(expression->GetTag(), value);
  if (code == 0 && expression->AskState() == EXP_STATE_NOT_EVALUATED) {
    OM_set_int(expression, EXPRESSION::m_stateAttId, EXP_STATE_EVALUATED);
  }
  return code;
}

void ESS_set_version_number(tag_t object, int version) {
  EXPRESSION* e = EXP_ask_node_expression(object);
  if (e == nullptr) ERROR_raise(__FILE__, __LINE__, EXP_NODE_ERR_NOT_NODE, "Tag %u is no node expression", object);
  if (e->m_version != version) OM_set_int(e, EXPRESSION::m_versionAttId, version);
}

int ESS_ask_version_number(tag_t object) {
  EXPRESSION* e = EXP_ask_node_expression(object);
  if (e == nullptr) ERROR_raise(__FILE__, __LINE__, EXP_NODE_ERR_NOT_NODE, "Tag %u is no node expression", object);
  return e->m_version;
}
