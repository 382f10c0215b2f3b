// The entity store's legacy attribute values, kept as the object's user attributes.
#include <kora/attr.h>
#include <kora/clock_dates.h>
#include <kora/error.h>
#include <kora/es_attributes.h>
#include <kora/syslog.h>

#include <cstdio>
#include <ctime>

namespace {

// Translates between legacy attribute values and typed user attributes on an object. Writing maps
// the value type to an attribute type, fills an attribute and stores it under its title; reading
// scans the object's attributes for the one at a given position among those of the same type.
// Dates are stored as UTC text and turned back into two legacy words on reading. The value type
// mapping answers -1 for an unknown type, and its callers test for that before they use the result
// as a type.
int AttrTypeOfValueType(int value_type) {
  switch (value_type) {
    case ES_ATTR_INTEGER:
      return Kora::Attr::Integer;
    case ES_ATTR_REAL:
      return Kora::Attr::Number;
    case ES_ATTR_DATE:
      return Kora::Attr::Date;
    case ES_ATTR_NULL:
      return Kora::Attr::Null;
    case ES_ATTR_STRING:
      return Kora::Attr::String;
    default:
      return -1;
  }
}

std::string DateText(const int words[2]) {
  const std::time_t t = static_cast<std::time_t>(CLOCK_legacy_to_comp(words[0], words[1]));
  std::tm utc{};
  gmtime_r(&t, &utc);
  char text[48];
  // Years count from 1900 and months from 0 in a tm, so tm_year 124 and tm_mon 2 print as 2024-03.
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                utc.tm_hour, utc.tm_min, utc.tm_sec);
  return text;
}

// The words of a UTC date text; 0 and 0 for a text that is no date.
void DateWords(const std::string& text, int words[2]) {
  std::tm utc{};
  words[0] = words[1] = 0;
  if (std::sscanf(text.c_str(), "%d-%d-%dT%d:%d:%d", &utc.tm_year, &utc.tm_mon, &utc.tm_mday, &utc.tm_hour,
                  &utc.tm_min, &utc.tm_sec) != 6) {
    return;
  }
  // Undoes the offsets added by DateText: 2024 and 3 become 124 and 2. timegm reads the fields as
  // UTC; mktime would shift them by the local time zone.
  utc.tm_year -= 1900;
  utc.tm_mon -= 1;
  CLOCK_comp_to_legacy(static_cast<CLOCK_qk_comp_time_t>(timegm(&utc)), &words[0], &words[1]);
}

}  // namespace

// Legacy numbers 1 to 5 become 0 to 4; 0 or 6 gives -1.
int ES_ftn_to_c_attr_value_type(int legacy_type) { return legacy_type >= 1 && legacy_type <= 5 ? legacy_type - 1 : -1; }

void ES_add_attribute(tag_t object, const TEXT_s* title, const ES_attr_value_s* value) {
  const int type = AttrTypeOfValueType(value->type);
  if (type < 0) {
    ERROR_raise(__FILE__, __LINE__, ES_ATTR_ERR_BAD_VALUE_TYPE, "Attribute value type %d", value->type);
  }
  Kora::Attr::Attr attr(type);
  switch (value->type) {
    case ES_ATTR_INTEGER:
      attr.SetInteger(value->integer);
      break;
    case ES_ATTR_REAL:
      attr.SetNumber(value->real);
      break;
    case ES_ATTR_DATE:
      attr.SetString(Kora::UString(DateText(value->date)));
      break;
    case ES_ATTR_STRING:
      attr.SetString(Kora::UString(value->text));
      break;
    // A null value has nothing to set; the attribute's type says it all.
    default:
      break;
  }
  const std::string t = title != nullptr && title->str != nullptr ? std::string(title->str, title->length) : "";
  Kora::Attr::SetUserAttribute(object, Kora::Attr::Desc(Kora::UString(t), type), attr);
}

int ES_read_attribute_value(tag_t object, int value_type, int index, ES_attr_value_s* value) {
  const int type = AttrTypeOfValueType(value_type);
  if (type < 0 || index < 1) return 1;
  int seen = 0;
  for (const auto& [desc, attr] : Kora::Attr::ListUserAttributes(object)) {
    // The index starts at 1 and counts attributes of the wanted type alone, because the type test
    // short-circuits the increment. Among integer, string, integer, index 2 for integers picks the
    // third attribute.
    if (attr.GetType() != type || ++seen != index) continue;
    value->type = value_type;
    value->integer = attr.GetInteger();
    value->real = attr.GetNumber();
    value->text = attr.GetString().str();
    // The date words are written for date values alone; for other types the caller's words stay as
    // they were.
    if (value_type == ES_ATTR_DATE) DateWords(value->text, value->date);
    return 0;
  }
  return 1;
}

namespace Kora::Attr {

int FtnToAttrType(int legacy_type) { return AttrTypeOfValueType(ES_ftn_to_c_attr_value_type(legacy_type)); }

// The loop calls the one-argument overload, which returns the attributes; this one prints them and
// tells whether it wrote a line.
bool ListUserAttributes(tag_t holder, int type) {
  bool listed = false;
  for (const auto& [desc, attr] : ListUserAttributes(holder)) {
    if (type != AnyType && attr.GetType() != type) continue;
    char number[64] = "";
    std::string value;
    switch (attr.GetType()) {
      case Integer:
        std::snprintf(number, sizeof number, "%d", attr.GetInteger());
        value = number;
        break;
      case Number:
        std::snprintf(number, sizeof number, "%g", attr.GetNumber());
        value = number;
        break;
      case Boolean:
        value = attr.GetBoolean() ? "true" : "false";
        break;
      case Null:
        value = "(Null)";
        break;
      default:
        value = attr.GetString().str();
        break;
    }
    LISTING_WINDOW_write_line((desc.GetTitle().str() + " = " + value).c_str());
    listed = true;
  }
  return listed;
}

}  // namespace Kora::Attr
