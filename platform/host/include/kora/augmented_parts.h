// Promoted bodies of augmented data parts: the body of a part that stands there for an object of
// the source part it was promoted from.
#pragma once

#include <kora/tag.h>

namespace Kora::Assy::Core {
// What stands in `part` for `source_object`: the promoted occurrence of the part's promotion of it
// (PROM_ask_occurrence), or the promotion itself while it has no occurrence. An occurrence is taken
// for the object it shows, so a component's body occurrence finds the promotion of its body, and a
// promotion of the part (or its promoted occurrence) stands for itself. Of several promotions of
// the object in the part, the first live one in tag order; NULL_TAG when the part holds none.
tag_t GetPromotedBodyOccOfSourcePartObject(tag_t part, tag_t source_object);
}  // namespace Kora::Assy::Core
