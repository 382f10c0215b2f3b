// The objects containing an object through which it may be published: the faces and body of an
// edge, the body of a face, the sketch of a sketch member, the coordinate system or curve feature
// owning a datum or curve; with expansion the groups owning a body and the feature that made it.
#include <es_solids.h>
#include <groups.h>
#include <kora/bref.h>
#include <kora/feature_duals.h>
#include <kora/feature_groups.h>
#include <kora/feature_owners.h>
#include <kora/feature_parms.h>
#include <kora/features.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_load.h>
#include <kora/rm.h>
#include <kora/sketches.h>
#include <kora/sm.h>
#include <links_info_utils.h>
#include <prod_int.h>
#include <qx_queries.h>

#include <algorithm>
#include <set>
#include <vector>

#include "prodint/prod_int_function_helpers.h"

namespace {

using Kora::ProdInt::Internal::IsLoadedObject;

void Append(std::vector<tag_t>& to, tag_t tag) {
  if (tag != NULL_TAG) to.push_back(tag);
}

// A solid entity the link information reports suppressed or consumed stands in no container.
bool IsSuppressedOrConsumed(tag_t solid) {
  PROD_INT_status_t status = PROD_INT_ACTIVE;
  return Kora::Assy::Linkra::InfoUtils::DetermineIfSuppressedOrConsumed(
      solid, Kora::Assy::Linkra::InfoUtils::CHECK_OBJECT, &status, nullptr);
}

// Every group owning the object, then each of them expanded in turn, depth first, each object
// expanded once (a group reached on two paths is listed twice).
void AppendOwningGroupsOf(tag_t object, std::vector<tag_t>& to, std::set<tag_t>& visited) {
  if (!visited.insert(object).second) return;
  tag_t* groups = nullptr;
  const int count = GROUP_ask_all_owning_groups(object, &groups);
  const std::vector<tag_t> owners(groups, groups + count);
  SM_free(groups);
  to.insert(to.end(), owners.begin(), owners.end());
  for (tag_t owner : owners) AppendOwningGroupsOf(owner, to, visited);
}

void AppendOwningGroups(tag_t object, std::vector<tag_t>& to) {
  std::set<tag_t> visited;
  AppendOwningGroupsOf(object, to, visited);
}

// The visible feature that made the body: the hidden-feature owner of the root feature of the
// body's reference, through the cache when one is given.
tag_t OwningFeatureOfBody(tag_t body, std::map<tag_t, tag_t>* cache) {
  const tag_t bref = BREF_ask_bref_of_eidbody(body);
  if (bref == NULL_TAG) return NULL_TAG;
  if (cache != nullptr) {
    if (auto it = cache->find(bref); it != cache->end()) return it->second;
  }
  const tag_t root = BREF_ask_root_feature(bref);
  const tag_t owner = root == NULL_TAG ? NULL_TAG : FREC_FindHiddenFeatureOwner(root, 1);
  if (cache != nullptr) (*cache)[bref] = owner;
  return owner;
}

void AppendBodyExpansion(tag_t body, std::vector<tag_t>& to, std::map<tag_t, tag_t>* cache) {
  if (body == NULL_TAG) return;
  AppendOwningGroups(body, to);
  Append(to, OwningFeatureOfBody(body, cache));
}

// The feature parameters referring to the object, with their feature.
std::vector<const Kora::FREC_parms*> ParmsReferring(tag_t object) {
  std::vector<const Kora::FREC_parms*> parms;
  const Kora::OM::Object* pointer = TAG_ask_pointer_of_tag(object);
  if (pointer == nullptr) return parms;
  for (const Kora::OM::Object* referrer : OM_ask_referencing_objects(pointer)) {
    if (referrer->IsOfClass(Kora::FREC_parmsClassId)) parms.push_back(static_cast<const Kora::FREC_parms*>(referrer));
  }
  return parms;
}

// The sketch holding the object among its curves (the sketch its feature makes, else the feature;
// an old sketch); 0 when none.
tag_t SketchOfMember(tag_t object) {
  for (const Kora::FREC_parms* parms : ParmsReferring(object)) {
    if (!parms->IsOfClass(Kora::SKETCH_PARMSClassId)) continue;
    const std::vector<tag_t> curves = static_cast<const Kora::SKETCH_PARMS*>(parms)->AskCurves();
    if (std::find(curves.begin(), curves.end(), object) == curves.end()) continue;
    const tag_t sketch = SKETCH_ask_sketch_of_feature(parms->feature);
    return sketch != NULL_TAG ? sketch : parms->feature;
  }
  // An old sketch's curves are held by its feature's record.
  const Kora::OM::Object* pointer = TAG_ask_pointer_of_tag(object);
  if (pointer == nullptr) return NULL_TAG;
  for (const Kora::OM::Object* referrer : OM_ask_referencing_objects(pointer)) {
    if (const tag_t feature = TAG_ask_tag_of_pointer(referrer); FREC_is_frec(feature) && SKET_is_old_sketch(feature))
      return SKETCH_ask_sketch_of_feature(feature);
  }
  return NULL_TAG;
}

// The features that may own the object: those whose parameters refer to it (a coordinate-system
// feature its components) and those whose record refers to it (a curve feature its curves).
std::vector<tag_t> FeaturesReferring(tag_t object) {
  std::vector<tag_t> features;
  const auto add = [&features](tag_t feature) {
    if (feature != NULL_TAG && std::find(features.begin(), features.end(), feature) == features.end())
      features.push_back(feature);
  };
  for (const Kora::FREC_parms* parms : ParmsReferring(object)) add(parms->feature);
  for (const Kora::OM::Object* referrer : OM_ask_referencing_objects(TAG_ask_pointer_of_tag(object))) {
    if (const tag_t tag = TAG_ask_tag_of_pointer(referrer); FREC_is_frec(tag)) add(tag);
  }
  return features;
}

// The coordinate system of the coordinate-system feature owning the object, else the curve feature
// owning it; 0 when none or when that is the object itself.
tag_t OwnerOfDatumOrCurve(tag_t object) {
  const std::vector<tag_t> features = FeaturesReferring(object);
  for (const tag_t feature : features) {
    if (!DATUM_CSYS_is_csys_frec(feature)) continue;
    tag_t components[7] = {};
    DATUM_CSYS__ask_feature_components(feature, components);
    if (std::find(components, components + 7, object) != components + 7)
      return components[0] == object ? NULL_TAG : components[0];
  }
  for (const tag_t feature : features) {
    if (!FREC_is_curve_frec(feature)) continue;
    int count = 0;
    tag_t* curves = nullptr;
    FREC_collect_all_dcurve(feature, &count, &curves);
    const bool owned = std::find(curves, curves + count, object) != curves + count;
    SM_free(curves);
    if (owned) return feature == object ? NULL_TAG : feature;
  }
  return NULL_TAG;
}

std::vector<tag_t> ContainersOf(tag_t object, bool expand, std::map<tag_t, tag_t>* cache) {
  std::vector<tag_t> containers;
  if (!IsLoadedObject(object) || !RM_is_entity(object)) return containers;
  int type = 0;
  int subtype = 0;
  RM_ask_entity_type_and_subtype(object, &type, &subtype);
  if (type == ES_SOLID_ENTITY_TYPE) {
    if (IsSuppressedOrConsumed(object)) return containers;
    tag_t body = NULL_TAG;
    if (subtype == ES_SOLID_SUBTYPE_EDGE) {
      int count = 0;
      tag_t* faces = nullptr;
      QX_edge_ask_faces_sm(object, &count, &faces);
      for (int i = 0; i < count; ++i) Append(containers, faces[i]);
      SM_free(faces);
      QX_edge_ask_body_sm(object, &body);
      Append(containers, body);
    } else if (subtype == ES_SOLID_SUBTYPE_FACE) {
      QX_face_ask_body_sm(object, &body);
      Append(containers, body);
    } else if (subtype == ES_SOLID_SUBTYPE_BODY) {
      body = object;
    } else {
      return containers;
    }
    if (expand) AppendBodyExpansion(body, containers, cache);
    return containers;
  }
  if (const tag_t sketch = SketchOfMember(object); sketch != NULL_TAG) {
    containers.push_back(sketch);
  } else if (const tag_t part = PART_ask_part_of_object(object); part != NULL_TAG && !PART_partially_loaded(part)) {
    Append(containers, OwnerOfDatumOrCurve(object));
  }
  // A group is contained as other objects are, and with expansion by every group owning it.
  if (type == GROUP_ENTITY_TYPE && expand) AppendOwningGroups(object, containers);
  return containers;
}

int HandOut(const std::vector<tag_t>& containers, tag_t** array) {
  if (array == nullptr) return static_cast<int>(containers.size());
  *array = nullptr;
  if (containers.empty()) return 0;
  *array = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * containers.size()));
  std::copy(containers.begin(), containers.end(), *array);
  return static_cast<int>(containers.size());
}

}  // namespace

int PROD_INT_ask_containers_of_object(tag_t object, tag_t** array, bool expand, std::map<tag_t, tag_t>* owner_cache) {
  return HandOut(ContainersOf(object, expand, owner_cache), array);
}

int PROD_INT_ask_direct_containers_of_object(tag_t object, tag_t** array) {
  return HandOut(ContainersOf(object, false, nullptr), array);
}
