// Which parts the graphics show: the display part and the parts its assembly tree holds.
#pragma once

#include <kora/tag.h>

namespace Kora::Display {

class PartApi {
 public:
  // True for the display part and for every part loaded in its tree of part occurrences.
  static bool IsPartDisplayed(tag_t part);
  // True only for the display part itself (not for the parts its tree holds, nor for NULL_TAG).
  static bool IsActiveDisplayedPart(tag_t part);
};

}  // namespace Kora::Display
