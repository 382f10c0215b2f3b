// Refreshing the display of the work part's datum planes through the display library.
#include <kora/context.h>
#include <kora/datum_display.h>
#include <kora/datum_planes.h>
#include <kora/dss.h>
#include <kora/part_structure.h>
#include <kora/rm_entity_header.h>
#include <kora/rm_object_display.h>

void DATUM_display_all_datums(bool include_blanked) {
  const tag_t part = CONTEXT_ask_work_part();
  if (part == NULL_TAG) return;
  for (tag_t datum : PART_ask_entities_of_type(part, DPLANE_ENTITY_TYPE)) {
    if (!include_blanked && RM_ask_display_item(datum, RM_DISPLAY_ITEM_BLANK) != 0) continue;
    DSS_REGEN_regen_object(datum);
  }
}
