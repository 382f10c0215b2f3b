// How features refer to one another: what their parameters refer to, their related objects,
// dependents and hidden features, the link test, the outputs of copies and the delay of an
// interface's copy. Parent replacement lives with the features' parents (features.cpp).
#include <kora/copy_body.h>
#include <kora/duc.h>
#include <kora/error.h>
#include <kora/extract_features.h>
#include <kora/feature_groups.h>
#include <kora/feature_parms.h>
#include <kora/feature_references.h>
#include <kora/feature_sets.h>
#include <kora/features.h>
#include <kora/om.h>
#include <kora/reference_entities.h>
#include <kora/selection_intent.h>
#include <kora/sketches.h>
#include <kora/sm.h>
#include <kora/tag.h>
#include <kora/thd_symbolic.h>

#include <algorithm>

namespace Kora {
// Gathers the tags a feature refers to from its selection, its extract section and source, its
// children and its parameter object, and leaves changes of links to the parent and delay
// functions. HeldBy turns a collector or section into the objects in it, and AddOnce builds result
// lists without null or repeated tags, in the order of first sight. Queries test the tag's kind
// first and give an empty, null or false answer when it does not fit, while creating a point
// feature or breaking sketch references raises an error.
OM::ClassIdentifier ABC_point_parmsClassId = 0;
OM::AttributeId ABC_point_parms::pointAttId;
}  // namespace Kora

namespace {

// The registration below states an attribute_count of 1, which has to match the number of rows
// here.
const Kora::OM::AttributeDescriptor kPointParmsAttributes[] = {
    {&Kora::ABC_point_parmsClassId, &Kora::ABC_point_parms::pointAttId, "point", nullptr, nullptr, 1, OM_ATT_TAG,
     OM_ELEMENTS_ONE, 0, 0, Kora::OM::AccessMember<&Kora::ABC_point_parms::point>},
};
Kora::OM::ClassRegistration PointParmsRegistration() {
  Kora::OM::ClassRegistration r;
  r.name = "Kora::ABC_point_parms";
  r.class_id = &Kora::ABC_point_parmsClassId;
  r.class_number = 1001;
  r.attribute_count = 1;
  r.attributes = kPointParmsAttributes;
  r.superclass = "Kora::FREC_parms";
  r.schema_module = "Kora::FREC";
  r.create = Kora::OM::Object::CustomConstructObjectFunction<Kora::ABC_point_parms>;
  r.size = Kora::OM::Object::SizeOfObjectFunction<Kora::ABC_point_parms>;
  return r;
}
Kora::OM::ClassRegistrant g_point_parms(PointParmsRegistration());

void AddOnce(std::vector<tag_t>& to, tag_t tag) {
  if (tag != NULL_TAG && std::find(to.begin(), to.end(), tag) == to.end()) to.push_back(tag);
}

// What a collector, sorted collector or section holds.
std::vector<tag_t> HeldBy(tag_t input) {
  // A plain collector's objects come back as they are, repeats included; a section is flattened
  // through the collector of each use, and an object met in two uses is listed once.
  if (!SC_is_section(input)) return SC_ask_collected_objects(input);
  std::vector<tag_t> held;
  for (tag_t use : SC_ask_section_uses(input)) {
    for (tag_t object : SC_ask_collected_objects(SC_ask_use_collector(use))) AddOnce(held, object);
  }
  return held;
}

}  // namespace

tag_t ABC_create_point_feature(tag_t part, const char* name, tag_t point) {
  const Kora::OM::Object* object = point != NULL_TAG ? TAG_ask_pointer_of_tag(point) : nullptr;
  // The part test keeps a feature from referring to a point of another part. The creation below
  // counts on ERROR_raise not returning.
  if (!POINT_is_point(point) || object == nullptr || OM_ask_owning_part(object) != part) {
    ERROR_raise(__FILE__, __LINE__, EXTRACT_ERR_BAD_SOURCE, "Tag %u is no point of part %u", point, part);
  }
  // The point is stored twice: as the feature's one body and in its parameter object, where
  // ABC_ask_curve reads it.
  const tag_t feature = FREC_create_feature(part, name, {point});
  OM_set_tag(FREC_create_parms_of_class(feature, Kora::ABC_point_parmsClassId), Kora::ABC_point_parms::pointAttId,
             point);
  return feature;
}

tag_t ABC_ask_curve(tag_t feature) {
  const Kora::OM::Object* parms = FREC_is_frec(feature) ? FREC_ask_parms_of_frec(feature) : nullptr;
  // The class test has to come before the cast below, which is unchecked.
  if (parms == nullptr || !parms->IsOfClass(Kora::ABC_point_parmsClassId)) return NULL_TAG;
  return static_cast<const Kora::ABC_point_parms*>(parms)->point;
}

std::vector<tag_t> FREC_parms_ask_referenced_objects(tag_t feature) {
  std::vector<tag_t> out;
  if (!FREC_is_frec(feature)) return out;
  for (tag_t input : SC_ask_selection_of_feature(feature)) {
    for (tag_t object : HeldBy(input)) AddOnce(out, object);
  }
  if (EXTRACT_is_extract_feature(feature)) {
    const tag_t section = EXTRACT_ask_section(feature);
    if (section != NULL_TAG) {
      for (tag_t object : HeldBy(section)) AddOnce(out, object);
    }
    // The source comes last, so one already found through the selection or section keeps its
    // earlier place.
    AddOnce(out, EXTRACT_ask_source(feature));
  }
  return out;
}

std::vector<tag_t> FREC_ask_related_objects(tag_t feature) {
  std::vector<tag_t> out;
  if (!FREC_is_frec(feature)) return out;
  // The collectors and sections themselves are listed here, not the objects they hold as in
  // FREC_parms_ask_referenced_objects.
  for (tag_t input : SC_ask_selection_of_feature(feature)) AddOnce(out, input);
  if (EXTRACT_is_extract_feature(feature)) {
    AddOnce(out, EXTRACT_ask_section(feature));
    AddOnce(out, EXTRACT_ask_output(feature));
  }
  // The symbolic threads made on the feature belong to it, though they depend on it.
  for (tag_t child : PARTNAV_children_features(feature)) {
    if (THD_is_symb_thd_frec(child)) AddOnce(out, child);
  }
  return out;
}

// Walks the children level by level, nearest first. With B depending on A and C on B, option 1
// asked of A gives B, and another option gives B and C.
std::vector<tag_t> MODL_ask_feature_dependents(tag_t feature, int option) {
  std::vector<tag_t> out;
  if (!FREC_is_frec(feature)) return out;
  std::vector<tag_t> frontier = PARTNAV_children_features(feature);
  while (!frontier.empty()) {
    std::vector<tag_t> next;
    for (tag_t child : frontier) {
      // Skipping what is already listed keeps a feature reached by two paths from appearing twice,
      // and also ends the walk should the links form a loop.
      if (child == feature || std::find(out.begin(), out.end(), child) != out.end()) continue;
      out.push_back(child);
      if (option != 1) {
        for (tag_t grandchild : PARTNAV_children_features(child)) next.push_back(grandchild);
      }
    }
    frontier = std::move(next);
  }
  return out;
}

std::vector<tag_t> MODL_REDEF_find_hidden_frecs(tag_t feature, int, int nested) {
  std::vector<tag_t> out;
  if (!FSET_frec_is_a_group(feature)) return out;
  tag_t* members = FSET_ask_group_members(feature);
  for (tag_t* m = members; m != nullptr && *m != NULL_TAG; ++m) {
    // A visible member is passed over whole: hidden members of a visible nested group are not
    // reported, even with nested set.
    if (!FSET_frec_is_a_hidden_member(*m)) continue;
    AddOnce(out, *m);
    if (nested != 0) {
      // A member that is no group ends the recursion at once, as the call returns an empty list
      // for it.
      for (tag_t inner : MODL_REDEF_find_hidden_frecs(*m, 0, nested)) AddOnce(out, inner);
    }
  }
  SM_free(members);
  return out;
}

bool FREC_parms_is_linked(tag_t feature) {
  if (!FREC_is_frec(feature)) return false;
  if (EXTRACT_is_extract_feature(feature)) return EXTRACT_is_linked(feature);
  return FREC_ask_link_facts(feature).parms_linked;
}

void SKETCH_break_references_to_features(tag_t sketch, const std::vector<tag_t>& features, int) {
  if (!FREC_is_frec(sketch) || !FREC_parms_is_of_class(sketch, Kora::SKETCH_PARMSClassId)) {
    ERROR_raise(__FILE__, __LINE__, SKETCH_ERR_NOT_SKETCH, "Tag %u is no sketch feature", sketch);
  }
  // Mapping each feature to NULL_TAG makes FREC_replace_parent drop it from the parents with
  // nothing in its place; objects held by the sketch's collectors stay, since null mappings are
  // skipped there.
  std::map<tag_t, tag_t> drop;
  for (tag_t feature : features) drop[feature] = NULL_TAG;
  FREC_replace_parent(sketch, NULL_TAG, drop);
}

std::vector<std::pair<tag_t, std::vector<tag_t>>> EXTRACT_ask_outputs_and_sources(tag_t feature) {
  std::vector<std::pair<tag_t, std::vector<tag_t>>> out;
  if (!EXTRACT_is_extract_feature(feature)) return out;
  std::vector<tag_t> outputs;
  if (FREC_parms_is_of_class(feature, Kora::COPY_BODY_feature_parmsClassId)) {
    outputs = FREC_ask_bodies(feature);
  } else if (FREC_parms_is_of_class(feature, Kora::ModlCurve::ExtractCurvesParmsClassId)) {
    int count = 0;
    tag_t* curves = nullptr;
    FREC_collect_all_dcurve(feature, &count, &curves);
    // The tags are copied out before the array is freed.
    outputs.assign(curves, curves + count);
    SM_free(curves);
  } else {
    return out;
  }
  const tag_t input = EXTRACT_ask_section(feature);
  std::vector<tag_t> sources = input != NULL_TAG ? HeldBy(input) : std::vector<tag_t>{};
  if (FREC_parms_is_of_class(feature, Kora::COPY_BODY_feature_parmsClassId)) {
    // A body collector's feature and group rules stand for the bodies they collect, a face for the
    // body that holds it: the prototypes the copy copied.
    std::vector<tag_t> bodies = Kora::SI::SCBodyFindCollectedBodiesFromQkeids(EXTRACT_ask_source(feature));
    if (bodies.empty()) bodies = Kora::CopyBody::GetPrototypeBodies(feature);
    if (!bodies.empty()) sources = bodies;
  }
  // Outputs and sources are paired by position. With three outputs and two sources the third
  // output gets an empty source list; surplus sources are left out.
  for (size_t i = 0; i < outputs.size(); ++i) {
    out.push_back({outputs[i], i < sources.size() ? std::vector<tag_t>{sources[i]} : std::vector<tag_t>{}});
  }
  return out;
}

void FREC_delay_product_interface_if_necessary(tag_t feature) {
  if (!FREC_is_frec(feature)) return;
  const tag_t part = OM_ask_owning_part(TAG_ask_pointer_of_tag(feature));
  // Outside a part whose geometry and expressions are both delayed, the feature is left untouched.
  if (!DUC_are_geometry_and_expressions_delayed(true, part)) return;
  DUC_delay_object(feature);
  DUC_set_object_out_of_date(feature, true);
}
