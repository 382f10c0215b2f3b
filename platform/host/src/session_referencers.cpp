// The referencing-object walk, the dependants of an object, face and edge references of displayed
// entities, feature groups and the output of extract features.
#include <kora/eref_snapshot.h>
#include <kora/exp.h>
#include <kora/exp_interpart.h>
#include <kora/feature_groups.h>
#include <kora/features.h>
#include <kora/frec_refs.h>
#include <kora/groups.h>
#include <kora/link_sources.h>
#include <kora/om.h>
#include <kora/rm.h>
#include <kora/session_referencers.h>
#include <kora/sketches.h>
#include <kora/tag.h>

#include <algorithm>
#include <map>
#include <set>

#include "feature_group_records.h"

namespace {

// Solid faces: record-manager entity type 70, subtype 2.
constexpr int kSolidType = 70;
constexpr int kSolidFace = 2;

// Class id 0 works as a wildcard that accepts every object.
bool IsOfClass(const Kora::OM::Object* object, Kora::OM::ClassIdentifier class_id) {
  return class_id == 0 || object->IsOfClass(class_id);
}

}  // namespace

// Gathers the referencers first and calls back afterwards, so objects created by a callback are
// not visited. The map is keyed by tag: an object found by several of the searches is reported
// once, in tag order. Returns true only when a callback returned true and so ended the walk; a
// null or dead object, a null callback and a completed walk all give false.
bool OM_for_all_referencing_objects(tag_t object, Kora::OM::ClassIdentifier class_id,
                                    OM_referencing_object_cb_t callback, void* context) {
  Kora::OM::Object* target = object == NULL_TAG ? nullptr : TAG_ask_pointer_of_tag(object);
  if (target == nullptr || callback == nullptr) return false;
  // Referencer -> the attribute it names the object by (the default id for the model's own kinds).
  std::map<tag_t, Kora::OM::AttributeId> referencers;
  for (Kora::OM::Object* holder : OM_ask_referencing_objects(target))
    referencers.emplace(holder->askTag(), Kora::OM::AttributeId());
  if (EXP_is_expression(object)) {
    for (tag_t user : EXP_ask_referencing_exps(object)) referencers.emplace(user, Kora::OM::AttributeId());
    // Cached expressions are matched by asking each one for its source, which means going through
    // the whole class.
    for (Kora::OM::Object* cached : OM_ask_objects_of_class(Kora::EXP_cached_expressionClassId, true)) {
      if (EXP_kf_ask_source_of_cached_exp(cached->askTag()) == object) {
        referencers.emplace(cached->askTag(), Kora::OM::AttributeId());
      }
    }
  }
  // A group names its members through the record manager's group-member records.
  for (tag_t group : RM_ask_holding_groups(object)) {
    if (group != NULL_TAG) referencers.emplace(group, Kora::OM::AttributeId());
  }
  for (tag_t linked : IP_ask_objects_linked_to_source(object)) {
    // For a linked feature it is the parameters object that is reported, not the feature itself;
    // linked objects that are no feature, or have no parameters, are left out.
    if (Kora::OM::Object* parms = FREC_is_frec(linked) ? FREC_ask_parms_of_frec(linked) : nullptr) {
      referencers.emplace(parms->askTag(), Kora::OM::AttributeId());
    }
  }
  for (const auto& [tag, attribute] : referencers) {
    Kora::OM::Object* referencer = TAG_ask_pointer_of_tag(tag);
    // A callback may delete objects; those not visited yet are passed over.
    // The object's own sub-objects (its record store among them) are part of it, not referencers.
    if (referencer == nullptr || tag == object || OM_ask_top_object(referencer) == target ||
        !IsOfClass(referencer, class_id)) {
      continue;
    }
    if (callback(referencer, attribute, context)) return true;
  }
  return false;
}

// Returns each dependent once, in ascending tag order, because the result is collected in a set.
// Holders are replaced by their top object, while linked objects go in as they are. For object 10
// with holders whose tops are 10, 25 and 25, and a linked object 40, the result is 25, 40.
std::vector<tag_t> OM_ask_dependents_of_object(tag_t object) {
  std::set<tag_t> dependents;
  Kora::OM::Object* target = object == NULL_TAG ? nullptr : TAG_ask_pointer_of_tag(object);
  if (target == nullptr) return {};
  for (tag_t linked : IP_ask_objects_linked_to_source(object)) dependents.insert(linked);
  for (Kora::OM::Object* holder : OM_ask_referencing_objects(target)) {
    const tag_t top = OM_ask_top_object(holder)->askTag();
    // Mere membership does not count as dependence: sets, groups and feature groups that only list
    // the object as a member are passed over.
    if (holder->IsOfClass(Kora::OM::SetClassId) || RM_is_group(top) ||
        Kora::FeatureGroupRecord::OnlyHoldsAsMember(top, object)) {
      continue;
    }
    dependents.insert(top);
  }
  // A holder inside the object itself has the object as its top, which would make it its own
  // dependent.
  dependents.erase(object);
  return {dependents.begin(), dependents.end()};
}

// Prefers a holder that names this very face; the comparison is needed because other kinds of
// objects may hold the face too. Without such a holder a solid face stands for itself, and
// anything else gives NULL_TAG.
tag_t MOD_UI_ask_fref_of_disp_entity(tag_t face) {
  Kora::OM::Object* target = face == NULL_TAG ? nullptr : TAG_ask_pointer_of_tag(face);
  if (target == nullptr) return NULL_TAG;
  for (Kora::OM::Object* holder : OM_ask_referencing_objects(target)) {
    if (FREF_ask_face_of_fref(holder->askTag()) == face) return holder->askTag();
  }
  int type = 0;
  int subtype = 0;
  // Type and subtype are asked only of record-manager entities.
  if (!RM_is_entity(face)) return NULL_TAG;
  RM_ask_entity_type_and_subtype(face, &type, &subtype);
  return type == kSolidType && subtype == kSolidFace ? face : NULL_TAG;
}

// Works like the face lookup but has no fallback: an edge that no holder names gives NULL_TAG.
tag_t MOD_UI_ask_eref_of_disp_entity(tag_t edge) {
  Kora::OM::Object* target = edge == NULL_TAG ? nullptr : TAG_ask_pointer_of_tag(edge);
  if (target == nullptr) return NULL_TAG;
  for (Kora::OM::Object* holder : OM_ask_referencing_objects(target)) {
    if (EREF_ask_edge_of_eref(holder->askTag()) == edge) return holder->askTag();
  }
  return NULL_TAG;
}

bool FSET_FrecIsFeatureGroup(tag_t feature) { return FSET_is_feature_group(feature); }

// Tries the body reached through the feature's bref first and falls back to the body recorded on
// the feature when either step yields NULL_TAG.
tag_t EXTRACT_UTILS_GetOutputOfExtract(tag_t extract) {
  if (!FREC_is_frec(extract)) return NULL_TAG;
  if (const tag_t bref = FREC_ask_bref(extract); bref != NULL_TAG) {
    if (const tag_t body = BREF_ask_qkeid_of_bref(bref); body != NULL_TAG) return body;
  }
  return FREC_ask_body_eid(extract);
}
