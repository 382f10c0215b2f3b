// Host records of display data kept outside the record manager: the bulletin-board processing
// count, attribute displays asked for, grid counts the associativity kept, and the
// facetted-face and ULP questions of the modelling and mathematics libraries.
#include <kora/asso_grid.h>
#include <kora/attr_display.h>
#include <kora/error.h>
#include <kora/math_ulp.h>
#include <kora/modl_facets.h>
#include <kora/occ_shadow.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/sm.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace {

int g_at020_calls = 0;
tag_t g_at020_last = NULL_TAG;

std::map<tag_t, std::array<int, 2>>& OldGridCounts() {
  static std::map<tag_t, std::array<int, 2>> counts;
  return counts;
}

}  // namespace

namespace {
struct AttributeDisplay {
  tag_t view = NULL_TAG;
  double location[3] = {0.0, 0.0, 0.0};
};
std::map<tag_t, AttributeDisplay>& AttributeDisplays() {
  static std::map<tag_t, AttributeDisplay> displays;
  return displays;
}
}  // namespace

bool ES_add_attribute_display(tag_t object, tag_t view) {
  ++g_at020_calls;
  g_at020_last = object;
  auto [it, made] = AttributeDisplays().try_emplace(object);
  if (made) it->second.view = view;
  return made;
}
void ES_edit_att_display_location(tag_t object, const double location[3]) {
  auto it = AttributeDisplays().find(object);
  if (it != AttributeDisplays().end()) std::copy(location, location + 3, it->second.location);
}
void ES_edit_att_display_view(tag_t object, tag_t view) {
  auto it = AttributeDisplays().find(object);
  if (it != AttributeDisplays().end()) it->second.view = view;
}
bool ES_ask_att_display(tag_t object, tag_t* view, double location[3]) {
  auto it = AttributeDisplays().find(object);
  if (it == AttributeDisplays().end()) return false;
  if (view != nullptr) *view = it->second.view;
  if (location != nullptr) std::copy(it->second.location, it->second.location + 3, location);
  return true;
}
bool ES_read_att_display_location(tag_t object, double location[3]) {
  return ES_ask_att_display(object, nullptr, location);
}
int AT020__ask_call_count() { return g_at020_calls; }
tag_t AT020__ask_last_object() { return g_at020_last; }
void AT020__reset() {
  g_at020_calls = 0;
  g_at020_last = NULL_TAG;
  AttributeDisplays().clear();
}

bool ASSO_ask_old_grid_counts(tag_t face, int counts[2]) {
  counts[0] = counts[1] = 0;
  auto it = OldGridCounts().find(face);
  if (it == OldGridCounts().end()) return false;
  counts[0] = it->second[0];
  counts[1] = it->second[1];
  return true;
}

void ASSO_keep_old_grid_counts(tag_t face, const int counts[2]) { OldGridCounts()[face] = {counts[0], counts[1]}; }
void ASSO__reset_old_grid_counts() { OldGridCounts().clear(); }

namespace Kora::ModlUtils {
bool IsFaceFacetted(int /*face*/) { return false; }
}  // namespace Kora::ModlUtils

namespace Kora::Math {
double GetULPTolerance(double a, double b) {
  const double magnitude = std::max({std::fabs(a), std::fabs(b), DBL_MIN});
  return 4.0 * (std::nextafter(magnitude, INFINITY) - magnitude);
}
}  // namespace Kora::Math
