// Host display data: the bulletin-board processing count, the attribute displays of entities (as
// their records), grid counts the associativity kept, and the facetted-face and ULP questions of
// the modelling and mathematics libraries.
#include <kora/asso_grid.h>
#include <kora/attr_display.h>
#include <kora/error.h>
#include <kora/math_ulp.h>
#include <kora/modl_facets.h>
#include <kora/occ.h>
#include <kora/occ_shadow.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/rm.h>
#include <kora/rm_records.h>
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
const int kViewKey = ES_ATT_DISPLAY_VIEW_KEY;
const int kLocationKey = ES_ATT_DISPLAY_LOCATION_KEY;
const int kNoCompanion = 0;
const int kFirst = 1;
const int kOne = 1;

bool CanHaveDisplay(tag_t object) {
  return object != NULL_TAG && TAG_ask_pointer_of_tag(object) != nullptr && RM_is_entity(object) &&
         !OCC_is_occurrence(object);
}
bool HasDisplay(tag_t object) { return CanHaveDisplay(object) && rm503(&object, &kViewKey) > 0; }
}  // namespace

bool ES_add_attribute_display(tag_t object, tag_t view) {
  ++g_at020_calls;
  g_at020_last = object;
  if (!CanHaveDisplay(object) || HasDisplay(object)) return false;
  const double origin[3] = {0.0, 0.0, 0.0};
  rm204(&object, &kViewKey, &kNoCompanion, &kOne, &view);
  rm203(&object, &kLocationKey, &kOne, origin);
  return true;
}
void ES_edit_att_display_location(tag_t object, const double location[3]) {
  if (HasDisplay(object)) rm413(&object, &kLocationKey, &kFirst, &kOne, location);
}
void ES_edit_att_display_view(tag_t object, tag_t view) {
  if (HasDisplay(object)) rm414(&object, &kViewKey, &kNoCompanion, &kFirst, &kOne, &view);
}
bool ES_ask_att_display(tag_t object, tag_t* view, double location[3]) {
  if (!HasDisplay(object)) return false;
  if (view != nullptr) rm404(&object, &kViewKey, &kFirst, &kOne, view);
  if (location != nullptr) rm403(&object, &kLocationKey, &kFirst, &kOne, location);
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
