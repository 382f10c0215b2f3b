// Temporary display of the host: polylines, markers and arrow heads shown until the display is
// next cleared. The stand-in keeps them in a list that callers and tests read back.
#pragma once

#include <vector>

// Kinds of temporary display item.
enum GT_item_kind_e { GT_ITEM_POLYLINE = 1, GT_ITEM_MARKER = 2, GT_ITEM_ARROW = 3 };

struct GT_temporary_item_s {
  int kind = 0;
  int colour = 0;
  int marker = 0;              // marker kind of a marker
  std::vector<double> points;  // x, y, z per point (model units); an arrow: its tip, then its direction
};

// Shows a temporary polyline through the points (x, y, z each); fewer than two points, or a
// colour below 0, shows nothing.
void gt503_polyline(const int* n_points, const double* points, const int* colour);
// Shows a temporary marker of the kind at the point.
void GT_display_marker(const double point[3], int marker, int colour);
// Shows a temporary arrow head at the point along the direction (no length: nothing shown).
void GT_display_arrow(const double point[3], const double direction[3], int colour);
// The temporary items shown since the last clear, in order; the clear removes them all.
const std::vector<GT_temporary_item_s>& GT_ask_temporary_items();
void GT_clear_temporary();
