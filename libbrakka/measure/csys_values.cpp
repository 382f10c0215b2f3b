// The orientation and origin of a coordinate system, as the measurement routines read it.
#include <kora/reference_entities.h>
#include <measure_csys.h>

void v6062(const tag_t* csys, double matrix[9], double origin[3]) {
  // The origin first: it refuses a tag that is no coordinate system, which the matrix read (the
  // identity for an entity without a matrix) would not.
  ES_ask_csys_origin(*csys, origin);
  ES_ask_matrix_values_of_entity(*csys, matrix);
}
