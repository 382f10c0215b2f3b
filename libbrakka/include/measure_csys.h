// The measurement routine that reads a coordinate system: its orientation and origin.
#pragma once

#include <brakka_export.h>
#include <kora/tag.h>

// The coordinate system's 3x3 orientation matrix, row by row (its x, y and z axes), and its origin
// in model units. Raises REFENT_ERR_WRONG_KIND for a tag that is no coordinate system.
BRAKKA_EXPORT void v6062(const tag_t* csys, double matrix[9], double origin[3]);
