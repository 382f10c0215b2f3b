// The light-weight occurrences of a part: the part occurrences of its assembly tree, made on
// demand and never filed, which go stale when a child part is replaced (reopened under a new tag).
#pragma once

#include <kora/tag.h>

// Whether everything the part's occurrences are made from is loaded: the part and every part its
// tree of components names (found by name among the loaded parts, never through the part loader),
// each fully loaded. False for a tag that is no loaded part.
bool PART_all_occable_data_loaded(tag_t part);
// Makes the part occurrences of the part's whole tree again where they are missing or stale (a
// stale one goes with its entity occurrences); answers how many it made. A child part that is not
// loaded is asked of the part loader, as in every walk down part occurrences (callers that must
// not load test PART_all_occable_data_loaded first). Raises PART_ERR_NOT_A_PART for a tag that is
// no loaded part.
int PART_recreate_lwos(tag_t part);
