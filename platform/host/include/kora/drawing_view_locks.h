// Locked drawing views: a view the user locked keeps its view-dependent objects as they are, so
// that operations may not take them. The lock of a view is kept with its own undo.
#pragma once

#include <kora/tag.h>

void VIEW_set_locked(tag_t view, bool locked);
bool VIEW_is_locked(tag_t view);
// Forgets every lock (tests).
void VIEW__reset_locks();

namespace Kora::Drawing {

class ViewMember {
 public:
  // Whether the object depends on a view (kora/vdg.h) of which one is locked.
  static bool IsViewDependentObjectInLockedView(tag_t object);
};

}  // namespace Kora::Drawing
