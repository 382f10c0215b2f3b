// The facet-size limits of a part's modelling preferences: whether a maximum facet width and a
// maximum curve chord length apply to facetting the part's bodies, and their values.
#pragma once

#include <kora/tag.h>

struct PART_modeling_facet_limits_s {
  bool max_facet_width_applies = false;
  double max_facet_width = 0.0;  // model units
  bool max_curve_chord_applies = false;
  double max_curve_chord_length = 0.0;  // model units
};

// Kept as a record of the part's attribute holder, so they are filed and undone with the part. A
// part that never set them has none applying. PART_ERR_NOT_A_PART for a tag that is no loaded part.
PART_modeling_facet_limits_s PART_ask_modeling_facet_limits(tag_t part);
void PART_set_modeling_facet_limits(tag_t part, const PART_modeling_facet_limits_s& limits);
