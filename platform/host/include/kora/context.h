// The host context: the work part (where new objects go) and the display part (the root of what is
// shown), and their check.
#pragma once

#include <kora/tag.h>

// The callback reason raised when the work part changes (call data: the new work part's tag_t*).
constexpr const char* CONTEXT_WORK_PART_CHANGED_REASON = "CONTEXT: work part changed";

// NULL_TAG when there is none.
tag_t CONTEXT_ask_work_part();
// Makes the part the work part (NULL_TAG: none) and raises the work-part-changed reason. A tag that
// names no part raises PART_ERR_NOT_A_PART. Undo restores the former work part.
void CONTEXT_set_work_part(tag_t part);
// The same without the notification.
void CONTEXT_set_work_part_quiet(tag_t part);
// Makes the part the root (display) part, without notification; the work part stays. A tag that
// names no part raises PART_ERR_NOT_A_PART.
void CONTEXT_set_root_part_quiet(tag_t part);
tag_t CONTEXT_ask_display_part();
void CONTEXT_set_display_part(tag_t part);
// The root part of the display: the display part.
tag_t CONTEXT_ask_root_part();
// A saved root-part context: the root (display) part and the work part.
struct CONTEXT_root_part_context_s {
  tag_t root_part = NULL_TAG;
  tag_t work_part = NULL_TAG;
};
CONTEXT_root_part_context_s CONTEXT_ask_root_part_context();
// Makes the part the root (display) and the work part without the work-part notification; a tag
// that names no part raises PART_ERR_NOT_A_PART.
void CONTEXT_set_root_and_work_part_quiet(tag_t part);
// Restores a saved context without the notification; a saved part that is no longer loaded
// becomes none.
void CONTEXT_restore_root_part_context_quiet(const CONTEXT_root_part_context_s& context);
// Checks that the work and display parts are live parts or none; damage is an internal error.
void CONTEXT_check_world();
