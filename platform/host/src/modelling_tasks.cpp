// The modelling tasks of the session (the sketch being edited), the active feature group of each
// part, and the coordinate-system features found from their coordinate systems.
#include <kora/error.h>
#include <kora/feature_groups.h>
#include <kora/feature_parms.h>
#include <kora/features.h>
#include <kora/modelling_tasks.h>
#include <kora/part.h>
#include <kora/sketches.h>

#include <map>

namespace {
tag_t g_active_sketch = NULL_TAG;
std::map<tag_t, tag_t> g_active_groups;

bool IsLive(tag_t tag) { return tag != NULL_TAG && TAG_ask_pointer_of_tag(tag) != nullptr; }
}  // namespace

bool Kora::Sketch::IsSketchActive() { return IsLive(g_active_sketch); }

void SKETCH_set_active_sketch(tag_t sketch) { g_active_sketch = sketch; }
tag_t SKETCH_ask_active_sketch() { return IsLive(g_active_sketch) ? g_active_sketch : NULL_TAG; }

void FSET_set_active_feature_group(tag_t part, tag_t group) {
  if (group != NULL_TAG && (!FSET_is_feature_group(group) || PART_ask_part_of_object(group) != part)) {
    ERROR_raise(__FILE__, __LINE__, FREC_ERR_NOT_FEATURE, "Tag %u is no feature group of part %u", group, part);
  }
  if (group == NULL_TAG) {
    g_active_groups.erase(part);
  } else {
    g_active_groups[part] = group;
  }
}

tag_t FSET_ask_active_feature_group(tag_t part) {
  auto it = g_active_groups.find(part);
  return it != g_active_groups.end() && IsLive(it->second) ? it->second : NULL_TAG;
}

tag_t DATUM_CSYS_ask_csys_tag_of_datum_csys(tag_t feature) {
  tag_t components[7];
  DATUM_CSYS__ask_feature_components(feature, components);
  return components[0];
}

tag_t DATUM_CSYS_ask_feature_of_component(tag_t csys) {
  if (csys == NULL_TAG || TAG_ask_pointer_of_tag(csys) == nullptr) return NULL_TAG;
  const tag_t feature = MODL_ask_feature_of_rm_entity(csys);
  return feature != NULL_TAG && DATUM_CSYS_ask_csys_tag_of_datum_csys(feature) == csys ? feature : NULL_TAG;
}
