// Locked drawing views: a view the user locked keeps its view-dependent objects as they are, so
// that operations may not take them. The lock is the view's own attribute: logged for undo, filed
// with the part, gone with the view.
#pragma once

#include <kora/tag.h>

// Raises VIEW_ERR_NOT_A_VIEW (kora/view.h) for a tag that names no view.
void VIEW_set_locked(tag_t view, bool locked);
// False for a tag that names no view.
bool VIEW_is_locked(tag_t view);

namespace Kora::Drawing {

class ViewMember {
 public:
  // Whether the object depends on a view (kora/vdg.h) of which one is locked.
  static bool IsViewDependentObjectInLockedView(tag_t object);
};

}  // namespace Kora::Drawing
