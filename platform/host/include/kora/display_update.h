// The host's legacy display update of an entity that depends on another (du538): a silhouette
// is brought up to date after the object it outlines changed.
#pragma once

#include <kora/tag.h>

// Marks `dependent` for a display update caused by `changed`.
void du538(const tag_t* changed, const tag_t* dependent);
// The calls made so far (changed, dependent), oldest first, and their reset (tests).
struct DU_update_s {
  tag_t changed;
  tag_t dependent;
};
int DU_ask_update_count();
DU_update_s DU_ask_update(int index);
void DU_reset();
