// The faceting options of the display: parts whose solids changed so that the faceting the
// display keeps for them is made again.
#pragma once

#include <kora/tag.h>

#include <vector>

namespace Kora::Display {

class FacetingOptions {
 public:
  // The part's solids changed (a body was made or changed kind): its faceting is made again.
  static void NotifyPartChanged(tag_t part);
  // The parts told since the last clear, in order (tests).
  static const std::vector<tag_t>& AskChangedParts();
  static void ClearChangedParts();
};

}  // namespace Kora::Display
