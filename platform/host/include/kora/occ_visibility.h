// Whether a part occurrence of an assembly is shown: hiding a component (RM_set_hidden on its part
// occurrence) hides everything below it.
#pragma once

#include <kora/tag.h>

// A live part occurrence that neither it nor a part occurrence above it is hidden; false for any
// other tag.
bool OCC_is_part_occ_visible(tag_t part_occ);
