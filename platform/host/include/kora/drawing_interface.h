// The drafting library's interface to the rest of the host: whether a part is being worked on as a
// drawing (its drawing layout is on the screen), which changes how curves made from renderings are
// filtered and shown.
#pragma once

#include <kora/tag.h>

namespace Kora::Drafting {

class IDrawingInterface {
 public:
  // The drafting library's interface (always there in this host).
  static IDrawingInterface* GetInterface();
  // Whether the part is shown as a drawing; false for a tag that names no part or one gone since.
  bool IsDrawingShown(tag_t part) const;
  // The drafting application shows the part's drawing layout, or no longer does.
  void SetDrawingShown(tag_t part, bool shown);
  // Shows no part as a drawing (tests).
  void Reset();
};

}  // namespace Kora::Drafting
