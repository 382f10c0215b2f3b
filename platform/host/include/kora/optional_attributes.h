// Optional attributes: named integer values a module gives some objects of a class that has no such
// attribute of its own (a smart object or section owned by a product interface's extract ...). Each
// is kept in a small object the carrier owns, filed with its part and undone with it, and goes with
// the carrier.
#pragma once

#include <kora/tag.h>

// Gives the live object the attribute with the value (logged for undo; an equal value changes
// nothing). OM_ERR_STALE_TAG for a tag that names no live object.
void OM_set_optional_int_attribute(tag_t object, const char* name, int value);
// Whether the object carries the attribute, and its value (0 when it does not).
bool OM_ask_optional_int_attribute(tag_t object, const char* name, int* value);
