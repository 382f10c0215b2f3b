// The host's access check of licensed functions: a function reached from a menu item is allowed
// unless the item's identifier has been withdrawn for the session.
#pragma once

#include <kora/tag.h>

// Raised when the function is not allowed.
constexpr int PART_SIL_ERR_ACCESS_DENIED = 646201;

// Returns when the function (`routine`, reached through `menu_path` and the item `menu_id`) is
// allowed for the object (NULL_TAG: the session); else raises 646201 "Access to %s (%s) is not
// allowed" with the menu path and the routine.
void PART_SIL_allowed_access_check(tag_t object, const char* routine, const char* menu_path, const char* menu_id);
// Withdraws (false) or grants again (true) the item for the session; every item starts granted.
void PART_SIL_set_access(const char* menu_id, bool allowed);
