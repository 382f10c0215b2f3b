// The viewer interop's records of parts: the visualization dataset that shows a managed part.
#pragma once

#include <brakka_export.h>
#include <kora/tag.h>

// Writes the part's LVDSET record: the dataset name, with the dataset identifier after a blank
// when one is given; a null or empty name writes nothing. The write does not mark the part modified.
BRAKKA_EXPORT void QKINTEROP_set_lvdset_record(tag_t part, const char* dataset, const char* dataset_id);
