// Unloading a part: its objects leave memory through their unload hooks instead of being deleted.
#include <kora/assy.h>
#include <kora/context.h>
#include <kora/error.h>
#include <kora/part.h>
#include <kora/part_close.h>

void PART_unload(tag_t part) {
  if (!PART_is_part(part)) {
    ERROR_raise(__FILE__, __LINE__, PART_ERR_NOT_A_PART, "Tag %u is not a loaded part", part);
  }
  PART_run_close_fns(part);
  // Assemblies above keep their occurrences of the part, showing no part.
  ASSY__let_go_of_closing_part(part);
  if (CONTEXT_ask_display_part() == part) CONTEXT_set_display_part(NULL_TAG);
  if (CONTEXT_ask_work_part() == part) CONTEXT_set_work_part(CONTEXT_ask_display_part());
  OM_unload_objects_of_part(part);
  OM_unload_objects({OM_ask_object_of_tag(part)});
}
