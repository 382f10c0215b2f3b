// Locks of drawing views, and the test of an object in a locked view.
#include <kora/drawing_view_locks.h>
#include <kora/sm.h>
#include <kora/undo.h>
#include <kora/vdg.h>

#include <map>

namespace {
std::map<tag_t, bool>& Locks() {
  static std::map<tag_t, bool> locks;
  return locks;
}
}  // namespace

void VIEW_set_locked(tag_t view, bool locked) {
  UNDO_log_map_entry(Locks(), view);
  if (locked) {
    Locks()[view] = true;
  } else {
    Locks().erase(view);
  }
}

bool VIEW_is_locked(tag_t view) { return Locks().count(view) != 0; }

void VIEW__reset_locks() { Locks().clear(); }

namespace Kora::Drawing {

bool ViewMember::IsViewDependentObjectInLockedView(tag_t object) {
  if (object == NULL_TAG || !ES_VDG_is_dependent(object)) return false;
  int count = 0;
  tag_t* views = nullptr;
  ES_VDG_ask_all_views(object, &count, &views);
  bool locked = false;
  for (int i = 0; i < count && !locked; ++i) locked = VIEW_is_locked(views[i]);
  SM_free(views);
  return locked;
}

}  // namespace Kora::Drawing
