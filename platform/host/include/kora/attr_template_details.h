// The value data and switches of an attribute template description: limits, default and allowed
// values of its type, note, proxy attribute for locking, copy and lock switches, required and
// access control keys, and their text form (kept with the description and in catalogue files).
#pragma once

#include <kora/timer.h>
#include <kora/ustring.h>

#include <vector>

namespace Kora::Attr {

// Values of a control key: which objects a template applies to or is required on.
enum ControlKeyValue : int {
  ControlKeyValue_Objects = 1,
  ControlKeyValue_Part = 2,
  ControlKeyValue_ReferenceSet = 3,
  ControlKeyValue_ComponentInstance = 4,
  ControlKeyValue_ComponentOccurrence = 5
};

// One value of the template's type; only the field of that type means anything. Numbers are in
// the base unit of the depository's units context.
struct TemplateValue {
  int integer = 0;
  double number = 0.0;
  UString text;
  bool boolean = false;
  date_s date;
  friend bool operator==(const TemplateValue& a, const TemplateValue& b) {
    return a.integer == b.integer && a.number == b.number && a.text == b.text && a.boolean == b.boolean &&
           a.date.year == b.date.year && a.date.month == b.date.month && a.date.day == b.date.day &&
           a.date.hour == b.date.hour && a.date.minute == b.date.minute && a.date.second == b.date.second;
  }
};

struct TemplateDetails {
  bool has_upper = false;
  bool has_lower = false;
  TemplateValue upper;
  TemplateValue lower;
  TemplateValue default_value;
  std::vector<TemplateValue> list;  // allowed values, in order
  UString note;                     // lines joined by line feeds
  UString proxy_attribute_for_locking;
  bool copy_on_object_copy = true;
  bool enforced_constraints = false;
  bool create_t_attributes = false;  // catalogue templates: attributes are made as T attributes
  bool lock_on_save = false;
  bool hidden = false;               // not offered in lists unless hidden ones are asked for
  bool populated_in_full = false;    // every facet was given (an edit replaces all of them)
  std::vector<int> required_keys;    // ControlKeyValue: the attribute is required on these
  std::vector<int> access_keys;      // ControlKeyValue: the attribute applies to these
  friend bool operator==(const TemplateDetails&, const TemplateDetails&) = default;
};

// One line per facet ("key=value", split at the first "="; "\\" and line feeds escaped), read back by
// DecodeTemplateDetails of the same type; an empty or unreadable text gives the defaults.
UString EncodeTemplateDetails(int type, const TemplateDetails& details);
TemplateDetails DecodeTemplateDetails(int type, const char* text);

}  // namespace Kora::Attr
