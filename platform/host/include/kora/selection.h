// The current selection of the legacy routines (acom word 424 the count, words 425 on the
// entities), the display routine applied to selected entities, and the character-field copy.
#pragma once

#include <kora/tag.h>

#include <vector>

// How many entities acom can hold in the current selection.
constexpr int SELECTION_MAX_ENTITIES = 600;

// The count of the current selection.
void b231(int* count);
// The index-th entity (from 1) of the current selection; NULL_TAG outside the selection.
void b232(const int* index, tag_t* entity);
// Replaces the current selection (at most SELECTION_MAX_ENTITIES; more is an internal error).
void SELECTION_set_current(const std::vector<tag_t>& entities);

// The display routine: shows the entity as selected. This host draws nothing; it records the
// entities it was given, in order.
void gt310(const tag_t* entity);
const std::vector<tag_t>& GT310__ask_displayed();
void GT310__reset();
// The display routine that brings an entity's display up to date after its contents changed;
// recorded like gt310 (GT310__reset forgets these too).
void gt600(const tag_t* entity);
const std::vector<tag_t>& GT600__ask_displayed();
// A display batch around gt310 calls: gt30b opens one (the mode: 1 highlight), gt30e closes the
// latest. Batches nest; closing with none open is an internal error. GT310__reset also forgets
// open batches.
void gt30b(const int* mode);
void gt30e();
int GT30__ask_open_batches();

// Copies `length` characters of `source` from the 0-based `offset` into `target` (no terminator).
void nat101(const char* source, const int* offset, const int* length, char* target);
