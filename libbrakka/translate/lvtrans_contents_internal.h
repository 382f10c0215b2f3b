// The sorted contents of a translation as the library's own callers read them: the arrays of
// LVTRANS_QK_categorize_assy_refset_contents, taken into vectors and their host memory freed.
#pragma once

#include <kora/tag.h>

#include <vector>

namespace Kora::Lvtrans {

// A part's contents sorted as the translation sorts them: its own objects, per component its flag
// (1 reached through promotions, 2 shown through a body occurrence), objects with their flags and
// part occurrence, and the promoted components.
struct SortedContents {
  std::vector<tag_t> own;
  struct Component {
    int flag = 0;
    std::vector<tag_t> objects;
    std::vector<int> object_flags;
    tag_t part_occ = NULL_TAG;
  };
  std::vector<Component> components;
  std::vector<tag_t> promoted;
};

// The sorted contents of the reference set of the part (the whole part for NULL_TAG).
SortedContents CategorizeContents(tag_t refset, tag_t part);

}  // namespace Kora::Lvtrans
