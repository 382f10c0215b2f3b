// The records of body-copy features: prototype-to-promotion maps with the promoted bodies' body
// references, and the face and edge reference maps, each record owned by its feature.
#include <kora/bref.h>
#include <kora/cm_modelling.h>
#include <kora/copy_body.h>
#include <kora/error.h>
#include <kora/extract_features.h>
#include <kora/feature_parms.h>
#include <kora/features.h>
#include <kora/groups.h>
#include <kora/om.h>
#include <kora/rm.h>
#include <kora/selection_intent.h>
#include <kora/sketches.h>
#include <kora/sm.h>

#include <algorithm>

namespace Kora {

OM::ClassIdentifier COPYBODYFeatureProtoBodyToPromoBodiesMapClassId = 0;
OM::ClassIdentifier COPYBODYFeatureRefPairClassId = 0;

namespace {

constexpr int kSolidType = 70;
constexpr int kBodySubtype = 0;
constexpr int kGroupType = 15;
constexpr int kFaceKind = 0;
constexpr int kEdgeKind = 1;

// One element of the face or edge reference map.
class RefPair : public OM::TaggedObject {
 public:
  RefPair(OM::ClassIdentifier class_id, void* argument) : OM::TaggedObject(class_id, argument) {}
  tag_t feature = NULL_TAG;
  int32_t kind = kFaceKind;
  tag_t prototype = NULL_TAG;
  tag_t promoted = NULL_TAG;
  static inline OM::AttributeId featureAttId, kindAttId, prototypeAttId, promotedAttId;
};

using Map = COPYBODYFeatureProtoBodyToPromoBodiesMap;

const OM::AttributeDescriptor kMapAttributes[] = {
    {&COPYBODYFeatureProtoBodyToPromoBodiesMapClassId, &Map::featureAttId, "feature", nullptr, nullptr, 1, OM_ATT_TAG,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&Map::feature>},
    {&COPYBODYFeatureProtoBodyToPromoBodiesMapClassId, &Map::prototype_bodyAttId, "prototype_body", nullptr, nullptr, 2,
     OM_ATT_TAG, OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&Map::prototype_body>},
    {&COPYBODYFeatureProtoBodyToPromoBodiesMapClassId, &Map::promoted_brefsAttId, "promoted_brefs", nullptr, nullptr, 3,
     OM_ATT_TAG, OM_ELEMENTS_VARIABLE, 0, 0, OM::AccessMember<&Map::promoted_brefs>},
};
OM::ClassRegistrant g_map(OM::SchemaClassRegistration(
    "Kora::COPY_BODY", "Kora::COPYBODYFeatureProtoBodyToPromoBodiesMap",
    &COPYBODYFeatureProtoBodyToPromoBodiesMapClassId, "Kora::OM::TaggedObject", 0, 3, kMapAttributes,
    OM::Object::CustomConstructObjectFunction<Map>, OM::Object::SizeOfObjectFunction<Map>));

const OM::AttributeDescriptor kPairAttributes[] = {
    {&COPYBODYFeatureRefPairClassId, &RefPair::featureAttId, "feature", nullptr, nullptr, 1, OM_ATT_TAG,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&RefPair::feature>},
    {&COPYBODYFeatureRefPairClassId, &RefPair::kindAttId, "kind", nullptr, nullptr, 2, OM_ATT_INT, OM_ELEMENTS_ONE, 0,
     0, OM::AccessMember<&RefPair::kind>},
    {&COPYBODYFeatureRefPairClassId, &RefPair::prototypeAttId, "prototype", nullptr, nullptr, 3, OM_ATT_TAG,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&RefPair::prototype>},
    {&COPYBODYFeatureRefPairClassId, &RefPair::promotedAttId, "promoted", nullptr, nullptr, 4, OM_ATT_TAG,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&RefPair::promoted>},
};
OM::ClassRegistrant g_pair(OM::SchemaClassRegistration(
    "Kora::COPY_BODY", "Kora::COPYBODYFeatureRefPair", &COPYBODYFeatureRefPairClassId, "Kora::OM::TaggedObject", 0, 4,
    kPairAttributes, OM::Object::CustomConstructObjectFunction<RefPair>, OM::Object::SizeOfObjectFunction<RefPair>));

bool IsBodyCopy(tag_t feature) {
  if (feature == NULL_TAG || !FREC_is_frec(feature)) return false;
  const OM::Object* parms = FREC_ask_parms_of_frec(feature);
  return parms != nullptr && parms->IsOfClass(COPY_BODY_feature_parmsClassId);
}

void NeedBodyCopy(tag_t feature) {
  if (!IsBodyCopy(feature)) {
    ERROR_raise(__FILE__, __LINE__, COPY_BODY_ERR_NOT_BODY_COPY, "Tag %u is no body-copy feature", feature);
  }
}

bool Live(tag_t tag) { return tag != NULL_TAG && TAG_ask_pointer_of_tag(tag) != nullptr; }

// The records of a class the feature owns, in the order made (tag order).
template <class T>
std::vector<T*> RecordsOf(tag_t feature, OM::ClassIdentifier class_id) {
  std::vector<T*> out;
  if (!IsBodyCopy(feature)) return out;
  for (OM::Object* o : OM_ask_referencing_objects(TAG_ask_pointer_of_tag(feature))) {
    if (o->IsOfClass(class_id) && static_cast<T*>(o)->feature == feature) out.push_back(static_cast<T*>(o));
  }
  std::sort(out.begin(), out.end(), [](const T* a, const T* b) { return a->askTag() < b->askTag(); });
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

template <class T>
T* NewRecord(tag_t feature, OM::ClassIdentifier class_id) {
  auto* record = static_cast<T*>(OM_create_object(class_id));
  OM::Object* owner = TAG_ask_pointer_of_tag(feature);
  OM_set_owning_part(record, OM_ask_owning_part(owner));
  OM_set_object_owner(record, owner);
  OM_set_tag(record, T::featureAttId, feature);
  return record;
}

void RecordPair(tag_t feature, int kind, tag_t prototype, tag_t promoted) {
  NeedBodyCopy(feature);
  auto* pair = NewRecord<RefPair>(feature, COPYBODYFeatureRefPairClassId);
  OM_set_int(pair, RefPair::kindAttId, kind);
  OM_set_tag(pair, RefPair::prototypeAttId, prototype);
  OM_set_tag(pair, RefPair::promotedAttId, promoted);
}

std::vector<COPY_BODY_ref_pair_s> PairsOf(tag_t feature, int kind) {
  std::vector<COPY_BODY_ref_pair_s> out;
  for (RefPair* pair : RecordsOf<RefPair>(feature, COPYBODYFeatureRefPairClassId)) {
    if (pair->kind != kind) continue;
    out.push_back(
        {Live(pair->prototype) ? pair->prototype : NULL_TAG, Live(pair->promoted) ? pair->promoted : NULL_TAG});
  }
  return out;
}

bool IsSolidBody(tag_t tag) {
  if (!RM_is_entity(tag)) return false;
  int type = 0, subtype = 0;
  RM_ask_entity_type_and_subtype(tag, &type, &subtype);
  return type == kSolidType && subtype == kBodySubtype;
}

void AppendBodiesOf(tag_t object, std::vector<tag_t>& bodies) {
  auto add = [&bodies](tag_t body) {
    if (IsSolidBody(body) && std::find(bodies.begin(), bodies.end(), body) == bodies.end()) bodies.push_back(body);
  };
  if (IsSolidBody(object)) {
    add(object);
  } else if (FREC_is_frec(object)) {
    for (tag_t body : FREC_ask_bodies(object)) add(body);
  } else if (RM_is_entity(object)) {
    int type = 0, subtype = 0;
    RM_ask_entity_type_and_subtype(object, &type, &subtype);
    if (type == kGroupType) {
      for (tag_t member : GROUP_ask_members(object)) add(member);
    }
  }
}

}  // namespace

std::vector<tag_t> COPYBODYFeatureProtoBodyToPromoBodiesMap::GetPromotedBodyRefs() const {
  std::vector<tag_t> out;
  for (int i = 0; i < promoted_brefs.Length(); ++i) {
    if (promoted_brefs.Get(i) != NULL_TAG) out.push_back(promoted_brefs.Get(i));
  }
  return out;
}

}  // namespace Kora

using Kora::COPYBODYFeatureProtoBodyToPromoBodiesMap;

void COPY_BODY_record_promotion(tag_t feature, tag_t prototype_body, tag_t promoted_body) {
  Kora::NeedBodyCopy(feature);
  const tag_t bref = BREF_create_bref(feature, NULL_TAG, BREF_ask_kernel_tag_of_solid(promoted_body));
  COPYBODYFeatureProtoBodyToPromoBodiesMap* map = nullptr;
  for (COPYBODYFeatureProtoBodyToPromoBodiesMap* m : COPY_BODY_parms_ask_proto_promo_maps(feature)) {
    if (m->prototype_body == prototype_body) map = m;
  }
  if (map == nullptr) {
    map = Kora::NewRecord<COPYBODYFeatureProtoBodyToPromoBodiesMap>(
        feature, Kora::COPYBODYFeatureProtoBodyToPromoBodiesMapClassId);
    OM_set_tag(map, COPYBODYFeatureProtoBodyToPromoBodiesMap::prototype_bodyAttId, prototype_body);
  }
  OM_set_tags(map, COPYBODYFeatureProtoBodyToPromoBodiesMap::promoted_brefsAttId, map->promoted_brefs.Length(), 1,
              &bref);
}

void COPY_BODY_record_face_copy(tag_t feature, tag_t prototype_face, tag_t promoted_face) {
  Kora::RecordPair(feature, Kora::kFaceKind, prototype_face, promoted_face);
}

void COPY_BODY_record_edge_copy(tag_t feature, tag_t prototype_edge, tag_t promoted_edge) {
  Kora::RecordPair(feature, Kora::kEdgeKind, prototype_edge, promoted_edge);
}

std::vector<COPYBODYFeatureProtoBodyToPromoBodiesMap*> COPY_BODY_parms_ask_proto_promo_maps(tag_t feature) {
  return Kora::RecordsOf<COPYBODYFeatureProtoBodyToPromoBodiesMap>(
      feature, Kora::COPYBODYFeatureProtoBodyToPromoBodiesMapClassId);
}

std::vector<COPY_BODY_ref_pair_s> Kora::CopyBody::fref_map(tag_t feature) {
  return Kora::PairsOf(feature, Kora::kFaceKind);
}

std::vector<COPY_BODY_ref_pair_s> Kora::CopyBody::eref_map(tag_t feature) {
  return Kora::PairsOf(feature, Kora::kEdgeKind);
}

std::vector<tag_t> Kora::CopyBody::GetPrototypeBodies(tag_t feature) {
  std::vector<tag_t> out;
  for (const COPYBODYFeatureProtoBodyToPromoBodiesMap* map : COPY_BODY_parms_ask_proto_promo_maps(feature)) {
    if (Kora::Live(map->prototype_body)) out.push_back(map->prototype_body);
  }
  return out;
}

void COPY_BODY_parms_ask_proto_promo_pairs(tag_t feature, int* count, tag_t** promoted, tag_t** prototypes) {
  std::vector<tag_t> firsts, seconds;
  for (const COPYBODYFeatureProtoBodyToPromoBodiesMap* map : COPY_BODY_parms_ask_proto_promo_maps(feature)) {
    for (tag_t bref : map->GetPromotedBodyRefs()) {
      const tag_t body = BREF_ask_qkeid_of_bref_tol(bref);
      if (body == NULL_TAG) continue;
      firsts.push_back(body);
      seconds.push_back(Kora::Live(map->prototype_body) ? map->prototype_body : NULL_TAG);
    }
  }
  *count = static_cast<int>(firsts.size());
  *promoted = *prototypes = nullptr;
  if (firsts.empty()) return;
  *promoted = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * firsts.size()));
  *prototypes = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * seconds.size()));
  std::copy(firsts.begin(), firsts.end(), *promoted);
  std::copy(seconds.begin(), seconds.end(), *prototypes);
}

std::vector<tag_t> COPY_BODY_parms_ask_body_refs(tag_t feature) {
  std::vector<tag_t> refs;
  if (!Kora::IsBodyCopy(feature)) return refs;
  std::vector<tag_t> bodies;
  for (tag_t object : SC_ask_collected_objects(EXTRACT_ask_section(feature))) Kora::AppendBodiesOf(object, bodies);
  for (tag_t body : bodies) {
    const tag_t bref = BREF_ask_bref_of_eidbody(body);
    if (bref != NULL_TAG && std::find(refs.begin(), refs.end(), bref) == refs.end()) refs.push_back(bref);
  }
  return refs;
}
