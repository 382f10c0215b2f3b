// Helpers shared by the product interface class modules.
#pragma once

#include <kora/callback.h>
#include <kora/om.h>
#include <kora/tag.h>

#include <string>

namespace Kora {
class EXP_generic;
}

namespace Kora::ProdInt {
// Raises 580203 "Attempt to invoke abstract method <method> on &<address> of class <class>".
[[noreturn]] void RaiseAbstractMethod(const OM::Object* object, const char* method);
// What an interface holds as its published object when given this one: an old sketch is held as
// its feature, a datum coordinate-system feature as its coordinate system, anything else as it is.
tag_t StoredQvTagOf(tag_t object);
// The live expression of the tag, null for 0 or another object.
EXP_generic* ExpressionOfTag(tag_t tag);
// The base itself, or with "_PI" appended as often as an expression of the part has the name.
std::string FreeDrivenName(tag_t part, std::string base);
// Renames an expression of the part on the host's behalf (not the user's), so no journal line is
// written: 0 or the code of the refusal.
int RenameExpressionUnjournalled(tag_t part, tag_t expression, const std::string& name);
// Tells the part navigator's product-interface nodes that interfaces or their containers changed.
inline void RaiseInterfaceNodeUpdated() {
  CALLBACK_call_list(CALLBACK_add_reason("Product Interface ProdIntNode or ContainerNode updated"), nullptr);
}
}  // namespace Kora::ProdInt
