// The named objects of expressions (measurements and rule attributes), the expression error data
// and the expression message tables that read it.
#include <kora/error.h>
#include <kora/exp.h>
#include <kora/exp_names.h>
#include <kora/om.h>
#include <kora/part.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace Kora::ExpKf {

OM::ClassIdentifier ExpNamedDataClassId = 0;
OM::ClassIdentifier ExpMeasurementClassId = 0;
OM::ClassIdentifier ExpRuleAttributeClassId = 0;

namespace {

const OM::AttributeDescriptor kNamedAttributes[] = {
    {&ExpNamedDataClassId, &ExpNamedData::expressionAttId, "expression", nullptr, nullptr, 1, OM_ATT_TAG,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&ExpNamedData::expression>},
    {&ExpNamedDataClassId, &ExpNamedData::nameAttId, "name", nullptr, nullptr, 2, OM_ATT_STRING, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&ExpNamedData::name>},
};
constexpr unsigned kAbstract = 0x1;
OM::ClassRegistrant g_named(OM::SchemaClassRegistration("Kora::ExpKf", "Kora::ExpKf::ExpNamedData",
                                                        &ExpNamedDataClassId, "Kora::OM::TaggedObject", kAbstract, 2,
                                                        kNamedAttributes, nullptr, nullptr));
OM::ClassRegistrant g_measurement(OM::SchemaClassRegistration(
    "Kora::ExpKf", "Kora::ExpKf::ExpMeasurement", &ExpMeasurementClassId, "Kora::ExpKf::ExpNamedData", 0, 0, nullptr,
    OM::Object::CustomConstructObjectFunction<ExpMeasurement>, OM::Object::SizeOfObjectFunction<ExpMeasurement>));
OM::ClassRegistrant g_rule_attribute(OM::SchemaClassRegistration(
    "Kora::ExpKf", "Kora::ExpKf::ExpRuleAttribute", &ExpRuleAttributeClassId, "Kora::ExpKf::ExpNamedData", 0, 0,
    nullptr, OM::Object::CustomConstructObjectFunction<ExpRuleAttribute>,
    OM::Object::SizeOfObjectFunction<ExpRuleAttribute>));

tag_t Find(tag_t expression, OM::ClassIdentifier class_id, const char* name) {
  if (!EXP_is_expression(expression) || name == nullptr) return NULL_TAG;
  for (OM::Object* referrer : OM_ask_referencing_objects(TAG_ask_pointer_of_tag(expression))) {
    if (!referrer->IsOfClass(class_id)) continue;
    const auto* data = static_cast<const ExpNamedData*>(referrer);
    if (data->expression == expression && data->name != nullptr && std::strcmp(data->name, name) == 0)
      return TAG_ask_tag_of_pointer(data);
  }
  return NULL_TAG;
}

tag_t Create(tag_t expression, OM::ClassIdentifier class_id, const char* name, int in_use_code) {
  if (!EXP_is_expression(expression)) {
    ERROR_raise(__FILE__, __LINE__, EXP_ERR_NOT_EXPRESSION, "Tag %u is no expression", expression);
  }
  if (name == nullptr || *name == '\0') {
    ERROR_raise(__FILE__, __LINE__, EXP_ERR_BAD_NAME, "An expression's named object needs a name");
  }
  if (Find(expression, class_id, name) != NULL_TAG) {
    ERROR_raise(__FILE__, __LINE__, in_use_code, "Expression %u has \"%s\" already", expression, name);
  }
  OM::Object* owner = TAG_ask_pointer_of_tag(expression);
  OM::Object* data = OM_create_object(class_id);
  OM_set_owning_part(data, OM_ask_owning_part(owner));
  OM_set_object_owner(data, owner);
  OM_set_tag(data, ExpNamedData::expressionAttId, expression);
  OM_set_text(data, ExpNamedData::nameAttId, name);
  return TAG_ask_tag_of_pointer(data);
}

struct ErrorData {
  UString name;
  tag_t part = NULL_TAG;
};
ErrorData& TheErrorData() {
  static ErrorData data;
  return data;
}

// A message that speaks of the refused name and its part takes both from the error data, in that
// order.
const char* DecodeWithErrorData(int code, const void* table) {
  const char* text = ERROR_decode_in_table(code, table);
  if (text == nullptr || std::strstr(text, "%s") == nullptr) return text;
  const ErrorData& data = TheErrorData();
  const char* part = PART_is_part(data.part) ? PART_ask_name(data.part) : "";
  thread_local std::string message;
  const int n = std::snprintf(nullptr, 0, text, data.name.c_str(), part);
  message.assign(static_cast<size_t>(n), '\0');
  std::snprintf(message.data(), message.size() + 1, text, data.name.c_str(), part);
  return message.c_str();
}

const ERROR_message_s kExpressionMessages[] = {
    {EXP_ERR_NOT_EXPRESSION, "The object is not an expression"},
    {EXP_ERR_BAD_FORMULA, "The formula cannot be read"},
    {EXP_ERR_BAD_TYPE, "Unknown expression type"},
    {EXP_ERR_UNKNOWN_NAME, "The formula names an expression the part does not have"},
    {EXP_ERR_CYCLE, "The expression would depend on itself"},
    {EXP_ERR_WRONG_KIND, "The value is of another kind than the expression"},
    {EXP_ERR_LOCKED, "The expression is locked"},
    {EXP_ERR_NOT_GROUP, "The object is not an expression group"},
    {EXP_ERR_EVALUATION, "The formula has no value"},
    {EXP_ERR_BAD_NAME, "%s is not a valid expression name in part %s"},
    {EXP_ERR_NAME_IN_USE, "An expression named %s already exists in part %s"},
    {EXP_ERR_DELETE_REFUSED, "Another expression of the part refers to the expression"},
    {EXP_ERR_FOREIGN_NAME, "%s in part %s takes its value from another part and cannot be renamed"},
    {0, nullptr},
};
const ERROR_message_s kExpressionRuleMessages[] = {
    {EXP_ERR_CACHED_EXPRESSION, "%s in part %s is a reference to another part's expression and cannot be renamed"},
    {EXP_ERR_MEASUREMENT_NAME_IN_USE, "A measurement named %s already exists in part %s"},
    {EXP_ERR_RULE_ATTRIBUTE_NAME_IN_USE, "A rule attribute named %s already exists in part %s"},
    {0, nullptr},
};
[[maybe_unused]] const int g_tables =
    ERROR_register_decoder_fn(1050000, 100, DecodeWithErrorData, kExpressionMessages) +
    ERROR_register_decoder_fn(3270000, 200, DecodeWithErrorData, kExpressionRuleMessages);

}  // namespace

}  // namespace Kora::ExpKf

tag_t EXP_create_measurement(tag_t expression, const char* name) {
  return Kora::ExpKf::Create(expression, Kora::ExpKf::ExpMeasurementClassId, name, EXP_ERR_MEASUREMENT_NAME_IN_USE);
}

tag_t EXP_add_rule_attribute(tag_t expression, const char* name) {
  return Kora::ExpKf::Create(expression, Kora::ExpKf::ExpRuleAttributeClassId, name,
                             EXP_ERR_RULE_ATTRIBUTE_NAME_IN_USE);
}

tag_t EXP_ask_measurement_of_name(tag_t expression, const char* name) {
  return Kora::ExpKf::Find(expression, Kora::ExpKf::ExpMeasurementClassId, name);
}

tag_t EXP_ask_rule_attribute_of_name(tag_t expression, const char* name) {
  return Kora::ExpKf::Find(expression, Kora::ExpKf::ExpRuleAttributeClassId, name);
}

void EXP_set_error_data(const Kora::UString& name, tag_t part) { Kora::ExpKf::TheErrorData() = {name, part}; }

void EXP_ask_error_data(Kora::UString* name, tag_t* part) {
  const auto& data = Kora::ExpKf::TheErrorData();
  if (name != nullptr) *name = data.name;
  if (part != nullptr) *part = data.part;
}
