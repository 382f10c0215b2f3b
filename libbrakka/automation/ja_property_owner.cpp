// Names and enumeration tables of the property owners of automation classes.
#include <ja_property_owner.h>
#include <kora/error.h>
#include <kora/str.h>

#include <cctype>

namespace Kora::Automation {

// Turns camel-case property names into snake case, matches a given name against both spellings
// without regard to case, and builds enumeration tables from comma-separated names. An underscore
// goes before each capital except a leading one, so "PartCreation" becomes "part_creation", and
// null gives an empty name.
std::string SnakeCaseName(const char* camel_case) {
  std::string snake;
  const std::string name = camel_case != nullptr ? camel_case : "";
  for (size_t i = 0; i < name.size(); ++i) {
    // The character tests are undefined for negative values, which a plain char can hold.
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (i > 0 && std::isupper(c)) snake += '_';
    snake += static_cast<char>(std::tolower(c));
  }
  return snake;
}

bool IsPropertyName(const char* name, const std::string& camel_case, const std::string& snake_case) {
  if (name == nullptr) return false;
  // An empty snake name means there is no second spelling; RowSnakeName gives one for "Title",
  // whose snake form differs only in case.
  return STR_compare_i(name, camel_case.c_str()) == 0 ||
         (!snake_case.empty() && STR_compare_i(name, snake_case.c_str()) == 0);
}

bool LocaleTextOf(const char* utf8, std::string* locale) {
  return Kora::UString(utf8 != nullptr ? utf8 : "").to_locale(locale);
}

EnumTable EnumTable::Make(const char* comma_separated, std::initializer_list<int> values) {
  EnumTable table;
  table.names = Kora::Property::Enum::CreateStringVector(comma_separated);
  // CreateEnumMap receives just a pointer to the first value and cannot see how many follow, so
  // the counts are compared beforehand.
  if (table.names.size() != values.size()) {
    ERROR_internal(__FILE__, __LINE__, "The enumeration \"%s\" has %zu names for %zu values",
                   comma_separated != nullptr ? comma_separated : "", table.names.size(), values.size());
  }
  table.map = Kora::Property::Enum::CreateEnumMap(table.names, values.begin());
  return table;
}

namespace detail {

void RaisePropertyError(const char* source, int line, int code, const char* text) {
  // The text goes through "%s" so that a percent sign in it is not read as a format.
  ERROR_raise(source, line, code, "%s", text);
}

std::string RowSnakeName(const char* name) {
  const std::string snake = SnakeCaseName(name);
  return STR_compare_i(snake.c_str(), name) == 0 ? std::string() : snake;
}

}  // namespace detail

}  // namespace Kora::Automation
