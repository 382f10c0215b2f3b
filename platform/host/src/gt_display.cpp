// Temporary display items (polylines, markers, arrow heads) kept until the display is cleared.
#include <kora/gt_display.h>

#include <cmath>

namespace {

std::vector<GT_temporary_item_s>& Items() {
  static std::vector<GT_temporary_item_s> items;
  return items;
}

}  // namespace

void gt503_polyline(const int* n_points, const double* points, const int* colour) {
  if (*n_points < 2 || *colour < 0 || points == nullptr) return;
  GT_temporary_item_s item;
  item.kind = GT_ITEM_POLYLINE;
  item.colour = *colour;
  item.points.assign(points, points + 3 * *n_points);
  Items().push_back(std::move(item));
}

void GT_display_marker(const double point[3], int marker, int colour) {
  GT_temporary_item_s item;
  item.kind = GT_ITEM_MARKER;
  item.colour = colour;
  item.marker = marker;
  item.points.assign(point, point + 3);
  Items().push_back(std::move(item));
}

void GT_display_arrow(const double point[3], const double direction[3], int colour) {
  const double length =
      std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]);
  if (!(length > 0.0)) return;
  GT_temporary_item_s item;
  item.kind = GT_ITEM_ARROW;
  item.colour = colour;
  item.points.assign(point, point + 3);
  for (int k = 0; k < 3; ++k) item.points.push_back(direction[k] / length);
  Items().push_back(std::move(item));
}

const std::vector<GT_temporary_item_s>& GT_ask_temporary_items() { return Items(); }

void GT_clear_temporary() { Items().clear(); }
