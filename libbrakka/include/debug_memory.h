// Memory statistics of the host's managers (BSM, OM, OM UNDO and the SM areas): snapshots, their
// differences, growth reports and the terse listing; and the list of watched objects.
#pragma once

#include <kora/ustring.h>

#include <cstddef>
#include <cstdint>

#include "brakka_export.h"
#include "debug_tracing.h"

// One counted SM area of a snapshot.
struct DEBUG_memory_area_s {
  const char* name;  // the host's text, not owned
  uint64_t in_use;
  uint64_t max;
};

// A snapshot of memory use, or the difference of two snapshots.
struct DEBUG_memory_diff_s {
  uint64_t bsm_in_use;
  uint64_t bsm_watermark;  // high-water mark since the previous snapshot
  uint64_t bsm_max;
  uint64_t om_in_use;
  uint64_t om_max;
  uint64_t om_undo_in_use;
  uint64_t om_undo_max;
  int area_count;
  DEBUG_memory_area_s* areas;  // area_count records, in the host's area order
};

// An object the object manager is asked to watch: kind 0 names it by its object-manager pointer,
// any other kind by a 32-bit key.
struct DEBUG_watched_om_object_s {
  unsigned char kind;
  void* object;
  unsigned int key;
};

// A new snapshot (free it with DEBUG_free_memory_diff); `bsm_in_use` (may be null) gets BSM's
// bytes in use. Taking a snapshot resets BSM's watermark.
BRAKKA_EXTERN_C DEBUG_memory_diff_s* DEBUG_ask_current_memory(uint64_t* bsm_in_use);
BRAKKA_EXTERN_C void DEBUG_free_memory_diff(DEBUG_memory_diff_s* snapshot);
// Reports the growth since `old_data` and answers it as a percentage of the old BSM in use;
// `increase` gets the growth in bytes.
BRAKKA_EXTERN_C double DEBUG_ask_delta_memory(const DEBUG_memory_diff_s* old_data, void* context,
                                              DEBUG_print_fn_t print, uint64_t* increase);
// Growth since the process-wide baseline, which then moves on; significant lines only.
BRAKKA_EXTERN_C double DEBUG_ask_memory_increase(bool start_new_baseline, bool in_use_only, void* context,
                                                 DEBUG_print_fn_t print, uint64_t* increase);
BRAKKA_EXTERN_C void DEBUG_print_memory_delta(void* context, DEBUG_print_fn_t print);
BRAKKA_EXTERN_C void DEBUG_terse_memory_statistics(void* context, DEBUG_print_fn_t print);

// A byte count as " %4lu " (below 10000), " %4luk" (below 10 MiB) or "%3lu.%uM".
BRAKKA_EXPORT char* DEBUG_format_memory_value(char* buffer, size_t size, uint64_t bytes);
BRAKKA_EXPORT Kora::UString DEBUG_format_memory_value(uint64_t bytes);

BRAKKA_EXTERN_C void DEBUG_create_watched_object(const DEBUG_watched_om_object_s* object);
BRAKKA_EXTERN_C void DEBUG_delete_watched_object(const DEBUG_watched_om_object_s* object);
// The listed objects, newest first, in a new host array (SM_free; null when there are none).
BRAKKA_EXTERN_C void DEBUG_ask_watched_om_objects(int* num_objects, DEBUG_watched_om_object_s** objects);
// Installs the tag-watch callback with the object manager (once; the library's start-up calls it).
BRAKKA_EXTERN_C void DEBUG_install_tag_watch_fn();
