// Display attributes the display library keeps for objects beside their own display data: the
// overlay flag (drawn over everything else) and the override colour (drawn in that colour in
// place of its own; 0 for none). Both belong to the session's display, not to the part.
#pragma once

#include <kora/tag.h>

void DSS_ATTR_set_overlay(const tag_t* objects, int count, bool overlay);
bool DSS_ATTR_ask_overlay(tag_t object);
// A colour outside 0 to 216 raises DSS_ATTR_ERR_BAD_COLOUR and changes nothing.
void DSS_OCL_set_override_color(const tag_t* objects, int count, int colour);
int DSS_OCL_ask_override_color(tag_t object);
// Forgets every object's attributes (tests).
void DSS_ATTR__reset();

constexpr int DSS_ATTR_ERR_BAD_COLOUR = 883160;
