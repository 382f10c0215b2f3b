// Locks of drawing views, and the test of an object in a locked view.
#include <kora/drawing_view_locks.h>
#include <kora/error.h>
#include <kora/sm.h>
#include <kora/vdg.h>
#include <kora/view.h>

namespace {

Kora::VIEW_view* ViewOf(tag_t tag) {
  return tag == NULL_TAG ? nullptr : Kora::OM::TagToTypedPointer<Kora::VIEW_view>(tag, Kora::VIEW_viewClassId);
}

}  // namespace

void VIEW_set_locked(tag_t view, bool locked) {
  Kora::VIEW_view* v = ViewOf(view);
  if (v == nullptr) ERROR_raise(__FILE__, __LINE__, VIEW_ERR_NOT_A_VIEW, "Tag %u is not a view", view);
  if (v->locked != locked) OM_set_logical(v, Kora::VIEW_view::lockedAttId, locked);
}

bool VIEW_is_locked(tag_t view) {
  const Kora::VIEW_view* v = ViewOf(view);
  return v != nullptr && v->locked;
}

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
