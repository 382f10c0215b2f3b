// Which customer defaults the customer-defaults dialog shows: a module registers a callback for a
// default of its own, which decides each time it is asked.
#pragma once

using PMAN_visibility_cb_t = bool (*)(const char* name);
// Registers the callback for the default (a later one for the same name replaces it).
void PMAN_add_visibility_cb(const char* name, PMAN_visibility_cb_t cb);
// The callback's answer for the default; a default without one is shown.
bool PMAN_is_default_visible(const char* name);
// Forgets the callbacks (tests).
void PMAN_reset_visibility_cbs();
