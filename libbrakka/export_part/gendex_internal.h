// Internals of the augmented-part contents that the tests reach: the sorted contents of a part
// and how they become the objects of an augmented part's translation.
#pragma once

#include <kora/tag.h>

#include <vector>

#include "translate/lvtrans_contents_internal.h"

namespace Kora::Lvtrans {

// The sorted contents of the whole part.
SortedContents CategorizeWholePart(tag_t part);
// Appends the objects of an augmented part whose contents hold promoted components: with exactly
// one, its objects of flag 2 as the promoted bodies that stand for them (themselves only when
// sources are kept), the part's own objects, then the component's other objects, each object once
// (a promoted occurrence stands for itself and for the body it was promoted from). Answers false,
// appending nothing, when the contents hold no promoted component (the source part decides then);
// true otherwise (nothing appended for more than one).
bool AppendPromotedComponentContents(tag_t part, const SortedContents& sorted, bool keep_sources,
                                     std::vector<tag_t>* objects);

}  // namespace Kora::Lvtrans
