// The legacy read of an object's colour, font and width.
#pragma once

#include <kora/tag.h>

extern "C" {
// The colour, line font and width of an entity (display items 3, 4 and 5; 0 for an object
// without display data).
void es011(const tag_t* object, int* colour, int* font, int* width);
}
