// Product interfaces as other modules ask about them: the interface object that publishes an object.
#pragma once

#include <brakka_export.h>
#include <kora/tag.h>

#include <map>

namespace Kora::ProdInt {
class InterfaceSet;
}  // namespace Kora::ProdInt

// The product interface object that publishes `object`, 0 when none; with `search_containers` the
// interfaces of the objects containing it count too. `set` names the interface set to search (null:
// the set of the object's part) and `owner_cache` maps body references to their owner features for
// the wider search (may be null). Reports no errors.
BRAKKA_EXPORT tag_t PROD_INT_get_product_interface_of_tag(tag_t object, bool search_containers,
                                                          Kora::ProdInt::InterfaceSet* set,
                                                          std::map<tag_t, tag_t>* owner_cache);
