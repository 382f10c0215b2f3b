// Hidden entities: an entity hidden by the user is kept and stays awake, but is not shown and
// walks over what is shown pass it over.
#pragma once

#include <kora/tag.h>

void RM_set_hidden(tag_t entity, bool hidden);
// True for an entity hidden with RM_set_hidden or asleep (an asleep entity is never shown); an
// occurrence is hidden when it or its prototype is, and a shadow occurrence when its real
// occurrence is. False for the null tag and for dead tags.
bool RM_is_hidden(tag_t entity);
