// Numbered geometry routines of the legacy interface (arguments by address).
#pragma once

#include <brakka_export.h>
#include <kora/tag.h>

// Brings the display of an entity up to date after its contents changed; nothing for tag 0.
extern "C" BRAKKA_EXPORT void k0291(const tag_t* entity);
