// The show-through display attribute of entities, kept in their display items (filed, undoable).
#include <kora/rm.h>
#include <kora/rm_entity_header.h>
#include <kora/rm_object_display.h>

void DISP_set_show_through_attribute(int n_objects, const tag_t* objects, bool on) {
  const int value = on ? 1 : 0;
  for (int i = 0; i < n_objects; ++i) {
    const tag_t object = objects[i];
    if (RM_is_entity(object) && RM_ask_display_item(object, RM_DISPLAY_ITEM_SHOW_THROUGH) != value) {
      rmwdsp(&object, &RM_DISPLAY_ITEM_SHOW_THROUGH, &value);
    }
  }
}

bool DISP_ask_show_through_attribute(tag_t object) {
  return RM_is_entity(object) && RM_ask_display_item(object, RM_DISPLAY_ITEM_SHOW_THROUGH) != 0;
}
