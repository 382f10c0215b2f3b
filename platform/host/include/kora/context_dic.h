// Design in context: the work part edited while shown inside a display part above it, and the
// placement of the work part's own objects in the display part's frame.
#pragma once

#include <kora/tag.h>

// True when the work part is shown inside another display part (there is a work occurrence).
bool CONTEXT_IsDesignInContext(tag_t object);
// True when the object is an occurrence at or below the work occurrence in the display tree.
bool CONTEXT_IsDownHierarchy(tag_t object);
// A point of the object in its prototype part's kernel units (metres) moved into the display
// part's kernel frame: through the object's own placement for an occurrence, through the work
// occurrence's placement otherwise; unchanged when there is no work occurrence.
void OCC_adjust_design_in_context_point(tag_t object, const double point[3], double result[3]);
