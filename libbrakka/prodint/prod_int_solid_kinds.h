// Which solid entity a tag names, as the listings and display helpers of product interfaces ask it.
#pragma once

#include <kora/tag.h>

namespace Kora::ProdInt::Internal {

// A live record-manager solid entity (entity type 70) of the subtype: 0 body, 2 face, 3 edge.
bool IsSolidEntityOfSubtype(tag_t tag, int subtype);
inline bool IsSolidBody(tag_t tag) { return IsSolidEntityOfSubtype(tag, 0); }

}  // namespace Kora::ProdInt::Internal
