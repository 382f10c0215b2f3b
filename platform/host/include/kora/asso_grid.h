// Display data the host's associativity keeps for faces that were replaced: the grid counts of a
// face as they were when it went asleep or lost its kernel face.
#pragma once

#include <kora/tag.h>

// The kept grid counts of the face; false (counts 0 and 0) when none were kept.
bool ASSO_ask_old_grid_counts(tag_t face, int counts[2]);
// Keeps the counts for the face (the associativity does so before a face goes asleep).
void ASSO_keep_old_grid_counts(tag_t face, const int counts[2]);
void ASSO__reset_old_grid_counts();
