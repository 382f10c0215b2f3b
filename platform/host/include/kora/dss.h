// The host display library as the library calls it: regeneration of an object's display, the
// end of a series of attribute changes and the clearing of attention highlighting.
#pragma once

#include <kora/tag.h>

void DSS_REGEN_regen_object(tag_t object);
void DSS_ATTR_end_series_of_changes();
void DSS_ATTN_clear_all();
// Brings the shown name of an object up to date (its name changed); `erase` takes it off first.
void DSS_NAME_update_object(tag_t object, bool erase);

// How often each was called, and the last regenerated object (tests).
struct DSS_calls_s {
  int regen = 0;
  tag_t last_regen = NULL_TAG;
  int end_series = 0;
  int clear_attention = 0;
  int name_updates = 0;
  tag_t last_name_update = NULL_TAG;
};
const DSS_calls_s& DSS_ask_calls();
void DSS_reset_calls();
