// Plane entities of a part (legacy type 22): an infinite plane through a point with a unit normal,
// as datum planes are kept, and the entity-store question about their plane.
#pragma once

#include <kora/tag.h>

constexpr int PLANE_ENTITY_TYPE = 22;
constexpr int PLANE_ERR_BAD_DATA = 656120;  // a normal of no length, or values not finite

// A plane entity of the part (NULL_TAG: the work part); the normal is made a unit vector.
tag_t PLANE_create(tag_t part, const double point[3], const double normal[3]);
bool PLANE_is_plane(tag_t tag);
// The plane of a plane entity: its point and unit normal (model units, the entity's part frame).
// False, outputs untouched, for a tag that is no plane entity.
bool ES_ask_plane_data(tag_t plane, double point[3], double normal[3]);
