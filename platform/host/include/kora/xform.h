// Transforms of objects seen in an assembly: a transform object holds a 4 x 4 matrix (model units,
// by rows) and the assembly context in which it places objects (the object of that context: a
// part occurrence, a component or a part; NULL_TAG for a part's own frame).
#pragma once

#include <kora/mtx4.h>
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
// Whether the transform moves what it places out of its own part's frame: a matrix other than the
// identity (within 1e-9 in every entry). False for NULL_TAG; XFORM_ERR_NOT_XFORM for another tag
// that names no transform.
bool XFORM_is_moved_pilo(tag_t xform);
// The assembly context of a transform; NULL_TAG for NULL_TAG.
tag_t XFORM_ask_assy_context_of_xform(tag_t xform);

// ---- Reading a transform (each raises XFORM_ERR_NOT_XFORM for a tag that names no transform) ----
// The sixteen values of the matrix, by rows.
void XFORM_ask_xform(tag_t xform, Kora::Math::TransformMatrix* matrix);
// Where the transform puts the origin (the translation column).
void XFORM_ask_point(tag_t xform, Kora::Math::Point3* point);
// The unit directions the transform gives the x and y axes (the first two columns of its linear
// part, divided by their length; 0 for a column of zero length).
void XFORM_ask_x_direction(tag_t xform, double direction[3]);
void XFORM_ask_y_direction(tag_t xform, double direction[3]);
// The scale of the transform: the length of its x axis column.
double XFORM_ask_scale(tag_t xform);
