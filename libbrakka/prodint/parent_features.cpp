// The features an interface's geometry comes from: the parents of its published object or of what
// its body-copy extract copies, the features owning the bodies of an extract's face and edge
// inputs, and whether an old extract's parents belong to different visible features.
#include <es_solids.h>
#include <kora/bref.h>
#include <kora/copy_body.h>
#include <kora/feature_history.h>
#include <kora/feature_lists.h>
#include <kora/feature_owners.h>
#include <kora/feature_parms.h>
#include <kora/features.h>
#include <kora/frec_refs.h>
#include <kora/om.h>
#include <kora/rm.h>
#include <kora/sketches.h>
#include <prod_int_objects.h>
#include <prod_int_upkeep.h>

#include "prodint/prod_int_function_helpers.h"
#include "prodint/prod_int_kinds_internal.h"

namespace {

using Kora::ProdInt::InterfaceObject;
using Kora::ProdInt::Internal::InterfaceOf;

// The face or edge a face or edge reference stands for; NULL_TAG for any other tag.
tag_t EntityOfReference(tag_t tag) {
  if (FREF_ask_kernel_face_of_fref(tag) != 0) return FREF_ask_face_of_fref(tag);
  if (EREF_ask_kernel_edge_of_eref(tag) != 0) return EREF_ask_edge_of_eref(tag);
  return NULL_TAG;
}

}  // namespace

void PROD_INT_AskParentFeatureOfGeomPI(tag_t interface_object, std::set<tag_t>& features) {
  const InterfaceObject* object = InterfaceOf(interface_object);
  if (object == nullptr || object->GetQvTag() == NULL_TAG || !RM_is_entity(object->GetQvTag())) return;
  if (Kora::ProdInt::IsBodyKind(object->GetQvObjectType())) {
    // Only a body copy has body references to ask (none for another extract).
    const tag_t extract = object->GetExtractFeatureTag();
    for (tag_t bref : COPY_BODY_parms_ask_body_refs(extract)) {
      for (tag_t owner : BREF_ask_owning_frecs(bref)) {
        if (FREC_compare_frecs(owner, extract)) features.insert(owner);
      }
    }
    return;
  }
  tag_t parents[2] = {NULL_TAG, NULL_TAG};
  MODL_ask_parent_frec(object->GetQvTag(), parents);
  if (parents[0] != NULL_TAG) features.insert(parents[0]);
  if (parents[1] != NULL_TAG && parents[1] != parents[0]) features.insert(parents[1]);
}

void PROD_INT_GetMoreParentFeatures(Kora::FEATURE_RECORD* feature, Kora::OM::Set* parents) {
  if (feature == nullptr || feature->GetProdIntObjectTag() == NULL_TAG || parents == nullptr) return;
  for (tag_t member : parents->Members()) {
    const tag_t entity = EntityOfReference(member);
    if (entity == NULL_TAG || !(ES_solid_is_a_face(entity) || ES_solid_is_a_edge(entity))) continue;
    unsigned int body = NULL_TAG;
    ES_solid_ask_body(entity, &body);
    const tag_t bref = body != NULL_TAG ? BREF_ask_bref_of_eidbody(body) : NULL_TAG;
    if (bref == NULL_TAG) continue;
    for (tag_t owner : BREF_ask_owning_frecs(bref)) parents->Insert(owner);
  }
}

bool PROD_INT_has_parents_of_different_owners(Kora::FEATURE_RECORD* extract) {
  if (extract == nullptr) return false;
  const tag_t tag = extract->askTag();
  if (FREC_IsQV1202OrLaterFeature(tag)) return false;
  auto* parents = static_cast<Kora::OM::Set*>(OM_create_object(Kora::OM::SetClassId));
  for (tag_t parent : FREC_ask_parents(tag, 1)) parents->Insert(parent);
  PROD_INT_GetMoreParentFeatures(extract, parents);
  bool differ = false;
  if (parents->Count() > 1) {
    tag_t current = NULL_TAG;
    for (tag_t member : parents->Members()) {
      const Kora::OM::Object* object = TAG_ask_pointer_of_tag(member);
      if (object == nullptr || OM_ask_object_class(object) != Kora::FREC_featureClassId ||
          !FREC_is_a_feat_frec(member)) {
        continue;
      }
      const tag_t owner = FREC_FindHiddenFeatureOwner(member, 1);
      if (current != NULL_TAG && owner != current) {
        differ = true;
        break;
      }
      current = owner;
    }
  }
  OM_delete_object(parents);
  return differ;
}
