// Host records of display data kept outside the record manager: the bulletin-board processing
// count, attribute displays asked for, grid counts the associativity kept, render links, and the
// facetted-face and ULP questions of the modelling and mathematics libraries.
#include <kora/asso_grid.h>
#include <kora/attr_display.h>
#include <kora/error.h>
#include <kora/math_ulp.h>
#include <kora/modl_facets.h>
#include <kora/occ_shadow.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/render_links.h>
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

struct RenderLinks {
  std::map<tag_t, std::vector<std::pair<tag_t, int>>> textures;
  std::map<tag_t, std::vector<std::pair<tag_t, int>>> materials;
  std::set<tag_t> physical_parts;
};
RenderLinks& Links() {
  static RenderLinks links;
  return links;
}

void CheckLive(tag_t tag, const char* what) {
  if (tag == NULL_TAG || TAG_ask_pointer_of_tag(tag) == nullptr) {
    ERROR_raise(__FILE__, __LINE__, OM_ERR_BAD_ARGUMENT, "The %s %u is no live object", what, tag);
  }
}

void Link(std::map<tag_t, std::vector<std::pair<tag_t, int>>>& links, tag_t object, tag_t linked, int render_type,
          int physical_type) {
  CheckLive(object, "object");
  CheckLive(linked, "texture or material");
  const tag_t real = OCC_ask_real_occurrence(object);
  auto& list = links[real];
  const std::pair<tag_t, int> entry{linked, render_type};
  if (std::find(list.begin(), list.end(), entry) == list.end()) list.push_back(entry);
  if (render_type == physical_type) Links().physical_parts.insert(PART_ask_part_of_object(real));
}

void Read(std::map<tag_t, std::vector<std::pair<tag_t, int>>>& links, tag_t object, int* count, tag_t** out) {
  *count = 0;
  *out = nullptr;
  auto it = links.find(OCC_ask_real_occurrence(object));
  if (it == links.end()) return;
  std::vector<tag_t> tags;
  for (const auto& [tag, type] : it->second) {
    (void)type;
    if (TAG_ask_pointer_of_tag(tag) != nullptr) tags.push_back(tag);
  }
  if (tags.empty()) return;
  *count = static_cast<int>(tags.size());
  *out = static_cast<tag_t*>(SM_alloc(tags.size() * sizeof(tag_t)));
  std::memcpy(*out, tags.data(), tags.size() * sizeof(tag_t));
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

void ES_link_texture(tag_t object, tag_t texture, int render_type) {
  Link(Links().textures, object, texture, render_type, RENDER_TYPE_PHYSICAL);
}
void ES_link_material(tag_t object, tag_t material, int render_type) {
  // Materials of the physically based renderer are of type 6.
  Link(Links().materials, object, material, render_type, 6);
}
void ES_read_object_texture_of_all_render_types(tag_t object, int* count, tag_t** textures) {
  Read(Links().textures, object, count, textures);
}
void ES_read_object_material_of_all_render_types(tag_t object, int* count, tag_t** materials) {
  Read(Links().materials, object, count, materials);
}
bool RENDER_part_has_physical_data(tag_t part) { return Links().physical_parts.count(part) > 0; }
void RENDER__reset_links() { Links() = RenderLinks{}; }

namespace Kora::ModlUtils {
bool IsFaceFacetted(int /*face*/) { return false; }
}  // namespace Kora::ModlUtils

namespace Kora::Math {
double GetULPTolerance(double a, double b) {
  const double magnitude = std::max({std::fabs(a), std::fabs(b), DBL_MIN});
  return 4.0 * (std::nextafter(magnitude, INFINITY) - magnitude);
}
}  // namespace Kora::Math
