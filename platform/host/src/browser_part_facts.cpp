// Facts of parts and objects that the relations browser asks: piece parts, the reference set a part
// takes its contents from, whether feature-modelling data is loaded, and the parent features of an
// object.
#include <kora/assy.h>
#include <kora/features.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_load.h>
#include <kora/refset.h>
#include <kora/refset_names.h>
#include <kora/rm.h>
#include <kora/tag.h>

#include <algorithm>
#include <vector>

namespace {

bool IsLoadedPart(tag_t part) { return part != NULL_TAG && TAG_ask_tag_loaded(part) && PART_is_part(part); }

}  // namespace

bool ASSY_is_piece_part(tag_t part) { return IsLoadedPart(part) && ASSY_ask_components_of_part(part).empty(); }

// The source is the part's model reference set; the reference-set library keeps that rule.
tag_t ES_ref_set_ask_source(tag_t part) { return IsLoadedPart(part) ? REFSET_ask_model(part) : NULL_TAG; }

bool PART_is_cmod_data_loaded(tag_t part) { return IsLoadedPart(part) && PART_is_part_fully_loaded(part); }

void MODL_ask_parent_frec(tag_t object, tag_t parents[2]) {
  parents[0] = NULL_TAG;
  parents[1] = NULL_TAG;
  if (object == NULL_TAG || !TAG_ask_tag_loaded(object) || FREC_is_frec(object)) return;
  Kora::OM::Object* o = TAG_ask_pointer_of_tag(object);
  // A face or edge is made by whatever made its body.
  if (o->IsOfClass(Kora::RM_entityClassId)) {
    const tag_t body = static_cast<const Kora::RM_entity*>(o)->ask_body_of_element();
    if (body != NULL_TAG) {
      object = body;
      o = TAG_ask_pointer_of_tag(body);
    }
  }
  const tag_t part = OM_ask_owning_part(o);
  if (part == NULL_TAG) return;
  std::vector<tag_t> makers;
  for (Kora::OM::Object* f : OM_ask_objects_of_class(Kora::FREC_featureClassId, true)) {
    if (OM_ask_owning_part(f) != part) continue;
    const tag_t feature = OM_ask_object_tag(f);
    if (FREC_ask_body_eid(feature) == object) makers.push_back(feature);
  }
  if (makers.empty()) return;
  std::sort(makers.begin(), makers.end());  // tags are handed out in creation order
  parents[0] = makers.front();
  if (makers.size() > 1) parents[1] = makers.back();
}
