// Gives a part a work coordinate system of its own: a coordinate system of the part at the origin
// with the frame (rows X, Y, Z), and its matrix.
#pragma once

#include <kora/legacy_commons.h>
#include <kora/reference_entities.h>
#include <kora/rm_entity_header.h>

inline tag_t SetPartWcs(tag_t part, const double origin[3], const double frame[9]) {
  const tag_t csys = CSYS_create(part, origin, frame);
  WCS_set_tag_of_part(part, csys);
  WCS__set_matrix_tag_of_part(part, RM_ask_entity_matrix(csys));
  return csys;
}
