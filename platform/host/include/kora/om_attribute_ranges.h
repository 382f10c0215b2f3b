// Value ranges of real attributes: a class declares the range of an attribute once, and a setter
// tests a new value against it before storing, raising the object manager's error for a value the
// attribute does not take.
#pragma once

#include <kora/om.h>

constexpr int OM_ERR_ATTRIBUTE_OUT_OF_RANGE = 580013;  // a value outside the attribute's declared range

// Declares the closed range [minimum, maximum] of a bound real attribute (a second declaration
// replaces the first).
void OM_set_attribute_range(const Kora::OM::AttributeId& attribute, double minimum, double maximum);

namespace Kora::OM {

// True when the value lies in the attribute's range, or the attribute has none. An unbound attribute,
// or one of another class than the object's, raises OM_ERR_BAD_ATTRIBUTE.
bool CheckAttributeValue(const Object& object, const AttributeId& attribute, double value);
// Raises OM_ERR_ATTRIBUTE_OUT_OF_RANGE naming the attribute, the value and the range.
[[noreturn]] void ThrowAttributeOutOfRange(const Object& object, const AttributeId& attribute, double value);

}  // namespace Kora::OM
