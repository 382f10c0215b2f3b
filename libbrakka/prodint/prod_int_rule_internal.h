// The interface set of a part as the rule checks and usage types find it.
#pragma once

#include <brakka_export.h>
#include <kora/tag.h>

namespace Kora::ProdInt {
class InterfaceSet;
}  // namespace Kora::ProdInt

// The part's interface set; null for a part without one (or a tag that is no part).
BRAKKA_EXPORT Kora::ProdInt::InterfaceSet* PROD_INT_get_product_interface_set_of_part(tag_t part);
