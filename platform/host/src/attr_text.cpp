// Attributes from texts: a title, a type name and a value text read into a description and value.
#include <kora/attr_text.h>
#include <kora/str.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

namespace Kora::Attr {

namespace {

bool Is(const std::string& type, const char* name) { return STR_compare_i(type.c_str(), name) == 0; }

// The whole text must be an integer: "12" gives 12, while "12x" and the empty text fail. The
// output is written on success alone.
bool ReadInteger(const std::string& text, int* value) {
  if (text.empty()) return false;
  // strtol reports overflow through errno but does not clear it on success, so an old error would
  // otherwise reject a good number.
  errno = 0;
  char* end = nullptr;
  const long parsed = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || parsed < INT_MIN || parsed > INT_MAX) return false;
  *value = static_cast<int>(parsed);
  return true;
}

// Also needs the whole text to be a number. strtod accepts "inf" and "nan" and turns "1e400" into
// infinity; the finite test rejects all three.
bool ReadNumber(const std::string& text, double* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  const double parsed = std::strtod(text.c_str(), &end);
  if (*end != '\0' || !std::isfinite(parsed)) return false;
  *value = parsed;
  return true;
}

}  // namespace

// An empty type name means a string, and type names match without regard to case. The result is
// built in a local value, so on false neither output has been touched.
bool TextToAttr(const UString& title, const UString& type, const UString& value, Desc* desc, Attr* attr) {
  const std::string name = type.utf8_str();
  const std::string text = value.utf8_str();
  if (*title.utf8_str() == '\0') return false;
  Attr result;
  if (name.empty() || Is(name, "string")) {
    result = Attr::MakeString(value);
  } else if (Is(name, "int") || Is(name, "integer")) {
    int parsed = 0;
    if (!ReadInteger(text, &parsed)) return false;
    result = Attr::MakeInteger(parsed);
  } else if (Is(name, "real") || Is(name, "double") || Is(name, "float") || Is(name, "number")) {
    double parsed = 0.0;
    if (!ReadNumber(text, &parsed)) return false;
    result = Attr::MakeNumber(parsed);
  } else if (Is(name, "bool") || Is(name, "boolean") || Is(name, "logical")) {
    if (Is(text, "true") || text == "1") {
      result = Attr::MakeBoolean(true);
    } else if (Is(text, "false") || text == "0") {
      result = Attr::MakeBoolean(false);
    } else {
      return false;
    }
  } else if (Is(name, "date")) {
    result = Attr(Date);
    result.SetString(value);
  } else {
    return false;
  }
  *desc = Desc(title, result.GetType());
  *attr = result;
  return true;
}

}  // namespace Kora::Attr
