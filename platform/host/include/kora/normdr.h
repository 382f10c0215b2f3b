// The normal-direction flags of faces: whether the user reversed a face's display normal
// (-1) or not (1, the default). Kept for the session; a dead face's flag goes with it.
#pragma once

#include <kora/tag.h>

// 1 or -1.
int NORMDR_ask_value(tag_t face);
// Any value other than -1 sets 1.
void NORMDR_set_value(tag_t face, int value);
