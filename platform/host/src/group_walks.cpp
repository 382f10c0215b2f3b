// The walk over a part occurrence's members, and the members of sketches.
#include <kora/assy.h>
#include <kora/error.h>
#include <kora/es_surface_host.h>
#include <kora/feature_duals.h>
#include <kora/group_walks.h>
#include <kora/occ.h>
#include <kora/part.h>
#include <kora/rm.h>
#include <kora/rm_records.h>
#include <kora/sketches.h>
#include <kora/sm.h>

#include <algorithm>

namespace {

void Call(GROUP_walk_fn_t fn, tag_t tag) {
  tag_t own = tag;  // the walk's own variable: what the function does to it stays here
  fn(&own);
}

void WalkPartOcc(tag_t part_occ, GROUP_walk_fn_t fn) {
  Call(fn, part_occ);
  for (tag_t occurrence : OCC_cycle_ents_in_part_occ(part_occ, -1)) Call(fn, occurrence);
  for (tag_t child : OCC_ask_children_of_part_occ(part_occ)) WalkPartOcc(child, fn);
}

}  // namespace

bool ES_is_sketch(tag_t tag) {
  if (tag == NULL_TAG || TAG_ask_pointer_of_tag(tag) == nullptr) return false;
  int type = 0, subtype = 0;
  RM_ask_type_subtype_of_object(tag, &type, &subtype);
  return type == MODL_SKETCH_ENTITY_TYPE;
}

std::vector<tag_t> ES_read_all_sketch_members(tag_t sketch) {
  // The curves are listed by the parameters of the feature that makes the sketch.
  const tag_t feature = ES_is_sketch(sketch) ? SKETCH_ask_feature_of_sketch(ES__find_prototype_of_occ(sketch)) : NULL_TAG;
  const auto* parms =
      feature == NULL_TAG ? nullptr : dynamic_cast<const Kora::SKETCH_PARMS*>(FREC_ask_parms_of_frec(feature));
  return parms != nullptr ? parms->AskCurves() : std::vector<tag_t>{};
}

tag_t SKET_ask_sketch_of_member(tag_t member) {
  if (member == NULL_TAG || TAG_ask_pointer_of_tag(member) == nullptr) return NULL_TAG;
  const tag_t part = PART_ask_part_of_object(member);
  for (tag_t s = RM_cycle_entities_by_type(part, MODL_SKETCH_ENTITY_TYPE); s != NULL_TAG;
       s = RM_next_entity_of_type(s)) {
    const std::vector<tag_t> curves = ES_read_all_sketch_members(s);
    if (std::find(curves.begin(), curves.end(), member) != curves.end()) return s;
  }
  return NULL_TAG;
}

namespace {
void ToSmArray(const std::vector<tag_t>& tags, int* count, tag_t** array) {
  *count = 0;
  *array = nullptr;
  if (tags.empty()) return;
  *array = static_cast<tag_t*>(SM_alloc(tags.size() * sizeof(tag_t)));
  std::copy(tags.begin(), tags.end(), *array);
  *count = static_cast<int>(tags.size());
}
}  // namespace

void SKET_ask_all_members(tag_t sketch, int* count, tag_t** members) {
  ToSmArray(ES_read_all_sketch_members(sketch), count, members);
}

void SKET_ask_exps_of_sketch(tag_t sketch, int* count, tag_t** expressions) {
  const tag_t feature = ES_is_sketch(sketch) ? SKETCH_ask_feature_of_sketch(ES__find_prototype_of_occ(sketch)) : NULL_TAG;
  ToSmArray(feature == NULL_TAG ? std::vector<tag_t>{} : FREC_ask_parms(feature), count, expressions);
}

void es6360(const tag_t* part_occ, GROUP_walk_fn_t fn) {
  if (!OCC_is_part_occurrence(*part_occ)) {
    ERROR_raise(__FILE__, __LINE__, ASSY_ERR_NOT_OCCURRENCE, "Tag %u is not a part occurrence", *part_occ);
  }
  WalkPartOcc(*part_occ, fn);
}
