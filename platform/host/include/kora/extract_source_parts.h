// The extract module's loading of the part of a source object: a link may be checked or made
// against a source whose part is only partially (minimally) loaded, which then has to be loaded
// fully so that its features and product interfaces can be read.
#pragma once

#include <kora/tag.h>

// Loads the part of the object fully when it is loaded only partially; nothing for an object of a
// fully loaded part or of no part. Answers 0, or PART_ERR_NOT_A_PART when the load fails.
int EXTRACT_LoadPartOfSourceIfMinimallyLoaded(tag_t object);
