// What a library asks the host to run for a part that closes or is unloaded: each registered
// function is called with the part while the part's objects still live, in registration order.
// And what it asks to run for a part just opened, once its objects and file name are in.
#pragma once

#include <kora/callback.h>
#include <kora/tag.h>

using PART_close_fn_t = void (*)(tag_t part);

// Registers the function (a function registered already stays registered once).
void PART_register_close_fn(PART_close_fn_t fn);
// Removes the function; nothing when it is not registered.
void PART_deregister_close_fn(PART_close_fn_t fn);
// Runs the registered functions for the part (PART_close and PART_unload call it first), then
// forgets the part's private storage (kora/cfi_storage.h) and raises PART_delete_part_reason.
void PART_run_close_fns(tag_t part);

// Registers a function to run for each part opened from a file (once for a function).
void PART_register_open_fn(PART_close_fn_t fn);
// Runs the open functions for the part (the part file reader calls it when the part is in).
void PART_run_open_fns(tag_t part);

// Adds a function to the delete-part notification (PART_delete_part_reason; call data the part's
// tag_t*). The registration it answers removes it again (CALLBACK_remove_function).
CALLBACK_registered_fn_s PART_add_delete_part_cb(CALLBACK_fn_t fn, void* data);
