// The visibility option of displayable entities, kept as one of their display items.
#include <kora/rm.h>
#include <kora/rm_entity_header.h>
#include <kora/so_visibility.h>

void SO_set_visibility_option(tag_t object, int option) {
  if (!RM_is_entity(object) || RM_ask_display_item(object, SO_DISPLAY_ITEM_VISIBILITY_OPTION) == option) return;
  rmwdsp(&object, &SO_DISPLAY_ITEM_VISIBILITY_OPTION, &option);
}

int SO_ask_visibility_option(tag_t object) {
  return RM_is_entity(object) ? RM_ask_display_item(object, SO_DISPLAY_ITEM_VISIBILITY_OPTION) : 0;
}
