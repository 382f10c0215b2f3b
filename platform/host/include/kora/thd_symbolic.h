// Symbolic thread data: the cosmetic thread of a cylindrical face, an object the modelling
// library attaches to the body it belongs to (a body's extra elements).
#pragma once

#include <kora/rm.h>
#include <kora/tag.h>

namespace Kora {

// "Kora::THD_symbolic_data": a stored record-manager entity of its part naming the threaded face.
class THD_symbolic_data : public RM_entity {
 public:
  THD_symbolic_data(OM::ClassIdentifier class_id, void* argument) : RM_entity(class_id, argument) {}
  tag_t m_face = NULL_TAG;
  static OM::AttributeId m_faceAttId;
};
extern OM::ClassIdentifier THD_symbolic_dataClassId;

}  // namespace Kora

// Makes symbolic thread data of the face in the face's part (NULL_TAG: none, in the work part).
tag_t THD_create_symbolic_data(tag_t face);
