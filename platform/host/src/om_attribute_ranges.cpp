// Declared value ranges of real attributes, keyed by the attribute's class and number.
#include <kora/error.h>
#include <kora/om_attribute_ranges.h>

#include <limits>
#include <map>
#include <utility>

namespace {

using Key = std::pair<Kora::OM::ClassIdentifier, unsigned>;
// The key is the class and number, not the identifier object, so two identifiers of the same
// attribute share one range.
std::map<Key, std::pair<double, double>>& Ranges() {
  static std::map<Key, std::pair<double, double>> ranges;
  return ranges;
}

Key KeyOf(const Kora::OM::AttributeId& attribute) { return {attribute.askClass(), attribute.askNumber()}; }

void RequireAttributeOf(const Kora::OM::Object& object, const Kora::OM::AttributeId& attribute) {
  if (!attribute.IsBound() || !object.IsOfClass(attribute.askClass())) {
    ERROR_raise(__FILE__, __LINE__, OM_ERR_BAD_ATTRIBUTE, "The attribute is not one of the object's class");
  }
}

}  // namespace

void OM_set_attribute_range(const Kora::OM::AttributeId& attribute, double minimum, double maximum) {
  if (!attribute.IsBound() || attribute.askKind() != OM_ATT_REAL) {
    ERROR_raise(__FILE__, __LINE__, OM_ERR_ATTRIBUTE_KIND, "Only a bound real attribute takes a range");
  }
  // Written as a negation so that a NaN bound is refused as well. Equal bounds pass: [5, 5] allows
  // just 5.
  if (!(minimum <= maximum)) {
    ERROR_raise(__FILE__, __LINE__, OM_ERR_BAD_ARGUMENT, "The range [%g, %g] is empty", minimum, maximum);
  }
  // A second call for the same attribute replaces the earlier range.
  Ranges()[KeyOf(attribute)] = {minimum, maximum};
}

namespace Kora::OM {

bool CheckAttributeValue(const Object& object, const AttributeId& attribute, double value) {
  RequireAttributeOf(object, attribute);
  auto it = Ranges().find(KeyOf(attribute));
  if (it == Ranges().end()) return value == value;  // a NaN is no value of any attribute
  // Both ends belong to the range: with [0, 10], 10 passes and 10.5 does not. A NaN fails both
  // comparisons.
  return value >= it->second.first && value <= it->second.second;
}

// Raises without testing the value itself, so it is meant for a value CheckAttributeValue has
// turned down.
void ThrowAttributeOutOfRange(const Object& object, const AttributeId& attribute, double value) {
  RequireAttributeOf(object, attribute);
  auto it = Ranges().find(KeyOf(attribute));
  // An attribute without a declared range is reported with infinite bounds, which happens when a
  // NaN was refused.
  const double low = it != Ranges().end() ? it->second.first : -std::numeric_limits<double>::infinity();
  const double high = it != Ranges().end() ? it->second.second : std::numeric_limits<double>::infinity();
  ERROR_raise(__FILE__, __LINE__, OM_ERR_ATTRIBUTE_OUT_OF_RANGE, "Value %g of attribute %s lies outside [%g, %g]",
              value, attribute.askName(), low, high);
}

}  // namespace Kora::OM
