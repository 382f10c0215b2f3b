// The entity store's legacy view of user attributes (kora/attr.h): values by entity-store value
// type (integer, real, legacy date and time words, null, string), the mapping of legacy attribute
// types, and the host's listing of an object's attributes of a type.
#pragma once

#include <kora/attr.h>
#include <kora/tag.h>
#include <kora/ustring.h>

#include <string>

// Entity-store value types.
constexpr int ES_ATTR_INTEGER = 0;
constexpr int ES_ATTR_REAL = 1;
constexpr int ES_ATTR_DATE = 2;
constexpr int ES_ATTR_NULL = 3;
constexpr int ES_ATTR_STRING = 4;

constexpr int ES_ATTR_ERR_BAD_VALUE_TYPE = 890011;  // a value type outside 0 to 4

// A value of the entity store; `type` says which member holds it.
struct ES_attr_value_s {
  int type = ES_ATTR_NULL;
  int integer = 0;
  double real = 0.0;
  int date[2] = {0, 0};  // legacy date word, time word (kora/clock_dates.h)
  std::string text;
};

// The entity-store value type of a legacy attribute type (1 integer, 2 real, 3 date and time,
// 4 null, 5 string): 0 to 4; -1 for any other type.
int ES_ftn_to_c_attr_value_type(int legacy_type);
// Sets the object's user attribute of the title to the value (made, or changed in place): integer
// as Integer, real as Number, date as Date (the words' moment as UTC text "YYYY-MM-DDTHH:MM:SSZ"),
// null as Null, string as String. Raises ES_ATTR_ERR_BAD_VALUE_TYPE and what
// Kora::Attr::SetUserAttribute raises.
void ES_add_attribute(tag_t object, const TEXT_s* title, const ES_attr_value_s* value);
// The value of the object's `index`-th (from 1) user attribute of the value type, in the order the
// attributes were made: 0, or 1 when there is none (the value is then left alone).
int ES_read_attribute_value(tag_t object, int value_type, int index, ES_attr_value_s* value);

namespace Kora::Attr {
// The host attribute type of a legacy attribute type (Integer, Number, Date, Null, String); -1 for
// any other type.
int FtnToAttrType(int legacy_type);
// Lists the holder's attributes of the host type (AnyType: every type) in the listing window, one
// line "<title> = <value>" each; true when it listed any.
bool ListUserAttributes(tag_t holder, int type);
}  // namespace Kora::Attr
