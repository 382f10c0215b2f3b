// The records of body-copy features: prototype-to-promotion maps with the promoted bodies' body
// references, and the face and edge reference maps, each record owned by its feature.
#include <kora/bref.h>
#include <kora/cm_modelling.h>
#include <kora/copy_body.h>
#include <kora/feature_states.h>
#include <kora/error.h>
#include <kora/extract_features.h>
#include <kora/feature_parms.h>
#include <kora/features.h>
#include <kora/groups.h>
#include <kora/link_contexts.h>
#include <kora/om.h>
#include <kora/rm.h>
#include <kora/rm_records.h>
#include <kora/selection_intent.h>
#include <kora/sketches.h>
#include <kora/sm.h>
#include <kora/update_log.h>

#include <algorithm>

namespace Kora {

// Copies the solid bodies that a body-copy feature collects and records which copy came from which
// prototype. COPY_BODY_copy_collected_bodies compares the collected bodies with the feature's
// maps: on a match it renews just the stale copies in place, otherwise it forgets everything and
// copies afresh. Copying, discarding and the kernel body lookup go through registered functions
// held in globals, so a copier has to be registered before a feature with collected bodies is
// copied. Records are found through the objects that refer to the feature, not through a list in
// it. Asking for the maps can also write, because missing body references are remade then.
OM::ClassIdentifier COPYBODYFeatureProtoBodyToPromoBodiesMapClassId = 0;
OM::ClassIdentifier COPYBODYFeatureRefPairClassId = 0;

namespace {

constexpr int kSolidType = 70;
// A solid-type entity with any other subtype is taken by AppendBodiesOf for a face or edge.
constexpr int kBodySubtype = 0;
constexpr int kGroupType = 15;
// The two kinds are stored in the kind attribute of each pair, so changing the values would change
// the meaning of pairs already stored.
constexpr int kFaceKind = 0;
constexpr int kEdgeKind = 1;

// One element of the face or edge reference map.
class RefPair : public OM::TaggedObject {
 public:
  RefPair(OM::ClassIdentifier class_id, void* argument) : OM::TaggedObject(class_id, argument) {}
  // RecordsOf compares this field with the feature; a pair that refers to the feature in some
  // other way is not counted as its record.
  tag_t feature = NULL_TAG;
  int32_t kind = kFaceKind;
  // Either end can die before the record does. PairsOf then reports that end as NULL_TAG and keeps
  // the other.
  tag_t prototype = NULL_TAG;
  tag_t promoted = NULL_TAG;
  static inline OM::AttributeId featureAttId, kindAttId, prototypeAttId, promotedAttId;
};

using Map = COPYBODYFeatureProtoBodyToPromoBodiesMap;

// The registration below gives the number of rows as 5, so a row added or taken out here needs
// that count changed too.
const OM::AttributeDescriptor kMapAttributes[] = {
    {&COPYBODYFeatureProtoBodyToPromoBodiesMapClassId, &Map::featureAttId, "feature", nullptr, nullptr, 1, OM_ATT_TAG,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&Map::feature>},
    {&COPYBODYFeatureProtoBodyToPromoBodiesMapClassId, &Map::prototype_bodyAttId, "prototype_body", nullptr, nullptr, 2,
     OM_ATT_TAG, OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&Map::prototype_body>},
    {&COPYBODYFeatureProtoBodyToPromoBodiesMapClassId, &Map::promoted_brefsAttId, "promoted_brefs", nullptr, nullptr, 3,
     OM_ATT_TAG, OM_ELEMENTS_VARIABLE, 0, 0, OM::AccessMember<&Map::promoted_brefs>},
    {&COPYBODYFeatureProtoBodyToPromoBodiesMapClassId, &Map::prototype_kernel_bodyAttId, "prototype_kernel_body",
     nullptr, nullptr, 4, OM_ATT_KI_TAG, OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&Map::prototype_kernel_body>},
    {&COPYBODYFeatureProtoBodyToPromoBodiesMapClassId, &Map::promoted_bodiesAttId, "promoted_bodies", nullptr, nullptr,
     5, OM_ATT_TAG, OM_ELEMENTS_VARIABLE, 0, 0, OM::AccessMember<&Map::promoted_bodies>},
};
OM::ClassRegistrant g_map(OM::SchemaClassRegistration(
    "Kora::COPY_BODY", "Kora::COPYBODYFeatureProtoBodyToPromoBodiesMap",
    &COPYBODYFeatureProtoBodyToPromoBodiesMapClassId, "Kora::OM::TaggedObject", 0, 5, kMapAttributes,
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

// The class of the parameters decides, not the feature's name. NULL_TAG and tags that are no
// feature are turned away before the parameters are asked for.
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

// A tag can outlast its object, so stored tags go through this test before their pointers are
// used. It says nothing of sleeping bodies; IsAliveBody adds that.
bool Live(tag_t tag) { return tag != NULL_TAG && TAG_ask_pointer_of_tag(tag) != nullptr; }

// The records of a class the feature owns, in the order made (tag order).
template <class T>
std::vector<T*> RecordsOf(tag_t feature, OM::ClassIdentifier class_id) {
  std::vector<T*> out;
  // A tag that is no body copy gives an empty list instead of an error, so the asking functions
  // built on this answer with nothing, while the recording functions raise through NeedBodyCopy.
  if (!IsBodyCopy(feature)) return out;
  // The referencing objects can be of other classes, or refer to the feature through another
  // attribute, hence the test of both the class and the feature field.
  for (OM::Object* o : OM_ask_referencing_objects(TAG_ask_pointer_of_tag(feature))) {
    if (o->IsOfClass(class_id) && static_cast<T*>(o)->feature == feature) out.push_back(static_cast<T*>(o));
  }
  // Sorting by tag makes the order repeatable, which CollectsWhatItCopied depends on, and brings
  // repeated pointers together, since std::unique drops only neighbours.
  std::sort(out.begin(), out.end(), [](const T* a, const T* b) { return a->askTag() < b->askTag(); });
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// Makes an empty record in the feature's part, owned by the feature. The feature must be live, as
// its pointer is used unchecked; callers run NeedBodyCopy first. Without the feature attribute set
// at the end RecordsOf would never find the record.
template <class T>
T* NewRecord(tag_t feature, OM::ClassIdentifier class_id) {
  auto* record = static_cast<T*>(OM_create_object(class_id));
  OM::Object* owner = TAG_ask_pointer_of_tag(feature);
  OM_set_owning_part(record, OM_ask_owning_part(owner));
  OM_set_object_owner(record, owner);
  OM_set_tag(record, T::featureAttId, feature);
  return record;
}

// Adds a record without looking for an equal one, so recording the same pair twice lists it twice.
// CopyAgainInto therefore checks for known pairs before it calls this.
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

// The type alone is not enough, because faces and edges share it with bodies; the subtype tells
// them apart.
bool IsSolidBody(tag_t tag) {
  if (!RM_is_entity(tag)) return false;
  int type = 0, subtype = 0;
  RM_ask_entity_type_and_subtype(tag, &type, &subtype);
  return type == kSolidType && subtype == kBodySubtype;
}

// Turns one collected object into bodies: a body gives itself, a face or edge its holder, a
// feature its bodies and a group its members. Bodies already in the list are skipped and keep
// their first place, so collecting body A and then a group of A and B gives A, B. Groups open one
// level deep: a group inside a group is no solid body, and add passes over it.
void AppendBodiesOf(tag_t object, std::vector<tag_t>& bodies) {
  auto add = [&bodies](tag_t body) {
    if (IsSolidBody(body) && std::find(bodies.begin(), bodies.end(), body) == bodies.end()) bodies.push_back(body);
  };
  if (IsSolidBody(object)) {
    add(object);
  } else if (RM_is_entity(object) && RM_ask_entity_type(object) == kSolidType) {
    // A face or edge stands for the body that holds it.
    add(static_cast<const RM_entity*>(TAG_ask_pointer_of_tag(object))->ask_body_of_element());
  } else if (FREC_is_frec(object)) {
    for (tag_t body : FREC_ask_bodies(object)) add(body);
  } else if (RM_is_entity(object)) {
    int type = 0, subtype = 0;
    RM_ask_entity_type_and_subtype(object, &type, &subtype);
    if (type == kGroupType) {
      for (tag_t member : RM_ask_group_members(object)) add(member);
    }
  }
}

// Null until registered. COPY_BODY_copy_collected_bodies raises an error if there are bodies to
// copy and no copier, but with nothing collected it runs without one.
COPY_BODY_copier_fn_t g_copier = nullptr;
// Optional: when null, ForgetCopies deletes the promoted body's object without this call.
COPY_BODY_discard_fn_t g_discard = nullptr;

bool IsAliveBody(tag_t body) { return Live(body) && RM_is_alive(body) && !RM_ask_sleep_state(body); }

// The alive bodies the feature's collector collects, in collector order.
std::vector<tag_t> CollectedBodies(tag_t feature) {
  // Dead and sleeping bodies are filtered out after gathering, which leaves the order of the rest
  // unchanged. COPY_BODY_parms_ask_body_refs gathers the same way but without this filter.
  std::vector<tag_t> bodies;
  for (tag_t object : SC_ask_collected_objects(EXTRACT_ask_section(feature))) AppendBodiesOf(object, bodies);
  bodies.erase(std::remove_if(bodies.begin(), bodies.end(), [](tag_t body) { return !IsAliveBody(body); }),
               bodies.end());
  return bodies;
}

// The map's promoted body that the feature holds (the first that lives); NULL_TAG for none.
tag_t HeldPromoted(const Map* map) {
  const OM::Object* owner = TAG_ask_pointer_of_tag(map->feature);
  for (int i = 0; i < map->promoted_bodies.Length(); ++i) {
    const tag_t body = map->promoted_bodies.Get(i);
    // Being listed in the map is not enough: a body that now has another owner no longer counts as
    // the feature's copy, and ForgetCopies leaves such a body alone by the same test.
    if (Live(body) && OM_ask_owner(TAG_ask_pointer_of_tag(body)) == owner) return body;
  }
  return NULL_TAG;
}

// Takes away what the feature copied before: its promoted bodies (those it holds) with their kernel
// bodies (deleted so that undo brings them back), their body references, the maps and the face and
// edge pairs.
void ForgetCopies(tag_t feature) {
  OM::Object* owner = TAG_ask_pointer_of_tag(feature);
  // RecordsOf returns a list of its own, so deleting maps in the loop does not disturb the walk.
  for (Map* map : RecordsOf<Map>(feature, COPYBODYFeatureProtoBodyToPromoBodiesMapClassId)) {
    for (int i = 0; i < map->promoted_bodies.Length(); ++i) {
      const tag_t body = map->promoted_bodies.Get(i);
      if (OM::Object* held = Live(body) ? TAG_ask_pointer_of_tag(body) : nullptr;
          held != nullptr && OM_ask_owner(held) == owner) {
        // The discard function is given the body's tag, so it has to run while the object still
        // exists.
        if (g_discard != nullptr) g_discard(body);
        OM_delete_object(held);
      }
    }
    OM_delete_object(map);  // with the body references it owns
  }
  for (RefPair* pair : RecordsOf<RefPair>(feature, COPYBODYFeatureRefPairClassId)) OM_delete_object(pair);
}

COPY_BODY_kernel_body_fn_t g_kernel_body = nullptr;

// 0 for anything that is no solid entity.
int KernelBodyOf(tag_t body) {
  const int stored = Live(body) ? BREF_ask_kernel_tag_of_solid(body) : 0;
  // A stored tag of 0 is returned as it is, without asking the registered function. With no
  // function registered the stored tag is the answer.
  return stored != 0 && g_kernel_body != nullptr ? g_kernel_body(body) : stored;
}

// A new top reference of the feature to the body's kernel body, owned by the map.
tag_t NewBref(Map* map, tag_t body) {
  // The reference is rooted at the map's feature, which RemakeBrefs later checks, so the map's
  // feature field must be set before this is called.
  const tag_t bref = BREF_create_bref(map->feature, NULL_TAG, KernelBodyOf(body));
  OM_set_object_owner(TAG_ask_pointer_of_tag(bref), map);
  return bref;
}

// The map's body references again, once a file brought it back without them.
void RemakeBrefs(Map* map) {
  // The lists of promoted bodies and body references run in parallel, one reference for each body
  // at the same index. The map is whole when the lengths agree and the reference of each live body
  // is rooted at the map's feature; then nothing is written.
  const int n = map->promoted_bodies.Length();
  bool whole = map->promoted_brefs.Length() == n;
  for (int i = 0; whole && i < n; ++i) {
    const tag_t body = map->promoted_bodies.Get(i);
    whole = !Live(body) || BREF_ask_root_feature(map->promoted_brefs.Get(i)) == map->feature;
  }
  if (whole) return;
  std::vector<tag_t> brefs;
  for (int i = 0; i < n; ++i) {
    const tag_t body = map->promoted_bodies.Get(i);
    const tag_t held = i < map->promoted_brefs.Length() ? map->promoted_brefs.Get(i) : NULL_TAG;
    // A dead body gets NULL_TAG to keep later indexes in step, a good reference is kept, and a
    // missing one is made. With bodies A, dead, C and the single reference a, the result is a,
    // NULL_TAG and a new reference for C.
    brefs.push_back(!Live(body) ? NULL_TAG : BREF_ask_root_feature(held) == map->feature ? held : NewBref(map, body));
  }
  // Emptied first, because a longer old list would otherwise keep its tail past the n entries
  // written from index 0.
  map->promoted_brefs.SetLength(0);
  if (n > 0) OM_set_tags(map, Map::promoted_brefsAttId, 0, n, brefs.data());
}

void RecordPairs(tag_t feature, const COPY_BODY_copied_body_s& copy) {
  for (const COPY_BODY_ref_pair_s& face : copy.faces) RecordPair(feature, kFaceKind, face.prototype, face.promoted);
  for (const COPY_BODY_ref_pair_s& edge : copy.edges) RecordPair(feature, kEdgeKind, edge.prototype, edge.promoted);
}

// Whether the feature collects what it copied: the same prototypes in the same order, each with
// its promoted body still held.
bool CollectsWhatItCopied(const std::vector<Map*>& maps, const std::vector<tag_t>& bodies) {
  // Maps come in tag order and bodies in collector order, and the two are compared place by place.
  // Maps for A, B against collected B, A do not match, so everything is copied again. Two empty
  // lists do match, so a feature with nothing collected and nothing copied is left as it is.
  if (maps.size() != bodies.size()) return false;
  for (size_t i = 0; i < maps.size(); ++i) {
    if (maps[i]->prototype_body != bodies[i] || HeldPromoted(maps[i]) == NULL_TAG) return false;
  }
  return true;
}

// Whether the map's promoted body still copies the kernel body its prototype has.
bool CopiesItsPrototype(const Map* map) {
  const std::vector<tag_t> brefs = map->GetPromotedBodyRefs();
  // The kernel body noted at the last copy is compared with the one the prototype has now. A copy
  // whose first body reference no longer leads to a body also counts as stale.
  return map->prototype_kernel_body == KernelBodyOf(map->prototype_body) && !brefs.empty() &&
         BREF_ask_qkeid_of_bref_tol(brefs.front()) != NULL_TAG;
}

bool SamePair(const RefPair* record, const COPY_BODY_ref_pair_s& pair) {
  return record->prototype == pair.prototype && record->promoted == pair.promoted;
}

// The map's promoted body takes a new copy of its prototype: what links to the body keeps it, and
// what links to its faces and edges keeps those whose prototype element the prototype still has,
// with their pairs. Only the pairs of elements that went or were made anew change.
void CopyAgainInto(Map* map, tag_t part) {
  // The caller has to make sure that a held promoted body exists, as CollectsWhatItCopied does;
  // its pointer is compared with the owners below.
  const tag_t promoted = HeldPromoted(map);
  const OM::Object* body = TAG_ask_pointer_of_tag(promoted);
  std::vector<RefPair*> held;
  std::vector<COPY_BODY_ref_pair_s> kept;
  // The feature's pairs for all its bodies come in one list. Pairs of elements that are gone are
  // deleted at once, those owned by this promoted body are held for judging after the copy, and
  // those of the other promoted bodies are left alone.
  for (RefPair* pair : RecordsOf<RefPair>(map->feature, COPYBODYFeatureRefPairClassId)) {
    const OM::Object* element = Live(pair->promoted) ? TAG_ask_pointer_of_tag(pair->promoted) : nullptr;
    if (element == nullptr) {
      OM_delete_object(pair);
    } else if (OM_ask_owner(element) == body) {
      held.push_back(pair);
      // Only pairs with a live prototype are offered to the copier to keep. A pair whose prototype
      // died stays in held and is judged with the others below.
      if (Live(pair->prototype)) kept.push_back({pair->prototype, pair->promoted});
    }
  }
  // Passing the existing promoted body asks for a copy into it, where
  // COPY_BODY_copy_collected_bodies passes NULL_TAG for a new one.
  const COPY_BODY_copied_body_s copy = g_copier(map->prototype_body, part, promoted, kept);
  auto in_copy = [&copy](const RefPair* record) {
    const std::vector<COPY_BODY_ref_pair_s>& pairs = record->kind == kFaceKind ? copy.faces : copy.edges;
    return std::any_of(pairs.begin(), pairs.end(), [record](const auto& pair) { return SamePair(record, pair); });
  };
  std::vector<const RefPair*> still;
  for (RefPair* record : held) {
    // Judged after the copier has run, since it may take elements away or remake them. If the held
    // pairs are f1-p1 and f2-p2 and the copy reports f1-p1 and f3-p3, the first record stays, the
    // second is deleted and f3-p3 is recorded below.
    if (Live(record->promoted) && in_copy(record)) {
      still.push_back(record);
    } else {
      OM_delete_object(record);
    }
  }
  auto record_new = [&](int kind, const std::vector<COPY_BODY_ref_pair_s>& pairs) {
    for (const COPY_BODY_ref_pair_s& pair : pairs) {
      // Pairs that kept their record are skipped; otherwise each renewal would add a second record
      // for them.
      const bool known = std::any_of(still.begin(), still.end(), [&](const RefPair* record) {
        return record->kind == kind && SamePair(record, pair);
      });
      if (!known) RecordPair(map->feature, kind, pair.prototype, pair.promoted);
    }
  };
  record_new(kFaceKind, copy.faces);
  record_new(kEdgeKind, copy.edges);
  // Read after the copy, because the promoted body may have a different kernel body by now.
  const int kernel = KernelBodyOf(promoted);
  for (int i = 0; i < map->promoted_bodies.Length() && i < map->promoted_brefs.Length(); ++i) {
    // Only the references of the renewed body are moved to the new kernel body. They keep their
    // tags, so whatever refers to them still holds.
    if (map->promoted_bodies.Get(i) == promoted && map->promoted_brefs.Get(i) != NULL_TAG) {
      BREF_set_target(map->promoted_brefs.Get(i), kernel);
    }
  }
  // This is the value CopiesItsPrototype compares next time. Left at the old one, the map would
  // look stale and be copied again at each update.
  OM_set_ki_tag(map, Map::prototype_kernel_bodyAttId, KernelBodyOf(map->prototype_body));
}

}  // namespace

// Empty places are left out, so an index into the result need not match one in promoted_bodies.
std::vector<tag_t> COPYBODYFeatureProtoBodyToPromoBodiesMap::GetPromotedBodyRefs() const {
  std::vector<tag_t> out;
  for (int i = 0; i < promoted_brefs.Length(); ++i) {
    if (promoted_brefs.Get(i) != NULL_TAG) out.push_back(promoted_brefs.Get(i));
  }
  return out;
}

}  // namespace Kora

using Kora::COPYBODYFeatureProtoBodyToPromoBodiesMap;

// Each prototype has one map, and further promotions of the same prototype are added to it. Asking
// for the maps here also remakes their body references, so both lists of an existing map are
// equally long before they grow.
void COPY_BODY_record_promotion(tag_t feature, tag_t prototype_body, tag_t promoted_body) {
  Kora::NeedBodyCopy(feature);
  COPYBODYFeatureProtoBodyToPromoBodiesMap* map = nullptr;
  for (COPYBODYFeatureProtoBodyToPromoBodiesMap* m : COPY_BODY_parms_ask_proto_promo_maps(feature)) {
    if (m->prototype_body == prototype_body) map = m;
  }
  if (map == nullptr) {
    map = Kora::NewRecord<COPYBODYFeatureProtoBodyToPromoBodiesMap>(
        feature, Kora::COPYBODYFeatureProtoBodyToPromoBodiesMapClassId);
    OM_set_tag(map, COPYBODYFeatureProtoBodyToPromoBodiesMap::prototype_bodyAttId, prototype_body);
  }
  const tag_t bref = Kora::NewBref(map, promoted_body);
  // Writing at the current length appends. Reference and body have to be added together: for a
  // second promotion both go to index 1, and the lists stay in step.
  OM_set_tags(map, COPYBODYFeatureProtoBodyToPromoBodiesMap::promoted_brefsAttId, map->promoted_brefs.Length(), 1,
              &bref);
  OM_set_tags(map, COPYBODYFeatureProtoBodyToPromoBodiesMap::promoted_bodiesAttId, map->promoted_bodies.Length(), 1,
              &promoted_body);
  const int prototype_kernel = Kora::Live(prototype_body) ? Kora::KernelBodyOf(prototype_body) : 0;
  // Written only when it differs, so that an unchanged value makes no needless change to the
  // record.
  if (map->prototype_kernel_body != prototype_kernel) {
    OM_set_ki_tag(map, COPYBODYFeatureProtoBodyToPromoBodiesMap::prototype_kernel_bodyAttId, prototype_kernel);
  }
}

// There is one copier at a time. The one before is returned so that a caller can put it back, and
// nullptr takes the copier away.
COPY_BODY_copier_fn_t COPY_BODY_register_copier_fn(COPY_BODY_copier_fn_t copier) {
  const COPY_BODY_copier_fn_t before = Kora::g_copier;
  Kora::g_copier = copier;
  return before;
}

COPY_BODY_discard_fn_t COPY_BODY_register_discard_fn(COPY_BODY_discard_fn_t discard) {
  const COPY_BODY_discard_fn_t before = Kora::g_discard;
  Kora::g_discard = discard;
  return before;
}

COPY_BODY_kernel_body_fn_t COPY_BODY_register_kernel_body_fn(COPY_BODY_kernel_body_fn_t kernel_body) {
  const COPY_BODY_kernel_body_fn_t before = Kora::g_kernel_body;
  Kora::g_kernel_body = kernel_body;
  return before;
}

bool COPY_BODY_is_body_copy(tag_t feature) { return Kora::IsBodyCopy(feature); }

void COPY_BODY_copy_collected_bodies(tag_t feature) {
  Kora::NeedBodyCopy(feature);
  const std::vector<tag_t> bodies = Kora::CollectedBodies(feature);
  // Checked before anything is forgotten, so that a missing copier does not cost the feature the
  // copies it already has.
  if (!bodies.empty() && Kora::g_copier == nullptr) {
    ERROR_raise(__FILE__, __LINE__, COPY_BODY_ERR_NO_COPIER, "No copier of solid bodies for feature %u", feature);
  }
  const tag_t part = OM_ask_owning_part(TAG_ask_pointer_of_tag(feature));
  // When the collected bodies are the ones copied before, the promoted bodies keep their tags and
  // only stale ones are renewed, which keeps links to them. The body list set at the end is then
  // still right.
  if (const auto maps = COPY_BODY_parms_ask_proto_promo_maps(feature); Kora::CollectsWhatItCopied(maps, bodies)) {
    for (Kora::Map* map : maps) {
      if (!Kora::CopiesItsPrototype(map)) Kora::CopyAgainInto(map, part);
    }
    return;
  }
  // Reached when the set or the order of prototypes changed, or a promoted body is no longer held.
  // If nothing is collected any more, the old copies go and the feature is left with an empty body
  // list.
  Kora::ForgetCopies(feature);
  std::vector<tag_t> promoted;
  for (tag_t prototype : bodies) {
    const COPY_BODY_copied_body_s copy = Kora::g_copier(prototype, part, NULL_TAG, {});
    promoted.push_back(copy.promoted);
    // Ownership is how HeldPromoted and ForgetCopies recognise the feature's copies. Without it
    // the next call would find no held body, copy everything again and leave this one behind.
    OM_set_object_owner(TAG_ask_pointer_of_tag(copy.promoted), TAG_ask_pointer_of_tag(feature));
    COPY_BODY_record_promotion(feature, prototype, copy.promoted);
    Kora::RecordPairs(feature, copy);
  }
  // What the feature makes are its promoted bodies.
  FREC_set_bodies(feature, promoted);
}

int COPY_BODY_follow_prototypes(tag_t feature) {
  if (!Kora::IsBodyCopy(feature) || !EXTRACT_is_linked(feature) || COPY_BODY_parms_ask_inactive_flag(feature)) return 0;
  // With nothing collected the old copies are left standing, whereas calling
  // COPY_BODY_copy_collected_bodies directly would take them away. Features that are not linked or
  // are inactive are passed over, and the result is 0 in each case.
  if (!Kora::CollectedBodies(feature).empty()) COPY_BODY_copy_collected_bodies(feature);
  return 0;
}

void COPY_BODY_record_face_copy(tag_t feature, tag_t prototype_face, tag_t promoted_face) {
  Kora::RecordPair(feature, Kora::kFaceKind, prototype_face, promoted_face);
}

void COPY_BODY_record_edge_copy(tag_t feature, tag_t prototype_edge, tag_t promoted_edge) {
  Kora::RecordPair(feature, Kora::kEdgeKind, prototype_edge, promoted_edge);
}

// The maps come in tag order, with body references remade where they were missing, so this call
// may modify records. The pointers last only as long as the records, which ForgetCopies deletes.
std::vector<COPYBODYFeatureProtoBodyToPromoBodiesMap*> COPY_BODY_parms_ask_proto_promo_maps(tag_t feature) {
  auto maps = Kora::RecordsOf<COPYBODYFeatureProtoBodyToPromoBodiesMap>(
      feature, Kora::COPYBODYFeatureProtoBodyToPromoBodiesMapClassId);
  for (COPYBODYFeatureProtoBodyToPromoBodiesMap* map : maps) Kora::RemakeBrefs(map);
  return maps;
}

std::vector<COPY_BODY_ref_pair_s> Kora::CopyBody::fref_map(tag_t feature) {
  return Kora::PairsOf(feature, Kora::kFaceKind);
}

std::vector<COPY_BODY_ref_pair_s> Kora::CopyBody::eref_map(tag_t feature) {
  return Kora::PairsOf(feature, Kora::kEdgeKind);
}

namespace {
std::vector<COPY_BODY_face_map_entry_s> Entries(const std::vector<COPY_BODY_ref_pair_s>& pairs) {
  std::vector<COPY_BODY_face_map_entry_s> entries;
  // The order turns round here: a pair holds the prototype first, an entry the promoted element
  // first.
  for (const COPY_BODY_ref_pair_s& pair : pairs) entries.push_back({pair.promoted, pair.prototype});
  return entries;
}
}  // namespace

std::vector<COPY_BODY_face_map_entry_s> COPY_BODY_ask_face_map(tag_t feature) {
  return Entries(Kora::CopyBody::fref_map(feature));
}

std::vector<COPY_BODY_face_map_entry_s> COPY_BODY_ask_edge_map(tag_t feature) {
  return Entries(Kora::CopyBody::eref_map(feature));
}

std::vector<tag_t> Kora::CopyBody::GetPrototypeBodies(tag_t feature) {
  std::vector<tag_t> out;
  for (const COPYBODYFeatureProtoBodyToPromoBodiesMap* map : COPY_BODY_parms_ask_proto_promo_maps(feature)) {
    // Dead prototypes are left out, so the result can be shorter than the list of maps and does
    // not share its indexes.
    if (Kora::Live(map->prototype_body)) out.push_back(map->prototype_body);
  }
  return out;
}

// Gives two arrays of equal length, one place for each body reference that still leads to a body.
// A prototype promoted twice appears twice, and a dead one appears as NULL_TAG beside its copy.
// The arrays come from SM_alloc and pass to the caller; with no pairs both are null and the count
// is 0.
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

// These are the references of the collected bodies, not of the copies, each listed once. Bodies
// without a reference are skipped.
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

// Logs for update the body copies whose prototype is the body behind the reference, leaving out
// the given root feature. It walks the maps of all features directly, so no body references are
// remade here. A feature with several matching maps is logged once, and the result counts the
// features logged.
int CM_update_log_dependent_copy_body_frecs(tag_t bref, tag_t root_feature) {
  const tag_t body = BREF_ask_qkeid_of_bref_tol(bref);
  if (body == NULL_TAG) return 0;
  std::vector<tag_t> dependents;
  for (Kora::OM::Object* o : OM_ask_objects_of_class(Kora::COPYBODYFeatureProtoBodyToPromoBodiesMapClassId, true)) {
    const auto* map = static_cast<const Kora::COPYBODYFeatureProtoBodyToPromoBodiesMap*>(o);
    if (map->prototype_body != body || map->feature == root_feature || !Kora::IsBodyCopy(map->feature)) continue;
    if (std::find(dependents.begin(), dependents.end(), map->feature) == dependents.end()) {
      dependents.push_back(map->feature);
    }
  }
  // Sorting by tag makes the order of logging independent of the order in which the maps were
  // found.
  std::sort(dependents.begin(), dependents.end());
  for (tag_t feature : dependents) UPDATE_log_entity_to_update(feature);
  return static_cast<int>(dependents.size());
}
