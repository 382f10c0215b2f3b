// The part navigator: the tree of a part's objects shown to the user. Modules tell it when an
// object shown there changed, and it shows the object again.
#pragma once

#include <kora/tag.h>

#include <vector>

// Tells the navigator that the object was updated.
void PN_notify_object_updated(tag_t object);
// The objects told since the last clear, in order (an object once per notification).
const std::vector<tag_t>& PN_ask_updated_objects();
void PN_clear_updated_objects();
