// What a body-copy feature (parameters Kora::COPY_BODY_feature_parms) records of the bodies it
// copies: each prototype body (the copied geometry) with the promoted bodies it was copied into, as
// body references of the feature, and the faces and edges of the prototypes paired with their
// copies (the face and edge reference maps). The records belong to the feature, so they are filed,
// undone and deleted with it. The promoted bodies themselves are held by the feature too: they go
// with it. A prototype that changed is copied again into the same promoted body; a copy of other
// prototypes replaces them.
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
  int32_t prototype_kernel_body = 0;  // the prototype's kernel body when it was copied
  // The body of each promoted body reference, element by element: body references are the
  // session's, so a map read back from a file makes them again from these when first asked.
  OM::TagVla promoted_bodies;
  static inline OM::AttributeId featureAttId, prototype_bodyAttId, promoted_brefsAttId, prototype_kernel_bodyAttId,
      promoted_bodiesAttId;
};

}  // namespace Kora

constexpr int COPY_BODY_ERR_NOT_BODY_COPY = 899101;  // the tag names no live feature with body-copy parameters
constexpr int COPY_BODY_ERR_NO_COPIER = 899102;     // no kernel copier of solid bodies is registered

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

// What the copier made of one prototype body in the target part: the promoted body (a kernel copy
// of the prototype's body with its solid entities, its faces and edges owned by it), and the
// prototype's faces and edges paired with their copies in the kernel's order.
struct COPY_BODY_copied_body_s {
  tag_t promoted = NULL_TAG;
  std::vector<COPY_BODY_ref_pair_s> faces;
  std::vector<COPY_BODY_ref_pair_s> edges;
};
// Solid entities are the library's, so the library registers the copier; answers the one before.
// With `into` NULL_TAG the copier makes a new promoted body. Otherwise `into` is a promoted body
// that stays the copy: it takes a new kernel copy of the prototype's body in place of its own, and
// the kernel body it had is deleted so that an undo of the step brings it back. Its faces and edges
// in `kept` (pairs of its earlier copy) whose prototype element the prototype still has stay, with
// the new kernel elements; the others go and the missing ones are made.
using COPY_BODY_copier_fn_t = COPY_BODY_copied_body_s (*)(tag_t prototype_body, tag_t target_part, tag_t into,
                                                          const std::vector<COPY_BODY_ref_pair_s>& kept);
COPY_BODY_copier_fn_t COPY_BODY_register_copier_fn(COPY_BODY_copier_fn_t copier);
// Deletes the kernel body of a promoted body that is about to go, so that an undo of the step
// brings it back (the library's as well); without one the kernel body stays.
using COPY_BODY_discard_fn_t = void (*)(tag_t promoted_body);
COPY_BODY_discard_fn_t COPY_BODY_register_discard_fn(COPY_BODY_discard_fn_t discard);
// The kernel body of a solid body, loaded when the body is lightweight (the library's as well);
// without one the body's stored kernel tag is taken as it is.
using COPY_BODY_kernel_body_fn_t = int (*)(tag_t body);
COPY_BODY_kernel_body_fn_t COPY_BODY_register_kernel_body_fn(COPY_BODY_kernel_body_fn_t kernel_body);

// Whether the tag is a live feature with body-copy parameters.
bool COPY_BODY_is_body_copy(tag_t feature);
// Copies what the feature's body collector collects into the feature's part. When it collects the
// prototypes the feature copied before (the same bodies in the same order, each with its promoted
// body still held), the promoted bodies stay: each whose prototype has another kernel body since
// takes a new copy of it, with its face and edge pairs made anew. Otherwise the promoted bodies it
// held go (with their maps and reference pairs), then each alive collected body, in collector
// order, is copied and recorded as promoted with its face and edge pairs. Raises
// COPY_BODY_ERR_NOT_BODY_COPY for another feature, COPY_BODY_ERR_NO_COPIER without a copier.
void COPY_BODY_copy_collected_bodies(tag_t feature);
// The feature's share of an update: a linked copy that is not inactive copies what it collects
// (COPY_BODY_copy_collected_bodies, which leaves an unchanged copy as it is); an unlinked or
// inactive copy, or one that collects nothing alive, keeps what it holds. Answers 0.
int COPY_BODY_follow_prototypes(tag_t feature);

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
// collector collects (a body, the body of a face or edge, the bodies of a feature, the bodies of a
// group), in order.
std::vector<tag_t> COPY_BODY_parms_ask_body_refs(tag_t feature);

// Logs for update (UPDATE_log_entity_to_update) every live body-copy feature of the loaded parts
// that copied the body of the reference: a map of the feature names that body as its prototype.
// The body's own root feature (`root_feature`, NULL_TAG for none) is never its own dependent.
// Answers how many features were logged.
int CM_update_log_dependent_copy_body_frecs(tag_t bref, tag_t root_feature);
