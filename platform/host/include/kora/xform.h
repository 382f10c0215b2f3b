// Transforms of objects seen in an assembly: a transform object holds a 4 x 4 matrix (model units,
// by rows) and the assembly context in which it places objects (the object of that context: a
// part occurrence, a component or a part; NULL_TAG for a part's own frame).
#pragma once

#include <kora/om.h>
#include <kora/tag.h>

constexpr int XFORM_ERR_NOT_XFORM = 897001;  // a tag other than NULL_TAG that names no transform

namespace Kora {

class XFORM_xform : public OM::StorableObject {
 public:
  XFORM_xform(OM::ClassIdentifier class_id, void* argument) : OM::StorableObject(class_id, argument) {}
  double matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  tag_t assy_context = NULL_TAG;
  static OM::AttributeId matrixAttId;
  static OM::AttributeId assy_contextAttId;
};
extern OM::ClassIdentifier XFORM_xformClassId;

}  // namespace Kora

// A new transform in the part.
tag_t XFORM_create(tag_t part, tag_t assy_context, const double matrix[16]);
// Whether two transforms place objects alike: the same transform (or both NULL_TAG), or two in the
// same assembly context whose matrices agree within 1e-9 in every entry.
bool XFORM_do_xforms_correspond(tag_t first, tag_t second);
// The assembly context of a transform; NULL_TAG for NULL_TAG.
tag_t XFORM_ask_assy_context_of_xform(tag_t xform);
