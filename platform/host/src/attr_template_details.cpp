// The text form of template value data: one "key=value" line per facet, values written by the
// template's type.
#include <kora/attr.h>
#include <kora/attr_template_details.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

namespace Kora::Attr {
namespace {

// Doubling the backslash keeps a typed backslash followed by n apart from an encoded newline. With
// newlines replaced, one value fills exactly one line, which the line-by-line read in
// DecodeTemplateDetails depends on.
std::string Escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out;
}

// Reverses Escape: a backslash is dropped and the character after it decides, n giving a newline
// and anything else itself. A lone backslash at the very end has nothing to pair with and is kept.
std::string Unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      ++i;
      out += text[i] == 'n' ? '\n' : text[i];
    } else {
      out += text[i];
    }
  }
  return out;
}

// Writes the one member of the value that the type selects. ValueOf must be given the same type to
// read the text back, since the text carries no type of its own.
std::string ValueText(int type, const TemplateValue& v) {
  char buffer[64];
  switch (type) {
    case Integer:
      return std::to_string(v.integer);
    case Number:
      // Seventeen significant digits are enough for strtod to give back the identical double.
      std::snprintf(buffer, sizeof buffer, "%.17g", v.number);
      return buffer;
    case Boolean:
      return v.boolean ? "1" : "0";
    case Date:
      std::snprintf(buffer, sizeof buffer, "%d %d %d %d %d %d", v.date.year, v.date.month, v.date.day, v.date.hour,
                    v.date.minute, v.date.second);
      return buffer;
    // Types other than the four above share the text form, which needs escaping because it may
    // hold newlines.
    default:
      return Escape(v.text.str());
  }
}

// Sets the member chosen by the type; the others keep the defaults of TemplateValue. Integer text
// that is no number reads as 0.
TemplateValue ValueOf(int type, const std::string& text) {
  TemplateValue v;
  switch (type) {
    case Integer:
      v.integer = std::atoi(text.c_str());
      break;
    case Number:
      v.number = std::strtod(text.c_str(), nullptr);
      break;
    case Boolean:
      v.boolean = text == "1";
      break;
    case Date: {
      std::istringstream in(text);
      in >> v.date.year >> v.date.month >> v.date.day >> v.date.hour >> v.date.minute >> v.date.second;
      break;
    }
    default:
      v.text = UString(Unescape(text));
  }
  return v;
}

}  // namespace

// The bounds are written when their flags are set, because on reading the mere presence of "upper"
// or "lower" sets the flag again. Lists become one line per entry, in order.
UString EncodeTemplateDetails(int type, const TemplateDetails& d) {
  std::string out;
  // Does no escaping itself, so free text has to pass through Escape before it gets here.
  auto line = [&out](const char* key, const std::string& value) { out += std::string(key) + "=" + value + "\n"; };
  if (d.has_upper) line("upper", ValueText(type, d.upper));
  if (d.has_lower) line("lower", ValueText(type, d.lower));
  line("default", ValueText(type, d.default_value));
  for (const TemplateValue& v : d.list) line("list", ValueText(type, v));
  line("note", Escape(d.note.str()));
  line("proxy", Escape(d.proxy_attribute_for_locking.str()));
  line("copy", d.copy_on_object_copy ? "1" : "0");
  line("enforced", d.enforced_constraints ? "1" : "0");
  line("createT", d.create_t_attributes ? "1" : "0");
  line("lockOnSave", d.lock_on_save ? "1" : "0");
  line("hidden", d.hidden ? "1" : "0");
  line("full", d.populated_in_full ? "1" : "0");
  for (int k : d.required_keys) line("required", std::to_string(k));
  for (int k : d.access_keys) line("access", std::to_string(k));
  return UString(out);
}

// Null text gives a default description, and a key that is absent leaves its member at the
// default. Unknown keys are skipped. A repeated single-valued key takes the last line, while
// "list", "required" and "access" gather all their lines in order.
TemplateDetails DecodeTemplateDetails(int type, const char* text) {
  TemplateDetails d;
  if (text == nullptr) return d;
  std::istringstream in(text);
  std::string l;
  while (std::getline(in, l)) {
    // Splits at the first equals sign, so values may contain more of them: "note=a=b" gives the
    // key "note" and the value "a=b".
    const size_t at = l.find('=');
    if (at == std::string::npos) continue;
    const std::string key = l.substr(0, at);
    const std::string value = l.substr(at + 1);
    if (key == "upper") {
      d.has_upper = true;
      d.upper = ValueOf(type, value);
    } else if (key == "lower") {
      d.has_lower = true;
      d.lower = ValueOf(type, value);
    } else if (key == "default") {
      d.default_value = ValueOf(type, value);
    } else if (key == "list") {
      d.list.push_back(ValueOf(type, value));
    } else if (key == "note") {
      d.note = UString(Unescape(value));
    } else if (key == "proxy") {
      d.proxy_attribute_for_locking = UString(Unescape(value));
    } else if (key == "copy") {
      d.copy_on_object_copy = value == "1";
    } else if (key == "enforced") {
      d.enforced_constraints = value == "1";
    } else if (key == "createT") {
      d.create_t_attributes = value == "1";
    } else if (key == "lockOnSave") {
      d.lock_on_save = value == "1";
    } else if (key == "hidden") {
      d.hidden = value == "1";
    } else if (key == "full") {
      d.populated_in_full = value == "1";
    } else if (key == "required") {
      d.required_keys.push_back(std::atoi(value.c_str()));
    } else if (key == "access") {
      d.access_keys.push_back(std::atoi(value.c_str()));
    }
  }
  return d;
}

}  // namespace Kora::Attr
