// The data types an attribute builder offers by name: the attribute properties builders and the
// attribute templates builder answer the same enumeration.
#pragma once

#include <ja_property_owner.h>

namespace Kora::JAM {

const Kora::Automation::EnumTable& AttributeDataTypes();

}  // namespace Kora::JAM
