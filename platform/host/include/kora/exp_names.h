// What a new expression name has to meet beyond its syntax, and the expression messages that say
// why a name was refused: the measurements made for an expression and the rule attributes set on
// one carry names of their own that the expression's name must not meet, and the messages name the
// refused name and its part from the expression error data.
#pragma once

#include <kora/om.h>
#include <kora/tag.h>
#include <kora/ustring.h>

constexpr int EXP_ERR_FOREIGN_NAME = 1050046;                // the expression is named by a foreign name
constexpr int EXP_ERR_CACHED_EXPRESSION = 3270089;           // the expression holds another part's value
constexpr int EXP_ERR_MEASUREMENT_NAME_IN_USE = 3270093;     // a measurement of the expression has the name
constexpr int EXP_ERR_RULE_ATTRIBUTE_NAME_IN_USE = 3270110;  // a rule attribute of the expression has the name

// Whether `name` may name a new expression of the part: a plain expression name (a letter or '_'
// first, then letters, digits and '_'; neither a built-in function nor "pi"). A foreign name names
// a value taken from another part and is made by the link, never by name. False for a tag that is
// no loaded part.
bool EXP_is_valid_var_name_for_creation(tag_t part, const Kora::UString& name);

namespace Kora::ExpKf {

extern OM::ClassIdentifier ExpNamedDataClassId, ExpMeasurementClassId, ExpRuleAttributeClassId;

// A named object of an expression, owned by it (filed, undone and deleted with it).
class ExpNamedData : public OM::TaggedObject {
 public:
  ExpNamedData(OM::ClassIdentifier class_id, void* argument) : OM::TaggedObject(class_id, argument) {}
  tag_t expression = NULL_TAG;
  char* name = nullptr;
  static inline OM::AttributeId expressionAttId, nameAttId;
};
// A measurement that drives the expression.
class ExpMeasurement : public ExpNamedData {
 public:
  using ExpNamedData::ExpNamedData;
};
// A rule attribute set on the expression.
class ExpRuleAttribute : public ExpNamedData {
 public:
  using ExpNamedData::ExpNamedData;
};

}  // namespace Kora::ExpKf

// Make a named object of the expression: EXP_ERR_NOT_EXPRESSION for a tag that is no live
// expression, EXP_ERR_BAD_NAME for an empty name, the name-in-use code when the expression has one
// of that kind and name already.
tag_t EXP_create_measurement(tag_t expression, const char* name);
tag_t EXP_add_rule_attribute(tag_t expression, const char* name);
// The expression's object of that kind and name (names compare exactly); 0 when none.
tag_t EXP_ask_measurement_of_name(tag_t expression, const char* name);
tag_t EXP_ask_rule_attribute_of_name(tag_t expression, const char* name);

// The expression error data: the name and part the next expression message is about. The
// messages of the expression codes (decoded at 1050000 and 3270000) put the name and the part's
// name where they speak of them.
void EXP_set_error_data(const Kora::UString& name, tag_t part);
void EXP_ask_error_data(Kora::UString* name, tag_t* part);
