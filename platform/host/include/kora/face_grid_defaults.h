// The host's default grid counts of faces: the number of grid lines in u and v that a new face
// gets (the customer default; 0 and 0 at start).
#pragma once

constexpr int QX_ERR_BAD_GRID_COUNT = 889001;  // a default grid count outside 0 to 10000
constexpr int QX_MAX_GRID_COUNT = 10000;

void QX_ask_default_face_grid_counts(int counts[2]);
// Sets the defaults; a count outside 0 to 10000 is refused (QX_ERR_BAD_GRID_COUNT) and nothing
// changes.
void QX_set_default_face_grid_counts(const int counts[2]);
