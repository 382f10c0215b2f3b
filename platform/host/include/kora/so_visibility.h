// The visibility option of a displayable entity: how the display treats an object that smart
// objects or imports made (0, the default, lets the host decide; 1 always shows it). It is a
// display item of the entity, so undo and part files carry it with the rest of its display data.
#pragma once

#include <kora/tag.h>

constexpr int SO_DISPLAY_ITEM_VISIBILITY_OPTION = 12;

// Record-manager entities only; other objects are passed over.
void SO_set_visibility_option(tag_t object, int option);
// 0 for an object that is no record-manager entity or never had the option set.
int SO_ask_visibility_option(tag_t object);
