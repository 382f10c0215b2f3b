// What a body-copy feature (parameters Kora::COPY_BODY_feature_parms) records of the bodies it
// copies: each prototype body (the copied geometry) with the promoted bodies it was copied into, as
// body references of the feature, and the faces and edges of the prototypes paired with their
// copies (the face and edge reference maps). The records belong to the feature, so they are filed,
// undone and deleted with it. The copying code records each copy as it makes it.
#pragma once

#include <kora/om.h>
#include <kora/tag.h>

#include <vector>

namespace Kora {

// One prototype body and the body references of its promoted copies.
extern OM::ClassIdentifier COPYBODYFeatureProtoBodyToPromoBodiesMapClassId;
class COPYBODYFeatureProtoBodyToPromoBodiesMap : public OM::TaggedObject {
 public:
  COPYBODYFeatureProtoBodyToPromoBodiesMap(OM::ClassIdentifier class_id, void* argument)
      : OM::TaggedObject(class_id, argument) {}
  // 0 once the prototype is gone.
  tag_t GetPrototypeBody() const { return prototype_body; }
  std::vector<tag_t> GetPromotedBodyRefs() const;

  tag_t feature = NULL_TAG;
  tag_t prototype_body = NULL_TAG;
  OM::TagVla promoted_brefs;
  static inline OM::AttributeId featureAttId, prototype_bodyAttId, promoted_brefsAttId;
};

}  // namespace Kora

constexpr int COPY_BODY_ERR_NOT_BODY_COPY = 899101;  // the tag names no live feature with body-copy parameters

// An element of the face or edge reference map: the prototype's face (edge) and its copy's. A
// reference that no longer resolves reads 0.
struct COPY_BODY_ref_pair_s {
  tag_t prototype = NULL_TAG;
  tag_t promoted = NULL_TAG;
};

// Records that the feature copied the prototype body (0: a prototype no longer known) into the
// promoted body: a top body reference of the feature to the promoted body's kernel body is made
// and joins the prototype's map (a map is made the first time a prototype is named). Raises
// COPY_BODY_ERR_NOT_BODY_COPY for another feature.
void COPY_BODY_record_promotion(tag_t feature, tag_t prototype_body, tag_t promoted_body);
// Records a face (edge) of a prototype and its copy, appended to the face (edge) reference map.
void COPY_BODY_record_face_copy(tag_t feature, tag_t prototype_face, tag_t promoted_face);
void COPY_BODY_record_edge_copy(tag_t feature, tag_t prototype_edge, tag_t promoted_edge);

// The feature's maps in the order made (none for another tag).
std::vector<Kora::COPYBODYFeatureProtoBodyToPromoBodiesMap*> COPY_BODY_parms_ask_proto_promo_maps(tag_t feature);
namespace Kora::CopyBody {
// The face (edge) reference map in the order recorded.
std::vector<COPY_BODY_ref_pair_s> fref_map(tag_t feature);
std::vector<COPY_BODY_ref_pair_s> eref_map(tag_t feature);
// The live prototype bodies of the maps, in map order.
std::vector<tag_t> GetPrototypeBodies(tag_t feature);
}  // namespace Kora::CopyBody
// One pair for each promoted body reference that resolves to a body: the promoted body in the
// first list, its prototype in the second; a count and two new SM arrays the caller frees (null for
// none).
void COPY_BODY_parms_ask_proto_promo_pairs(tag_t feature, int* count, tag_t** promoted, tag_t** prototypes);
// The body references of what the feature copies: the first reference of each body its body
// collector collects (a body, the bodies of a feature, the bodies of a group), in order.
std::vector<tag_t> COPY_BODY_parms_ask_body_refs(tag_t feature);
