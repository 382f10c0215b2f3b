// Symbolic threads: the cosmetic thread of a cylindrical face, an object the modelling library
// attaches to the body it belongs to (a body's extra elements), and the symbolic thread feature
// whose arcs draw the thread.
#pragma once

#include <kora/rm.h>
#include <kora/sketches.h>
#include <kora/tag.h>

#include <vector>

namespace Kora {

// "Kora::THD_symbolic_data": a stored record-manager entity of its part naming the threaded face.
class THD_symbolic_data : public RM_entity {
 public:
  THD_symbolic_data(OM::ClassIdentifier class_id, void* argument) : RM_entity(class_id, argument) {}
  tag_t m_face = NULL_TAG;
  static OM::AttributeId m_faceAttId;
};
extern OM::ClassIdentifier THD_symbolic_dataClassId;

// "Kora::THD_symbolic_parms": the parameters of a symbolic thread feature: the threaded face and
// the arcs (curves of the part) that draw the thread. A thread that belongs to a hidden copy (a
// feature listed under an internal extract) keeps its arcs off the user's layers; its repair moves
// every arc on a user layer (256 or less) to THD_HIDDEN_ARC_LAYER.
class THD_symbolic_parms : public FREC_parms {
 public:
  THD_symbolic_parms(OM::ClassIdentifier class_id, void* argument) : FREC_parms(class_id, argument) {}
  void Repair(bool update) override;
  tag_t face = NULL_TAG;
  OM::TagVla arcs;
  static OM::AttributeId faceAttId, arcsAttId;
};
extern OM::ClassIdentifier THD_symbolic_parmsClassId;

}  // namespace Kora

// The system layer the repair of a symbolic thread moves its arcs to.
constexpr int THD_HIDDEN_ARC_LAYER = 258;

// Makes symbolic thread data of the face in the face's part (NULL_TAG: none, in the work part).
tag_t THD_create_symbolic_data(tag_t face);

// A symbolic thread feature of the part on the face, drawn by the arcs, depending on `parent` (a
// feature of the part, or NULL_TAG). Raises PART_ERR_NOT_A_PART for no loaded part.
tag_t THD_create_symbolic_thread_feature(tag_t part, tag_t face, const std::vector<tag_t>& arcs, tag_t parent);
// Whether the tag is a live feature with symbolic thread parameters.
bool THD_is_symb_thd_frec(tag_t feature);
// The live arcs of a symbolic thread feature, as a count and a new SM array the caller frees (null
// for none, and for another tag).
void THD_ask_thread_arcs(tag_t feature, int* count, tag_t** arcs);
