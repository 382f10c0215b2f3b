// The host's matrix entities (entity type 55, subtype 0): an orientation frame of three unit axes that arcs,
// conics and other entities of a part refer to.
#pragma once

#include <kora/rm.h>
#include <kora/tag.h>

constexpr int MATRIX_ENTITY_TYPE = 55;
constexpr int MATRIX_FORM_ORTHONORMAL = 3;     // three unit axes at right angles
constexpr int MATRIX_ERR_BAD_DATA = 658101;    // axes that are not unit vectors at right angles, or another form
constexpr int MATRIX_ERR_NOT_MATRIX = 658102;  // the tag is no matrix entity

namespace Kora {

class MatrixEntity : public RM_entity {
 public:
  MatrixEntity(OM::ClassIdentifier class_id, void* argument) : RM_entity(class_id, argument) {}
  double matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};  // rows: the x, y and z axes
  static OM::AttributeId matrixAttId;
};
extern OM::ClassIdentifier MatrixEntityClassId;

}  // namespace Kora

// A frame matrix from its three axes (the rows).
void MTX3_init_x_y_z(const double x[3], const double y[3], const double z[3], double matrix[9]);
// A new matrix entity in the part (NULL_TAG: the work part) of the form (only
// MATRIX_FORM_ORTHONORMAL); axes off by more than 1e-9 raise MATRIX_ERR_BAD_DATA.
tag_t ES_create_matrix_in_part(tag_t part, const double matrix[9], int form);
// The matrix of a matrix entity (MATRIX_ERR_NOT_MATRIX for another tag).
void ES_ask_mtx3_of_matrix(tag_t matrix, double out[9]);
bool ES_is_matrix(tag_t object);
