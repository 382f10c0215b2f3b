// The modeller's undo deltas of a part: what a partly loaded part has not read yet, which a
// command that copies or changes its objects needs, so that it and its undo see every object.
#pragma once

#include <kora/tag.h>

// Completes the load of the part (PART_ensure_this_part_fully_loaded): answers 0, or
// PART_ERR_NOT_A_PART for a tag that is no loaded part.
int UNDO_CM_load_deltas(tag_t part);
