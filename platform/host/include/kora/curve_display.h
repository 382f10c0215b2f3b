// How a newly made curve reaches the display: drawn in the views at once (gt307), or handed to
// the hidden-line processing, which draws it once it has worked out what of it is hidden (hl205).
// The stand-in keeps both in order for callers and tests to read back.
#pragma once

#include <kora/tag.h>

#include <utility>
#include <vector>

constexpr int HL_ERR_BAD_MODE = 883181;  // a hidden-line mode other than 1 (the view's solids) or 2 (one curve)

extern "C" {
// Draws the entity in the views (a null tag draws nothing).
void gt307(const tag_t* entity);
// Hands the entity to the hidden-line processing in the mode; raises HL_ERR_BAD_MODE.
void hl205(const tag_t* entity, const int* mode);
}

// The entities drawn, and the (entity, mode) pairs handed to the hidden-line processing, since the
// last clear.
const std::vector<tag_t>& GT__ask_drawn_entities();
const std::vector<std::pair<tag_t, int>>& HL__ask_pending();
void CURVE_DISPLAY__reset();
