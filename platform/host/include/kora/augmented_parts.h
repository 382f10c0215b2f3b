// Promoted bodies of augmented data parts: the body of a part that stands there for an object of
// the source part it was promoted from.
#pragma once

#include <kora/tag.h>

namespace Kora::Assy::Core {
// The live promotion of `source_object` that belongs to `part` (the first in tag order); NULL_TAG
// when the part holds none.
tag_t GetPromotedBodyOccOfSourcePartObject(tag_t part, tag_t source_object);
}  // namespace Kora::Assy::Core
