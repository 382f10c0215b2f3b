// Helpers shared by the product interface class modules.
#pragma once

#include <kora/om.h>
#include <kora/tag.h>

namespace Kora::ProdInt {
// Raises 580203 "Attempt to invoke abstract method <method> on &<address> of class <class>".
[[noreturn]] void RaiseAbstractMethod(const OM::Object* object, const char* method);
// What an interface holds as its published object when given this one: an old sketch is held as
// its feature, a datum coordinate-system feature as its coordinate system, anything else as it is.
tag_t StoredQvTagOf(tag_t object);
}  // namespace Kora::ProdInt
