// Direction objects of a part (legacy type 217): a unit vector that features take as a direction
// of projection or extrusion.
#pragma once

#include <kora/tag.h>

constexpr int DIRR_ENTITY_TYPE = 217;
constexpr int DIRR_ERR_BAD_DATA = 656123;  // a vector that is zero or not finite

// A direction object of the part (NULL_TAG: the work part) along the vector (unitised).
tag_t DIRR_create(tag_t part, const double vector[3]);
bool DIRR_is_direction(tag_t tag);
// The unit vector. Not a direction object: internal error.
void DIRR_ask_direction(tag_t direction, double vector[3]);
