// Helpers shared by the product interface class modules.
#pragma once

#include <kora/om.h>

namespace Kora::ProdInt {
// Raises 580203 "Attempt to invoke abstract method <method> on &<address> of class <class>".
[[noreturn]] void RaiseAbstractMethod(const OM::Object* object, const char* method);
}  // namespace Kora::ProdInt
